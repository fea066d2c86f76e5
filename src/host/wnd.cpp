// CWnd over its peer, the headless peer, the mouse capture, and device contexts.
#include "host/wnd.h"

#include <algorithm>
#include <cmath>

#include "host/frame.h"
#include "host/view.h"

namespace {

// A raw pointer that this code does not own: an installed platform must outlive its use here.
// While it is null, Create falls back to headless peers.
CWndPlatform* g_platform = nullptr;
// One capture for all windows. The destructor and DestroyWindow both clear it when it names the
// dying window, so it does not dangle.
CWnd* g_capture = nullptr;

}  // namespace

// ---- CDC ---------------------------------------------------------------------------------------

CRect CDC::GetClipBox() const
{
    // An empty clip stands for no clip, so the whole device counts. At scale 1, a 100 x 100 device
    // with origin (0, -30) gives logical rows 30 to 130, the part scrolled into sight.
    CRect device = m_rcDeviceClip.IsRectEmpty() ? CRect(CPoint(0, 0), m_sizeDevice) : m_rcDeviceClip;
    device.OffsetRect(-m_ptViewportOrg.x, -m_ptViewportOrg.y);
    return device;
}

// Hands back the former origin so that a caller can restore it after drawing with a temporary one.
CPoint CDC::SetViewportOrg(CPoint origin)
{
    CPoint old = m_ptViewportOrg;
    m_ptViewportOrg = origin;
    return old;
}

// At scale 2.5, logical columns 0-1 and 1-2 become device columns 0-3 and 3-5: the widths differ
// by one, but the shared edge is the same. The origin is added after scaling, so it stays in
// device units.
CRect CDC::ToDevice(const CRect& logical) const
{
    if (m_dScale == 1.0) {
        CRect device = logical;
        device.OffsetRect(m_ptViewportOrg.x, m_ptViewportOrg.y);
        return device;
    }
    // Each edge is rounded on its own, so that blocks drawn side by side meet without a gap.
    auto x = [this](int v) { return static_cast<int>(std::lround(v * m_dScale)) + m_ptViewportOrg.x; };
    auto y = [this](int v) { return static_cast<int>(std::lround(v * m_dScale)) + m_ptViewportOrg.y; };
    return {x(logical.left), y(logical.top), x(logical.right), y(logical.bottom)};
}

void CDC::DrawText(const CRect&, const std::string&, int) {}

void CDC::BlitCanvas(const uint32_t* bits, int width, int height, const CRect& dest)
{
    if (!bits || width <= 0 || height <= 0)
        return;
    // A scaled picture goes through StretchImage unclipped, because cutting the device rectangle
    // here would change which source pixel each device pixel maps to. Width and height are first
    // limited to dest, while the stride stays the full source width.
    if (m_dScale != 1.0) {
        const int w = std::min(dest.Width(), width), h = std::min(dest.Height(), height);
        if (w > 0 && h > 0)
            StretchImage(ToDevice(CRect(dest.left, dest.top, dest.left + w, dest.top + h)), bits, w, h, width);
        return;
    }
    // The rectangle takes the smaller of dest and the picture, so a larger dest is not stretched
    // to and no source pixel past the picture is read.
    CRect device(dest.left + m_ptViewportOrg.x, dest.top + m_ptViewportOrg.y, 0, 0);
    device.right = device.left + std::min(dest.Width(), width);
    device.bottom = device.top + std::min(dest.Height(), height);
    CRect bounds = m_rcDeviceClip.IsRectEmpty() ? CRect(CPoint(0, 0), m_sizeDevice) : m_rcDeviceClip;
    CRect inter;
    if (!inter.IntersectRect(device, bounds))
        return;
    // Skips the source rows and columns that were clipped away. With origin (0, -30) and dest at
    // the top, device.top is -30 and inter.top is 0, so reading starts at source row 30.
    const uint32_t* first = bits + static_cast<size_t>(inter.top - device.top) * width + (inter.left - device.left);
    DrawImage(inter, first, width);
}

// Clips before FillDevice is called; a rectangle wholly outside the bounds paints nothing.
void CDC::FillSolidRect(const CRect& logical, uint32_t colour)
{
    const CRect device = ToDevice(logical);
    CRect bounds = m_rcDeviceClip.IsRectEmpty() ? CRect(CPoint(0, 0), m_sizeDevice) : m_rcDeviceClip;
    CRect inter;
    if (inter.IntersectRect(device, bounds))
        FillDevice(inter, colour);
}

