// CView and CScrollView: a document's window contents, its drawing, printing and scrolling.
#pragma once

#include <functional>
#include <string>

#include "host/wnd.h"

class CDocument;
class CSplitterWnd;

// What a print job tells the view and what the view tells it.
struct CPrintInfo {
    bool m_bPreview = false;           // print preview instead of printing
    bool m_bDirect = false;            // no print dialog
    bool m_bContinuePrinting = true;   // the view may stop the job
    UINT m_nCurPage = 1;
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 1;
    CRect m_rectDraw;                  // usable area of the page, in device pixels
    int m_nDotsPerInch = 96;           // device pixels an inch
    // The view's choice of printing its picture at the zoom it shows instead of fitting it to the
    // page; the print dialog and the preview offer it under m_strAtViewZoom (empty: not offered).
    bool m_bAtViewZoom = false;
    std::string m_strAtViewZoom;
    // Shows the print dialog; the platform sets it. Null prepares without asking.
    std::function<bool()> m_pfnPrintDialog;

    void SetMinPage(UINT page) { m_nMinPage = page; }
    void SetMaxPage(UINT page) { m_nMaxPage = page; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
};

// A window onto its document. Views made by a document template or a splitter belong to the
// framework: they delete themselves when their window is destroyed, and leave their document.
class CView : public CWnd {
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }

    virtual void OnDraw(CDC* dc) = 0;
    // After the view is made and its document filled: OnUpdate(null, 0, null).
    virtual void OnInitialUpdate();
    // The document changed; the default repaints the whole view.
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    virtual void OnActivateView(bool activate, CView* activated, CView* deactivated);
    virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr);

    // Printing, in the order the framework calls them; the defaults print OnDraw on one page.
    virtual bool OnPreparePrinting(CPrintInfo* info);
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
    virtual void OnPrint(CDC* dc, CPrintInfo* info);
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);
    // Shows the print dialog unless the job is direct; false when the user cancels.
    bool DoPreparePrinting(CPrintInfo* info);

    // Commands go to the view first, then to its document.
    bool OnCmdMsg(UINT id, CmdCode code, CCmdUI* cmdUI) override;
    // Prepares the context and draws.
    void OnPaint(CDC* dc) override;

    // The splitter this view is a pane of, or null.
    CSplitterWnd* GetParentSplitter() const;

protected:
    int OnCreate(CCreateContext* context) override;
    void PostNcDestroy() override;

    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();

    CDocument* m_pDocument = nullptr;
    friend class CDocument;

    DECLARE_MESSAGE_MAP()
};

// A view over a scrolling area with plain pixel mapping: logical = client + scroll position.
class CScrollView : public CView {
public:
    static constexpr CSize sizeDefault{0, 0};

    // The scroll area; default steps are a tenth of the area a page and a tenth of that a line.
    void SetScrollSizes(int mapMode, CSize total, const CSize& page = sizeDefault, const CSize& line = sizeDefault);
    CSize GetTotalSize() const { return m_totalLog; }
    CSize GetPageSize() const { return m_pageDev; }
    CSize GetLineSize() const { return m_lineDev; }
    CPoint GetScrollPosition() const { return m_ptScroll; }
    CPoint GetDeviceScrollPosition() const { return m_ptScroll; }
    // The largest position on each axis: the area less the client size, at least 0.
    CSize GetScrollLimit() const;
    // Moves to pt, held inside the area.
    void ScrollToPosition(CPoint pt);
    // Scrolls by the amount, held inside the area, and repaints; false when nothing moved.
    virtual bool OnScrollBy(CSize size, bool doScroll = true);
    // The user moved a scroll bar: linked splitter panes follow.
    void OnUserScroll(CSize size);

    void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void Clamp();

    int m_nMapMode = MM_TEXT;
    CSize m_totalLog;
    CSize m_pageDev;
    CSize m_lineDev;
    CPoint m_ptScroll;
};
