// CBrushTool: snapping, the drags, the stroke and the clicks of the brush's tools; CBrushLayer.
#include "layers/brushtool.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "layers/layerdocument.h"
#include "layers/layerview.h"

namespace {

// Extents in pixels are held here so that a unit size read from a file cannot overflow them.
constexpr int64_t kMaxExtent = int64_t(1) << 30;

std::string PointText(CPoint p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

using CSnap = CBrushTool::CSnap;

// The tools, one row each. Adding a tool is adding its row (and its draw mode's bit and menu
// command in layer.h and layer.cpp).
const CBrushTool::CTool kTools[] = {
    // Select: the dragged area becomes the brush.
    {DrawMode::Select, [](CBrushTool& t, CLayerView* v, UINT, const CSnap& s, CPoint) { t.BeginArea(v, s); },
     [](CBrushTool& t, CLayerView* v, const CSnap& s) { t.DragArea(v, s); },
     [](CBrushTool& t, UINT, const CSnap&, const CRect& a) { t.PickUpBrush(a.left, a.top, a.right, a.bottom); }, false},
    // Draw: a stamp at the click, then at every step the mouse makes; Shift draws a straight line
    // on from the last stamp.
    {DrawMode::Draw,
     [](CBrushTool& t, CLayerView* v, UINT flags, const CSnap& s, CPoint) { t.DrawTo(v, s, (flags & MK_SHIFT) != 0); },
     [](CBrushTool& t, CLayerView* v, const CSnap& s) {
         if (s.unit != t.Anchor())
             t.DrawTo(v, s, true);   // every step from the last stamp, however fast the mouse
     },
     nullptr, true},
    // Rectangle: the dragged area filled with the brush.
    {DrawMode::Rectangle, [](CBrushTool& t, CLayerView*, UINT, const CSnap& s, CPoint) { t.SetAnchor(s.unit); },
     [](CBrushTool& t, CLayerView* v, const CSnap& s) { t.DragArea(v, s); },
     [](CBrushTool& t, UINT, const CSnap&, const CRect& a) { t.FillWithBrush(a.left, a.top, a.right, a.bottom); }, false},
    // Fill and Replace All: the clicked unit itself decides, not the grid cell it snaps to.
    {DrawMode::Fill, [](CBrushTool& t, CLayerView*, UINT, const CSnap&, CPoint u) { t.FillArea(u.x, u.y); }, nullptr,
     nullptr, false},
    {DrawMode::ReplaceAll, [](CBrushTool& t, CLayerView*, UINT, const CSnap&, CPoint u) { t.ReplaceAllLike(u.x, u.y); },
     nullptr, nullptr, false},
    // Line: the brush stamped along the line from the press to the release.
    {DrawMode::Line, [](CBrushTool& t, CLayerView* v, UINT, const CSnap& s, CPoint) { t.BeginArea(v, s); },
     [](CBrushTool& t, CLayerView* v, const CSnap& s) { t.DragArea(v, s); },
     [](CBrushTool& t, UINT, const CSnap& s, const CRect&) { t.StampBrushAlong(t.Anchor(), s.unit, s.step); }, false},
    // Ellipse: the brush round the ellipse inside the dragged area; Shift at release fills it.
    {DrawMode::Ellipse, [](CBrushTool& t, CLayerView* v, UINT, const CSnap& s, CPoint) { t.BeginArea(v, s); },
     [](CBrushTool& t, CLayerView* v, const CSnap& s) { t.DragArea(v, s); },
     [](CBrushTool& t, UINT flags, const CSnap&, const CRect& a) { t.EllipseWithBrush(a, (flags & MK_SHIFT) != 0); },
     false},
    // Eraser: value 0 at the click and along every step the mouse makes.
    {DrawMode::Eraser,
     [](CBrushTool& t, CLayerView*, UINT, const CSnap&, CPoint u) {
         t.EraseAlong(u, u);
         t.SetAnchor(u);
     },
     [](CBrushTool& t, CLayerView*, const CSnap& s) {
         if (s.unit != t.Anchor()) {
             t.EraseAlong(t.Anchor(), s.unit);
             t.SetAnchor(s.unit);
         }
     },
     nullptr, false},
    // Lasso: the area the drag goes round becomes the brush, the rest of its box transparent.
    {DrawMode::Lasso,
     [](CBrushTool& t, CLayerView* v, UINT, const CSnap&, CPoint u) {
         t.LassoPath() = {u};
         t.BeginArea(v, {u, {1, 1}});
     },
     [](CBrushTool& t, CLayerView* v, const CSnap& s) {
         std::vector<CPoint>& path = t.LassoPath();
         if (!path.empty() && path.back() == s.unit)
             return;
         path.push_back(s.unit);
         CRect box(s.unit.x, s.unit.y, s.unit.x + 1, s.unit.y + 1);
         for (const CPoint p : path)
             box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x + 1),
                    std::max(box.bottom, p.y + 1)};
         t.Select(v, box);
         t.SetAreaText(box);
     },
     [](CBrushTool& t, UINT, const CSnap&, const CRect&) {
         t.LassoBrush(t.LassoPath());
         t.LassoPath().clear();
     },
     false},
    // Pick: the dragged area becomes the brush, as the right button does, and Draw stamps it.
    {DrawMode::Pick, [](CBrushTool& t, CLayerView* v, UINT, const CSnap& s, CPoint) { t.BeginArea(v, s); },
     [](CBrushTool& t, CLayerView* v, const CSnap& s) { t.DragArea(v, s); },
     [](CBrushTool& t, UINT, const CSnap&, const CRect& a) {
         t.PickUpBrush(a.left, a.top, a.right, a.bottom);
         t.SetDrawMode(DrawMode::Draw);
     },
     false},
};

}  // namespace

