// The editor's shell under the offscreen platform: start-up, the two menus, which commands are
// enabled, the status panes, the toolbar toggles and docking, File New, the splitter, the About box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>

#include <filesystem>
#include <string>
#include <vector>

#include "app/childfrm.h"
#include "support/scratchdir.h"
#include "app/gessoapp.h"
#include "app/mainfrm.h"
#include "document/gessodoc.h"
#include "model/bitmap.h"
#include "model/objectmap.h"
#include "host/qt/qtframe.h"
#include "host/qt/qttestdrive.h"
#include "layers/maplayer.h"
#include "resources/resources.h"
#include "view/gessoview.h"

namespace {

const std::vector<CString> kNoDocumentMenu{"&File", "&View", "&Help"};
const std::vector<CString> kDocumentMenu{"&File", "&Edit", "&View", "&Window", "&Help"};

// The application with a record of the files it was asked to open.
class ShellApp : public CGessoApp {
public:
    CDocument* OpenDocumentFile(const char* path) override
    {
        opened.emplace_back(path ? path : "");
        return CGessoApp::OpenDocumentFile(path);
    }
    std::vector<std::string> opened;
};

class Shell : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxQtInitialize();
        AfxSetHostServices(&services);   // message boxes answer at once instead of waiting
    }

    void TearDown() override
    {
        CDialog::SetModalHook(nullptr);
        if (app.m_pMainWnd) {
            app.CloseAllDocuments(true);
            app.m_pMainWnd->DestroyWindow();
        }
        AfxPumpMessages();
        AfxSetHostServices(nullptr);
    }

    bool Start(std::vector<std::string> args = {})
    {
        app.SetCommandLine(std::move(args));
        bool started = app.InitInstance();
        main = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
        if (main)
            AfxResizeWindow(main, 900, 700);
        AfxIdleUpdate();
        return started;
    }

    // File New as the menu gives it; returns the new window's first view.
    CGessoView* FileNew()
    {
        main->SendCommand(ID_FILE_NEW);
        AfxPumpMessages();
        AfxIdleUpdate();
        auto* child = dynamic_cast<CChildFrame*>(main->MDIGetActive());
        return child ? dynamic_cast<CGessoView*>(child->m_wndSplitter.GetPane(0, 0)) : nullptr;
    }

    CString Pane(UINT id) const { return main->m_wndStatusBar.GetPaneText(main->m_wndStatusBar.CommandToIndex(id)); }

    struct ItemCase {
        UINT id;
        bool enabled;
    };
    void ExpectItems(std::initializer_list<ItemCase> cases)
    {
        for (const ItemCase& c : cases) {
            CMenuItemState s = main->GetMenuItemState(c.id);
            EXPECT_TRUE(s.found) << c.id;
            EXPECT_EQ(s.enabled, c.enabled) << c.id;
        }
    }

    CHeadlessServices services;
    ShellApp app;
    CMainFrame* main = nullptr;
};

TEST_F(Shell, WithNothingOnTheCommandLineNoDocumentOpens)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->IsWindowVisible());
    EXPECT_TRUE(app.opened.empty());
    EXPECT_EQ(services.m_nMessageCount, 0);
    EXPECT_TRUE(app.GetDocTemplates().front()->GetDocuments().empty());
    EXPECT_TRUE(main->GetChildFrames().empty());
    EXPECT_EQ(main->GetMenuBarTitles(), kNoDocumentMenu);
    EXPECT_EQ(main->GetWindowText(), "gesso");
    ASSERT_NE(app.GetRecentFileList(), nullptr);
    EXPECT_EQ(app.GetRecentFileList()->GetSize(), 4);
}

