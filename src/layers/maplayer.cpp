// CMapLayer: drawing a tiled map's current frame, the cell tools, the brush and the frame commands.
#include "layers/maplayer.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "layers/layerdocument.h"
#include "layers/layersheets.h"
#include "layers/layerview.h"
#include "model/charset.h"
#include "model/paint.h"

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

}  // namespace

CMapLayer::CMapLayer(CLayerDocument* doc) : CLayer(doc)
{
    m_strName = "Map";
    m_pDataObject = &m_map;
    m_pCyclePalette = &m_map.palette;
    m_nDrawModes = DrawMode::Select | DrawMode::Draw | DrawMode::Rectangle | DrawMode::Fill | DrawMode::ReplaceAll;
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
    if (right > left && bw > 0 && bh > 0) {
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

    if (!m_rcSelection.IsRectEmpty()) {
        const CRect& r = m_rcSelection;
        canvas.FillRect(r.left, r.top, r.right, r.top, 0, 0, 0, 1, kSelectionColour);
        canvas.FillRect(r.left, r.bottom, r.right, r.bottom, 0, -1, 0, 0, kSelectionColour);
        canvas.FillRect(r.left, r.top, r.left, r.bottom, 0, 0, 1, 0, kSelectionColour);
        canvas.FillRect(r.right, r.top, r.right, r.bottom, -1, 0, 0, 0, kSelectionColour);
    }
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

// ---- Snapping and status texts. ----

CSize CMapLayer::BlockSize() const { return {std::max(m_map.grid1x, 1), std::max(m_map.grid1y, 1)}; }

CMapLayer::CCellSnap CMapLayer::Snap(int x, int y) const
{
    const CSize block = BlockSize();
    CCellSnap s{{x / block.cx, y / block.cy}, {1, 1}};
    if (m_nDisplayFlags & DisplayOption::Grid) {
        // A snap grid smaller than a block still steps by one whole cell.
        s.step = {std::max(m_map.grid2x / block.cx, 1), std::max(m_map.grid2y / block.cy, 1)};
        s.cell = {s.cell.x / s.step.cx * s.step.cx, s.cell.y / s.step.cy * s.step.cy};
    }
    return s;
}

CRect CMapLayer::DragRect(const CCellSnap& s) const
{
    const CPoint a = m_ptAnchor, c = s.cell;
    return {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x) + s.step.cx, std::max(a.y, c.y) + s.step.cy};
}

CRect CMapLayer::CellsToPixels(const CRect& cells) const
{
    const CSize block = BlockSize();
    auto scale = [](int v, int by) { return int(std::clamp<int64_t>(int64_t(v) * by, -kMaxExtent, kMaxExtent)); };
    return {scale(cells.left, block.cx), scale(cells.top, block.cy), scale(cells.right, block.cx),
            scale(cells.bottom, block.cy)};
}

void CMapLayer::Select(CLayerView* view, const CRect& pixels)
{
    if (view)
        SetSelectionRect(view, pixels.left, pixels.top, pixels.right, pixels.bottom);
    else
        m_rcSelection = pixels;
}

void CMapLayer::SetPositionText(CPoint cell)
{
    if (m_pDocument)
        m_pDocument->SetPositionText("(" + std::to_string(cell.x) + "," + std::to_string(cell.y) + ")");
}

void CMapLayer::SetAreaText(const CRect& cells)
{
    if (m_pDocument)
        m_pDocument->SetPositionText("(" + std::to_string(cells.left) + "," + std::to_string(cells.top) + ") [" +
                                     std::to_string(cells.Width()) + "," + std::to_string(cells.Height()) + "]");
}

void CMapLayer::ShowFootprint(CLayerView* view, CPoint cell)
{
    if (m_brush.sizex > 0 && m_brush.sizey > 0)
        Select(view, CellsToPixels({cell.x, cell.y, cell.x + m_brush.sizex, cell.y + m_brush.sizey}));
}

// ---- The tools. ----

namespace {

bool IsToolMode(int mode)
{
    return mode == DrawMode::Select || mode == DrawMode::Draw || mode == DrawMode::Rectangle ||
           mode == DrawMode::Fill || mode == DrawMode::ReplaceAll;
}

}  // namespace

bool CMapLayer::BeginArea(CLayerView* view, const CCellSnap& s)
{
    m_ptAnchor = s.cell;
    const CRect area = DragRect(s);
    Select(view, CellsToPixels(area));
    SetAreaText(area);
    return true;
}

bool CMapLayer::OnLButtonDown(CLayerView* view, UINT flags, int x, int y)
{
    const CCellSnap s = Snap(x, y);
    switch (m_nDrawMode) {
    case DrawMode::Select:
        return BeginArea(view, s);
    case DrawMode::Draw:
        // Shift draws a straight line on from the last stamp.
        DrawTo(view, s, (flags & MK_SHIFT) != 0);
        return true;
    case DrawMode::Rectangle:
        m_ptAnchor = s.cell;
        return true;
    case DrawMode::Fill:
    case DrawMode::ReplaceAll: {
        // The clicked cell itself decides, not the grid cell it snaps to.
        const CSize block = BlockSize();
        FillOrReplace(x / block.cx, y / block.cy);
        return true;
    }
    default:
        return false;
    }
}

bool CMapLayer::OnRButtonDown(CLayerView* view, UINT, int x, int y)
{
    return IsToolMode(m_nDrawMode) && BeginArea(view, Snap(x, y));
}

bool CMapLayer::OnMouseMove(CLayerView* view, UINT flags, int x, int y)
{
    const CCellSnap s = Snap(x, y);
    if (flags & (MK_LBUTTON | MK_RBUTTON)) {
        if (!IsToolMode(m_nDrawMode))
            return false;
        if ((flags & MK_LBUTTON) && (m_nDrawMode == DrawMode::Fill || m_nDrawMode == DrawMode::ReplaceAll))
            return true;   // the click did the edit; dragging adds nothing
        if (view)
            view->UpdateAutoScroll(x, y);
        if ((flags & MK_LBUTTON) && m_nDrawMode == DrawMode::Draw) {
            if (s.cell != m_ptAnchor)
                DrawTo(view, s, true);   // every step from the last stamp, however fast the mouse
            return true;
        }
        const CRect area = DragRect(s);
        Select(view, CellsToPixels(area));
        SetAreaText(area);
        return true;
    }
    if (x < 0 || y < 0) {
        if (m_pDocument)
            m_pDocument->SetPositionText(" ");
        Select(view, {});
        return false;
    }
    SetPositionText(s.cell);
    if (m_nDrawMode == DrawMode::Draw)
        ShowFootprint(view, s.cell);
    return false;
}

bool CMapLayer::OnLButtonUp(CLayerView* view, UINT, int x, int y)
{
    Select(view, {});
    const CRect area = DragRect(Snap(x, y));
    switch (m_nDrawMode) {
    case DrawMode::Select:
        PickUpBrush(area.left, area.top, area.right, area.bottom);
        return true;
    case DrawMode::Draw:
    case DrawMode::Fill:
    case DrawMode::ReplaceAll:
        return true;
    case DrawMode::Rectangle:
        FillWithBrush(area.left, area.top, area.right, area.bottom);
        return true;
    default:
        return false;
    }
}

bool CMapLayer::OnRButtonUp(CLayerView* view, UINT, int x, int y)
{
    Select(view, {});
    if (!IsToolMode(m_nDrawMode))
        return false;
    const CRect area = DragRect(Snap(x, y));
    PickUpBrush(area.left, area.top, area.right, area.bottom);
    return true;
}

bool CMapLayer::OnLButtonDblClk(CLayerView* view, UINT flags, int x, int y)
{
    return m_nDrawMode == DrawMode::Select && OnRButtonDblClk(view, flags, x, y);
}

bool CMapLayer::OnRButtonDblClk(CLayerView* view, UINT, int x, int y)
{
    if (!IsToolMode(m_nDrawMode))
        return false;
    const CSize block = BlockSize();
    const CPoint cell(x / block.cx, y / block.cy);
    m_ptAnchor = cell;
    Select(view, CellsToPixels({cell.x, cell.y, cell.x + 1, cell.y + 1}));
    SetPositionText(cell);
    if (CMapData* map = CurrentMap(); map && cell.x >= 0 && cell.x < map->sizex && cell.y >= 0 && cell.y < map->sizey)
        if (CLayerSheets* sheets = LayerSheets(); sheets && m_pDocument)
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

void CMapLayer::Changed(const CRect& cells)
{
    if (!m_pDocument || cells.IsRectEmpty())
        return;
    m_pDocument->MarkModified();
    const CRect r = CellsToPixels(cells);
    m_pDocument->InvalidateLayerRect(r.left, r.top, r.right, r.bottom, 0, 0, 0, 0);
}

void CMapLayer::StampBrush(int cx, int cy)
{
    if (CMapData* map = CurrentMap())
        Changed(Stamp(*map, m_brush, cx, cy, IsAttributes()));
}

void CMapLayer::StampBrushAlong(CPoint from, CPoint to, CSize step)
{
    if (CMapData* map = CurrentMap())
        Changed(StampLine(*map, m_brush, from, to, step, IsAttributes()));
}

void CMapLayer::DrawTo(CLayerView* view, const CCellSnap& s, bool line)
{
    if (line && m_lastStamp)
        StampBrushAlong(*m_lastStamp, s.cell, s.step);
    else
        StampBrush(s.cell.x, s.cell.y);
    m_ptAnchor = s.cell;
    m_lastStamp = s.cell;
    SetPositionText(s.cell);
    ShowFootprint(view, s.cell);
}

void CMapLayer::FillWithBrush(int x1, int y1, int x2, int y2)
{
    if (CMapData* map = CurrentMap())
        Changed(FillWithPattern(*map, {x1, y1, x2, y2}, m_brush, IsAttributes()));
}

void CMapLayer::FillOrReplace(int cx, int cy)
{
    CMapData* map = CurrentMap();
    if (!map || m_brush.sizex < 1 || m_brush.sizey < 1 || cx < 0 || cy < 0)
        return;
    Changed(m_nDrawMode == DrawMode::Fill ? FloodFill(*map, cx, cy, m_brush, IsAttributes())
                                          : ReplaceAll(*map, cx, cy, m_brush.At(0, 0), IsAttributes()));
}

void CMapLayer::PickUpBrush(int x1, int y1, int x2, int y2)
{
    const CMapData* map = CurrentMap();
    if (!map)
        return;
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, map->sizex);
    y2 = std::min(y2, map->sizey);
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
    case EditCommand::Mirror: Mirror(m_brush, Axis::LeftRight); break;
    case EditCommand::Flip: Mirror(m_brush, Axis::TopBottom); break;
    case EditCommand::Increment: AddToBrush(1); break;
    case EditCommand::Decrement: AddToBrush(-1); break;
    case EditCommand::InsertFrame: InsertFrame(); break;
    case EditCommand::DeleteFrame: DeleteFrame(); break;
    case EditCommand::LayerProperties:
        if (CLayerSheets* sheets = LayerSheets(); sheets && m_pDocument)
            sheets->MapLayer(*m_pDocument, *this);
        break;
    default: break;
    }
}
