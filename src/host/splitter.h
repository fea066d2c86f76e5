// CSplitterWnd: a dynamic splitter of up to 2 x 2 panes, all views of one document. Panes of one
// row share the horizontal scroll position, panes of one column the vertical one.
#pragma once

#include <vector>

#include "host/view.h"

constexpr DWORD SPLS_DYNAMIC_SPLIT = 0x0001;

class CSplitterWnd : public CWnd {
public:
    static constexpr int kBarSize = 6;   // width of a splitter bar and of the split boxes

    // A dynamic splitter; its first pane is made from the context's view class.
    bool Create(CWnd* parent, int maxRows, int maxCols, CSize sizeMin, CCreateContext* context,
                DWORD style = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT,
                UINT id = AFX_IDW_PANE_FIRST);
    virtual bool CreateView(int row, int col, const CRuntimeClass* viewClass, CSize initSize, CCreateContext* context);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    int GetMaxRowCount() const { return m_nMaxRows; }
    int GetMaxColumnCount() const { return m_nMaxCols; }
    CWnd* GetPane(int row, int col) const;
    bool IsChildPane(const CWnd* wnd, int* row, int* col) const;
    UINT IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }

    // Splits the last row (column) so that the one before the split is cyBefore (cxBefore) high
    // (wide); false when the splitter is at its maximum or a pane would be below its minimum.
    virtual bool SplitRow(int cyBefore);
    virtual bool SplitColumn(int cxBefore);
    virtual void DeleteRow(int row);
    virtual void DeleteColumn(int col);
    // Window > Split: splits both ways at the middle where it can; removes the splits when full.
    void DoKeyboardSplit();

    // Scrolls from and the panes linked with it: its row by size.cx, its column by size.cy.
    virtual bool DoScrollBy(CView* from, CSize size, bool doScroll = true);

    // Row heights and column widths; the last row and column take what is left.
    int GetRowSize(int row) const { return m_rowSizes[row]; }
    int GetColumnSize(int col) const { return m_colSizes[col]; }
    void SetRowInfo(int row, int cyIdeal);
    void SetColumnInfo(int col, int cxIdeal);
    // The platform moves a bar to position (client coordinates); a pane pushed below its minimum
    // is closed. Moving a split box (bar -1) splits.
    void TrackRowBar(int bar, int y);
    void TrackColumnBar(int bar, int x);
    // Client rectangles of the panes, bars and split boxes, as RecalcLayout lays them out.
    CRect GetPaneRect(int row, int col) const;
    CRect GetRowBarRect(int bar) const;      // bar between row bar and bar + 1
    CRect GetColumnBarRect(int bar) const;
    CRect GetRowSplitBox() const;            // empty when the rows cannot split further
    CRect GetColumnSplitBox() const;
    virtual void RecalcLayout();

    CView* GetActivePane(int* row = nullptr, int* col = nullptr) const;
    void SetActivePane(int row, int col);
    // Next and Previous Pane.
    void ActivateNext(bool previous = false);

    void OnSize(UINT type, int cx, int cy) override;
    // A bar or split box pressed with the left button follows the mouse to where it is let go;
    // the pointer shows which way a bar moves.
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;

protected:
    int OnCreate(CCreateContext* context) override;

private:
    CView* MakeView(int row, int col, CView* copyFrom);
    CRect PanesArea() const;

    int m_nMaxRows = 1;
    int m_nMaxCols = 1;
    int m_nRows = 0;
    int m_nCols = 0;
    CSize m_sizeMin;
    std::vector<int> m_rowSizes;
    std::vector<int> m_colSizes;
    CWnd* m_panes[2][2] = {};
    const CRuntimeClass* m_pViewClass = nullptr;
    CDocument* m_pDocument = nullptr;
    int m_nActiveRow = 0;
    int m_nActiveCol = 0;
    static constexpr int kNoDrag = -2;
    int m_nDragRowBar = kNoDrag;   // the bar being dragged, -1 for the split box
    int m_nDragColBar = kNoDrag;
};
