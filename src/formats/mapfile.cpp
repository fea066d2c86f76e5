// Tiled-map files (.map, .blk) of the program's own IFF form.
#include "formats/mapfile.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "formats/filerefs.h"
#include "formats/iffreader.h"
#include "formats/palettefile.h"
#include "io/binaryfile.h"
#include "io/hostfile.h"
#include "model/limits.h"
#include "model/loaderror.h"
#include "model/map.h"
#include "model/typeregistry.h"

namespace {

constexpr uint32_t kTmap = MakeId("TMAP");
constexpr uint32_t kThdr = MakeId("THDR");
constexpr uint32_t kKids = MakeId("KIDS");
constexpr uint32_t kGrid = MakeId("GRID");
constexpr uint32_t kOfst = MakeId("OFST");
constexpr uint32_t kBody = MakeId("BODY");
constexpr uint32_t kAttr = MakeId("ATTR");
constexpr uint32_t kColr = MakeId("COLR");
constexpr int kBufferSize = 4096;

constexpr uint32_t kShortHeaderBytes = 10;  // size, grid in cells, cell size and a spare byte
constexpr uint32_t kLongHeaderBytes = 14;   // and the frame count and speed of an animated map
constexpr int kWrittenCellSize = 2;         // bytes per BODY cell
constexpr double kSpeedScale = 40.0;        // THDR holds the speed in 1/40 Hz
constexpr char kLineEnd = 13;               // between the references of KIDS
// THDR counts frames in a word; a file of more frames cannot be written back.
constexpr size_t kMaxFrames = 65535;
// Three references of a few hundred bytes each; a longer KIDS is not a list of file names.
constexpr uint32_t kMaxKidsBytes = 64 * 1024;
constexpr int kKidsLines = 4;  // block file, extra file, attribute file, and one the program ignores

const CSystemRecord* SystemOf(const GUID& system)
{
    return TypeRegistry().FindSystem(system);
}

// grid2 / grid1 in whole cells; a grid1 below 1 counts as 1.
int CellsPer(int32_t grid2, int32_t grid1)
{
    return grid2 / std::max<int32_t>(grid1, 1);
}

// --- Writing

void WriteReference(CIffFile& file, const WString& base, const CFilePath& target)
{
    if (!target.name.empty())
        WriteReferenceBytes(file, ReferenceTo(base, target));
    file.PutByte(kLineEnd);
}

uint32_t SpeedWord(double speed)
{
    double v = speed * kSpeedScale;
    // Truncated toward zero; the low 16 bits of whatever fits a 64-bit integer.
    if (!std::isfinite(v) || std::fabs(v) >= 9.0e18)
        return 0;
    return uint32_t(int64_t(v)) & 0xFFFF;
}

// --- Reading

struct MapReader {
    CMapAnimation& map;
    CIffReader& reader;
    WString base;  // the map file's own path, which references are relative to
    int width = 0, height = 0;
    int cellSize = 1;
    int blocksX = 1, blocksY = 1;
    int64_t cellsRead = 0;  // over all frames so far
    bool kidsRead = false;  // only the first KIDS names the map's files

    // A refused map keeps none of the frames read so far.
    HRESULT Refuse(std::string_view reason)
    {
        map.maps.clear();
        return RefuseFile(reason);
    }

    HRESULT Header()
    {
        if (reader.Current().length < kShortHeaderBytes)
            return Refuse("the THDR chunk is too short");
        width = int(ReadU16BE(reader));
        height = int(ReadU16BE(reader));
        // A grid of 0 cells would leave the map without a snap grid to divide by.
        blocksX = std::max(1, int(ReadU16BE(reader)));
        blocksY = std::max(1, int(ReadU16BE(reader)));
        cellSize = reader.GetByte();
        reader.GetByte();
        if (reader.Current().length >= kLongHeaderBytes) {
            ReadU16BE(reader);  // frame count: the BODY chunks say it
            map.speed = ReadU16BE(reader) / kSpeedScale;
        }
        return S_OK;
    }

