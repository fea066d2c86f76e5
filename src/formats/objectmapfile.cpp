// Object-map files (.box, .frk) and sprite files (.pxp).
#include "formats/objectmapfile.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "formats/filerefs.h"
#include "formats/iffreader.h"
#include "formats/palettefile.h"
#include "formats/rasterrows.h"
#include "io/binaryfile.h"
#include "io/hostfile.h"
#include "model/limits.h"
#include "model/loadcontext.h"
#include "model/loaderror.h"
#include "model/objectmap.h"

namespace {

constexpr uint32_t kBoxForm = MakeId("BOXS");    // a .box file: boxes and paths
constexpr uint32_t kFrameForm = MakeId("FRAK");  // a .frk file: everything
constexpr uint32_t kSpriteForm = MakeId("PXXP");  // a .pxp file of sprite images
constexpr uint32_t kKids = MakeId("KIDS");  // reference to the background
constexpr uint32_t kDkid = MakeId("DKID");  // references to the sprite files
constexpr uint32_t kAnim = MakeId("ANIM");
constexpr uint32_t kGrid = MakeId("GRID");
constexpr uint32_t kPosn = MakeId("POSN");  // starts a frame: its boxes (.box) or sprites (.frk)
constexpr uint32_t kBoxs = MakeId("BOXS");  // the frame's boxes, in a .frk
constexpr uint32_t kPath = MakeId("PATH");
constexpr uint32_t kLine = MakeId("LINE");  // old two-point paths, read only
constexpr uint32_t kBody = MakeId("BODY");  // the images of a .pxp
constexpr int kBufferSize = 4096;

constexpr uint32_t kListHeaderBytes = 6;  // count, record size, bytes before the first record
constexpr uint32_t kBoxRecordBytes = 14;       // as a .box writes them: no name
constexpr uint32_t kNamedBoxRecordBytes = 16;  // as a .frk writes them
constexpr uint32_t kSpriteRecordBytes = 10;
constexpr uint32_t kPathRecordBytes = 12;
constexpr uint32_t kImageHeaderBytes = 8;  // width, height, hot spot

constexpr int32_t kDefaultBoxSize = 16;     // of a record too short to give the far corner
constexpr double kDefaultPathSpeed = 60.0;  // of a record too short to give the speed
constexpr double kLineSpeed = 6.0;
constexpr double kSpeedScale = 40.0;        // speeds are stored in 1/40 Hz
constexpr uint32_t kMaxWord = 0xFFFF;       // counts and name lengths are words
constexpr char kLineEnd = 13;               // between the references of DKID
// Frames, sprites, boxes, paths and points of one file: far more than any object map holds. Each
// costs a few hundred bytes of memory for a few bytes of file, so the file's size is no bound.
constexpr uint64_t kMaxObjects = uint64_t(1) << 18;
// Lists of file names; a longer KIDS or DKID is not one.
constexpr uint32_t kMaxReferenceBytes = 1 << 20;


// --- Writing

class ObjectMapWriter {
public:
    ObjectMapWriter(CIffFile& f, const CFilePath& path) : file(f), base(hostfile::FullPathOnDisk(path.Join())) {}

    void Word(int64_t v) { WriteU16BE(file, uint32_t(uint64_t(v) & kMaxWord)); }

    void Kids(const CFilePath& background)
    {
        file.BeginChunk(kKids);
        if (!background.name.empty())
            WriteReferenceBytes(file, ReferenceTo(base, background));
        file.PutByte(0);
        file.EndChunk();
    }

    void Dkid(const std::vector<CFilePath>& spriteFiles)
    {
        if (spriteFiles.empty())
            return;
        file.BeginChunk(kDkid);
        for (size_t i = 0; i < spriteFiles.size(); ++i) {
            if (i > 0)
                file.PutByte(kLineEnd);
            if (!spriteFiles[i].name.empty())
                WriteReferenceBytes(file, ReferenceTo(base, spriteFiles[i]));
        }
        file.PutByte(0);
        file.EndChunk();
    }

    void Anim(double speed)
    {
        file.BeginChunk(kAnim);
        for (int64_t v : {0, 6, 2})
            Word(v);
        Word(SpeedWord(speed));
        file.EndChunk();
    }

