// Frames on Qt: the main frame on QMainWindow and QMdiArea with menus, actions, toolbars and the
// status bar; child frames on QMdiSubWindow; the idle update of every item's state.
#include "host/qt/qtframe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QToolBar>

#include "host/windowlist.h"

#include "host/qt/qtpeer.h"
#include "resources/resources.h"

namespace {

// The local files of a drop, as the framework's 8-bit (UTF-8) paths.
std::vector<CString> DroppedFiles(const QMimeData* data)
{
    std::vector<CString> files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.emplace_back(url.toLocalFile().toUtf8().toStdString());
    return files;
}

// A frame's top-level widget: closing it asks the frame, which may refuse.
template <class Window>
class QtFrameWindow : public Window {
public:
    explicit QtFrameWindow(CFrameWnd* frame) : m_frame(frame) {}
    CFrameWnd* m_frame;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        if (m_frame && m_frame->GetPeer())
            m_frame->OnClose();
    }
    // Files from a file manager: the drop is taken at once and the files open from the event
    // loop, so that a message about one of them does not hold up the program they came from.
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (!DroppedFiles(event->mimeData()).empty())
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (!DroppedFiles(event->mimeData()).empty())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        std::vector<CString> files = DroppedFiles(event->mimeData());
        if (files.empty())
            return;
        event->acceptProposedAction();
        QPointer<QWidget> self(this);
        QTimer::singleShot(0, this, [self, this, files]() {
            if (self && m_frame && m_frame->GetPeer())
                m_frame->OnDropFiles(files);
        });
    }
};

using QtMainWindow = QtFrameWindow<QMainWindow>;
using QtChildWindow = QtFrameWindow<QMdiSubWindow>;

class QtFrameClient : public QWidget {
public:
    explicit QtFrameClient(CFrameWnd* frame) : m_frame(frame) {}
    CFrameWnd* m_frame;
    // Cascading sizes each document window to its preferred size; without one it keeps only its title bar.
    QSize sizeHint() const override { return {392, 270}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (m_frame && m_frame->GetPeer())
            m_frame->RecalcLayout();
    }
};

QString Qs(const char* s) { return QString::fromUtf8(s ? s : ""); }

// A picture of the resources (0x00RRGGBB, kTransparentPixel for nothing) as an image with alpha.
QImage ArtImage(const uint32_t* pixels, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[static_cast<size_t>(y * width + x)];
            image.setPixel(x, y, p == kTransparentPixel ? 0u : (0xFF000000u | (p & 0xFFFFFF)));
        }
    return image;
}

// A button's picture as a disabled button shows it: every pixel a light grey of its brightness,
// half see-through, so that black line art too reads clearly as greyed.
QImage DisabledImage(const QImage& image)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = out.pixel(x, y);
            if (qAlpha(p) == 0)
                continue;
            const int grey = 128 + qGray(p) / 2;
            out.setPixel(x, y, qRgba(grey, grey, grey, qAlpha(p) * 11 / 20));
        }
    return out;
}

// The icon of a frame's resource id at every size it is drawn at; null when it has none.
QIcon ResourceIcon(UINT id)
{
    QIcon icon;
    for (int size : kIconSizes) {
        std::vector<uint32_t> pixels = GetIconImage(static_cast<int>(id), size);
        if (!pixels.empty())
            icon.addPixmap(QPixmap::fromImage(ArtImage(pixels.data(), size, size)));
    }
    return icon;
}

// "prompt\ntooltip" of a command's string.
void SplitPrompt(UINT id, QString& prompt, QString& tip)
{
    QString all = Qs(LoadResString(static_cast<int>(id)));
    int nl = all.indexOf('\n');
    prompt = nl < 0 ? all : all.left(nl);
    tip = nl < 0 ? QString() : all.mid(nl + 1);
}

int QtKey(AccelKey key)
{
    auto k = static_cast<uint16_t>(key);
    if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9')) return k;
    if (k >= static_cast<uint16_t>(AccelKey::F1) && k <= static_cast<uint16_t>(AccelKey::F12))
        return Qt::Key_F1 + (k - static_cast<uint16_t>(AccelKey::F1));
    switch (key) {
    case AccelKey::Backspace: return Qt::Key_Backspace;
    case AccelKey::Tab: return Qt::Key_Tab;
    case AccelKey::Enter: return Qt::Key_Return;
    case AccelKey::Escape: return Qt::Key_Escape;
    case AccelKey::Space: return Qt::Key_Space;
    case AccelKey::Insert: return Qt::Key_Insert;
    case AccelKey::Delete: return Qt::Key_Delete;
    case AccelKey::Home: return Qt::Key_Home;
    case AccelKey::End: return Qt::Key_End;
    case AccelKey::PageUp: return Qt::Key_PageUp;
    case AccelKey::PageDown: return Qt::Key_PageDown;
    case AccelKey::Left: return Qt::Key_Left;
    case AccelKey::Up: return Qt::Key_Up;
    case AccelKey::Right: return Qt::Key_Right;
    case AccelKey::Down: return Qt::Key_Down;
    default: return 0;
    }
}

// Set while the application's event loop runs; ending a loop that is not running would end
// the next modal loop at once instead.
bool g_bMainLoopRunning = false;

bool IsRecentFile(UINT id) { return id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + 16; }

