// CSplitterWnd: the panes of a dynamic splitter, their layout and their linked scrolling.
#include "host/splitter.h"

#include <algorithm>

#include "host/doctemplate.h"
#include "host/frame.h"

// Keeps a grid of one or two rows and columns of panes and turns splits, bar drags and scrolls
// into changes of that grid. The counts m_nRows and m_nCols say which part of m_panes is in use,
// and the size lists matter only for the first row and column, since the last takes what is left.
// Splits and deletions change counts, sizes and panes together and then call RecalcLayout, which
// places the windows by GetPaneRect. The mouse handlers note the bar on button down and act on
// button up, through TrackRowBar and TrackColumnBar.
bool CSplitterWnd::Create(CWnd* parent, int maxRows, int maxCols, CSize sizeMin, CCreateContext* context,
                          DWORD style, UINT id)
{
    // The limits fit the 2 x 2 array, so a request for 5 rows gives 2. They are stored before the
    // window is created, so that anything creation sets off already sees them.
    m_nMaxRows = std::clamp(maxRows, 1, 2);
    m_nMaxCols = std::clamp(maxCols, 1, 2);
    m_sizeMin = sizeMin;
    CRect rect = parent ? parent->GetClientRect() : CRect();
    return CWnd::Create(style, rect, parent, id, context);
}

int CSplitterWnd::OnCreate(CCreateContext* context)
{
    if (!context || !context->m_pNewViewClass)
        return -1;
    m_pViewClass = context->m_pNewViewClass;
    m_pDocument = context->m_pCurrentDoc;
    // One row and one column exist before the first pane is made. Their size stays 0 because the
    // last row and column are measured from the panes' area.
    m_nRows = m_nCols = 1;
    m_rowSizes = {0};
    m_colSizes = {0};
    return CreateView(0, 0, m_pViewClass, CSize(), context) ? 0 : -1;
}

bool CSplitterWnd::CreateView(int row, int col, const CRuntimeClass* viewClass, CSize, CCreateContext* context)
{
    if (row < 0 || row > 1 || col < 0 || col > 1 || !viewClass)
        return false;
    CObject* object = viewClass->CreateObject();
    // An object that is not a window is deleted here, as nothing else holds it yet.
    CWnd* wnd = dynamic_cast<CWnd*>(object);
    if (!wnd) {
        delete object;
        return false;
    }
    // Declared outside the if because context may point to it until Create returns.
    CCreateContext local;
    if (!context) {
        local.m_pNewViewClass = viewClass;
        local.m_pCurrentDoc = m_pDocument;
        context = &local;
    }
    // The pane enters the grid before its window is created, so lookups made during creation find
    // it. Its rectangle is empty until RecalcLayout places it.
    m_panes[row][col] = wnd;
    if (!wnd->Create(WS_CHILD | WS_VISIBLE, CRect(), this, IdFromRowCol(row, col), context)) {
        m_panes[row][col] = nullptr;   // a view deletes itself when its creation fails
        return false;
    }
    return true;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols)
        return nullptr;
    return m_panes[row][col];
}

// Leaves row and col as they were when wnd is no pane. A null wnd is never found, even where a
// slot is empty.
bool CSplitterWnd::IsChildPane(const CWnd* wnd, int* row, int* col) const
{
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c)
            if (wnd && m_panes[r][c] == wnd) {
                if (row) *row = r;
                if (col) *col = c;
                return true;
            }
    return false;
}

CView* CSplitterWnd::MakeView(int row, int col, CView* copyFrom)
{
    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentDoc = m_pDocument;
    context.m_pLastView = copyFrom;
    if (!CreateView(row, col, m_pViewClass, CSize(), &context))
        return nullptr;
    CView* view = dynamic_cast<CView*>(m_panes[row][col]);
    if (view) {
        // The initial update comes before the scroll position is copied: a view may set its scroll
        // area there, and ScrollToPosition holds the position inside that area.
        view->OnInitialUpdate();
        auto* to = dynamic_cast<CScrollView*>(view);
        auto* from = dynamic_cast<CScrollView*>(copyFrom);
        if (to && from)
            to->ScrollToPosition(from->GetScrollPosition());
    }
    return view;
}

