// Frames on Qt: the main frame on QMainWindow and QMdiArea with menus, actions, toolbars and the
// status bar; child frames on QMdiSubWindow; the timer of the idle update.
#include "host/qt/qtframe.h"

#include <map>
#include <type_traits>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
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
    // An empty list means there is nothing here to open: data that is null, dragged text with no
    // URLs, or URLs that all point elsewhere. The three drag handlers below rely on that and
    // refuse such a drop.
    std::vector<CString> files;
    if (!data || !data->hasUrls())
        return files;
    // Web addresses and other remote URLs are passed over, so a mixed drop still yields the files
    // that have a path on this machine.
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
    // Cleared by the peer's destructor, because the widget can outlive both peer and frame. Every
    // handler tests it before calling the frame.
    CFrameWnd* m_frame;   // null once the frame has let go of the window

protected:
    // The prompt of the menu item or button under the pointer goes into the message pane, as the
    // frame's own texts do; Qt's temporary message would hide that pane and leave the prompt no
    // room. An empty prompt (the pointer gone) brings back the idle message.
    bool event(QEvent* event) override
    {
        // Decided at compile time: in the document window's instance this block is gone, and a
        // status tip goes on to QMdiSubWindow like any other event.
        if constexpr (std::is_same_v<Window, QMainWindow>) {
            if (event->type() == QEvent::StatusTip) {
                // GetPeer() is tested as well as the pointer, here and in the other handlers: Qt
                // can send events while QtCreateFramePeer is still setting up the window, before
                // the frame has been given its peer.
                if (m_frame && m_frame->GetPeer()) {
                    // The bytes stay in a named variable because constData() points into them and
                    // must hold until SetMessageText returns.
                    const QByteArray tip = static_cast<QStatusTipEvent*>(event)->tip().toUtf8();
                    m_frame->SetMessageText(tip.isEmpty() ? nullptr : tip.constData());
                }
                // Reported as handled even when there is no frame to tell, so QMainWindow does not
                // put up its temporary message.
                return true;
            }
        }
        return Window::event(event);
    }
    void closeEvent(QCloseEvent* event) override
    {
        // Refused before the frame is asked, so Qt leaves the window as it is; what becomes of it
        // is up to OnClose.
        event->ignore();
        if (m_frame && m_frame->GetPeer())
            m_frame->OnClose();
    }
    // A document window maximized or restored: the main title names it in brackets or plainly.
    void changeEvent(QEvent* event) override
    {
        // The base class goes first, so that QMdiSubWindow has dealt with the new state before the
        // frame rewrites its title.
        Window::changeEvent(event);
        if constexpr (std::is_same_v<Window, QMdiSubWindow>)
            if (event->type() == QEvent::WindowStateChange && m_frame && m_frame->GetPeer())
                m_frame->OnUpdateFrameTitle(true);
    }
    // Files from a file manager: the drop is taken at once and the files open from the event
    // loop, so that a message about one of them does not hold up the program they came from.
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // Qt sends the move and drop events that follow only to a widget that has accepted the
        // entering drag.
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
        // Copied out now: the mime data belongs to the drag and cannot be read any more once the
        // timer fires.
        std::vector<CString> files = DroppedFiles(event->mimeData());
        if (files.empty())
            return;
        event->acceptProposedAction();
        // The timer has the window as its context and the pointer is tested again in the lambda,
        // so a window destroyed before the event loop comes round opens nothing. The frame is
        // tested there too, since it may have let go of the window in the meantime.
        QPointer<QWidget> self(this);
        QTimer::singleShot(0, this, [self, this, files]() {
            if (self && m_frame && m_frame->GetPeer())
                m_frame->OnDropFiles(files);
        });
    }
};

using QtMainWindow = QtFrameWindow<QMainWindow>;
using QtChildWindow = QtFrameWindow<QMdiSubWindow>;

// The client area of a plain frame or a document window. It passes each change of its size on to
// the frame, which lays out its contents again.
class QtFrameClient : public QWidget {
public:
    explicit QtFrameClient(CFrameWnd* frame) : m_frame(frame) {}
    // Set to null by the peer's destructor, as in QtFrameWindow; a resize after that stays within
    // Qt.
    CFrameWnd* m_frame;
    // Cascading sizes each document window to its preferred size; without one it keeps only its title bar.
    QSize sizeHint() const override { return {392, 270}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The first sizes can arrive before the frame has its peer; RecalcLayout is left out until
        // then.
        if (m_frame && m_frame->GetPeer())
            m_frame->RecalcLayout();
    }
};

// Null counts as the empty string, so callers may pass on a missing resource string or a null text
// without a test.
QString Qs(const char* s) { return QString::fromUtf8(s ? s : ""); }

// A picture of the resources (0x00RRGGBB, kTransparentPixel for nothing) as an image with alpha.
QImage ArtImage(const uint32_t* pixels, int width, int height)
{
    // The pixels must hold width * height values, row after row from the top: in a picture 16
    // wide, x = 3 and y = 2 is number 35.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[static_cast<size_t>(y * width + x)];
            // The resource's top byte is no alpha, so an opaque one is put in: 0x00FF8000 becomes
            // 0xFFFF8000. The transparent marker is compared before that and becomes 0, which is
            // fully clear.
            image.setPixel(x, y, p == kTransparentPixel ? 0u : (0xFF000000u | (p & 0xFFFFFF)));
        }
    return image;
}

