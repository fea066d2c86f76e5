// Frames and bars: command routing through the active view, the active view, first showing,
// closing, titles and the numbers of a document's windows, the Window menu and the pane
// commands. The platform's windows do what the peers are asked.
#include "host/frame.h"

#include <algorithm>

#include "host/document.h"
#include "host/splitter.h"
#include "host/windowlist.h"
#include "host/winapp.h"
#include "resources/resources.h"

namespace {

// Looks first for the top-level frame above wnd and then falls back to the application's main
// window. The result is null when there is neither, or when the main window is not a frame.
// Passing null asks for the main window directly.
CFrameWnd* MainFrameOf(CWnd* wnd)
{
    if (wnd && wnd->IsFrameWnd()) {
        CFrameWnd* top = wnd->GetTopLevelFrame();
        if (top) return top;
    }
    CWnd* main = AfxGetMainWnd();
    return main && main->IsFrameWnd() ? static_cast<CFrameWnd*>(main) : nullptr;
}

// Walks the whole tree below wnd, so views inside a splitter are found as well. Each view comes
// before its own children, and the order matters: InitialUpdateFrame makes the first one active.
void CollectViews(CWnd* wnd, std::vector<CView*>& out)
{
    for (CWnd* child : wnd->GetChildren()) {
        if (auto* view = dynamic_cast<CView*>(child)) out.push_back(view);
        CollectViews(child, out);
    }
}

// The frames that show views of doc, each once, in the order of its views.
std::vector<CFrameWnd*> FramesOf(CDocument* doc)
{
    std::vector<CFrameWnd*> frames;
    if (doc)
        for (CView* view : doc->GetViews())
            if (CFrameWnd* f = view->GetParentFrame(); f && std::find(frames.begin(), frames.end(), f) == frames.end())
                frames.push_back(f);
    return frames;
}

// Looks only at direct children; a splitter nested deeper is not found.
CSplitterWnd* SplitterIn(CWnd* frame)
{
    for (CWnd* child : frame->GetChildren())
        if (auto* splitter = dynamic_cast<CSplitterWnd*>(child))
            return splitter;
    return nullptr;
}

// Goes through the active frame, so that a pane command handled by the main frame acts on the
// active document window. With no document window open, an MDI main frame is its own active frame.
CSplitterWnd* SplitterOf(CFrameWnd* frame)
{
    CFrameWnd* active = frame->GetActiveFrame();
    return active ? SplitterIn(active) : nullptr;
}

}  // namespace

// ---- CFrameWnd -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_COMMAND_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_COMMAND(ID_NEXT_PANE, OnNextPane)
    ON_COMMAND(ID_PREV_PANE, OnPrevPane)
    ON_UPDATE_COMMAND_UI(ID_NEXT_PANE, OnUpdateNextPane)
    ON_UPDATE_COMMAND_UI(ID_PREV_PANE, OnUpdateNextPane)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() = default;

CFramePeer* CFrameWnd::GetFramePeer() const { return dynamic_cast<CFramePeer*>(GetPeer()); }

// On failure the frame deletes itself. A caller that gets false must return at once without
// touching a member. The peer must also be a CFramePeer, because GetFramePeer relies on that cast.
bool CFrameWnd::LoadPeer(FrameKind kind, CFrameWnd* mainFrame)
{
    CWndPlatform* platform = AfxGetWndPlatform();
    std::unique_ptr<CWndPeer> peer = platform ? platform->CreateFramePeer(this, kind, mainFrame) : nullptr;
    if (!peer || !dynamic_cast<CFramePeer*>(peer.get())) {
        delete this;
        return false;
    }
    AttachPeer(std::move(peer), mainFrame);
    return true;
}

bool CFrameWnd::LoadFrame(UINT idResource, DWORD, CWnd*, CCreateContext* context)
{
    // A plain frame is a top-level window with one client.
    m_nIDResource = idResource;
    if (!LoadPeer(FrameKind::Plain, nullptr))
        return false;
    // From here on the frame has a window, so a failure goes through DestroyWindow, which ends in
    // PostNcDestroy and its delete. Either way a false result means that the frame no longer
    // exists.
    if (OnCreate(context) == -1 || !OnCreateClient(context)) {
        DestroyWindow();
        return false;
    }
    return true;
}

int CFrameWnd::OnCreate(CCreateContext*) { return 0; }