    // The object map's own grid goes where the reader takes it from, so that it survives a save.
    void Grid(int32_t gridx, int32_t gridy)
    {
        file.BeginChunk(kGrid);
        for (int64_t v : {int64_t(0), int64_t(3), int64_t(1), int64_t(1), int64_t(gridx), int64_t(gridy),
                          int64_t(0), int64_t(0)})
            Word(v);
        file.EndChunk();
    }

    template <class T, class WriteRecord>
    void List(uint32_t id, const std::vector<T>& items, uint32_t recordBytes, WriteRecord write)
    {
        file.BeginChunk(id);
        Word(int64_t(items.size()));
        Word(recordBytes);
        Word(0);
        for (const T& item : items)
            write(item);
        file.EndChunk();
    }

    void Box(const CBox& b, bool named)
    {
        for (int64_t v : {int64_t(b.x), int64_t(b.y), int64_t(b.x) + b.sizex, int64_t(b.y) + b.sizey,
                          int64_t(b.type), int64_t(b.offsetx), int64_t(b.offsety)})
            Word(v);
        if (!named)
            return;
        // An empty box name takes no bytes at all, not even its terminating 0.
        const std::string name = WideToUtf8(b.script);
        Word(name.empty() ? 0 : int64_t(name.size()) + 1);
        if (!name.empty())
            Name(name);
    }

    void Sprite(const CSprite& s)
    {
        const std::string name = WideToUtf8(s.script);
        for (int64_t v : {int64_t(s.objdefn), int64_t(s.x), int64_t(s.y), int64_t(name.size()) + 1, int64_t(s.z)})
            Word(v);
        Name(name);
    }

    void Path(const CPath& p)
    {
        const std::string name = WideToUtf8(p.script);
        const int64_t z = p.points.empty() ? 0 : p.points.front().z;
        for (int64_t v : {int64_t(p.points.size()), int64_t(p.type), int64_t(name.size()) + 1, z,
                          int64_t(p.objdefn), int64_t(SpeedWord(p.speed))})
            Word(v);
        for (const CPathPoint& point : p.points) {
            Word(point.x);
            Word(point.y);
        }
        Name(name);
    }

private:
    void Name(const std::string& bytes)
    {
        WriteBytes(file, bytes);
        file.PutByte(0);
    }

    CIffFile& file;
    WString base;  // the file being written, which references are relative to
};

// What a file could not hold of the object map, or empty when every count and name fits its word.
std::string WhyNotWritable(const CAnimation& a, bool frk)
{
    auto tooMany = [](size_t n) { return n > kMaxWord; };
    auto nameTooLong = [](const CDataObject& o) { return WideToUtf8(o.script).size() + 1 > kMaxWord; };
    const std::string most = std::to_string(kMaxWord);
    for (const CFrame& frame : a.frames) {
        if (frk && tooMany(frame.sprites.size()))
            return "a frame holds more than " + most + " sprites";
        if (tooMany(frame.boxes.size()))
            return "a frame holds more than " + most + " boxes";
        if (tooMany(frame.paths.size()))
            return "a frame holds more than " + most + " paths";
        // A .box keeps neither sprites nor box names.
        for (const CSprite& s : frame.sprites)
            if (frk && nameTooLong(s))
                return "a sprite's name is longer than " + std::to_string(kMaxWord - 1) + " bytes";
        for (const CBox& b : frame.boxes)
            if (frk && nameTooLong(b))
                return "a box's name is longer than " + std::to_string(kMaxWord - 1) + " bytes";
        for (const CPath& p : frame.paths) {
            if (tooMany(p.points.size()))
                return "a path has more than " + most + " points";
            if (nameTooLong(p))
                return "a path's name is longer than " + std::to_string(kMaxWord - 1) + " bytes";
        }
    }
    return {};
}

HRESULT SaveObjectMap(const CAnimation& a, const CFilePath& path, uint32_t formType)
{
    const bool frk = formType == kFrameForm;
    if (std::string reason = WhyNotWritable(a, frk); !reason.empty()) {
        SetFileErrorReason(reason);
        return E_FAIL;
    }
    CIffFile file;
    HRESULT hr = file.OpenWrite(path.Join(), kBufferSize);
    if (FAILED(hr))
        return hr;
    ObjectMapWriter w(file, path);

    file.BeginForm(formType);
    w.Kids(a.background);
    if (frk) {
        w.Dkid(a.spriteFiles);
        w.Anim(a.speed);
        WritePaletteChunks(file, a.palette);
    }
    w.Grid(a.gridx, a.gridy);
    for (const CFrame& frame : a.frames) {
        if (frk) {
            w.List(kPosn, frame.sprites, kSpriteRecordBytes, [&](const CSprite& s) { w.Sprite(s); });
            w.List(kBoxs, frame.boxes, kNamedBoxRecordBytes, [&](const CBox& b) { w.Box(b, true); });
        } else {
            w.List(kPosn, frame.boxes, kBoxRecordBytes, [&](const CBox& b) { w.Box(b, false); });
        }
        w.List(kPath, frame.paths, kPathRecordBytes, [&](const CPath& p) { w.Path(p); });
    }
    file.EndChunk();
    return file.Close();
}

// --- Reading

// Names are written as UTF-8; bytes that are not (another writer's 8-bit text) are taken one
// code unit per byte rather than lost.
WString DecodeName(const uint8_t* bytes, size_t n)
{
    size_t length = 0;
    while (length < n && bytes[length] != 0)
        ++length;
    const std::string_view raw(reinterpret_cast<const char*>(bytes), length);
    WString text = Utf8ToWide(raw);
    return WideToUtf8(text) == raw ? text : Widen(raw);
}

// The fixed part of one record: a word at a byte offset, or a default when the record is too short.
struct Record {
    const uint8_t* p;
    uint32_t size;
    uint32_t Word(uint32_t at, uint32_t fallback) const
    {
        return at + 2 <= size ? uint32_t(p[at]) << 8 | p[at + 1] : fallback;
    }
    int32_t Signed(uint32_t at) const { return int16_t(uint16_t(Word(at, 0))); }
};

struct ObjectMapReader {
    ObjectMapReader(CIffReader& r, bool isFrk, const WString& path) : reader(r), frk(isFrk), base(path) {}