// As a file manager starts an editor for "Open with": each file named opens in a window of its
// own, a relative name from the working folder; a file of no kind gets the usual message.
TEST_F(Shell, FilesNamedOnTheCommandLineOpenEachInItsWindow)
{
    ScratchDir dir;
    CBitmapData picture;
    picture.image.Resize(8, 8, 8);
    ASSERT_EQ(picture.SaveFile(dir.Path("b.bmp")), S_OK);
    CAnimation map;
    map.frames.resize(2);
    ASSERT_EQ(map.SaveXml(dir.Path("a.xml")), S_OK);
    dir.Write("notes.txt", "not a picture");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.Name(""));

    const bool started = Start({"a.xml", dir.Name("b.bmp"), "notes.txt"});
    std::filesystem::current_path(before);
    ASSERT_TRUE(started);
    EXPECT_EQ(app.opened, (std::vector<std::string>{dir.Name("a.xml"), dir.Name("b.bmp"), dir.Name("notes.txt")}));
    ASSERT_EQ(main->GetChildFrames().size(), 2u);
    EXPECT_EQ(main->GetChildFrames()[0]->GetWindowText(), "a.xml");
    EXPECT_EQ(main->GetChildFrames()[1]->GetWindowText(), "b.bmp");
    EXPECT_EQ(services.m_nMessageCount, 1);
    EXPECT_NE(services.m_strLastMessage.find(AfxLoadString(IDS_OPEN_FAILED)), std::string::npos)
        << services.m_strLastMessage;
    EXPECT_EQ(main->GetMenuBarTitles(), kDocumentMenu);
    EXPECT_EQ((*app.GetRecentFileList())[0], dir.Name("b.bmp"));   // full paths in the recent files
}

// A name in other letter case opens the file on disk under the disk's own name: the file under two
// spellings is one document, and Save writes that file rather than a new one beside it.
TEST_F(Shell, AFileNamedInOtherCaseOpensAsTheFileOnDisk)
{
    ScratchDir dir;
    CBitmapData picture;
    picture.image.Resize(8, 8, 8);
    ASSERT_EQ(picture.SaveFile(dir.Path("level.bmp")), S_OK);

    ASSERT_TRUE(Start({dir.Name("LEVEL.BMP")}));
    ASSERT_EQ(main->GetChildFrames().size(), 1u);
    EXPECT_EQ(main->GetChildFrames()[0]->GetWindowText(), "level.bmp");
    CDocument* doc = main->GetChildFrames()[0]->GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(app.OpenDocumentFile(dir.Name("level.bmp").c_str()), doc);
    EXPECT_EQ(main->GetChildFrames().size(), 1u);

    doc->SetModifiedFlag(true);
    ASSERT_TRUE(main->SendCommand(ID_FILE_SAVE));
    AfxPumpMessages();
    EXPECT_FALSE(doc->IsModified());
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Name("")))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"level.bmp"});
}

// Several files dropped on the main window at once open; a file of no kind gets the usual message.
TEST_F(Shell, FilesDroppedOnTheMainWindowOpen)
{
    ASSERT_TRUE(Start());
    ScratchDir dir;
    CBitmapData picture;
    picture.image.Resize(8, 8, 8);
    ASSERT_EQ(picture.SaveFile(dir.Path("one.bmp")), S_OK);
    ASSERT_EQ(picture.SaveFile(dir.Path("two.pcx")), S_OK);
    dir.Write("readme.doc", "words");
    EXPECT_TRUE(AfxSendDropEvent(main, {300, 300}, {dir.Name("one.bmp"), dir.Name("two.pcx"), dir.Name("readme.doc")}));
    AfxPumpMessages();
    EXPECT_EQ(app.opened, (std::vector<std::string>{dir.Name("one.bmp"), dir.Name("two.pcx"), dir.Name("readme.doc")}));
    ASSERT_EQ(main->GetChildFrames().size(), 2u);
    EXPECT_EQ(services.m_nMessageCount, 1);

    // Dropped on a document's view, they open just the same.
    CGessoView* view = dynamic_cast<CGessoView*>(main->GetChildFrames()[0]->GetActiveView());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(picture.SaveFile(dir.Path("three.bmp")), S_OK);
    EXPECT_TRUE(AfxSendDropEvent(view, {10, 10}, {dir.Name("three.bmp")}));
    AfxPumpMessages();
    EXPECT_EQ(main->GetChildFrames().size(), 3u);
    EXPECT_EQ(main->MDIGetActive()->GetWindowText(), "three.bmp");
    // Something that is not a file is refused.
    EXPECT_FALSE(AfxSendDropEvent(main, {300, 300}, {}));
}