    HRESULT Kids()
    {
        // The map has one block set and one attribute set: a further KIDS would only read files
        // again (a small file with thousands of them would take minutes) to replace what is there.
        if (kidsRead)
            return S_OK;
        kidsRead = true;
        std::vector<uint8_t> body;
        if (!reader.ReadBody(body, kMaxKidsBytes))
            return Refuse("the KIDS chunk is too long for a list of files");
        const std::vector<WString> refs = ReferenceLines(body, kKidsLines);
        CFilePath lines[kKidsLines];
        for (size_t i = 0; i < refs.size(); ++i)
            lines[i] = ResolveOnDisk(base, refs[i]);
        map.extraFilePath = lines[1];
        map.BuildFromFiles(lines[0], lines[2], blocksX, blocksY);
        return S_OK;
    }

    HRESULT Body()
    {
        if (!SizeWithinLimits(width, height))
            return Refuse("the map is larger than " + std::to_string(kMaxSide) + " cells a side");
        if (map.maps.size() >= kMaxFrames)
            return Refuse("the file holds more than " + std::to_string(kMaxFrames) + " frames");
        // The frames together are held to what one map may hold.
        cellsRead += int64_t(width) * height;
        if (cellsRead > kMaxElements)
            return Refuse("its frames hold more than " + std::to_string(kMaxElements) + " cells");
        const int bytesPerCell = cellSize == kWrittenCellSize ? 2 : 1;
        const uint64_t need = uint64_t(width) * uint64_t(height) * uint64_t(bytesPerCell);
        if (reader.Current().length < need)
            return Refuse("a BODY chunk is shorter than the map");

        std::vector<uint8_t> bytes(static_cast<size_t>(need));
        reader.Read(bytes.data(), int(need));
        SpendOnLoadFor<CMapData>(1);
        map.maps.emplace_back();
        CMapData& frame = map.maps.back();
        frame.SetSize(width, height);
        const CSystemRecord* system = SystemOf(map.systemtype);
        for (size_t i = 0; i < frame.cells.size(); ++i) {
            uint32_t value = bytesPerCell == 2 ? uint32_t(bytes[2 * i]) << 8 | bytes[2 * i + 1] : bytes[i];
            frame.cells[i].Unpack(value, system);
        }
        return S_OK;
    }

    // ATTR and COLR: one byte for each cell of the frame read last.
    HRESULT PerCell(uint32_t id)
    {
        if (map.maps.empty())
            return S_OK;  // before any BODY: nothing to apply it to
        CMapData& frame = map.maps.back();
        if (reader.Current().length < frame.cells.size())
            return Refuse(std::string(id == kAttr ? "an ATTR" : "a COLR") + " chunk is shorter than the map");
        std::vector<uint8_t> bytes(frame.cells.size());
        reader.Read(bytes.data(), int(bytes.size()));
        for (size_t i = 0; i < bytes.size(); ++i) {
            CMapCell& cell = frame.cells[i];
            if (id == kAttr)
                cell.attribute = bytes[i];
            else if (cellSize == kWrittenCellSize)
                cell.block = int32_t(uint32_t(cell.block) | uint32_t(bytes[i]) << 16);
            else
                cell.block = int32_t((uint32_t(cell.block) & ~0xFF00u) | uint32_t(bytes[i]) << 8);
        }
        return S_OK;
    }

    HRESULT Chunk()
    {
        const uint32_t id = reader.Current().id;
        if (id == kThdr)
            return Header();
        if (id == kKids)
            return Kids();
        if (id == kBody)
            return Body();
        if (id == kAttr || id == kColr)
            return PerCell(id);
        // GRID repeats what THDR and the block set give, and OFST what the frame's size gives.
        if (id == kGrid || id == kOfst)
            return S_OK;
        if (FAILED(ReadPaletteChunk(reader, map.palette)))
            return Refuse("the CMAP chunk holds more colours than a palette may");
        return S_OK;
    }
};

}  // namespace

