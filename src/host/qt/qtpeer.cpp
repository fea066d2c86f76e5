// Peers over Qt widgets, and the widgets that deliver Qt events as the framework's messages.
#include "host/qt/qtpeer.h"

#include <algorithm>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Joins the framework's windows to Qt widgets in both directions. Qt events reach a plain widget
// or a scroll area, are translated into key codes, flags and points, and end as calls on the
// framework window. In return the window acts on its widget through its peer: geometry,
// invalidation, timers, capture, focus. The peer links itself to the widget when built and unlinks
// when destroyed, so the event handlers test the window pointer before using it. A pending erase
// is remembered in two places, the widget after a resize and the peer after an invalidation, until
// a paint takes it up.
const char* const kWndProperty = "gessoWnd";

void Tag(QWidget* widget, CWnd* wnd) { widget->setProperty(kWndProperty, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(wnd))); }

// Adds width and height because QRect's own right() is the last pixel inside: left 10 and width 5
// give right() 14, while the framework's exclusive edge is 15.
CRect ToCRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace

CWnd* QtWndFromWidget(QWidget* widget)
{
    // An untagged child, such as a scroll bar, resolves to its nearest tagged ancestor. A tag
    // cleared by the peer's destructor counts as none, so the walk goes on upwards.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        QVariant v = w->property(kWndProperty);
        if (v.isValid() && v.value<quintptr>())
            return reinterpret_cast<CWnd*>(v.value<quintptr>());
    }
    return nullptr;
}

QWidget* QtClientWidget(CWnd* wnd)
{
    auto* peer = wnd ? dynamic_cast<QtWndPeer*>(wnd->GetPeer()) : nullptr;
    return peer ? peer->Client() : nullptr;
}

QWidget* QtDialogParent()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    // Before the window system has activated a window of the program (files opened from the
    // command line), a dialog still shows over the main window, not in the middle of the screen.
    CWnd* main = AfxGetMainWnd();
    auto* peer = main ? dynamic_cast<QtWndPeer*>(main->GetPeer()) : nullptr;
    return peer ? peer->Widget() : nullptr;
}

// ---- Device context --------------------------------------------------------------------------

void QtPainterDC::DrawImage(const CRect& device, const uint32_t* bits, int stride)
{
    // The canvas's memory is shown as it is, without a copy. A page being printed takes a copy
    // without the top bytes: the print preview keeps the images of a page until it shows it (the
    // canvas is drawn over for the next block of the page before then), and it reads a top byte
    // of 0 as transparent.
    QImage image(reinterpret_cast<const uchar*>(bits), device.Width(), device.Height(), stride * 4, QImage::Format_RGB32);
    // The image above only borrows the canvas's memory; converting the format is what makes the
    // copy.
    if (IsPrinting())
        m_painter->drawImage(QPoint(device.left, device.top), image.convertToFormat(QImage::Format_RGB888));
    else
        m_painter->drawImage(QPoint(device.left, device.top), image);
}

void QtPainterDC::StretchImage(const CRect& device, const uint32_t* bits, int width, int height, int stride)
{
    // A copy, as for DrawImage while printing; no smoothing, so that each pixel stays a sharp block.
    const QImage image(reinterpret_cast<const uchar*>(bits), width, height, stride * 4, QImage::Format_RGB32);
    // Save and restore keep the smoothing hint from leaking into whatever is drawn next with the
    // same painter.
    m_painter->save();
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter->drawImage(QRect(device.left, device.top, device.Width(), device.Height()),
                         image.convertToFormat(QImage::Format_RGB888));
    m_painter->restore();
}