// A button's picture as a disabled button shows it: every pixel a light grey of its brightness,
// half see-through, so that black line art too reads clearly as greyed.
QImage DisabledImage(const QImage& image)
{
    // This is a copy, so the caller's image keeps its colours and can still serve as the enabled
    // picture.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = out.pixel(x, y);
            if (qAlpha(p) == 0)
                continue;
            // The grey runs from 128 to 255: black (0) gives 128 and white (255) gives 128 + 127 =
            // 255. The alpha falls to 11/20, so an opaque 255 becomes 140.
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
        // An empty result means the resource has no picture of this size, and the size is left
        // out. When that holds for all sizes the icon stays null, which QtCreateFramePeer tests to
        // fall back on the main window's icon.
        std::vector<uint32_t> pixels = GetIconImage(static_cast<int>(id), size);
        if (!pixels.empty())
            icon.addPixmap(QPixmap::fromImage(ArtImage(pixels.data(), size, size)));
    }
    return icon;
}

// "prompt\ntooltip" of a command's string.
void SplitPrompt(UINT id, QString& prompt, QString& tip)
{
    // "Opens a file\nOpen" gives the prompt "Opens a file" and the tip "Open". Without a line
    // break the whole string is the prompt and the tip is empty; an id with no string leaves both
    // empty.
    QString all = Qs(LoadResString(static_cast<int>(id)));
    int nl = all.indexOf('\n');
    prompt = nl < 0 ? all : all.left(nl);
    tip = nl < 0 ? QString() : all.mid(nl + 1);
}

// Gives Qt's code for an accelerator's key, or 0 where there is no match; AddAccelerators skips an
// entry that gives 0.
int QtKey(AccelKey key)
{
    auto k = static_cast<uint16_t>(key);
    // Qt numbers its letter and digit keys by their capital ASCII codes, so the value passes
    // through unchanged.
    if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9')) return k;
    // This takes every value between the space and 'a', so a named key numbered in that range
    // would be returned here and not reach the switch.
    if (k > ' ' && k < 'a') return k;   // punctuation: Qt's keys are their ASCII codes
    // Mapped by distance from F1, which needs both enums to number the function keys in a row: F5
    // is four past F1 in each.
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

// The recent files take sixteen ids in a row. FillRecentFiles clears the same range, so the two
// limits have to change together.
bool IsRecentFile(UINT id) { return id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + 16; }

// The height of a document window's title bar with the frame above it: how far cascaded and
// stepped windows move, so that each one's title stays in sight.
int TitleBarStep(QMdiSubWindow* sub)
{
    // In a window on screen the client widget's top edge, seen from the window, is exactly the
    // title bar plus the frame. Before the window is shown its layout has not settled, so 0 is
    // taken and the style is asked below.
    int step = sub->widget() && sub->isVisible() ? sub->widget()->mapTo(sub, QPoint(0, 0)).y() : 0;
    if (step <= 0) {
        QStyleOptionTitleBar option;
        option.initFrom(sub);
        // An estimate from the style's metrics: a title bar of 24 and a frame of 4 give a step of
        // 28.
        step = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, sub) +
               sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    }
    // A floor for styles that report next to nothing; with a step of 0 cascaded windows would lie
    // exactly on top of one another.
    return std::max(step, 8);
}

// A new document window goes a title bar down and right from the window opened before it.
void PlaceNewWindow(QMdiSubWindow* sub)
{
    // A window that is in no area has nothing to be placed against and stays where it is.
    QMdiArea* mdi = sub->mdiArea();
    if (!mdi)
        return;
    const QList<QMdiSubWindow*> subs = mdi->subWindowList(QMdiArea::CreationOrder);
    QMdiSubWindow* last = nullptr;
    // The list is in creation order and later matches overwrite earlier ones, so the newest window
    // at normal size remains. Minimized and maximized windows are passed over because their
    // position says nothing about where the next should go.
    for (QMdiSubWindow* other : subs)
        if (other != sub && other->isVisible() && !other->isMinimized() && !other->isMaximized())
            last = other;
    CRect lastRect;
    if (last)
        lastRect = CRect(last->x(), last->y(), last->x() + last->width(), last->y() + last->height());
    const QSize area = mdi->viewport()->size();
    // With no earlier window the rectangle is null and the position is worked out from the area
    // alone. The step is measured on the earlier window where there is one: it is visible, so its
    // real title bar counts, while the new one may not be shown yet.
    const CPoint at = NextWindowPosition(last ? &lastRect : nullptr, CSize(sub->width(), sub->height()),
                                         CSize(area.width(), area.height()), TitleBarStep(last ? last : sub));
    sub->move(at.x, at.y);
}


// Null for a null bar, a bar without a peer and a bar that is no toolbar, such as the status bar,
// so callers need one test.
QToolBar* ToolBarOf(CControlBar* bar)
{
    auto* peer = bar ? dynamic_cast<QtWndPeer*>(bar->GetPeer()) : nullptr;
    return peer ? qobject_cast<QToolBar*>(peer->Widget()) : nullptr;
}

// ---- A plain frame -------------------------------------------------------------------------------

class QtPlainFramePeer : public QtWndPeer, public CFramePeer {
public:
    // The client widget is passed twice: a plain frame has no window around its client area, so
    // the two are one.
    QtPlainFramePeer(CFrameWnd* frame, QtFrameClient* client) : QtWndPeer(frame, client, client, true), m_client(client) {}
    ~QtPlainFramePeer() override
    {
        // The pointer is null if Qt has destroyed the widget first; otherwise the widget is told
        // that its frame is gone.
        if (m_client) m_client->m_frame = nullptr;
    }

private:
    QPointer<QtFrameClient> m_client;
};

// ---- The main frame ------------------------------------------------------------------------------

class QtMainFramePeer : public QtWndPeer, public CFramePeer {
public:
    QtMainFramePeer(CMDIFrameWnd* frame, QtMainWindow* main, QMdiArea* mdi);
    ~QtMainFramePeer() override;

    // Finds or makes the command's action, while FindAction only looks. Code that reads or updates
    // a state uses FindAction, so that asking about a command does not create it.
    QAction* ActionFor(UINT id);
    QAction* FindAction(UINT id) const
    {
        auto it = m_actions.find(id);
        return it == m_actions.end() ? nullptr : it->second;
    }
    QMainWindow* MainWindow() const { return m_main; }