bool CFrameWnd::OnCreateClient(CCreateContext* context)
{
    // A frame without a view class is valid and simply stays empty; only a view that was asked for
    // and could not be made is a failure.
    if (!context || !context->m_pNewViewClass)
        return true;
    return CreateView(context) != nullptr;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id)
{
    if (!context || !context->m_pNewViewClass)
        return nullptr;
    CObject* object = context->m_pNewViewClass->CreateObject();
    // Any window class will do here, not only a view. Anything else is deleted, as it has no other
    // owner.
    auto* wnd = dynamic_cast<CWnd*>(object);
    if (!wnd) {
        delete object;
        return nullptr;
    }
    if (!wnd->Create(WS_CHILD | WS_VISIBLE, GetClientRect(), this, id, context))
        return nullptr;
    return wnd;
}

// The last call a frame gets, after its window is gone. Since it deletes the object, frames must
// be made with new. For the main window the application's pointer is cleared first, so that
// AfxGetMainWnd does not hand out a dead frame, and the application is told to exit.
void CFrameWnd::PostNcDestroy()
{
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        app->m_bExitRequested = true;
        if (CWndPlatform* platform = AfxGetWndPlatform())
            platform->MainFrameClosed();
    }
    delete this;
}

void CFrameWnd::SetActiveView(CView* view, bool notify)
{
    CView* old = m_pActiveView;
    if (old == view)
        return;
    // The new view is stored before anyone is told, so a handler that asks for the active view
    // already gets the new one. The old view hears of it first, then the new one; either may be
    // null.
    m_pActiveView = view;
    if (notify) {
        if (old) old->OnActivateView(false, view, old);
        if (view) view->OnActivateView(true, view, old);
    }
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

// Gives the frame an active view, then lets every view prepare itself, and only then shows the
// window. An active view that was set earlier is kept. The title comes last, when the active
// document is known.
void CFrameWnd::InitialUpdateFrame(CDocument*, bool makeVisible)
{
    std::vector<CView*> views;
    CollectViews(this, views);
    if (!m_pActiveView && !views.empty())
        SetActiveView(views.front(), true);
    for (CView* view : views)
        view->OnInitialUpdate();
    if (makeVisible)
        ActivateFrame();
    OnUpdateFrameTitle(true);
}

void CFrameWnd::ActivateFrame(int cmdShow)
{
    // -1 stands for no particular wish and becomes a plain SW_SHOW.
    ShowWindow(cmdShow == -1 ? SW_SHOW : cmdShow);
}

void CFrameWnd::OnUpdateFrameTitle(bool addToTitle)
{
    CString title = AfxLoadString(m_nIDResource);
    // Only the part before the first newline names the window. For a resource string starting
    // "gesso\n" and a document "a.map" the result is "gesso - a.map". An empty first part leaves
    // just the document's title.
    title = title.substr(0, title.find('\n'));
    if (CDocument* doc = GetActiveDocument(); doc && addToTitle)
        title = title.empty() ? doc->GetTitle() : CString(title + " - " + doc->GetTitle());
    SetWindowText(title.c_str());
}

// Asks the document first and stops if it refuses. Then there are two ways out: the last window
// closes the whole document, which destroys this frame along with it, while any other window
// destroys only itself.
void CFrameWnd::OnClose()
{
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->CanCloseFrame(this))
        return;
    if (doc && doc->m_bAutoDelete) {
        // The last window of a document closes the document.
        bool other = false;
        for (CView* view : doc->GetViews())
            if (view->GetParentFrame() != this) other = true;
        if (!other) {
            // This call destroys and deletes the frame by way of its views, so the method must
            // return without touching a member or calling DestroyWindow again.
            doc->OnCloseDocument();
            return;
        }
    }
    DestroyWindow();
}

void CFrameWnd::OnDropFiles(const std::vector<CString>& paths)
{
    if (CFramePeer* peer = GetFramePeer())
        peer->BringToFront();
    if (CWinApp* app = AfxGetApp())
        app->OpenDocumentFiles(paths);
}

void CFrameWnd::EnableDocking(DWORD dockStyle)
{
    if (CFramePeer* peer = GetFramePeer())
        peer->EnableDocking(dockStyle);
}

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, const CRect* rect)
{
    if (CFramePeer* peer = GetFramePeer(); peer && bar)
        peer->DockControlBar(bar, dockBarId, rect != nullptr);
}