void QtPainterDC::DrawText(const CRect& logical, const std::string& utf8, int pixelHeight)
{
    const CRect device = ToDevice(logical);
    if (device.IsRectEmpty() || pixelHeight <= 0)
        return;
    QFont font = QApplication::font();
    font.setPixelSize(pixelHeight);
    // Measured against the painter's own device, so that the width used for shortening the text
    // matches the width it is drawn with, on a printer as on the screen.
    const QFontMetrics fm(font, m_painter->device());
    const QRect rect(device.left, device.top, device.Width(), device.Height());
    m_painter->save();
    m_painter->setFont(font);
    m_painter->setPen(Qt::black);
    // Text too wide for the rectangle loses its middle, so both its start and its end stay
    // readable.
    m_painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter,
                        fm.elidedText(QString::fromUtf8(utf8.c_str()), Qt::ElideMiddle, rect.width()));
    m_painter->restore();
}

void QtPainterDC::FillDevice(const CRect& device, uint32_t colour)
{
    m_painter->fillRect(QRect(device.left, device.top, device.Width(), device.Height()), QColor::fromRgb(colour & 0xFFFFFF));
}

// ---- Events ----------------------------------------------------------------------------------

UINT QtEvents::KeyFlags(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    UINT f = 0;
    if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
    if (buttons & Qt::RightButton) f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) f |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}

UINT QtEvents::VirtualKey(int key)
{
    // Qt's codes for A to Z and 0 to 9 are the ASCII ones, as are the virtual key codes, so they
    // pass through unchanged. Function keys go by offset: Key_F5 is 4 past Key_F1 and gives VK_F1
    // + 4.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<UINT>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    // 0 means no virtual key; Key() then sends no key-down, though the event's text may still give
    // a character.
    default: return 0;
    }
}

// The event must be a mouse event, since its position is read before its type is checked. Points
// are relative to the widget that received it. A press of a button other than left or right sends
// no message but still counts as handled.
bool QtEvents::Mouse(CWnd* wnd, QEvent* event)
{
    if (!wnd)
        return false;
    auto* me = static_cast<QMouseEvent*>(event);
    QPoint p = me->position().toPoint();
    CPoint pt(p.x(), p.y());
    // Flags describe the buttons held after the event, as the framework's messages do.
    UINT flags = KeyFlags(me->modifiers(), me->buttons());
    bool left = me->button() == Qt::LeftButton;
    bool right = me->button() == Qt::RightButton;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (left) wnd->OnLButtonDown(flags, pt);
        else if (right) wnd->OnRButtonDown(flags, pt);
        return true;
    case QEvent::MouseButtonDblClick:
        if (left) wnd->OnLButtonDblClk(flags, pt);
        else if (right) wnd->OnRButtonDblClk(flags, pt);
        return true;
    case QEvent::MouseButtonRelease:
        if (left) wnd->OnLButtonUp(flags, pt);
        else if (right) wnd->OnRButtonUp(flags, pt);
        return true;
    case QEvent::MouseMove:
        wnd->OnMouseMove(flags, pt);
        return true;
    default:
        return false;
    }
}

bool QtEvents::Wheel(CWnd* wnd, QWheelEvent* event)
{
    if (!wnd)
        return false;
    // A wheel turned sideways, or a touchpad's sideways swipe, is not a turn of the wheel.
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return false;
    const QPoint p = event->position().toPoint();
    // The window takes the turn as a short, so it is limited to that range first; a plain cast of
    // 40000 would wrap round to a negative number and turn the wheel the other way.
    const short clamped = static_cast<short>(std::clamp(delta, -32768, 32767));
    if (!wnd->OnMouseWheel(KeyFlags(event->modifiers(), event->buttons()), clamped, CPoint(p.x(), p.y())))
        return false;
    event->accept();
    return true;
}

