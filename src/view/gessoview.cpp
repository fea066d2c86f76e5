// CGessoView: canvas sizing, the scroll area, the tiled repaint, zoom, printing and the command table.
#include "view/gessoview.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "document/gessodoc.h"
#include "layers/layer.h"
#include "resources/resource.h"

namespace {

constexpr CZoomLevel kZoomLevels[] = {
    {ID_ZOOM_800, 8, 1}, {ID_ZOOM_400, 4, 1}, {ID_ZOOM_200, 2, 1}, {ID_ZOOM_100, 1, 1},
    {ID_ZOOM_50, 1, 2},  {ID_ZOOM_25, 1, 4},  {ID_ZOOM_12, 1, 8},
};

// The Default layer shows exactly where nothing opaque covers it.
void UpdateBottomLayerState(CGessoDoc& doc)
{
    // A document may have no layers yet, or an empty slot at the front; there is then no state to
    // set.
    if (doc.m_layers.empty() || !doc.m_layers.front())
        return;
    bool covered = false;
    // Starts at 1 because the front layer cannot cover itself. A hidden layer covers nothing even
    // if it is opaque, so hiding the last opaque layer brings the front one back.
    for (size_t i = 1; i < doc.m_layers.size(); ++i) {
        const CLayer* layer = doc.m_layers[i];
        if (layer && layer->m_nState != CLayer::Hidden && layer->m_bOpaque)
            covered = true;
    }
    // Written anew at each DrawDocument, so a state given to the front layer elsewhere lasts only
    // until the next repaint.
    doc.m_layers.front()->m_nState = covered ? CLayer::Hidden : CLayer::Normal;
}

constexpr uint32_t kCheckMarkColour = 0xFFFFFFFF;  // the selection frame's colour

// A frame `thickness` screen pixels wide just inside r (document pixels).
void DrawFrame(CCanvas& canvas, const CRect& r, int thickness)
{
    // Each side is a rectangle without any width across the line in document pixels; the pads, in
    // screen pixels, give it its thickness. The frame thus stays equally thin at 800 % and at 12.5
    // %. The signs of the pads make all four strips grow inwards.
    canvas.FillRect(r.left, r.top, r.right, r.top, 0, 0, 0, thickness, kCheckMarkColour);
    canvas.FillRect(r.left, r.bottom, r.right, r.bottom, 0, -thickness, 0, 0, kCheckMarkColour);
    canvas.FillRect(r.left, r.top, r.left, r.bottom, 0, 0, thickness, 0, kCheckMarkColour);
    canvas.FillRect(r.right, r.top, r.right, r.bottom, -thickness, 0, 0, 0, kCheckMarkColour);
}

// The places a check for a system finds at fault, over the checked layer; the place chosen in
// the list of problems framed twice as thick.
void DrawCheckMarks(const CGessoDoc& doc, CCanvas& canvas, const CRect& window)
{
    // 64-bit values keep the products below from overflowing for large coordinates, and a
    // denominator of at least 1 rules out a division by zero.
    const int64_t num = canvas.GetZoomNum(), den = std::max(canvas.GetZoomDen(), 1);
    // Compares in zoomed pixels, the unit of window. The division drops fractions, so a margin of
    // 1 keeps a mark whose edge lies on the border: at 1/8 a right edge of 101 gives 12, and with
    // the margin it still reaches a window that starts at 13.
    auto visible = [&](const CRect& r) {
        return int64_t(r.right) * num / den + 1 >= window.left && int64_t(r.left) * num / den - 1 <= window.right &&
               int64_t(r.bottom) * num / den + 1 >= window.top && int64_t(r.top) * num / den - 1 <= window.bottom;
    };
    for (const CRect& r : doc.CheckMarks())
        if (visible(r))
            DrawFrame(canvas, r, 1);
    // Drawn after the other marks so that the thicker frame lies on top of them. An empty
    // rectangle means that no place is chosen.
    if (!doc.m_rcCheckPlace.IsRectEmpty() && visible(doc.m_rcCheckPlace))
        DrawFrame(canvas, doc.m_rcCheckPlace, 2);
}

}  // namespace

std::span<const CZoomLevel> ZoomLevels() { return kZoomLevels; }