void CFrameWnd::ShowControlBar(CControlBar* bar, bool show, bool)
{
    if (bar)
        bar->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// The list holds the bars made with this frame as parent. It does not own them: CreateBar enters a
// bar and ~CControlBar takes it out.
CControlBar* CFrameWnd::GetControlBar(UINT id) const
{
    for (CControlBar* bar : m_bars)
        if (bar->GetDlgCtrlID() == id)
            return bar;
    return nullptr;
}

// Only the child numbered AFX_IDW_PANE_FIRST is stretched over the client area. A view or splitter
// created under another id keeps its place.
void CFrameWnd::RecalcLayout()
{
    CRect client = GetClientRect();
    for (CWnd* child : GetChildren())
        if (child->GetDlgCtrlID() == AFX_IDW_PANE_FIRST)
            child->MoveWindow(client);
}

void CFrameWnd::SetMessageText(const char* text)
{
    // The bars hang on the main frame, so a text set from a document window has to be passed
    // there.
    CFrameWnd* main = MainFrameOf(this);
    if (!main) return;
    for (CControlBar* bar : main->m_bars)
        if (CControlBarPeer* peer = bar->GetBarPeer())
            peer->SetMessageText(text ? text : LoadResString(AFX_IDS_IDLEMESSAGE));
}

// Offers a command to the active view, then to this frame, and to the application only from a
// top-level frame. The first one to handle it ends the search, so a view can override what the
// frame does.
bool CFrameWnd::OnCmdMsg(UINT id, CmdCode code, CCmdUI* cmdUI)
{
    CView* view = GetActiveView();
    if (view && view->OnCmdMsg(id, code, cmdUI))
        return true;
    if (CWnd::OnCmdMsg(id, code, cmdUI))
        return true;
    // Only the top-level frame hands on to the application, so it comes last.
    if (!GetParentFrame())
        if (CWinApp* app = AfxGetApp())
            return app->OnCmdMsg(id, code, cmdUI);
    return false;
}

// Menus, buttons and bars belong to the main frame, so a call on a document window is handed up.
// There, each command the peer knows is asked for through the routing and its state stored. The
// bars follow, as toolbar buttons show those stored states.
void CFrameWnd::UpdateCmdUIs()
{
    CFrameWnd* main = MainFrameOf(this);
    if (main && main != this) {
        main->UpdateCmdUIs();
        return;
    }
    if (CFramePeer* peer = GetFramePeer()) {
        // The list of windows first, so that its entries are asked too.
        auto* mdi = dynamic_cast<CMDIFrameWnd*>(this);
        // The message map covers kMaxWindowListEntries numbers, so no more entries than that are
        // shown, however many windows are open.
        peer->ShowWindowList(mdi ? std::min(mdi->GetChildFrames().size(), kMaxWindowListEntries) : 0);
        for (UINT id : peer->GetCommandIds()) {
            CCmdUI ui(id);
            ui.DoUpdate(this);
            peer->SetCommandState(id, ui);
        }
    }
    for (CControlBar* bar : m_bars)
        bar->OnUpdateCmdUI(this);
}

// Reads the state stored by the last UpdateCmdUIs; it does not ask the command's handler again.
// Without a main frame or peer it returns a default state.
CMenuItemState CFrameWnd::GetMenuItemState(UINT id) const
{
    const CFrameWnd* main = MainFrameOf(const_cast<CFrameWnd*>(this));
    CFramePeer* peer = main ? main->GetFramePeer() : nullptr;
    return peer ? peer->GetMenuItemState(id) : CMenuItemState();
}

std::vector<CString> CFrameWnd::GetMenuBarTitles() const
{
    const CFrameWnd* main = MainFrameOf(const_cast<CFrameWnd*>(this));
    CFramePeer* peer = main ? main->GetFramePeer() : nullptr;
    return peer ? peer->GetMenuBarTitles() : std::vector<CString>();
}

// Runs the command from the main frame, or from this frame when there is none, and then refreshes
// all command states.
bool CFrameWnd::SendCommand(UINT id)
{
    CFrameWnd* main = MainFrameOf(this);
    bool done = AfxRouteCommand(main ? main : this, id);
    // The command may have closed and deleted this frame, even the main one. The main window is
    // therefore looked up afresh with null, and no member is used after the routing.
    if (CFrameWnd* after = MainFrameOf(nullptr))
        after->UpdateCmdUIs();
    return done;
}

// View > Toolbar and View > Status Bar carry the number of the bar they show and hide.
static_assert(ID_VIEW_TOOLBAR == AFX_IDW_TOOLBAR && ID_VIEW_STATUS_BAR == AFX_IDW_STATUS_BAR);

// The bars belong to the main frame, whichever frame the command reached first.
void CFrameWnd::OnBarCheck(UINT id)
{
    if (CControlBar* bar = GetTopLevelFrame()->GetControlBar(id))
        ShowControlBar(bar, !bar->IsWindowVisible(), false);
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* cmdUI)
{
    // The command's number is also the bar's id, so one handler serves both items. Without such a
    // bar the item is greyed and unchecked.
    CControlBar* bar = GetTopLevelFrame()->GetControlBar(cmdUI->m_nID);
    cmdUI->Enable(bar != nullptr);
    cmdUI->SetCheck(bar && bar->IsWindowVisible());
}

void CFrameWnd::OnNextPane()
{
    if (CSplitterWnd* s = SplitterOf(this)) s->ActivateNext(false);
}

void CFrameWnd::OnPrevPane()
{
    if (CSplitterWnd* s = SplitterOf(this)) s->ActivateNext(true);
}

// Serves both pane commands. They need more than one pane: an unsplit window has 1 x 1 = 1 and is
// disabled, while one row of two columns gives 2 and is enabled.
void CFrameWnd::OnUpdateNextPane(CCmdUI* cmdUI)
{
    CSplitterWnd* s = SplitterOf(this);
    cmdUI->Enable(s && s->GetRowCount() * s->GetColumnCount() > 1);
}

// ---- CMDIFrameWnd ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
    ON_COMMAND(ID_WINDOW_CASCADE, OnWindowCascade)
    ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTile)
    ON_COMMAND(ID_WINDOW_ARRANGE, OnWindowArrange)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
    ON_COMMAND(ID_WINDOW_CLOSE, OnWindowClose)
    ON_COMMAND(ID_WINDOW_NEXT, OnWindowNext)
    ON_COMMAND(ID_WINDOW_PREV, OnWindowPrev)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_CLOSE, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_NEXT, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_PREV, OnUpdateMDIWindowCmd)
    ON_COMMAND_RANGE(ID_WINDOW_FIRST_CHILD, ID_WINDOW_FIRST_CHILD + kMaxWindowListEntries - 1, OnWindowActivate)
    ON_UPDATE_COMMAND_UI_RANGE(ID_WINDOW_FIRST_CHILD, ID_WINDOW_FIRST_CHILD + kMaxWindowListEntries - 1,
                               OnUpdateWindowList)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;