CRect CSplitterWnd::PanesArea() const
{
    // A split box takes kBarSize off the top or left only while that direction can still split.
    // With a client 300 high and one row of two, the panes get 6 to 300.
    CRect area = GetClientRect();
    if (m_nRows < m_nMaxRows) area.top += kBarSize;
    if (m_nCols < m_nMaxCols) area.left += kBarSize;
    return area;
}

bool CSplitterWnd::SplitRow(int cyBefore)
{
    if (m_nRows >= m_nMaxRows || !m_pViewClass)
        return false;
    m_nRows = 2;   // the split box goes, so the panes' area is measured without it
    CRect area = PanesArea();
    // Both rows must reach the minimum. With an area 300 high and a minimum of 50, cyBefore 250
    // leaves 300 - 250 - 6 = 44 and is refused.
    if (cyBefore < m_sizeMin.cy || area.Height() - cyBefore - kBarSize < m_sizeMin.cy) {
        m_nRows = 1;
        return false;
    }
    m_rowSizes = {cyBefore, 0};
    for (int c = 0; c < m_nCols; ++c)
        if (!MakeView(1, c, dynamic_cast<CView*>(m_panes[0][c]))) {
            // A split that fails halfway is undone: when the second column fails, the lower pane
            // already made in the first is destroyed, and the count and sizes return to one row.
            for (int k = 0; k < c; ++k)
                if (m_panes[1][k]) m_panes[1][k]->DestroyWindow();
            m_panes[1][0] = m_panes[1][1] = nullptr;
            m_nRows = 1;
            m_rowSizes = {0};
            RecalcLayout();
            return false;
        }
    RecalcLayout();
    return true;
}

bool CSplitterWnd::SplitColumn(int cxBefore)
{
    if (m_nCols >= m_nMaxCols || !m_pViewClass)
        return false;
    // As in SplitRow, the count goes up first so that PanesArea no longer sets aside the strip at
    // the left; a refusal must put it back.
    m_nCols = 2;
    CRect area = PanesArea();
    if (cxBefore < m_sizeMin.cx || area.Width() - cxBefore - kBarSize < m_sizeMin.cx) {
        m_nCols = 1;
        return false;
    }
    m_colSizes = {cxBefore, 0};
    for (int r = 0; r < m_nRows; ++r)
        if (!MakeView(r, 1, dynamic_cast<CView*>(m_panes[r][0]))) {
            for (int k = 0; k < r; ++k)
                if (m_panes[k][1]) m_panes[k][1]->DestroyWindow();
            m_panes[0][1] = m_panes[1][1] = nullptr;
            m_nCols = 1;
            m_colSizes = {0};
            RecalcLayout();
            return false;
        }
    RecalcLayout();
    return true;
}

void CSplitterWnd::DeleteRow(int row)
{
    if (m_nRows < 2 || row < 0 || row >= m_nRows)
        return;
    CFrameWnd* frame = GetParentFrame();
    for (int c = 0; c < m_nCols; ++c) {
        CWnd* pane = m_panes[row][c];
        // The slot is emptied and the frame lets go of the view before the window is destroyed,
        // because a view deletes itself then and a pointer left behind would dangle.
        m_panes[row][c] = nullptr;
        if (frame && frame->GetActiveView() == pane)
            frame->SetActiveView(nullptr, false);
        if (pane) pane->DestroyWindow();
    }
    if (row == 0)
        for (int c = 0; c < 2; ++c) {
            // The lower row becomes row 0 and takes the ids of its new place: the pane at (1, 0)
            // goes from AFX_IDW_PANE_FIRST + 16 to AFX_IDW_PANE_FIRST. An unused second column
            // just moves a null.
            m_panes[0][c] = m_panes[1][c];
            m_panes[1][c] = nullptr;
            if (m_panes[0][c]) m_panes[0][c]->SetDlgCtrlID(IdFromRowCol(0, c));
        }
    m_nRows = 1;
    m_rowSizes = {0};
    m_nActiveRow = 0;
    RecalcLayout();
    // Only when the deleted row held the active view is another pane activated; otherwise the
    // user's pane keeps its place.
    if (frame && !frame->GetActiveView())
        SetActivePane(0, std::min(m_nActiveCol, m_nCols - 1));
}