// Negative sizes become 0. The pixel count is taken from the clamped members, which works because
// both are declared before m_pixels and so are initialised first.
CImageDC::CImageDC(int width, int height, uint32_t fill)
    : m_nWidth(std::max(width, 0)), m_nHeight(std::max(height, 0)),
      m_pixels(static_cast<size_t>(m_nWidth) * m_nHeight, fill)
{
    m_sizeDevice = {m_nWidth, m_nHeight};
}

void CImageDC::DrawImage(const CRect& device, const uint32_t* bits, int stride)
{
    // Clipped again to the pixel array, since the device clip that BlitCanvas uses is set by the
    // caller and may reach past the image.
    CRect inter;
    if (!inter.IntersectRect(device, CRect(0, 0, m_nWidth, m_nHeight)))
        return;
    for (int y = inter.top; y < inter.bottom; ++y) {
        const uint32_t* src = bits + static_cast<size_t>(y - device.top) * stride + (inter.left - device.left);
        std::copy(src, src + inter.Width(), m_pixels.begin() + static_cast<size_t>(y) * m_nWidth + inter.left);
    }
}

void CImageDC::StretchImage(const CRect& device, const uint32_t* bits, int width, int height, int stride)
{
    CRect inter;
    if (width <= 0 || height <= 0 || !inter.IntersectRect(device, CRect(0, 0, m_nWidth, m_nHeight)))
        return;
    // Source positions are measured from the full device rectangle, not the clipped one, so
    // clipping leaves the visible blocks in place. Two source pixels over five device columns give
    // indices 0, 0, 0, 1, 1. The products are 64-bit so that large sizes do not overflow, and the
    // non-empty intersection rules out a zero divisor.
    const int64_t dw = device.Width(), dh = device.Height();
    for (int y = inter.top; y < inter.bottom; ++y) {
        const int64_t sy = (int64_t(y - device.top) * height) / dh;
        const uint32_t* row = bits + static_cast<size_t>(sy) * stride;
        for (int x = inter.left; x < inter.right; ++x)
            m_pixels[static_cast<size_t>(y) * m_nWidth + x] = row[(int64_t(x - device.left) * width) / dw];
    }
}

void CImageDC::FillDevice(const CRect& device, uint32_t colour)
{
    CRect inter;
    if (!inter.IntersectRect(device, CRect(0, 0, m_nWidth, m_nHeight)))
        return;
    for (int y = inter.top; y < inter.bottom; ++y)
        std::fill_n(m_pixels.begin() + static_cast<size_t>(y) * m_nWidth + inter.left, inter.Width(), colour);
}

// ---- Peers ---------------------------------------------------------------------------------------

void CHeadlessPeer::Invalidate(const CRect* rect, bool erase)
{
    // Areas add up into one bounding rectangle: (0,0)-(10,10) and then (20,20)-(30,30) leave
    // (0,0)-(30,30), including the part between. Once asked for, erase stays set whatever later
    // calls pass.
    CRect r = rect ? *rect : GetClientRect();
    m_rcInvalid.UnionRect(m_rcInvalid, r);
    m_bErase = m_bErase || erase;
}

// Affects windows created from now on; existing ones keep their peers.
void AfxSetWndPlatform(CWndPlatform* platform) { g_platform = platform; }
CWndPlatform* AfxGetWndPlatform() { return g_platform; }

// ---- CWnd ----------------------------------------------------------------------------------------

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // A window destroyed with its object (a member of a frame) leaves without messages.
    if (g_capture == this)
        g_capture = nullptr;
    // Children are not deleted here, only unlinked, so that their own destructors do not reach
    // into this window's list.
    for (CWnd* child : m_children)
        child->m_pParent = nullptr;
    if (m_pParent) {
        auto& siblings = m_pParent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    m_pPeer.reset();
}