// Sends the key-down first, then the characters, the order in which a window expects them. The
// result is true when the event had a known key or some text, whether or not the window acted on
// it; callers use it to decide if Qt should handle the key.
bool QtEvents::Key(CWnd* wnd, QKeyEvent* event)
{
    if (!wnd)
        return false;
    UINT key = VirtualKey(event->key());
    // Repeats of a held key that Qt delivers as one event come with their count.
    const UINT repeat = static_cast<UINT>(std::max(event->count(), 1));
    if (key)
        wnd->OnKeyDown(key, repeat, 0);
    const QString text = event->text();
    auto character = [wnd](QChar ch, UINT times) {
        const char16_t c = ch.unicode();
        // Only codes that fit one byte are sent. 127, the text that comes with the Delete key, is
        // dropped because that key already went out as VK_DELETE.
        if (c < 256 && c != 127)
            wnd->OnChar(c, times, 0);
    };
    // A compressed event's text holds every character it stands for: one key held gives one
    // message with the count, different keys one message each.
    if (text.size() > 1 && text.count(text.at(0)) != text.size()) {
        for (QChar ch : text)
            character(ch, 1);
    } else if (!text.isEmpty()) {
        character(text.at(0), std::max(repeat, static_cast<UINT>(text.size())));
    }
    return key != 0 || !text.isEmpty();
}

void QtEvents::Paint(CWnd* wnd, QWidget* surface, QPaintEvent* event, bool& erasePending)
{
    if (!wnd)
        return;
    QPainter painter(surface);
    QtPainterDC dc(&painter);
    // The clip is the damaged rectangle and the size is that of the whole surface, so the window
    // can skip what needs no repaint and still lay itself out in full.
    dc.SetDeviceClip(ToCRect(event->rect()));
    dc.SetDeviceSize(CSize(surface->width(), surface->height()));
    auto* peer = dynamic_cast<QtWndPeer*>(wnd->GetPeer());
    if (erasePending || (peer && peer->ErasePending(true))) {
        erasePending = false;
        // A window that does not erase its background gets the palette's window colour. A view is
        // left out of this, so its own painting has to cover the area.
        if (!wnd->OnEraseBkgnd(&dc) && !dynamic_cast<CView*>(wnd))
            painter.fillRect(event->rect(), surface->palette().window());
    }
    wnd->OnPaint(&dc);
}

// ---- QtWndWidget -----------------------------------------------------------------------------

QtWndWidget::QtWndWidget(CWnd* wnd, QWidget* parent) : QWidget(parent), m_wnd(wnd)
{
    Tag(this, wnd);
    // Without tracking, Qt reports moves only while a button is down, and the window would not see
    // the pointer hover.
    setMouseTracking(true);
}

bool QtWndWidget::event(QEvent* event)
{
    // Keys are taken here, ahead of QWidget::event, which would otherwise use Tab and Backtab to
    // move the focus before a key handler saw them.
    if (event->type() == QEvent::KeyPress && m_wnd && QtEvents::Key(m_wnd, static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::event(event);
}

void QtWndWidget::paintEvent(QPaintEvent* event)
{
    // A splitter is drawn here from its own geometry and gets no OnPaint. Bars and boxes it does
    // not have come back as empty rectangles and are skipped.
    auto* splitter = dynamic_cast<CSplitterWnd*>(m_wnd);
    if (!splitter) {
        QtEvents::Paint(m_wnd, this, event, m_bErasePending);
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    auto bar = [&](const CRect& r) {
        if (!r.IsRectEmpty())
            painter.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), palette().mid());
    };
    bar(splitter->GetRowBarRect(0));
    bar(splitter->GetColumnBarRect(0));
    bar(splitter->GetRowSplitBox());
    bar(splitter->GetColumnSplitBox());
}

void QtWndWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Set before OnSize, so that a paint the window forces from there already erases.
    m_bErasePending = true;
    if (m_wnd)
        m_wnd->OnSize(SIZE_RESTORED, width(), height());
}

void QtWndWidget::timerEvent(QTimerEvent* event)
{
    UINT id = 0;
    // Qt's timer number is turned back into the window's own id; a timer the peer did not start is
    // ignored.
    if (m_wnd && m_peer && m_peer->TimerId(event->timerId(), id))
        m_wnd->OnTimer(id);
}

