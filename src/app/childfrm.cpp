// The document window: its client is a dynamic splitter whose panes are views of the document.
#include "app/childfrm.h"

CChildFrame::CChildFrame() = default;
CChildFrame::~CChildFrame() = default;

bool CChildFrame::OnCreateClient(CCreateContext* context)
{
    return m_wndSplitter.Create(this, 2, 2, CSize(10, 10), context,
                                WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT,
                                AFX_IDW_PANE_FIRST);
}