    void ShowMenu(int menuId) override;
    std::vector<UINT> GetCommandIds() const override;
    void SetCommandState(UINT id, const CCmdUI& state) override;
    CMenuItemState GetMenuItemState(UINT id) const override;
    std::vector<CString> GetMenuBarTitles() const override;
    void ShowWindowList(size_t count) override;
    void BringToFront() override;
    void EnableDocking(DWORD dockStyle) override;
    void DockControlBar(CControlBar* bar, UINT dockBarId, bool inFront) override;
    std::vector<CMDIChildWnd*> GetChildFrames() const override;
    CMDIChildWnd* GetActiveChild() const override;
    void ActivateChild(CMDIChildWnd* child) override;
    void CascadeChildren() override;
    void TileChildren() override { if (m_mdi) m_mdi->tileSubWindows(); }
    // Minimised windows are laid out again by tiling only them; the others stay.
    void ArrangeIconicChildren() override { if (m_mdi) m_mdi->update(); }
    void ActivateNextChild(bool previous) override
    {
        if (!m_mdi) return;
        if (previous) m_mdi->activatePreviousSubWindow();
        else m_mdi->activateNextSubWindow();
    }

private:
    void AddItems(QMenu* menu, std::span<const MenuItem> items);
    void BuildMenu(int menuId);
    void FillRecentFiles();
    void AddAccelerators(UINT idResource);

    CMDIFrameWnd* m_frame;
    // Guarded pointers, since the widgets belong to Qt's parent tree and can be destroyed before
    // this peer; methods that use them test them first.
    QPointer<QtMainWindow> m_main;
    QPointer<QMdiArea> m_mdi;
    std::map<UINT, QAction*> m_actions;           // one per command, shared by menus, bars and keys
    // Kept once built: changing between menus swaps the popups on the bar and does not make them
    // again.
    std::map<int, std::vector<QMenu*>> m_menus;   // menu resource -> its top-level popups
    // Being in the map is what counts; SetCommandState keeps such a command disabled whatever the
    // frame says.
    std::map<UINT, bool> m_greyed;                // greyed in the menu resource itself
    // The stored action is the one from the resource. It stays in its menu as the anchor after
    // which the further entries are inserted.
    std::vector<std::pair<QMenu*, QAction*>> m_recentSlots;   // where the recent files go
    std::vector<std::pair<QMenu*, QAction*>> m_windowSlots;   // where the list of windows goes
    // 0 until a menu has been put on the bar, so ShowMenu(0) at the start changes nothing there.
    int m_nShownMenu = 0;
    QPointer<QTimer> m_idle;                      // the idle update
};

QtMainFramePeer::QtMainFramePeer(CMDIFrameWnd* frame, QtMainWindow* main, QMdiArea* mdi)
    : QtWndPeer(frame, main, mdi->viewport(), true), m_frame(frame), m_main(main), m_mdi(mdi)
{
    // The keys work from the start, before any menu is built: this makes the actions, and the
    // menus and toolbars made later find them through ActionFor.
    AddAccelerators(frame->GetResourceID());
    // Connected with the main window as receiver, which is the pair the destructor disconnects. Qt
    // also sends this signal, with null, when no document window is active any more, so the frame
    // hears of that too.
    QObject::connect(mdi, &QMdiArea::subWindowActivated, main, [frame](QMdiSubWindow*) { frame->OnChildActivated(); });
    m_idle = new QTimer(main);
    QObject::connect(m_idle, &QTimer::timeout, main, [frame]() { frame->UpdateCmdUIs(); });
    // Command states are brought up to date ten times a second, which keeps toolbar buttons right
    // while no menu is opened.
    m_idle->start(100);
}

QtMainFramePeer::~QtMainFramePeer()
{
    // The window itself goes later (deleteLater); nothing it owns may call back into the frame.
    delete m_idle;
    // Either widget may already have been destroyed. This disconnect matters because the area can
    // still report activations while its windows are being taken down.
    if (m_mdi && m_main)
        QObject::disconnect(m_mdi, nullptr, m_main, nullptr);
    // From here on the window's event handlers find no frame and leave it alone.
    if (m_main)
        m_main->m_frame = nullptr;
}

QAction* QtMainFramePeer::ActionFor(UINT id)
{
    // One action per command is what lets a single SetCommandState call change the menu item, the
    // toolbar button and the shortcut together.
    if (QAction* action = FindAction(id))
        return action;
    auto* action = new QAction(m_main);
    QString prompt, tip;
    SplitPrompt(id, prompt, tip);
    // Qt sends this prompt to the main window as a status tip event, which QtFrameWindow::event
    // puts into the message pane.
    action->setStatusTip(prompt);
    // Left unset when the string has no tip part; Qt then derives a tooltip from the action's
    // text.
    if (!tip.isEmpty()) action->setToolTip(tip);
    action->setData(id);
    CFrameWnd* frame = m_frame;
    // Bound to triggered, not toggled: setChecked in SetCommandState emits toggled alone, so
    // updating a tick does not send the command.
    QObject::connect(action, &QAction::triggered, m_main, [frame, id]() { frame->SendCommand(id); });
    if (m_main) m_main->addAction(action);   // its keys work whichever menu shows
    m_actions[id] = action;
    return action;
}

