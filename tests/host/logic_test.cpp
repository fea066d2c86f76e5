// The framework's plain logic without a display: routing, enabling, documents, recent files,
// the command line and data exchange.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "host/framework.h"

namespace {

// Runs the framework against small subclasses that note which handlers were called. Commands enter
// at a view and pass on to its document when the view has no handler. Message boxes and file
// dialogs go to a headless services object, which gives the answer a test has set and keeps the
// last message. The services and the window platform are global, so helper objects install them on
// construction and must stay alive while the tested code runs.
constexpr UINT kViewOnly = 2001;
constexpr UINT kBoth = 2002;
constexpr UINT kDocOnly = 2003;
constexpr UINT kNobody = 2004;
constexpr UINT kGreyedByHandler = 2005;
constexpr UINT kPane = 2006;

class RouteDoc : public CDocument {
public:
    std::vector<UINT> ran;
    void OnBoth() { ran.push_back(kBoth); }
    void OnDocOnly() { ran.push_back(kDocOnly); }
    void OnGreyed() { ran.push_back(kGreyedByHandler); }
    // The command has a handler as well, so only this refusal can make it disabled.
    void OnUpdateGreyed(CCmdUI* ui) { ui->Enable(false); }
    void OnUpdatePane(CCmdUI* ui) { ui->SetText("Layer 1: Bitmap"); }
    DECLARE_MESSAGE_MAP()
};

// kBoth also has an entry in the view's map, which lets the tests see who comes first. kNobody
// appears in neither map.
BEGIN_MESSAGE_MAP(RouteDoc, CDocument)
    ON_COMMAND(kBoth, OnBoth)
    ON_COMMAND(kDocOnly, OnDocOnly)
    ON_COMMAND(kGreyedByHandler, OnGreyed)
    ON_UPDATE_COMMAND_UI(kGreyedByHandler, OnUpdateGreyed)
    ON_UPDATE_COMMAND_UI(kPane, OnUpdatePane)
END_MESSAGE_MAP()

class RouteView : public CScrollView {
public:
    std::vector<UINT> ran;
    void OnDraw(CDC*) override {}
    void OnViewOnly() { ran.push_back(kViewOnly); }
    void OnBoth() { ran.push_back(kBoth); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RouteView, CScrollView)
    ON_COMMAND(kViewOnly, OnViewOnly)
    ON_COMMAND(kBoth, OnBoth)
END_MESSAGE_MAP()

// Windows without a display, whatever platform another test installed.
struct Routed {
    // Member initializers run before the constructor's body, so the installed platform is saved
    // before it is replaced.
    CWndPlatform* platform = AfxGetWndPlatform();
    RouteDoc* doc = new RouteDoc;
    RouteView* view = new RouteView;
    Routed()
    {
        AfxSetWndPlatform(nullptr);
        // A document normally deletes itself when its last view goes. The destructor below deletes
        // it explicitly, so that has to be switched off or it would be freed twice.
        doc->m_bAutoDelete = false;
        CCreateContext ctx;
        // Ties the view to the document while it is created. Without it, routing would have no
        // document to pass commands on to.
        ctx.m_pCurrentDoc = doc;
        view->Create(WS_CHILD, CRect(0, 0, 100, 80), nullptr, AFX_IDW_PANE_FIRST, &ctx);
    }
    // The view goes first, because it detaches itself from the document, which must still exist
    // then. The saved platform returns last, after both are gone.
    ~Routed()
    {
        view->DestroyWindow();
        delete doc;
        AfxSetWndPlatform(platform);
    }
};

// A command stops at the first handler found: kBoth runs in the view and leaves the document's
// list empty, while kDocOnly passes through the view.
TEST(Routing, ViewComesBeforeItsDocument)
{
    Routed r;
    struct Case { UINT id; bool handled; bool viewRan; bool docRan; } cases[] = {
        {kViewOnly, true, true, false},
        {kBoth, true, true, false},
        {kDocOnly, true, false, true},
        {kNobody, false, false, false},
    };
    for (const Case& c : cases) {
        // All cases share one view and document, so calls noted by the previous case are cleared.
        r.view->ran.clear();
        r.doc->ran.clear();
        EXPECT_EQ(AfxRouteCommand(r.view, c.id), c.handled) << c.id;
        EXPECT_EQ(!r.view->ran.empty(), c.viewRan) << c.id;
        EXPECT_EQ(!r.doc->ran.empty(), c.docRan) << c.id;
    }
}

// Without an update handler, a command is enabled exactly when some target on the route handles
// it. kGreyedByHandler has a command handler, but its update handler overrules that.
TEST(Routing, CommandWithoutHandlerIsDisabledAndEnablingHandlerDecides)
{
    Routed r;
    EXPECT_TRUE(AfxIsCommandEnabled(r.view, kViewOnly));
    EXPECT_TRUE(AfxIsCommandEnabled(r.view, kDocOnly));
    EXPECT_FALSE(AfxIsCommandEnabled(r.view, kNobody));
    EXPECT_FALSE(AfxIsCommandEnabled(r.view, kGreyedByHandler));
}

TEST(Routing, PaneTextComesFromItsEnablingHandler)
{
    Routed r;
    CCmdUI pane(kPane);
    pane.DoUpdate(r.view);
    // OnUpdatePane sets only the text and never calls Enable; having a handler is enough to leave
    // the pane enabled.
    EXPECT_TRUE(pane.m_bEnabled);
    EXPECT_TRUE(pane.m_bTextChanged);
    EXPECT_EQ(pane.m_strText, "Layer 1: Bitmap");
    CCmdUI other(kNobody);
    other.DoUpdate(r.view);
    EXPECT_FALSE(other.m_bEnabled);
    EXPECT_FALSE(other.m_bTextChanged);
}

// Message boxes answered as the test says; Save As answers with a path.
struct Answering : CHeadlessServices {
    // Installs itself for its own lifetime. The destructor installs null rather than the previous
    // services, so two of these should not overlap.
    Answering() { AfxSetHostServices(this); }
    ~Answering() override { AfxSetHostServices(nullptr); }
};

// Counts the saves and notes the path, then lets the base class do its usual work so that the
// framework's own save path is covered too.
class SavingDoc : public CDocument {
public:
    int saves = 0;
    std::string savedTo;
    bool OnSaveDocument(const char* path) override
    {
        ++saves;
        savedTo = path;
        return CDocument::OnSaveDocument(path);
    }
};

// An unmodified document may close without a question, so the IDCANCEL prepared in the first case
// is never used. With changes, Yes saves and closes, No closes without saving, and Cancel keeps
// the document open.
TEST(Document, SaveChangesPromptFollowsTheAnswer)
{
    struct Case { bool modified; int answer; bool mayClose; int saves; bool asked; } cases[] = {
        {false, IDCANCEL, true, 0, false},
        {true, IDYES, true, 1, true},
        {true, IDNO, true, 0, true},
        {true, IDCANCEL, false, 0, true},
    };
    for (const Case& c : cases) {
        // Declared before the document, so it is destroyed after it and can still answer during
        // the document's destruction.
        Answering services;
        services.m_nAnswer = c.answer;
        SavingDoc doc;
        // With a path already set, answering Yes saves straight away and needs no Save As dialog.
        doc.SetPathName("/tmp/gesso-host-test.bmp", false);
        doc.SetModifiedFlag(c.modified);
        EXPECT_EQ(doc.SaveModified(), c.mayClose) << c.answer;
        EXPECT_EQ(doc.saves, c.saves) << c.answer;
        EXPECT_EQ(services.m_nMessageCount > 0, c.asked) << c.answer;
        if (c.saves) { EXPECT_FALSE(doc.IsModified()); }
    }
}

TEST(Document, SaveWithoutPathAsksForOneAndCancelKeepsTheFlag)
{
    Answering services;
    SavingDoc doc;
    doc.SetTitle("Gesso1");
    doc.SetModifiedFlag();
    EXPECT_FALSE(doc.DoFileSave());   // the Save As dialog is cancelled
    // A cancelled dialog must not count as saved, or the changes could later be dropped without a
    // question.
    EXPECT_TRUE(doc.IsModified());
    services.m_strFileAnswer = "/tmp/out.pcx";
    EXPECT_TRUE(doc.DoFileSave());
    EXPECT_EQ(doc.savedTo, "/tmp/out.pcx");
    EXPECT_EQ(doc.GetPathName(), "/tmp/out.pcx");
    // The title "Gesso1" gives way to the file name part of the new path.
    EXPECT_EQ(doc.GetTitle(), "out.pcx");
    EXPECT_FALSE(doc.IsModified());
}

// A generic cause has no wording of its own, so the text of the given string id is shown. A
// missing file has one, and it names the path instead of using the fallback.
TEST(Document, LoadErrorReportUsesTheFallbackForCausesWithoutAMessage)
{
    Answering services;
    CDocument doc;
    CFileException generic(CFileException::genericException);
    doc.ReportSaveLoadException("/x/a.map", &generic, false, IDS_OPEN_FAILED);
    EXPECT_EQ(services.m_strLastMessage, "Gesso could not open this document.");
    CFileException missing(CFileException::fileNotFound);
    doc.ReportSaveLoadException("/x/a.map", &missing, false, IDS_OPEN_FAILED);
    EXPECT_EQ(services.m_strLastMessage, "/x/a.map was not found.");
}

TEST(RecentFiles, KeepsFourNewestWithoutRepeatsAndSurvivesTheProfile)
{
    CMemoryProfileStore store;
    CRecentFileList list(4);
    // After "/e" the list is e, d, c, b, since "/a" fell off the end of four. Adding "/c" again
    // moves it to the front instead of repeating it, which gives c, e, d, b.
    for (const char* p : {"/a", "/b", "/c", "/d", "/e", "/c"})
        list.Add(p);
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list[0], "/c");
    EXPECT_EQ(list[1], "/e");
    EXPECT_EQ(list[2], "/d");
    EXPECT_EQ(list[3], "/b");
    list.WriteList(store);
    CRecentFileList again(4);
    again.ReadList(store);
    ASSERT_EQ(again.GetCount(), 4);
    EXPECT_EQ(again[3], "/b");
    // The menu counts from 1 while the list counts from 0, and the ampersand makes the digit the
    // item's access key.
    EXPECT_EQ(again.GetMenuText(0), "&1 /c");
}

// Switches may start with a slash or a dash. After "-pt" the first name is the file and the next
// one the printer, so "a.bmp" stays the file name.
TEST(CommandLine, OnlyTheFrameworksSwitchesAct)
{
    struct Case { std::vector<std::string> args; int command; const char* file; } cases[] = {
        {{"level1.map"}, CCommandLineInfo::FileNothing, "level1.map"},
        {{}, CCommandLineInfo::FileNothing, ""},
        {{"/p", "level1.map"}, CCommandLineInfo::FilePrint, "level1.map"},
        {{"-pt", "a.bmp", "printer"}, CCommandLineInfo::FilePrintTo, "a.bmp"},
        {{"/Unregister", "a.bmp"}, CCommandLineInfo::FileNothing, "a.bmp"},   // other switches do nothing
    };
    for (const Case& c : cases) {
        CWinApp app;
        app.SetCommandLine(c.args);
        CCommandLineInfo info;
        // Set before parsing, so a plain file name leaves the command alone and only the print
        // switches change it.
        info.m_nShellCommand = CCommandLineInfo::FileNothing;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_EQ(info.m_strFileName, c.file);
    }
    // Without "nothing" set first, a file name is opened, as the framework does.
    CWinApp app;
    app.SetCommandLine({"level1.map"});
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
}

TEST(CommandLine, BareFileNameOpensNothing)
{
    // Counts attempts to open and creates no document, which is why the null class pointers passed
    // below are never needed.
    struct CountingTemplate : CMultiDocTemplate {
        using CMultiDocTemplate::CMultiDocTemplate;
        int opens = 0;
        CDocument* OpenDocumentFile(const char*, bool) override { ++opens; return nullptr; }
    };
    CWinApp app;
    auto* tmpl = new CountingTemplate(129, nullptr, nullptr, nullptr);
    app.AddDocTemplate(tmpl);
    app.SetCommandLine({"level1.map"});
    CCommandLineInfo info;
    info.m_nShellCommand = CCommandLineInfo::FileNothing;
    app.ParseCommandLine(info);
    // Doing nothing counts as success, so the program would go on to start with no document.
    EXPECT_TRUE(app.ProcessShellCommand(info));
    EXPECT_EQ(tmpl->opens, 0);
}

// A control's handler is a command handler too: what it throws is told, and the dialog goes on.
class ThrowingDialog : public CDialog {
public:
    int clicks = 0;
    // The exception's own text must turn up in the message that the user sees.
    void OnFail() { throw std::length_error("cannot create std::vector larger than max_size()"); }
    void OnClick() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ThrowingDialog, CDialog)
    ON_BN_CLICKED(1201, OnFail)
    ON_BN_CLICKED(1202, OnClick)
END_MESSAGE_MAP()

TEST(Routing, AControlHandlerThatThrowsIsToldAndTheDialogGoesOn)
{
    Answering services;
    ThrowingDialog dlg;
    // Notifies the handler directly, so the dialog needs no window. The exception must be caught
    // inside this call, or the test itself would end here.
    dlg.NotifyControl(1201, BN_CLICKED);
    EXPECT_EQ(services.m_nMessageCount, 1);
    EXPECT_EQ(services.m_strLastMessage,
              "The command could not be finished: cannot create std::vector larger than max_size().");
    dlg.NotifyControl(1202, BN_CLICKED);
    EXPECT_EQ(dlg.clicks, 1);
}

// A dialog's controls held in a map.
struct Controls : CDataControls {
    std::map<UINT, CString> text;
    UINT focused = 0;
    // Asking for an unknown id adds an empty entry, so a control that was never filled reads as
    // empty text.
    CString GetItemText(UINT id) override { return text[id]; }
    void SetItemText(UINT id, const char* t) override { text[id] = t; }
    int GetItemCheck(UINT) override { return 0; }
    void SetItemCheck(UINT, int) override {}
    int GetItemSel(UINT) override { return -1; }
    void SetItemSel(UINT, int) override {}
    void FocusItem(UINT id) override { focused = id; }
    bool AttachItem(UINT, CWnd&) override { return false; }
};

// Reading and checking are separate steps. "100000" parses, is stored and is then refused, so the
// member holds 100000; "12x" does not parse, so the member keeps 256.
TEST(DataExchange, RangeAndNumberFailuresStopThePassAtTheFailingControl)
{
    // A number out of range has reached the member when the range check refuses it.
    struct Case { const char* width; bool ok; unsigned stored; const char* message; } cases[] = {
        {"1", true, 1, ""},
        {" 99999 ", true, 99999, ""},
        {"0", false, 0, "Please enter an integer between 1 and 99999."},
        {"100000", false, 100000, "Please enter an integer between 1 and 99999."},
        {"-1", false, 256, "Please enter a positive integer."},
        {"12x", false, 256, "Please enter a positive integer."},
        {"", false, 256, "Please enter a positive integer."},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so a message or focus from an earlier failure cannot satisfy a
        // later one.
        Answering services;
        Controls controls;
        controls.text[1132] = c.width;
        controls.text[1133] = "77";
        unsigned width = 256, height = 256;
        // True means from the controls into the members; the load test below passes false for the
        // other way.
        CDataExchange dx(&controls, true);
        DDX_Text(&dx, 1132, width);
        DDV_MinMaxUInt(&dx, width, 1, 99999);
        // The second field always holds a valid 77. It reaches height only if the first field
        // passed, because a failed exchange skips the fields that follow.
        DDX_Text(&dx, 1133, height);
        DDV_MinMaxUInt(&dx, height, 1, 99999);
        EXPECT_EQ(!dx.Failed(), c.ok) << c.width;
        EXPECT_EQ(width, c.stored) << c.width;
        EXPECT_EQ(height, c.ok ? 77u : 256u) << c.width;   // a failure stops the rest of the pass
        EXPECT_EQ(services.m_strLastMessage, c.message) << c.width;
        EXPECT_EQ(controls.focused, c.ok ? 0u : 1132u) << c.width;
    }
}

TEST(DataExchange, LoadWritesTheMembersIntoTheControls)
{
    Controls controls;
    int planes = 8;
    double parallax = 0.5;
    std::string name = "Sprites";
    CDataExchange dx(&controls, false);
    DDX_Text(&dx, 1, planes);
    DDX_Text(&dx, 2, parallax);
    DDX_Text(&dx, 3, name);
    // 99 lies outside 1 to 32 and would be refused while saving.
    DDV_MinMaxInt(&dx, 99, 1, 32);   // validation does nothing while loading
    EXPECT_FALSE(dx.Failed());
    EXPECT_EQ(controls.text[1], "8");
    EXPECT_EQ(controls.text[2], "0.5");
    EXPECT_EQ(controls.text[3], "Sprites");
}

TEST(ScrollView, PositionIsHeldInsideTheAreaLessTheClient)
{
    Routed r;
    r.view->SetScrollSizes(MM_TEXT, CSize(300, 90));
    r.view->ScrollToPosition(CPoint(500, 500));
    // The limit is the area less the client: 300 - 100 = 200 across and 90 - 80 = 10 down, so the
    // request for 500 is cut to these.
    EXPECT_EQ(r.view->GetDeviceScrollPosition(), CPoint(200, 10));
    // The new client is 250 by 90, so the limits become 300 - 250 = 50 and 90 - 90 = 0. The
    // position must be pulled back at once, without another scroll request.
    r.view->MoveWindow(CRect(0, 0, 250, 90));   // a wider window shrinks the limits
    EXPECT_EQ(r.view->GetDeviceScrollPosition(), CPoint(50, 0));
    // With no room left to scroll down, nothing moves, and the call reports that with false.
    EXPECT_FALSE(r.view->OnScrollBy(CSize(0, 8)));
}

}  // namespace