CMDIFrameWnd::~CMDIFrameWnd() = default;

// Sets up the main window: peer, menu, client, then title and idle message. The last three steps
// work on the peer, so it has to be loaded first. As with the other frames, false means the object
// has been deleted.
bool CMDIFrameWnd::LoadFrame(UINT idResource, DWORD, CWnd*, CCreateContext* context)
{
    m_nIDResource = idResource;
    // The platform's window takes its icon, keys and idle update from the resource.
    if (!LoadPeer(FrameKind::Main, nullptr))
        return false;
    ShowMenuOf(nullptr);
    if (OnCreate(context) == -1 || !OnCreateClient(context)) {
        DestroyWindow();
        return false;
    }
    OnUpdateFrameTitle(true);
    SetMessageText(nullptr);
    return true;
}

// Replaces the base version, which would make a view: the main window shows document frames
// instead and has no view of its own.
bool CMDIFrameWnd::OnCreateClient(CCreateContext*) { return true; }

void CMDIFrameWnd::ShowMenuOf(CMDIChildWnd* child)
{
    CFramePeer* peer = GetFramePeer();
    if (!peer)
        return;
    int menuId = static_cast<int>(child ? child->GetResourceID() : m_nIDResource);
    // A document type without a menu of its own keeps the main menu, as does a null child.
    if (!FindMenu(menuId))
        menuId = static_cast<int>(m_nIDResource);
    peer->ShowMenu(menuId);
}

// Brings the main window into line with the child that is active now. The commands are asked last,
// when the menu, the view and the title already belong to that child.
void CMDIFrameWnd::OnChildActivated()
{
    CMDIChildWnd* child = MDIGetActive();
    ShowMenuOf(child);
    // There is no old view to report here, so the view is passed both as the activated and as the
    // activating one.
    if (child && child->GetActiveView())
        child->GetActiveView()->OnActivateView(true, child->GetActiveView(), nullptr);
    OnUpdateFrameTitle(true);
    UpdateCmdUIs();
}