// Double clicks come through here too: QWidget's default double-click handler calls this one, and
// Mouse() tells the two apart by the event type.
void QtWndWidget::mousePressEvent(QMouseEvent* event) { QtEvents::Mouse(m_wnd, event); }

void QtWndWidget::mouseMoveEvent(QMouseEvent* event) { QtEvents::Mouse(m_wnd, event); }

void QtWndWidget::mouseReleaseEvent(QMouseEvent* event) { QtEvents::Mouse(m_wnd, event); }

// ---- QtScrollWidget --------------------------------------------------------------------------

QtScrollWidget::QtScrollWidget(CWnd* wnd, QWidget* parent) : QAbstractScrollArea(parent), m_wnd(wnd)
{
    Tag(this, wnd);
    // The viewport is the widget that receives the mouse and shows the contents, so it carries the
    // tag as well as the area around it.
    Tag(viewport(), wnd);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // Qt then does not clear the viewport before a paint, which avoids flicker; pixels the view
    // does not draw keep what was there.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { BarMoved(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { BarMoved(); });
}

// Copies the view's scroll state to the bars. Setting a range or value makes a bar emit
// valueChanged, which leads to BarMoved; the flag makes that call return, or the view would be
// scrolled by half-updated bars.
void QtScrollWidget::SyncBars()
{
    auto* view = dynamic_cast<CScrollView*>(m_wnd);
    if (!view || m_bSyncing)
        return;
    m_bSyncing = true;
    CSize limit = view->GetScrollLimit();
    // A document that fits the whole widget needs no bars: shown, they would keep the client
    // too small for it and so keep themselves.
    const CSize total = view->GetTotalSize();
    if (total.cx <= width() && total.cy <= height())
        limit = CSize(0, 0);
    CPoint pos = view->GetScrollPosition();
    // Qt sizes the thumb by the page step: a page is what the window shows, so that the thumb is
    // to its track as the window is to the document.
    const CRect client = view->GetClientRect();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    // The range goes before the value, because a bar limits a new value to the range it has at
    // that moment. With a limit of 800 and a client width of 200, the thumb takes 200 / (800 +
    // 200), a fifth of the track.
    h->setRange(0, limit.cx);
    h->setPageStep(std::max(client.Width(), 1));
    h->setSingleStep(std::max(view->GetLineSize().cx, 1));
    h->setValue(pos.x);
    v->setRange(0, limit.cy);
    v->setPageStep(std::max(client.Height(), 1));
    v->setSingleStep(std::max(view->GetLineSize().cy, 1));
    v->setValue(pos.y);
    m_bSyncing = false;
}

// Handles a move of a bar that did not come from SyncBars. The view is told the difference, not
// the position: a bar at 120 over a view at 100 gives 20. The final sync sets the bars to where
// the view really went, should it have stopped elsewhere.
void QtScrollWidget::BarMoved()
{
    auto* view = dynamic_cast<CScrollView*>(m_wnd);
    if (!view || m_bSyncing)
        return;
    CPoint pos = view->GetScrollPosition();
    CSize delta(horizontalScrollBar()->value() - pos.x, verticalScrollBar()->value() - pos.y);
    if (delta.cx || delta.cy)
        view->OnUserScroll(delta);
    SyncBars();
}

bool QtScrollWidget::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        // Focus is taken before the press is passed on, so that focusInEvent can make this view
        // the active one before it handles the click.
        if (event->type() == QEvent::MouseButtonPress && !hasFocus())
            setFocus(Qt::MouseFocusReason);
        return QtEvents::Mouse(m_wnd, event);
    case QEvent::Wheel:
        if (QtEvents::Wheel(m_wnd, static_cast<QWheelEvent*>(event)))
            return true;
        // A turn the view leaves alone goes to the scroll area, which moves its bars; the view
        // then scrolls through BarMoved.
        return QAbstractScrollArea::viewportEvent(event);
    default:
        return QAbstractScrollArea::viewportEvent(event);
    }
}

