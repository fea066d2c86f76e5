// CWnd: a window of the framework, its messages as virtual calls and its window services, over a
// platform peer; and CDC, the device context a window paints through.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "host/cmdtarget.h"
#include "host/cstring.h"

class CWnd;
class CFrameWnd;
class CControlBar;
struct CCreateContext;

// A device context: a target with a viewport origin (device = logical + origin) and a clip box.
// EndDraw of the canvas copies its picture here.
class CDC : public CCanvasTarget {
public:
    ~CDC() override = default;

    // The area to repaint, in logical coordinates; the whole device while no clip is set.
    CRect GetClipBox() const;
    // Where device point (0, 0) lies: the scroll view sets it to minus its scroll position.
    CPoint SetViewportOrg(CPoint origin);
    CPoint GetViewportOrg() const { return m_ptViewportOrg; }
    bool IsPrinting() const { return m_bPrinting; }
    // Page or window size in device pixels.
    CSize GetDeviceSize() const { return m_sizeDevice; }

    // Device units a logical unit covers (device = logical x scale + origin): 1 on the screen; a
    // printed page's picture sets it to the printer dots a canvas pixel covers.
    void SetScale(double scale) { m_dScale = scale > 0 ? scale : 1.0; }
    double GetScale() const { return m_dScale; }

    void BlitCanvas(const uint32_t* bits, int width, int height, const CRect& dest) override;
    void FillSolidRect(const CRect& logical, uint32_t colour);
    // One line of black text in the logical rectangle, left-aligned and centred on its height, of
    // pixelHeight device pixels; shortened in the middle where it does not fit. A context over
    // memory draws no text.
    virtual void DrawText(const CRect& logical, const std::string& utf8, int pixelHeight);

    // Set by whoever makes the context.
    void SetDeviceClip(const CRect& device) { m_rcDeviceClip = device; }
    void SetPrinting(bool printing) { m_bPrinting = printing; }
    void SetDeviceSize(CSize size) { m_sizeDevice = size; }

protected:
    // Copies device's size of pixels (0x00RRGGBB, rows top-down, stride words a row) to device;
    // already clipped to the context.
    virtual void DrawImage(const CRect& device, const uint32_t* bits, int stride) = 0;
    // Draws width x height pixels over the whole of device, each a block of device / width units,
    // without smoothing; device may reach past the context, which clips.
    virtual void StretchImage(const CRect& device, const uint32_t* bits, int width, int height, int stride) = 0;
    virtual void FillDevice(const CRect& device, uint32_t colour) = 0;
    // The device rectangle of a logical one.
    CRect ToDevice(const CRect& logical) const;

    CPoint m_ptViewportOrg;
    CRect m_rcDeviceClip;
    CSize m_sizeDevice;
    double m_dScale = 1.0;
    bool m_bPrinting = false;
};

// A device context over pixels in memory: what headless windows paint into, and what tests read.
class CImageDC : public CDC {
public:
    CImageDC(int width, int height, uint32_t fill = 0);
    uint32_t Pixel(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_nWidth + x]; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

protected:
    void DrawImage(const CRect& device, const uint32_t* bits, int stride) override;
    void StretchImage(const CRect& device, const uint32_t* bits, int width, int height, int stride) override;
    void FillDevice(const CRect& device, uint32_t colour) override;

private:
    int m_nWidth;
    int m_nHeight;
    std::vector<uint32_t> m_pixels;
};

// The mouse pointers a window shows over its parts; Default is the window's own.
enum class WndCursor { Default, SplitRows, SplitColumns };

// What a platform window does for a CWnd. Coordinates are client coordinates of this window,
// except window rectangles, which are in the parent's client coordinates.
class CWndPeer {
public:
    virtual ~CWndPeer() = default;
    virtual CRect GetClientRect() const = 0;
    virtual void MoveWindow(const CRect& rect) = 0;
    virtual void Invalidate(const CRect* rect, bool erase) = 0;   // null: the whole client area
    virtual void Update() = 0;                                    // paints what is invalid now
    virtual void SetCapture(bool capture) = 0;
    virtual void StartTimer(UINT id, UINT elapseMs) = 0;
    virtual void StopTimer(UINT id) = 0;
    virtual CPoint ClientToScreen(CPoint point) const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void Show(int cmdShow) = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetFocus() = 0;
    virtual void Enable(bool enable) { (void)enable; }
    // A scroll view's sizes or position changed: update the scroll bars.
    virtual void ScrollStateChanged() {}
    // The window's own data changed (a list control's rows): show them again.
    virtual void ContentChanged() {}
    // A splitter's panes moved: lay out the bars again.
    virtual void LayoutChanged() {}
    virtual void SetCursor(WndCursor cursor) { (void)cursor; }
};

// A peer without a display: keeps the window's rectangle, visibility, timers and invalid area.
class CHeadlessPeer : public CWndPeer {
public:
    CRect GetClientRect() const override { return {0, 0, m_rcWindow.Width(), m_rcWindow.Height()}; }
    void MoveWindow(const CRect& rect) override { m_rcWindow = rect; }
    void Invalidate(const CRect* rect, bool erase) override;
    void Update() override {}
    void SetCapture(bool) override {}
    void StartTimer(UINT id, UINT) override { m_timers.insert(id); }
    void StopTimer(UINT id) override { m_timers.erase(id); }
    CPoint ClientToScreen(CPoint p) const override { return p + m_rcWindow.TopLeft(); }
    void SetText(const std::string& text) override { m_strText = text; }
    void Show(int cmdShow) override { m_bVisible = cmdShow != SW_HIDE; }
    bool IsVisible() const override { return m_bVisible; }
    void SetFocus() override {}
    void SetCursor(WndCursor cursor) override { m_cursor = cursor; }