// The peer alone knows which child is active and no copy is kept here, so the answer can change
// with any call that closes or activates a window. It is null when no document window is open.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const
{
    CFramePeer* peer = GetFramePeer();
    return peer ? peer->GetActiveChild() : nullptr;
}

void CMDIFrameWnd::MDIActivate(CWnd* child)
{
    auto* frame = dynamic_cast<CMDIChildWnd*>(child);
    CFramePeer* peer = GetFramePeer();
    // A child that has no peer has no window that could be activated, so it is ignored.
    if (frame && frame->GetPeer() && peer)
        peer->ActivateChild(frame);
}

void CMDIFrameWnd::MDICascade()
{
    if (CFramePeer* peer = GetFramePeer()) peer->CascadeChildren();
}

void CMDIFrameWnd::MDITile()
{
    if (CFramePeer* peer = GetFramePeer()) peer->TileChildren();
}

void CMDIFrameWnd::MDIIconArrange()
{
    if (CFramePeer* peer = GetFramePeer()) peer->ArrangeIconicChildren();
}

void CMDIFrameWnd::MDINext()
{
    if (CFramePeer* peer = GetFramePeer()) peer->ActivateNextChild(false);
}

void CMDIFrameWnd::MDIPrev()
{
    if (CFramePeer* peer = GetFramePeer()) peer->ActivateNextChild(true);
}

// Returns a list by value, so a caller can go on using it while windows open or close, but must
// then check that a frame in it still exists.
std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildFrames() const
{
    CFramePeer* peer = GetFramePeer();
    return peer ? peer->GetChildFrames() : std::vector<CMDIChildWnd*>();
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* child = MDIGetActive();
    // Falls back to the main frame itself, so the result is not null.
    return child ? static_cast<CFrameWnd*>(child) : this;
}

CView* CMDIFrameWnd::GetActiveView() const
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveView() : nullptr;
}

// Tries the active child, then the main window, then the application. The child has a parent frame
// and so does not pass the command to the application itself, which would otherwise be asked
// before the main window.
bool CMDIFrameWnd::OnCmdMsg(UINT id, CmdCode code, CCmdUI* cmdUI)
{
    if (CMDIChildWnd* child = MDIGetActive())
        if (child->OnCmdMsg(id, code, cmdUI))
            return true;
    if (CWnd::OnCmdMsg(id, code, cmdUI))
        return true;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, code, cmdUI);
}

// Builds on the text of the active child's window, so that text has to be set first;
// CMDIChildWnd::OnUpdateFrameTitle keeps this order. Without an active document the plain name
// from the resource remains.
void CMDIFrameWnd::OnUpdateFrameTitle(bool addToTitle)
{
    CString title = AfxLoadString(m_nIDResource);
    title = title.substr(0, title.find('\n'));
    CMDIChildWnd* child = MDIGetActive();
    CDocument* doc = child ? child->GetActiveDocument() : nullptr;
    // The active window's own title, with its number and the sign of changes to save; a maximized
    // window's in brackets, as MDI programs show it ("gesso - [a.map*]").
    const CFramePeer* childPeer = child ? child->GetFramePeer() : nullptr;
    if (doc && addToTitle)
        title = MainFrameTitle(title, childPeer && childPeer->IsMaximized() ? CString("[" + child->GetWindowText() + "]")
                                                                          : child->GetWindowText());
    SetWindowText(title.c_str());
}

// Asks about all documents before closing any, so that a Cancel leaves every window open. Once all
// have agreed, closing them asks nothing more, and the main window goes last.
void CMDIFrameWnd::OnClose()
{
    CWinApp* app = AfxGetApp();
    if (app && !app->SaveAllModified())
        return;
    if (app)
        app->CloseAllDocuments(false);
    DestroyWindow();
}

// Opens another window on the same document, which is why it calls the template's frame steps and
// not OpenDocumentFile. The first update of the new frame also renumbers the document's other
// windows, so "a.map" becomes "a.map:1" beside "a.map:2".
void CMDIFrameWnd::OnWindowNew()
{
    CMDIChildWnd* active = MDIGetActive();
    CDocument* doc = active ? active->GetActiveDocument() : nullptr;
    CDocTemplate* tmpl = doc ? doc->GetDocTemplate() : nullptr;
    if (!tmpl) return;
    if (CFrameWnd* frame = tmpl->CreateNewFrame(doc, active))
        tmpl->InitialUpdateFrame(frame, doc, true);
}

