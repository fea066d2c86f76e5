// The editor's document windows as MDI programs have them, through real events: "*" in the titles
// of modified documents, the Window menu's numbered list, Ctrl+F4, Ctrl+Tab, new windows stepped
// down and right, and Cascade leaving every title bar in sight.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include <string>
#include <vector>

#include "editorwindow.h"
#include "host/qt/qtframe.h"
#include "host/windowlist.h"
#include "layers/bitmaplayer.h"
#include "model/bitmap.h"

namespace {

class Windows : public EditorWindowTest {
protected:
    // A window of a new bitmap (64 x 64 unless told); returns its frame.
    CMDIChildWnd* NewBitmap(const char* width = "64", const char* height = "64")
    {
        Run(ID_FILE_NEW_BITMAP, [width, height](CDialog& dlg) {
            dlg.SetItemText(IDC_NEW_WIDTH, width);
            dlg.SetItemText(IDC_NEW_HEIGHT, height);
            dlg.OnOK();
            return IDOK;
        });
        return main->MDIGetActive();
    }
    // Paints through the view as a user does: picks a pixel up with the right button, stamps it.
    void Paint(CGessoView* view)
    {
        AfxSendMouseEvent(view, MouseEventKind::RButtonDown, {2, 2}, MK_RBUTTON);
        AfxSendMouseEvent(view, MouseEventKind::RButtonUp, {2, 2});
        // A brush one brighter than the picture, so that the stroke changes it.
        AfxSendKeyEvent(view, VK_ADD, "+");
        main->SendCommand(ID_DRAW_DRAW);
        AfxSendMouseEvent(view, MouseEventKind::LButtonDown, {10, 10}, MK_LBUTTON);
        AfxSendMouseEvent(view, MouseEventKind::LButtonUp, {10, 10});
        AfxPumpMessages();
    }
    void Key(UINT key, UINT flags)
    {
        AfxSendKeyEvent(ActiveView(), key, "", flags);
        AfxPumpMessages();
    }
    // The Window menu's entries after its fixed items, as the menu shows them.
    std::vector<std::string> WindowList()
    {
        AfxIdleUpdate();
        std::vector<std::string> out;
        for (UINT i = 0; i < 8; ++i) {
            CMenuItemState s = main->GetMenuItemState(ID_WINDOW_FIRST_CHILD + i);
            if (s.found && s.enabled)
                out.push_back(std::string(s.text) + (s.checked ? " [x]" : ""));
        }
        return out;
    }
    static QMdiSubWindow* Sub(CMDIChildWnd* child) { return QtSubWindowOf(child); }
    static QRect Geometry(CMDIChildWnd* child) { return Sub(child)->geometry(); }
    // The height of a window's title bar and the frame above it.
    static int TitleHeight(CMDIChildWnd* child) { return Sub(child)->widget()->mapTo(Sub(child), QPoint(0, 0)).y(); }
    // Whether some window stacked above child covers part of its title bar.
    bool TitleCovered(CMDIChildWnd* child)
    {
        const QRect title(Geometry(child).topLeft(), QSize(Geometry(child).width(), TitleHeight(child)));
        const QList<QMdiSubWindow*> stack = Sub(child)->mdiArea()->subWindowList(QMdiArea::StackingOrder);
        for (qsizetype i = stack.indexOf(Sub(child)) + 1; i < stack.size(); ++i)
            if (stack[i]->isVisible() && stack[i]->geometry().intersects(title))
                return true;
        return false;
    }
};

TEST_F(Windows, ModifiedDocumentsShowAStarInTheirWindowsTheMainTitleAndTheWindowMenu)
{
    CMDIChildWnd* child = NewBitmap();
    ASSERT_NE(child, nullptr);
    const std::string name = child->GetWindowText();
    ASSERT_FALSE(name.empty());
    EXPECT_NE(name.back(), '*') << "a new document has no changes";
    EXPECT_EQ(WindowList(), (std::vector<std::string>{"&1 " + name + " [x]"}));

    Paint(ActiveView());
    ASSERT_TRUE(ActiveDocument()->IsModified());
    EXPECT_EQ(child->GetWindowText(), name + "*");
    EXPECT_EQ(main->GetWindowText(), "gesso - " + name + "*");
    EXPECT_EQ(WindowList(), (std::vector<std::string>{"&1 " + name + "* [x]"}));

    // A second window of the document is numbered, and shows the star too.
    main->SendCommand(ID_WINDOW_NEW);
    AfxPumpMessages();
    EXPECT_EQ(main->MDIGetActive()->GetWindowText(), name + ":2*");
    EXPECT_EQ(child->GetWindowText(), name + ":1*");

    // Saving takes the star away from every window.
    services.m_strFileAnswer = (dir / "saved.bmp").string();
    main->SendCommand(ID_FILE_SAVE_AS);
    AfxPumpMessages();
    ASSERT_FALSE(ActiveDocument()->IsModified());
    EXPECT_EQ(child->GetWindowText(), "saved.bmp:1");
    EXPECT_EQ(main->MDIGetActive()->GetWindowText(), "saved.bmp:2");
}

TEST_F(Windows, TheWindowMenuListsTheOpenWindowsNumberedWithTheActiveOneChecked)
{
    std::vector<CMDIChildWnd*> children;
    for (int i = 0; i < 3; ++i)
        children.push_back(NewBitmap());
    std::vector<std::string> names;
    for (CMDIChildWnd* c : children)
        names.push_back(c->GetWindowText());
    EXPECT_EQ(WindowList(), (std::vector<std::string>{"&1 " + names[0], "&2 " + names[1], "&3 " + names[2] + " [x]"}));

    // Choosing an entry activates its window.
    main->SendCommand(ID_WINDOW_FIRST_CHILD);
    AfxPumpMessages();
    EXPECT_EQ(main->MDIGetActive(), children[0]);
    EXPECT_EQ(WindowList(), (std::vector<std::string>{"&1 " + names[0] + " [x]", "&2 " + names[1], "&3 " + names[2]}));

    // The list is in the Window menu itself, after its own items.
    QMenu* windowMenu = nullptr;
    for (QAction* top : QtMainWindowOf(main)->menuBar()->actions())
        if (top->text() == "&Window") windowMenu = top->menu();
    ASSERT_NE(windowMenu, nullptr);
    QStringList texts;
    for (QAction* a : windowMenu->actions())
        if (a->isVisible() && !a->isSeparator()) texts << a->text();
    EXPECT_EQ(texts.mid(texts.size() - 3).join("|").toStdString(),
              "&1 " + names[0] + "|&2 " + names[1] + "|&3 " + names[2]);

    // A closed window leaves the list, and the others are numbered again.
    children[1]->OnClose();
    AfxPumpMessages();
    EXPECT_EQ(WindowList().size(), 2u);
    EXPECT_EQ(WindowList()[1].substr(0, 3), "&2 ");
}

TEST_F(Windows, CtrlF4ClosesTheActiveWindowAndCtrlTabMovesBetweenWindows)
{
    CMDIChildWnd* first = NewBitmap();
    CMDIChildWnd* second = NewBitmap();
    CMDIChildWnd* third = NewBitmap();
    ASSERT_EQ(main->MDIGetActive(), third);
    Key(VK_TAB, MK_CONTROL);
    EXPECT_EQ(main->MDIGetActive(), first);
    Key(VK_TAB, MK_CONTROL);
    EXPECT_EQ(main->MDIGetActive(), second);
    Key(VK_TAB, MK_CONTROL | MK_SHIFT);
    EXPECT_EQ(main->MDIGetActive(), first);
    Key(VK_TAB, MK_CONTROL | MK_SHIFT);
    EXPECT_EQ(main->MDIGetActive(), third);

    // Ctrl+F4 closes only the active window; a second window of its document keeps it open.
    main->SendCommand(ID_WINDOW_NEW);
    AfxPumpMessages();
    CGessoDoc* doc = ActiveDocument();
    ASSERT_EQ(doc->GetViews().size(), 2u);
    Key(VK_F1 + 3, MK_CONTROL);
    EXPECT_EQ(main->GetChildFrames().size(), 3u);
    EXPECT_EQ(doc->GetViews().size(), 1u);

    // The last window of a modified document asks first; No closes it without saving.
    main->MDIActivate(first);
    AfxPumpMessages();
    Paint(ActiveView());
    services.m_nAnswer = IDCANCEL;
    const int asked = services.m_nMessageCount;
    Key(VK_F1 + 3, MK_CONTROL);
    EXPECT_EQ(services.m_nMessageCount, asked + 1);
    EXPECT_EQ(main->GetChildFrames().size(), 3u);   // Cancel keeps it
    services.m_nAnswer = IDNO;
    Key(VK_F1 + 3, MK_CONTROL);
    EXPECT_EQ(main->GetChildFrames().size(), 2u);
}

TEST_F(Windows, NewWindowsOpenSteppedDownAndRightAndCascadeKeepsEveryTitleBarInSight)
{
    std::vector<CMDIChildWnd*> children;
    for (int i = 0; i < 4; ++i)
        children.push_back(NewBitmap());
    const int step = TitleHeight(children[0]);
    ASSERT_GT(step, 10);
    for (size_t i = 0; i < children.size(); ++i)
        EXPECT_EQ(Geometry(children[i]).topLeft(), QPoint(int(i) * step, int(i) * step)) << i;
    for (CMDIChildWnd* c : children)
        EXPECT_FALSE(TitleCovered(c));

    // Windows moved about and one brought to the front, then cascaded.
    Sub(children[3])->move(5, 7);
    Sub(children[2])->move(40, 0);
    main->MDIActivate(children[1]);
    AfxPumpMessages();
    main->SendCommand(ID_WINDOW_CASCADE);
    AfxPumpMessages();
    const QSize area = Sub(children[0])->mdiArea()->viewport()->size();
    for (size_t i = 0; i < children.size(); ++i) {
        const QRect r = Geometry(children[i]);
        EXPECT_EQ(r.topLeft(), QPoint(int(i) * step, int(i) * step)) << i;
        EXPECT_FALSE(TitleCovered(children[i])) << i;
        EXPECT_LE(r.right() + 1, area.width()) << i;
        EXPECT_LE(r.bottom() + 1, area.height()) << i;
        EXPECT_GE(children[i]->GetClientRect().Width(), 392) << i;
        EXPECT_GE(children[i]->GetClientRect().Height(), 270) << i;
    }
    EXPECT_EQ(main->MDIGetActive(), children[1]);   // the active window stays active
}

// A new window opens at the largest zoom at which the whole document fits the main window's area,
// sized to the document at that zoom and unscrolled; a document too big to fit 100 % opens below it.
TEST_F(Windows, NewWindowsOpenAtTheZoomThatShowsTheWholeDocument)
{
    // The picture opened from a file, the bitmap made new: both kinds of opening fit.
    CBitmapData big;
    big.image.Resize(4096, 4096, 8);
    const std::string path = (dir / "big.bmp").string();
    CFilePath p;
    p.SetNarrow(path);
    ASSERT_EQ(big.SaveFile(p), S_OK);
    const struct {
        const char* what;
        CSize size;
        const char* zoom;
    } cases[] = {
        {"320 x 200", {320, 200}, "200%"},
        {"4096 x 4096", {4096, 4096}, "12.5%"},
        {"16 x 16", {16, 16}, "800%"},   // at most 800 %, however small
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMDIChildWnd* child = nullptr;
        if (c.size.cx == 4096) {
            ASSERT_NE(app.OpenDocumentFile(path.c_str()), nullptr);
            AfxPumpMessages();
            AfxIdleUpdate();
            child = main->MDIGetActive();
        } else {
            child = NewBitmap(std::to_string(c.size.cx).c_str(), std::to_string(c.size.cy).c_str());
        }
        ASSERT_NE(child, nullptr);
        CGessoView* view = ActiveView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(ActiveDocument()->m_sizeDocument, c.size);
        EXPECT_EQ(ZoomText(view->GetCanvas().GetZoomNum(), view->GetCanvas().GetZoomDen()), c.zoom);
        AfxIdleUpdate();
        EXPECT_EQ(std::string(main->m_wndStatusBar.GetPaneText(main->m_wndStatusBar.CommandToIndex(ID_INDICATOR_ZOOM))), c.zoom);
        const float zoom = view->GetCanvas().GetZoom();
        const CSize zoomed(int(zoom * float(c.size.cx)), int(zoom * float(c.size.cy)));
        // Whole, unscrolled, the window just big enough, and inside the main window's area.
        EXPECT_EQ(view->GetClientRect().Size(), zoomed);
        EXPECT_EQ(view->GetScrollLimit(), CSize(0, 0));
        EXPECT_EQ(view->GetDeviceScrollPosition(), CPoint(0, 0));
        const QSize area = Sub(child)->mdiArea()->viewport()->size();
        const QRect r = Geometry(child);
        EXPECT_GE(r.left(), 0);
        EXPECT_GE(r.top(), 0);
        EXPECT_LE(r.right() + 1, area.width());
        EXPECT_LE(r.bottom() + 1, area.height());
        // The next zoom in would not fit the area, even with no frame around the view.
        if (zoom < 8.0f) {
            EXPECT_TRUE(2 * zoomed.cx > area.width() || 2 * zoomed.cy > area.height());
        }
    }
}

// The rule behind it: the largest of the view's zooms that fits, the smallest when none does.
TEST(WindowList, FittingZoom)
{
    const struct {
        CSize document, area;
        const char* zoom;
    } cases[] = {
        {{320, 200}, {800, 500}, "200%"}, {{320, 200}, {640, 400}, "200%"}, {{320, 200}, {639, 400}, "100%"},
        {{1, 1}, {10, 10}, "800%"},       {{4096, 4096}, {800, 600}, "12.5%"},
        {{100000, 10}, {800, 600}, "12.5%"},   // fits at no zoom: the smallest
        {{16, 16}, {0, 0}, "12.5%"},
    };
    for (const auto& c : cases) {
        const CZoomLevel& level = FittingZoom(c.document, c.area);
        EXPECT_EQ(ZoomText(level.num, level.den), c.zoom) << c.document.cx << " x " << c.document.cy << " in "
                                                           << c.area.cx << " x " << c.area.cy;
    }
}

// A maximized window's title is the main window's, once: "gesso - [name]" as MDI programs show it,
// following the star; restored, the main title names the document again.
TEST_F(Windows, AMaximizedWindowNamesItsDocumentOnceInTheMainTitle)
{
    CMDIChildWnd* child = NewBitmap();
    ASSERT_NE(child, nullptr);
    const std::string name = child->GetWindowText();
    auto shown = [&] { AfxPumpMessages(); return QtMainWindowOf(main)->windowTitle().toStdString(); };
    Sub(child)->showMaximized();
    EXPECT_EQ(shown(), "gesso - [" + name + "]");
    Paint(ActiveView());
    EXPECT_EQ(shown(), "gesso - [" + name + "*]");
    // A second window, opened maximized as the first one is.
    main->SendCommand(ID_WINDOW_NEW);
    EXPECT_EQ(shown(), "gesso - [" + name + ":2*]");
    Sub(main->MDIGetActive())->showNormal();
    EXPECT_EQ(shown(), "gesso - " + name + ":2*");
    Sub(main->MDIGetActive())->showMaximized();
    EXPECT_EQ(shown(), "gesso - [" + name + ":2*]");
}

// The plain rules behind the titles, the list and the places.
TEST(WindowList, TitlesEntriesAndPlaces)
{
    EXPECT_EQ(DocumentWindowTitle("a.map", 1, 1, false), "a.map");
    EXPECT_EQ(DocumentWindowTitle("a.map", 2, 3, true), "a.map:2*");
    EXPECT_EQ(MainFrameTitle("gesso", ""), "gesso");
    EXPECT_EQ(MainFrameTitle("gesso", "a.map*"), "gesso - a.map*");
    EXPECT_EQ(WindowMenuText(0, "R&D.bmp"), "&1 R&&D.bmp");
    EXPECT_EQ(WindowMenuText(9, "b.bmp"), "10 b.bmp");

    const CRect last(20, 20, 420, 320);
    EXPECT_EQ(NextWindowPosition(nullptr, {400, 300}, {800, 600}, 20), CPoint(0, 0));
    EXPECT_EQ(NextWindowPosition(&last, {400, 300}, {800, 600}, 20), CPoint(40, 40));
    EXPECT_EQ(NextWindowPosition(&last, {400, 300}, {800, 330}, 20), CPoint(0, 0));   // past the bottom

    // Windows as large as the steps allow; too many for the area start again at the top.
    EXPECT_EQ(CascadeWindows(3, {800, 600}, {400, 300}, 20),
              (std::vector<CRect>{{0, 0, 760, 560}, {20, 20, 780, 580}, {40, 40, 800, 600}}));
    const std::vector<CRect> many = CascadeWindows(8, {500, 400}, {400, 300}, 20);
    ASSERT_EQ(many.size(), 8u);
    EXPECT_EQ(many[5].TopLeft(), CPoint(100, 100));
    EXPECT_EQ(many[6].TopLeft(), CPoint(0, 0));
    EXPECT_EQ(many[6].Size(), CSize(400, 300));
    EXPECT_TRUE(CascadeWindows(0, {800, 600}, {400, 300}, 20).empty());
}

}  // namespace
