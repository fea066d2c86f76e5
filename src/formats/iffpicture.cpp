// IFF ILBM and PBM pictures (.lbm, .pbm, .bbm).
#include "formats/iffpicture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "formats/iffreader.h"
#include "formats/palettefile.h"
#include "canvas/pixelrows.h"
#include "formats/rasterrows.h"
#include "model/bitmap.h"
#include "model/limits.h"
#include "model/loadcontext.h"
#include "model/loaderror.h"

namespace {

constexpr uint32_t kIlbm = MakeId("ILBM");
constexpr uint32_t kPbm = MakeId("PBM ");
constexpr uint32_t kBmhd = MakeId("BMHD");
constexpr uint32_t kBody = MakeId("BODY");
constexpr uint32_t kOfst = MakeId("OFST");
constexpr uint32_t kGrid = MakeId("GRID");
constexpr uint32_t kCamg = MakeId("CAMG");

// Amiga display modes of the CAMG chunk that change what the pixel values mean.
constexpr uint32_t kHoldAndModify = 0x800;  // HAM: each pixel changes one channel of the one before
constexpr uint32_t kExtraHalfBrite = 0x80;  // EHB: colours 32 to 63 are 0 to 31 at half brightness
constexpr int kHalfBritePlanes = 6;

constexpr int kBufferSize = 4096;
constexpr uint32_t kBmhdBytes = 20;
constexpr int kMaxPlanes = 32;       // one bit of a 32-bit pixel value per plane
constexpr int kWrittenPlanes = 8;    // PBM pictures are written with 8 planes, ILBM with their own
constexpr int kDeepPlanes = 24;      // true colour: 8 planes each of red, green and blue
constexpr int kDeepAlphaPlanes = 32; // the same with 8 planes of alpha after them
constexpr int kMaskPlane = 1;        // masking value: a mask plane follows the colour planes
constexpr int kCompressionNone = 0;
constexpr int kByteRun1 = 1;
// ByteRun1 turns two bytes into at most 128: a body smaller than that share of the picture
// cannot hold it, so such a header is refused before anything is allocated.
constexpr int64_t kMaxExpansion = 64;

// Defaults for what a file leaves out.
constexpr int kDefaultGrid = 8;
constexpr int kDefaultWidth = 320, kDefaultHeight = 200, kDefaultPlanes = 4;

struct Header {
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    int planes = kDefaultPlanes;
    int masking = 0;
    int compression = kCompressionNone;
    bool seen = false;
    uint32_t mode = 0;  // CAMG display mode
    int xAspect = 1, yAspect = 1;
    int pageWidth = 0, pageHeight = 0;
    bool Ham(bool chunky) const { return !chunky && (mode & kHoldAndModify); }
};

// Plane rows are padded to whole 16-bit words.
int64_t PlaneRowBytes(int64_t width) { return (width + 15) / 16 * 2; }
bool IsDeep(int planes) { return planes == kDeepPlanes || planes == kDeepAlphaPlanes; }

// Where the 8 planes of group g go in a pixel value. Deep pictures keep red in planes 0 to 7,
// green in 8 to 15 and blue in 16 to 23, as every other IFF tool does; a fourth group (alpha)
// has no place in the model's 0xRRGGBB. Otherwise plane p is bit p of the value.
int GroupShift(int planes, int g)
{
    if (IsDeep(planes))
        return g < 3 ? 16 - 8 * g : -1;
    return 8 * g;
}

// Byte b of a plane row spread over 8 lanes: lane m holds the bit of pixel m (bit 7 - m of b).
constexpr std::array<uint64_t, 256> MakeSpread()
{
    std::array<uint64_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        for (int m = 0; m < 8; ++m)
            if (b & (0x80 >> m))
                t[size_t(b)] |= uint64_t(1) << (8 * m);
    return t;
}
constexpr std::array<uint64_t, 256> kSpread = MakeSpread();

// Decodes ByteRun1 until `n` bytes are out. A run past the end is clipped (its extra literal bytes
// are read and dropped); at the end of the data the rest stays as it was, and the answer is false.
template <class Stream> bool UnpackByteRun1(Stream& s, uint8_t* out, int64_t n)
{
    int64_t i = 0;
    while (i < n) {
        int c = s.GetByte();
        if (c < 0)
            return false;
        if (c < 128) {
            for (int k = 0; k <= c; ++k) {
                int b = s.GetByte();
                if (b < 0)
                    return i >= n;
                if (i < n)
                    out[i++] = uint8_t(b);
            }
        } else if (c > 128) {
            int b = s.GetByte();
            if (b < 0)
                return false;
            int64_t count = std::min<int64_t>(257 - c, n - i);
            std::memset(out + i, b, size_t(count));
            i += count;
        }
    }
    return true;
}

// One row of the body into `row` (zeros where the data ends), uncompressed or ByteRun1. ByteRun1
// codes each of the row's `parts` pieces of `partBytes` separately. False when the data ends first.
bool ReadRow(CIffReader& reader, int compression, uint8_t* row, int64_t partBytes, int parts)
{
    int64_t total = partBytes * parts;
    std::memset(row, 0, size_t(total));
    if (compression == kCompressionNone)
        return reader.Read(row, int(total)) == total;
    for (int p = 0; p < parts; ++p)
        if (!UnpackByteRun1(reader, row + p * partBytes, partBytes))
            return false;
    return true;
}

// Plane rows of one picture row into pixel values.
void PlanarToValues(const uint8_t* row, int64_t planeRowBytes, int planes, int width, int32_t* out)
{
    std::fill_n(out, width, 0);
    int groups = (planes + 7) / 8;
    for (int64_t i = 0; i * 8 < width; ++i) {
        int pixels = int(std::min<int64_t>(8, width - i * 8));
        for (int g = 0; g < groups; ++g) {
            int shift = GroupShift(planes, g);
            if (shift < 0)
                continue;
            uint64_t lanes = 0;
            int inGroup = std::min(8, planes - 8 * g);
            for (int q = 0; q < inGroup; ++q)
                lanes |= kSpread[row[(8 * g + q) * planeRowBytes + i]] << q;
            for (int m = 0; m < pixels; ++m)
                out[i * 8 + m] |= int32_t(uint32_t((lanes >> (8 * m)) & 0xFF) << shift);
        }
    }
}

// A row of HAM values into colours: the top two bits say whether the low bits pick a palette
// colour or replace the blue, red or green of the pixel to the left; a row starts from colour 0.
void HoldAndModify(int32_t* row, int width, int planes, const CPaletteData& palette)
{
    int dataBits = planes - 2;
    uint32_t dataMask = (1u << dataBits) - 1;
    uint32_t colour = palette.ColourAt(0) & 0xFFFFFFu;
    for (int x = 0; x < width; ++x) {
        uint32_t v = uint32_t(row[x]);
        uint32_t d = v & dataMask;
        uint32_t level = (d << (8 - dataBits) | d >> (2 * dataBits - 8)) & 0xFF;  // bits repeated to 8
        switch (v >> dataBits) {
        case 0: colour = palette.ColourAt(d) & 0xFFFFFFu; break;
        case 1: colour = (colour & 0xFFFF00u) | level; break;
        case 2: colour = (colour & 0x00FFFFu) | level << 16; break;
        default: colour = (colour & 0xFF00FFu) | level << 8; break;
        }
        row[x] = int32_t(colour);
    }
}

// Colours 32 to 63 of an extra-half-brite picture: 0 to 31 at half brightness.
void AddHalfBrite(CPaletteData& palette)
{
    std::vector<uint32_t> colours(64, 0);
    for (int i = 0; i < 32; ++i) {
        uint32_t c = i < palette.count ? palette.colours[i] & 0xFFFFFFu : 0;
        colours[size_t(i)] = c;
        colours[size_t(i) + 32] = (c >> 1) & 0x7F7F7Fu;
    }
    palette.SetColours(64, colours.data());
}

HRESULT ReadHeader(CIffReader& reader, Header& header, CCharacter& image)
{
    if (reader.Current().length < kBmhdBytes)
        return RefuseFile("its BMHD chunk is cut short");
    header.width = int(ReadU16BE(reader));
    header.height = int(ReadU16BE(reader));
    image.offsetx = int16_t(ReadU16BE(reader));
    image.offsety = int16_t(ReadU16BE(reader));
    header.planes = reader.GetByte();
    header.masking = reader.GetByte();
    header.compression = reader.GetByte();
    reader.GetByte();      // pad
    ReadU16BE(reader);     // transparent colour
    header.xAspect = reader.GetByte();
    header.yAspect = reader.GetByte();
    header.pageWidth = int(int16_t(ReadU16BE(reader)));
    header.pageHeight = int(int16_t(ReadU16BE(reader)));
    header.seen = true;
    if (header.planes > kMaxPlanes)
        return RefuseFile("a picture of " + std::to_string(header.planes) + " planes is not read");
    return S_OK;
}

HRESULT ReadBody(CIffReader& reader, const Header& header, bool chunky, const CPaletteData& palette,
                 CCharacter& image, const CFilePath& path)
{
    if (header.compression != kCompressionNone && header.compression != kByteRun1)
        return RefuseFile("compression " + std::to_string(header.compression) + " is not read");
    bool ham = header.Ham(chunky);
    if (ham && header.planes != 6 && header.planes != 8)
        return RefuseFile("a HAM picture of " + std::to_string(header.planes) + " planes is not read");
    if (chunky && header.planes > 8)
        return RefuseFile("a PBM picture of " + std::to_string(header.planes) + " planes is not read");
    int64_t w = header.width, h = header.height;
    if (!SizeWithinLimits(w, h))
        return RefuseFile("the picture is larger than " + std::to_string(kMaxSide) + " pixels a side");
    int parts = chunky ? 1 : header.planes + (header.masking == kMaskPlane ? 1 : 0);
    int64_t partBytes = chunky ? w : PlaneRowBytes(w);
    if (chunky && (w & 1) && header.compression == kCompressionNone) {
        // Odd rows carry a pad byte, except from writers that leave it out: a body of exactly
        // one byte per pixel says so.
        int64_t length = reader.Current().length;
        if (!(length >= w * h && length < (w + 1) * h))
            ++partBytes;
    }
    int64_t needed = partBytes * parts * h;
    if (int64_t(reader.Current().length) * kMaxExpansion < needed)
        return RefuseFile("its BODY chunk is too short for the picture");

    // Every row is written below (zeros where the data ends), so the raster is not zeroed first.
    image.Allocate(int(w), int(h), IsDeep(header.planes) || ham ? kDeepPlanes : header.planes);
    if (!image.HasPixels())
        return S_OK;
    std::vector<uint8_t> row(size_t(partBytes * std::max(parts, 1)));
    std::vector<int32_t> values(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        const bool whole = ReadRow(reader, header.compression, row.data(), partBytes, chunky ? 1 : parts);
        if (chunky) {
            StoreByteRow(image, y, row.data());
        } else {
            int32_t* out = image.IsCompact() ? values.data() : image.Row32(y);
            PlanarToValues(row.data(), partBytes, header.planes, int(w), out);
            if (ham)
                HoldAndModify(out, int(w), header.planes, palette);
            if (image.IsCompact())
                image.WriteRow(y, out);
        }
        if (!whole) {
            // A body that ends early opens with the rows it holds, the rest 0.
            NoteEndsEarly(path, std::string(reader.Current().Truncated() ? "the file" : "its BODY chunk") +
                                    " ends before its pixels do; " + BlankRows(y, int(h) - 1));
            values.assign(size_t(w), 0);
            for (int rest = y + 1; rest < h; ++rest)
                image.WriteRow(rest, values.data());
            break;
        }
    }
    return S_OK;
}

// Words 0, n, then n pairs: the second pair is the grid.
void ReadGrid(CIffReader& reader, CBitmapData& bitmap)
{
    ReadU16BE(reader);
    uint32_t pairs = ReadU16BE(reader);
    if (pairs > 1 && reader.Remaining() >= 8) {
        reader.Skip(4);
        bitmap.gridx = int32_t(ReadU16BE(reader));
        bitmap.gridy = int32_t(ReadU16BE(reader));
    }
}

// Words width, height, x, y: the hot spot.
void ReadOffsets(CIffReader& reader, CCharacter& image)
{
    uint32_t n = reader.Current().length;
    reader.Skip(4);
    if (n >= 6)
        image.offsetx = int16_t(ReadU16BE(reader));
    if (n >= 8)
        image.offsety = int16_t(ReadU16BE(reader));
}

HRESULT LoadIff(CBitmapData& bitmap, const CFilePath& path)
{
    CIffForm form;
    HRESULT hr = form.OpenRead(path);
    if (FAILED(hr))
        return hr;
    uint32_t type = 0;
    if (!form.Enter(type))
        return RefuseFile("it is not an IFF file");
    CIffReader& reader = form.Reader();
    if (type != kIlbm && type != kPbm)
        return RefuseFile("an IFF FORM of type \"" + IdText(type) +
                      "\" is not a picture");
    bool chunky = type == kPbm;

    // Everything goes into copies first, so that a refused file leaves the bitmap as it was.
    CCharacter image;
    image.Resize(0, 0, kDefaultPlanes);
    CPaletteData palette;
    palette = bitmap.palette;
    CBitmapData grid;
    grid.gridx = grid.gridy = kDefaultGrid;
    Header header;
    bool bodyRead = false;
    CIffChunk chunk;
    while (reader.Next(chunk)) {
        hr = S_OK;
        if (chunk.id == kBmhd) {
            hr = ReadHeader(reader, header, image);
        } else if (chunk.id == kBody && header.seen) {
            hr = ReadBody(reader, header, chunky, palette, image, path);
            bodyRead = true;
        } else if (chunk.id == kGrid) {
            ReadGrid(reader, grid);
        } else if (chunk.id == kOfst) {
            ReadOffsets(reader, image);
        } else if (chunk.id == kCamg && chunk.length >= 4) {
            header.mode = ReadU32BE(reader);
        } else {
            hr = ReadPaletteChunk(reader, palette);
        }
        if (FAILED(hr))
            return hr;
    }
    if (header.seen && !bodyRead) {
        // A header without pixels is a blank picture of its size.
        if (!SizeWithinLimits(header.width, header.height))
            return RefuseFile("the picture is larger than " + std::to_string(kMaxSide) + " pixels a side");
        image.Resize(header.width, header.height,
                     IsDeep(header.planes) || header.Ham(chunky) ? kDeepPlanes : header.planes);
    }
    // A file that gives no pixels is no picture; it would only fail later, when saved.
    if (!header.seen)
        return RefuseFile("it holds no picture: there is no BMHD chunk");
    if (!image.HasPixels())
        return RefuseFile("it holds no picture: its BMHD gives " + std::to_string(header.width) + " x " +
                      std::to_string(header.height) + " pixels");
    // Some painters already store all 64 colours; the older ones store 32.
    if ((header.mode & kExtraHalfBrite) && !header.Ham(chunky) && header.planes == kHalfBritePlanes &&
        palette.count < 64)
        AddHalfBrite(palette);
    bitmap.palette = palette;
    bitmap.gridx = grid.gridx;
    bitmap.gridy = grid.gridy;
    bitmap.xAspect = header.xAspect;
    bitmap.yAspect = header.yAspect;
    bitmap.pageWidth = header.pageWidth;
    bitmap.pageHeight = header.pageHeight;
    bitmap.image.TakeRaster(image);
    return S_OK;
}

// --- Writing

void WriteHeader(CIffFile& file, const CBitmapData& bitmap, int planes, int compression)
{
    const CCharacter& image = bitmap.image;
    file.BeginChunk(kBmhd);
    WriteU16BE(file, uint32_t(image.sizex));
    WriteU16BE(file, uint32_t(image.sizey));
    WriteU16BE(file, uint32_t(image.offsetx));
    WriteU16BE(file, uint32_t(image.offsety));
    file.PutByte(planes);
    file.PutByte(0);  // masking
    file.PutByte(compression);
    file.PutByte(0);      // pad
    WriteU16BE(file, 0);  // transparent colour
    file.PutByte(bitmap.xAspect & 0xFF);  // pixel aspect x : y
    file.PutByte(bitmap.yAspect & 0xFF);
    WriteU16BE(file, uint32_t(bitmap.pageWidth) & 0xFFFF);
    WriteU16BE(file, uint32_t(bitmap.pageHeight) & 0xFFFF);
    file.EndChunk();
}

void WriteFamilyChunks(CIffFile& file, const CBitmapData& bitmap)
{
    const CCharacter& image = bitmap.image;
    file.BeginChunk(kOfst);
    WriteU16BE(file, uint32_t(image.sizex));
    WriteU16BE(file, uint32_t(image.sizey));
    WriteU16BE(file, uint32_t(image.offsetx));
    WriteU16BE(file, uint32_t(image.offsety));
    file.EndChunk();
    file.BeginChunk(kGrid);
    for (uint32_t v : {0u, 2u, 1u, 1u, uint32_t(bitmap.gridx), uint32_t(bitmap.gridy)})
        WriteU16BE(file, v);
    file.EndChunk();
}

// Pixel values of one row into plane rows; the bits beyond the width and the pad bytes are 0.
template <class Value>
void ValuesToPlanar(const Value* in, int width, int planes, int64_t planeRowBytes, uint8_t* row)
{
    std::memset(row, 0, size_t(planeRowBytes * planes));
    for (int64_t i = 0; i * 8 < width; ++i) {
        int pixels = int(std::min<int64_t>(8, width - i * 8));
        for (int g = 0; g * 8 < planes; ++g) {
            int shift = GroupShift(planes, g);
            if (shift < 0)
                continue;
            uint64_t lanes = 0;
            for (int m = 0; m < pixels; ++m)
                lanes |= uint64_t((uint32_t(in[i * 8 + m]) >> shift) & 0xFF) << (8 * m);
            // Bit q of each lane gathered into one byte, pixel 0 in the top bit; a picture of fewer
            // than 8 planes has rows for its own alone.
            for (int q = 0; q < std::min(8, planes - 8 * g); ++q)
                row[(8 * g + q) * planeRowBytes + i] =
                    uint8_t((((lanes >> q) & 0x0101010101010101ull) * 0x8040201008040201ull) >> 56);
        }
    }
}

// ByteRun1 of one plane row: a repeat of two or more bytes as a run (two bytes however long), the
// rest as literals of up to 128 that stop where a repeat of three begins. Count byte 128 is never
// written: some readers take it as a run.
void PackByteRun1(const uint8_t* in, int64_t n, std::vector<uint8_t>& out)
{
    for (int64_t i = 0; i < n;) {
        int64_t run = 1;
        while (i + run < n && run < 128 && in[i + run] == in[i])
            ++run;
        if (run >= 2) {
            out.push_back(uint8_t(257 - run));
            out.push_back(in[i]);
            i += run;
            continue;
        }
        const int64_t start = i;
        while (i < n && i - start < 128 && !(i + 2 < n && in[i] == in[i + 1] && in[i] == in[i + 2]))
            ++i;
        out.push_back(uint8_t(i - start - 1));
        out.insert(out.end(), in + start, in + i);
    }
}

// The planes an indexed ILBM is written with: the picture's own, or more when a pixel needs them.
int IndexedPlanes(const CCharacter& image)
{
    int planes = std::clamp(image.numplanes, 1, kWrittenPlanes);
    uint32_t highest = 0;
    for (int y = 0; y < (image.HasPixels() ? image.sizey : 0); ++y)
        for (int x = 0; x < image.sizex; ++x)
            highest |= uint32_t(image.IsCompact() ? image.Row8(y)[x] : image.Row32(y)[x]);
    while (planes < kWrittenPlanes && (highest >> planes) != 0)
        ++planes;
    return planes;
}

HRESULT SaveIff(const CBitmapData& bitmap, const CFilePath& path, bool chunky)
{
    // The chunky form holds one byte a pixel: a true-colour picture would lose all but its blue.
    if (chunky && bitmap.image.HoldsColours())
        return RefuseFile("a PBM holds pictures of up to 8 planes; save this true-colour picture as .lbm or .png");
    CIffFile file;
    HRESULT hr = file.OpenWrite(path.Join(), kBufferSize);
    if (FAILED(hr))
        return hr;
    const CCharacter& image = bitmap.image;
    // An indexed ILBM is written as Amiga painters write one: its own planes, ByteRun1. PBM and
    // true colour keep the plain layout of 8 or 24 planes.
    const bool indexed = !chunky && !image.HoldsColours();
    const int planes = indexed ? IndexedPlanes(image) : chunky ? kWrittenPlanes : kDeepPlanes;
    const int compression = indexed ? kByteRun1 : kCompressionNone;
    int w = image.sizex, h = image.HasPixels() ? image.sizey : 0;

    file.BeginForm(chunky ? kPbm : kIlbm);
    WriteHeader(file, bitmap, planes, compression);
    WritePaletteChunks(file, bitmap.palette);
    WriteFamilyChunks(file, bitmap);
    file.BeginChunk(kBody);
    int64_t rowBytes = chunky ? w + (w & 1) : PlaneRowBytes(w) * planes;
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    std::vector<uint8_t> indexes, packed;
    for (int y = 0; y < h; ++y) {
        if (chunky)
            std::memcpy(row.data(), IndexRow(image, y, indexes), size_t(w));  // the pad byte stays 0
        else if (image.IsCompact())
            ValuesToPlanar(image.Row8(y), w, planes, PlaneRowBytes(w), row.data());
        else
            ValuesToPlanar(image.Row32(y), w, planes, PlaneRowBytes(w), row.data());
        if (compression == kByteRun1) {
            // Each plane's row is packed on its own, as readers unpack them.
            packed.clear();
            for (int p = 0; p < planes; ++p)
                PackByteRun1(row.data() + int64_t(p) * PlaneRowBytes(w), PlaneRowBytes(w), packed);
            file.WriteBlock(packed.data(), int(packed.size()));
        } else {
            file.WriteBlock(row.data(), int(rowBytes));
        }
    }
    file.EndChunk();
    file.EndChunk();
    return file.Close();
}

}  // namespace

HRESULT LoadIffPicture(CBitmapData& bitmap, const CFilePath& path)
{
    return LoadIff(bitmap, path);
}

HRESULT SaveIlbm(const CBitmapData& bitmap, const CFilePath& path)
{
    return SaveIff(bitmap, path, false);
}

HRESULT SavePbm(const CBitmapData& bitmap, const CFilePath& path)
{
    return SaveIff(bitmap, path, true);
}
