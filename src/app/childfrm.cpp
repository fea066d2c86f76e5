// The document window: its client is a dynamic splitter whose panes are views of the document.
#include "app/childfrm.h"

#include "document/gessodoc.h"
#include "view/gessoview.h"

CChildFrame::CChildFrame() = default;
CChildFrame::~CChildFrame() = default;

bool CChildFrame::OnCreateClient(CCreateContext* context)
{
    return m_wndSplitter.Create(this, 2, 2, CSize(10, 10), context,
                                WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT,
                                AFX_IDW_PANE_FIRST);
}

void CChildFrame::ActivateFrame(int cmdShow)
{
    CMDIChildWnd::ActivateFrame(cmdShow);
    if (!m_bFitted) {
        m_bFitted = true;
        FitToDocument();
    }
}

// Measured once shown, when the frame and the splitter know their sizes: the largest zoom at
// which the document fits the main window's area, and the window just big enough for it. The
// view's pane is measured, not its client area: the scroll bars go once the document fits.
void CChildFrame::FitToDocument()
{
    auto* view = dynamic_cast<CGessoView*>(m_wndSplitter.GetPane(0, 0));
    CFramePeer* peer = GetFramePeer();
    CGessoDoc* doc = view ? view->GetDocument() : nullptr;
    // A side of 0 (a layer without a size of its own) scrolls over the window: nothing to fit.
    if (!doc || !peer || peer->IsMinimized() || doc->m_sizeDocument.cx <= 0 || doc->m_sizeDocument.cy <= 0)
        return;
    const CRect client = GetClientRect();
    const CRect pane = m_wndSplitter.GetPaneRect(0, 0);
    const CSize around(client.Width() - pane.Width(), client.Height() - pane.Height());
    const bool maximized = peer->IsMaximized();
    const CSize largest = maximized ? client.Size() : peer->GetLargestClientSize();
    const CZoomLevel& zoom = FittingZoom(doc->m_sizeDocument, CSize(largest.cx - around.cx, largest.cy - around.cy));
    view->SetViewZoom(zoom.num, zoom.den);
    if (!maximized) {
        const CSize zoomed = ZoomedSize(doc->m_sizeDocument, zoom);
        peer->SetClientSize(CSize(zoomed.cx + around.cx, zoomed.cy + around.cy));
    }
    view->ScrollToPosition(CPoint(0, 0));
}