std::span<const CBrushTool::CTool> CBrushTool::Tools() { return kTools; }

int CBrushTool::DrawModes()
{
    int modes = 0;
    for (const CTool& t : kTools)
        modes |= t.mode;
    return modes;
}

const CBrushTool::CTool* CBrushTool::Current() const
{
    for (const CTool& t : kTools)
        if (t.mode == m_layer.m_nDrawMode)
            return &t;
    return nullptr;
}

// ---- Snapping, the selection and the status texts ----

CPoint CBrushTool::UnitAt(int x, int y) const
{
    const CSize unit = m_surface.UnitSize();
    return {x / unit.cx, y / unit.cy};
}

CBrushTool::CSnap CBrushTool::Snap(int x, int y) const
{
    CSnap s{UnitAt(x, y), {1, 1}};
    if (m_layer.m_nDisplayFlags & DisplayOption::Grid) {
        s.step = m_surface.GridStep();
        s.unit = {s.unit.x / s.step.cx * s.step.cx, s.unit.y / s.step.cy * s.step.cy};
    }
    return s;
}

CRect CBrushTool::DragRect(const CSnap& s) const
{
    const CPoint a = m_layer.m_ptAnchor, c = s.unit;
    return {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x) + s.step.cx, std::max(a.y, c.y) + s.step.cy};
}

CRect CBrushTool::UnitsToPixels(const CRect& units) const
{
    const CSize unit = m_surface.UnitSize();
    if (unit == CSize(1, 1))
        return units;
    auto scale = [](int v, int by) { return int(std::clamp<int64_t>(int64_t(v) * by, -kMaxExtent, kMaxExtent)); };
    return {scale(units.left, unit.cx), scale(units.top, unit.cy), scale(units.right, unit.cx),
            scale(units.bottom, unit.cy)};
}

void CBrushTool::Select(CLayerView* view, const CRect& units)
{
    const CRect r = UnitsToPixels(units);
    if (view)
        m_layer.SetSelectionRect(view, r.left, r.top, r.right, r.bottom);
    else
        m_layer.m_rcSelection = r;
}

void CBrushTool::SetPositionText(CPoint unit)
{
    if (m_layer.m_pDocument)
        m_layer.m_pDocument->SetPositionText(PointText(unit));
}