    CIffReader& reader;
    bool frk;
    WString base;  // the object-map file's own path, which references are relative to

    // What the file gives; the animation takes it only when the whole file has been read.
    std::vector<CFrame> frames;
    CFilePath background;
    bool hasBackground = false;
    std::vector<CFilePath> spriteFiles;
    bool hasSpriteFiles = false;
    int32_t gridx = 0, gridy = 0;
    double speed = 0;

    // The current chunk's body, decoded from memory.
    std::vector<uint8_t> body;
    CByteReader in{nullptr, 0};
    std::string chunkName;  // of the current chunk, for the reason a refusal gives
    uint64_t objects = 0;   // made so far, against kMaxObjects

    // Before n more objects are made: false, with the reason left, when the file asks for too many.
    bool Spend(uint64_t n)
    {
        objects += n;
        if (objects <= kMaxObjects) {
            SpendOnLoad(int64_t(n));  // and the open's allowance, across every file it reads
            return true;
        }
        SetFileErrorReason("the file holds more than " + std::to_string(kMaxObjects) + " objects");
        return false;
    }

    HRESULT CutShort() const { return RefuseFile("a " + chunkName + " chunk is cut short"); }

    HRESULT Load(uint32_t maxBytes)
    {
        if (!reader.ReadBody(body, maxBytes))
            return RefuseFile("the " + chunkName + " chunk is too long for a list of files");
        in = CByteReader(body);
        return S_OK;
    }

    uint32_t Word() { return ReadU16BE(in); }

    // Reads the list header and calls read(record, item) for each record appended to items.
    template <class T, class ReadRecord>
    HRESULT List(std::vector<T>& items, ReadRecord read)
    {
        HRESULT hr = Load(CIffReader::kMaxBodyBytes);
        if (FAILED(hr))
            return hr;
        if (in.Remaining() < kListHeaderBytes)
            return CutShort();
        const uint32_t count = Word();
        const uint32_t size = Word();
        const uint32_t spare = Word();
        if (in.Remaining() < spare)
            return CutShort();
        in.Skip(spare);
        // Every record takes at least one byte, so a count the chunk cannot hold is refused here.
        if (uint64_t(count) * std::max<uint32_t>(size, 1) > in.Remaining())
            return CutShort();
        if (!Spend(count))
            return E_FAIL;
        items.reserve(items.size() + count);
        for (uint32_t i = 0; i < count; ++i) {
            if (in.Remaining() < size)  // the names and points before it took the room
                return CutShort();
            Record record{in.Position(), size};
            in.Skip(size);
            items.emplace_back();
            hr = read(record, items.back());
            if (FAILED(hr))
                return hr;
        }
        return S_OK;
    }