HRESULT SaveMapFile(const CMapAnimation& map, const CFilePath& path)
{
    // What the reader would refuse is refused here, before anything is written.
    const CSize padded = PaddedFrameSize(map);
    const int width = padded.cx, height = padded.cy;
    if (map.maps.size() > kMaxFrames)
        return RefuseFile("the map has " + std::to_string(map.maps.size()) + " frames; the file holds at most " +
                          std::to_string(kMaxFrames));
    const int64_t cells = int64_t(width) * height * int64_t(map.maps.size());
    if (!SizeWithinLimits(width, height) || cells > kMaxElements)
        return RefuseFile("its frames, each written at the largest width and height (" + std::to_string(width) +
                          " x " + std::to_string(height) + " cells), would hold " + std::to_string(cells) +
                          " cells; the file holds at most " + std::to_string(kMaxElements));

    CIffFile file;
    HRESULT hr = file.OpenWrite(path.Join(), kBufferSize);
    if (FAILED(hr))
        return hr;
    const CSystemRecord* system = SystemOf(map.systemtype);
    const WString base = hostfile::FullPathOnDisk(path.Join());

    file.BeginForm(kTmap);
    file.BeginChunk(kThdr);
    WriteU16BE(file, uint32_t(width));
    WriteU16BE(file, uint32_t(height));
    WriteU16BE(file, uint32_t(CellsPer(map.grid2x, map.grid1x)));
    WriteU16BE(file, uint32_t(CellsPer(map.grid2y, map.grid1y)));
    file.PutByte(kWrittenCellSize);
    file.PutByte(0);
    if (map.maps.size() >= 2) {
        WriteU16BE(file, uint32_t(map.maps.size()));
        WriteU16BE(file, SpeedWord(map.speed));
    }
    file.EndChunk();

    WritePaletteChunks(file, map.palette);

    file.BeginChunk(kKids);
    WriteReference(file, base, map.blockSource ? map.blockSource->filePath : CFilePath());
    WriteReference(file, base, map.extraFilePath);
    WriteReference(file, base, map.attributeSource ? map.attributeSource->filePath : CFilePath());
    file.PutByte(0);
    file.EndChunk();

    file.BeginChunk(kGrid);
    for (int32_t v : {0, 2, map.grid1x, map.grid1y, map.grid2x, map.grid2y})
        WriteU16BE(file, uint32_t(v));
    file.EndChunk();

    // Every frame is written width x height; cells beyond a smaller frame's own are 0.
    const size_t frameCells = size_t(width) * size_t(height);
    std::vector<uint32_t> packed(frameCells);
    std::vector<uint8_t> attributes(frameCells);
    std::vector<uint8_t> bytes;
    for (const CMapData& frame : map.maps) {
        std::fill(packed.begin(), packed.end(), 0);
        std::fill(attributes.begin(), attributes.end(), 0);
        for (int r = 0; r < frame.sizey; ++r)
            for (int c = 0; c < frame.sizex; ++c) {
                const CMapCell& cell = frame.At(c, r);
                packed[size_t(r) * size_t(width) + size_t(c)] = cell.Pack(system);
                attributes[size_t(r) * size_t(width) + size_t(c)] = uint8_t(cell.attribute);
            }

        file.BeginChunk(kOfst);
        for (int64_t v : {int64_t(map.grid1x) * frame.sizex, int64_t(map.grid1y) * frame.sizey, int64_t(0),
                          int64_t(0)})
            WriteU16BE(file, uint32_t(v));
        file.EndChunk();

        bytes.resize(frameCells * 2);
        for (size_t i = 0; i < frameCells; ++i) {
            bytes[2 * i] = uint8_t(packed[i] >> 8);
            bytes[2 * i + 1] = uint8_t(packed[i]);
        }
        file.BeginChunk(kBody);
        file.WriteBlock(bytes.data(), int(bytes.size()));
        file.EndChunk();

        file.BeginChunk(kAttr);
        file.WriteBlock(attributes.data(), int(frameCells));
        file.EndChunk();

        bytes.resize(frameCells);
        for (size_t i = 0; i < frameCells; ++i)
            bytes[i] = uint8_t(packed[i] >> 16);
        file.BeginChunk(kColr);
        file.WriteBlock(bytes.data(), int(frameCells));
        file.EndChunk();
    }
    file.EndChunk();
    return file.Close();
}

HRESULT LoadMapFile(CMapAnimation& map, const CFilePath& path)
{
    CIffForm form;
    HRESULT hr = form.OpenRead(path);
    if (FAILED(hr))
        return hr;
    map.systemtype = kSystemUnknown;
    map.maps.clear();
    if (hr = form.Enter(kTmap, "it is not a tiled-map file (an IFF FORM of type TMAP)"); FAILED(hr))
        return hr;
    CIffReader& reader = form.Reader();
    MapReader state{map, reader, hostfile::FullPathOnDisk(path.Join())};
    CIffChunk chunk;
    while (reader.Next(chunk)) {
        hr = state.Chunk();
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}