// Several files that do not open, dropped at once, are named in one message, after the good
// one has opened.
TEST_F(Shell, BadFilesDroppedTogetherAreListedInOneMessage)
{
    ASSERT_TRUE(Start());
    ScratchDir dir;
    CBitmapData picture;
    picture.image.Resize(8, 8, 8);
    ASSERT_EQ(picture.SaveFile(dir.Path("good.bmp")), S_OK);
    dir.Write("notes.doc", "words");
    dir.Write("broken.bmp", "BM");
    EXPECT_TRUE(AfxSendDropEvent(main, {300, 300}, {dir.Name("notes.doc"), dir.Name("good.bmp"), dir.Name("broken.bmp")}));
    AfxPumpMessages();
    EXPECT_EQ(main->GetChildFrames().size(), 1u);
    EXPECT_EQ(services.m_nMessageCount, 1);
    const std::string& text = services.m_strLastMessage;
    EXPECT_EQ(text.rfind("2 files could not be opened:", 0), 0u) << text;
    EXPECT_NE(text.find("notes.doc"), std::string::npos) << text;
    EXPECT_NE(text.find("broken.bmp"), std::string::npos) << text;
    EXPECT_LT(text.find("notes.doc"), text.find("broken.bmp")) << text;
    // The line each failure's own message opens with is left to the heading.
    EXPECT_EQ(text.find("could not open this document"), std::string::npos) << text;
}

TEST_F(Shell, TheFrameworksOwnSwitchesStillActOnTheCommandLine)
{
    // Prints the file named and ends, as the shell expects; here the file is missing, which is said.
    EXPECT_FALSE(Start({"/p", "MISSING.MAP"}));
    EXPECT_EQ(app.opened, std::vector<std::string>{"MISSING.MAP"});
}

TEST_F(Shell, WithoutADocumentTheFirstMenuShowsAndOnlyHandledCommandsAreEnabled)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(main->GetMenuBarTitles(), kNoDocumentMenu);
    ExpectItems({
        {ID_FILE_OPEN, true},
        {ID_FILE_PRINT_SETUP, true},
        {ID_APP_EXIT, true},
        {ID_APP_ABOUT, true},
        {ID_HELP_FINDER, true},
        {ID_FILE_NEW_MAP, false},
        {ID_FILE_NEW_OBJECTMAP, false},
        {ID_FILE_MRU_FILE1, false},   // the list is empty
        {ID_VIEW_TOOLBAR, true},
        {ID_VIEW_DRAWTOOLBAR, true},
        {ID_VIEW_ANIMTOOLBAR, true},
        {ID_VIEW_STATUS_BAR, true},
    });
    EXPECT_EQ(main->GetMenuItemState(ID_FILE_MRU_FILE1).text, "Recent File");
    for (UINT id : {ID_INDICATOR_LAYER, ID_INDICATOR_FRAME, ID_INDICATOR_POSITION, ID_INDICATOR_TYPE})
        EXPECT_EQ(Pane(id), " ") << id;
    EXPECT_EQ(Pane(ID_INDICATOR_ZOOM), "");   // nobody answers for it without a document
}

TEST_F(Shell, FileNewOpensASplittableWindowWithTheDocumentMenu)
{
    ASSERT_TRUE(Start());
    CGessoView* view = FileNew();
    ASSERT_NE(view, nullptr);
    CGessoDoc* doc = view->GetDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_layers.size(), 1u);
    EXPECT_EQ(doc->m_sizeDocument, CSize(16, 16));
    EXPECT_EQ(main->GetMenuBarTitles(), kDocumentMenu);
    EXPECT_EQ(main->GetWindowText(), "gesso - Gesso1");

    auto* child = static_cast<CChildFrame*>(main->MDIGetActive());
    CSplitterWnd& split = child->m_wndSplitter;
    EXPECT_EQ(split.GetMaxRowCount(), 2);
    EXPECT_EQ(split.GetMaxColumnCount(), 2);
    EXPECT_EQ(split.GetRowCount() * split.GetColumnCount(), 1);
    main->SendCommand(ID_WINDOW_SPLIT);
    AfxPumpMessages();
    ASSERT_EQ(split.GetRowCount(), 2);
    ASSERT_EQ(split.GetColumnCount(), 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            auto* pane = dynamic_cast<CGessoView*>(split.GetPane(r, c));
            ASSERT_NE(pane, nullptr);
            EXPECT_EQ(pane->GetDocument(), doc);
        }
    EXPECT_EQ(doc->GetViews().size(), 4u);

    // Closing the last window brings the first menu back.
    main->SendCommand(ID_FILE_CLOSE);
    AfxPumpMessages();
    EXPECT_TRUE(main->GetChildFrames().empty());
    EXPECT_EQ(main->GetMenuBarTitles(), kNoDocumentMenu);
}