CSize ZoomedSize(CSize document, const CZoomLevel& level)
{
    // In single precision and truncated, as the canvas zooms.
    const float zoom = static_cast<float>(level.num) / static_cast<float>(level.den);
    // At 1/8 a width of 100 gives 12.5 and is cut to 12.
    return {static_cast<int>(zoom * static_cast<float>(document.cx)), static_cast<int>(zoom * static_cast<float>(document.cy))};
}

// The levels run from large to small, so the first that fits is the largest that fits. A document
// of 300 x 200 in an area of 640 x 480 is too wide at 800 % and 400 %, and fits at 200 % as 600 x
// 400.
const CZoomLevel& FittingZoom(CSize document, CSize area)
{
    for (const CZoomLevel& level : kZoomLevels) {
        const CSize zoomed = ZoomedSize(document, level);
        if (zoomed.cx <= area.cx && zoomed.cy <= area.cy)
            return level;
    }
    // Nothing fits: the smallest level is given although the document is still larger than the
    // area.
    return kZoomLevels[std::size(kZoomLevels) - 1];
}

std::string ZoomText(int num, int den)
{
    char text[32];
    // %g leaves out needless zeros: 2 and 1 give "200%", 1 and 8 give "12.5%". The 100.0 makes the
    // division one of doubles, so the half is not lost.
    std::snprintf(text, sizeof text, "%g%%", num * 100.0 / den);
    return text;
}

void DrawDocument(CGessoDoc& doc, CCanvas& canvas, CPoint scroll, const CRect& clip, CCanvasTarget* target, bool marks)
{
    // Has to run before the layers are drawn, because the loop below skips the hidden ones.
    UpdateBottomLayerState(doc);
    const CSize tile = canvas.GetSize();
    // A side of 0 would also keep the loops below from ever advancing.
    if (tile.cx <= 0 || tile.cy <= 0)
        return;   // no picture to draw into
    // The canvas may be smaller than the area to paint, so it is filled and copied out repeatedly.
    // With a clip 1500 wide and a canvas of 1024, the second tile starts at 1024 and its dest is
    // cut to 476.
    for (int ty = 0; ty < clip.Height(); ty += tile.cy) {
        for (int tx = 0; tx < clip.Width(); tx += tile.cx) {
            canvas.BeginDraw();
            CRect checkWindow;
            for (CLayer* layer : doc.m_layers) {
                if (!layer || layer->m_nState == CLayer::Hidden)
                    continue;
                // A layer with a parallax of 0.5 moves half as far as the scroll: at 300 its
                // offset is 150. The offsets stay in the layer and change with each tile, so they
                // belong to the tile drawn last.
                layer->m_nOffsetX = static_cast<int>((scroll.x + tx) * layer->m_dParallaxX);
                layer->m_nOffsetY = static_cast<int>((scroll.y + ty) * layer->m_dParallaxY);
                const CRect window(std::max(clip.left - scroll.x, 0) + layer->m_nOffsetX,
                                   std::max(clip.top - scroll.y, 0) + layer->m_nOffsetY,
                                   std::min(clip.right - scroll.x, tile.cx) + layer->m_nOffsetX,
                                   std::min(clip.bottom - scroll.y, tile.cy) + layer->m_nOffsetY);
                canvas.SetWindow(layer->m_nOffsetX, layer->m_nOffsetY, window);
                layer->Draw(canvas, window.left, window.top, window.right, window.bottom);
                // The window is kept for later because the marks are drawn after all the layers
                // and so lie over those above the checked one as well.
                if (layer == doc.GetCheckedLayer())
                    checkWindow = window;
            }
            if (CLayer* checked = doc.GetCheckedLayer(); marks && checked && !checkWindow.IsRectEmpty()) {
                // The canvas still has the window of the last layer drawn, whose parallax may
                // differ; the marks need that of the checked layer.
                canvas.SetWindow(checked->m_nOffsetX, checked->m_nOffsetY, checkWindow);
                DrawCheckMarks(doc, canvas, checkWindow);
            }
            const CRect dest(clip.left + tx, clip.top + ty, std::min(clip.left + tx + tile.cx, clip.right),
                             std::min(clip.top + ty + tile.cy, clip.bottom));
            canvas.EndDraw(dest, target);
        }
    }
}

