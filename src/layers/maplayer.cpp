// CMapLayer: drawing a tiled map's current frame, the cell tools, the brush and the frame commands.
#include "layers/maplayer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string>

#include "layers/layerdocument.h"
#include "layers/layersheets.h"
#include "layers/layerview.h"
#include "model/charset.h"
#include "model/paint.h"
#include "model/tilesets.h"

namespace {

// Extents in pixels are held here so that a block size read from a file cannot overflow them.
constexpr int64_t kMaxExtent = int64_t(1) << 30;

int ClampExtent(int64_t v) { return int(std::clamp<int64_t>(v, 0, kMaxExtent)); }

// Fills canvas columns [from, to) of one row.
void FillRow(uint32_t* row, int64_t from, int64_t to, uint32_t colour)
{
    if (from < to)
        std::fill(row + from, row + to, colour);
}

// Cells of one map row whose block number is past the end of the set: magenta, the program's sign
// of "no such thing", instead of whatever the canvas held before. Drawn before the row's blocks,
// so that where a larger block overlaps a neighbouring cell the block still wins.
void FillMissingBlocks(CCanvas& canvas, const CCharSet& set, const CMapCell* cells, int64_t count, int64_t x0,
                       int64_t step, int64_t y, int64_t height)
{
    const size_t held = set.characters.size();
    for (int64_t i = 0; i < count; ++i)
        if (uint32_t(cells[i].block) >= held) {
            const int64_t x = x0 + i * step;
            canvas.FillRect(ClampExtent(x), ClampExtent(y), ClampExtent(x + step), ClampExtent(y + height), 0, 0, 0, 0,
                            CMapLayer::kNoBlockColour);
        }
}

int64_t FloorDiv(int64_t a, int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// A layer of the map editors' files: its cells from its offset, tiles reaching past their cells,
// blended at the layer's opacity, over its background colour when it has one; nothing beyond.
void DrawPlacedCells(CCanvas& canvas, int left, int top, int right, int bottom, const CMapAnimation& m,
                     const CMapData& map, const CPaletteData& palette)
{
    const int64_t bw = m.grid1x, bh = m.grid1y;
    const int64_t num = canvas.GetZoomNum(), den = canvas.GetZoomDen();
    const int64_t ox = m.offsetx, oy = m.offsety;
    if (m.background)
        canvas.FillRect(ClampExtent((ox * num) / den), ClampExtent((oy * num) / den),
                        ClampExtent((ox + bw * map.sizex) * num / den), ClampExtent((oy + bh * map.sizey) * num / den),
                        0, 0, 0, 0, m.background);
    // The painter of the map editors takes opacity in 256ths, rounded.
    const int alpha = int(std::clamp<long>(std::lround(m.opacity * 256.0), 0, 256));
    const CBlockReach reach = m.blockSource->Reach();
    const int64_t mx0 = FloorDiv(int64_t(left) * den, num), mx1 = FloorDiv(int64_t(right) * den + num - 1, num);
    const int64_t my0 = FloorDiv(int64_t(top) * den, num), my1 = FloorDiv(int64_t(bottom) * den + num - 1, num);
    const int64_t c0 = std::max<int64_t>(FloorDiv(mx0 - ox - reach.right, bw) - 1, 0);
    const int64_t c1 = std::min<int64_t>(FloorDiv(mx1 - ox + reach.left, bw) + 1, map.sizex);
    const int64_t r0 = std::max<int64_t>(FloorDiv(my0 - oy - reach.bottom, bh) - 1, 0);
    const int64_t r1 = std::min<int64_t>(FloorDiv(my1 - oy + reach.top, bh) + 1, map.sizey);
    for (int64_t r = r0; r < r1; ++r)
        for (int64_t c = c0; c < c1; ++c)
            m.blockSource->DrawBlockBlended(canvas, left, top, right, bottom, int(ox + c * bw), int(oy + r * bh),
                                            map.At(int(c), int(r)), palette, alpha);
}

}  // namespace

CMapLayer::CMapLayer(CLayerDocument* doc) : CBrushLayer(doc)
{
    m_strName = "Map";
    m_pDataObject = &m_map;
    m_pCyclePalette = &m_map.palette;
    m_nDisplayOptions = DisplayOption::Grid | DisplayOption::Attributes;
    m_nCommands = EditCommand::Mirror | EditCommand::Flip | EditCommand::Increment | EditCommand::Decrement |
                  EditCommand::InsertFrame | EditCommand::DeleteFrame | EditCommand::LayerProperties;
}

CMapData* CMapLayer::CurrentMap()
{
    if (m_nFrame < 0 || size_t(m_nFrame) >= m_map.maps.size())
        return nullptr;
    return &m_map.maps[size_t(m_nFrame)];
}

// ---- Drawing. ----

void CMapLayer::Draw(CCanvas& canvas, int left, int top, int right, int bottom)
{
    const CMapData* map = CurrentMap();
    if (!map || !m_map.blockSource)
        return;
    const int64_t bw = m_map.grid1x, bh = m_map.grid1y;
    const int64_t num = canvas.GetZoomNum(), den = canvas.GetZoomDen();
    // Tiles of the map editors draw placed as they place them.
    if (right > left && bw > 0 && bh > 0 && dynamic_cast<const CTileSets*>(m_map.blockSource.get())) {
        DrawPlacedCells(canvas, left, top, right, bottom, m_map, *map, DrawingPalette(m_map.palette));
    } else if (right > left && bw > 0 && bh > 0) {
        // The model area the window shows, from the cell holding its top-left corner; the far
        // edges round up so that a cell narrower than one zoomed pixel step is still reached.
        const int64_t xs = std::max<int64_t>(int64_t(left) * den / num / bw * bw, 0);
        const int64_t ys = std::max<int64_t>(int64_t(top) * den / num / bh * bh, 0);
        const int64_t xe = (int64_t(right) * den + num - 1) / num;
        const int64_t ye = (int64_t(bottom) * den + num - 1) / num;
        const bool attributes = IsAttributes() && m_map.attributeSource;
        const CBlockSource& blocks = *m_map.blockSource;
        const CPaletteData& palette = DrawingPalette(m_map.palette);
        // Character sets at 100 % and below draw a row of cells at a time.
        const auto* blockSet = dynamic_cast<const CCharSet*>(&blocks);
        const auto* attributeSet = attributes ? dynamic_cast<const CCharSet*>(m_map.attributeSource.get()) : nullptr;
        const bool rowAtATime = num == 1 && blockSet && (!attributes || attributeSet);
        std::optional<CCharSetRowPainter> painter;
        if (rowAtATime)
            painter.emplace(*blockSet, palette, attributeSet, attributeSet ? &m_map.attributePalette : nullptr);
        for (int64_t y = ys; y < ye; y += bh) {
            const int64_t j = y / bh, first = xs / bw;
            if (j >= map->sizey || first >= map->sizex)
                break;
            const CMapCell* row = &map->At(0, int(j));
            // The cells the loop below reaches: those starting before xe, within the map.
            const int64_t count = std::min<int64_t>((xe - xs + bw - 1) / bw, map->sizex - first);
            if (blockSet)
                FillMissingBlocks(canvas, *blockSet, row + first, count, xs, bw, y, bh);
            if (rowAtATime) {
                painter->DrawRow(canvas, left, top, right, bottom, xs, bw, int(y), row + first, count);
                continue;
            }
            for (int64_t x = xs, i = first; x < xe && i < map->sizex; x += bw, ++i) {
                const CMapCell& cell = row[i];
                blocks.DrawBlock(canvas, left, top, right, bottom, int(x), int(y), cell, palette);
                if (attributes) {
                    CMapCell shown;
                    shown.block = cell.attribute;
                    shown.flags = CMapCell::kTransparent;
                    m_map.attributeSource->DrawBlock(canvas, left, top, right, bottom, int(x), int(y), shown,
                                                     m_map.attributePalette);
                }
            }
        }

        // Grey right of and below the zoomed map.
        uint32_t* bits = canvas.GetBits();
        const CSize size = canvas.GetSize();
        const int64_t width = std::min<int64_t>(int64_t(right) - left, size.cx);
        const int64_t height = std::min<int64_t>(int64_t(bottom) - top, size.cy);
        const int64_t zw = bw * map->sizex * num / den, zh = bh * map->sizey * num / den;
        if (bits) {
            const int64_t rightFrom = std::clamp<int64_t>(zw - left, 0, std::max<int64_t>(width, 0));
            for (int64_t j = 0; j < height; ++j) {
                uint32_t* out = bits + j * size.cx;
                FillRow(out, top + j < zh ? rightFrom : 0, width, kSurroundColour);
            }
        }
    }

    DrawSelection(canvas);
}

CSize CMapLayer::GetSize()
{
    const CMapData* map = CurrentMap();
    if (!map)
        return {0, 0};
    return {ClampExtent(int64_t(m_map.grid1x) * map->sizex), ClampExtent(int64_t(m_map.grid1y) * map->sizey)};
}

int CMapLayer::GetFrameCount() { return int(std::min<size_t>(m_map.maps.size(), INT_MAX)); }

CPaletteData* CMapLayer::GetPalette()
{
    if (!m_map.blockSource)
        return nullptr;
    // Convert to Palette only reads the palette it is given.
    return const_cast<CPaletteData*>(m_map.blockSource->GetPalette());
}

// ---- The surface of the brush tool. ----

CSize CMapLayer::UnitSize() const { return {std::max(m_map.grid1x, 1), std::max(m_map.grid1y, 1)}; }

CSize CMapLayer::GridStep() const
{
    // A snap grid smaller than a block still steps by one whole cell.
    const CSize block = UnitSize();
    return {std::max(m_map.grid2x / block.cx, 1), std::max(m_map.grid2y / block.cy, 1)};
}

bool CMapLayer::OnLButtonDblClk(CLayerView* view, UINT flags, int x, int y)
{
    return m_nDrawMode == DrawMode::Select && OnRButtonDblClk(view, flags, x, y);
}

bool CMapLayer::OnRButtonDblClk(CLayerView* view, UINT, int x, int y)
{
    if (!(m_nDrawMode & m_nDrawModes))
        return false;
    const CPoint cell = m_tool.UnitAt(x, y);
    m_ptAnchor = cell;
    m_tool.Select(view, {cell.x, cell.y, cell.x + 1, cell.y + 1});
    m_tool.SetPositionText(cell);
    if (CMapData* map = CurrentMap(); map && cell.x >= 0 && cell.x < map->sizex && cell.y >= 0 && cell.y < map->sizey)
        if (CLayerSheets* sheets = Sheets(); sheets && m_pDocument)
            sheets->MapBlock(*m_pDocument, map->At(cell.x, cell.y));
    return true;
}

bool CMapLayer::OnChar(CLayerView*, UINT ch, UINT repeat)
{
    const int amount = int(std::min<UINT>(repeat, INT_MAX));
    switch (ch) {
    case '+': AddToBrush(amount); return true;
    case '-': AddToBrush(-amount); return true;
    case 'x': DoCommand(EditCommand::Mirror); return true;
    case 'y': DoCommand(EditCommand::Flip); return true;
    default: return false;
    }
}

// ---- Brush edits. ----

CRect CMapLayer::Paint(const CBrushEdit& e, CEditReach* reach)
{
    CMapData* map = CurrentMap();
    if (!map)
        return {};
    const bool attributes = IsAttributes();
    switch (e.kind) {
    case CBrushEdit::Stamp: return Stamp(*map, m_brush, e.at.x, e.at.y, attributes, reach, BrushMask());
    case CBrushEdit::Line: return StampLine(*map, m_brush, e.at, e.to, e.step, attributes, reach, BrushMask());
    case CBrushEdit::Rectangle: return FillWithPattern(*map, e.area, m_brush, attributes, reach);
    case CBrushEdit::Fill: return FloodFill(*map, e.at.x, e.at.y, m_brush, attributes, reach);
    case CBrushEdit::ReplaceAll:
        if (m_brush.sizex < 1 || m_brush.sizey < 1)
            return {};
        return ReplaceAll(*map, e.at.x, e.at.y, m_brush.At(0, 0), attributes, reach);
    case CBrushEdit::Erase: {
        CMapData zero;
        zero.SetSize(1, 1);
        return StampLine(*map, zero, e.at, e.to, e.step, attributes, reach);
    }
    }
    return {};
}

std::span<const uint8_t> CMapLayer::BrushMask() const
{
    if (m_brushMask.size() != size_t(std::max(m_brush.sizex, 0)) * size_t(std::max(m_brush.sizey, 0)))
        return {};
    return m_brushMask;
}

void CMapLayer::PickUp(const CRect& area)
{
    m_brushMask.clear();
    const CMapData* map = CurrentMap();
    if (!map)
        return;
    const int x1 = std::max(area.left, 0), y1 = std::max(area.top, 0);
    const int x2 = std::min(area.right, map->sizex), y2 = std::min(area.bottom, map->sizey);
    if (x2 <= x1 || y2 <= y1) {
        m_brush.SetSize(0, 0);
        return;
    }
    m_brush.SetSize(x2 - x1, y2 - y1);
    for (int j = y1; j < y2; ++j)
        std::copy_n(&map->At(x1, j), x2 - x1, &m_brush.At(0, j - y1));
}

void CMapLayer::AddToBrush(int amount)
{
    const bool attributes = IsAttributes();
    for (CMapCell& cell : m_brush.cells) {
        int32_t& v = attributes ? cell.attribute : cell.block;
        v = int32_t(std::clamp<int64_t>(int64_t(v) + amount, 0, INT32_MAX));
    }
}

// ---- Frames and commands. ----

void CMapLayer::InsertFrame()
{
    // The copy comes before the frame shown and is shown in its place.
    if (m_map.InsertFrame(m_nFrame) >= 0 && m_pDocument)
        m_pDocument->UpdateFrameStatus();
}

void CMapLayer::DeleteFrame()
{
    const int current = m_map.DeleteFrame(m_nFrame);
    if (current < 0)
        return;
    m_nFrame = current;
    if (m_pDocument)
        m_pDocument->UpdateFrameStatus();
}

void CMapLayer::DoCommand(UINT commandBit)
{
    switch (commandBit) {
    case EditCommand::Mirror:
    case EditCommand::Flip: {
        const Axis axis = commandBit == EditCommand::Mirror ? Axis::LeftRight : Axis::TopBottom;
        // The mask turns with the cells.
        if (!BrushMask().empty()) {
            const int w = m_brush.sizex, h = m_brush.sizey;
            std::vector<uint8_t> turned(m_brushMask.size());
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i) {
                    const int ti = axis == Axis::LeftRight ? w - 1 - i : i, tj = axis == Axis::TopBottom ? h - 1 - j : j;
                    turned[size_t(tj) * size_t(w) + size_t(ti)] = m_brushMask[size_t(j) * size_t(w) + size_t(i)];
                }
            m_brushMask = std::move(turned);
        }
        Mirror(m_brush, axis);
        break;
    }
    case EditCommand::Increment: AddToBrush(1); break;
    case EditCommand::Decrement: AddToBrush(-1); break;
    case EditCommand::InsertFrame: InsertFrame(); break;
    case EditCommand::DeleteFrame: DeleteFrame(); break;
    case EditCommand::LayerProperties:
        if (CLayerSheets* sheets = Sheets(); sheets && m_pDocument)
            sheets->MapLayer(*m_pDocument, *this);
        break;
    default: break;
    }
}
