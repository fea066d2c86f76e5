// Gameboy Color map planes: a ".tilemap" file of each cell's tile byte (Pan Docs, VRAM Tile Maps)
// and an ".attrmap" file of each cell's attribute byte (BG Map Attributes: palette bits 0-2, bank 3,
// X flip 5, Y flip 6, priority 7), row by row. The files hold no width: a map is read 32 cells a row
// (the machine's background map), or 20 (its screen) when its cells do not fill rows of 32 but fill
// rows of 20, or else as one row. A missing ".attrmap" reads as attributes 0. The character set is
// the ".cgb" file of the same name beside them, when there is one.
#include "formats/tilemapplanes.h"

#include <string>
#include <vector>

#include "io/binaryfile.h"
#include "model/limits.h"
#include "model/loaderror.h"
#include "model/map.h"
#include "model/typeregistry.h"

namespace {

constexpr int kBufferSize = 8192;
constexpr int kMapWidth = 32;     // the background map's cells a row
constexpr int kScreenWidth = 20;  // the screen's
constexpr int kAttributeShift = 8;  // the attribute byte above the tile byte in a packed cell

CFilePath Beside(const CFilePath& path, const char* extension)
{
    CFilePath other = path;
    other.extension = Widen(std::string_view(extension));
    return other;
}

HRESULT ReadWhole(const CFilePath& path, std::vector<uint8_t>* bytes)
{
    CIffFile file;
    HRESULT hr = file.OpenRead(path.Join(), kBufferSize);
    if (FAILED(hr))
        return hr;
    if (file.Length() > kMaxElements)
        return RefuseFile("the file holds more than " + std::to_string(kMaxElements) + " cells");
    bytes->resize(size_t(file.Length()));
    file.ReadBlock(bytes->data(), int(bytes->size()));
    return S_OK;
}

bool Readable(const CFilePath& path)
{
    CIffFile file;
    return SUCCEEDED(file.OpenRead(path.Join(), kBufferSize));
}

HRESULT WriteWhole(const CFilePath& path, const std::vector<uint8_t>& bytes)
{
    CIffFile file;
    HRESULT hr = file.OpenWrite(path.Join(), kBufferSize);
    if (FAILED(hr))
        return hr;
    file.WriteBlock(bytes.data(), int(bytes.size()));
    return file.Close();
}

}  // namespace

HRESULT LoadTileMapPlanes(CMapAnimation& map, const CFilePath& path)
{
    map.systemtype = kSystemGameboyColor;
    map.maps.clear();
    std::vector<uint8_t> tiles, attributes;
    if (HRESULT hr = ReadWhole(path, &tiles); FAILED(hr))
        return hr;
    if (tiles.empty())
        return RefuseFile("the file holds no cells");
    const CFilePath attributeFile = Beside(path, ".attrmap");
    if (Readable(attributeFile)) {
        if (HRESULT hr = ReadWhole(attributeFile, &attributes); FAILED(hr))
            return hr;
        if (attributes.size() != tiles.size())
            return RefuseFile("its \".attrmap\" file holds " + std::to_string(attributes.size()) + " cells and it " +
                              std::to_string(tiles.size()));
    }
    const int n = int(tiles.size());
    const int width = n % kMapWidth == 0 ? kMapWidth : n % kScreenWidth == 0 ? kScreenWidth : n;
    if (width > kMaxSide)
        return RefuseFile("a map of " + std::to_string(n) + " cells in one row is wider than " +
                          std::to_string(kMaxSide));
    const CSystemRecord* system = TypeRegistry().FindSystem(kSystemGameboyColor);
    CMapData frame;
    frame.SetSize(width, n / width);
    for (size_t i = 0; i < tiles.size(); ++i)
        frame.cells[i].Unpack(uint32_t(tiles[i]) | uint32_t(attributes.empty() ? 0 : attributes[i]) << kAttributeShift,
                              system);
    map.maps.push_back(std::move(frame));
    const CFilePath setFile = Beside(path, ".cgb");
    map.BuildFromFiles(Readable(setFile) ? setFile : CFilePath(), CFilePath(), 1, 1);
    map.systemtype = kSystemGameboyColor;
    map.grid1x = map.grid1y = map.grid2x = map.grid2y = 8;
    return S_OK;
}

HRESULT SaveTileMapPlanes(const CMapAnimation& map, const CFilePath& path)
{
    if (map.systemtype != kSystemGameboyColor)
        return RefuseFile("\".tilemap\" files hold Gameboy Color maps; choose that system for the map");
    if (map.maps.size() != 1)
        return RefuseFile("\".tilemap\" files hold one frame, and the map has " + std::to_string(map.maps.size()));
    const CSystemRecord* system = TypeRegistry().FindSystem(kSystemGameboyColor);
    const CMapData& frame = map.maps.front();
    std::vector<uint8_t> tiles(frame.cells.size()), attributes(frame.cells.size());
    for (size_t i = 0; i < frame.cells.size(); ++i) {
        if (frame.cells[i].block < 0 || frame.cells[i].block >= system->Characters())
            return RefuseFile("cell " + std::to_string(i) + " shows block " + std::to_string(frame.cells[i].block) +
                              ", past the 512 of the Gameboy Color's two banks");
        const uint32_t packed = frame.cells[i].Pack(system);
        tiles[i] = uint8_t(packed);
        attributes[i] = uint8_t(packed >> kAttributeShift);
    }
    // The companion first: a save that fails leaves the file named as it was.
    if (HRESULT hr = WriteWhole(Beside(path, ".attrmap"), attributes); FAILED(hr))
        return hr;
    return WriteWhole(path, tiles);
}
