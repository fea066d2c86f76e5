// Frames without a display: a platform of plain C++ whose windows keep what the frames ask of
// them, so that routing, the items' states, titles and the numbers of a document's windows, the
// Window menu, the menu bar, closing, the pane commands and the splitter's bars are tested as
// the logic they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/framework.h"

namespace {

// ---- A platform of plain C++ ---------------------------------------------------------------------

// A frame's window: the title, size and visibility of every window, and what a main frame or a
// document window is asked for. The main frame's items are those of the commands it was told
// of, of the toolbars' buttons and of the Window menu's list, as a real menu bar has them.
class TestFramePeer : public CHeadlessPeer, public CFramePeer {
public:
    TestFramePeer(CFrameWnd* frame, FrameKind kind, TestFramePeer* area) : m_frame(frame), m_kind(kind), m_area(area)
    {
        if (kind == FrameKind::Document)
            m_rcWindow = CRect(0, 0, 400, 300);
    }
    ~TestFramePeer() override
    {
        if (m_area) m_area->Forget(static_cast<CMDIChildWnd*>(m_frame));
    }

    void AddItem(UINT id) { m_items[id].found = true; }

    // The main frame's.
    void ShowMenu(int menuId) override { m_nMenu = menuId; }
    std::vector<UINT> GetCommandIds() const override
    {
        std::vector<UINT> ids;
        for (const auto& entry : m_items)
            ids.push_back(entry.first);
        return ids;
    }
    void SetCommandState(UINT id, const CCmdUI& ui) override
    {
        CMenuItemState& item = m_items[id];
        item.found = true;
        item.enabled = ui.m_bEnabled;
        item.checked = ui.m_bCheckChanged && ui.m_nCheck != 0;
        if (ui.m_bTextChanged) item.text = ui.m_strText;
    }
    CMenuItemState GetMenuItemState(UINT id) const override
    {
        auto it = m_items.find(id);
        return it == m_items.end() ? CMenuItemState() : it->second;
    }
    void ShowWindowList(size_t count) override
    {
        m_nWindowList = count;
        for (UINT i = 0; i < count; ++i)
            AddItem(ID_WINDOW_FIRST_CHILD + i);
    }
    std::vector<CMDIChildWnd*> GetChildFrames() const override { return m_children; }
    CMDIChildWnd* GetActiveChild() const override { return m_activation.empty() ? nullptr : m_activation.back(); }
    void ActivateChild(CMDIChildWnd* child) override
    {
        if (GetActiveChild() == child || std::find(m_children.begin(), m_children.end(), child) == m_children.end())
            return;
        m_activation.erase(std::remove(m_activation.begin(), m_activation.end(), child), m_activation.end());
        m_activation.push_back(child);
        static_cast<CMDIFrameWnd*>(m_frame)->OnChildActivated();
    }
    void ActivateNextChild(bool previous) override
    {
        auto it = std::find(m_children.begin(), m_children.end(), GetActiveChild());
        if (it == m_children.end())
            return;
        const size_t n = m_children.size(), at = static_cast<size_t>(it - m_children.begin());
        ActivateChild(m_children[(at + (previous ? n - 1 : 1)) % n]);
    }

    // A document window's.
    void ShowFrame(int cmdShow) override
    {
        m_shows.push_back(cmdShow);
        m_bVisible = true;
        if (cmdShow == SW_SHOWNORMAL) m_bMinimized = false;
    }
    bool IsMinimized() const override { return m_bMinimized; }
    void LeaveArea() override
    {
        if (m_area) m_area->Forget(static_cast<CMDIChildWnd*>(m_frame));
        m_area = nullptr;
    }

    // A window going from the area: the one active before it becomes active again.
    void Forget(CMDIChildWnd* child)
    {
        const bool wasActive = GetActiveChild() == child;
        m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
        m_activation.erase(std::remove(m_activation.begin(), m_activation.end(), child), m_activation.end());
        if (wasActive)
            static_cast<CMDIFrameWnd*>(m_frame)->OnChildActivated();
    }