void CSplitterWnd::DeleteColumn(int col)
{
    if (m_nCols < 2 || col < 0 || col >= m_nCols)
        return;
    CFrameWnd* frame = GetParentFrame();
    for (int r = 0; r < m_nRows; ++r) {
        CWnd* pane = m_panes[r][col];
        m_panes[r][col] = nullptr;
        if (frame && frame->GetActiveView() == pane)
            frame->SetActiveView(nullptr, false);
        if (pane) pane->DestroyWindow();
    }
    if (col == 0)
        for (int r = 0; r < 2; ++r) {
            // The right column becomes column 0, so each id drops by one; the pane at (1, 1) goes
            // from offset 17 to 16.
            m_panes[r][0] = m_panes[r][1];
            m_panes[r][1] = nullptr;
            if (m_panes[r][0]) m_panes[r][0]->SetDlgCtrlID(IdFromRowCol(r, 0));
        }
    m_nCols = 1;
    m_colSizes = {0};
    m_nActiveCol = 0;
    RecalcLayout();
    if (frame && !frame->GetActiveView())
        SetActivePane(std::min(m_nActiveRow, m_nRows - 1), 0);
}

void CSplitterWnd::DoKeyboardSplit()
{
    // A direction limited to one pane counts as full. If just one direction is still unsplit, that
    // one is split and the other stays.
    if (m_nRows < m_nMaxRows || m_nCols < m_nMaxCols) {
        CRect client = GetClientRect();
        // The bar is taken off before halving: 306 high gives 150 above, 6 for the bar and 150
        // below.
        if (m_nRows < m_nMaxRows) SplitRow((client.Height() - kBarSize) / 2);
        if (m_nCols < m_nMaxCols) SplitColumn((client.Width() - kBarSize) / 2);
    } else {
        // Removing row 1 and column 1 keeps the top left pane. Either call does nothing where that
        // direction has one pane.
        DeleteRow(1);
        DeleteColumn(1);
    }
}

bool CSplitterWnd::DoScrollBy(CView* from, CSize size, bool doScroll)
{
    int row = 0, col = 0;
    auto* view = dynamic_cast<CScrollView*>(from);
    // A scroll view that is not a pane here scrolls alone; a view that cannot scroll gives false.
    if (!view || !IsChildPane(from, &row, &col))
        return view && view->OnScrollBy(size, doScroll);
    CPoint before = view->GetScrollPosition();
    bool moved = view->OnScrollBy(size, doScroll);
    CPoint after = view->GetScrollPosition();
    // The linked panes follow the distance really moved: asked for 50 at position 980 with a limit
    // of 1000, the view moves 20 and so do they. A trial run moves nothing, so it passes on the
    // size asked for.
    int dx = doScroll ? after.x - before.x : size.cx;
    int dy = doScroll ? after.y - before.y : size.cy;
    // The row moves sideways together, the column up and down.
    if (dx != 0)
        for (int c = 0; c < m_nCols; ++c)
            if (c != col)
                if (auto* other = dynamic_cast<CScrollView*>(m_panes[row][c]))
                    moved = other->OnScrollBy(CSize(dx, 0), doScroll) || moved;
    // OnScrollBy stands to the left of || so that it runs even when moved is already true.
    if (dy != 0)
        for (int r = 0; r < m_nRows; ++r)
            if (r != row)
                if (auto* other = dynamic_cast<CScrollView*>(m_panes[r][col]))
                    moved = other->OnScrollBy(CSize(0, dy), doScroll) || moved;
    return moved;
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal)
{
    // The last row has no size of its own, so setting it is ignored, as is any row when there is
    // only one.
    if (row >= 0 && row < m_nRows - 1) {
        m_rowSizes[row] = std::max(cyIdeal, 0);
        RecalcLayout();
    }
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal)
{
    if (col >= 0 && col < m_nCols - 1) {
        m_colSizes[col] = std::max(cxIdeal, 0);
        RecalcLayout();
    }
}

