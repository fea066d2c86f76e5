// CGessoView's input: mouse, keys and timer ticks routed to the current layer, and the layer commands.
#include <algorithm>
#include <string>

#include "document/gessodoc.h"
#include "document/layerkinds.h"
#include "host/frame.h"
#include "host/hostservices.h"
#include "host/splitter.h"
#include "layers/layer.h"
#include "layers/layersheets.h"
#include "model/bitmap.h"
#include "model/dataobject.h"
#include "view/gessoview.h"

namespace {

// The layer bit of a command in one of the layer's command tables, 0 when it has none.
int BitOf(std::span<const CCommandBit> table, UINT id)
{
    for (const CCommandBit& entry : table)
        if (entry.command == id)
            return entry.bit;
    return 0;
}

struct CKeyScroll {
    UINT key;
    int dx;
    int dy;
};

constexpr CKeyScroll kKeyScrolls[] = {
    {VK_PRIOR, 0, -128}, {VK_NEXT, 0, 128}, {VK_END, 128, 0}, {VK_HOME, -128, 0},
    {VK_LEFT, -8, 0},    {VK_UP, 0, -8},    {VK_RIGHT, 8, 0}, {VK_DOWN, 0, 8},
};

// Auto-scroll directions in the order a tick scrolls them, with the key each stands for.
constexpr struct {
    int direction;
    UINT key;
} kAutoScrollKeys[] = {
    {CGessoView::kScrollRight, VK_RIGHT},
    {CGessoView::kScrollLeft, VK_LEFT},
    {CGessoView::kScrollDown, VK_DOWN},
    {CGessoView::kScrollUp, VK_UP},
};

constexpr CPoint kMouseGone{-1, -1};   // logical point the layer gets once the mouse has left
constexpr UINT kButtons = MK_LBUTTON | MK_RBUTTON;

bool IsKeyDown(int key) { return GetKeyState(key) < 0; }

// Offers something to each Active layer from the top of the stack until offer says it is taken.
// By index, so that a handler that changes the stack ends the walk safely.
template <class Offer>
void OfferFromTop(CGessoDoc* doc, Offer offer)
{
    if (!doc)
        return;
    for (size_t i = doc->m_layers.size(); i-- > 0;) {
        if (i >= doc->m_layers.size())
            continue;
        CLayer* layer = doc->m_layers[i];
        if (layer && layer->m_nState == CLayer::Active && offer(*layer))
            return;
    }
}

// What the Undo menu calls an action of the mouse: the tool of the layer's draw mode.
std::string ActionName(const CLayer& layer)
{
    switch (layer.m_nDrawMode) {
    case DrawMode::Select: return "Move";
    case DrawMode::Draw: {
        const CLayerKind* kind = KindOfLayer(layer);
        return kind ? kind->drawAction : "Stamp";
    }
    case DrawMode::Rectangle: return "Rectangle";
    case DrawMode::ReplaceAll: return "Replace All";
    case DrawMode::Lasso: return "Lasso";
    case DrawMode::Sprite: return "New Sprite";
    case DrawMode::Box: return "New Box";
    case DrawMode::BoxOffsets: return "Box Offset";
    case DrawMode::Path: return "Path Point";
    case DrawMode::Fill: return "Fill";
    case DrawMode::Line: return "Line";
    case DrawMode::Ellipse: return "Ellipse";
    case DrawMode::Eraser: return "Erase";
    case DrawMode::Pick: return "Pick";
    default: return "Edit";
    }
}

std::string CommandActionName(int bit)
{
    switch (bit) {
    case EditCommand::Delete: return "Delete";
    case EditCommand::Paste: return "Paste";
    case EditCommand::Mirror: return "Mirror";
    case EditCommand::Flip: return "Flip";
    case EditCommand::AlignToGrid: return "Align to Grid";
    case EditCommand::MoveObjects: return "Move Objects";
    case EditCommand::PurgeObjects: return "Purge Objects";
    case EditCommand::SortObjects: return "Sort Objects";
    case EditCommand::Increment: return "Increment";
    case EditCommand::Decrement: return "Decrement";
    case EditCommand::InsertFrame: return "Insert Frame";
    case EditCommand::DeleteFrame: return "Delete Frame";
    default: return "Edit";
    }
}

// The keys that layers take as commands.
std::string KeyActionName(UINT ch)
{
    switch (ch) {
    case 8:
    case '.': return "Delete";
    case '+': return "Increment";
    case '-': return "Decrement";
    case 'x': return "Mirror";
    case 'y': return "Flip";
    default: return "Edit";
    }
}

// The keys that choose a tool, as the Draw Mode menu shows them.
struct CToolKey {
    UINT ch;
    UINT command;
};
constexpr CToolKey kToolKeys[] = {
    {'s', ID_DRAW_SELECT}, {'b', ID_DRAW_DRAW}, {'u', ID_DRAW_RECTANGLE}, {'U', ID_DRAW_ELLIPSE},
    {'l', ID_DRAW_LINE},   {'g', ID_DRAW_FILL}, {'e', ID_DRAW_ERASER},    {'q', ID_DRAW_LASSO},
    {'i', ID_DRAW_PICK},
};
// The keys that step frames, as in players.
constexpr CToolKey kFrameKeys[] = {{',', ID_ANIM_PREVIOUS}, {'.', ID_ANIM_NEXT}};

}  // namespace