// The height of a document window's title bar with the frame above it: how far cascaded and
// stepped windows move, so that each one's title stays in sight.
int TitleBarStep(QMdiSubWindow* sub)
{
    int step = sub->widget() && sub->isVisible() ? sub->widget()->mapTo(sub, QPoint(0, 0)).y() : 0;
    if (step <= 0) {
        QStyleOptionTitleBar option;
        option.initFrom(sub);
        step = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, sub) +
               sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    }
    return std::max(step, 8);
}

// A new document window goes a title bar down and right from the window opened before it.
void PlaceNewWindow(QMdiSubWindow* sub)
{
    QMdiArea* mdi = sub->mdiArea();
    if (!mdi)
        return;
    const QList<QMdiSubWindow*> subs = mdi->subWindowList(QMdiArea::CreationOrder);
    QMdiSubWindow* last = nullptr;
    for (QMdiSubWindow* other : subs)
        if (other != sub && other->isVisible() && !other->isMinimized() && !other->isMaximized())
            last = other;
    CRect lastRect;
    if (last)
        lastRect = CRect(last->x(), last->y(), last->x() + last->width(), last->y() + last->height());
    const QSize area = mdi->viewport()->size();
    const CPoint at = NextWindowPosition(last ? &lastRect : nullptr, CSize(sub->width(), sub->height()),
                                         CSize(area.width(), area.height()), TitleBarStep(last ? last : sub));
    sub->move(at.x, at.y);
}

CFrameWnd* MainFrameOf(CWnd* wnd)
{
    if (wnd && wnd->IsFrameWnd()) {
        CFrameWnd* top = wnd->GetTopLevelFrame();
        if (top) return top;
    }
    CWnd* main = AfxGetMainWnd();
    return main && main->IsFrameWnd() ? static_cast<CFrameWnd*>(main) : nullptr;
}

}  // namespace

// ---- Actions and menus -------------------------------------------------------------------------

QAction* CFrameWnd::Impl::ActionFor(CFrameWnd* frame, UINT id)
{
    auto it = actions.find(id);
    if (it != actions.end())
        return it->second;
    auto* action = new QAction(main);
    QString prompt, tip;
    SplitPrompt(id, prompt, tip);
    action->setStatusTip(prompt);
    if (!tip.isEmpty()) action->setToolTip(tip);
    action->setData(id);
    QObject::connect(action, &QAction::triggered, main, [frame, id]() { frame->SendCommand(id); });
    if (main) main->addAction(action);   // its keys work whichever menu shows
    actions[id] = action;
    return action;
}

static void AddItems(CFrameWnd* frame, CFrameWnd::Impl& impl, QMenu* menu, std::span<const MenuItem> items)
{
    for (const MenuItem& item : items) {
        if (item.IsSeparator()) {
            menu->addSeparator();
        } else if (item.IsPopup()) {
            QMenu* sub = menu->addMenu(Qs(item.text));
            QObject::connect(sub, &QMenu::aboutToShow, sub, [frame]() { frame->UpdateCmdUIs(); });
            AddItems(frame, impl, sub, item.popup);
        } else {
            QAction* action = impl.ActionFor(frame, static_cast<UINT>(item.id));
            if (action->text().isEmpty() || action->property("gessoTextFromTip").toBool()) {
                action->setText(Qs(item.text));
                action->setProperty("gessoTextFromTip", false);
            }
            if (item.greyed && !IsRecentFile(static_cast<UINT>(item.id))) impl.greyed[static_cast<UINT>(item.id)] = true;
            menu->addAction(action);
            if (static_cast<UINT>(item.id) == ID_FILE_MRU_FILE1)
                impl.recentSlots.emplace_back(menu, action);
            if (static_cast<UINT>(item.id) == ID_WINDOW_FIRST_CHILD)
                impl.windowSlots.emplace_back(menu, action);
        }
    }
}

void CFrameWnd::Impl::BuildMenu(CFrameWnd* frame, int menuId)
{
    if (menus.count(menuId))
        return;
    std::vector<QMenu*>& tops = menus[menuId];
    const MenuResource* res = FindMenu(menuId);
    if (!res)
        return;
    for (const MenuItem& item : res->items) {
        auto* menu = new QMenu(Qs(item.text), main);
        QObject::connect(menu, &QMenu::aboutToShow, menu, [frame, this]() {
            FillRecentFiles(frame);
            frame->UpdateCmdUIs();   // fills the list of windows too
        });
        AddItems(frame, *this, menu, item.popup);
        tops.push_back(menu);
    }
}

void CFrameWnd::Impl::ShowMenu(CFrameWnd* frame, int menuId)
{
    if (!main)
        return;
    if (!FindMenu(menuId))
        menuId = static_cast<int>(frame->m_nIDResource);
    BuildMenu(frame, menuId);
    if (shownMenu == menuId)
        return;
    shownMenu = menuId;
    main->menuBar()->clear();
    for (QMenu* menu : menus[menuId])
        main->menuBar()->addMenu(menu);
    FillRecentFiles(frame);
}