void CBrushTool::SetAreaText(const CRect& units)
{
    if (m_layer.m_pDocument)
        m_layer.m_pDocument->SetPositionText(PointText(units.TopLeft()) + " [" + std::to_string(units.Width()) + "," +
                                             std::to_string(units.Height()) + "]");
}

void CBrushTool::ShowFootprint(CLayerView* view, CPoint unit)
{
    if (const CSize brush = m_surface.BrushSize(); brush.cx > 0 && brush.cy > 0)
        Select(view, {unit.x, unit.y, unit.x + brush.cx, unit.y + brush.cy});
}

void CBrushTool::BeginArea(CLayerView* view, const CSnap& s)
{
    m_layer.m_ptAnchor = s.unit;
    const CRect area = DragRect(s);
    Select(view, area);
    SetAreaText(area);
}

void CBrushTool::DragArea(CLayerView* view, const CSnap& s)
{
    const CRect area = DragRect(s);
    Select(view, area);
    SetAreaText(area);
}

// ---- The mouse ----

bool CBrushTool::OnLButtonDown(CLayerView* view, UINT flags, int x, int y)
{
    const CTool* tool = Current();
    if (!tool)
        return false;
    tool->down(*this, view, flags, Snap(x, y), UnitAt(x, y));
    return true;
}

bool CBrushTool::OnRButtonDown(CLayerView* view, UINT, int x, int y)
{
    // The right button picks up the brush in every tool.
    if (!Current())
        return false;
    BeginArea(view, Snap(x, y));
    return true;
}

bool CBrushTool::OnMouseMove(CLayerView* view, UINT flags, int x, int y)
{
    const CSnap s = Snap(x, y);
    const CTool* tool = Current();
    if (flags & (MK_LBUTTON | MK_RBUTTON)) {
        if (!tool)
            return false;
        if (flags & MK_LBUTTON) {
            if (!tool->drag)
                return true;   // the click did the edit; dragging adds nothing
            if (view)
                view->UpdateAutoScroll(x, y);
            tool->drag(*this, view, s);
            return true;
        }
        if (view)
            view->UpdateAutoScroll(x, y);
        DragArea(view, s);
        return true;
    }
    if (x < 0 || y < 0) {
        if (m_layer.m_pDocument)
            m_layer.m_pDocument->SetPositionText(" ");
        Select(view, {});
        return false;
    }
    SetPositionText(s.unit);
    if (tool && tool->footprint)
        ShowFootprint(view, s.unit);
    return false;
}

bool CBrushTool::OnLButtonUp(CLayerView* view, UINT flags, int x, int y)
{
    Select(view, {});
    const CTool* tool = Current();
    if (!tool)
        return false;
    const CSnap s = Snap(x, y);
    if (tool->up)
        tool->up(*this, flags, s, DragRect(s));
    return true;
}

bool CBrushTool::OnRButtonUp(CLayerView* view, UINT, int x, int y)
{
    Select(view, {});
    if (!Current())
        return false;
    const CRect area = DragRect(Snap(x, y));
    PickUpBrush(area.left, area.top, area.right, area.bottom);
    return true;
}

// ---- The edits ----

CEditReach* CBrushTool::Reach() const { return m_layer.m_pDocument ? m_layer.m_pDocument->EditReach(m_layer) : nullptr; }

void CBrushTool::Changed(const CRect& units)
{
    if (!m_layer.m_pDocument || units.IsRectEmpty())
        return;
    m_layer.m_pDocument->MarkModified();
    const CRect r = UnitsToPixels(units);
    m_layer.m_pDocument->InvalidateLayerRect(r.left, r.top, r.right, r.bottom, 0, 0, 0, 0);
}

void CBrushTool::StampBrush(int x, int y) { Changed(m_surface.Paint({CBrushEdit::Stamp, {x, y}, {}, {1, 1}, {}}, Reach())); }

void CBrushTool::StampBrushAlong(CPoint from, CPoint to, CSize step)
{
    Changed(m_surface.Paint({CBrushEdit::Line, from, to, step, {}}, Reach()));
}