// ---- Mouse ---------------------------------------------------------------------------------------

void CGessoView::RouteMouse(MouseMessage message, UINT flags, CPoint client)
{
    const bool down = message == MouseMessage::LButtonDown || message == MouseMessage::RButtonDown ||
                      message == MouseMessage::LButtonDblClk || message == MouseMessage::RButtonDblClk;
    const bool up = message == MouseMessage::LButtonUp || message == MouseMessage::RButtonUp;
    const CPoint logical = client + GetDeviceScrollPosition();
    const CPoint d = ClientToDocument(logical);
    CGessoDoc* doc = GetDocument();
    if (down) {
        PauseForEdit();
        SetCapture();
        // From button-down to button-up is one edit, however much it touches. A press with no
        // other button held ends an action whose release never came (the capture was lost).
        if (doc && doc->InAction() && !((flags & MK_LBUTTON) && (flags & MK_RBUTTON)))
            doc->EndAction();
        if (CLayer* layer = FindActiveLayer(); doc && layer)
            doc->BeginAction(layer, ActionName(*layer));
    }
    if (!up)
        m_nAutoScroll = 0;   // a dragging layer asks again
    m_ptMouse = logical;
    m_nMouseFlags = flags;
    if (message != MouseMessage::MouseMove)
        m_bMouseOutside = false;

    OfferFromTop(GetDocument(), [&](CLayer& layer) {
        switch (message) {
        case MouseMessage::LButtonDown: return layer.OnLButtonDown(this, flags, d.x, d.y);
        case MouseMessage::RButtonDown: return layer.OnRButtonDown(this, flags, d.x, d.y);
        case MouseMessage::LButtonDblClk: return layer.OnLButtonDblClk(this, flags, d.x, d.y);
        case MouseMessage::RButtonDblClk: return layer.OnRButtonDblClk(this, flags, d.x, d.y);
        case MouseMessage::MouseMove: return layer.OnMouseMove(this, flags, d.x, d.y);
        case MouseMessage::LButtonUp: return layer.OnLButtonUp(this, flags, d.x, d.y);
        case MouseMessage::RButtonUp: return layer.OnRButtonUp(this, flags, d.x, d.y);
        }
        return false;
    });
    // A cursor off the document's pixels (past an edge, or left of or above it) has no position.
    if (message == MouseMessage::MouseMove && doc && !(flags & (MK_LBUTTON | MK_RBUTTON)) &&
        (logical.x < 0 || logical.y < 0 || d.x >= doc->m_sizeDocument.cx || d.y >= doc->m_sizeDocument.cy))
        doc->SetPositionText(" ");

    if (up) {
        if (GetCapture() == this)
            ReleaseCapture();
        m_nAutoScroll = 0;
        if (doc)
            doc->EndAction();
    }
}