TEST_F(Shell, WithADocumentCommandsWithoutAHandlerStayGreyed)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(FileNew(), nullptr);
    ExpectItems({
        {ID_FILE_NEW_MAP, false},
        {ID_FILE_NEW_OBJECTMAP, false},
        {ID_FILE_CONVERT_BITMAP, false},
        {ID_FILE_CONVERT_MAP, false},
        {ID_FILE_CREATE_INDEXMAP, false},
        {ID_EDIT_UNDO, false},
        {ID_LAYER_TOP, false},
        // The document steps frames, the view zooms, the framework does the rest.
        {ID_ANIM_REWIND, true},
        {ID_ANIM_NEXT, true},
        {ID_ZOOM_800, true},
        {ID_ZOOM_12, true},
        {ID_FILE_CLOSE, true},
        {ID_FILE_SAVE, true},
        {ID_FILE_SAVE_AS, true},
        {ID_FILE_PRINT, true},
        {ID_FILE_PRINT_PREVIEW, true},
        {ID_WINDOW_NEW, true},
        {ID_WINDOW_SPLIT, true},
    });
    EXPECT_TRUE(main->m_wndAnimBar.IsButtonEnabled(main->m_wndAnimBar.CommandToIndex(ID_ANIM_NEXT)));
}

TEST_F(Shell, AnimationMenuAndToolbarFollowWhatTheDocumentCanPlay)
{
    ASSERT_TRUE(Start());
    CGessoView* view = FileNew();
    ASSERT_NE(view, nullptr);
    CGessoDoc* doc = view->GetDocument();
    CToolBar& anim = main->m_wndAnimBar;
    // The current layer becomes a tiled map of this many frames (none: the new document's stack).
    auto stack = [&](int frames) {
        if (frames < 0)
            return;
        auto* map = new CMapLayer(doc);
        map->m_map.maps.resize(size_t(frames));
        doc->m_layers.push_back(map);
        doc->SelectLayer(map);
    };
    struct State {
        bool enabled;
        bool checked;
    };
    struct Case {
        const char* name;
        int frames;        // -1: the new document's Default layer alone
        UINT command;      // sent before looking, 0 for none
        State play, review, pause, gotoFrame, speed;
    } cases[] = {
        {"new document", -1, 0, {false, false}, {false, false}, {false, false}, {false, false}, {false, false}},
        {"no frames", 0, 0, {false, false}, {false, false}, {false, false}, {false, false}, {true, false}},
        {"one frame", 1, 0, {false, false}, {false, false}, {false, false}, {false, false}, {true, false}},
        {"three frames", 3, 0, {true, false}, {true, false}, {true, false}, {true, false}, {true, false}},
        {"playing", 3, ID_ANIM_PLAY, {true, true}, {true, false}, {true, false}, {true, false}, {true, false}},
        {"reviewing", 3, ID_ANIM_REVIEW, {true, false}, {true, true}, {true, false}, {true, false}, {true, false}},
        {"paused", 3, ID_ANIM_PAUSE, {true, false}, {true, false}, {true, false}, {true, false}, {true, false}},
    };
    for (const Case& c : cases) {
        if (c.command == 0) {
            doc->Pause();
            while (doc->m_layers.size() > 1) {
                delete doc->m_layers.back();
                doc->m_layers.pop_back();
            }
            stack(c.frames);
        } else {
            ASSERT_TRUE(main->SendCommand(c.command)) << c.name;
        }
        AfxIdleUpdate();
        const std::pair<UINT, State> items[] = {{ID_ANIM_PLAY, c.play},   {ID_ANIM_REVIEW, c.review},
                                                {ID_ANIM_PAUSE, c.pause}, {ID_ANIM_GOTO, c.gotoFrame},
                                                {ID_ANIM_SPEED, c.speed}};
        for (const auto& [id, state] : items) {
            const CMenuItemState item = main->GetMenuItemState(id);
            EXPECT_EQ(item.enabled, state.enabled) << c.name << " " << id;
            EXPECT_EQ(item.checked, state.checked) << c.name << " " << id;
            // The animation toolbar's button of the command agrees with the menu.
            if (const int index = anim.CommandToIndex(id); index >= 0) {
                EXPECT_EQ(anim.IsButtonEnabled(index), state.enabled) << c.name << " " << id;
                EXPECT_EQ(anim.IsButtonChecked(index), state.checked) << c.name << " " << id;
            }
        }
    }
    doc->Pause();
}