void CFrameWnd::Impl::FillRecentFiles(CFrameWnd* frame)
{
    CWinApp* app = AfxGetApp();
    CRecentFileList* list = app ? app->GetRecentFileList() : nullptr;
    int count = list ? list->GetCount() : 0;
    for (auto& [menu, first] : recentSlots) {
        for (UINT id = ID_FILE_MRU_FILE1 + 1; id < ID_FILE_MRU_FILE1 + 16; ++id)
            if (auto it = actions.find(id); it != actions.end())
                menu->removeAction(it->second);
        if (count == 0) {
            first->setText("Recent File");
            continue;
        }
        first->setText(Qs((*list).GetMenuText(0).c_str()));
        QList<QAction*> all = menu->actions();
        int at = static_cast<int>(all.indexOf(first));
        QAction* before = at + 1 < all.size() ? all[at + 1] : nullptr;
        for (int i = 1; i < count; ++i) {
            QAction* action = ActionFor(frame, ID_FILE_MRU_FILE1 + static_cast<UINT>(i));
            action->setText(Qs(list->GetMenuText(i).c_str()));
            menu->insertAction(before, action);
        }
    }
}

void CFrameWnd::Impl::FillWindowList(CFrameWnd* frame)
{
    auto* main = dynamic_cast<CMDIFrameWnd*>(frame);
    const size_t count = main ? std::min(main->GetChildFrames().size(), kMaxWindowListEntries) : 0;
    for (auto& [menu, first] : windowSlots) {
        QList<QAction*> all = menu->actions();
        const qsizetype at = all.indexOf(first);
        // The separator above the list shows only with it.
        if (at > 0 && all[at - 1]->isSeparator())
            all[at - 1]->setVisible(count > 0);
        first->setVisible(count > 0);
        for (UINT i = 1; i < kMaxWindowListEntries; ++i) {
            auto it = actions.find(ID_WINDOW_FIRST_CHILD + i);
            if (it == actions.end())
                continue;
            if (i < count && menu->actions().contains(it->second))
                continue;
            menu->removeAction(it->second);
        }
        QAction* previous = first;
        for (UINT i = 1; i < count; ++i) {
            QAction* action = ActionFor(frame, ID_WINDOW_FIRST_CHILD + i);
            if (!menu->actions().contains(action)) {
                QList<QAction*> now = menu->actions();
                const qsizetype after = now.indexOf(previous);
                menu->insertAction(after + 1 < now.size() ? now[after + 1] : nullptr, action);
            }
            previous = action;
        }
    }
}

// ---- CFrameWnd -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_COMMAND(ID_VIEW_TOOLBAR, OnViewToolbar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateViewToolbar)
    ON_COMMAND(ID_VIEW_STATUS_BAR, OnViewStatusBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateViewStatusBar)
    ON_COMMAND(ID_NEXT_PANE, OnNextPane)
    ON_COMMAND(ID_PREV_PANE, OnPrevPane)
    ON_UPDATE_COMMAND_UI(ID_NEXT_PANE, OnUpdateNextPane)
    ON_UPDATE_COMMAND_UI(ID_PREV_PANE, OnUpdateNextPane)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() : m_pImpl(std::make_unique<Impl>()) {}

CFrameWnd::~CFrameWnd() = default;

bool CFrameWnd::LoadFrame(UINT idResource, DWORD, CWnd*, CCreateContext* context)
{
    // A plain frame is a top-level window with one client.
    m_nIDResource = idResource;
    auto* client = new QtFrameClient(this);
    AttachPeer(std::make_unique<QtWndPeer>(this, client, client, true), nullptr);
    if (OnCreate(context) == -1 || !OnCreateClient(context)) {
        DestroyWindow();
        return false;
    }
    return true;
}

int CFrameWnd::OnCreate(CCreateContext*) { return 0; }

bool CFrameWnd::OnCreateClient(CCreateContext* context)
{
    if (!context || !context->m_pNewViewClass)
        return true;
    return CreateView(context) != nullptr;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id)
{
    if (!context || !context->m_pNewViewClass)
        return nullptr;
    CObject* object = context->m_pNewViewClass->CreateObject();
    auto* wnd = dynamic_cast<CWnd*>(object);
    if (!wnd) {
        delete object;
        return nullptr;
    }
    if (!wnd->Create(WS_CHILD | WS_VISIBLE, GetClientRect(), this, id, context))
        return nullptr;
    return wnd;
}

void CFrameWnd::PostNcDestroy()
{
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        app->m_bExitRequested = true;
        if (g_bMainLoopRunning)
            QCoreApplication::exit(0);
    }
    delete this;
}

void CFrameWnd::SetActiveView(CView* view, bool notify)
{
    CView* old = m_pActiveView;
    if (old == view)
        return;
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

static void CollectViews(CWnd* wnd, std::vector<CView*>& out)
{
    for (CWnd* child : wnd->GetChildren()) {
        if (auto* view = dynamic_cast<CView*>(child)) out.push_back(view);
        CollectViews(child, out);
    }
}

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
    ShowWindow(cmdShow == -1 ? SW_SHOW : cmdShow);
}

void CFrameWnd::OnUpdateFrameTitle(bool addToTitle)
{
    CString title = AfxLoadString(m_nIDResource);
    title = title.substr(0, title.find('\n'));
    if (CDocument* doc = GetActiveDocument(); doc && addToTitle)
        title = title.empty() ? doc->GetTitle() : CString(title + " - " + doc->GetTitle());
    SetWindowText(title.c_str());
}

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
            doc->OnCloseDocument();
            return;
        }
    }
    DestroyWindow();
}