void ShowCheckPlace(CGessoDoc& doc, const CRect& pixels)
{
    // Stored before the repaint, as DrawCheckMarks reads it from the document. An empty rectangle
    // clears the choice: no view scrolls, but all are repainted so that the thick frame goes.
    doc.m_rcCheckPlace = pixels;
    for (CView* v : doc.GetViews()) {
        auto* view = dynamic_cast<CGessoView*>(v);
        if (!view || pixels.IsRectEmpty())
            continue;
        // The place's middle to the middle of the window, as far as the scroll range allows.
        const float z = view->GetCanvas().GetZoom();
        const CRect client = view->GetClientRect();
        // A place from 100 to 140 at zoom 2 has its middle at 240; in a client area 200 wide the
        // view scrolls to 140. The lower limit of 0 below serves places near the left or top edge.
        const int cx = static_cast<int>(static_cast<float>(pixels.left + pixels.right) * z / 2);
        const int cy = static_cast<int>(static_cast<float>(pixels.top + pixels.bottom) * z / 2);
        view->ScrollToPosition(CPoint(std::max(cx - client.Width() / 2, 0), std::max(cy - client.Height() / 2, 0)));
    }
    for (CView* view : doc.GetViews())
        view->Invalidate(false);
}

// The range entries rely on the command ids being numbered in sequence. Ranges of a single id are
// there because a range handler receives the id, which lets OnEditCommand and OnDrawMode serve
// many commands. Cut has a handler of its own, but its enabling goes through OnUpdateEditCommand
// with the range that starts at ID_EDIT_COPY.
BEGIN_MESSAGE_MAP(CGessoView, CScrollView)
    ON_COMMAND_RANGE(ID_ZOOM_800, ID_ZOOM_12, OnZoom)
    ON_COMMAND(ID_VIEW_ZOOMIN, OnZoomIn)
    ON_COMMAND(ID_VIEW_ZOOMOUT, OnZoomOut)
    ON_UPDATE_COMMAND_UI_RANGE(ID_ZOOM_800, ID_ZOOM_12, OnUpdateZoom)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_ZOOM, OnUpdateZoomPane)
    ON_COMMAND_RANGE(ID_DRAW_SELECT, ID_DRAW_PATH, OnDrawMode)
    ON_COMMAND_RANGE(ID_DRAW_REPLACEALL, ID_DRAW_LASSO, OnDrawMode)
    ON_COMMAND_RANGE(ID_DRAW_FILL, ID_DRAW_FILL, OnDrawMode)
    ON_COMMAND_RANGE(ID_DRAW_LINE, ID_DRAW_PICK, OnDrawMode)
    ON_UPDATE_COMMAND_UI_RANGE(ID_DRAW_SELECT, ID_DRAW_PATH, OnUpdateDrawMode)
    ON_UPDATE_COMMAND_UI_RANGE(ID_DRAW_REPLACEALL, ID_DRAW_LASSO, OnUpdateDrawMode)
    ON_UPDATE_COMMAND_UI_RANGE(ID_DRAW_FILL, ID_DRAW_FILL, OnUpdateDrawMode)
    ON_UPDATE_COMMAND_UI_RANGE(ID_DRAW_LINE, ID_DRAW_PICK, OnUpdateDrawMode)
    ON_COMMAND_RANGE(ID_DISPLAY_TEXT, ID_DISPLAY_ATTRIBUTES, OnDisplayOption)
    ON_UPDATE_COMMAND_UI_RANGE(ID_DISPLAY_TEXT, ID_DISPLAY_ATTRIBUTES, OnUpdateDisplayOption)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_COMMAND_RANGE(ID_EDIT_COPY, ID_EDIT_COPY, OnEditCommand)
    ON_COMMAND_RANGE(ID_EDIT_PASTE, ID_EDIT_PASTE, OnEditCommand)
    ON_COMMAND_RANGE(ID_EDIT_SELECT_ALL, ID_EDIT_SELECT_ALL, OnEditCommand)
    ON_COMMAND_RANGE(ID_EDIT_DELETE, ID_EDIT_DELETE, OnEditCommand)
    ON_COMMAND_RANGE(ID_BRUSH_MIRROR, ID_BRUSH_FLIP, OnEditCommand)
    ON_COMMAND_RANGE(ID_FRAME_INSERT, ID_FRAME_PROPERTIES, OnEditCommand)
    ON_COMMAND_RANGE(ID_BRUSH_INCREMENT, ID_BRUSH_DECREMENT, OnEditCommand)
    ON_COMMAND_RANGE(ID_LAYER_PROPERTIES, ID_LAYER_PROPERTIES, OnEditCommand)
    ON_COMMAND_RANGE(ID_OBJECTS_ALIGN, ID_OBJECTS_SORT, OnEditCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_EDIT_COPY, ID_EDIT_CUT, OnUpdateEditCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_EDIT_PASTE, ID_EDIT_PASTE, OnUpdateEditCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_EDIT_SELECT_ALL, ID_EDIT_SELECT_ALL, OnUpdateEditCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_EDIT_DELETE, ID_EDIT_DELETE, OnUpdateEditCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_BRUSH_MIRROR, ID_BRUSH_FLIP, OnUpdateEditCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_FRAME_INSERT, ID_FRAME_PROPERTIES, OnUpdateEditCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_BRUSH_INCREMENT, ID_BRUSH_DECREMENT, OnUpdateEditCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_LAYER_PROPERTIES, ID_LAYER_PROPERTIES, OnUpdateEditCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_OBJECTS_ALIGN, ID_OBJECTS_SORT, OnUpdateEditCommand)
    ON_COMMAND(ID_EDIT_PROPERTIES, OnProperties)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PROPERTIES, OnUpdateProperties)