TEST_F(Shell, ItemsThatAreAlsoButtonsKeepTheirMenuTexts)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(FileNew(), nullptr);
    struct Case {
        UINT id;
        const char* text;
    } cases[] = {
        {ID_FILE_OPEN, "&Open...\tCtrl+O"},
        {ID_FILE_SAVE, "&Save\tCtrl+S"},
        {ID_EDIT_CUT, "Cu&t\tCtrl+X"},
        {ID_DRAW_SELECT, "&Select\tS"},
        {ID_ANIM_GOTO, "&Goto Frame\tCtrl+G"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(main->GetMenuItemState(c.id).text, c.text) << c.id;
}

TEST_F(Shell, StatusPanesShowTheActiveDocumentsTexts)
{
    ASSERT_TRUE(Start());
    CGessoView* view = FileNew();
    ASSERT_NE(view, nullptr);
    view->GetDocument()->m_strPositionText = "(3,4)";
    main->SendCommand(ID_ZOOM_12);
    AfxIdleUpdate();
    EXPECT_EQ(Pane(ID_INDICATOR_ZOOM), "12.5%");
    EXPECT_EQ(Pane(ID_INDICATOR_POSITION), "(3,4)");
    EXPECT_EQ(Pane(ID_INDICATOR_LAYER), " ");   // File New has no Active layer
}

// The pointer on a menu item shows the item's prompt in the message pane; leaving the item
// brings back the idle message.
TEST_F(Shell, AMenuItemsPromptShowsInTheMessagePane)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(FileNew(), nullptr);
    QMainWindow* window = QtMainWindowOf(main);
    ASSERT_NE(window, nullptr);
    QAction* item = nullptr;
    for (QAction* a : window->actions())
        if (a->data().toUInt() == ID_APP_ABOUT)
            item = a;
    ASSERT_NE(item, nullptr);
    // The texts of the panes a user can see.
    auto shown = [window]() {
        QStringList texts;
        for (QLabel* label : window->statusBar()->findChildren<QLabel*>())
            if (label->isVisible())
                texts << label->text();
        return texts.join("|").toStdString();
    };
    // An open menu tells the bar it came from, and so the main window, what is under the pointer.
    ASSERT_TRUE(item->showStatusText(window->menuBar()));
    AfxPumpMessages();
    EXPECT_EQ(shown().find("Display program information, version number and copyright|"), 0u) << shown();

    QStatusTipEvent leave{QString()};
    QApplication::sendEvent(window->menuBar(), &leave);
    AfxPumpMessages();
    EXPECT_EQ(shown().find("For Help, press F1|"), 0u) << shown();
}