void CFrameWnd::OnDropFiles(const std::vector<CString>& paths)
{
    if (m_pImpl->main) {
        m_pImpl->main->raise();
        m_pImpl->main->activateWindow();
    }
    if (CWinApp* app = AfxGetApp())
        app->OpenDocumentFiles(paths);
}

void CFrameWnd::EnableDocking(DWORD dockStyle)
{
    if (m_pImpl->main)
        m_pImpl->main->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    (void)dockStyle;
}

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, const CRect* rect)
{
    auto* toolbar = bar && bar->m_pImpl ? qobject_cast<QToolBar*>(bar->m_pImpl->widget.data()) : nullptr;
    if (!toolbar || !m_pImpl->main)
        return;
    Qt::ToolBarArea area = Qt::TopToolBarArea;
    if (dockBarId == AFX_IDW_DOCKBAR_LEFT) area = Qt::LeftToolBarArea;
    if (dockBarId == AFX_IDW_DOCKBAR_RIGHT) area = Qt::RightToolBarArea;
    if (dockBarId == AFX_IDW_DOCKBAR_BOTTOM) area = Qt::BottomToolBarArea;
    QToolBar* before = nullptr;
    if (rect)   // docked at another bar's place: it goes in front of the bars already there
        for (CControlBar* other : m_pImpl->bars)
            if (auto* tb = qobject_cast<QToolBar*>(other->m_pImpl->widget.data()); tb && tb != toolbar &&
                m_pImpl->main->toolBarArea(tb) == area && !before && tb->isVisibleTo(m_pImpl->main))
                before = tb;
    if (before)
        m_pImpl->main->insertToolBar(before, toolbar);
    else
        m_pImpl->main->addToolBar(area, toolbar);
}