END_MESSAGE_MAP()

CGessoView::CGessoView() = default;

CGessoView::~CGessoView() = default;

// Null when the view has no document or one of another type, so the callers test the result.
CGessoDoc* CGessoView::GetDocument() const { return dynamic_cast<CGessoDoc*>(m_pDocument); }

int CGessoView::OnCreate(CCreateContext* context)
{
    // The base class goes first, since the timer needs an existing window; -1 tells the framework
    // that creation failed.
    if (CScrollView::OnCreate(context) == -1)
        return -1;
    m_nTimerId = SetTimer(kTimerId, kTimerPeriodMs);
    return 0;
}

void CGessoView::OnDestroy()
{
    KillTimer(m_nTimerId);
    CScrollView::OnDestroy();
}

void CGessoView::SizeCanvas()
{
    const CRect client = GetClientRect();
    // A window shrunk to nothing still gets a canvas with sides of kMinCanvasSide.
    m_canvas.Create(std::max(client.Width(), kMinCanvasSide), std::max(client.Height(), kMinCanvasSide), this);
}

void CGessoView::OnInitialUpdate()
{
    SizeCanvas();
    // A provisional size: OnEraseBkgnd replaces it once it finds that the zoomed document measures
    // something else.
    SetScrollSizes(MM_TEXT, CSize(1024, 1024));
    CScrollView::OnInitialUpdate();
}

void CGessoView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject)
{
    // A change with a known place repaints just that rectangle and leaves the timer and the check
    // alone.
    if (hint == CGessoDoc::kHintLayerRect) {
        if (const auto* changed = dynamic_cast<const CLayerRectHint*>(hintObject)) {
            const CRect r = DocumentToClient(changed->pixels, changed->pads);
            InvalidateRect(&r, false);
        }
        return;
    }
    // Comes before the return for kHintPlayback, because that hint is what has to start or stop
    // the timer.
    SyncPlayTimer();
    if (hint == CGessoDoc::kHintPlayback)
        return;   // the play started or stopped: nothing of the document changed
    // A property sheet's Apply changes the model without saying where: a check that is on looks
    // again at all of it, once for all the document's views.
    if (CGessoDoc* doc = GetDocument(); doc && doc->GetCheck()) {
        const auto& views = doc->GetViews();
        // The sender is normally left out of the update, so the first view other than the sender
        // does the check. With views A, B and C and A as sender, B runs it and C finds that it is
        // not the first.
        auto first = std::find_if(views.begin(), views.end(), [sender](CView* v) { return v != sender; });
        if (first != views.end() && *first == this)
            doc->UpdateCheck(CRect(0, 0, INT_MAX, INT_MAX));
    }
    CScrollView::OnUpdate(sender, hint, hintObject);
}

void CGessoView::SyncPlayTimer()
{
    CGessoDoc* doc = GetDocument();
    // Setting a timer under an id already in use replaces it, so repeated calls leave one timer
    // with the newest delay.
    if (doc && doc->IsPlaying())
        SetTimer(kPlayTimerId, doc->m_playback.UntilNextChange(doc->m_layers));
    else
        KillTimer(kPlayTimerId);
}