void CMDIFrameWnd::OnWindowCascade() { MDICascade(); }
void CMDIFrameWnd::OnWindowTile() { MDITile(); }
void CMDIFrameWnd::OnWindowArrange() { MDIIconArrange(); }

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* cmdUI) { cmdUI->Enable(MDIGetActive() != nullptr); }

void CMDIFrameWnd::OnWindowClose()
{
    // Goes through OnClose and not DestroyWindow, so that the document can still ask to save. The
    // child may be deleted on return.
    if (CMDIChildWnd* child = MDIGetActive())
        child->OnClose();
}

void CMDIFrameWnd::OnWindowNext() { MDINext(); }
void CMDIFrameWnd::OnWindowPrev() { MDIPrev(); }

void CMDIFrameWnd::OnWindowActivate(UINT id)
{
    const std::vector<CMDIChildWnd*> children = GetChildFrames();
    // The offset into the id range is the window's place in the list: ID_WINDOW_FIRST_CHILD + 1 is
    // the second window. An entry whose window has closed meanwhile can lie past the end and is
    // ignored.
    const size_t index = id - ID_WINDOW_FIRST_CHILD;
    if (index < children.size()) {
        // A minimised window chosen from the list comes back at its size.
        CFramePeer* peer = children[index]->GetFramePeer();
        children[index]->ActivateFrame(peer && peer->IsMinimized() ? SW_SHOWNORMAL : -1);
    }
}

// Uses the same offset as OnWindowActivate, so the text of an entry and the window it activates
// agree as long as the list is unchanged. Numbers without a window are disabled, and the active
// window carries the check mark.
void CMDIFrameWnd::OnUpdateWindowList(CCmdUI* cmdUI)
{
    const std::vector<CMDIChildWnd*> children = GetChildFrames();
    const size_t index = cmdUI->m_nID - ID_WINDOW_FIRST_CHILD;
    if (index >= children.size()) {
        cmdUI->Enable(false);
        return;
    }
    cmdUI->Enable();
    cmdUI->SetText(WindowMenuText(index, children[index]->GetWindowText()).c_str());
    cmdUI->SetCheck(children[index] == MDIGetActive());
}

// ---- CMDIChildWnd ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_COMMAND(ID_WINDOW_SPLIT, OnWindowSplit)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_SPLIT, OnUpdateWindowSplit)
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() = default;
CMDIChildWnd::~CMDIChildWnd() = default;