void QtMainFramePeer::AddAccelerators(UINT idResource)
{
    const AcceleratorTable* keys = FindAccelerators(static_cast<int>(idResource));
    // A resource without an accelerator table is allowed; the commands then have no keys.
    if (!keys)
        return;
    for (const Accelerator& a : keys->entries) {
        int key = QtKey(a.key);
        if (!key) continue;
        Qt::KeyboardModifiers mods;
        if (a.modifiers & kAccelCtrl) mods |= Qt::ControlModifier;
        if (a.modifiers & kAccelShift) mods |= Qt::ShiftModifier;
        if (a.modifiers & kAccelAlt) mods |= Qt::AltModifier;
        QAction* action = ActionFor(static_cast<UINT>(a.command));
        // setShortcuts replaces the whole list, so the new key is added to the present ones. A
        // command with two entries, say Ctrl+Z and Alt+Backspace, ends up with both.
        QList<QKeySequence> list = action->shortcuts();
        list.append(QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(key))));
        // Keyboards give Tab with Shift held as Backtab.
        if (key == Qt::Key_Tab && (mods & Qt::ShiftModifier))
            list.append(QKeySequence(QKeyCombination(mods, Qt::Key_Backtab)));
        action->setShortcuts(list);
        // The key works anywhere in the active main window, whichever document or toolbar has the
        // focus.
        action->setShortcutContext(Qt::WindowShortcut);
    }
}

void QtMainFramePeer::AddItems(QMenu* menu, std::span<const MenuItem> items)
{
    CFrameWnd* frame = m_frame;
    for (const MenuItem& item : items) {
        if (item.IsSeparator()) {
            menu->addSeparator();
        } else if (item.IsPopup()) {
            QMenu* sub = menu->addMenu(Qs(item.text));
            // States are refreshed as the submenu opens, so its items do not wait for the next
            // tick of the timer.
            QObject::connect(sub, &QMenu::aboutToShow, sub, [frame]() { frame->UpdateCmdUIs(); });
            // Nested popups go through the same code, so their commands share the one map of
            // actions however deep they lie.
            AddItems(sub, item.popup);
        } else {
            const auto id = static_cast<UINT>(item.id);
            QAction* action = ActionFor(id);
            // The first menu to hold a command names it, and another menu with the same command
            // leaves that text alone. A text a toolbar borrowed from the tooltip is replaced once,
            // and the mark is then cleared.
            if (action->text().isEmpty() || action->property("gessoTextFromTip").toBool()) {
                action->setText(Qs(item.text));
                action->setProperty("gessoTextFromTip", false);
            }
            // The recent file item is exempt: the resource greys it as a placeholder, and
            // recording that would keep the command disabled after real files have taken its
            // place.
            if (item.greyed && !IsRecentFile(id)) m_greyed[id] = true;
            menu->addAction(action);
            // Recorded with its menu, as several menu resources can each hold such a place while
            // sharing the one action.
            if (id == ID_FILE_MRU_FILE1)
                m_recentSlots.emplace_back(menu, action);
            if (id == ID_WINDOW_FIRST_CHILD)
                m_windowSlots.emplace_back(menu, action);
        }
    }
}

void QtMainFramePeer::BuildMenu(int menuId)
{
    // A menu is built once per resource id. A second build would add its slots again and fill the
    // lists twice.
    if (m_menus.count(menuId))
        return;
    // The entry is made before the resource is looked up, so an unknown id is remembered as a menu
    // with no popups and is not searched for again. A reference into a std::map stays valid when
    // other entries are added.
    std::vector<QMenu*>& tops = m_menus[menuId];
    const MenuResource* res = FindMenu(menuId);
    if (!res)
        return;
    CFrameWnd* frame = m_frame;
    for (const MenuItem& item : res->items) {
        // Owned by the main window and not by the menu bar, so the popup survives when the bar is
        // cleared for another menu.
        auto* menu = new QMenu(Qs(item.text), m_main);
        QObject::connect(menu, &QMenu::aboutToShow, menu, [frame, this]() {
            // The recent files come first, so that actions made for them already exist when the
            // frame sets the command states.
            FillRecentFiles();
            frame->UpdateCmdUIs();   // fills the list of windows too
        });
        AddItems(menu, item.popup);
        tops.push_back(menu);
    }
}

void QtMainFramePeer::ShowMenu(int menuId)
{
    if (!m_main)
        return;
    BuildMenu(menuId);
    // The menu is already on the bar. Returning here keeps the bar from being cleared and refilled
    // when the document type has not changed.
    if (m_nShownMenu == menuId)
        return;
    m_nShownMenu = menuId;
    // This takes the old popups off the bar without destroying them; m_menus still holds them for
    // the next change.
    m_main->menuBar()->clear();
    for (QMenu* menu : m_menus[menuId])
        m_main->menuBar()->addMenu(menu);
    // A menu built just now has only the resource's placeholder, so its recent files are put in at
    // once.
    FillRecentFiles();
}

void QtMainFramePeer::FillRecentFiles()
{
    CWinApp* app = AfxGetApp();
    CRecentFileList* list = app ? app->GetRecentFileList() : nullptr;
    // No application object or no list counts as no files, which leads to the placeholder text
    // below.
    int count = list ? list->GetCount() : 0;
    for (auto& [menu, first] : m_recentSlots) {
        // All entries but the first are taken out and put back in order below. Removing an action
        // from a menu does not destroy it: it stays in m_actions and is used again.
        for (UINT id = ID_FILE_MRU_FILE1 + 1; id < ID_FILE_MRU_FILE1 + 16; ++id)
            if (QAction* action = FindAction(id))
                menu->removeAction(action);
        if (count == 0) {
            first->setText("Recent File");
            continue;
        }
        first->setText(Qs((*list).GetMenuText(0).c_str()));
        QList<QAction*> all = menu->actions();
        // Looked up after the removal, so the item found behind the first entry is the menu's next
        // fixed one and not an old file. Null, when nothing follows, makes insertAction append.
        int at = static_cast<int>(all.indexOf(first));
        QAction* before = at + 1 < all.size() ? all[at + 1] : nullptr;
        for (int i = 1; i < count; ++i) {
            QAction* action = ActionFor(ID_FILE_MRU_FILE1 + static_cast<UINT>(i));
            action->setText(Qs(list->GetMenuText(i).c_str()));
            // Each entry goes in front of the same fixed item, which keeps the order: with files
            // A, B and C before Exit, B lands before Exit, then C between B and Exit.
            menu->insertAction(before, action);
        }
    }
}