    HRESULT Name(uint32_t length, CDataObject& object)
    {
        if (in.Remaining() < length)
            return CutShort();
        object.script = DecodeName(in.Position(), length);
        in.Skip(length);
        return S_OK;
    }

    HRESULT Box(const Record& r, CBox& b)
    {
        b.x = int32_t(r.Word(0, 0));
        b.y = int32_t(r.Word(2, 0));
        // The far corner is stored in 16 bits: the size is the difference in 16 bits too, so a
        // box that crosses position 65535 keeps its width. A size has no sign: 40000 is 40000.
        b.sizex = r.size >= 6 ? int32_t(uint16_t(r.Word(4, 0) - uint32_t(b.x))) : kDefaultBoxSize;
        b.sizey = r.size >= 8 ? int32_t(uint16_t(r.Word(6, 0) - uint32_t(b.y))) : kDefaultBoxSize;
        b.type = int32_t(r.Word(8, 0));
        b.offsetx = r.Signed(10);
        b.offsety = r.Signed(12);
        return Name(r.Word(14, 0), b);
    }

    HRESULT Sprite(const Record& r, CSprite& s)
    {
        s.objdefn = int32_t(r.Word(0, 0));
        s.x = int32_t(r.Word(2, 0));
        s.y = int32_t(r.Word(4, 0));
        s.z = int32_t(r.Word(8, 0));
        return Name(r.Word(6, 0), s);
    }

    HRESULT Path(const Record& r, CPath& p)
    {
        const uint32_t points = r.Word(0, 0);
        p.type = int32_t(r.Word(2, 0));
        const int32_t z = int32_t(r.Word(6, 0));
        p.objdefn = int32_t(r.Word(8, 0));
        p.speed = r.size >= 12 ? r.Word(10, 0) / kSpeedScale : kDefaultPathSpeed;
        if (in.Remaining() < uint64_t(points) * 4)
            return CutShort();
        if (!Spend(points))
            return E_FAIL;
        p.points.resize(points);
        for (CPathPoint& point : p.points) {
            point.x = int16_t(uint16_t(Word()));
            point.y = int16_t(uint16_t(Word()));
            point.z = z;
        }
        return Name(r.Word(4, 0), p);
    }

    HRESULT Line(const Record& r, CPath& p)
    {
        if (!Spend(2))
            return E_FAIL;
        p.points.resize(2);
        p.points[0].x = int32_t(r.Word(0, 0));
        p.points[0].y = int32_t(r.Word(2, 0));
        p.points[1].x = int32_t(r.Word(4, 0));
        p.points[1].y = int32_t(r.Word(6, 0));
        p.type = int32_t(r.Word(8, 0));
        p.speed = kLineSpeed;
        return Name(r.Word(10, 0), p);
    }

    HRESULT Kids()
    {
        HRESULT hr = Load(kMaxReferenceBytes);
        if (FAILED(hr))
            return hr;
        // The reference ends at the first control character; what may follow it is not used.
        const std::vector<WString> refs = ReferenceLines(body, 1, true);
        background = refs.empty() ? CFilePath() : ResolveOnDisk(base, refs.front());
        hasBackground = true;
        return S_OK;
    }

    HRESULT Dkid()
    {
        HRESULT hr = Load(kMaxReferenceBytes);
        if (FAILED(hr))
            return hr;
        spriteFiles.clear();
        hasSpriteFiles = true;
        for (const WString& ref : ReferenceLines(body, body.size() + 1))
            if (!ref.empty())  // a blank line names no file
                spriteFiles.push_back(ResolveOnDisk(base, ref));
        return S_OK;
    }

    HRESULT Anim()
    {
        const uint32_t length = reader.Current().length;
        if (length < 6)
            return S_OK;
        reader.Skip(4);
        if (ReadU16BE(reader) > 1 && length >= 8)
            speed = ReadU16BE(reader) / kSpeedScale;
        return S_OK;
    }

    HRESULT Grid()
    {
        const uint32_t length = reader.Current().length;
        if (length < 4)
            return S_OK;
        reader.Skip(2);
        if (ReadU16BE(reader) > 1 && length >= 12) {
            reader.Skip(4);
            gridx = int32_t(ReadU16BE(reader));
            gridy = int32_t(ReadU16BE(reader));
        }
        return S_OK;
    }