void CBrushTool::FillWithBrush(int x1, int y1, int x2, int y2)
{
    Changed(m_surface.Paint({CBrushEdit::Rectangle, {}, {}, {1, 1}, {x1, y1, x2, y2}}, Reach()));
}

void CBrushTool::FillArea(int x, int y) { Changed(m_surface.Paint({CBrushEdit::Fill, {x, y}, {}, {1, 1}, {}}, Reach())); }

void CBrushTool::ReplaceAllLike(int x, int y) { Changed(m_surface.Paint({CBrushEdit::ReplaceAll, {x, y}, {}, {1, 1}, {}}, Reach())); }

void CBrushTool::PickUpBrush(int x1, int y1, int x2, int y2) { m_surface.PickUp({x1, y1, x2, y2}); }

void CBrushTool::LassoBrush(const std::vector<CPoint>& path)
{
    if (path.empty())
        return;
    CRect box(path[0].x, path[0].y, path[0].x + 1, path[0].y + 1);
    for (const CPoint p : path)
        box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x + 1), std::max(box.bottom, p.y + 1)};
    const int64_t w = box.Width(), h = box.Height();
    if (w * h > (int64_t(1) << 26))
        return;   // a path round more than a large picture's worth is no brush
    std::vector<uint8_t> mask(size_t(w * h), 0);
    // Inside: the middle of the unit has the closed path an odd number of times on its left.
    for (int64_t j = 0; j < h; ++j) {
        const double y = double(box.top + j) + 0.5;
        for (int64_t i = 0; i < w; ++i) {
            const double x = double(box.left + i) + 0.5;
            bool inside = false;
            for (size_t a = 0, b = path.size() - 1; a < path.size(); b = a++) {
                const double ax = path[a].x + 0.5, ay = path[a].y + 0.5, bx = path[b].x + 0.5, by = path[b].y + 0.5;
                if ((ay > y) != (by > y) && x < ax + (y - ay) * (bx - ax) / (by - ay))
                    inside = !inside;
            }
            mask[size_t(j * w + i)] = inside;
        }
    }
    // The path itself, step by step as a stroke goes.
    for (size_t a = 0; a < path.size(); ++a) {
        const CPoint from = path[a], to = path[(a + 1) % path.size()];
        const int n = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
        for (int k = 0; k <= n; ++k) {
            const int x = n ? from.x + int(std::lround(double(to.x - from.x) * k / n)) : from.x;
            const int y = n ? from.y + int(std::lround(double(to.y - from.y) * k / n)) : from.y;
            mask[size_t(int64_t(y - box.top) * w + (x - box.left))] = 1;
        }
    }
    m_surface.PickUp(box);
    // The brush is clipped to the model: so is its mask.
    const CSize size = m_surface.BrushSize();
    const int x0 = std::max(box.left, 0) - box.left, y0 = std::max(box.top, 0) - box.top;
    std::vector<uint8_t> kept(size_t(size.cx) * size_t(size.cy));
    for (int j = 0; j < size.cy; ++j)
        for (int i = 0; i < size.cx; ++i)
            kept[size_t(j) * size_t(size.cx) + size_t(i)] = mask[size_t(int64_t(j + y0) * w + (i + x0))];
    m_surface.MaskBrush(std::move(kept));
}

void CBrushTool::EraseAlong(CPoint from, CPoint to) { Changed(m_surface.Paint({CBrushEdit::Erase, from, to, {1, 1}, {}}, Reach())); }