void CFrameWnd::ShowControlBar(CControlBar* bar, bool show, bool)
{
    if (bar)
        bar->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

CControlBar* CFrameWnd::GetControlBar(UINT id) const
{
    for (CControlBar* bar : m_pImpl->bars)
        if (bar->GetDlgCtrlID() == id)
            return bar;
    return nullptr;
}

void CFrameWnd::RecalcLayout()
{
    CRect client = GetClientRect();
    for (CWnd* child : GetChildren())
        if (child->GetDlgCtrlID() == AFX_IDW_PANE_FIRST)
            child->MoveWindow(client);
}

void CFrameWnd::SetMessageText(const char* text)
{
    CFrameWnd* main = MainFrameOf(this);
    if (!main) return;
    for (CControlBar* bar : main->m_pImpl->bars)
        if (bar->m_pImpl->message)
            bar->m_pImpl->message->setText(text ? Qs(text) : Qs(LoadResString(AFX_IDS_IDLEMESSAGE)));
}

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

void CFrameWnd::UpdateCmdUIs()
{
    CFrameWnd* main = MainFrameOf(this);
    if (main && main != this) {
        main->UpdateCmdUIs();
        return;
    }
    Impl& impl = *m_pImpl;
    impl.FillWindowList(this);
    for (auto& [id, action] : impl.actions) {
        CCmdUI ui(id);
        ui.DoUpdate(this);
        bool greyed = impl.greyed.count(id) > 0;
        action->setEnabled(ui.m_bEnabled && !greyed);
        if (ui.m_bCheckChanged) {
            action->setCheckable(true);
            action->setChecked(ui.m_nCheck != 0);
        } else if (action->isCheckable()) {
            action->setChecked(false);
        }
        if (ui.m_bTextChanged)
            action->setText(Qs(ui.m_strText.c_str()));
    }
    for (CControlBar* bar : impl.bars)
        bar->OnUpdateCmdUI(this);
}

CMenuItemState CFrameWnd::GetMenuItemState(UINT id) const
{
    CMenuItemState state;
    const CFrameWnd* main = MainFrameOf(const_cast<CFrameWnd*>(this));
    if (!main) return state;
    auto it = main->m_pImpl->actions.find(id);
    if (it == main->m_pImpl->actions.end()) return state;
    state.found = true;
    state.enabled = it->second->isEnabled();
    state.checked = it->second->isChecked();
    state.text = it->second->text().toStdString();
    return state;
}

std::vector<CString> CFrameWnd::GetMenuBarTitles() const
{
    std::vector<CString> titles;
    const CFrameWnd* main = MainFrameOf(const_cast<CFrameWnd*>(this));
    if (!main || !main->m_pImpl->main) return titles;
    for (QAction* a : main->m_pImpl->main->menuBar()->actions())
        titles.emplace_back(a->text().toStdString());
    return titles;
}

bool CFrameWnd::SendCommand(UINT id)
{
    CFrameWnd* main = MainFrameOf(this);
    bool done = AfxRouteCommand(main ? main : this, id);
    if (CFrameWnd* after = MainFrameOf(nullptr))
        after->UpdateCmdUIs();
    return done;
}

// The bars belong to the main frame, whichever frame the command reached first.
void CFrameWnd::OnViewToolbar()
{
    if (CControlBar* bar = GetTopLevelFrame()->GetControlBar(AFX_IDW_TOOLBAR))
        ShowControlBar(bar, !bar->IsWindowVisible(), false);
}

void CFrameWnd::OnUpdateViewToolbar(CCmdUI* cmdUI)
{
    CControlBar* bar = GetTopLevelFrame()->GetControlBar(AFX_IDW_TOOLBAR);
    cmdUI->Enable(bar != nullptr);
    cmdUI->SetCheck(bar && bar->IsWindowVisible());
}

void CFrameWnd::OnViewStatusBar()
{
    if (CControlBar* bar = GetTopLevelFrame()->GetControlBar(AFX_IDW_STATUS_BAR))
        ShowControlBar(bar, !bar->IsWindowVisible(), false);
}

void CFrameWnd::OnUpdateViewStatusBar(CCmdUI* cmdUI)
{
    CControlBar* bar = GetTopLevelFrame()->GetControlBar(AFX_IDW_STATUS_BAR);
    cmdUI->Enable(bar != nullptr);
    cmdUI->SetCheck(bar && bar->IsWindowVisible());
}

static CSplitterWnd* SplitterOf(CFrameWnd* frame)
{
    CFrameWnd* active = frame->GetActiveFrame();
    if (!active) return nullptr;
    for (CWnd* child : active->GetChildren())
        if (auto* splitter = dynamic_cast<CSplitterWnd*>(child))
            return splitter;
    return nullptr;
}

void CFrameWnd::OnNextPane()
{
    if (CSplitterWnd* s = SplitterOf(this)) s->ActivateNext(false);
}

void CFrameWnd::OnPrevPane()
{
    if (CSplitterWnd* s = SplitterOf(this)) s->ActivateNext(true);
}

void CFrameWnd::OnUpdateNextPane(CCmdUI* cmdUI)
{
    CSplitterWnd* s = SplitterOf(this);
    cmdUI->Enable(s && s->GetRowCount() * s->GetColumnCount() > 1);
}

void CFrameWnd::OnContextHelp() { AfxGetHostServices()->ShowHelp(""); }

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
CMDIFrameWnd::~CMDIFrameWnd()
{
    // The window itself goes later (deleteLater); nothing it owns may call back into this object.
    delete m_pImpl->idle;
    if (m_pImpl->mdi && m_pImpl->main)
        QObject::disconnect(m_pImpl->mdi, nullptr, m_pImpl->main, nullptr);
}

bool CMDIFrameWnd::LoadFrame(UINT idResource, DWORD, CWnd*, CCreateContext* context)
{
    m_nIDResource = idResource;
    Impl& impl = *m_pImpl;
    auto* main = new QtMainWindow(this);
    impl.main = main;
    impl.mdi = new QMdiArea(main);
    main->setCentralWidget(impl.mdi);
    main->setAcceptDrops(true);   // files dropped anywhere on it open
    main->resize(800, 600);
    main->setWindowIcon(ResourceIcon(idResource));
    QApplication::setWindowIcon(main->windowIcon());   // dialogs and message boxes show it too
    main->setProperty("gessoWnd", QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(this)));
    AttachPeer(std::make_unique<QtWndPeer>(this, main, impl.mdi->viewport(), true), nullptr);
    impl.ShowMenu(this, static_cast<int>(idResource));
    if (const AcceleratorTable* keys = FindAccelerators(static_cast<int>(idResource)))
        for (const Accelerator& a : keys->entries) {
            int key = QtKey(a.key);
            if (!key) continue;
            QKeyCombination combo(static_cast<Qt::Key>(key));
            Qt::KeyboardModifiers mods;
            if (a.modifiers & kAccelCtrl) mods |= Qt::ControlModifier;
            if (a.modifiers & kAccelShift) mods |= Qt::ShiftModifier;
            if (a.modifiers & kAccelAlt) mods |= Qt::AltModifier;
            QAction* action = impl.ActionFor(this, static_cast<UINT>(a.command));
            QList<QKeySequence> list = action->shortcuts();
            list.append(QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(key))));
            // Keyboards give Tab with Shift held as Backtab.
            if (key == Qt::Key_Tab && (mods & Qt::ShiftModifier))
                list.append(QKeySequence(QKeyCombination(mods, Qt::Key_Backtab)));
            action->setShortcuts(list);
            action->setShortcutContext(Qt::WindowShortcut);
        }
    QObject::connect(impl.mdi, &QMdiArea::subWindowActivated, main, [this](QMdiSubWindow*) {
        CMDIChildWnd* child = MDIGetActive();
        m_pImpl->ShowMenu(this, child ? static_cast<int>(child->GetResourceID()) : static_cast<int>(m_nIDResource));
        if (child && child->GetActiveView())
            child->GetActiveView()->OnActivateView(true, child->GetActiveView(), nullptr);
        OnUpdateFrameTitle(true);
        UpdateCmdUIs();
    });
    if (OnCreate(context) == -1 || !OnCreateClient(context)) {
        DestroyWindow();
        return false;
    }
    impl.idle = new QTimer(main);
    QObject::connect(impl.idle, &QTimer::timeout, main, [this]() { UpdateCmdUIs(); });
    impl.idle->start(100);
    OnUpdateFrameTitle(true);
    SetMessageText(nullptr);
    return true;
}

bool CMDIFrameWnd::OnCreateClient(CCreateContext*) { return true; }

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const
{
    if (!m_pImpl->mdi) return nullptr;
    QMdiSubWindow* sub = m_pImpl->mdi->currentSubWindow();
    if (!sub) sub = m_pImpl->mdi->activeSubWindow();
    CWnd* wnd = sub ? QtWndFromWidget(sub) : nullptr;
    return wnd && wnd->IsFrameWnd() ? dynamic_cast<CMDIChildWnd*>(wnd) : nullptr;
}