bool CMDIChildWnd::LoadFrame(UINT idResource, DWORD, CWnd* parent, CCreateContext* context)
{
    m_nIDResource = idResource;
    // The templates pass no parent, so the main window is the usual one.
    auto* main = dynamic_cast<CMDIFrameWnd*>(parent ? parent : AfxGetMainWnd());
    if (!main || !main->GetFramePeer()) {
        // Nothing has been created yet, but callers expect a frame that fails to load to have
        // deleted itself, so this way out must do so too.
        delete this;
        return false;
    }
    if (!LoadPeer(FrameKind::Document, main))
        return false;
    if (OnCreate(context) == -1 || !OnCreateClient(context)) {
        DestroyWindow();
        return false;
    }
    // The view was made before the frame was complete, so it is fitted to the client area now.
    RecalcLayout();
    return true;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const { return dynamic_cast<CMDIFrameWnd*>(GetParent()); }

void CMDIChildWnd::MDIActivate()
{
    if (CMDIFrameWnd* main = GetMDIFrame()) main->MDIActivate(this);
}

void CMDIChildWnd::MDIDestroy() { DestroyWindow(); }

// Shows the window, makes it the active child and then gives its view the focus. Focus comes last
// so that typing goes to the view of the window just activated. The command is passed on
// unchanged, and -1 is left for the peer to interpret.
void CMDIChildWnd::ActivateFrame(int cmdShow)
{
    if (CFramePeer* peer = GetFramePeer())
        peer->ShowFrame(cmdShow);
    MDIActivate();
    if (CView* view = GetActiveView()) view->SetFocus();
}

void CMDIChildWnd::OnUpdateFrameTitle(bool addToTitle)
{
    CDocument* doc = GetActiveDocument();
    if (doc && addToTitle) {
        // Windows of one document are told apart by their number; every one is numbered again,
        // so that the first one shows ":1" once a second one opens.
        const std::vector<CFrameWnd*> frames = FramesOf(doc);
        // For two windows on "a.map" the calls pass 1 of 2 and 2 of 2. Changing the flag or the
        // title of the document comes through here too, so all its windows show the same state.
        for (size_t i = 0; i < frames.size(); ++i)
            frames[i]->SetWindowText(DocumentWindowTitle(doc->GetTitle(), i + 1, frames.size(), doc->IsModified()).c_str());
        // If none of the document's listed views sits in this frame, the loop has missed it, and
        // it is titled as the only window, 1 of 1.
        if (std::find(frames.begin(), frames.end(), this) == frames.end())
            SetWindowText(DocumentWindowTitle(doc->GetTitle(), 1, 1, doc->IsModified()).c_str());
    }
    // The main title repeats the active child's text, so it is built after that text has changed.
    if (CMDIFrameWnd* main = GetMDIFrame())
        main->OnUpdateFrameTitle(true);
}

// Removes the window and then puts right what depended on it: the numbers of the document's other
// windows, the menu and the main title. Everything needed afterwards is fetched into locals first,
// because the object is gone halfway through.
bool CMDIChildWnd::DestroyWindow()
{
    CMDIFrameWnd* main = GetMDIFrame();
    // The document's other windows, numbered again once this one is gone.
    std::vector<CFrameWnd*> others = FramesOf(GetActiveDocument());
    // This frame must not stay in the list, since it is about to be deleted.
    others.erase(std::remove(others.begin(), others.end(), this), others.end());
    if (CFramePeer* peer = GetFramePeer())
        peer->LeaveArea();
    bool done = CFrameWnd::DestroyWindow();   // deletes this
    // A main window without a peer has no menu or title left to update.
    if (main && main->GetPeer()) {
        const std::vector<CMDIChildWnd*> left = main->GetChildFrames();
        // Destroying one window can take others with it. Each remembered frame is therefore looked
        // up among those still open before it is used.
        for (CFrameWnd* f : others)
            if (std::find(left.begin(), left.end(), f) != left.end())
                f->OnUpdateFrameTitle(true);
        main->ShowMenuOf(main->MDIGetActive());
        main->OnUpdateFrameTitle(true);
    }
    return done;
}

void CMDIChildWnd::OnWindowSplit()
{
    // Does nothing in a window without a splitter; the update handler greys the command in that
    // case.
    if (CSplitterWnd* splitter = SplitterIn(this))
        splitter->DoKeyboardSplit();
}

void CMDIChildWnd::OnUpdateWindowSplit(CCmdUI* cmdUI) { cmdUI->Enable(SplitterIn(this) != nullptr); }

// ---- Control bars --------------------------------------------------------------------------------

CControlBar::CControlBar() = default;

CControlBar::~CControlBar()
{
    // The frame keeps plain pointers to its bars and calls them on each update, so a bar has to
    // leave the list before it disappears.
    if (CFrameWnd* frame = GetParentFrame()) {
        auto& bars = frame->m_bars;
        bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
    }
}

CControlBarPeer* CControlBar::GetBarPeer() const { return dynamic_cast<CControlBarPeer*>(GetPeer()); }

void CControlBar::EnableDocking(DWORD dockStyle)
{
    // The style is kept even when there is no peer yet to receive it.
    m_dwDockStyle = dockStyle;
    if (CControlBarPeer* peer = GetBarPeer())
        peer->EnableDocking(dockStyle);
}

void CControlBar::SetBarStyle(DWORD style)
{
    m_dwStyle = style;
    // Of the whole style only the tooltip bit is passed to the peer.
    if (CControlBarPeer* peer = GetBarPeer())
        peer->ShowToolTips((style & CBRS_TOOLTIPS) != 0);
}

// Shared by toolbars and status bars. The parent must be a frame and the peer a CControlBarPeer.
// Both are checked before anything is stored, so on false the bar is not in the frame's list and
// can be discarded.
bool CControlBar::CreateBar(CWnd* parent, DWORD style, UINT id, bool statusBar)
{
    auto* frame = parent && parent->IsFrameWnd() ? static_cast<CFrameWnd*>(parent) : nullptr;
    CWndPlatform* platform = AfxGetWndPlatform();
    std::unique_ptr<CWndPeer> peer = frame && platform ? platform->CreateBarPeer(this, frame, statusBar) : nullptr;
    if (!peer || !dynamic_cast<CControlBarPeer*>(peer.get()))
        return false;
    m_dwStyle = style;
    SetDlgCtrlID(id);
    AttachPeer(std::move(peer), frame);
    frame->m_bars.push_back(this);
    // The bar becomes visible only if the style has WS_VISIBLE. This needs the peer, so it follows
    // AttachPeer.
    ShowWindow((style & WS_VISIBLE) ? SW_SHOW : SW_HIDE);
    return true;
}

bool CToolBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateBar(parent, style, id, false); }