void CGessoView::OnLButtonDown(UINT flags, CPoint point)
{
    RouteMouse(MouseMessage::LButtonDown, flags, point);
    CScrollView::OnLButtonDown(flags, point);
}

void CGessoView::OnRButtonDown(UINT flags, CPoint point)
{
    RouteMouse(MouseMessage::RButtonDown, flags, point);
    CScrollView::OnRButtonDown(flags, point);
}

void CGessoView::OnLButtonDblClk(UINT flags, CPoint point)
{
    RouteMouse(MouseMessage::LButtonDblClk, flags, point);
    CScrollView::OnLButtonDblClk(flags, point);
}

void CGessoView::OnRButtonDblClk(UINT flags, CPoint point)
{
    RouteMouse(MouseMessage::RButtonDblClk, flags, point);
    CScrollView::OnRButtonDblClk(flags, point);
}

void CGessoView::OnMouseMove(UINT flags, CPoint point)
{
    RouteMouse(MouseMessage::MouseMove, flags, point);
    CScrollView::OnMouseMove(flags, point);
}

void CGessoView::OnLButtonUp(UINT flags, CPoint point)
{
    RouteMouse(MouseMessage::LButtonUp, flags, point);
    CScrollView::OnLButtonUp(flags, point);
}

void CGessoView::OnRButtonUp(UINT flags, CPoint point)
{
    RouteMouse(MouseMessage::RButtonUp, flags, point);
    CScrollView::OnRButtonUp(flags, point);
}

// ---- Keys ----------------------------------------------------------------------------------------

bool CGessoView::ScrollByKey(UINT key)
{
    CSplitterWnd* splitter = GetParentSplitter();
    if (!splitter)
        return false;
    for (const CKeyScroll& k : kKeyScrolls) {
        if (k.key == key) {
            splitter->DoScrollBy(this, CSize(k.dx, k.dy));
            return true;
        }
    }
    return false;
}

void CGessoView::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    // The Edit menu shows Del for Delete; a plain Delete key does what the menu item does.
    if (key == VK_DELETE && !IsKeyDown(VK_SHIFT) && !IsKeyDown(VK_CONTROL) && !IsKeyDown(VK_MENU)) {
        DoLayerCommand(EditCommand::Delete);
        return;
    }
    if (ScrollByKey(key))
        return;
    CScrollView::OnKeyDown(key, repeat, flags);
}

void CGessoView::OnChar(UINT ch, UINT repeat, UINT flags)
{
    if (!IsKeyDown(VK_CONTROL) && !IsKeyDown(VK_MENU))
        for (const CToolKey& k : kToolKeys)
            if (k.ch == ch) {
                OnDrawMode(k.command);
                return;
            }
    if (!IsKeyDown(VK_CONTROL) && !IsKeyDown(VK_MENU))
        for (const CToolKey& k : kFrameKeys)
            if (k.ch == ch) {
                AfxRouteCommand(this, k.command);
                return;
            }
    CGessoDoc* doc = GetDocument();
    CLayer* active = FindActiveLayer();
    if (doc && active)
        doc->BeginAction(active, KeyActionName(ch));
    OfferFromTop(doc, [&](CLayer& layer) { return layer.OnChar(this, ch, repeat); });
    if (doc && active)
        doc->EndAction();
    CScrollView::OnChar(ch, repeat, flags);
}

// ---- Timer ---------------------------------------------------------------------------------------

bool CGessoView::IsCursorInside() const
{
    CPoint screen;
    if (!GetCursorPos(&screen))
        return false;
    CPoint client = screen;
    ScreenToClient(&client);
    return GetClientRect().PtInRect(client) && WindowFromPoint(screen) == this;
}