void QtMainFramePeer::ShowWindowList(size_t count)
{
    for (auto& [menu, first] : m_windowSlots) {
        QList<QAction*> all = menu->actions();
        const qsizetype at = all.indexOf(first);
        // The separator above the list shows only with it.
        if (at > 0 && all[at - 1]->isSeparator())
            all[at - 1]->setVisible(count > 0);
        // Hidden and not removed when there are no windows, because it marks where the list
        // belongs.
        first->setVisible(count > 0);
        // Entries past the count are removed and those still wanted stay in place, so an unchanged
        // list leaves the menu untouched. With a count of 3, offsets 1 and 2 stay and higher ones
        // go. The count must not exceed kMaxWindowListEntries, since entries beyond it are not
        // cleaned up here.
        for (UINT i = 1; i < kMaxWindowListEntries; ++i) {
            QAction* action = FindAction(ID_WINDOW_FIRST_CHILD + i);
            if (!action)
                continue;
            if (i < count && menu->actions().contains(action))
                continue;
            menu->removeAction(action);
        }
        // Missing entries are inserted right behind the one before them, starting from the anchor,
        // so the list stays in number order even when some entries were already there.
        QAction* previous = first;
        for (UINT i = 1; i < count; ++i) {
            QAction* action = ActionFor(ID_WINDOW_FIRST_CHILD + i);
            if (!menu->actions().contains(action)) {
                // Read afresh for each insertion, since the one before may have shifted the
                // positions.
                QList<QAction*> now = menu->actions();
                const qsizetype after = now.indexOf(previous);
                menu->insertAction(after + 1 < now.size() ? now[after + 1] : nullptr, action);
            }
            previous = action;
        }
    }
}

std::vector<UINT> QtMainFramePeer::GetCommandIds() const
{
    // A copy, in ascending order of id: the caller can go through it while menus, bars or lists
    // add new actions to the map.
    std::vector<UINT> ids;
    ids.reserve(m_actions.size());
    for (const auto& entry : m_actions)
        ids.push_back(entry.first);
    return ids;
}

void QtMainFramePeer::SetCommandState(UINT id, const CCmdUI& ui)
{
    QAction* action = FindAction(id);
    if (!action)
        return;
    // Both must agree: a command the menu resource greys stays disabled even when its handler
    // enables it.
    action->setEnabled(ui.m_bEnabled && m_greyed.count(id) == 0);
    // The first update that sets a check makes the action checkable, and it stays so. A later
    // update that says nothing about the check clears the tick instead of leaving the old one.
    if (ui.m_bCheckChanged) {
        action->setCheckable(true);
        // Clicking a checkable action makes Qt flip the tick by itself; this puts it back to what
        // the frame says.
        action->setChecked(ui.m_nCheck != 0);
    } else if (action->isCheckable()) {
        action->setChecked(false);
    }
    if (ui.m_bTextChanged)
        action->setText(Qs(ui.m_strText.c_str()));
}

CMenuItemState QtMainFramePeer::GetMenuItemState(UINT id) const
{
    CMenuItemState state;
    QAction* action = FindAction(id);
    // A command that no menu, key or toolbar has asked for has no action; the state is then
    // returned as constructed.
    if (!action) return state;
    state.found = true;
    state.enabled = action->isEnabled();
    state.checked = action->isChecked();
    // The text as set, ampersands for the access keys included, in UTF-8.
    state.text = action->text().toStdString();
    return state;
}

std::vector<CString> QtMainFramePeer::GetMenuBarTitles() const
{
    std::vector<CString> titles;
    if (!m_main) return titles;
    for (QAction* a : m_main->menuBar()->actions())
        titles.emplace_back(a->text().toStdString());
    return titles;
}

void QtMainFramePeer::BringToFront()
{
    // A main window that Qt has already destroyed is passed over in silence.
    if (!m_main) return;
    m_main->raise();
    m_main->activateWindow();
}

void QtMainFramePeer::EnableDocking(DWORD)
{
    // The style is not used at this level: which sides a toolbar may go to is set for each bar by
    // QtBarPeer::EnableDocking.
    if (m_main)
        m_main->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
}

void QtMainFramePeer::DockControlBar(CControlBar* bar, UINT dockBarId, bool inFront)
{
    QToolBar* toolbar = ToolBarOf(bar);
    if (!toolbar || !m_main)
        return;
    // The top is the answer for every id that is not one of the other three sides.
    Qt::ToolBarArea area = Qt::TopToolBarArea;
    if (dockBarId == AFX_IDW_DOCKBAR_LEFT) area = Qt::LeftToolBarArea;
    if (dockBarId == AFX_IDW_DOCKBAR_RIGHT) area = Qt::RightToolBarArea;
    if (dockBarId == AFX_IDW_DOCKBAR_BOTTOM) area = Qt::BottomToolBarArea;
    QToolBar* before = nullptr;
    // Finds the first visible toolbar on that side, in the order of the frame's bars, to stand in
    // front of. isVisibleTo asks whether the bar would show together with its window, so this also
    // works before the main window is on screen.
    if (inFront)
        for (CControlBar* other : m_frame->GetControlBars())
            if (QToolBar* tb = ToolBarOf(other); tb && tb != toolbar && m_main->toolBarArea(tb) == area && !before &&
                                                 tb->isVisibleTo(m_main))
                before = tb;
    // Without a bar to stand in front of, the toolbar goes to the end of its side. Either call
    // moves a toolbar that is already in the window, so a bar can be docked again.
    if (before)
        m_main->insertToolBar(before, toolbar);
    else
        m_main->addToolBar(area, toolbar);
}