void CSplitterWnd::TrackRowBar(int bar, int y)
{
    if (bar < 0) {
        SplitRow(y - GetClientRect().top);
        return;
    }
    if (m_nRows < 2)
        return;
    CRect area = PanesArea();
    // With an area from 0 to 300 and a minimum of 50, y = 30 closes the upper row, y = 260 leaves
    // 300 - 266 = 34 and closes the lower one, and y = 100 makes the upper row 100 high.
    int before = y - area.top;
    if (before < m_sizeMin.cy)
        DeleteRow(0);
    else if (area.bottom - (y + kBarSize) < m_sizeMin.cy)
        DeleteRow(1);
    else
        SetRowInfo(0, before);
}

void CSplitterWnd::TrackColumnBar(int bar, int x)
{
    if (bar < 0) {
        SplitColumn(x - GetClientRect().left);
        return;
    }
    if (m_nCols < 2)
        return;
    CRect area = PanesArea();
    int before = x - area.left;
    if (before < m_sizeMin.cx)
        DeleteColumn(0);
    else if (area.right - (x + kBarSize) < m_sizeMin.cx)
        DeleteColumn(1);
    else
        SetColumnInfo(0, before);
}

CRect CSplitterWnd::GetPaneRect(int row, int col) const
{
    CRect area = PanesArea();
    int top = area.top, left = area.left;
    // With a first row of 100 in an area from 0 to 300, row 1 starts at 100 + 6 = 106 and ends at
    // 300.
    for (int r = 0; r < row; ++r) top += m_rowSizes[r] + kBarSize;
    for (int c = 0; c < col; ++c) left += m_colSizes[c] + kBarSize;
    int bottom = row < m_nRows - 1 ? top + m_rowSizes[row] : area.bottom;
    int right = col < m_nCols - 1 ? left + m_colSizes[col] : area.right;
    // In a client smaller than the first row or column, the last pane shrinks to zero size instead
    // of getting a negative one.
    return {left, top, std::max(right, left), std::max(bottom, top)};
}

CRect CSplitterWnd::GetRowBarRect(int bar) const
{
    // The mouse handlers ask for bar 0 without checking the count, so a bar that does not exist
    // gives an empty rectangle, which no point hits.
    if (bar < 0 || bar >= m_nRows - 1)
        return {};
    CRect pane = GetPaneRect(bar, 0);
    CRect area = PanesArea();
    return {area.left, pane.bottom, area.right, pane.bottom + kBarSize};
}

CRect CSplitterWnd::GetColumnBarRect(int bar) const
{
    if (bar < 0 || bar >= m_nCols - 1)
        return {};
    CRect pane = GetPaneRect(0, bar);
    CRect area = PanesArea();
    return {pane.right, area.top, pane.right + kBarSize, area.bottom};
}

CRect CSplitterWnd::GetRowSplitBox() const
{
    if (m_nRows >= m_nMaxRows)
        return {};
    CRect client = GetClientRect();
    return {client.left, client.top, client.right, client.top + kBarSize};
}