    HRESULT Chunk()
    {
        const uint32_t id = reader.Current().id;
        const bool frameChunk = id == kPosn || id == kPath || id == kLine || (frk && id == kBoxs);
        const bool handled = frameChunk || id == kKids || id == kGrid || (frk && (id == kDkid || id == kAnim));
        if (!handled)
            return S_OK;  // CMAP and CRNG too: the palette comes from the sprite files
        chunkName = IdText(id);
        if (reader.Current().Truncated())
            return RefuseFile("a " + chunkName + " chunk runs past the end of the file");

        if (id == kKids)
            return Kids();
        if (id == kDkid)
            return Dkid();
        if (id == kAnim)
            return Anim();
        if (id == kGrid)
            return Grid();
        if (id == kPosn) {
            if (!Spend(1))
                return E_FAIL;
            frames.emplace_back();
            CFrame& frame = frames.back();
            if (frk)
                return List(frame.sprites, [&](const Record& r, CSprite& s) { return Sprite(r, s); });
            return List(frame.boxes, [&](const Record& r, CBox& b) { return Box(r, b); });
        }
        if (frames.empty())
            return S_OK;  // boxes and paths before the first frame belong to none
        CFrame& frame = frames.back();
        if (id == kBoxs) {
            frame.boxes.clear();
            return List(frame.boxes, [&](const Record& r, CBox& b) { return Box(r, b); });
        }
        if (id == kPath) {
            frame.paths.clear();
            return List(frame.paths, [&](const Record& r, CPath& p) { return Path(r, p); });
        }
        return List(frame.paths, [&](const Record& r, CPath& p) { return Line(r, p); });
    }
};

HRESULT LoadObjectMap(CAnimation& a, const CFilePath& path, uint32_t formType)
{
    const bool frk = formType == kFrameForm;
    CIffForm form;
    HRESULT hr = form.Open(path, formType, frk ? "it is not an object-map file (an IFF FORM of type FRAK)"
                                               : "it is not a box file (an IFF FORM of type BOXS)");
    if (FAILED(hr))
        return hr;
    CIffReader& reader = form.Reader();

    ObjectMapReader state{reader, frk, path.Join()};
    state.gridx = a.gridx;
    state.gridy = a.gridy;
    state.speed = a.speed;
    CIffChunk chunk;
    while (reader.Next(chunk)) {
        hr = state.Chunk();
        if (FAILED(hr))
            return hr;  // a refused file leaves the object map as it was
    }

    a.frames = std::move(state.frames);
    if (state.hasBackground)
        a.background = state.background;
    a.gridx = state.gridx;
    a.gridy = state.gridy;
    a.speed = state.speed;
    if (state.hasSpriteFiles) {
        a.spriteFiles = std::move(state.spriteFiles);
        a.LoadSpriteDefinitions();
    }
    return S_OK;
}

// The images of one BODY chunk: a count, two words and a gap, then each image's header and bytes.
HRESULT ReadImages(CIffReader& reader, size_t base, std::vector<CCharacter>& images)
{
    auto refuse = [](const std::string& reason) {
        SetFileErrorReason(reason);
        return E_FAIL;
    };
    if (reader.Current().Truncated())
        return refuse("the BODY chunk runs past the end of the file");
    if (reader.Remaining() < 6)
        return refuse("the BODY chunk is cut short");
    const uint32_t count = ReadU16BE(reader);
    ReadU16BE(reader);  // 8 in every file seen; its meaning is unknown
    const uint32_t spare = ReadU16BE(reader);
    if (reader.Remaining() < spare || uint64_t(count) * kImageHeaderBytes > reader.Remaining() - spare)
        return refuse("the BODY chunk is cut short");
    if (int64_t(base) + count > kMaxCharacters)
        return refuse("the sprite files hold more than " + std::to_string(kMaxCharacters) + " images");
    reader.Skip(spare);

    images.clear();
    images.resize(count);
    std::vector<uint8_t> bytes;
    for (CCharacter& c : images) {
        if (reader.Remaining() < kImageHeaderBytes)
            return refuse("the BODY chunk is cut short");
        const int w = int(ReadU16BE(reader));
        const int h = int(ReadU16BE(reader));
        const int hotx = int(ReadU16BE(reader));
        const int hoty = int(ReadU16BE(reader));
        if (!SizeWithinLimits(w, h))
            return refuse("a sprite image is larger than " + std::to_string(kMaxSide) + " pixels a side");
        const uint64_t need = uint64_t(w) * uint64_t(h);
        if (need > reader.Remaining())
            return refuse("the BODY chunk is shorter than its images");
        c.Resize(w, h, 8);
        c.offsetx = hotx;
        c.offsety = hoty;
        bytes.resize(size_t(need));
        reader.Read(bytes.data(), int(need));
        for (int y = 0; y < h; ++y)
            StoreByteRow(c, y, bytes.data() + size_t(y) * size_t(w));
    }
    return S_OK;
}

// What one sprite file holds, read whole before anything is taken from it, so that a refused file
// adds no images and no colours.
struct CSpriteFile {
    HRESULT result = S_OK;
    std::string reason;  // left by a failed result
    std::vector<CCharacter> images;
    bool hasImages = false;
    std::vector<uint32_t> colours;  // of the last CMAP
    bool hasColours = false;
    int copies = 0;  // sets that have taken the images so far
};

void ReadSpriteFile(const CFilePath& path, bool withColours, CSpriteFile& out)
{
    auto fail = [&](HRESULT hr) {
        out.result = hr;
        out.reason = FileErrorReason();
        out.images.clear();
    };
    CIffForm form;
    HRESULT hr = form.Open(path, kSpriteForm, "it is not a sprite file (an IFF FORM of type PXXP)");
    if (FAILED(hr))
        return fail(hr);
    CIffReader& reader = form.Reader();
    CIffChunk chunk;
    while (reader.Next(chunk)) {
        if (chunk.id == kBody) {
            hr = ReadImages(reader, 0, out.images);
            out.hasImages = true;
        } else if (withColours && chunk.id == MakeId("CMAP")) {
            CPaletteData colours;
            hr = ReadCmapChunk(reader, colours);
            out.colours.assign(colours.colours.get(), colours.colours.get() + std::max(colours.count, 0));
            out.hasColours = true;
        }
        if (FAILED(hr))
            return fail(hr);
    }
}

}  // namespace