bool CWnd::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id, CCreateContext* context)
{
    // A window that already has a peer is refused and left as it is. DestroyWindow drops the peer,
    // so an object that survives it can be created again.
    if (m_pPeer)
        return false;
    std::unique_ptr<CWndPeer> peer;
    if (g_platform)
        peer = g_platform->CreatePeer(this, parent, style, rect);
    // Covers both no platform and a platform that returned null, so m_pPeer is set from here on.
    if (!peer)
        peer = std::make_unique<CHeadlessPeer>();
    AttachPeer(std::move(peer), parent);
    m_nID = id;
    // Placed before OnCreate, so that a handler asking for the client size gets one.
    m_pPeer->MoveWindow(rect);
    if (OnCreate(context) == -1) {
        // DestroyWindow ends in PostNcDestroy, which may delete this object, so no member may be
        // touched between it and the return.
        DestroyWindow();
        return false;
    }
    // Sent after OnCreate has succeeded, so children made there exist when OnSize lays them out;
    // showing comes last.
    CRect rc = GetClientRect();
    OnSize(SIZE_RESTORED, rc.Width(), rc.Height());
    if (style & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return true;
}

void CWnd::AttachPeer(std::unique_ptr<CWndPeer> peer, CWnd* parent)
{
    m_pPeer = std::move(peer);
    // An unchanged parent is left alone, otherwise the window would be listed twice among its
    // children.
    if (parent != m_pParent) {
        if (m_pParent) {
            auto& siblings = m_pParent->m_children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        }
        m_pParent = parent;
        if (parent)
            parent->m_children.push_back(this);
    }
}

bool CWnd::DestroyWindow()
{
    // The flag stops a second run when OnDestroy or a child's teardown calls DestroyWindow on this
    // window again.
    if (!m_pPeer || m_bDestroying)
        return false;
    m_bDestroying = true;
    OnDestroy();
    // Works on a copy because each created child removes itself from m_children while it is
    // destroyed.
    std::vector<CWnd*> children = m_children;
    for (CWnd* child : children)
        child->DestroyWindow();
    // Timers and capture are ended while the peer still exists, as both calls go through it.
    for (UINT id : m_timers)
        m_pPeer->StopTimer(id);
    m_timers.clear();
    if (g_capture == this)
        ReleaseCapture();
    // Must come before the parent link is cut, since GetParentFrame climbs through m_pParent. It
    // keeps the frame from holding a destroyed window as its active view.
    if (CFrameWnd* frame = GetParentFrame(); frame && static_cast<CWnd*>(frame->GetActiveView()) == this)
        frame->SetActiveView(nullptr, false);
    if (m_pParent) {
        auto& siblings = m_pParent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        m_pParent = nullptr;
    }
    m_pPeer.reset();
    m_bDestroying = false;
    // Has to be last: an override may delete the object, so only a constant is returned
    // afterwards.
    PostNcDestroy();
    return true;
}

void CWnd::PostNcDestroy() {}

int CWnd::OnCreate(CCreateContext*) { return 0; }
void CWnd::OnDestroy() {}
void CWnd::OnSize(UINT, int, int) {}
bool CWnd::OnEraseBkgnd(CDC*) { return false; }
void CWnd::OnPaint(CDC*) {}
void CWnd::OnLButtonDown(UINT, CPoint) {}
void CWnd::OnLButtonUp(UINT, CPoint) {}
void CWnd::OnLButtonDblClk(UINT, CPoint) {}
void CWnd::OnRButtonDown(UINT, CPoint) {}
void CWnd::OnRButtonUp(UINT, CPoint) {}
void CWnd::OnRButtonDblClk(UINT, CPoint) {}
void CWnd::OnMouseMove(UINT, CPoint) {}
bool CWnd::OnMouseWheel(UINT, short, CPoint) { return false; }
void CWnd::OnDropFiles(const std::vector<CString>&) {}
void CWnd::OnKeyDown(UINT, UINT, UINT) {}
void CWnd::OnKeyUp(UINT, UINT, UINT) {}
void CWnd::OnChar(UINT, UINT, UINT) {}
void CWnd::OnTimer(UINT) {}
void CWnd::OnSetFocus(CWnd*) {}
void CWnd::OnKillFocus(CWnd*) {}

void CWnd::GetClientRect(CRect* rect) const { *rect = GetClientRect(); }

CRect CWnd::GetClientRect() const { return m_pPeer ? m_pPeer->GetClientRect() : CRect(); }

void CWnd::GetWindowRect(CRect* rect) const
{
    CRect client = GetClientRect();
    CPoint origin = m_pPeer ? m_pPeer->ClientToScreen(CPoint(0, 0)) : CPoint();
    *rect = CRect(origin, client.Size());
}

void CWnd::MoveWindow(const CRect& rect, bool repaint)
{
    if (!m_pPeer)
        return;
    // The old size is compared after the move, so a headless window that only changes position
    // gets no OnSize.
    CRect before = GetClientRect();
    m_pPeer->MoveWindow(rect);
    // A platform window reports its new size itself; a headless one is told here.
    if (dynamic_cast<CHeadlessPeer*>(m_pPeer.get())) {
        CRect after = GetClientRect();
        if (after.Size() != before.Size())
            OnSize(SIZE_RESTORED, after.Width(), after.Height());
        if (repaint)
            m_pPeer->Invalidate(nullptr, true);
    }
}

void CWnd::Invalidate(bool erase) { InvalidateRect(nullptr, erase); }

void CWnd::InvalidateRect(const CRect* rect, bool erase)
{
    if (m_pPeer)
        m_pPeer->Invalidate(rect, erase);
}

void CWnd::UpdateWindow()
{
    if (m_pPeer)
        m_pPeer->Update();
}

CWnd* CWnd::SetCapture()
{
    CWnd* previous = g_capture;
    // The previous holder's peer lets go before this one takes over; taking the capture again from
    // the same window skips that step.
    if (previous && previous != this && previous->m_pPeer)
        previous->m_pPeer->SetCapture(false);
    g_capture = this;
    if (m_pPeer)
        m_pPeer->SetCapture(true);
    return previous;
}

CWnd* GetCapture() { return g_capture; }

bool ReleaseCapture()
{
    CWnd* wnd = g_capture;
    // Cleared before the peer is told, so code the peer calls back into already sees no capture.
    // The result is true even when no window held it.
    g_capture = nullptr;
    if (wnd && wnd->GetPeer())
        wnd->GetPeer()->SetCapture(false);
    return true;
}

UINT CWnd::SetTimer(UINT id, UINT elapseMs)
{
    if (!m_pPeer)
        return 0;
    // Remembered so that DestroyWindow can stop it. Reusing an id keeps one entry and starts the
    // peer's timer again. The result is 0 without a peer.
    m_timers.insert(id);
    m_pPeer->StartTimer(id, elapseMs);
    return id;
}

bool CWnd::KillTimer(UINT id)
{
    // An id that was not set through SetTimer, or was already killed, gives false and does not
    // reach the peer.
    if (!m_pPeer || !m_timers.erase(id))
        return false;
    m_pPeer->StopTimer(id);
    return true;
}

void CWnd::ClientToScreen(CPoint* point) const
{
    if (m_pPeer)
        *point = m_pPeer->ClientToScreen(*point);
}

void CWnd::ClientToScreen(CRect* rect) const
{
    // Only the origin is mapped and the rectangle shifted by it, so its size is kept. Without a
    // peer the origin stays (0, 0) and nothing moves.
    CPoint origin(0, 0);
    ClientToScreen(&origin);
    rect->OffsetRect(origin.x, origin.y);
}

void CWnd::ScreenToClient(CPoint* point) const
{
    // Inverts the mapping by subtracting where client (0, 0) lies: with the origin at (100, 50),
    // screen (105, 55) becomes (5, 5). This relies on the peer's mapping being a plain shift.
    CPoint origin(0, 0);
    ClientToScreen(&origin);
    *point = *point - origin;
}

void CWnd::ScreenToClient(CRect* rect) const
{
    CPoint origin(0, 0);
    ClientToScreen(&origin);
    rect->OffsetRect(-origin.x, -origin.y);
}

void CWnd::SetWindowText(const char* text)
{
    // Null counts as empty text. The copy is kept here because GetWindowText reads it rather than
    // asking the peer.
    m_strText = text ? text : "";
    if (m_pPeer)
        m_pPeer->SetText(m_strText);
}

bool CWnd::ShowWindow(int cmdShow)
{
    // Read before the peer changes it, as the result is the former visibility.
    bool was = IsWindowVisible();
    if (m_pPeer)
        m_pPeer->Show(cmdShow);
    return was;
}

bool CWnd::IsWindowVisible() const { return m_pPeer && m_pPeer->IsVisible(); }

CWnd* CWnd::SetFocus()
{
    if (m_pPeer)
        m_pPeer->SetFocus();
    return nullptr;
}

void CWnd::EnableWindow(bool enable)
{
    m_bEnabled = enable;
    if (m_pPeer)
        m_pPeer->Enable(enable);
}

CFrameWnd* CWnd::GetParentFrame() const
{
    // Starts at the parent, so a frame does not find itself. The cast depends on IsFrameWnd being
    // true only for CFrameWnd objects.
    for (CWnd* w = m_pParent; w; w = w->m_pParent)
        if (w->IsFrameWnd())
            return static_cast<CFrameWnd*>(w);
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    // Climbs to the outermost frame: from a view in a document frame inside the main frame, the
    // result is the main frame. It is null when neither this window nor an ancestor is a frame.
    CFrameWnd* top = IsFrameWnd() ? static_cast<CFrameWnd*>(const_cast<CWnd*>(this)) : GetParentFrame();
    while (top && top->GetParentFrame())
        top = top->GetParentFrame();
    return top;
}