bool CToolBar::CreateEx(CWnd* parent, DWORD, DWORD style, CRect, UINT id) { return CreateBar(parent, style, id, false); }

// Takes over the commands in the order of the resource, zeros included, so an index counts every
// entry. It needs the peer and the parent frame, so Create or CreateEx has to succeed first. On
// failure the old buttons stay.
bool CToolBar::LoadToolBar(UINT id)
{
    const ToolbarResource* res = FindToolbar(static_cast<int>(id));
    CControlBarPeer* peer = GetBarPeer();
    if (!res || !peer || !GetParentFrame())
        return false;
    m_buttons.clear();
    for (int cmd : res->buttons)
        m_buttons.push_back(static_cast<UINT>(cmd));
    peer->SetButtons(m_buttons);
    return true;
}

// Returns the first entry with this command, or -1.
int CToolBar::CommandToIndex(UINT id) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i] == id) return static_cast<int>(i);
    return -1;
}

// A button has no state of its own: the answer is that of the menu item with the same command, as
// of the last update. An index out of range or an entry of 0, which has no command, counts as
// disabled.
bool CToolBar::IsButtonEnabled(int index) const
{
    CFrameWnd* frame = GetParentFrame();
    if (!frame || index < 0 || index >= GetCount() || m_buttons[static_cast<size_t>(index)] == 0) return false;
    return frame->GetMenuItemState(m_buttons[static_cast<size_t>(index)]).enabled;
}

bool CToolBar::IsButtonChecked(int index) const
{
    CFrameWnd* frame = GetParentFrame();
    if (!frame || index < 0 || index >= GetCount() || m_buttons[static_cast<size_t>(index)] == 0) return false;
    // Reads the same stored item as IsButtonEnabled, so button and menu cannot disagree.
    return frame->GetMenuItemState(m_buttons[static_cast<size_t>(index)]).checked;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd*)
{
    // The buttons are the frame's items of their commands, which the frame has just updated.
}

bool CStatusBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateBar(parent, style, id, true); }

bool CStatusBar::SetIndicators(const UINT* ids, int count)
{
    CControlBarPeer* peer = GetBarPeer();
    if (!peer || !ids || count < 0)
        return false;
    m_ids.assign(ids, ids + count);
    // Both lists get the same length, as the pane methods check an index against the count once
    // and use it for either.
    m_texts.assign(static_cast<size_t>(count), CString());
    peer->SetPanes(m_ids);
    peer->SetMessageText(LoadResString(AFX_IDS_IDLEMESSAGE));
    return true;
}

int CStatusBar::CommandToIndex(UINT id) const
{
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] == id) return static_cast<int>(i);
    return -1;
}

// Stores the text as well as showing it, so GetPaneText answers without asking the peer. Null
// counts as empty, and an index outside the panes returns false.
bool CStatusBar::SetPaneText(int index, const char* text)
{
    if (index < 0 || index >= GetCount())
        return false;
    m_texts[static_cast<size_t>(index)] = text ? text : "";
    if (CControlBarPeer* peer = GetBarPeer())
        peer->SetPaneText(index, text ? text : "");
    return true;
}

CString CStatusBar::GetPaneText(int index) const
{
    return index >= 0 && index < GetCount() ? m_texts[static_cast<size_t>(index)] : CString();
}

// Asks for each pane's text as if the pane were a command, routed from target. If a handler
// enables it and sets a text, that text is shown; if it enables it without a text, the old one
// stays. Separator panes are passed over, so their text is not wiped at each update.
void CStatusBar::OnUpdateCmdUI(CFrameWnd* target)
{
    for (int i = 0; i < GetCount(); ++i) {
        UINT id = m_ids[static_cast<size_t>(i)];
        if (id == ID_SEPARATOR)
            continue;
        CCmdUI ui(id);
        ui.m_nIndex = static_cast<UINT>(i);
        ui.DoUpdate(target);
        // A pane nobody answers for shows nothing.
        if (!ui.m_bEnabled)
            SetPaneText(i, "");
        else if (ui.m_bTextChanged)
            SetPaneText(i, ui.m_strText.c_str());
    }
}