std::vector<CMDIChildWnd*> QtMainFramePeer::GetChildFrames() const
{
    std::vector<CMDIChildWnd*> out;
    if (!m_mdi) return out;
    // In the order the windows were created. A window that leads to no document frame is left out.
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        if (auto* child = dynamic_cast<CMDIChildWnd*>(QtWndFromWidget(sub)))
            out.push_back(child);
    return out;
}

CMDIChildWnd* QtMainFramePeer::GetActiveChild() const
{
    if (!m_mdi) return nullptr;
    // The current window is asked for first because it remains set while another program is in
    // front, when Qt may report no active one.
    QMdiSubWindow* sub = m_mdi->currentSubWindow();
    if (!sub) sub = m_mdi->activeSubWindow();
    CWnd* wnd = sub ? QtWndFromWidget(sub) : nullptr;
    return wnd && wnd->IsFrameWnd() ? dynamic_cast<CMDIChildWnd*>(wnd) : nullptr;
}

void QtMainFramePeer::ActivateChild(CMDIChildWnd* child)
{
    // The test matters: passing null to setActiveSubWindow would deactivate the document window
    // that is active now.
    if (QMdiSubWindow* sub = QtSubWindowOf(child); sub && m_mdi)
        m_mdi->setActiveSubWindow(sub);
}

void QtMainFramePeer::CascadeChildren()
{
    QMdiArea* mdi = m_mdi;
    if (!mdi)
        return;
    // Qt's own cascade steps by less than a title bar; each window here moves down by a whole one.
    std::vector<QMdiSubWindow*> subs;
    // Creation order decides the steps, so cascading twice gives the same arrangement. Hidden and
    // minimized windows take no step.
    for (QMdiSubWindow* sub : mdi->subWindowList(QMdiArea::CreationOrder))
        if (sub->isVisible() && !sub->isMinimized())
            subs.push_back(sub);
    if (subs.empty())
        return;
    // Noted before the loop, since restoring and raising windows can change which is active; it is
    // activated again at the end.
    QMdiSubWindow* active = mdi->activeSubWindow();
    const int step = TitleBarStep(subs.front());
    const QSize hint = subs.front()->widget() ? subs.front()->widget()->sizeHint() : QSize(392, 270);
    // The smallest size a cascaded window should have: the client's preferred size with room for
    // two steps each way. A hint of 392 by 270 and a step of 28 give 448 by 326.
    const CSize least(hint.width() + 2 * step, hint.height() + 2 * step);
    const QSize area = mdi->viewport()->size();
    const std::vector<CRect> rects = CascadeWindows(subs.size(), CSize(area.width(), area.height()), least, step);
    for (size_t i = 0; i < subs.size(); ++i) {
        // Restored first, so that the new geometry applies to a normal window and not to one that
        // still counts as maximized.
        if (subs[i]->isMaximized())
            subs[i]->showNormal();
        const CRect& r = rects[i];
        subs[i]->setGeometry(r.left, r.top, r.Width(), r.Height());
        // Raised in the same order as they step down, so each window covers the one before it and
        // leaves that one's title bar showing.
        subs[i]->raise();
    }
    if (active)
        mdi->setActiveSubWindow(active);
}

// ---- A document window -------------------------------------------------------------------------

class QtChildFramePeer : public QtWndPeer, public CFramePeer {
public:
    QtChildFramePeer(CMDIChildWnd* frame, QtChildWindow* sub, QtFrameClient* client)
        : QtWndPeer(frame, sub, client, true), m_sub(sub), m_client(client) {}
    ~QtChildFramePeer() override
    {
        // Both widgets hold the frame and both can outlive the peer, so each is cleared if it
        // still exists.
        if (m_sub) m_sub->m_frame = nullptr;
        if (m_client) m_client->m_frame = nullptr;
    }
    QMdiSubWindow* SubWindow() const { return m_sub; }

    void ShowFrame(int cmdShow) override
    {
        if (!m_sub)
            return;
        // Placed on the first showing, before the window appears. Later calls leave it where the
        // user has moved it.
        if (!m_bPlaced) {
            m_bPlaced = true;
            PlaceNewWindow(m_sub);
        }
        // A window that is neither minimized nor maximized is just shown, even for SW_SHOWNORMAL,
        // as there is nothing to restore.
        if (cmdShow == SW_SHOWMAXIMIZED) m_sub->showMaximized();
        else if (cmdShow == SW_SHOWNORMAL && (m_sub->isMinimized() || m_sub->isMaximized())) m_sub->showNormal();
        else m_sub->show();
    }
    bool IsMinimized() const override { return m_sub && m_sub->isMinimized(); }
    bool IsMaximized() const override { return m_sub && m_sub->isMaximized(); }
    void LeaveArea() override
    {
        // Takes the window out of the area without destroying it.
        if (m_sub && m_sub->mdiArea())
            m_sub->mdiArea()->removeSubWindow(m_sub);
    }
    CSize GetLargestClientSize() const override
    {
        if (!m_sub || !m_sub->mdiArea())
            return {};
        // The room in the area less the title bar and frame: an area of 800 by 560 and a
        // decoration of 8 by 32 leave 792 by 528. An area smaller than the decoration gives 0, not
        // a negative size.
        const QSize area = m_sub->mdiArea()->viewport()->size() - Decoration();
        return {std::max(area.width(), 0), std::max(area.height(), 0)};
    }
    void SetClientSize(CSize size) override
    {
        // A maximized or minimized window keeps its size; the request is dropped, not remembered.
        if (!m_sub || m_sub->isMaximized() || m_sub->isMinimized())
            return;
        const CSize largest = GetLargestClientSize();
        // The size asked for is the client's, so the decoration is added after the limit is
        // applied: 1000 by 300 with a largest size of 792 by 528 makes the client 792 by 300.
        m_sub->resize(QSize(std::min(size.cx, largest.cx), std::min(size.cy, largest.cy)) + Decoration());
        // Placed again because the position depends on the window's size as well as on its
        // neighbour.
        PlaceNewWindow(m_sub);
    }

private:
    // What the title bar and the frame add around the client area.
    QSize Decoration() const { return m_client ? m_sub->size() - m_client->size() : QSize(); }

