// CView and CScrollView: drawing, the document link, printing commands and the scroll area.
#include "host/view.h"

#include <algorithm>

#include "host/doctemplate.h"
#include "host/document.h"
#include "host/hostservices.h"
#include "host/splitter.h"

// Ties a view to its document, passes print commands to the host services and keeps a scroll
// position inside its area. A view joins the document in OnCreate and leaves it in its destructor,
// which PostNcDestroy sets off. Painting runs OnPrepareDC and then OnDraw, so a scroll view only
// has to shift the origin to draw its scrolled part.
BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrintDirect)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

int CView::OnCreate(CCreateContext* context)
{
    if (context && context->m_pCurrentDoc)
        context->m_pCurrentDoc->AddView(this);
    return 0;
}

// The view must have been made with new, and nothing may use it after its window is gone.
void CView::PostNcDestroy() { delete this; }

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(true); }

void CView::OnActivateView(bool, CView*, CView*) {}

void CView::OnPrepareDC(CDC*, CPrintInfo*) {}

bool CView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

bool CView::DoPreparePrinting(CPrintInfo* info)
{
    // Direct jobs, previews and jobs without a dialog go ahead unasked.
    if (!info || info->m_bDirect || info->m_bPreview || !info->m_pfnPrintDialog)
        return true;
    return info->m_pfnPrintDialog();
}

bool CView::OnCmdMsg(UINT id, CmdCode code, CCmdUI* cmdUI)
{
    if (CWnd::OnCmdMsg(id, code, cmdUI))
        return true;
    return m_pDocument && m_pDocument->OnCmdMsg(id, code, cmdUI);
}

void CView::OnPaint(CDC* dc)
{
    OnPrepareDC(dc, nullptr);
    OnDraw(dc);
}

CSplitterWnd* CView::GetParentSplitter() const { return dynamic_cast<CSplitterWnd*>(GetParent()); }

void CView::OnFilePrint() { AfxGetHostServices()->PrintView(this, false, false); }
void CView::OnFilePrintDirect() { AfxGetHostServices()->PrintView(this, false, true); }
void CView::OnFilePrintPreview() { AfxGetHostServices()->PrintView(this, true, false); }

// ---- CScrollView ---------------------------------------------------------------------------------

void CScrollView::SetScrollSizes(int mapMode, CSize total, const CSize& page, const CSize& line)
{
    m_nMapMode = mapMode;
    m_totalLog = {std::max(total.cx, 0), std::max(total.cy, 0)};
    m_pageDev = page;
    // Steps left at 0 are derived in turn: a total of 2000 gives a page of 200 and a line of 20.
    if (m_pageDev.cx == 0) m_pageDev.cx = m_totalLog.cx / 10;
    if (m_pageDev.cy == 0) m_pageDev.cy = m_totalLog.cy / 10;
    m_lineDev = line;
    if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy / 10;
    // A smaller area can leave the old position outside it, so it is corrected before the peer
    // hears of the change.
    Clamp();
    if (GetPeer())
        GetPeer()->ScrollStateChanged();
}

CSize CScrollView::GetScrollLimit() const
{
    CRect client = GetClientRect();
    // An area of 1000 in a client of 300 gives 700. The floor of 0 also keeps the range valid for
    // std::clamp when the client is larger.
    return {std::max(m_totalLog.cx - client.Width(), 0), std::max(m_totalLog.cy - client.Height(), 0)};
}

void CScrollView::Clamp()
{
    CSize limit = GetScrollLimit();
    m_ptScroll.x = std::clamp(m_ptScroll.x, 0, limit.cx);
    m_ptScroll.y = std::clamp(m_ptScroll.y, 0, limit.cy);
}

void CScrollView::ScrollToPosition(CPoint pt)
{
    CPoint before = m_ptScroll;
    m_ptScroll = pt;
    Clamp();
    if (m_ptScroll != before) {
        Invalidate(false);
        if (GetPeer())
            GetPeer()->ScrollStateChanged();
    }
}

bool CScrollView::OnScrollBy(CSize size, bool doScroll)
{
    CPoint before = m_ptScroll;
    CPoint after = before + CPoint(size.cx, size.cy);
    CSize limit = GetScrollLimit();
    after.x = std::clamp(after.x, 0, limit.cx);
    after.y = std::clamp(after.y, 0, limit.cy);
    // At the edge nothing would move, which is false even for a trial run with doScroll off.
    if (after == before)
        return false;
    if (doScroll)
        ScrollToPosition(after);
    return true;
}

void CScrollView::OnUserScroll(CSize size)
{
    // The splitter calls back OnScrollBy, not this method, so the scroll does not loop.
    if (CSplitterWnd* splitter = GetParentSplitter())
        splitter->DoScrollBy(this, size, true);
    else
        OnScrollBy(size, true);
}

void CScrollView::OnPrepareDC(CDC* dc, CPrintInfo* info)
{
    // At scroll position 480, logical 500 lands on pixel 20. A printed page is not shifted.
    if (dc && !dc->IsPrinting())
        dc->SetViewportOrg(CPoint(-m_ptScroll.x, -m_ptScroll.y));
    CView::OnPrepareDC(dc, info);
}

void CScrollView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    CPoint before = m_ptScroll;
    // Growing the client from 300 to 500 over an area of 1000 lowers the limit from 700 to 500 and
    // pulls the position back. The peer is told even when the position stays, as the limit may
    // have changed.
    Clamp();
    if (GetPeer()) {
        GetPeer()->ScrollStateChanged();
        if (before != m_ptScroll)
            Invalidate(false);
    }
}