void QtScrollWidget::paintEvent(QPaintEvent* event) { QtEvents::Paint(m_wnd, viewport(), event, m_bErasePending); }

void QtScrollWidget::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    QSize size = viewport()->size();
    // SyncBars can show or hide a bar, which resizes the viewport and comes back here. Storing the
    // size before the calls below lets such a nested resize end as soon as the size settles.
    if (size == m_lastSize || !m_wnd)
        return;
    m_lastSize = size;
    m_bErasePending = true;
    m_wnd->OnSize(SIZE_RESTORED, size.width(), size.height());
    SyncBars();
}

void QtScrollWidget::timerEvent(QTimerEvent* event)
{
    UINT id = 0;
    if (m_wnd && m_peer && m_peer->TimerId(event->timerId(), id))
        m_wnd->OnTimer(id);
}

void QtScrollWidget::keyPressEvent(QKeyEvent* event)
{
    // The base class sees only keys with neither a virtual key nor text. Arrow and page keys have
    // one, so they go to the view and do not move the bars directly.
    if (!QtEvents::Key(m_wnd, event))
        QAbstractScrollArea::keyPressEvent(event);
}

void QtScrollWidget::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    auto* view = dynamic_cast<CView*>(m_wnd);
    if (!view)
        return;
    if (CFrameWnd* frame = view->GetParentFrame())
        if (frame->GetActiveView() != view)
            frame->SetActiveView(view, true);
}

// ---- QtWndPeer -------------------------------------------------------------------------------

QtWndPeer::QtWndPeer(CWnd* wnd, QWidget* widget, QWidget* client, bool owns)
    : m_wnd(wnd), m_widget(widget), m_client(client ? client : widget), m_bOwns(owns)
{
    if (auto* w = dynamic_cast<QtWndWidget*>(widget)) w->m_peer = this;
    if (auto* w = dynamic_cast<QtScrollWidget*>(widget)) w->m_peer = this;
}

QtWndPeer::~QtWndPeer()
{
    // The widget may outlive the peer, being either not owned or deleted later. Timers, back
    // pointers and tags are therefore cleared first: hiding the widget can deliver events, and
    // these must no longer find the window.
    if (m_widget) {
        for (auto& [id, qtId] : m_timers)
            m_widget->killTimer(qtId);
        if (auto* w = dynamic_cast<QtWndWidget*>(m_widget.data())) { w->m_wnd = nullptr; w->m_peer = nullptr; }
        if (auto* w = dynamic_cast<QtScrollWidget*>(m_widget.data())) { w->m_wnd = nullptr; w->m_peer = nullptr; }
        m_widget->setProperty("gessoWnd", QVariant());
        if (m_client) m_client->setProperty("gessoWnd", QVariant());
        if (m_bOwns) {
            // The window may be going from inside one of its own events.
            m_widget->hide();
            m_widget->deleteLater();
        }
    }
}

// Returns the flag as it was before any clearing, so a paint can read and reset it in one call.
bool QtWndPeer::ErasePending(bool clear)
{
    bool was = m_bErase;
    if (clear) m_bErase = false;
    return was;
}

CRect QtWndPeer::GetClientRect() const
{
    if (!m_client) return {};
    return {0, 0, m_client->width(), m_client->height()};
}

void QtWndPeer::MoveWindow(const CRect& rect)
{
    // Negative sizes become 0: a rectangle from left 10 to right 5 gives a width of 0, not -5.
    if (m_widget)
        m_widget->setGeometry(rect.left, rect.top, std::max(rect.Width(), 0), std::max(rect.Height(), 0));
}