    QPointer<QtChildWindow> m_sub;
    QPointer<QtFrameClient> m_client;
    bool m_bPlaced = false;   // put at its stepped place when first shown
};

// ---- Control bars --------------------------------------------------------------------------------

class QtBarPeer : public QtWndPeer, public CControlBarPeer {
public:
    QtBarPeer(CControlBar* bar, QWidget* widget) : QtWndPeer(bar, widget, widget, false), m_bar(bar) {}

    void EnableDocking(DWORD dockStyle) override;
    void ShowToolTips(bool show) override
    {
        if (auto* tb = qobject_cast<QToolBar*>(Widget()))
            tb->setToolTipDuration(show ? -1 : 0);
    }
    void SetButtons(const std::vector<UINT>& ids) override;
    void SetPanes(const std::vector<UINT>& ids) override;
    void SetPaneText(int index, const char* text) override
    {
        // An index outside the panes, or a pane whose label has been destroyed, is ignored.
        if (index < 0 || static_cast<size_t>(index) >= m_panes.size() || !m_panes[static_cast<size_t>(index)])
            return;
        QLabel* label = m_panes[static_cast<size_t>(index)];
        label->setText(Qs(text));
        // The mark is set by SetPanes on panes without a sample string. A text of spaces counts as
        // none, so such a pane disappears and gives its room to the message.
        if (label->property("gessoFitsText").toBool())
            label->setVisible(!label->text().trimmed().isEmpty());
    }
    void SetMessageText(const char* text) override
    {
        // There is a message label only when SetPanes was given ID_SEPARATOR; without one the text
        // is dropped. A null text empties the pane.
        if (m_message) m_message->setText(Qs(text));
    }

private:
    CControlBar* m_bar;
    QPointer<QLabel> m_message;
    // In the order of the ids given to SetPanes, the message pane included, as SetPaneText's index
    // counts them.
    std::vector<QPointer<QLabel>> m_panes;
};

void QtBarPeer::EnableDocking(DWORD dockStyle)
{
    auto* tb = qobject_cast<QToolBar*>(Widget());
    if (!tb)
        return;
    Qt::ToolBarAreas areas;
    if (dockStyle & CBRS_ALIGN_TOP) areas |= Qt::TopToolBarArea;
    if (dockStyle & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomToolBarArea;
    if (dockStyle & CBRS_ALIGN_LEFT) areas |= Qt::LeftToolBarArea;
    if (dockStyle & CBRS_ALIGN_RIGHT) areas |= Qt::RightToolBarArea;
    tb->setAllowedAreas(areas);
    // A style of 0 allows no side and also pins the bar: it can neither be dragged nor float.
    tb->setFloatable(dockStyle != 0);
    tb->setMovable(dockStyle != 0);
}

void QtBarPeer::SetButtons(const std::vector<UINT>& ids)
{
    auto* tb = qobject_cast<QToolBar*>(Widget());
    CFrameWnd* frame = m_bar->GetParentFrame();
    // The actions live in the main frame's peer, so the bar must already have a parent frame with
    // such a peer; otherwise the buttons are not set.
    auto* main = frame ? dynamic_cast<QtMainFramePeer*>(frame->GetPeer()) : nullptr;
    if (!tb || !main)
        return;
    // Earlier buttons go, but their actions belong to the main window and keep their keys and menu
    // items.
    tb->clear();
    for (UINT cmd : ids) {
        // The id 0 stands for a gap between groups of buttons.
        if (cmd == 0) {
            tb->addSeparator();
            continue;
        }
        QAction* action = main->ActionFor(cmd);
        ButtonImage pixels;
        // A picture is made once per command and kept by the action, so a second toolbar with the
        // same button uses it again. A command without a picture gets no icon, and Qt then shows
        // the button's text.
        if (action->icon().isNull() && GetButtonImage(static_cast<int>(cmd), pixels)) {
            const QImage image = ArtImage(pixels.data(), kButtonWidth, kButtonHeight);
            QIcon icon(QPixmap::fromImage(image));
            // Given explicitly, so that Qt does not derive its own greyed picture from the normal
            // one.
            icon.addPixmap(QPixmap::fromImage(DisabledImage(image)), QIcon::Disabled);
            action->setIcon(icon);
        }
        if (action->text().isEmpty()) {
            action->setText(action->toolTip());
            action->setProperty("gessoTextFromTip", true);   // a menu built later puts its own text
        }
        tb->addAction(action);
    }
}

void QtBarPeer::SetPanes(const std::vector<UINT>& ids)
{
    auto* bar = qobject_cast<QStatusBar*>(Widget());
    if (!bar)
        return;
    // The old labels are taken off the bar at once but destroyed from the event loop, so an event
    // still under way for one of them finds it alive.
    for (auto& label : m_panes)
        if (label) { bar->removeWidget(label); label->deleteLater(); }
    m_panes.clear();
    m_message = nullptr;
    for (UINT id : ids) {
        auto* label = new QLabel(bar);
        // This pane sits on the left and has all the stretch; the indicators are added as
        // permanent widgets, which Qt keeps at the right.
        if (id == ID_SEPARATOR) {
            // The message pane takes what the indicators leave, down to nothing: a long prompt is
            // cut rather than pushing the indicators past the window's edge.
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            bar->addWidget(label, 1);
            m_message = label;
        } else {
            // Each indicator is as wide as the string of its number; one without a string is as
            // wide as its text and takes no room while it has none.
            QString sample = Qs(LoadResString(static_cast<int>(id)));
            if (sample.isEmpty()) {
                // SetPaneText reads this mark to show the pane when it gets a text and to hide it
                // when it loses it.
                label->setProperty("gessoFitsText", true);
                label->setVisible(false);
            } else {
                // The width of the string in the label's own font plus 8 pixels: a sample 24 wide
                // gives at least 32. Being a minimum, it still lets a longer text widen the pane.
                label->setMinimumWidth(label->fontMetrics().horizontalAdvance(sample) + 8);
            }
            label->setFrameShape(QFrame::Panel);
            label->setFrameShadow(QFrame::Sunken);
            bar->addPermanentWidget(label);
        }
        m_panes.emplace_back(label);
    }
}

}  // namespace