void CGessoView::OnTimer(UINT timerId)
{
    if (timerId == kPlayTimerId) {
        // Every view of a playing document ticks it; the clock decides the frame, so the
        // ticks of several views agree.
        CGessoDoc* doc = GetDocument();
        const CString shown = doc ? doc->m_strFrameText : CString();
        const unsigned wait = doc ? doc->PlaybackTick() : 0;
        // The frame pane keeps up with the frames drawn, not with the slower idle update.
        if (doc && doc->m_strFrameText != shown)
            if (CFrameWnd* frame = GetParentFrame())
                frame->UpdateCmdUIs();
        if (wait > 0)
            SetTimer(kPlayTimerId, wait);
        else
            KillTimer(kPlayTimerId);
        return;
    }
    bool left = false;   // this tick has seen the mouse leave
    if (!(m_nMouseFlags & kButtons)) {
        if (IsCursorInside()) {
            m_bMouseOutside = false;
        } else if (!m_bMouseOutside) {
            m_bMouseOutside = true;
            m_ptMouse = kMouseGone;
            left = true;
        }
    }

    if (!left && m_nAutoScroll != 0) {
        const CPoint before = GetDeviceScrollPosition();
        for (const auto& k : kAutoScrollKeys)
            if (m_nAutoScroll & k.direction)
                ScrollByKey(k.key);
        m_ptMouse = m_ptMouse + (GetDeviceScrollPosition() - before);
    }

    CPoint d = ClientToDocument(m_ptMouse);
    if (left) {
        // Zoomed in, (-1, -1) truncates to document (0, 0), a point inside; the layers take a
        // negative point as the mouse having gone.
        d.x = std::min(d.x, -1);
        d.y = std::min(d.y, -1);
    }
    OfferFromTop(GetDocument(), [&](CLayer& layer) {
        if (layer.OnTimer(this, timerId))
            return true;
        return (m_nAutoScroll != 0 || left) && layer.OnMouseMove(this, m_nMouseFlags, d.x, d.y);
    });
    CScrollView::OnTimer(timerId);
}

// ---- Draw modes and display options --------------------------------------------------------------

void CGessoView::OnDrawMode(UINT id)
{
    CGessoDoc* doc = GetDocument();
    const int mode = BitOf(DrawModeCommands(), id);
    if (!doc || mode == 0)
        return;
    bool taken = false;
    for (auto it = doc->m_layers.rbegin(); it != doc->m_layers.rend(); ++it) {
        CLayer* layer = *it;
        if (!layer || layer->m_nState != CLayer::Active)
            continue;
        if (layer->m_nDrawModes & mode) {
            layer->m_nDrawMode = mode;
            taken = true;
        } else {
            layer->m_nDrawMode = 0;
        }
    }
    if (taken)
        return;
    // The mode moves the current layer to the topmost layer that has it.
    for (auto it = doc->m_layers.rbegin(); it != doc->m_layers.rend(); ++it) {
        CLayer* layer = *it;
        if (layer && layer->m_nState == CLayer::Normal && (layer->m_nDrawModes & mode)) {
            doc->SelectLayer(layer);
            layer->m_nDrawMode = mode;
            return;
        }
    }
}

void CGessoView::OnUpdateDrawMode(CCmdUI* cmdUI)
{
    CGessoDoc* doc = GetDocument();
    const int mode = BitOf(DrawModeCommands(), cmdUI->m_nID);
    if (!doc || mode == 0) {
        cmdUI->SetCheck(0);
        cmdUI->Enable(false);
        return;
    }
    for (auto it = doc->m_layers.rbegin(); it != doc->m_layers.rend(); ++it) {
        const CLayer* layer = *it;
        if (layer && layer->m_nState == CLayer::Active && (layer->m_nDrawModes & mode)) {
            cmdUI->SetCheck((layer->m_nDrawMode & mode) ? 1 : 0);
            cmdUI->Enable(true);
            return;
        }
    }
    const bool offered = std::any_of(doc->m_layers.begin(), doc->m_layers.end(), [mode](const CLayer* layer) {
        return layer && layer->m_nState == CLayer::Normal && (layer->m_nDrawModes & mode);
    });
    cmdUI->SetCheck(0);
    cmdUI->Enable(offered);
}