// Every pane of the status bar lies inside the window with the idle message whole; the budget pane
// takes room only while a check shows its budget, and when room runs short the message gives way.
TEST_F(Shell, TheStatusBarsPanesLieInsideTheWindow)
{
    ASSERT_TRUE(Start());
    QMainWindow* window = QtMainWindowOf(main);
    ASSERT_NE(window, nullptr);
    QStatusBar* bar = window->statusBar();
    auto panes = [bar]() {
        QList<QLabel*> labels;
        for (QLabel* label : bar->findChildren<QLabel*>())
            if (label->isVisible())
                labels << label;
        std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
        return labels;
    };
    auto whole = [](QLabel* label) { return label->width() >= label->fontMetrics().horizontalAdvance(label->text()); };
    const int check = main->m_wndStatusBar.CommandToIndex(ID_INDICATOR_CHECK);
    ASSERT_GE(check, 0);
    const struct {
        const char* budget;
        int width;
        size_t panes;
        bool messageWhole;
    } cases[] = {
        {" ", 800, 6, true},
        {" ", 560, 6, false},
        {"312/512 chars · 3/4 palettes · 2 problems", 800, 7, false},
    };
    for (const auto& c : cases) {
        main->m_wndStatusBar.SetPaneText(check, c.budget);
        AfxResizeWindow(main, c.width, 600);
        AfxPumpMessages();
        const QList<QLabel*> shown = panes();
        ASSERT_EQ(size_t(shown.size()), c.panes) << c.width << " " << c.budget;
        EXPECT_EQ(shown.front()->text(), "For Help, press F1");
        EXPECT_EQ(whole(shown.front()), c.messageWhole) << c.width << " " << c.budget;
        for (QLabel* label : shown.mid(1)) {
            EXPECT_TRUE(whole(label)) << c.width << " " << label->text().toStdString();
            EXPECT_LE(label->geometry().right(), bar->width()) << c.width << " " << label->text().toStdString();
        }
    }
}

TEST_F(Shell, EachToggleHidesAndShowsItsOwnBarAndChecksTheItemWhileShown)
{
    ASSERT_TRUE(Start());
    struct Case {
        UINT command;
        CControlBar* bar;
    } cases[] = {
        {ID_VIEW_TOOLBAR, &main->m_wndToolBar},   // the first bar with the shared number
        {ID_VIEW_DRAWTOOLBAR, &main->m_wndDrawBar},
        {ID_VIEW_ANIMTOOLBAR, &main->m_wndAnimBar},
        {ID_VIEW_STATUS_BAR, &main->m_wndStatusBar},
    };
    auto visible = [&]() {
        std::vector<bool> v;
        for (const Case& c : cases) v.push_back(c.bar->IsWindowVisible());
        return v;
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        std::vector<bool> expected(std::size(cases), true);
        ASSERT_EQ(visible(), expected);
        EXPECT_TRUE(main->GetMenuItemState(c.command).checked) << c.command;
        ASSERT_TRUE(main->SendCommand(c.command));
        expected[i] = false;
        EXPECT_EQ(visible(), expected) << c.command;
        EXPECT_FALSE(main->GetMenuItemState(c.command).checked) << c.command;
        ASSERT_TRUE(main->SendCommand(c.command));
        EXPECT_TRUE(c.bar->IsWindowVisible()) << c.command;
        EXPECT_TRUE(main->GetMenuItemState(c.command).checked) << c.command;
    }
}

TEST_F(Shell, TheThreeToolbarsShareTheTopRowMainFirst)
{
    ASSERT_TRUE(Start());
    AfxPumpMessages();
    CRect mainBar, drawBar, animBar;
    main->m_wndToolBar.GetWindowRect(&mainBar);
    main->m_wndDrawBar.GetWindowRect(&drawBar);
    main->m_wndAnimBar.GetWindowRect(&animBar);
    EXPECT_EQ(drawBar.top, mainBar.top);
    EXPECT_EQ(animBar.top, mainBar.top);
    EXPECT_LE(mainBar.right, drawBar.left);
    EXPECT_LE(drawBar.right, animBar.left);
    EXPECT_EQ(main->m_wndToolBar.GetItemID(0), static_cast<UINT>(ID_FILE_NEW));
    EXPECT_EQ(main->m_wndDrawBar.GetItemID(0), static_cast<UINT>(ID_DRAW_SELECT));
    EXPECT_EQ(main->m_wndAnimBar.GetItemID(0), static_cast<UINT>(ID_ANIM_GOTO));
}

// Whether the icon, drawn at each size it is drawn at, shows exactly the picture of that resource.
void ExpectIconIs(const QIcon& icon, int id)
{
    ASSERT_FALSE(icon.isNull());
    for (int size : kIconSizes) {
        const std::vector<uint32_t> art = GetIconImage(id, size);
        ASSERT_EQ(art.size(), size_t(size) * size);
        const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(size, size));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const uint32_t p = art[size_t(y) * size + x];
                ASSERT_EQ(image.pixel(x, y), p == kTransparentPixel ? 0u : 0xFF000000u | p)
                    << id << " at " << size << ": " << x << "," << y;
            }
    }
}

