// Input sent to windows as a user would make it, and the event loop run, for the tests.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include "host/qt/qtpeer.h"
#include "host/qt/qttestdrive.h"

// Qt's own entry for a key to reach the shortcuts first, as the window system's keys do (QtTest
// drives widgets through it too).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

// The body runs at least once, so 0 still handles what is pending. With nothing to do
// processEvents returns at once, and the loop keeps polling until the time is up.
void AfxPumpMessages(int ms)
{
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (timer.elapsed() < ms);
    // Objects given to deleteLater outside a running event loop are not freed by the calls above;
    // asking for this event type by name deletes them now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void AfxIdleUpdate()
{
    // The cast relies on IsFrameWnd; without a main window, or with one that is no frame, nothing
    // happens.
    if (CWnd* main = AfxGetMainWnd(); main && main->IsFrameWnd())
        static_cast<CFrameWnd*>(main)->UpdateCmdUIs();
}

// The event goes straight to the client widget and is handled before the call returns. Qt does no
// search for the widget under the point, so the caller picks the window, also during a drag.
void AfxSendMouseEvent(CWnd* wnd, MouseEventKind kind, CPoint client, UINT keyFlags)
{
    QWidget* target = QtClientWidget(wnd);
    if (!target) return;
    QPointF local(client.x, client.y);
    QPointF global = target->mapToGlobal(local);
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    switch (kind) {
    case MouseEventKind::LButtonDown: type = QEvent::MouseButtonPress; button = Qt::LeftButton; break;
    case MouseEventKind::LButtonUp: type = QEvent::MouseButtonRelease; button = Qt::LeftButton; break;
    case MouseEventKind::LButtonDblClk: type = QEvent::MouseButtonDblClick; button = Qt::LeftButton; break;
    case MouseEventKind::RButtonDown: type = QEvent::MouseButtonPress; button = Qt::RightButton; break;
    case MouseEventKind::RButtonUp: type = QEvent::MouseButtonRelease; button = Qt::RightButton; break;
    case MouseEventKind::RButtonDblClk: type = QEvent::MouseButtonDblClick; button = Qt::RightButton; break;
    case MouseEventKind::MouseMove: break;
    }
    Qt::MouseButtons buttons;
    if (keyFlags & MK_LBUTTON) buttons |= Qt::LeftButton;
    if (keyFlags & MK_RBUTTON) buttons |= Qt::RightButton;
    // Qt's button state is the one after the event: a press includes its own button and a release
    // leaves it out. LButtonUp with MK_LBUTTON and MK_RBUTTON therefore reports only the right
    // button as held. A drag's moves need MK_LBUTTON from the caller.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) buttons |= button;
    if (type == QEvent::MouseButtonRelease) buttons &= ~Qt::MouseButtons(button);
    Qt::KeyboardModifiers mods;
    if (keyFlags & MK_SHIFT) mods |= Qt::ShiftModifier;
    if (keyFlags & MK_CONTROL) mods |= Qt::ControlModifier;
    QMouseEvent event(type, local, global, button, buttons, mods);
    QApplication::sendEvent(target, &event);
}

void AfxSendKeyEvent(CWnd* wnd, UINT virtKey, const char* text, UINT keyFlags, int count)
{
    QWidget* target = QtClientWidget(wnd);
    // Keys go to the window's outer widget, not the client: a scroll view handles them in the
    // scroll area, not in its viewport.
    if (auto* peer = wnd ? dynamic_cast<QtWndPeer*>(wnd->GetPeer()) : nullptr)
        target = peer->Widget();
    if (!target) return;
    int key = 0;
    // Searches the host's own key table backwards, so the key sent is one that VirtualKey turns
    // back into virtKey.
    for (int k : {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right,
                  Qt::Key_Down, Qt::Key_Delete, Qt::Key_Insert, Qt::Key_Tab, Qt::Key_Return, Qt::Key_Escape,
                  Qt::Key_Backspace, Qt::Key_Space, Qt::Key_Shift, Qt::Key_Control, Qt::Key_Plus, Qt::Key_Minus})
        if (QtEvents::VirtualKey(k) == virtKey) { key = k; break; }
    if (!key && virtKey >= ':' && virtKey <= '@') key = static_cast<int>(virtKey);   // '=' and its neighbours
    // Qt's codes for capital letters and digits are their ASCII values, as the virtual keys are,
    // so they pass unchanged.
    if (!key && ((virtKey >= 'A' && virtKey <= 'Z') || (virtKey >= '0' && virtKey <= '9'))) key = static_cast<int>(virtKey);
    // Function keys run in sequence on both sides: VK_F1 + 4 becomes Qt::Key_F5. A code that
    // matches nothing leaves key at 0, and the event then carries only its text.
    if (!key && virtKey >= VK_F1 && virtKey < VK_F1 + 24) key = Qt::Key_F1 + static_cast<int>(virtKey - VK_F1);
    Qt::KeyboardModifiers mods;
    if (keyFlags & MK_SHIFT) mods |= Qt::ShiftModifier;
    if (keyFlags & MK_CONTROL) mods |= Qt::ControlModifier;
    if (key == Qt::Key_Tab && (mods & Qt::ShiftModifier)) key = Qt::Key_Backtab;   // as keyboards give it
    const QString chars = QString::fromUtf8(text ? text : "");
    // A key that is a menu command's shortcut goes to the command, as it does from the keyboard.
    if (qt_sendShortcutOverrideEvent(target, 0, key, mods, chars, count > 1, static_cast<ushort>(count)))
        return;
    QKeyEvent event(QEvent::KeyPress, key, mods, chars, count > 1, static_cast<quint16>(count));
    QApplication::sendEvent(target, &event);
}

void AfxSendMouseWheel(CWnd* wnd, CPoint client, int delta, UINT keyFlags)
{
    QWidget* target = QtClientWidget(wnd);
    if (!target) return;
    QPointF local(client.x, client.y);
    Qt::KeyboardModifiers mods;
    if (keyFlags & MK_SHIFT) mods |= Qt::ShiftModifier;
    if (keyFlags & MK_CONTROL) mods |= Qt::ControlModifier;
    // No pixel delta and no scroll phase, as from a plain notched wheel; the turn is in the
    // vertical angle alone. Qt counts eighths of a degree, so 120 is 15 degrees.
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

bool AfxSendDropEvent(CWnd* wnd, CPoint client, const std::vector<std::string>& paths)
{
    QWidget* target = QtClientWidget(wnd);
    QWidget* top = target ? target->window() : nullptr;
    if (!top)
        return false;
    // The widget under the point that takes drops gets them, as the window system finds it.
    const QPoint at = target->mapTo(top, QPoint(client.x, client.y));
    QWidget* under = top->childAt(at);
    while (under && !under->acceptDrops())
        under = under->parentWidget();
    // childAt gives null where no child lies under the point; the window itself may still take the
    // drop.
    if (!under)
        under = top->acceptDrops() ? top : nullptr;
    if (!under)
        return false;
    // Both events only point to this data, so it has to live until the drop is handled; sendEvent
    // returns after that.
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls << QUrl::fromLocalFile(QString::fromUtf8(path.c_str()));
    data.setUrls(urls);
    const QPointF local = under->mapFrom(top, at);
    QDragEnterEvent enter(local.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(under, &enter);
    // A widget that refuses the enter gets no drop, as in a real drag.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(under, &drop);
    return drop.isAccepted();
}

void AfxResizeWindow(CWnd* wnd, int cx, int cy)
{
    auto* peer = wnd ? dynamic_cast<QtWndPeer*>(wnd->GetPeer()) : nullptr;
    if (peer && peer->Widget())
        peer->Widget()->resize(cx, cy);
    // Handles the layout work the new size has posted, so a test sees the final sizes on return. A
    // null window only pumps.
    AfxPumpMessages();
}

void AfxRunLater(std::function<void()> fn, int delayMs)
{
    // Needs the application object to exist, as the timer is tied to it. Even with a delay of 0,
    // fn waits for the event loop, so a call made just before a dialog's exec runs inside that
    // dialog.
    QTimer::singleShot(delayMs, QCoreApplication::instance(), std::move(fn));
}