void CMDIFrameWnd::MDIActivate(CWnd* child)
{
    auto* frame = dynamic_cast<CMDIChildWnd*>(child);
    if (frame && frame->GetImpl()->sub && m_pImpl->mdi)
        m_pImpl->mdi->setActiveSubWindow(frame->GetImpl()->sub);
}

void CMDIFrameWnd::MDICascade()
{
    QMdiArea* mdi = m_pImpl->mdi;
    if (!mdi)
        return;
    // Qt's own cascade steps by less than a title bar; each window here moves down by a whole one.
    std::vector<QMdiSubWindow*> subs;
    for (QMdiSubWindow* sub : mdi->subWindowList(QMdiArea::CreationOrder))
        if (sub->isVisible() && !sub->isMinimized())
            subs.push_back(sub);
    if (subs.empty())
        return;
    QMdiSubWindow* active = mdi->activeSubWindow();
    const int step = TitleBarStep(subs.front());
    const QSize hint = subs.front()->widget() ? subs.front()->widget()->sizeHint() : QSize(392, 270);
    const CSize least(hint.width() + 2 * step, hint.height() + 2 * step);
    const QSize area = mdi->viewport()->size();
    const std::vector<CRect> rects = CascadeWindows(subs.size(), CSize(area.width(), area.height()), least, step);
    for (size_t i = 0; i < subs.size(); ++i) {
        if (subs[i]->isMaximized())
            subs[i]->showNormal();
        const CRect& r = rects[i];
        subs[i]->setGeometry(r.left, r.top, r.Width(), r.Height());
        subs[i]->raise();
    }
    if (active)
        mdi->setActiveSubWindow(active);
}
void CMDIFrameWnd::MDITile() { if (m_pImpl->mdi) m_pImpl->mdi->tileSubWindows(); }
void CMDIFrameWnd::MDIIconArrange()
{
    // Minimised windows are laid out again by tiling only them; the others stay.
    if (m_pImpl->mdi) m_pImpl->mdi->update();
}
void CMDIFrameWnd::MDINext() { if (m_pImpl->mdi) m_pImpl->mdi->activateNextSubWindow(); }
void CMDIFrameWnd::MDIPrev() { if (m_pImpl->mdi) m_pImpl->mdi->activatePreviousSubWindow(); }

std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildFrames() const
{
    std::vector<CMDIChildWnd*> out;
    if (!m_pImpl->mdi) return out;
    for (QMdiSubWindow* sub : m_pImpl->mdi->subWindowList())
        if (auto* child = dynamic_cast<CMDIChildWnd*>(QtWndFromWidget(sub)))
            out.push_back(child);
    return out;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

CView* CMDIFrameWnd::GetActiveView() const
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveView() : nullptr;
}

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

void CMDIFrameWnd::OnUpdateFrameTitle(bool addToTitle)
{
    CString title = AfxLoadString(m_nIDResource);
    title = title.substr(0, title.find('\n'));
    CMDIChildWnd* child = MDIGetActive();
    CDocument* doc = child ? child->GetActiveDocument() : nullptr;
    // The active window's own title, with its number and the sign of changes to save.
    if (doc && addToTitle)
        title = MainFrameTitle(title, child->GetWindowText());
    SetWindowText(title.c_str());
}

void CMDIFrameWnd::OnClose()
{
    CWinApp* app = AfxGetApp();
    if (app && !app->SaveAllModified())
        return;
    if (app)
        app->CloseAllDocuments(false);
    DestroyWindow();
}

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
    if (CMDIChildWnd* child = MDIGetActive())
        child->OnClose();
}

void CMDIFrameWnd::OnWindowNext() { MDINext(); }
void CMDIFrameWnd::OnWindowPrev() { MDIPrev(); }

void CMDIFrameWnd::OnWindowActivate(UINT id)
{
    const std::vector<CMDIChildWnd*> children = GetChildFrames();
    const size_t index = id - ID_WINDOW_FIRST_CHILD;
    if (index < children.size()) {
        children[index]->ActivateFrame(children[index]->GetImpl()->sub &&
                                               children[index]->GetImpl()->sub->isMinimized()
                                           ? SW_SHOWNORMAL
                                           : -1);
    }
}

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
    CWnd* mainWnd = parent ? parent : AfxGetMainWnd();
    auto* main = dynamic_cast<CMDIFrameWnd*>(mainWnd);
    if (!main || !main->GetImpl()->mdi) {
        delete this;
        return false;
    }
    Impl& impl = *m_pImpl;
    auto* sub = new QtChildWindow(this);
    auto* client = new QtFrameClient(this);
    sub->setWidget(client);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->resize(400, 300);
    // Ctrl+F4 is the main frame's command, routed like every other; the window's own menu keeps
    // its Close item for the mouse, without the key that would make the two clash.
    if (QMenu* system = sub->systemMenu())
        for (QAction* action : system->actions())
            if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_F4))
                action->setShortcut(QKeySequence());
    // A document window shows its document's icon, or the application's when the resource has none.
    QIcon icon = ResourceIcon(idResource);
    sub->setWindowIcon(icon.isNull() ? main->GetImpl()->main->windowIcon() : icon);
    sub->setProperty("gessoWnd", QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(static_cast<CWnd*>(this))));
    main->GetImpl()->mdi->addSubWindow(sub);
    impl.sub = sub;
    impl.container = client;
    AttachPeer(std::make_unique<QtWndPeer>(this, sub, client, true), main);
    if (OnCreate(context) == -1 || !OnCreateClient(context)) {
        DestroyWindow();
        return false;
    }
    RecalcLayout();
    return true;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const { return dynamic_cast<CMDIFrameWnd*>(GetParent()); }