// A disabled button is clearly greyed: no colour, and far less contrast with the bar than the
// same picture enabled; black line art (Play) included.
TEST_F(Shell, DisabledToolbarButtonsAreClearlyGreyed)
{
    ASSERT_TRUE(Start());
    AfxPumpMessages(20);
    struct Contrast {
        int most = 0;       // largest difference from the bar's colour
        bool grey = true;   // every pixel without colour
    };
    auto measure = [](QToolButton* button) {
        const QImage shot = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb bar = shot.pixel(1, 1);
        Contrast c;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb p = shot.pixel(x, y);
                c.most = std::max({c.most, std::abs(qRed(p) - qRed(bar)), std::abs(qGreen(p) - qGreen(bar)),
                                   std::abs(qBlue(p) - qBlue(bar))});
                c.grey = c.grey && std::abs(qRed(p) - qGreen(p)) < 10 && std::abs(qGreen(p) - qBlue(p)) < 10;
            }
        return c;
    };
    for (UINT id : {UINT(ID_ANIM_PLAY), UINT(ID_FILE_SAVE), UINT(ID_DRAW_SPRITE)}) {
        QAction* action = QtCommandAction(main, id);
        ASSERT_NE(action, nullptr) << id;
        ASSERT_FALSE(action->isEnabled()) << id;
        QToolButton* button = nullptr;
        for (QToolBar* bar : QtMainWindowOf(main)->findChildren<QToolBar*>())
            if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(action))) button = b;
        ASSERT_NE(button, nullptr) << id;
        const Contrast disabled = measure(button);
        action->setEnabled(true);
        const Contrast enabled = measure(button);
        action->setEnabled(false);
        EXPECT_TRUE(disabled.grey) << id;
        EXPECT_LT(disabled.most, 100) << id;
        EXPECT_GT(enabled.most, 150) << id;
    }
}

TEST_F(Shell, TheMainWindowShowsTheApplicationIconAndADocumentWindowTheDocumentIcon)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(FileNew(), nullptr);
    QMainWindow* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->property("gessoWnd").value<quintptr>() == reinterpret_cast<quintptr>(static_cast<CWnd*>(main)))
            window = qobject_cast<QMainWindow*>(w);
    ASSERT_NE(window, nullptr);
    ExpectIconIs(window->windowIcon(), IDR_MAINFRAME);
    ExpectIconIs(QApplication::windowIcon(), IDR_MAINFRAME);   // what dialogs show
    const QList<QMdiSubWindow*> children = window->findChildren<QMdiSubWindow*>();
    ASSERT_EQ(children.size(), 1);
    ExpectIconIs(children.front()->windowIcon(), IDR_GESSOTYPE);
}

TEST_F(Shell, AboutShowsTheAboutBoxModally)
{
    ASSERT_TRUE(Start());
    UINT shown = 0;
    CDialog::SetModalHook([&](CDialog& dlg) {
        shown = dlg.GetTemplateID();
        return IDOK;
    });
    EXPECT_TRUE(main->SendCommand(ID_APP_ABOUT));
    EXPECT_EQ(shown, static_cast<UINT>(IDD_ABOUTBOX));
}

// The About box's icon control shows the application's icon, not an empty space.
TEST_F(Shell, AboutBoxShowsTheApplicationIcon)
{
    ASSERT_TRUE(Start());
    QImage shown;
    bool ran = false;
    AfxRunLater([&]() {
        ran = true;
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        for (QLabel* label : box->findChildren<QLabel*>())
            if (!label->pixmap().isNull())
                shown = label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        box->close();
    });
    EXPECT_TRUE(main->SendCommand(ID_APP_ABOUT));
    ASSERT_TRUE(ran);
    ASSERT_FALSE(shown.isNull());
    const QImage expected = QApplication::windowIcon().pixmap(shown.size()).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown, expected);
}

TEST_F(Shell, NewDocumentFromTemplateNeedsATemplate)
{
    EXPECT_EQ(app.NewDocumentFromTemplate(), nullptr);
    ASSERT_TRUE(Start());
    CGessoDoc* doc = app.NewDocumentFromTemplate();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_layers.size(), 1u);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(main->GetChildFrames().size(), 1u);
}

}  // namespace