// ---- Making the windows --------------------------------------------------------------------------

std::unique_ptr<CWndPeer> QtCreateFramePeer(CFrameWnd* frame, FrameKind kind, CFrameWnd* mainFrame)
{
    const UINT idResource = frame->GetResourceID();
    switch (kind) {
    case FrameKind::Plain:
        return std::make_unique<QtPlainFramePeer>(frame, new QtFrameClient(frame));
    case FrameKind::Main: {
        auto* mdiFrame = dynamic_cast<CMDIFrameWnd*>(frame);
        // Tested before any widget is made, so giving up here leaves nothing behind.
        if (!mdiFrame)
            return nullptr;
        auto* main = new QtMainWindow(frame);
        // A child of the main window, which destroys it along with itself.
        auto* mdi = new QMdiArea(main);
        main->setCentralWidget(mdi);
        main->setAcceptDrops(true);   // files dropped anywhere on it open
        main->resize(800, 600);
        main->setWindowIcon(ResourceIcon(idResource));
        QApplication::setWindowIcon(main->windowIcon());   // dialogs and message boxes show it too
        // The address is taken as a CWnd* before it becomes a number, so code that reads it back
        // has to cast it to CWnd* as well; a cast straight to a derived type could be off when
        // base classes are laid out differently.
        main->setProperty("gessoWnd", QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(static_cast<CWnd*>(frame))));
        return std::make_unique<QtMainFramePeer>(mdiFrame, main, mdi);
    }
    case FrameKind::Document: {
        auto* child = dynamic_cast<CMDIChildWnd*>(frame);
        // The main frame must have its peer before a document window can be made, since the area
        // to put it in is found through that peer.
        auto* mainPeer = mainFrame ? dynamic_cast<QtMainFramePeer*>(mainFrame->GetPeer()) : nullptr;
        QMainWindow* mainWindow = mainPeer ? mainPeer->MainWindow() : nullptr;
        auto* mdi = mainWindow ? qobject_cast<QMdiArea*>(mainWindow->centralWidget()) : nullptr;
        if (!child || !mdi)
            return nullptr;
        auto* sub = new QtChildWindow(frame);
        auto* client = new QtFrameClient(frame);
        sub->setWidget(client);
        // Closing must not destroy the window behind the frame's back; the peer keeps using it
        // until the frame lets go.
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
        sub->setWindowIcon(icon.isNull() ? mainWindow->windowIcon() : icon);
        sub->setProperty("gessoWnd", QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(static_cast<CWnd*>(frame))));
        // Added last, so that code going through the area's windows finds this one with its
        // client, icon and property in place.
        mdi->addSubWindow(sub);
        return std::make_unique<QtChildFramePeer>(child, sub, client);
    }
    }
    return nullptr;
}

std::unique_ptr<CWndPeer> QtCreateBarPeer(CControlBar* bar, CFrameWnd* frame, bool statusBar)
{
    // Bars are made for the main frame alone: a plain frame, a document window or a frame without
    // a peer gives null.
    auto* mainPeer = frame ? dynamic_cast<QtMainFramePeer*>(frame->GetPeer()) : nullptr;
    QMainWindow* main = mainPeer ? mainPeer->MainWindow() : nullptr;
    if (!main)
        return nullptr;
    QWidget* widget = nullptr;
    if (statusBar) {
        // The main window makes its status bar on the first call and returns the same one after
        // that, so a second status bar peer would share the widget.
        widget = main->statusBar();
    } else {
        auto* tb = new QToolBar(main);
        // Numbered by the bars the frame holds at this moment: with two in its list the name is
        // "toolbar2".
        tb->setObjectName(QString("toolbar%1").arg(frame->GetControlBars().size()));
        tb->setIconSize(QSize(kButtonWidth, kButtonHeight));
        // Every toolbar starts at the top; DockControlBar moves it to another side if asked.
        main->addToolBar(Qt::TopToolBarArea, tb);
        widget = tb;
    }
    return std::make_unique<QtBarPeer>(bar, widget);
}

// ---- For tests -----------------------------------------------------------------------------------

QMainWindow* QtMainWindowOf(const CFrameWnd* frame)
{
    // Null for a null frame and for a frame whose peer is not the main kind.
    auto* peer = frame ? dynamic_cast<QtMainFramePeer*>(frame->GetPeer()) : nullptr;
    return peer ? peer->MainWindow() : nullptr;
}

QMdiSubWindow* QtSubWindowOf(const CMDIChildWnd* child)
{
    auto* peer = child ? dynamic_cast<QtChildFramePeer*>(child->GetPeer()) : nullptr;
    return peer ? peer->SubWindow() : nullptr;
}

QAction* QtCommandAction(const CFrameWnd* frame, UINT id)
{
    auto* peer = frame ? dynamic_cast<QtMainFramePeer*>(frame->GetPeer()) : nullptr;
    // Looks without creating, so the answer is null until a menu, a key or a toolbar has asked for
    // the command.
    return peer ? peer->FindAction(id) : nullptr;
}