    CRect m_rcWindow;
    CRect m_rcInvalid;     // union of what was invalidated since the last reset
    bool m_bErase = false;
    bool m_bVisible = false;
    std::set<UINT> m_timers;
    std::string m_strText;
    WndCursor m_cursor = WndCursor::Default;
};

// The frames a platform makes windows for: a frame of its own, the main frame of many
// documents, and a document window inside that one.
enum class FrameKind { Plain, Main, Document };

// Makes the peers of new windows; the Qt host installs one, headless peers are the default.
class CWndPlatform {
public:
    virtual ~CWndPlatform() = default;
    virtual std::unique_ptr<CWndPeer> CreatePeer(CWnd* wnd, CWnd* parent, DWORD style, const CRect& rect) = 0;
    // A frame's window (a document window's inside mainFrame); the peer is a CFramePeer too.
    // Null when the platform cannot make it: the frame does not load.
    virtual std::unique_ptr<CWndPeer> CreateFramePeer(CFrameWnd* frame, FrameKind kind, CFrameWnd* mainFrame)
    {
        (void)frame, (void)kind, (void)mainFrame;
        return nullptr;
    }
    // A toolbar or the status bar of frame; the peer is a CControlBarPeer too.
    virtual std::unique_ptr<CWndPeer> CreateBarPeer(CControlBar* bar, CFrameWnd* frame, bool statusBar)
    {
        (void)bar, (void)frame, (void)statusBar;
        return nullptr;
    }
    // The application's main frame is gone: the platform ends the program's event loop.
    virtual void MainFrameClosed() {}
};
void AfxSetWndPlatform(CWndPlatform* platform);
CWndPlatform* AfxGetWndPlatform();

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Makes the window as a child of parent (null for a top-level one) and sends OnCreate.
    virtual bool Create(DWORD style, const CRect& rect, CWnd* parent, UINT id, CCreateContext* context = nullptr);
    // Sends OnDestroy to this window and its children, ends their timers and capture and lets
    // go of the peers; then PostNcDestroy, which deletes framework-owned windows.
    virtual bool DestroyWindow();
    bool IsCreated() const { return m_pPeer != nullptr; }

    // ---- Messages, in the framework's manner; the defaults do nothing. ----
    virtual int OnCreate(CCreateContext* context);   // -1 fails the creation
    virtual void OnDestroy();
    virtual void OnSize(UINT type, int cx, int cy);
    virtual bool OnEraseBkgnd(CDC* dc);
    virtual void OnPaint(CDC* dc);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnRButtonDblClk(UINT flags, CPoint point);
    virtual void OnMouseMove(UINT flags, CPoint point);
    // The wheel turned by delta (120 a notch, positive away from the user) with the cursor at
    // point (client coordinates); false leaves the turn to the default handling (scrolling).
    virtual bool OnMouseWheel(UINT flags, short delta, CPoint point);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual void OnTimer(UINT timerId);
    // Files dropped on the window (full paths); only a window that accepts drops gets them.
    virtual void OnDropFiles(const std::vector<CString>& paths);
    virtual void OnSetFocus(CWnd* oldWnd);
    virtual void OnKillFocus(CWnd* newWnd);

    // ---- Window services. ----
    void GetClientRect(CRect* rect) const;
    CRect GetClientRect() const;
    void GetWindowRect(CRect* rect) const;   // screen coordinates
    void MoveWindow(const CRect& rect, bool repaint = true);   // in the parent's client coordinates
    void Invalidate(bool erase = true);
    void InvalidateRect(const CRect* rect, bool erase = true);   // client coordinates; null: all
    void UpdateWindow();
    CWnd* SetCapture();
    UINT SetTimer(UINT id, UINT elapseMs);
    bool KillTimer(UINT id);
    void ClientToScreen(CPoint* point) const;
    void ClientToScreen(CRect* rect) const;
    void ScreenToClient(CPoint* point) const;
    void ScreenToClient(CRect* rect) const;
    void SetWindowText(const char* text);
    CString GetWindowText() const { return m_strText; }
    bool ShowWindow(int cmdShow);   // returns whether it was visible
    bool IsWindowVisible() const;
    CWnd* SetFocus();
    void EnableWindow(bool enable = true);
    bool IsWindowEnabled() const { return m_bEnabled; }
    UINT GetDlgCtrlID() const { return m_nID; }
    void SetDlgCtrlID(UINT id) { m_nID = id; }

    CWnd* GetParent() const { return m_pParent; }
    // The nearest frame above this window, or null.
    CFrameWnd* GetParentFrame() const;
    // The nearest frame above or at this window.
    CFrameWnd* GetTopLevelFrame() const;
    const std::vector<CWnd*>& GetChildren() const { return m_children; }
    virtual bool IsFrameWnd() const { return false; }

    CWndPeer* GetPeer() const { return m_pPeer.get(); }
    // Gives the window a peer made elsewhere (frames and dialogs make their own widgets).
    void AttachPeer(std::unique_ptr<CWndPeer> peer, CWnd* parent);

protected:
    // Called last by DestroyWindow; framework-owned windows (views, frames) delete themselves.
    virtual void PostNcDestroy();

    CWnd* m_pParent = nullptr;

private:
    std::unique_ptr<CWndPeer> m_pPeer;
    std::vector<CWnd*> m_children;
    std::set<UINT> m_timers;
    UINT m_nID = 0;
    CString m_strText;
    bool m_bDestroying = false;
    bool m_bEnabled = true;
};

// The window holding the mouse capture, or null; release ends it.
CWnd* GetCapture();
bool ReleaseCapture();