    CFrameWnd* m_frame;
    FrameKind m_kind;
    TestFramePeer* m_area;                    // a document window's main frame
    int m_nMenu = 0;                          // menu resource shown
    std::map<UINT, CMenuItemState> m_items;
    size_t m_nWindowList = 0;
    std::vector<CMDIChildWnd*> m_children;    // in the order they were made
    std::vector<CMDIChildWnd*> m_activation;  // the active one last
    std::vector<int> m_shows;
    bool m_bMinimized = false;
};

class TestBarPeer : public CHeadlessPeer, public CControlBarPeer {
public:
    explicit TestBarPeer(TestFramePeer* frame) : m_frame(frame) {}
    void SetButtons(const std::vector<UINT>& ids) override
    {
        for (UINT id : ids)
            if (id) m_frame->AddItem(id);
    }
    void SetPanes(const std::vector<UINT>& ids) override { m_panes.assign(ids.size(), ""); }
    void SetPaneText(int index, const char* text) override { m_panes.at(static_cast<size_t>(index)) = text; }
    void SetMessageText(const char* text) override { m_message = text; }

    TestFramePeer* m_frame;
    std::vector<std::string> m_panes;
    std::string m_message;
};

TestFramePeer* PeerOf(const CWnd* wnd) { return wnd ? dynamic_cast<TestFramePeer*>(wnd->GetPeer()) : nullptr; }

struct TestPlatform : CWndPlatform {
    std::unique_ptr<CWndPeer> CreatePeer(CWnd*, CWnd*, DWORD, const CRect&) override { return std::make_unique<CHeadlessPeer>(); }
    std::unique_ptr<CWndPeer> CreateFramePeer(CFrameWnd* frame, FrameKind kind, CFrameWnd* mainFrame) override
    {
        if (kind != FrameKind::Document)
            return std::make_unique<TestFramePeer>(frame, kind, nullptr);
        TestFramePeer* area = PeerOf(mainFrame);
        auto* child = dynamic_cast<CMDIChildWnd*>(frame);
        if (!area || area->m_kind != FrameKind::Main || !child)
            return nullptr;
        area->m_children.push_back(child);
        return std::make_unique<TestFramePeer>(frame, kind, area);
    }
    std::unique_ptr<CWndPeer> CreateBarPeer(CControlBar*, CFrameWnd* frame, bool) override
    {
        TestFramePeer* peer = PeerOf(frame);
        if (!peer || peer->m_kind != FrameKind::Main)
            return nullptr;
        return std::make_unique<TestBarPeer>(peer);
    }
    int m_nClosed = 0;
    void MainFrameClosed() override { ++m_nClosed; }
};

// ---- The program's classes ------------------------------------------------------------------------

// Each level handles the commands of its own level and of every level before it, and writes its
// name down when it runs one: the first in the chain that handles a command runs it.
constexpr UINT kViewCmd = 2101, kDocCmd = 2102, kChildCmd = 2103, kMainCmd = 2104, kAppCmd = 2105, kNobody = 2106;
constexpr UINT kCheckedByView = 2107, kTextFromDoc = 2108, kPaneOfDoc = 2109, kPaneOfNobody = 2110;
constexpr UINT kThrows = 2111, kRunsOutOfMemory = 2112, kThrowsAnything = 2113;  // handlers that fail
std::vector<std::string> g_ran;

class TDoc : public CDocument {
public:
    void OnRun(UINT) { g_ran.push_back("document"); }
    void OnFail(UINT id)
    {
        if (id == kThrows)
            throw std::length_error("cannot create std::vector larger than max_size()");
        if (id == kRunsOutOfMemory)
            throw std::bad_alloc();
        throw 7;
    }
    void OnUpdateText(CCmdUI* ui) { ui->SetText("from the document"); }
    void OnUpdatePane(CCmdUI* ui) { ui->SetText(GetTitle().c_str()); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TDoc, CDocument)
    ON_COMMAND_RANGE(kViewCmd, kDocCmd, OnRun)
    ON_COMMAND_RANGE(kThrows, kThrowsAnything, OnFail)
    ON_UPDATE_COMMAND_UI(kTextFromDoc, OnUpdateText)
    ON_UPDATE_COMMAND_UI(kPaneOfDoc, OnUpdatePane)
END_MESSAGE_MAP()

class TView : public CScrollView {
public:
    std::vector<std::string> activations;   // "+" activated, "-" deactivated
    int initialUpdates = 0;
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override
    {
        ++initialUpdates;
        SetScrollSizes(MM_TEXT, CSize(1000, 1000));
        CScrollView::OnInitialUpdate();
    }
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override
    {
        activations.push_back(activate ? "+" : "-");
        CScrollView::OnActivateView(activate, activated, deactivated);
    }
    void OnRun() { g_ran.push_back("view"); }
    void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TView, CScrollView)
    ON_COMMAND(kViewCmd, OnRun)
    ON_UPDATE_COMMAND_UI(kCheckedByView, OnUpdateChecked)
END_MESSAGE_MAP()

class TChild : public CMDIChildWnd {
public:
    CSplitterWnd m_wndSplitter;
    bool OnCreateClient(CCreateContext* context) override
    {
        return m_wndSplitter.Create(this, 2, 2, CSize(10, 10), context);
    }
    void OnRun(UINT) { g_ran.push_back("child"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TChild, CMDIChildWnd)
    ON_COMMAND_RANGE(kViewCmd, kChildCmd, OnRun)
END_MESSAGE_MAP()

// A document window without a splitter: its frame makes one view.
class TPlainChild : public CMDIChildWnd {};

class TMain : public CMDIFrameWnd {
public:
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;
    int OnCreate(CCreateContext* context) override
    {
        if (CMDIFrameWnd::OnCreate(context) == -1) return -1;
        static const UINT panes[] = {ID_SEPARATOR, kPaneOfDoc, kPaneOfNobody};
        if (!m_wndToolBar.Create(this) || !m_wndToolBar.LoadToolBar(IDR_MAINFRAME)) return -1;
        if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(panes, 3)) return -1;
        return 0;
    }
    void OnRun(UINT) { g_ran.push_back("main"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TMain, CMDIFrameWnd)
    ON_COMMAND_RANGE(kViewCmd, kMainCmd, OnRun)
END_MESSAGE_MAP()

class TApp : public CWinApp {
public:
    void OnRun(UINT) { g_ran.push_back("app"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TApp, CWinApp)
    ON_COMMAND_RANGE(kViewCmd, kAppCmd, OnRun)
END_MESSAGE_MAP()

constexpr UINT kNoMenuType = 9990;   // a document kind without a menu of its own

class Frames : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxSetWndPlatform(&platform);
        AfxSetHostServices(&services);
        g_ran.clear();
        app.AddDocTemplate(new CMultiDocTemplate(IDR_GESSOTYPE, RUNTIME_CLASS(TDoc), RUNTIME_CLASS(TChild), RUNTIME_CLASS(TView)));
        app.AddDocTemplate(new CMultiDocTemplate(kNoMenuType, RUNTIME_CLASS(TDoc), RUNTIME_CLASS(TPlainChild), RUNTIME_CLASS(TView)));
        main = new TMain;
        ASSERT_TRUE(main->LoadFrame(IDR_MAINFRAME));
        app.m_pMainWnd = main;
        main->ShowWindow(SW_SHOW);
        mainPeer = PeerOf(main);
        for (UINT id : {kViewCmd, kDocCmd, kChildCmd, kMainCmd, kAppCmd, kNobody, kCheckedByView, kTextFromDoc,
                        UINT(ID_WINDOW_NEW), UINT(ID_WINDOW_SPLIT), UINT(ID_NEXT_PANE), UINT(ID_VIEW_STATUS_BAR)})
            mainPeer->AddItem(id);
    }
    void TearDown() override
    {
        if (app.m_pMainWnd) {
            app.CloseAllDocuments(true);
            app.m_pMainWnd->DestroyWindow();
        }
        AfxSetHostServices(saved.services);
        AfxSetWndPlatform(saved.platform);
    }

    // A new document of the kind of template index in a window of its own; returns that window.
    CMDIChildWnd* Open(size_t index)
    {
        CDocument* doc = app.GetDocTemplates().at(index)->OpenDocumentFile(nullptr);
        return doc ? dynamic_cast<CMDIChildWnd*>(doc->GetViews().back()->GetParentFrame()) : nullptr;
    }
    // The same for the kind whose windows split.
    TChild* Open() { return dynamic_cast<TChild*>(Open(0)); }
    // Another window of the active window's document, as Window > New Window makes it.
    CMDIChildWnd* NewWindow()
    {
        main->SendCommand(ID_WINDOW_NEW);
        return main->MDIGetActive();
    }
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> out;
        for (CMDIChildWnd* child : main->GetChildFrames())
            out.push_back(child->GetWindowText());
        return out;
    }
    // The Window menu's list as it shows after the idle update: "&1 Gesso1 [x]".
    std::vector<std::string> WindowList()
    {
        main->UpdateCmdUIs();
        std::vector<std::string> out;
        for (UINT i = 0; i < mainPeer->m_nWindowList; ++i) {
            CMenuItemState s = main->GetMenuItemState(ID_WINDOW_FIRST_CHILD + i);
            if (s.enabled)
                out.push_back(std::string(s.text) + (s.checked ? " [x]" : ""));
        }
        return out;
    }
    std::vector<std::string> Ran(UINT id)
    {
        g_ran.clear();
        main->SendCommand(id);
        return g_ran;
    }

    struct Saved {
        CWndPlatform* platform = AfxGetWndPlatform();
        CHostServices* services = AfxGetHostServices();
    } saved;
    TestPlatform platform;
    CHeadlessServices services;
    TApp app;
    TMain* main = nullptr;
    TestFramePeer* mainPeer = nullptr;
};

// ---- Routing and the items' states ------------------------------------------------------------

TEST_F(Frames, CommandsGoFromTheActiveViewThroughItsDocumentAndFramesToTheApplication)
{
    using Log = std::vector<std::string>;
    struct Case { UINT id; Log withWindow; Log withoutWindow; } cases[] = {
        {kViewCmd, {"view"}, {"main"}},
        {kDocCmd, {"document"}, {"main"}},
        {kChildCmd, {"child"}, {"main"}},
        {kMainCmd, {"main"}, {"main"}},
        {kAppCmd, {"app"}, {"app"}},
        {kNobody, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ran(c.id), c.withoutWindow) << c.id;
    TChild* child = Open();
    ASSERT_NE(child, nullptr);
    for (const Case& c : cases)
        EXPECT_EQ(Ran(c.id), c.withWindow) << c.id;
    // A document window routed on its own stops before the application, which the main frame asks last.
    g_ran.clear();
    EXPECT_FALSE(AfxRouteCommand(child, kAppCmd));
    EXPECT_TRUE(AfxRouteCommand(child, kChildCmd));
    EXPECT_EQ(g_ran, (Log{"child"}));
}

TEST_F(Frames, ItemsButtonsAndPanesShowWhatTheRoutingChainAnswers)
{
    struct Case { UINT id; bool enabled; bool checked; const char* text; };
    auto expect = [&](const std::vector<Case>& cases, const char* when) {
        main->UpdateCmdUIs();
        for (const Case& c : cases) {
            CMenuItemState s = main->GetMenuItemState(c.id);
            EXPECT_TRUE(s.found) << c.id << when;
            EXPECT_EQ(s.enabled, c.enabled) << c.id << when;
            EXPECT_EQ(s.checked, c.checked) << c.id << when;
            EXPECT_EQ(s.text, c.text) << c.id << when;
        }
    };
    expect({{kAppCmd, true, false, ""},
            {kNobody, false, false, ""},
            {kCheckedByView, false, false, ""},       // no view to answer
            {ID_WINDOW_NEW, false, false, ""},        // no window to copy
            {ID_VIEW_STATUS_BAR, true, true, ""},
            {ID_FILE_OPEN, true, false, ""}},         // a button of the toolbar, the application's
           " without a window");
    EXPECT_EQ(main->m_wndStatusBar.GetPaneText(1), "");
    EXPECT_EQ(main->m_wndStatusBar.GetPaneText(2), "");
    EXPECT_EQ(static_cast<TestBarPeer*>(main->m_wndStatusBar.GetPeer())->m_message, "For Help, press F1");

    ASSERT_NE(Open(), nullptr);
    expect({{kViewCmd, true, false, ""},
            {kCheckedByView, true, true, ""},         // an enabling handler that only checks enables
            {kTextFromDoc, true, false, "from the document"},
            {ID_WINDOW_NEW, true, false, ""},
            {ID_WINDOW_SPLIT, true, false, ""},
            {ID_NEXT_PANE, false, false, ""}},        // one pane only
           " with a window");
    EXPECT_EQ(main->m_wndStatusBar.GetPaneText(1), "Gesso1");
    EXPECT_EQ(static_cast<TestBarPeer*>(main->m_wndStatusBar.GetPeer())->m_panes[1], "Gesso1");
    EXPECT_EQ(main->m_wndStatusBar.GetPaneText(2), "");   // nobody answers for it
    const int open = main->m_wndToolBar.CommandToIndex(ID_FILE_OPEN);
    ASSERT_GE(open, 0);
    EXPECT_TRUE(main->m_wndToolBar.IsButtonEnabled(open));

    // The status bar toggles from a document window's menu as from the main frame's.
    main->MDIGetActive()->SendCommand(ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(main->m_wndStatusBar.IsWindowVisible());
    expect({{ID_VIEW_STATUS_BAR, true, false, ""}}, " with the bar hidden");
    main->SetMessageText("Saving...");
    EXPECT_EQ(static_cast<TestBarPeer*>(main->m_wndStatusBar.GetPeer())->m_message, "Saving...");
}

// ---- Titles, the numbers of a document's windows and the Window menu --------------------------

TEST_F(Frames, EveryWindowOfADocumentIsNumberedWhileThereIsMoreThanOne)
{
    using Names = std::vector<std::string>;
    TChild* first = Open();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Titles(), (Names{"Gesso1"}));
    EXPECT_EQ(main->GetWindowText(), "gesso - Gesso1");
    CMDIChildWnd* second = NewWindow();
    CMDIChildWnd* third = NewWindow();
    ASSERT_NE(third, second);
    EXPECT_EQ(Titles(), (Names{"Gesso1:1", "Gesso1:2", "Gesso1:3"}));
    EXPECT_EQ(main->GetWindowText(), "gesso - Gesso1:3");   // the active window's title
    ASSERT_NE(Open(), nullptr);                             // another document stays apart
    EXPECT_EQ(Titles(), (Names{"Gesso1:1", "Gesso1:2", "Gesso1:3", "Gesso2"}));

    // A change shows in every window of its document.
    CDocument* doc = first->GetActiveDocument();
    doc->SetModifiedFlag(true);
    EXPECT_EQ(Titles(), (Names{"Gesso1:1*", "Gesso1:2*", "Gesso1:3*", "Gesso2"}));
    EXPECT_EQ(main->GetWindowText(), "gesso - Gesso2");
    main->MDIActivate(second);
    EXPECT_EQ(main->GetWindowText(), "gesso - Gesso1:2*");

    // A window in the middle goes: the ones after it are numbered again; the last one alone has no number.
    second->OnClose();
    EXPECT_EQ(Titles(), (Names{"Gesso1:1*", "Gesso1:2*", "Gesso2"}));
    EXPECT_EQ(services.m_nMessageCount, 0);   // the document keeps a window: nothing to ask
    first->OnClose();
    EXPECT_EQ(Titles(), (Names{"Gesso1*", "Gesso2"}));
    doc->SetModifiedFlag(false);
    EXPECT_EQ(Titles(), (Names{"Gesso1", "Gesso2"}));

    app.CloseAllDocuments(false);
    EXPECT_TRUE(main->GetChildFrames().empty());
    EXPECT_EQ(main->GetWindowText(), "gesso");
}

TEST_F(Frames, TheWindowMenuListsTheWindowsAndBringsBackTheOneChosen)
{
    using List = std::vector<std::string>;
    EXPECT_EQ(WindowList(), List());
    TChild* a = Open();
    ASSERT_NE(a, nullptr);
    a->GetActiveDocument()->SetTitle("R&D");
    CMDIChildWnd* b = NewWindow();
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(WindowList(), (List{"&1 R&&D:1", "&2 R&&D:2", "&3 Gesso2 [x]"}));

    // A minimised window chosen from the list comes back at its size; the others just come forward.
    PeerOf(b)->m_bMinimized = true;
    main->SendCommand(ID_WINDOW_FIRST_CHILD + 1);
    EXPECT_EQ(main->MDIGetActive(), b);
    EXPECT_EQ(PeerOf(b)->m_shows.back(), SW_SHOWNORMAL);
    EXPECT_FALSE(PeerOf(b)->IsMinimized());
    main->SendCommand(ID_WINDOW_FIRST_CHILD);
    EXPECT_EQ(main->MDIGetActive(), a);
    EXPECT_EQ(PeerOf(a)->m_shows.back(), -1);
    EXPECT_EQ(WindowList(), (List{"&1 R&&D:1 [x]", "&2 R&&D:2", "&3 Gesso2"}));
    main->SendCommand(ID_WINDOW_FIRST_CHILD + 3);   // past the list: nothing
    EXPECT_EQ(main->MDIGetActive(), a);

    // Next and Previous Window go round in the list's order.
    main->SendCommand(ID_WINDOW_PREV);
    EXPECT_EQ(WindowList().back(), "&3 Gesso2 [x]");
    main->SendCommand(ID_WINDOW_NEXT);
    EXPECT_EQ(main->MDIGetActive(), a);

    // Ctrl+F4 closes the active window; the list closes up.
    main->SendCommand(ID_WINDOW_CLOSE);
    EXPECT_EQ(WindowList(), (List{"&1 R&&D", "&2 Gesso2 [x]"}));
}

TEST_F(Frames, TheMenuBarIsTheActiveDocumentsOrTheMainFramesOwn)
{
    EXPECT_EQ(mainPeer->m_nMenu, IDR_MAINFRAME);
    TChild* child = Open();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(mainPeer->m_nMenu, IDR_GESSOTYPE);
    CMDIChildWnd* other = Open(1);   // a kind without a menu of its own shows the main frame's
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(mainPeer->m_nMenu, IDR_MAINFRAME);
    main->MDIActivate(child);
    EXPECT_EQ(mainPeer->m_nMenu, IDR_GESSOTYPE);
    child->OnClose();
    EXPECT_EQ(main->MDIGetActive(), other);
    EXPECT_EQ(mainPeer->m_nMenu, IDR_MAINFRAME);
    ASSERT_NE(Open(), nullptr);
    app.CloseAllDocuments(false);
    EXPECT_EQ(mainPeer->m_nMenu, IDR_MAINFRAME);
}

// The last safety net: a handler that throws is told in a message box, and the program and its
// modified document go on, the document's window open and its commands answering.
TEST_F(Frames, ACommandThatThrowsIsToldAndItsDocumentStaysOpen)
{
    TChild* child = Open();
    ASSERT_NE(child, nullptr);
    CDocument* doc = child->GetActiveDocument();
    doc->SetModifiedFlag(true);
    struct Case { UINT id; const char* message; } cases[] = {
        {kThrows, "The command could not be finished: cannot create std::vector larger than max_size()."},
        {kRunsOutOfMemory, "There is not enough memory to finish the command."},
        {kThrowsAnything, "The command could not be finished."},
    };
    for (const Case& c : cases) {
        services.m_nMessageCount = 0;
        EXPECT_TRUE(main->SendCommand(c.id)) << c.id;
        EXPECT_EQ(services.m_nMessageCount, 1) << c.id;
        EXPECT_EQ(services.m_strLastMessage, c.message);
        EXPECT_EQ(main->GetChildFrames().size(), 1u);
        ASSERT_EQ(app.GetDocTemplates().front()->GetDocuments().size(), 1u);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(Ran(kDocCmd), std::vector<std::string>{"document"});
    }
    doc->SetModifiedFlag(false);
}

// ---- Closing -----------------------------------------------------------------------------------

TEST_F(Frames, TheLastWindowOfAModifiedDocumentAsksAndTheAnswerDecides)
{
    struct Case { bool modified; int answer; bool windowStays; int questions; } cases[] = {
        {false, 0, false, 0},
        {true, IDCANCEL, true, 1},
        {true, IDNO, false, 1},
    };
    for (const Case& c : cases) {
        TChild* child = Open();
        ASSERT_NE(child, nullptr);
        child->GetActiveDocument()->SetModifiedFlag(c.modified);
        services.m_nAnswer = c.answer;
        services.m_nMessageCount = 0;
        child->OnClose();
        EXPECT_EQ(main->GetChildFrames().size(), c.windowStays ? 1u : 0u) << c.answer;
        EXPECT_EQ(services.m_nMessageCount, c.questions) << c.answer;
        EXPECT_EQ(app.GetDocTemplates().front()->GetDocuments().size(), c.windowStays ? 1u : 0u) << c.answer;
        if (c.windowStays) {
            child->GetActiveDocument()->SetModifiedFlag(false);
            child->OnClose();
        }
    }
}

TEST_F(Frames, ClosingTheMainFrameAsksForEveryModifiedDocumentAndEndsTheProgram)
{
    TChild* child = Open();
    ASSERT_NE(child, nullptr);
    ASSERT_NE(Open(), nullptr);
    child->GetActiveDocument()->SetModifiedFlag(true);
    services.m_nAnswer = IDCANCEL;
    main->OnClose();
    EXPECT_EQ(services.m_nMessageCount, 1);
    EXPECT_EQ(main->GetChildFrames().size(), 2u);
    EXPECT_EQ(app.m_pMainWnd, main);
    EXPECT_EQ(platform.m_nClosed, 0);

    services.m_nAnswer = IDNO;
    main->OnClose();   // deletes the frame
    EXPECT_EQ(services.m_nMessageCount, 2);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_TRUE(app.m_bExitRequested);
    EXPECT_EQ(platform.m_nClosed, 1);
    EXPECT_TRUE(app.GetDocTemplates().front()->GetDocuments().empty());
}

// ---- The active view, first showing and the panes ----------------------------------------------

TEST_F(Frames, TheFirstShowingActivatesTheFirstViewAndOnlyAChangeOfViewNotifies)
{
    TChild* child = Open();
    ASSERT_NE(child, nullptr);
    auto* view = static_cast<TView*>(child->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view, child->m_wndSplitter.GetPane(0, 0));
    EXPECT_EQ(view->initialUpdates, 1);
    EXPECT_TRUE(child->IsWindowVisible());
    EXPECT_EQ(PeerOf(child)->m_shows, (std::vector<int>{-1}));
    EXPECT_EQ(view->activations.front(), "+");

    child->SendCommand(ID_WINDOW_SPLIT);
    ASSERT_EQ(child->m_wndSplitter.GetRowCount(), 2);
    auto* other = static_cast<TView*>(child->m_wndSplitter.GetPane(1, 1));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->initialUpdates, 1);
    view->activations.clear();
    other->activations.clear();
    child->SetActiveView(view);   // already active
    EXPECT_TRUE(view->activations.empty());
    child->SetActiveView(other);
    EXPECT_EQ(view->activations, (std::vector<std::string>{"-"}));
    EXPECT_EQ(other->activations, (std::vector<std::string>{"+"}));
    child->SetActiveView(view, false);
    EXPECT_EQ(child->GetActiveView(), view);
    EXPECT_EQ(view->activations.size(), 1u);
    // The document's commands follow the active view, whichever pane it is.
    EXPECT_EQ(Ran(kViewCmd), (std::vector<std::string>{"view"}));
}

TEST_F(Frames, NextAndPreviousPaneGoRoundTheSplitPanes)
{
    TChild* child = Open();
    ASSERT_NE(child, nullptr);
    CSplitterWnd& split = child->m_wndSplitter;
    main->SendCommand(ID_WINDOW_SPLIT);
    ASSERT_EQ(split.GetRowCount() * split.GetColumnCount(), 4);
    main->UpdateCmdUIs();
    EXPECT_TRUE(main->GetMenuItemState(ID_NEXT_PANE).enabled);
    auto active = [&]() {
        int row = -1, col = -1;
        split.GetActivePane(&row, &col);
        return std::pair(row, col);
    };
    using P = std::pair<int, int>;
    EXPECT_EQ(active(), P(0, 0));
    std::vector<P> seen;
    for (int i = 0; i < 4; ++i) {
        main->SendCommand(ID_NEXT_PANE);
        seen.push_back(active());
    }
    EXPECT_EQ(seen, (std::vector<P>{{0, 1}, {1, 0}, {1, 1}, {0, 0}}));
    EXPECT_EQ(child->GetActiveView(), split.GetPane(0, 0));
    main->SendCommand(ID_PREV_PANE);
    EXPECT_EQ(active(), P(1, 1));
    EXPECT_EQ(child->GetActiveView(), split.GetPane(1, 1));

    // Split again: the panes go back to one, and so do the pane commands.
    main->SendCommand(ID_WINDOW_SPLIT);
    EXPECT_EQ(split.GetRowCount() * split.GetColumnCount(), 1);
    main->UpdateCmdUIs();
    EXPECT_FALSE(main->GetMenuItemState(ID_NEXT_PANE).enabled);
    EXPECT_EQ(child->GetActiveView(), split.GetPane(0, 0));
}

TEST_F(Frames, WindowCommandsWaitForAWindowAndSplitNeedsASplitter)
{
    main->UpdateCmdUIs();
    for (UINT id : {UINT(ID_WINDOW_NEW), UINT(ID_WINDOW_SPLIT), UINT(ID_NEXT_PANE)})
        EXPECT_FALSE(main->GetMenuItemState(id).enabled) << id;
    EXPECT_EQ(NewWindow(), nullptr);   // nothing to copy
    ASSERT_NE(Open(1), nullptr);       // one view, no splitter
    main->UpdateCmdUIs();
    EXPECT_TRUE(main->GetMenuItemState(ID_WINDOW_NEW).enabled);
    EXPECT_FALSE(main->GetMenuItemState(ID_WINDOW_SPLIT).enabled);
    EXPECT_FALSE(main->GetMenuItemState(ID_NEXT_PANE).enabled);
}

// A document window needs a main frame that can hold it; without one it deletes itself.
TEST_F(Frames, ADocumentWindowWithoutAMainFrameDoesNotLoad)
{
    app.m_pMainWnd = nullptr;
    EXPECT_FALSE((new TChild)->LoadFrame(IDR_GESSOTYPE));
    app.m_pMainWnd = main;
    AfxSetWndPlatform(nullptr);
    EXPECT_FALSE((new TChild)->LoadFrame(IDR_GESSOTYPE, WS_OVERLAPPEDWINDOW, main));
    AfxSetWndPlatform(&platform);
    EXPECT_TRUE(main->GetChildFrames().empty());
}

// ---- The splitter's bars -------------------------------------------------------------------------

TEST_F(Frames, SplitterBarsAndBoxesFollowTheMouseFromPressToRelease)
{
    TChild* child = Open();
    ASSERT_NE(child, nullptr);
    CSplitterWnd& split = child->m_wndSplitter;
    ASSERT_EQ(split.GetClientRect(), CRect(0, 0, 400, 300));
    auto* peer = static_cast<CHeadlessPeer*>(split.GetPeer());
    const int bar = CSplitterWnd::kBarSize;

    // The pointer shows which way what is under it moves.
    struct Hover { CPoint at; WndCursor cursor; } hovers[] = {
        {{200, 2}, WndCursor::SplitRows},      // the box that splits the rows
        {{2, 150}, WndCursor::SplitColumns},   // the one for the columns
        {{200, 150}, WndCursor::Default},
    };
    for (const Hover& h : hovers) {
        split.OnMouseMove(0, h.at);
        EXPECT_EQ(peer->m_cursor, h.cursor) << h.at.x << "," << h.at.y;
    }

    // Dragging a box splits where it is let go; a bar moves, or closes a pane pushed below its
    // minimum; a press elsewhere drags nothing.
    split.OnMouseMove(0, {200, 2});
    split.OnLButtonDown(MK_LBUTTON, {200, 2});
    split.OnMouseMove(MK_LBUTTON, {200, 150});
    EXPECT_EQ(peer->m_cursor, WndCursor::SplitRows);   // a dragged box keeps its pointer
    split.OnLButtonUp(0, {200, 120});
    ASSERT_EQ(split.GetRowCount(), 2);
    EXPECT_EQ(split.GetRowBarRect(0).top, 120);
    split.OnLButtonDown(MK_LBUTTON, {2, 50});
    split.OnLButtonUp(0, {150, 50});
    ASSERT_EQ(split.GetColumnCount(), 2);
    EXPECT_EQ(split.GetColumnBarRect(0).left, 150);

    split.OnLButtonDown(MK_LBUTTON, {300, 120 + bar / 2});
    split.OnLButtonUp(0, {300, 200});
    EXPECT_EQ(split.GetRowBarRect(0).top, 200);
    split.OnLButtonDown(MK_LBUTTON, {100, 100});   // inside a pane's area: not a bar
    split.OnLButtonUp(0, {100, 5});
    EXPECT_EQ(split.GetRowCount(), 2);
    split.OnLButtonDown(MK_LBUTTON, {150 + bar / 2, 40});
    split.OnLButtonUp(0, {3, 40});   // the left column is pushed below its minimum
    EXPECT_EQ(split.GetColumnCount(), 1);
    EXPECT_EQ(split.GetRowCount(), 2);
    EXPECT_EQ(child->GetActiveDocument()->GetViews().size(), 2u);
}

}  // namespace