void QtWndPeer::Invalidate(const CRect* rect, bool erase)
{
    if (!m_client) return;
    // The flag is only ever raised here, so a later call without erase does not cancel an earlier
    // request. update() just schedules a paint, and Qt merges several into one.
    if (erase) m_bErase = true;
    if (rect)
        m_client->update(QRect(rect->left, rect->top, rect->Width(), rect->Height()));
    else
        m_client->update();
}

void QtWndPeer::Update()
{
    // Paints at once, before returning, unlike Invalidate.
    if (m_client && m_client->isVisible())
        m_client->repaint();
}

void QtWndPeer::SetCapture(bool capture)
{
    if (!m_client) return;
    // Qt holds the mouse for a widget while a button is down; an explicit grab needs it shown.
    if (capture && m_client->isVisible() && QWidget::mouseGrabber() != m_client)
        m_client->grabMouse();
    else if (!capture && QWidget::mouseGrabber() == m_client)
        m_client->releaseMouse();
}

void QtWndPeer::StartTimer(UINT id, UINT elapseMs)
{
    if (!m_widget) return;
    // Starting an id that is already running replaces its timer. Without the stop, the old Qt
    // timer would run on with its number overwritten and could no longer be stopped by id.
    StopTimer(id);
    m_timers[id] = m_widget->startTimer(static_cast<int>(elapseMs));
}

void QtWndPeer::StopTimer(UINT id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return;
    if (m_widget) m_widget->killTimer(it->second);
    m_timers.erase(it);
}

bool QtWndPeer::TimerId(int qtId, UINT& id) const
{
    for (auto& [fid, qid] : m_timers)
        if (qid == qtId) {
            id = fid;
            return true;
        }
    return false;
}

CPoint QtWndPeer::ClientToScreen(CPoint point) const
{
    if (!m_client) return point;
    QPoint g = m_client->mapToGlobal(QPoint(point.x, point.y));
    return {g.x(), g.y()};
}

void QtWndPeer::SetText(const std::string& text)
{
    if (m_widget) m_widget->setWindowTitle(QString::fromUtf8(text.c_str()));
}

void QtWndPeer::Show(int cmdShow)
{
    if (!m_widget) return;
    switch (cmdShow) {
    case SW_HIDE: m_widget->hide(); break;
    case SW_SHOWMAXIMIZED: m_widget->showMaximized(); break;
    case SW_SHOWMINIMIZED: m_widget->showMinimized(); break;
    default: m_widget->show(); break;
    }
}

bool QtWndPeer::IsVisible() const
{
    if (!m_widget) return false;
    // Qt calls a child visible only when its parents are shown as well. For a child the answer is
    // therefore its own state, so one that was not hidden counts as visible even before its main
    // window appears.
    return m_widget->isWindow() ? m_widget->isVisible() : !m_widget->isHidden();
}

void QtWndPeer::SetFocus()
{
    if (m_client) m_client->setFocus(Qt::OtherFocusReason);
}

void QtWndPeer::Enable(bool enable)
{
    if (m_widget) m_widget->setEnabled(enable);
}

void QtWndPeer::ScrollStateChanged()
{
    // Only the scroll area has bars to bring up to date; for other widgets this does nothing.
    if (auto* w = dynamic_cast<QtScrollWidget*>(m_widget.data()))
        w->SyncBars();
}

void QtWndPeer::LayoutChanged()
{
    // Repaints the whole widget, since a splitter's bars are drawn by the widget itself and must
    // appear at their new places.
    if (m_widget) m_widget->update();
}

void QtWndPeer::SetCursor(WndCursor cursor)
{
    if (!m_client) return;
    switch (cursor) {
    // Rows are parted by a horizontal bar that is dragged up and down, hence the vertical split
    // cursor; for columns it is the reverse.
    case WndCursor::SplitRows: m_client->setCursor(Qt::SplitVCursor); break;
    case WndCursor::SplitColumns: m_client->setCursor(Qt::SplitHCursor); break;
    case WndCursor::Default: m_client->unsetCursor(); break;
    }
}