void CGessoView::OnDisplayOption(UINT id)
{
    CGessoDoc* doc = GetDocument();
    const int option = BitOf(DisplayOptionCommands(), id);
    if (!doc || option == 0)
        return;
    for (CLayer* layer : doc->m_layers)
        if (layer && (layer->m_nDisplayOptions & option))
            layer->m_nDisplayFlags ^= option;
    // Every pane of the document shows the layers with the option as it now stands.
    doc->InvalidateAllViews();
}

void CGessoView::OnUpdateDisplayOption(CCmdUI* cmdUI)
{
    CGessoDoc* doc = GetDocument();
    const int option = BitOf(DisplayOptionCommands(), cmdUI->m_nID);
    if (doc && option != 0) {
        for (auto it = doc->m_layers.rbegin(); it != doc->m_layers.rend(); ++it) {
            const CLayer* layer = *it;
            if (layer && (layer->m_nState == CLayer::Active || layer->m_nState == CLayer::Normal) &&
                (layer->m_nDisplayOptions & option)) {
                cmdUI->SetCheck((layer->m_nDisplayFlags & option) ? 1 : 0);
                cmdUI->Enable(true);
                return;
            }
        }
    }
    cmdUI->SetCheck(0);
    cmdUI->Enable(false);
}

// ---- Edit commands and Properties ----------------------------------------------------------------

void CGessoView::DoLayerCommand(int bit)
{
    CLayer* layer = FindActiveLayer();
    if (layer && bit != 0 && (layer->m_nCommands & bit)) {
        PauseForEdit();
        // The sheets make their own steps; Copy changes nothing.
        const bool sheet = bit == EditCommand::LayerProperties || bit == EditCommand::FrameProperties;
        CGessoDoc* doc = GetDocument();
        const bool record = doc && !sheet && bit != EditCommand::Copy;
        if (record)
            doc->BeginAction(layer, CommandActionName(bit),
                             bit == EditCommand::InsertFrame || bit == EditCommand::DeleteFrame);
        layer->DoCommand(static_cast<UINT>(bit));
        if (record)
            doc->EndAction();
    }
}

void CGessoView::OnEditCommand(UINT id) { DoLayerCommand(BitOf(EditCommandBits(), id)); }

void CGessoView::OnEditCut()
{
    // Cut is Copy then Delete, each only when the layer carries it out; one step named Cut.
    CGessoDoc* doc = GetDocument();
    CLayer* layer = FindActiveLayer();
    if (doc && layer)
        doc->BeginAction(layer, "Cut");
    DoLayerCommand(EditCommand::Copy);
    DoLayerCommand(EditCommand::Delete);
    if (doc && layer)
        doc->EndAction();
}

void CGessoView::OnUpdateEditCommand(CCmdUI* cmdUI)
{
    const CLayer* layer = FindActiveLayer();
    const int bit = BitOf(EditCommandBits(), cmdUI->m_nID);
    cmdUI->Enable(layer && bit != 0 && (layer->m_nCommands & bit));
}

void CGessoView::OnProperties()
{
    CGessoDoc* doc = GetDocument();
    CLayer* layer = FindActiveLayer();
    CDataObject* object = layer ? layer->GetSelectedObject() : nullptr;
    // Sprites and boxes have a sheet here; paths and points get none.
    CLayerSheets* sheets = GetDocument() ? GetDocument()->Sheets() : nullptr;
    if (doc && object && sheets) {
        PauseForEdit();
        sheets->Object(*doc, *object);
    }
}

void CGessoView::OnUpdateProperties(CCmdUI* cmdUI)
{
    CLayer* layer = FindActiveLayer();
    cmdUI->Enable(layer && layer->GetSelectedObject() != nullptr);
}
