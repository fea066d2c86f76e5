// The view's input through real events offscreen: mouse routing and capture, keys, draw modes and
// their enabling, display options, edit commands, the timer's leave test and auto-scroll, frames.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/standin.h"
#include "layers/bitmaplayer.h"
#include "layers/layersheets.h"
#include "model/objectmap.h"
#include "propsheets/sheets.h"
#include "view/viewwindow.h"
#include "support/casename.h"

namespace viewtest {
namespace {

// Bits 0 to 16, one for each of the 17 commands in the menu order used below.
constexpr int kAllCommands = 0x1FFFF;

// Masks of the layer kinds.
RecordingLayer* MapLike(CGessoDoc* doc) { return new RecordingLayer(doc, "Map", 7, 5, 0x1D860); }
// Shares the grid option with the map kind but has no attributes option and no Draw mode; it has
// Sprite, which the map kind lacks. Tests use these differences to tell which layer a command
// chose.
RecordingLayer* ObjectMapLike(CGessoDoc* doc)
{
    auto* layer = new RecordingLayer(doc, "Animation", 449, 3, 0x1FFF8);
    layer->m_bOpaque = false;
    return layer;
}
// Takes index 0 of the stack, so the layers under test are numbered from 1 in the status bar.
// Being Hidden, it is not the current layer.
CLayer* HiddenDefault(CGessoDoc* doc)
{
    auto* layer = new CLayer(doc);
    layer->m_nState = CLayer::Hidden;
    return layer;
}

using ViewInput = ViewWindow;

TEST_F(ViewInput, BitmapDocumentEnablesOnlyItsOwnDrawModesAndChecksTheCurrentOne)
{
    ASSERT_TRUE(Open());
    // The last layer given to Stack is the topmost and becomes the current one.
    Stack({HiddenDefault(doc), new CBitmapLayer(doc)});
    struct Case {
        UINT id;
        bool enabled;
        bool checked;
    } cases[] = {
        {ID_DRAW_SELECT, true, true},      {ID_DRAW_DRAW, true, false},     {ID_DRAW_RECTANGLE, true, false},
        {ID_DRAW_FILL, true, false},        {ID_DRAW_REPLACEALL, true, false},
        {ID_DRAW_LASSO, true, false},       {ID_DRAW_LINE, true, false},     {ID_DRAW_ELLIPSE, true, false},
        {ID_DRAW_ERASER, true, false},      {ID_DRAW_PICK, true, false},     {ID_DRAW_SPRITE, false, false},
        {ID_DRAW_BOX, false, false},        {ID_DRAW_BOXOFFSETS, false, false}, {ID_DRAW_PATH, false, false},
    };
    for (const Case& c : cases) {
        const CMenuItemState s = Item(c.id);
        EXPECT_EQ(s.enabled, c.enabled) << c.id;
        EXPECT_EQ(s.checked, c.checked) << c.id;
    }
    // The check mark must move, not be added: Select loses it as Rectangle gets it.
    ASSERT_TRUE(main->SendCommand(ID_DRAW_RECTANGLE));
    EXPECT_FALSE(Item(ID_DRAW_SELECT).checked);
    EXPECT_TRUE(Item(ID_DRAW_RECTANGLE).checked);
}

TEST_F(ViewInput, SelectInANewDocumentMakesTheDefaultLayerCurrentUntilTheNextRepaint)
{
    ASSERT_TRUE(Open());
    // A new document has no current layer, yet Select is enabled and is the way to get one. Draw
    // is not, as the default layer doesn't have it.
    ASSERT_EQ(view->FindActiveLayer(), nullptr);
    EXPECT_TRUE(Item(ID_DRAW_SELECT).enabled);
    EXPECT_FALSE(Item(ID_DRAW_SELECT).checked);
    EXPECT_FALSE(Item(ID_DRAW_DRAW).enabled);
    ASSERT_TRUE(main->SendCommand(ID_DRAW_SELECT));
    EXPECT_EQ(view->FindActiveLayer(), doc->m_layers.front());
    EXPECT_EQ(main->Pane(Main::Layer), "Layer 0: Default");
    // The picture is grabbed for the repaint it causes; its pixels are not looked at. After that
    // repaint the default layer is no longer current.
    int w = 0, h = 0;
    Screen(view, &w, &h);
    EXPECT_EQ(view->FindActiveLayer(), nullptr);
    EXPECT_TRUE(Item(ID_DRAW_SELECT).enabled);
}

TEST_F(ViewInput, DrawModeMovesTheCurrentLayerToTheTopmostLayerThatHasIt)
{
    ASSERT_TRUE(Open());
    // Draw belongs to the map alone and Sprite to the objects alone, so each command below has one
    // possible target.
    RecordingLayer* map = MapLike(doc);
    RecordingLayer* objects = ObjectMapLike(doc);
    Stack({HiddenDefault(doc), map, objects});
    EXPECT_TRUE(Item(ID_DRAW_DRAW).enabled);   // a Normal layer below has it
    EXPECT_FALSE(Item(ID_DRAW_DRAW).checked);

    ASSERT_TRUE(main->SendCommand(ID_DRAW_DRAW));
    // The layer that loses the selection goes back to mode 0 and from its current state to Normal,
    // so two layers don't hold a draw mode at once.
    EXPECT_EQ(objects->m_nDrawMode, 0);
    EXPECT_EQ(objects->m_nState, CLayer::Normal);
    EXPECT_EQ(view->FindActiveLayer(), map);
    EXPECT_EQ(map->m_nDrawMode, DrawMode::Draw);
    EXPECT_EQ(main->Pane(Main::Layer), "Layer 1: Map");
    EXPECT_TRUE(Item(ID_DRAW_DRAW).checked);

    ASSERT_TRUE(main->SendCommand(ID_DRAW_SPRITE));
    EXPECT_EQ(map->m_nDrawMode, 0);
    EXPECT_EQ(view->FindActiveLayer(), objects);
    EXPECT_EQ(objects->m_nDrawMode, DrawMode::Sprite);
    EXPECT_EQ(main->Pane(Main::Layer), "Layer 2: Animation");

    // A mode nobody has leaves the current layer without one.
    EXPECT_FALSE(Item(ID_DRAW_LASSO).enabled);
    // Routed straight to the view, because the menu item is disabled. The mode is cleared although
    // no layer takes it over, while the current layer stays current.
    AfxRouteCommand(view, ID_DRAW_LASSO);
    EXPECT_EQ(view->FindActiveLayer(), objects);
    EXPECT_EQ(objects->m_nDrawMode, 0);
}

TEST_F(ViewInput, DisplayOptionTogglesEveryLayerThatHasItWhateverItsState)
{
    ASSERT_TRUE(Open());
    // Hidden layers are toggled along with the others, so that their options agree with the rest
    // when they are shown again.
    RecordingLayer* hidden = MapLike(doc);
    hidden->m_nState = CLayer::Hidden;
    RecordingLayer* map = MapLike(doc);
    RecordingLayer* objects = ObjectMapLike(doc);
    Stack({HiddenDefault(doc), hidden, map, objects});

    ASSERT_TRUE(main->SendCommand(ID_DISPLAY_GRID));
    EXPECT_EQ(hidden->m_nDisplayFlags, DisplayOption::Grid);
    EXPECT_EQ(map->m_nDisplayFlags, DisplayOption::Grid);
    EXPECT_EQ(objects->m_nDisplayFlags, DisplayOption::Grid);
    EXPECT_TRUE(Item(ID_DISPLAY_GRID).checked);

    // Attributes: only the map layers have it; the Normal map layer decides the check mark.
    ASSERT_TRUE(main->SendCommand(ID_DISPLAY_ATTRIBUTES));
    EXPECT_EQ(map->m_nDisplayFlags, DisplayOption::Grid | DisplayOption::Attributes);
    EXPECT_EQ(objects->m_nDisplayFlags, DisplayOption::Grid);
    EXPECT_TRUE(Item(ID_DISPLAY_ATTRIBUTES).checked);

    // Toggling Grid takes away its own bit and leaves Attributes set: Grid | Attributes becomes
    // Attributes.
    ASSERT_TRUE(main->SendCommand(ID_DISPLAY_GRID));
    EXPECT_EQ(map->m_nDisplayFlags, DisplayOption::Attributes);
    EXPECT_FALSE(Item(ID_DISPLAY_GRID).checked);
    EXPECT_TRUE(Item(ID_DISPLAY_GRID).enabled);

    // Only a Hidden layer has the option: disabled, no check mark.
    Stack({HiddenDefault(doc), new RecordingLayer(doc, "Bitmap", 7, 0, 0)});
    CLayer* hiddenGrid = new RecordingLayer(doc, "Map", 7, 1, 0);
    hiddenGrid->m_nState = CLayer::Hidden;
    // The flag is set on purpose: if the menu looked at Hidden layers, the item would be checked.
    hiddenGrid->m_nDisplayFlags = DisplayOption::Grid;
    // Goes in above the default layer and below the bitmap layer, which stays the current one.
    doc->m_layers.insert(doc->m_layers.begin() + 1, hiddenGrid);
    EXPECT_FALSE(Item(ID_DISPLAY_GRID).enabled);
    EXPECT_FALSE(Item(ID_DISPLAY_GRID).checked);
}

TEST(DisplayOption, RepaintsEveryViewOfTheDocument)
{
    CHeadlessDocument host;
    CStandInLayer* map = host.AddLayer(DocumentKind::Map);
    map->m_nDisplayOptions = DisplayOption::Grid;
    host.doc->SelectLayer(map);
    // Two views of different sizes, so a repaint with the other view's rectangle would show.
    CGessoView* first = host.AddView(40, 30);
    CGessoView* second = host.AddView(50, 20);
    for (CGessoView* v : host.views)
        CHeadlessDocument::Peer(v).m_calls.clear();
    ASSERT_TRUE(AfxRouteCommand(first, ID_DISPLAY_GRID));
    EXPECT_EQ(map->m_nDisplayFlags, DisplayOption::Grid);
    for (CGessoView* v : {first, second}) {
        const auto& calls = CHeadlessDocument::Peer(v).m_calls;
        // One repaint for each view, the whole client area without erasing, even though the
        // command was routed through the first view alone.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].rect, v->GetClientRect());
        EXPECT_FALSE(calls[0].erase);
    }
}

TEST_F(ViewInput, MouseMessagesReachTheCurrentLayerInDocumentPixelsWithTheMouseCaptured)
{
    ASSERT_TRUE(Open());
    auto* below = new RecordingLayer(doc, "Map", 7, 0, 0);
    auto* top = new RecordingLayer(doc, "Bitmap", 7, 0, 0);
    Stack({HiddenDefault(doc), below, top});
    ASSERT_TRUE(main->SendCommand(ID_ZOOM_50));
    view->ScrollToPosition(CPoint(30, 20));
    // The expected points below are worked out from this scroll position, so a view that could not
    // scroll so far must stop the test here.
    ASSERT_EQ(view->GetDeviceScrollPosition(), CPoint(30, 20));

    // (10 + 30) * 2 = 80 and (6 + 20) * 2 = 52. A move of (2, 1) on the screen is likewise (4, 2)
    // in the document.
    const CPoint c(10, 6);
    const CPoint d(80, 52);   // (client + scroll) * 2
    // A double-click arrives as down, up, double-click, up.
    Mouse(MouseEventKind::LButtonDown, c);
    Mouse(MouseEventKind::LButtonUp, c);
    Mouse(MouseEventKind::LButtonDblClk, c);
    Mouse(MouseEventKind::LButtonUp, c);
    // The button's own flag is part of what the layer gets with a press, next to the Shift given
    // here; a release arrives with no flags.
    Mouse(MouseEventKind::RButtonDown, c, MK_SHIFT);
    Mouse(MouseEventKind::MouseMove, c + CPoint(2, 1), MK_RBUTTON | MK_SHIFT);
    Mouse(MouseEventKind::RButtonUp, c + CPoint(2, 1));
    Mouse(MouseEventKind::RButtonDblClk, c);
    Mouse(MouseEventKind::RButtonUp, c);
    const std::vector<Call> expected = {
        {"LDown", MK_LBUTTON, d},
        {"LUp", 0, d},
        {"LDbl", MK_LBUTTON, d},
        {"LUp", 0, d},
        {"RDown", MK_RBUTTON | MK_SHIFT, d},
        {"Move", MK_RBUTTON | MK_SHIFT, d + CPoint(4, 2)},
        {"RUp", 0, d + CPoint(4, 2)},
        {"RDbl", MK_RBUTTON, d},
        {"RUp", 0, d},
    };
    EXPECT_EQ(top->m_calls, expected);
    EXPECT_TRUE(below->m_calls.empty());
    // Held from each button press to the layer's handling of the release.
    for (const Call& call : top->m_calls)
        EXPECT_TRUE(call.captured) << call;
    // The capture ends with the last release, after the layer has handled it, which is why the
    // release calls above still count as captured.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ViewInput, CharactersGoToTheCurrentLayer)
{
    ASSERT_TRUE(Open());
    auto* top = new RecordingLayer(doc, "Bitmap", 7, 0, 0);
    Stack({HiddenDefault(doc), top});
    // The layer gets the character of the event's text and not its key code: key 'X' with text "x"
    // arrives as 'x'.
    AfxSendKeyEvent(view, VK_ADD, "+");
    AfxSendKeyEvent(view, 'X', "x");
    AfxSendKeyEvent(view, VK_SUBTRACT, "-");
    EXPECT_EQ(top->m_chars, (std::vector<UINT>{'+', 'x', '-'}));
    EXPECT_EQ(top->m_repeats, (std::vector<UINT>{1, 1, 1}));
}

// A held key whose repeats arrive as one event gives one character with their count; an event
// standing for different keys gives each of them once.
TEST_F(ViewInput, HeldKeyGivesItsRepeatCount)
{
    ASSERT_TRUE(Open());
    auto* top = new RecordingLayer(doc, "Bitmap", 7, 0, 0);
    Stack({HiddenDefault(doc), top});
    // Three equal characters and a count of 3 become one call with repeat 3. "xy" with a count of
    // 2 holds different characters, so the count is not passed on and each gets a repeat of 1.
    AfxSendKeyEvent(view, VK_ADD, "+++", 0, 3);
    AfxSendKeyEvent(view, 'X', "xy", 0, 2);
    EXPECT_EQ(top->m_chars, (std::vector<UINT>{'+', 'x', 'y'}));
    EXPECT_EQ(top->m_repeats, (std::vector<UINT>{3, 1, 1}));
}

TEST_F(ViewInput, ScrollingKeysMoveTheLinkedPanesOfTheSplitWindow)
{
    ASSERT_TRUE(Open());
    Stack({HiddenDefault(doc), new RecordingLayer(doc, "Bitmap", 7, 0, 0)});
    auto* child = static_cast<Child*>(view->GetParentFrame());
    child->SendCommand(ID_WINDOW_SPLIT);
    // Gives the split time to take effect before the panes are fetched.
    AfxPumpMessages(20);
    CSplitterWnd& split = child->m_wndSplitter;
    ASSERT_EQ(split.GetRowCount(), 2);
    ASSERT_EQ(split.GetColumnCount(), 2);
    auto pane = [&](int r, int c) { return static_cast<CGessoView*>(split.GetPane(r, c)); };
    // Starting at 500 leaves room on both sides for the largest step of 128, so no move is cut
    // short at the edge of the scroll range.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            pane(r, c)->ScrollToPosition(CPoint(500, 500));

    struct Case {
        UINT key;
        CSize by;
    } cases[] = {
        {VK_NEXT, {0, 128}}, {VK_PRIOR, {0, -128}}, {VK_END, {128, 0}}, {VK_HOME, {-128, 0}},
        {VK_RIGHT, {8, 0}},  {VK_LEFT, {-8, 0}},    {VK_DOWN, {0, 8}},  {VK_UP, {0, -8}},
        {VK_SPACE, {0, 0}},  {'A', {0, 0}},
    };
    for (const Case& c : cases) {
        // Taken afresh for each key, so that an error with one key doesn't spread to the cases
        // after it.
        const CPoint before[2][2] = {{pane(0, 0)->GetDeviceScrollPosition(), pane(0, 1)->GetDeviceScrollPosition()},
                                     {pane(1, 0)->GetDeviceScrollPosition(), pane(1, 1)->GetDeviceScrollPosition()}};
        AfxSendKeyEvent(pane(0, 0), c.key);
        // The row follows sideways, the column up and down, the other pane not at all.
        EXPECT_EQ(pane(0, 0)->GetDeviceScrollPosition(), before[0][0] + CPoint(c.by.cx, c.by.cy)) << c.key;
        EXPECT_EQ(pane(0, 1)->GetDeviceScrollPosition(), before[0][1] + CPoint(c.by.cx, 0)) << c.key;
        EXPECT_EQ(pane(1, 0)->GetDeviceScrollPosition(), before[1][0] + CPoint(0, c.by.cy)) << c.key;
        EXPECT_EQ(pane(1, 1)->GetDeviceScrollPosition(), before[1][1]) << c.key;
    }
}

TEST_F(ViewInput, EditCommandsReachTheLayerOnlyWithTheirBitAndCutIsCopyThenDelete)
{
    ASSERT_TRUE(Open());
    struct Case {
        int mask;
        std::vector<UINT> enabled;
        std::vector<UINT> received;   // the bits DoCommand got, routing every command in menu order
    };
    // Routing follows this order, so the bits in received must be listed in it too.
    const std::vector<UINT> menuOrder = {ID_EDIT_CUT,        ID_EDIT_COPY,       ID_EDIT_PASTE,     ID_EDIT_DELETE,
                                         ID_EDIT_SELECT_ALL, ID_BRUSH_MIRROR,    ID_BRUSH_FLIP,     ID_BRUSH_INCREMENT,
                                         ID_BRUSH_DECREMENT, ID_FRAME_INSERT,    ID_FRAME_DELETE,   ID_FRAME_PROPERTIES,
                                         ID_LAYER_PROPERTIES, ID_OBJECTS_ALIGN,  ID_OBJECTS_MOVE,   ID_OBJECTS_PURGE,
                                         ID_OBJECTS_SORT};
    // With all bits set, 17 commands give 18 entries, because Cut sends 2 (Copy) and then 8
    // (Delete). With Cut and Copy alone, Cut gives just the 2, as the Delete bit is missing. With
    // 0x1FFF8 it is the other way round: Cut gives the first 8 and Delete the second.
    const Case cases[] = {
        {kAllCommands, menuOrder,
         {2, 8, 2, 4, 8, 16, 32, 64, 2048, 4096, 0x4000, 0x8000, 8192, 0x10000, 128, 256, 512, 1024}},
        // The object-map layer's mask: Cut stays disabled, but Delete alone is carried out.
        {0x1FFF8,
         {ID_EDIT_DELETE, ID_EDIT_SELECT_ALL, ID_BRUSH_MIRROR, ID_BRUSH_FLIP, ID_BRUSH_INCREMENT, ID_BRUSH_DECREMENT,
          ID_FRAME_INSERT, ID_FRAME_DELETE, ID_FRAME_PROPERTIES, ID_LAYER_PROPERTIES, ID_OBJECTS_ALIGN,
          ID_OBJECTS_MOVE, ID_OBJECTS_PURGE, ID_OBJECTS_SORT},
         {8, 8, 16, 32, 64, 2048, 4096, 0x4000, 0x8000, 8192, 0x10000, 128, 256, 512, 1024}},
        {EditCommand::Cut | EditCommand::Copy, {ID_EDIT_CUT, ID_EDIT_COPY}, {2, 2}},
        {EditCommand::LayerProperties, {ID_LAYER_PROPERTIES}, {0x10000}},
        {0, {}, {}},
    };
    for (const Case& c : cases) {
        // A new layer for each case, so m_commands starts empty.
        auto* layer = new RecordingLayer(doc, "Layer", 7, 0, c.mask);
        Stack({HiddenDefault(doc), layer});
        for (UINT id : menuOrder) {
            const bool expected = std::find(c.enabled.begin(), c.enabled.end(), id) != c.enabled.end();
            EXPECT_EQ(Item(id).enabled, expected) << c.mask << " " << id;
            EXPECT_FALSE(Item(id).checked) << id;
        }
        // Disabled commands are routed too, past the menu, to show that the view itself checks the
        // layer's bits before passing anything on.
        for (UINT id : menuOrder)
            AfxRouteCommand(view, id);
        EXPECT_EQ(layer->m_commands, c.received) << c.mask;
    }
}

TEST_F(ViewInput, DeleteKeyDeletesAsTheMenuItemDoes)
{
    ASSERT_TRUE(Open());
    auto* objects = ObjectMapLike(doc);
    Stack({HiddenDefault(doc), objects});
    AfxSendKeyEvent(view, VK_DELETE);
    // Exactly one command: the key must not reach the layer a second time by another way.
    EXPECT_EQ(objects->m_commands, std::vector<UINT>{EditCommand::Delete});
    auto* picture = new RecordingLayer(doc, "Bitmap", 7, 1, EditCommand::LayerProperties);
    Stack({HiddenDefault(doc), picture});
    AfxSendKeyEvent(view, VK_DELETE);
    EXPECT_TRUE(picture->m_commands.empty());
}

TEST_F(ViewInput, PropertiesOpensTheSheetOfTheSelectedSpriteOrBoxOnly)
{
    ASSERT_TRUE(Open());
    std::vector<std::string> shown;
    const CSheetsGiven given(&PropertySheets());
    // Notes the caption and cancels, so no sheet waits for input or changes the object.
    CPropertySheet::SetModalHook([&shown](CPropertySheet& sheet) {
        shown.push_back(sheet.GetCaption());
        return IDCANCEL;
    });
    CSprite sprite;
    CBox box;
    CPath path;
    auto* objects = ObjectMapLike(doc);
    Stack({HiddenDefault(doc), objects});
    EXPECT_FALSE(Item(ID_EDIT_PROPERTIES).enabled);
    // The list's type is written out because the braces hold pointers to three different classes.
    // The path enables the item and the command is handled, but it opens no sheet, so two captions
    // are expected for three objects.
    for (CDataObject* object : std::initializer_list<CDataObject*>{&sprite, &box, &path}) {
        objects->m_pSelected = object;
        EXPECT_TRUE(Item(ID_EDIT_PROPERTIES).enabled);
        EXPECT_TRUE(main->SendCommand(ID_EDIT_PROPERTIES));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Sprite Properties", "Box Properties"}));
    // The object is still selected in the layer, but without a current layer the command has
    // nothing to ask.
    objects->m_nState = CLayer::Normal;   // no current layer
    EXPECT_FALSE(Item(ID_EDIT_PROPERTIES).enabled);
    // The layer belongs to the fixture's document and outlives the local objects, so it must not
    // keep a pointer to one of them. The hook is removed for the same reason: it refers to shown.
    objects->m_pSelected = nullptr;
    CPropertySheet::SetModalHook(nullptr);
}

// A zoom command and the document point that a position of one pixel left of and above the origin
// must give at that zoom.
struct LeaveCase {
    UINT zoom;
    CPoint document;
};

std::ostream& operator<<(std::ostream& os, const LeaveCase& c)
{
    return os << "zoom command " << c.zoom << " gives (" << c.document.x << "," << c.document.y << ")";
}

class MouseLeaving : public ViewWindow, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(MouseLeaving, GivesOneMoveAtLogicalMinusOnePerExcursion)
{
    ASSERT_TRUE(Open());
    auto* top = new RecordingLayer(doc, "Bitmap", 7, 0, 0);
    Stack({HiddenDefault(doc), top});
    ASSERT_TRUE(main->SendCommand(GetParam().zoom));
    AfxPumpMessages(120);
    ASSERT_TRUE(top->Calls("Move").empty()) << "the cursor starts inside";
    // Shows that the timer did tick while the cursor was inside; otherwise finding no moves would
    // prove nothing.
    ASSERT_FALSE(top->m_timerIds.empty());
    EXPECT_EQ(top->m_timerIds.front(), CGessoView::kTimerId);

    // A wait of 250 ms covers several ticks, yet each excursion may add one move. Returning inside
    // makes the next excursion count anew, which the second round checks.
    for (int excursion = 1; excursion <= 2; ++excursion) {
        CursorAway();
        AfxPumpMessages(250);
        const std::vector<Call> moves = top->Calls("Move");
        ASSERT_EQ(moves.size(), size_t(excursion));
        EXPECT_EQ(moves.back(), (Call{"Move", 0, GetParam().document}));
        CursorTo(CPoint(50, 40));
        AfxPumpMessages(120);
    }
}

// The point is -1 divided by the zoom and rounded down: at 50% it is -2 and at 12.5% -8, while at
// 200% and 800% -0.5 and -0.125 both become -1. Plain integer division would give 0 there.
INSTANTIATE_TEST_SUITE_P(Zooms, MouseLeaving, ::testing::Values(
    LeaveCase{ID_ZOOM_100, {-1, -1}},
    LeaveCase{ID_ZOOM_200, {-1, -1}},   // not (0, 0), a point inside the document
    LeaveCase{ID_ZOOM_800, {-1, -1}},
    LeaveCase{ID_ZOOM_50, {-2, -2}},
    LeaveCase{ID_ZOOM_12, {-8, -8}}),
    PrintedCaseName());

TEST_F(ViewInput, LeavingWithAButtonHeldGivesNoMove)
{
    ASSERT_TRUE(Open());
    auto* top = new RecordingLayer(doc, "Bitmap", 7, 0, 0);
    Stack({HiddenDefault(doc), top});
    Mouse(MouseEventKind::LButtonDown, CPoint(50, 40));
    CursorAway();
    AfxPumpMessages(200);
    EXPECT_TRUE(top->Calls("Move").empty());
    // The event names a point inside, but the cursor itself is still away, and the ticks after the
    // release go by the cursor.
    Mouse(MouseEventKind::LButtonUp, CPoint(50, 40));
    AfxPumpMessages(150);   // released outside: now the mouse has left
    EXPECT_EQ(top->Calls("Move").size(), 1u);
}

TEST_F(ViewInput, DragPastTheEdgeScrollsEveryTickAndStopsAtTheRelease)
{
    ASSERT_TRUE(Open());
    auto* top = new RecordingLayer(doc, "Bitmap", 7, 0, 0);
    // Puts the layer in a drag of its own, the case in which the view scrolls after the mouse.
    top->m_bDrags = true;
    Stack({HiddenDefault(doc), top});
    const CRect client = view->GetClientRect();
    const CPoint outside(client.right + 30, client.bottom + 20);   // right of and below the view
    Mouse(MouseEventKind::LButtonDown, CPoint(20, 20));
    Mouse(MouseEventKind::MouseMove, outside, MK_LBUTTON);
    // Both directions are set by the move itself, before any tick; the timer then does the
    // scrolling.
    EXPECT_EQ(view->m_nAutoScroll, CGessoView::kScrollRight | CGessoView::kScrollDown);
    AfxPumpMessages(300);

    const CPoint scrolled = view->GetDeviceScrollPosition();
    EXPECT_GT(scrolled.x, 0);
    EXPECT_EQ(scrolled.x % 8, 0);
    EXPECT_EQ(scrolled.y, scrolled.x);   // right, then down, 8 pixels each a tick
    // Each tick moves the layer's point with the view, under the unmoved cursor.
    const std::vector<Call> moves = top->Calls("Move");
    ASSERT_GE(moves.size(), 2u);   // the real move and at least one tick's
    for (const Call& move : moves) {
        // The moves made by a tick carry the held button like the real one, so the layer goes on
        // with its drag. At 100% the document point is the client point plus the scroll: scrolled
        // by (16, 16), it is outside + (16, 16).
        EXPECT_EQ(move.flags, UINT(MK_LBUTTON));
        EXPECT_EQ(move.at, outside + move.scroll) << move;
    }
    // The last scroll was followed by a move, so the layer is not left a step behind the view.
    EXPECT_EQ(moves.back().scroll, scrolled);

    Mouse(MouseEventKind::LButtonUp, outside);
    EXPECT_EQ(view->m_nAutoScroll, 0);
    AfxPumpMessages(150);
    // Further ticks pass after the release, with the cursor position of the drag still outside,
    // and the view stays put.
    EXPECT_EQ(view->GetDeviceScrollPosition(), scrolled);
}

TEST_F(ViewInput, FrameCommandsStepEachLayerAgainstItsOwnFrameCountInEveryPane)
{
    ASSERT_TRUE(Open());
    auto* three = new RecordingLayer(doc, "Map", 7, 0, 0);
    auto* one = new RecordingLayer(doc, "Map", 7, 0, 0);
    auto* four = new RecordingLayer(doc, "Map", 7, 0, 0);
    auto* none = new RecordingLayer(doc, "Map", 7, 0, 0);
    three->m_nFrames = 3;
    one->m_nFrames = 1;
    four->m_nFrames = 4;
    none->m_nFrames = 0;
    // The order of the tables below, which is not the order of the stack.
    RecordingLayer* layers[] = {three, one, four, none};
    Stack({HiddenDefault(doc), none, one, four, three});   // three on top, current
    auto* child = static_cast<Child*>(view->GetParentFrame());
    child->SendCommand(ID_WINDOW_SPLIT);
    AfxPumpMessages(20);

    // Each layer wraps at its own count: Next takes the layer of three from 2 to 0 while the layer
    // of four goes from 0 to 1, and Previous takes them from 0 to 2 and 3. The layers with one
    // frame and with none stay at 0. The text counts from 1 and speaks of the current layer, the
    // one with three.
    struct Case {
        UINT command;
        int before[4];   // three, one, four, none
        int after[4];
        const char* text;
    } cases[] = {
        {ID_ANIM_NEXT, {2, 0, 0, 0}, {0, 0, 1, 0}, "Frame 1/3"},
        {ID_ANIM_NEXT, {0, 0, 3, 0}, {1, 0, 0, 0}, "Frame 2/3"},
        {ID_ANIM_PREVIOUS, {0, 0, 0, 0}, {2, 0, 3, 0}, "Frame 3/3"},
        {ID_ANIM_PREVIOUS, {2, 0, 1, 0}, {1, 0, 0, 0}, "Frame 2/3"},
        {ID_ANIM_FASTFORWARD, {0, 0, 1, 0}, {2, 0, 3, 0}, "Frame 3/3"},
        {ID_ANIM_REWIND, {2, 0, 3, 0}, {0, 0, 0, 0}, "Frame 1/3"},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i)
            layers[i]->m_nFrame = c.before[i];
        ASSERT_TRUE(main->SendCommand(c.command)) << c.command;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(layers[i]->m_nFrame, c.after[i]) << c.command << " layer " << i;
        EXPECT_EQ(main->Pane(Main::Frame), c.text);
        // Every pane draws the top layer's new frame.
        AfxPumpMessages(20);
        for (CView* pane : doc->GetViews()) {
            int w = 0, h = 0;
            const std::vector<uint32_t> pixels = AfxGrabClientArea(pane, &w, &h);
            ASSERT_FALSE(pixels.empty());
            // The pixel in the middle of the pane, in an image stored row by row. The top layer
            // paints in the colour of its frame, so this shows which frame was drawn.
            EXPECT_EQ(pixels[size_t(h / 2) * w + w / 2], RecordingLayer::FrameColour(c.after[0])) << c.command;
        }
    }
}

// The play's clock, standing where the test puts it.
struct PlayClock {
    int64_t now = 0;
    // The installed function reads now through this, so the clock must stay where it was made and
    // be removed before it dies. Times are in microseconds: at 10 Hz, 200000 is the start of frame
    // 2.
    PlayClock() { CPlayback::SetClock([this] { return now; }); }
    ~PlayClock() { CPlayback::SetClock(nullptr); }
};

TEST_F(ViewInput, PlayedFramesReachEveryPaneThroughThePlayTimer)
{
    PlayClock clock;
    ASSERT_TRUE(Open());
    auto* frames = new RecordingLayer(doc, "Map", 7, 0, 0);
    frames->m_nFrames = 4;
    Stack({HiddenDefault(doc), frames});
    auto* child = static_cast<Child*>(view->GetParentFrame());
    child->SendCommand(ID_WINDOW_SPLIT);
    AfxPumpMessages(20);
    ASSERT_EQ(doc->GetViews().size(), 4u);

    ASSERT_TRUE(main->SendCommand(ID_ANIM_PLAY));
    EXPECT_TRUE(Item(ID_ANIM_PLAY).checked);
    // The play timers wait the 100 ms of a frame at 10 Hz; the clock says frame 2 when they fire.
    clock.now = 200000;
    // Waits up to 150 * 20 ms, 3 seconds, and leaves as soon as the frame is there. The clock
    // stands still, so a late timer still finds frame 2 and can't run past it.
    for (int i = 0; i < 150 && frames->m_nFrame != 2; ++i)   // a loaded machine may be late
        AfxPumpMessages(20);
    // Lets the other panes paint the frame before they are grabbed.
    AfxPumpMessages(20);
    EXPECT_EQ(frames->m_nFrame, 2);
    EXPECT_EQ(main->Pane(Main::Frame), "Frame 3/4");
    for (CView* pane : doc->GetViews()) {
        int w = 0, h = 0;
        const std::vector<uint32_t> pixels = AfxGrabClientArea(pane, &w, &h);
        ASSERT_FALSE(pixels.empty());
        EXPECT_EQ(pixels[size_t(h / 2) * w + w / 2], RecordingLayer::FrameColour(2));
    }
    // The view's own timer keeps its jobs: its ticks still reach the layer, the play's do not.
    ASSERT_FALSE(frames->m_timerIds.empty());
    for (UINT id : frames->m_timerIds)
        EXPECT_EQ(id, CGessoView::kTimerId);
}

// The frame pane says the frame being drawn at each tick, not the one of the last idle update.
TEST_F(ViewInput, TheFramePaneFollowsEachPlayedFrame)
{
    PlayClock clock;
    ASSERT_TRUE(Open());
    auto* frames = new RecordingLayer(doc, "Map", 7, 0, 0);
    frames->m_nFrames = 4;
    Stack({HiddenDefault(doc), frames});
    ASSERT_TRUE(main->SendCommand(ID_ANIM_PLAY));
    ASSERT_EQ(main->Pane(Main::Frame), "Frame 1/4");
    for (int k = 1; k <= 4; ++k) {
        clock.now = int64_t(k) * 100000;   // 10 Hz
        // The timer handler is called directly, so the test needs no waiting. At k = 4 the play
        // wraps from the last frame to the first and the text is "Frame 1/4" again.
        view->OnTimer(CGessoView::kPlayTimerId);
        EXPECT_EQ(frames->m_nFrame, k % 4);
        // Read from the status bar right after the tick, with no messages pumped in between, so
        // the tick itself must have set the text.
        EXPECT_EQ(std::string(main->m_wndStatusBar.GetPaneText(Main::Frame).c_str()), "Frame " + std::to_string(k % 4 + 1) + "/4") << k;
    }
}

TEST_F(ViewInput, AButtonOrAnEditCommandInAPlayingDocumentPausesItFirst)
{
    PlayClock clock;
    ASSERT_TRUE(Open());
    RecordingLayer* map = MapLike(doc);
    map->m_nFrames = 4;
    Stack({HiddenDefault(doc), map});
    ASSERT_TRUE(main->SendCommand(ID_ANIM_PLAY));
    clock.now = 200000;
    view->OnTimer(CGessoView::kPlayTimerId);
    ASSERT_EQ(map->m_nFrame, 2);

    // Moving the mouse does not stop the play; pressing a button does, before the layer hears it.
    Mouse(MouseEventKind::MouseMove, CPoint(20, 20));
    EXPECT_TRUE(doc->IsPlaying());
    Mouse(MouseEventKind::LButtonDown, CPoint(20, 20));
    EXPECT_FALSE(doc->IsPlaying());
    Mouse(MouseEventKind::LButtonUp, CPoint(20, 20));
    // The press that pauses the play is not used up by it: the layer still gets it, once.
    ASSERT_EQ(map->Calls("LDown").size(), 1u);
    // Were the play still running, 900000 would be frame 9 % 4 = 1, so staying at 2 shows that it
    // has stopped.
    clock.now = 900000;
    view->OnTimer(CGessoView::kPlayTimerId);
    EXPECT_EQ(map->m_nFrame, 2);   // the edit lands in the frame that was shown
    EXPECT_FALSE(Item(ID_ANIM_PLAY).checked);

    ASSERT_TRUE(main->SendCommand(ID_ANIM_REVIEW));
    EXPECT_TRUE(Item(ID_ANIM_REVIEW).checked);
    // Reviewing counts as playing too, and an edit command stops it just as a button does before
    // it reaches the layer.
    ASSERT_TRUE(main->SendCommand(ID_FRAME_INSERT));
    EXPECT_FALSE(doc->IsPlaying());
    EXPECT_EQ(map->m_commands, (std::vector<UINT>{UINT(EditCommand::InsertFrame)}));
}

}  // namespace
}  // namespace viewtest