void CMDIChildWnd::MDIActivate()
{
    if (CMDIFrameWnd* main = GetMDIFrame()) main->MDIActivate(this);
}

void CMDIChildWnd::MDIDestroy() { DestroyWindow(); }

void CMDIChildWnd::ActivateFrame(int cmdShow)
{
    if (QMdiSubWindow* sub = m_pImpl->sub) {
        if (!m_pImpl->placed) {
            // The first showing puts the window a title bar down and right of the last one opened.
            m_pImpl->placed = true;
            PlaceNewWindow(sub);
        }
        if (cmdShow == SW_SHOWMAXIMIZED) sub->showMaximized();
        else if (cmdShow == SW_SHOWNORMAL && (sub->isMinimized() || sub->isMaximized())) sub->showNormal();
        else sub->show();
    }
    MDIActivate();
    if (CView* view = GetActiveView()) view->SetFocus();
}

void CMDIChildWnd::OnUpdateFrameTitle(bool addToTitle)
{
    CDocument* doc = GetActiveDocument();
    if (doc && addToTitle) {
        // Windows of one document are told apart by their number; every one is numbered again,
        // so that the first one shows ":1" once a second one opens.
        std::vector<CFrameWnd*> frames;
        for (CView* view : doc->GetViews())
            if (CFrameWnd* f = view->GetParentFrame(); f && std::find(frames.begin(), frames.end(), f) == frames.end())
                frames.push_back(f);
        for (size_t i = 0; i < frames.size(); ++i)
            frames[i]->SetWindowText(DocumentWindowTitle(doc->GetTitle(), i + 1, frames.size(), doc->IsModified()).c_str());
        if (std::find(frames.begin(), frames.end(), this) == frames.end())
            SetWindowText(DocumentWindowTitle(doc->GetTitle(), 1, 1, doc->IsModified()).c_str());
    }
    if (CMDIFrameWnd* main = GetMDIFrame())
        main->OnUpdateFrameTitle(true);
}

bool CMDIChildWnd::DestroyWindow()
{
    CMDIFrameWnd* main = GetMDIFrame();
    // The document's other windows, numbered again once this one is gone.
    std::vector<CFrameWnd*> others;
    if (CDocument* doc = GetActiveDocument())
        for (CView* view : doc->GetViews())
            if (CFrameWnd* f = view->GetParentFrame(); f && f != this && std::find(others.begin(), others.end(), f) == others.end())
                others.push_back(f);
    QPointer<QMdiSubWindow> sub = m_pImpl->sub;
    if (sub && main && main->GetImpl()->mdi)
        main->GetImpl()->mdi->removeSubWindow(sub);
    bool done = CFrameWnd::DestroyWindow();   // deletes this
    if (main && main->GetPeer()) {
        const std::vector<CMDIChildWnd*> left = main->GetChildFrames();
        for (CFrameWnd* f : others)
            if (std::find(left.begin(), left.end(), f) != left.end())
                f->OnUpdateFrameTitle(true);
        CMDIChildWnd* next = main->MDIGetActive();
        main->GetImpl()->ShowMenu(main, next ? static_cast<int>(next->GetResourceID()) : -1);
        main->OnUpdateFrameTitle(true);
    }
    return done;
}

void CMDIChildWnd::OnWindowSplit()
{
    for (CWnd* child : GetChildren())
        if (auto* splitter = dynamic_cast<CSplitterWnd*>(child)) {
            splitter->DoKeyboardSplit();
            return;
        }
}

void CMDIChildWnd::OnUpdateWindowSplit(CCmdUI* cmdUI)
{
    bool has = false;
    for (CWnd* child : GetChildren())
        if (dynamic_cast<CSplitterWnd*>(child)) has = true;
    cmdUI->Enable(has);
}

// ---- Control bars --------------------------------------------------------------------------------

CControlBar::CControlBar() : m_pImpl(std::make_unique<Impl>()) {}

CControlBar::~CControlBar()
{
    if (CFrameWnd* frame = GetParentFrame()) {
        auto& bars = frame->m_pImpl->bars;
        bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
    }
}