CRect CSplitterWnd::GetColumnSplitBox() const
{
    if (m_nCols >= m_nMaxCols)
        return {};
    // Starts below the row split box, if there is one, so the two boxes never overlap.
    CRect area = PanesArea();
    return {area.left - kBarSize, area.top, area.left, area.bottom};
}

void CSplitterWnd::RecalcLayout()
{
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c)
            if (m_panes[r][c])
                m_panes[r][c]->MoveWindow(GetPaneRect(r, c));
    if (GetPeer())
        GetPeer()->LayoutChanged();
}

void CSplitterWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    RecalcLayout();
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point)
{
    // The two directions are tested separately, so a press where the bars cross drags both.
    if (GetRowBarRect(0).PtInRect(point)) m_nDragRowBar = 0;
    else if (GetRowSplitBox().PtInRect(point)) m_nDragRowBar = -1;
    if (GetColumnBarRect(0).PtInRect(point)) m_nDragColBar = 0;
    else if (GetColumnSplitBox().PtInRect(point)) m_nDragColBar = -1;
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point)
{
    CWndPeer* peer = GetPeer();
    if (!peer)
        return;
    if (GetRowBarRect(0).PtInRect(point) || GetRowSplitBox().PtInRect(point))
        peer->SetCursor(WndCursor::SplitRows);
    else if (GetColumnBarRect(0).PtInRect(point) || GetColumnSplitBox().PtInRect(point))
        peer->SetCursor(WndCursor::SplitColumns);
    else if (m_nDragRowBar == kNoDrag && m_nDragColBar == kNoDrag)
        peer->SetCursor(WndCursor::Default);   // a dragged bar keeps its pointer
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint point)
{
    // The drag is ended before the bars are tracked, since tracking may split, delete or lay out
    // panes.
    const int row = m_nDragRowBar, col = m_nDragColBar;
    m_nDragRowBar = m_nDragColBar = kNoDrag;
    if (row != kNoDrag) TrackRowBar(row, point.y);
    if (col != kNoDrag) TrackColumnBar(col, point.x);
    Invalidate();
}

CView* CSplitterWnd::GetActivePane(int* row, int* col) const
{
    CFrameWnd* frame = GetParentFrame();
    CView* view = frame ? frame->GetActiveView() : nullptr;
    int r = m_nActiveRow, c = m_nActiveCol;
    if (!IsChildPane(view, &r, &c)) {
        // The frame's active view is not one of these panes, so the remembered position is used,
        // held inside the current grid. Before the first pane exists the counts are 0 and the
        // indexes -1, which the next line turns into null.
        r = std::min(m_nActiveRow, m_nRows - 1);
        c = std::min(m_nActiveCol, m_nCols - 1);
        view = r >= 0 && c >= 0 ? dynamic_cast<CView*>(m_panes[r][c]) : nullptr;
    }
    if (row) *row = r;
    if (col) *col = c;
    return view;
}

void CSplitterWnd::SetActivePane(int row, int col)
{
    CWnd* pane = GetPane(row, col);
    if (!pane)
        return;
    // Stored before focus moves, so that code run by the focus change already sees the new
    // position.
    m_nActiveRow = row;
    m_nActiveCol = col;
    pane->SetFocus();
    if (CFrameWnd* frame = GetParentFrame())
        if (auto* view = dynamic_cast<CView*>(pane))
            frame->SetActiveView(view, true);
}

void CSplitterWnd::ActivateNext(bool previous)
{
    int row = 0, col = 0;
    GetActivePane(&row, &col);
    int count = m_nRows * m_nCols;
    int index = row * m_nCols + col;
    // Panes are numbered row by row. In a 2 x 2 grid, pane (1, 0) is 2; next gives 3, and previous
    // gives (2 + 3) % 4 = 1, pane (0, 1). Adding count - 1 avoids a negative remainder.
    index = (index + (previous ? count - 1 : 1)) % count;
    SetActivePane(index / m_nCols, index % m_nCols);
}