std::vector<CPoint> CBrushTool::EllipseOutline(const CRect& area)
{
    constexpr int kMaxSide = 16384;   // keeps the midpoint's sums inside 64 bits
    const int w = std::clamp(area.Width(), 0, kMaxSide), h = std::clamp(area.Height(), 0, kMaxSide);
    if (w < 1 || h < 1)
        return {};
    // A midpoint ellipse of the odd size below; an even side splits it down its middle.
    const int64_t rx = (w - 1) / 2, ry = (h - 1) / 2;
    const int ex = (w - 1) % 2, ey = (h - 1) % 2;
    std::vector<CPoint> quadrant;   // x, y >= 0
    if (rx == 0 || ry == 0) {
        for (int64_t i = 0; i <= std::max(rx, ry); ++i)
            quadrant.push_back(rx == 0 ? CPoint(0, int(i)) : CPoint(int(i), 0));
    } else {
        const int64_t rx2 = rx * rx, ry2 = ry * ry;
        int64_t x = 0, y = ry, px = 0, py = 2 * rx2 * y;
        int64_t p = 4 * ry2 - 4 * rx2 * ry + rx2;   // four times the decision, to stay whole
        while (px < py) {
            quadrant.emplace_back(int(x), int(y));
            ++x;
            px += 2 * ry2;
            if (p < 0) {
                p += 4 * (ry2 + px);
            } else {
                --y;
                py -= 2 * rx2;
                p += 4 * (ry2 + px - py);
            }
        }
        p = ry2 * (2 * x + 1) * (2 * x + 1) + 4 * rx2 * (y - 1) * (y - 1) - 4 * rx2 * ry2;
        while (y >= 0) {
            quadrant.emplace_back(int(x), int(y));
            --y;
            py -= 2 * rx2;
            if (p > 0) {
                p += 4 * (rx2 - py);
            } else {
                ++x;
                px += 2 * ry2;
                p += 4 * (rx2 - py + px);
            }
        }
    }
    const int cx = area.left + int(rx), cy = area.top + int(ry);
    std::vector<CPoint> points;
    for (const CPoint q : quadrant)
        for (const CPoint p : {CPoint(cx + q.x + ex, cy + q.y + ey), CPoint(cx - q.x, cy + q.y + ey),
                               CPoint(cx + q.x + ex, cy - q.y), CPoint(cx - q.x, cy - q.y)})
            points.push_back(p);
    std::sort(points.begin(), points.end(), [](CPoint a, CPoint b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

void CBrushTool::EllipseWithBrush(const CRect& area, bool filled)
{
    const std::vector<CPoint> points = EllipseOutline(area);
    if (!filled) {
        for (const CPoint p : points)
            StampBrush(p.x, p.y);
        return;
    }
    // Each row from its leftmost unit of the outline to its rightmost, the points in row order.
    for (size_t i = 0; i < points.size();) {
        size_t j = i;
        while (j + 1 < points.size() && points[j + 1].y == points[i].y)
            ++j;
        FillWithBrush(points[i].x, points[i].y, points[j].x + 1, points[i].y + 1);
        i = j + 1;
    }
}

void CBrushTool::DrawTo(CLayerView* view, const CSnap& s, bool line)
{
    if (line && m_lastStamp)
        StampBrushAlong(*m_lastStamp, s.unit, s.step);
    else
        StampBrush(s.unit.x, s.unit.y);
    m_layer.m_ptAnchor = s.unit;
    m_lastStamp = s.unit;
    SetPositionText(s.unit);
    ShowFootprint(view, s.unit);
}

// ---- CBrushLayer ----

CBrushLayer::CBrushLayer(CLayerDocument* doc) : CLayer(doc), m_tool(*this, *this)
{
    m_nDrawModes = CBrushTool::DrawModes();
    m_nDrawMode = DrawMode::Select;
}

bool CBrushLayer::OnLButtonDown(CLayerView* view, UINT flags, int x, int y) { return m_tool.OnLButtonDown(view, flags, x, y); }
bool CBrushLayer::OnRButtonDown(CLayerView* view, UINT flags, int x, int y) { return m_tool.OnRButtonDown(view, flags, x, y); }
bool CBrushLayer::OnMouseMove(CLayerView* view, UINT flags, int x, int y) { return m_tool.OnMouseMove(view, flags, x, y); }
bool CBrushLayer::OnLButtonUp(CLayerView* view, UINT flags, int x, int y) { return m_tool.OnLButtonUp(view, flags, x, y); }
bool CBrushLayer::OnRButtonUp(CLayerView* view, UINT flags, int x, int y) { return m_tool.OnRButtonUp(view, flags, x, y); }

void CBrushLayer::DrawSelection(CCanvas& canvas) const { DrawSelectionFrame(canvas, m_rcSelection, kSelectionColour); }