void CControlBar::EnableDocking(DWORD dockStyle)
{
    m_dwDockStyle = dockStyle;
    if (auto* tb = qobject_cast<QToolBar*>(m_pImpl->widget.data())) {
        Qt::ToolBarAreas areas;
        if (dockStyle & CBRS_ALIGN_TOP) areas |= Qt::TopToolBarArea;
        if (dockStyle & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomToolBarArea;
        if (dockStyle & CBRS_ALIGN_LEFT) areas |= Qt::LeftToolBarArea;
        if (dockStyle & CBRS_ALIGN_RIGHT) areas |= Qt::RightToolBarArea;
        tb->setAllowedAreas(areas);
        tb->setFloatable(dockStyle != 0);
        tb->setMovable(dockStyle != 0);
    }
}

void CControlBar::SetBarStyle(DWORD style)
{
    m_dwStyle = style;
    if (auto* tb = qobject_cast<QToolBar*>(m_pImpl->widget.data()))
        tb->setToolTipDuration((style & CBRS_TOOLTIPS) ? -1 : 0);
}

bool CControlBar::CreateBar(CWnd* parent, DWORD style, UINT id, bool statusBar)
{
    auto* frame = parent && parent->IsFrameWnd() ? static_cast<CFrameWnd*>(parent) : nullptr;
    if (!frame || !frame->m_pImpl->main)
        return false;
    QMainWindow* main = frame->m_pImpl->main;
    QWidget* widget = nullptr;
    if (statusBar) {
        widget = main->statusBar();
    } else {
        auto* tb = new QToolBar(main);
        tb->setObjectName(QString("toolbar%1").arg(frame->m_pImpl->bars.size()));
        tb->setIconSize(QSize(kButtonWidth, kButtonHeight));
        main->addToolBar(Qt::TopToolBarArea, tb);
        widget = tb;
    }
    m_pImpl->widget = widget;
    m_dwStyle = style;
    SetDlgCtrlID(id);
    AttachPeer(std::make_unique<QtWndPeer>(this, widget, widget, false), frame);
    frame->m_pImpl->bars.push_back(this);
    ShowWindow((style & WS_VISIBLE) ? SW_SHOW : SW_HIDE);
    return true;
}

bool CToolBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateBar(parent, style, id, false); }

bool CToolBar::CreateEx(CWnd* parent, DWORD, DWORD style, CRect, UINT id) { return CreateBar(parent, style, id, false); }

bool CToolBar::LoadToolBar(UINT id)
{
    const ToolbarResource* res = FindToolbar(static_cast<int>(id));
    auto* tb = qobject_cast<QToolBar*>(m_pImpl->widget.data());
    auto* frame = GetParentFrame();
    if (!res || !tb || !frame)
        return false;
    m_buttons.clear();
    tb->clear();
    for (int cmd : res->buttons) {
        m_buttons.push_back(static_cast<UINT>(cmd));
        if (cmd == 0) {
            tb->addSeparator();
            continue;
        }
        QAction* action = frame->GetImpl()->ActionFor(frame, static_cast<UINT>(cmd));
        ButtonImage pixels;
        if (action->icon().isNull() && GetButtonImage(cmd, pixels)) {
            const QImage image = ArtImage(pixels.data(), kButtonWidth, kButtonHeight);
            QIcon icon(QPixmap::fromImage(image));
            icon.addPixmap(QPixmap::fromImage(DisabledImage(image)), QIcon::Disabled);
            action->setIcon(icon);
        }
        if (action->text().isEmpty()) {
            action->setText(action->toolTip());
            action->setProperty("gessoTextFromTip", true);   // a menu built later puts its own text
        }
        tb->addAction(action);
    }
    return true;
}

int CToolBar::CommandToIndex(UINT id) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i] == id) return static_cast<int>(i);
    return -1;
}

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
    return frame->GetMenuItemState(m_buttons[static_cast<size_t>(index)]).checked;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd*)
{
    // The buttons are the frame's actions, which the frame has just updated.
}

bool CStatusBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateBar(parent, style, id, true); }

bool CStatusBar::SetIndicators(const UINT* ids, int count)
{
    auto* bar = qobject_cast<QStatusBar*>(m_pImpl->widget.data());
    if (!bar || !ids || count < 0)
        return false;
    for (auto& label : m_pImpl->panes)
        if (label) { bar->removeWidget(label); label->deleteLater(); }
    m_pImpl->panes.clear();
    m_pImpl->message = nullptr;
    m_ids.assign(ids, ids + count);
    m_texts.assign(static_cast<size_t>(count), CString());
    for (int i = 0; i < count; ++i) {
        auto* label = new QLabel(bar);
        if (ids[i] == ID_SEPARATOR) {
            bar->addWidget(label, 1);
            m_pImpl->message = label;
            label->setText(Qs(LoadResString(AFX_IDS_IDLEMESSAGE)));
        } else {
            // Each indicator is as wide as the string of its number.
            QString sample = Qs(LoadResString(static_cast<int>(ids[i])));
            label->setMinimumWidth(label->fontMetrics().horizontalAdvance(sample) + 8);
            label->setFrameShape(QFrame::Panel);
            label->setFrameShadow(QFrame::Sunken);
            bar->addPermanentWidget(label);
        }
        m_pImpl->panes.emplace_back(label);
    }
    return true;
}

int CStatusBar::CommandToIndex(UINT id) const
{
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] == id) return static_cast<int>(i);
    return -1;
}

bool CStatusBar::SetPaneText(int index, const char* text)
{
    if (index < 0 || index >= GetCount())
        return false;
    m_texts[static_cast<size_t>(index)] = text ? text : "";
    if (QLabel* label = m_pImpl->panes[static_cast<size_t>(index)])
        label->setText(Qs(text));
    return true;
}

CString CStatusBar::GetPaneText(int index) const
{
    return index >= 0 && index < GetCount() ? m_texts[static_cast<size_t>(index)] : CString();
}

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

// ---- Run loop ------------------------------------------------------------------------------------

void QtRunUntilMainWindowCloses(CWinApp& app)
{
    if (!app.m_pMainWnd || app.m_bExitRequested)
        return;
    g_bMainLoopRunning = true;
    QApplication::exec();
    g_bMainLoopRunning = false;
}
