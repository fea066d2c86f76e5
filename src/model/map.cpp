// Tiled maps: one grid of cells, the animated map with its block sources, and their file formats.
#include "model/map.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "formats/jsonform.h"
#include "formats/mapfile.h"
#include "formats/tilemapplanes.h"
#include "io/hostfile.h"
#include "model/maplayers.h"
#include "model/bitmap.h"
#include "model/charset.h"
#include "model/documentkind.h"
#include "model/limits.h"
#include "model/loadcontext.h"
#include "model/loaderror.h"
#include "model/loadguard.h"
#include "model/tilesets.h"
#include "model/typeregistry.h"
#include "xml/xmlreader.h"
#include "xml/xmlwriter.h"

const uint32_t kAttributeColours[16] = {
    0xFF000000, 0xFFFFFFFF, 0xFFA00000, 0xFF10D0D0, 0xFFFF00FF, 0xFF00A000, 0xFF2020FF, 0xFFE0E000,
    0xFFF07000, 0xFF603000, 0xFFFF2060, 0xFF404040, 0xFF808080, 0xFF40FF40, 0xFF8080FF, 0xFFC0C0C0,
};

namespace {

constexpr int kCellBytes = 16;            // four 32-bit fields, lowest byte first
constexpr uint32_t kMissingBlock = 0xFFFF00FF;  // a block beyond the map block source

bool g_pixelAnswers = true;

// A file of the map editors gives one of its tile layers; written, the map becomes their layers.
HRESULT LoadLayersFile(CMapAnimation& map, const CFilePath& path)
{
    CMapLayers layers;
    if (HRESULT hr = LoadMapLayers(layers, path); FAILED(hr))
        return hr;
    if (HRESULT hr = MapOfLayer(layers, map.layerName, map); FAILED(hr))
        return hr;
    map.layersFile = path;
    if (map.layerName.empty())
        map.layerName = layers.TileLayer({})->name;
    return S_OK;
}

HRESULT SaveLayersFile(CMapAnimation& map, const CFilePath& path)
{
    // A map of the map editors' tiles (not one written from a console map, whose tilesets are
    // made anew) goes back into its file among the other layers.
    if (!map.layersFile.name.empty() && !map.layerName.empty() && std::dynamic_pointer_cast<CTileSets>(map.blockSource) &&
        PathKey(hostfile::FullPathOnDisk(map.layersFile.Join())) == PathKey(hostfile::FullPathOnDisk(path.Join()))) {
        CMapLayers layers;
        {
            CLoadContext context;
            CFileErrorScope reading;
            if (FAILED(LoadMapLayers(layers, path)))
                layers = CMapLayers();
            reading.Discard();
        }
        for (CStackLayer& l : layers.layers)
            if (l.kind == CStackLayer::Kind::Tiles && l.name == map.layerName && l.map) {
                // The other layers as the file holds them; this one as the map now is.
                l.map = MapLayersOf(map, map.layerName).layers.front().map;
                return SaveMapLayers(layers, path);
            }
    }
    return SaveMapLayers(MapLayersOf(map, map.layerName), path);
}

const CFileFormat<CMapAnimation> kMapFormats[] = {
    {".xml", nullptr, [](CMapAnimation& m, const CFilePath& f) { return m.LoadXml(f); },
     [](CMapAnimation& m, const CFilePath& f) { return m.SaveXml(f); }},
    {".map", nullptr, [](CMapAnimation& m, const CFilePath& f) { return LoadMapFile(m, f); },
     [](CMapAnimation& m, const CFilePath& f) { return SaveMapFile(m, f); }},
    {".blk", nullptr, [](CMapAnimation& m, const CFilePath& f) { return LoadMapFile(m, f); },
     [](CMapAnimation& m, const CFilePath& f) { return SaveMapFile(m, f); }},
    {".tilemap", nullptr, [](CMapAnimation& m, const CFilePath& f) { return LoadTileMapPlanes(m, f); },
     [](CMapAnimation& m, const CFilePath& f) { return SaveTileMapPlanes(m, f); }},
    {".tmx", nullptr, LoadLayersFile, SaveLayersFile},
    {".tmj", nullptr, LoadLayersFile, SaveLayersFile},
    // ".tmx.gz", and a ".json" file whose root is a map.
    {nullptr,
     [](const CFilePath& f) {
         return IsMapLayersFile(f) && !f.ExtensionIs(std::string_view(".tmx")) && !f.ExtensionIs(std::string_view(".tmj"));
     },
     LoadLayersFile, SaveLayersFile},
    {".json", nullptr, LoadJsonMap, [](CMapAnimation& m, const CFilePath& f) { return SaveJsonMap(m, f); }},
};

int32_t LittleEndian32(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// Grid divisions of a block source: a grid1 value below 1 counts as 1, so a file that leaves it out
// or writes 0 cannot divide by zero.
int CellsPer(int32_t grid2, int32_t grid1)
{
    return grid2 / std::max<int32_t>(grid1, 1);
}

enum class SourceKind { None, Map, CharSet, Picture };

// What kind of block source a file makes.
SourceKind KindOf(const CFilePath& path)
{
    if (path.name.empty())
        return SourceKind::None;
    if (IsMapExtension(path))
        return SourceKind::Map;
    if (IsCharSetExtension(path))
        return SourceKind::CharSet;
    if (IsBitmapExtension(path))
        return SourceKind::Picture;
    if (path.ExtensionIs(std::string_view(".xml"))) {
        WString root = ToUpper(ReadRootElementName(path));
        if (root == u"MAPANIMATION")
            return SourceKind::Map;
        if (root == u"BITMAP")
            return SourceKind::Picture;
        return SourceKind::CharSet;  // "Font", and whatever else gives an empty set
    }
    return SourceKind::None;
}

// The block source a file makes, shared by every name of it in the open: a map, a character set, or
// a picture cut on its grid (whose colours go to pictureColours when it opens). None for a file of
// no kind. A source whose file cannot be read is there all the same, empty, with the file's name.
std::shared_ptr<CBlockSource> SourceOf(SourceKind kind, const CFilePath& file, CPaletteData* pictureColours)
{
    switch (kind) {
    case SourceKind::Map:
        return SharedLoad<CMapAnimation>("map", file, [&](CMapAnimation& m) { m.LoadFile(file); });
    case SourceKind::CharSet:
        return SharedLoad<CCharSet>("set", file, [&](CCharSet& set) { set.LoadFile(file); });
    case SourceKind::Picture: {
        // What the set's own loader does with a picture, for an ".xml" picture too.
        std::shared_ptr<CCutSet> cut = CutPictureFile(file);
        if (pictureColours && cut->pictureRead)
            *pictureColours = cut->palette;
        return std::shared_ptr<CBlockSource>(cut, &cut->set);
    }
    case SourceKind::None:
        break;
    }
    return nullptr;
}

// Fills the model rectangle [x0, x1) x [y0, y1), zoomed, into the canvas that covers the view
// rectangle from (left, top), clipped to that rectangle and to the canvas.
void FillModelRect(CCanvas& canvas, int left, int top, int right, int bottom, int64_t x0, int64_t y0,
                   int64_t x1, int64_t y1, uint32_t colour)
{
    uint32_t* bits = canvas.GetBits();
    if (!bits)
        return;
    const int64_t num = canvas.GetZoomNum(), den = canvas.GetZoomDen();
    const CSize size = canvas.GetSize();
    int64_t cx0 = std::max<int64_t>(x0 * num / den - left, 0);
    int64_t cy0 = std::max<int64_t>(y0 * num / den - top, 0);
    int64_t cx1 = std::min<int64_t>({x1 * num / den - left, int64_t(right) - left, size.cx});
    int64_t cy1 = std::min<int64_t>({y1 * num / den - top, int64_t(bottom) - top, size.cy});
    for (int64_t cy = cy0; cy < cy1; ++cy)
        std::fill(bits + cy * size.cx + cx0, bits + cy * size.cx + std::max(cx0, cx1), colour);
}

// A model coordinate held within the int range of DrawBlock's arguments.
int ClampToInt(int64_t v)
{
    return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// ---- CMapData ----

CMapData::CMapData() : CDataObject(GUID{}, kTypeMap) {}

CMapData::CMapData(const CMapData& other)
    : CDataObject(other.guid, kTypeMap), sizex(other.sizex), sizey(other.sizey), cells(other.cells)
{
}

CMapData& CMapData::operator=(const CMapData& other)
{
    if (this == &other)
        return *this;
    CDataObject::operator=(other);
    sizex = other.sizex;
    sizey = other.sizey;
    cells = other.cells;
    return *this;
}

void CMapData::SetSize(int w, int h)
{
    cells.clear();
    cells.shrink_to_fit();
    // Until the new cells are there the map is empty, so that a refusal leaves it whole.
    sizex = sizey = 0;
    if (!SizeWithinLimits(w, h))
        return;
    SpendOnLoad(int64_t(w) * h);
    cells.resize(size_t(w) * size_t(h));
    sizex = w;
    sizey = h;
}

void CMapData::Resize(int w, int h)
{
    if (!SizeWithinLimits(w, h))
        return;
    SpendOnLoad(int64_t(w) * h);
    std::vector<CMapCell> fresh(size_t(w) * size_t(h));
    const int keepW = std::min(w, sizex), keepH = std::min(h, sizey);
    for (int r = 0; r < keepH; ++r)
        std::copy_n(cells.begin() + ptrdiff_t(size_t(r) * size_t(sizex)), keepW,
                    fresh.begin() + ptrdiff_t(size_t(r) * size_t(w)));
    cells = std::move(fresh);
    sizex = w;
    sizey = h;
}

HRESULT CMapData::WriteXml(CXmlWriter& w)
{
    w.BeginElement("Map");
    w.WriteInt("sizex", sizex);
    w.WriteInt("sizey", sizey);
    w.WriteInt("blockbytes", kCellBytes);
    // The cells' fields as 32-bit values lowest byte first are the same bytes as the cells written
    // byte by byte, and their count stays within an int for every map the limits allow.
    std::vector<int32_t> fields;
    fields.reserve(cells.size() * 4);
    for (const CMapCell& c : cells)
        fields.insert(fields.end(), {c.block, c.paletteOffset, c.flags, c.attribute});
    w.WriteIntBlock("Data", int(fields.size()), fields.data());
    w.EndElement("Map");
    return S_OK;
}

HRESULT CMapData::ReadXml(CXmlReader& r)
{
    r.OpenElement("Map");
    int w = r.ReadInt("sizex", 0);
    int h = r.ReadInt("sizey", 0);
    int bytesPerCell = r.ReadInt("blockbytes", 0);
    std::vector<uint8_t> data = r.ReadByteBlock("Data");
    // The size is believed only as far as the data goes: a map gets its cells only with data for all
    // of them, or a hundred bytes of file could ask for gigabytes of cells (16 bytes each).
    const bool whole = bytesPerCell == kCellBytes && SizeWithinLimits(w, h) &&
                       uint64_t(data.size()) / kCellBytes >= uint64_t(w) * uint64_t(h);
    SetSize(whole ? w : 0, whole ? h : 0);
    if (whole) {
        const uint8_t* p = data.data();
        for (CMapCell& c : cells) {
            c.block = LittleEndian32(p);
            c.paletteOffset = LittleEndian32(p + 4);
            c.flags = LittleEndian32(p + 8);
            c.attribute = LittleEndian32(p + 12);
            p += kCellBytes;
        }
    }
    r.CloseElement("Map");
    return S_OK;
}

// ---- CMapAnimation ----

CMapAnimation::CMapAnimation() : CBlockSource(GUID{}, kTypeMap) {}

CMapAnimation::~CMapAnimation() = default;

HRESULT CMapAnimation::WriteXml(CXmlWriter& w)
{
    w.BeginElement("MapAnimation");
    WriteSourceValues(w);
    w.WriteDouble("speed", speed);
    w.WritePath("blockfile", blockSource ? blockSource->filePath.Join() : WString());
    w.WritePath("attributefile", attributeSource ? attributeSource->filePath.Join() : WString());
    palette.WriteXml(w);
    w.BeginList("Maps", int(maps.size()));
    for (CMapData& map : maps)
        map.WriteXml(w);
    w.EndElement("Maps");
    w.EndElement("MapAnimation");
    return S_OK;
}

HRESULT CMapAnimation::ReadXml(CXmlReader& r)
{
    r.OpenElement("MapAnimation");
    ReadSourceValues(r);
    speed = r.ReadDouble("speed", 0);
    WString blockFile = r.ReadPath("blockfile");
    WString attributeFile = r.ReadPath("attributefile");
    if (!blockSource)
        BuildFromFiles(CFilePath(blockFile), CFilePath(attributeFile), CellsPer(grid2x, grid1x),
                       CellsPer(grid2y, grid1y));
    palette.ReadXml(r);
    // The count is the number of child elements, which the file itself bounds.
    int n = r.OpenList("Maps");
    maps.clear();
    SpendOnLoadFor<CMapData>(n);
    // Room for every frame first: a frame is copied when the list grows, and the copies would
    // stand beside the cells the reader still holds.
    maps.reserve(size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        maps.emplace_back();
        maps.back().ReadXml(r);
    }
    r.CloseElement("Maps");
    r.CloseElement("MapAnimation");
    return S_OK;
}

HRESULT CMapAnimation::SaveFile(const CFilePath& path)
{
    return SaveByExtension(*this, MapFormats(), path);
}

HRESULT CMapAnimation::LoadFile(const CFilePath& path)
{
    // A map may name itself as its blocks, directly or through other maps: such a file is not
    // entered again. The path stays recorded so that the reference survives the next save.
    CLoadGuard guard(path);
    if (!guard.Entered()) {
        filePath = path;
        return E_FAIL;
    }
    const HRESULT hr = LoadByExtension(*this, MapFormats(), path);
    if (FAILED(hr) || !dynamic_cast<const CMapAnimation*>(blockSource.get()))
        return hr;
    // Each level of maps whose blocks are maps doubles the side or more, however small the files:
    // such a map is held to the size of a picture.
    for (const CMapData& frame : maps) {
        const int64_t w = int64_t(frame.sizex) * std::max(grid1x, 1), h = int64_t(frame.sizey) * std::max(grid1y, 1);
        if (!SizeWithinLimits(w, h)) {
            maps.clear();
            return RefuseFile("through the maps its blocks are made of, it is " + std::to_string(w) + " x " +
                              std::to_string(h) + " pixels; a map of maps is at most " + std::to_string(kMaxSide) +
                              " a side and " + std::to_string(kMaxElements) + " pixels");
        }
    }
    return hr;
}

int CMapAnimation::InsertFrame(int at)
{
    if (at < 0 || size_t(at) >= maps.size())
        return -1;
    CMapData copy(maps[size_t(at)]);
    maps.insert(maps.begin() + at, std::move(copy));
    return at;
}

int CMapAnimation::DeleteFrame(int at)
{
    if (at < 0 || size_t(at) >= maps.size())
        return -1;
    maps.erase(maps.begin() + at);
    return at > 0 && size_t(at) >= maps.size() ? at - 1 : at;
}

HRESULT CMapAnimation::BuildFromFiles(const CFilePath& blockFile, const CFilePath& attributeFile, int blocksX,
                                      int blocksY)
{
    // Loading results are not examined: a source whose file cannot be read stays, empty, and keeps
    // the file's name. A file that is not there is told to the user once the open is done.
    NoteIfMissing(blockFile);
    NoteIfMissing(attributeFile);
    const HRESULT hr = RunLoad(filePath, [&] {
        if (std::shared_ptr<CBlockSource> source = SourceOf(KindOf(blockFile), blockFile, nullptr))
            blockSource = std::move(source);
        if (blockSource && !blockFile.name.empty()) {
            systemtype = blockSource->systemtype;
            grid1x = blockSource->grid2x;
            grid1y = blockSource->grid2y;
            grid2x = ClampToInt(int64_t(blocksX) * grid1x);
            grid2y = ClampToInt(int64_t(blocksY) * grid1y);
        }

        const SourceKind attributeKind = KindOf(attributeFile);
        if (std::shared_ptr<CBlockSource> source = SourceOf(attributeKind, attributeFile, &attributePalette)) {
            if (attributeKind == SourceKind::Map)
                attributePalette = static_cast<CMapAnimation&>(*source).palette;
            else if (attributeKind == SourceKind::CharSet)
                attributePalette = palette;
            attributeSource = std::move(source);
        }
        return S_OK;
    });
    // Also when the open refused the files: the map always has attribute blocks and colours.
    FinishAttributes();
    return hr;
}

void CMapAnimation::FinishAttributes()
{
    if (!attributeSource) {
        auto source = std::make_unique<CCharSet>();
        source->MakeHexDigits();
        attributeSource = std::move(source);
    }
    if (attributePalette.count == 0)
        attributePalette.SetColours(16, kAttributeColours);
}

void CMapAnimation::UsePixelAnswers(bool on) { g_pixelAnswers = on; }

CMapCell CMapAnimation::InnerCell(const CMapCell& cell, int64_t row, int64_t column) const
{
    const CMapData& m = maps.front();
    const int64_t cw = CellsPer(grid2x, grid1x), ch = CellsPer(grid2y, grid1y);
    const bool vflip = cell.flags & CMapCell::kVFlip, hflip = cell.flags & CMapCell::kHFlip;
    const int64_t r = int64_t(cell.block) * ch + (vflip ? ch - 1 - row : row);
    const int64_t c = hflip ? cw - 1 - column : column;
    CMapCell inner = m.cells[size_t(r * m.sizex + c)];
    inner.paletteOffset = int32_t(uint32_t(inner.paletteOffset) + uint32_t(cell.paletteOffset));
    inner.flags ^= cell.flags & (CMapCell::kVFlip | CMapCell::kHFlip);
    // Colour 0 stays clear through the inner blocks when the caller asks for it.
    inner.flags |= cell.flags & CMapCell::kTransparent;
    return inner;
}

bool CMapAnimation::PixelAt(int64_t column, int64_t row, int64_t den, int64_t x, int64_t y, const CMapCell& cell,
                            const CPaletteData& palette, uint32_t* colour) const
{
    if (maps.empty() || !blockSource)
        return false;
    const CMapData& m = maps.front();
    const int64_t cellW = std::max<int32_t>(grid1x, 1), cellH = std::max<int32_t>(grid1y, 1);
    const int64_t cw = CellsPer(grid2x, grid1x), ch = CellsPer(grid2y, grid1y);
    if (cw <= 0 || ch <= 0)
        return false;
    // What DrawBlock fills: canvas pixels from the zoomed start of a model span to its zoomed end.
    auto fills = [&](int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        return column >= x0 / den && column < x1 / den && row >= y0 / den && row < y1 / den;
    };
    const int64_t b = cell.block;
    if (b < 0 || (b + 1) * ch > m.sizey) {
        *colour = kMissingBlock;
        return fills(x, y, x + grid2x, y + grid2y);
    }
    // DrawBlock draws the cells row by row, left to right, each where its top-left pixel lands:
    // the last to reach the pixel is the one holding the last model pixel of the canvas pixel's
    // square that the block covers, and those before it only where it leaves the pixel alone.
    const int64_t lastX = std::min((column + 1) * den - 1, x + cw * cellW - 1);
    const int64_t lastY = std::min((row + 1) * den - 1, y + ch * cellH - 1);
    if (lastX < x || lastY < y || lastX < column * den - cellW || lastY < row * den - cellH)
        return false;
    const int64_t jLast = (lastX - x) / cellW, iLast = (lastY - y) / cellH;
    const int64_t jFirst = std::max<int64_t>(0, (column * den - x) / cellW - 1);
    const int64_t iFirst = std::max<int64_t>(0, (row * den - y) / cellH - 1);
    const bool hflip = cell.flags & CMapCell::kHFlip;
    const int64_t realColumns = std::min<int64_t>(cw, m.sizex);
    const int64_t firstReal = hflip ? cw - realColumns : 0;
    for (int64_t i = iLast; i >= iFirst; --i)
        for (int64_t j = std::min(jLast, firstReal + realColumns - 1); j >= std::max(jFirst, firstReal); --j)
            if (blockSource->PixelAt(column, row, den, x + j * cellW, y + i * cellH, InnerCell(cell, i, j), palette,
                                     colour))
                return true;
    // Columns of a block wider than the map are filled before the cells are drawn.
    if (realColumns < cw) {
        const int64_t missingLeft = hflip ? 0 : realColumns, missingRight = hflip ? cw - realColumns : cw;
        *colour = kMissingBlock;
        return fills(x + missingLeft * cellW, y, x + missingRight * cellW, y + ch * cellH);
    }
    return false;
}

void CMapAnimation::DrawBlock(CCanvas& canvas, int left, int top, int right, int bottom, int x, int y,
                              const CMapCell& cell, const CPaletteData& drawPalette) const
{
    if (maps.empty() || !blockSource)
        return;
    const CMapData& m = maps.front();
    const int64_t cellW = std::max<int32_t>(grid1x, 1), cellH = std::max<int32_t>(grid1y, 1);
    const int64_t cw = CellsPer(grid2x, grid1x), ch = CellsPer(grid2y, grid1y);
    if (cw <= 0 || ch <= 0)
        return;
    // Block b is the band of rows b * ch to b * ch + ch - 1 of the first map.
    const int64_t b = cell.block;
    if (b < 0 || (b + 1) * ch > m.sizey) {
        FillModelRect(canvas, left, top, right, bottom, x, y, int64_t(x) + grid2x, int64_t(y) + grid2y,
                      kMissingBlock);
        return;
    }
    const int64_t num = canvas.GetZoomNum(), den = canvas.GetZoomDen();
    if (g_pixelAnswers && num == 1 && den > 1 && (cellW < den || cellH < den)) {
        // Cells smaller than a canvas pixel: one answer a pixel, not every block they hold (a map
        // of maps of maps holds millions to a pixel at 1/64).
        uint32_t* bits = canvas.GetBits();
        const CSize size = canvas.GetSize();
        if (!bits)
            return;
        const int64_t c0 = std::max<int64_t>(int64_t(x) / den, left), r0 = std::max<int64_t>(int64_t(y) / den, top);
        const int64_t c1 = std::min<int64_t>({(int64_t(x) + cw * cellW - 1) / den + 1, right, int64_t(left) + size.cx});
        const int64_t r1 = std::min<int64_t>({(int64_t(y) + ch * cellH - 1) / den + 1, bottom, int64_t(top) + size.cy});
        uint32_t colour = 0;
        for (int64_t r = r0; r < r1; ++r)
            for (int64_t c = c0; c < c1; ++c)
                if (PixelAt(c, r, den, x, y, cell, drawPalette, &colour))
                    bits[(r - top) * size.cx + (c - left)] = colour;
        return;
    }
    const bool hflip = cell.flags & CMapCell::kHFlip;
    // Columns of a block wider than the map lie beyond it too; with a horizontal flip they come first.
    const int64_t realColumns = std::min<int64_t>(cw, m.sizex);
    const int64_t firstReal = hflip ? cw - realColumns : 0;
    if (realColumns < cw) {
        int64_t missingLeft = hflip ? 0 : realColumns;
        int64_t missingRight = hflip ? cw - realColumns : cw;
        FillModelRect(canvas, left, top, right, bottom, x + missingLeft * cellW, y, x + missingRight * cellW,
                      y + ch * cellH, kMissingBlock);
    }
    for (int64_t i = 0; i < ch; ++i) {
        const int64_t cy = y + i * cellH;
        if (cy * num / den >= bottom)
            break;
        // Its last model row lands above the window: a cell narrower than a canvas pixel still
        // lands its top row on the pixel its end shares.
        if (((cy + cellH) * num - 1) / den < top)
            continue;
        for (int64_t j = firstReal; j < firstReal + realColumns; ++j) {
            const int64_t cx = x + j * cellW;
            if (cx * num / den >= right)
                break;
            if (((cx + cellW) * num - 1) / den < left)
                continue;
            blockSource->DrawBlock(canvas, left, top, right, bottom, ClampToInt(cx), ClampToInt(cy),
                                   InnerCell(cell, i, j), drawPalette);
        }
    }
}

CSize PaddedFrameSize(const CMapAnimation& map)
{
    CSize size(0, 0);
    for (const CMapData& frame : map.maps) {
        size.cx = std::max(size.cx, frame.sizex);
        size.cy = std::max(size.cy, frame.sizey);
    }
    return size;
}

bool IsMapExtension(const CFilePath& path)
{
    return path.ExtensionIs(std::string_view(".map")) || path.ExtensionIs(std::string_view(".blk")) ||
           path.ExtensionIs(std::string_view(".tilemap")) || IsMapLayersFile(path);
}

std::span<const CFileFormat<CMapAnimation>> MapFormats()
{
    return kMapFormats;
}