void CGessoView::PauseForEdit()
{
    if (CGessoDoc* doc = GetDocument())
        doc->Pause();
}

void CGessoView::OnSize(UINT type, int cx, int cy)
{
    CScrollView::OnSize(type, cx, cy);
    SizeCanvas();
}

// Paints nothing and ignores the device context, which is why SetViewZoom can call it with null.
// Its work is to fit the scroll range to the zoomed document; true means that the range was
// changed.
bool CGessoView::OnEraseBkgnd(CDC*)
{
    CGessoDoc* doc = GetDocument();
    if (!doc)
        return false;
    const CRect client = GetClientRect();
    const float zoom = m_canvas.GetZoom();
    // A side of 0 (a document that gave no layer) scrolls over the client area.
    auto side = [zoom](int document, int clientSide) {
        if (document != 0)
            return static_cast<int>(zoom * static_cast<float>(document));
        return std::max(clientSide, 16);
    };
    const CSize area(side(doc->m_sizeDocument.cx, client.Width()), side(doc->m_sizeDocument.cy, client.Height()));
    if (area == GetTotalSize())
        return false;
    SetScrollSizes(MM_TEXT, area);
    return true;
}

void CGessoView::OnDraw(CDC* dc)
{
    CGessoDoc* doc = GetDocument();
    if (!doc || !dc)
        return;
    // A printout starts at the document's origin, wherever the window is scrolled.
    const CPoint scroll = m_bPrinting ? CPoint(0, 0) : GetDeviceScrollPosition();
    DrawDocument(*doc, m_canvas, scroll, dc->GetClipBox(), dc);
}

void CGessoView::OnZoom(UINT id)
{
    for (const CZoomLevel& level : kZoomLevels)
        if (level.command == id)
            SetViewZoom(level.num, level.den);
}

// The keys zoom about the middle of the window.
void CGessoView::OnZoomIn() { ZoomBy(1, ClientMiddle()); }
void CGessoView::OnZoomOut() { ZoomBy(-1, ClientMiddle()); }

CPoint CGessoView::ClientMiddle() const
{
    const CRect r = GetClientRect();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void CGessoView::SetViewZoom(int num, int den)
{
    if (num <= 0 || den <= 0)
        return;
    if (CGessoDoc* doc = GetDocument())
        doc->m_strZoomText = ZoomText(num, den);
    // The new zoom must be set before OnEraseBkgnd, which reads it from the canvas to work out the
    // scroll range.
    m_canvas.SetZoom(num, den);
    OnEraseBkgnd(nullptr);
    Invalidate(false);
}

void CGessoView::OnUpdateZoom(CCmdUI* cmdUI)
{
    cmdUI->Enable();
    bool current = false;
    // Compares numerator and denominator, not the quotient, so a zoom that is not in the table
    // leaves every item unchecked.
    for (const CZoomLevel& level : kZoomLevels)
        if (level.command == cmdUI->m_nID)
            current = level.num == m_canvas.GetZoomNum() && level.den == m_canvas.GetZoomDen();
    cmdUI->SetCheck(current);
}

void CGessoView::OnUpdateZoomPane(CCmdUI* cmdUI)
{
    cmdUI->Enable();
    cmdUI->SetText(ZoomText(m_canvas.GetZoomNum(), m_canvas.GetZoomDen()).c_str());
}

void CGessoView::ZoomBy(int steps, CPoint client)
{
    const int count = static_cast<int>(std::size(kZoomLevels));
    // The level nearest the zoom now; levels run from 800 % down to 12.5 %.
    const float zoom = m_canvas.GetZoom();
    int current = 0;
    // On a tie the earlier, larger level stays, as only a smaller distance replaces it. A zoom of
    // 3 is 1 away from both 400 % and 200 %, and 400 % is taken.
    for (int i = 1; i < count; ++i)
        if (std::abs(static_cast<float>(kZoomLevels[i].num) / static_cast<float>(kZoomLevels[i].den) - zoom) <
            std::abs(static_cast<float>(kZoomLevels[current].num) / static_cast<float>(kZoomLevels[current].den) - zoom))
            current = i;
    // A positive count enlarges, which means going towards the start of the table. At either end
    // the clamp gives the same level again and the method returns below without a repaint.
    const int target = std::clamp(current - steps, 0, count - 1);
    const CZoomLevel& level = kZoomLevels[target];
    if (level.num == m_canvas.GetZoomNum() && level.den == m_canvas.GetZoomDen())
        return;
    // The document point under the cursor, kept in doubles so that no zoom loses part of it.
    const CPoint scroll = GetDeviceScrollPosition();
    // Worked out before SetViewZoom changes the zoom and the scroll range. With the cursor at 100,
    // a scroll of 300 and zoom 2, docX is 200; at zoom 4 the view scrolls to 200 * 4 - 100 = 700,
    // and the same point is under the cursor again.
    const double docX = (client.x + scroll.x) / static_cast<double>(zoom);
    const double docY = (client.y + scroll.y) / static_cast<double>(zoom);
    SetViewZoom(level.num, level.den);
    const double now = static_cast<double>(level.num) / level.den;
    ScrollToPosition(CPoint(static_cast<int>(std::lround(docX * now - client.x)),
                            static_cast<int>(std::lround(docY * now - client.y))));
    Invalidate(false);
}

bool CGessoView::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    if (!(flags & MK_CONTROL)) {
        // A part of a notch gathered with Ctrl down must not count towards a later zoom.
        m_nWheelDelta = 0;
        return false;
    }
    // Fine wheels send less than WHEEL_DELTA, 120, at a time. Three steps of 40 make one notch;
    // -150 makes one notch back and leaves -30 for the next message.
    m_nWheelDelta += delta;
    const int notches = m_nWheelDelta / WHEEL_DELTA;
    m_nWheelDelta -= notches * WHEEL_DELTA;
    if (notches != 0) {
        ZoomBy(notches, point);
        // The cursor now stands over another document point: the panes show that one.
        if (!(flags & (MK_LBUTTON | MK_RBUTTON)))
            RouteMouse(MouseMessage::MouseMove, flags, point);
    }
    return true;
}

