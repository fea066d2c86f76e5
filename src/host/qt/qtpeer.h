// The Qt side of framework windows: peers over widgets, and the widgets that turn Qt events into
// the framework's messages.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <map>

#include "host/framework.h"

// A device context over a QPainter: a window's paint, or a printer's page.
class QtPainterDC : public CDC {
public:
    explicit QtPainterDC(QPainter* painter) : m_painter(painter) {}
    void DrawText(const CRect& logical, const std::string& utf8, int pixelHeight) override;

protected:
    void DrawImage(const CRect& device, const uint32_t* bits, int stride) override;
    void StretchImage(const CRect& device, const uint32_t* bits, int width, int height, int stride) override;
    void FillDevice(const CRect& device, uint32_t colour) override;

private:
    QPainter* m_painter;
};

// Event handling shared by the framework's widgets.
class QtEvents {
public:
    static UINT KeyFlags(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
    static UINT VirtualKey(int qtKey);
    static bool Mouse(CWnd* wnd, QEvent* event);
    static bool Key(CWnd* wnd, QKeyEvent* event);
    // True when the window took the turn of the wheel.
    static bool Wheel(CWnd* wnd, QWheelEvent* event);
    static void Paint(CWnd* wnd, QWidget* surface, QPaintEvent* event, bool& erasePending);
};

class QtWndPeer;

// A plain framework window: a splitter, or any other child window.
class QtWndWidget : public QWidget {
public:
    QtWndWidget(CWnd* wnd, QWidget* parent);
    CWnd* m_wnd;
    QtWndPeer* m_peer = nullptr;
    bool m_bErasePending = true;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A scroll view's window: its viewport is the client area, its bars show the scroll view's state.
class QtScrollWidget : public QAbstractScrollArea {
public:
    QtScrollWidget(CWnd* wnd, QWidget* parent);
    void SyncBars();
    CWnd* m_wnd;
    QtWndPeer* m_peer = nullptr;
    bool m_bErasePending = true;

protected:
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }   // Tab reaches the view
    void scrollContentsBy(int, int) override {}

private:
    void BarMoved();
    bool m_bSyncing = false;
    QSize m_lastSize;
};

class QtWndPeer : public CWndPeer {
public:
    // widget is the window; client the widget whose coordinates are client coordinates.
    QtWndPeer(CWnd* wnd, QWidget* widget, QWidget* client, bool owns);
    ~QtWndPeer() override;

    QWidget* Widget() const { return m_widget; }
    QWidget* Client() const { return m_client; }
    CWnd* Wnd() const { return m_wnd; }
    bool ErasePending(bool clear);

    CRect GetClientRect() const override;
    void MoveWindow(const CRect& rect) override;
    void Invalidate(const CRect* rect, bool erase) override;
    void Update() override;
    void SetCapture(bool capture) override;
    void StartTimer(UINT id, UINT elapseMs) override;
    void StopTimer(UINT id) override;
    CPoint ClientToScreen(CPoint point) const override;
    void SetText(const std::string& text) override;
    void Show(int cmdShow) override;
    bool IsVisible() const override;
    void SetFocus() override;
    void Enable(bool enable) override;
    void ScrollStateChanged() override;
    void LayoutChanged() override;
    void SetCursor(WndCursor cursor) override;

    // Timer ids of Qt to the framework's, for the widget's timerEvent.
    bool TimerId(int qtId, UINT& id) const;
    bool m_bErase = true;

private:
    CWnd* m_wnd;
    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_client;
    bool m_bOwns;
    std::map<UINT, int> m_timers;
};

// The framework window a widget (or one of its parents) belongs to, or null.
CWnd* QtWndFromWidget(QWidget* widget);
// The widget that holds the children of a framework window.
QWidget* QtClientWidget(CWnd* wnd);
// The window a dialog or message belongs to: the active one, else the main window.
QWidget* QtDialogParent();