uint32_t SpeedWord(double speed)
{
    double v = speed * kSpeedScale;
    // Truncated toward zero; the low 16 bits of whatever fits a 64-bit integer.
    if (!std::isfinite(v) || std::fabs(v) >= 9.0e18)
        return 0;
    return uint32_t(int64_t(v)) & kMaxWord;
}

HRESULT LoadBoxFile(CAnimation& animation, const CFilePath& path)
{
    return LoadObjectMap(animation, path, kBoxForm);
}

HRESULT SaveBoxFile(const CAnimation& animation, const CFilePath& path)
{
    return SaveObjectMap(animation, path, kBoxForm);
}

HRESULT LoadFrkFile(CAnimation& animation, const CFilePath& path)
{
    return LoadObjectMap(animation, path, kFrameForm);
}

HRESULT SaveFrkFile(const CAnimation& animation, const CFilePath& path)
{
    return SaveObjectMap(animation, path, kFrameForm);
}

HRESULT LoadPxpFile(CCharSet& definitions, const CFilePath& path, CPaletteData* palette, bool append)
{
    const size_t base = append ? definitions.characters.size() : 0;
    definitions.filePath = path;
    return RunLoad(path, [&] {
        // Read once in an open, however often its sprite files name it; the colours are read only
        // for a caller that takes them, as a file whose colours are refused is refused.
        const std::shared_ptr<CSpriteFile> sprites = SharedLoad<CSpriteFile>(
            palette ? "pxp with colours" : "pxp", path, [&](CSpriteFile& f) { ReadSpriteFile(path, palette != nullptr, f); });
        if (FAILED(sprites->result)) {
            SetFileErrorReason(sprites->reason);
            return sprites->result;
        }
        if (sprites->hasImages) {
            const std::vector<CCharacter>& images = sprites->images;
            if (int64_t(base) + int64_t(images.size()) > kMaxCharacters) {
                SetFileErrorReason("the sprite files hold more than " + std::to_string(kMaxCharacters) + " images");
                return E_FAIL;
            }
            // The first set to take the images was counted when they were read; every further copy
            // is counted against the open as the pixels it is.
            if (sprites->copies++ > 0) {
                int64_t pixels = 0;
                for (const CCharacter& c : images)
                    pixels += int64_t(c.PixelCount());
                SpendOnLoad(pixels);
            }
            definitions.characters.resize(base);
            definitions.characters.insert(definitions.characters.end(), images.begin(), images.end());
        }
        if (sprites->hasColours)
            palette->SetColours(int(sprites->colours.size()), sprites->colours.data());
        return S_OK;
    });
}