CPoint CGessoView::ClientToDocument(int x, int y) const
{
    const float zoom = m_canvas.GetZoom();
    // No scroll position is added, so the result counts from the origin that x and y have. The
    // cast cuts towards zero: -3 at zoom 4 becomes 0, not -1.
    return {static_cast<int>(static_cast<float>(x) / zoom), static_cast<int>(static_cast<float>(y) / zoom)};
}

CRect CGessoView::DocumentToClient(const CRect& pixels, const CRect& pads) const
{
    const float zoom = m_canvas.GetZoom();
    // The pad is added after zooming, so it is in screen pixels. An edge at 10 with a pad of -2
    // lies at 38 at zoom 4, and at 8 in the window once a scroll of 30 is taken off.
    auto edge = [zoom](int value, int pad) {
        return static_cast<int>(static_cast<float>(value) * zoom + static_cast<float>(pad));
    };
    const CPoint scroll = GetDeviceScrollPosition();
    CRect r(edge(pixels.left, pads.left), edge(pixels.top, pads.top), edge(pixels.right, pads.right),
            edge(pixels.bottom, pads.bottom));
    r.OffsetRect(-scroll.x, -scroll.y);
    return r;
}

void CGessoView::UpdateAutoScroll(int x, int y)
{
    CRect visible = GetClientRect();
    const CPoint scroll = GetDeviceScrollPosition();
    visible.OffsetRect(scroll.x, scroll.y);
    const float zoom = m_canvas.GetZoom();
    const int zx = static_cast<int>(static_cast<float>(x) * zoom);
    const int zy = static_cast<int>(static_cast<float>(y) * zoom);
    // Cleared first, so a point back inside the window stops the scrolling. The horizontal
    // direction is assigned and the vertical one added to it, which allows diagonals: at zoom 2,
    // with 400 x 300 visible from the origin, the document point 210, 160 lies at 420, 320 and
    // gives right and down.
    m_nAutoScroll = 0;
    if (zx > visible.right)
        m_nAutoScroll = kScrollRight;
    if (zx < visible.left)
        m_nAutoScroll = kScrollLeft;
    if (zy > visible.bottom)
        m_nAutoScroll |= kScrollDown;
    if (zy < visible.top)
        m_nAutoScroll |= kScrollUp;
}

CLayer* CGessoView::FindActiveLayer() const
{
    CGessoDoc* doc = GetDocument();
    // Null without a document, so callers need only one test for both cases.
    return doc ? doc->GetActiveLayer() : nullptr;
}
