// CGessoView: the scrolling view that draws a document's layer stack at one of seven zooms.
#pragma once

#include <span>
#include <string>

#include "canvas/canvas.h"
#include "canvas/geometry.h"
#include "host/view.h"
#include "layers/layerview.h"

class CGessoDoc;
class CLayer;

// One repaint of a document's layer stack, the same for a window, a printer page and gesso-cli.
// clip is the area to draw in logical coordinates (client plus scroll position), scroll the
// scroll position in device units; the canvas carries the zoom. The area is covered in tiles of
// the canvas's size, each layer that is not Hidden drawing its part bottom first, and each tile
// goes to target at its logical place (null keeps the last tile in the canvas only). Also hides
// the bottom Default layer when an opaque layer covers it, and shows it otherwise.
// `marks` off: without the marks of a check for a system (a picture made of the document).
void DrawDocument(CGessoDoc& doc, CCanvas& canvas, CPoint scroll, const CRect& clip, CCanvasTarget* target,
                  bool marks = true);
// Check for System's choice of a place (document pixels): every view of doc scrolled so that it
// is in sight, and the place framed there (doc.m_rcCheckPlace).
void ShowCheckPlace(CGessoDoc& doc, const CRect& pixels);

// A zoom command, its fraction and the text it writes into the zoom pane.
struct CZoomLevel {
    UINT command;
    int num;
    int den;
};
std::span<const CZoomLevel> ZoomLevels();
// A document's size in device pixels at a zoom, as the view scrolls over it.
CSize ZoomedSize(CSize document, const CZoomLevel& level);
// The largest level at which the whole document fits area; the smallest level when none does.
const CZoomLevel& FittingZoom(CSize document, CSize area);
// num * 100 / den with six significant digits and no trailing zeros, then "%": "12.5%".
std::string ZoomText(int num, int den);

// Where a printed page puts the document: the canvas zoom it is drawn at, the device pixels (printer
// dots) a canvas pixel covers, and the picture's rectangle on the page.
struct CPrintLayout {
    int zoomNum = 1;
    int zoomDen = 1;
    double scale = 1.0;
    CRect picture;
};
// A document of size pixels on a page whose usable area is area, at dpi dots an inch: centred,
// keeping its aspect, each pixel a whole number of dots where the area takes at least one a pixel.
// With atViewZoom, at the size a screen of 96 pixels an inch shows it at zoom num/den, where that
// fits the area; otherwise fitted.
CPrintLayout LayOutPrintedPicture(CSize size, const CRect& area, int dpi, int num, int den, bool atViewZoom);

class CGessoView : public CScrollView, public CLayerView {
public:
    static constexpr UINT kTimerId = 100;
    static constexpr UINT kTimerPeriodMs = 50;
    // While the document plays, a second timer ticks it, re-armed each tick for the next change.
    static constexpr UINT kPlayTimerId = 101;
    static constexpr int kMinCanvasSide = 32;
    // Auto-scroll directions of m_nAutoScroll.
    static constexpr int kScrollLeft = 1;
    static constexpr int kScrollRight = 2;
    static constexpr int kScrollUp = 4;
    static constexpr int kScrollDown = 8;

    CGessoView();
    ~CGessoView() override;

    CGessoDoc* GetDocument() const;
    CCanvas& GetCanvas() { return m_canvas; }

    // logical point / zoom, each quotient in single precision truncated toward zero.
    CPoint ClientToDocument(int x, int y) const;
    CPoint ClientToDocument(CPoint logical) const { return ClientToDocument(logical.x, logical.y); }
    // The way back: each edge of a rectangle in document pixels times the zoom (single precision,
    // truncated toward zero) plus its pad in screen pixels, less the scroll position.
    CRect DocumentToClient(const CRect& pixels, const CRect& pads) const;
    CRect DocumentToClient(const CRect& pixels) const override { return DocumentToClient(pixels, CRect()); }
    void InvalidateClientRect(const CRect& client, bool erase) override { InvalidateRect(&client, erase); }
    // Sets m_nAutoScroll from a document point against the visible logical area.
    void UpdateAutoScroll(int x, int y) override;
    // The zoom commands' action: zoom text, canvas zoom, scroll area, repaint.
    void SetViewZoom(int num, int den);
    // Moves steps zoom levels in (positive) or out, keeping the document point under the client
    // point where it is; stops at 800 % and 12.5 %.
    void ZoomBy(int steps, CPoint client);
    void OnZoomIn();
    void OnZoomOut();
    CPoint ClientMiddle() const;
    // The document's current layer (CGessoDoc::GetActiveLayer), or null.
    CLayer* FindActiveLayer() const;

    // ---- Framework overrides. ----
    void OnInitialUpdate() override;
    // A rectangle of the document changed (kHintLayerRect): that part repainted. The document's
    // play started or stopped (kHintPlayback): the play timer follows it. Any other change renews
    // a running check and repaints the view.
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void OnSize(UINT type, int cx, int cy) override;
    // Recomputes the scroll area from the document size and zoom; paints nothing. True when
    // the area changed.
    bool OnEraseBkgnd(CDC* dc) override;
    void OnDraw(CDC* dc) override;
    bool OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    // The page: the file name as a header, then the document's area alone, as LayOutPrintedPicture
    // places it, on the white of the paper.
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
    void OnDestroy() override;

    // ---- Input: offered to the current layer, from the top of the stack. ----
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    // Page Up and Down, Home, End and the arrows scroll this pane and the panes linked with it.
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    // Ctrl and the wheel zoom a level a notch about the cursor; without Ctrl the view scrolls.
    bool OnMouseWheel(UINT flags, short delta, CPoint point) override;
    // One tick: the mouse leaving the view, auto-scroll during a drag, the tick for the layer;
    // or one tick of the document's play.
    void OnTimer(UINT timerId) override;

    CCanvas m_canvas;              // off-screen picture; holds the view's zoom
    UINT m_nTimerId = 0;
    int m_nAutoScroll = 0;         // kScrollLeft | kScrollRight | kScrollUp | kScrollDown
    CPoint m_ptMouse;              // last mouse point, logical
    UINT m_nMouseFlags = 0;        // button and key flags of the last mouse message
    bool m_bMouseOutside = false;  // the cursor has been seen outside the view
    bool m_bPrinting = false;
    int m_nWheelDelta = 0;         // wheel turn with Ctrl not yet a whole notch (touchpads)
    int m_nPrintZoomNum = 1;       // zoom kept while printing
    int m_nPrintZoomDen = 1;
    bool m_bPrintAtViewZoom = false;   // the last print's choice: at the view's zoom, not fitted

protected:
    int OnCreate(CCreateContext* context) override;

    void OnZoom(UINT id);
    // The zoom commands are always enabled; the current zoom's item is checked.
    void OnUpdateZoom(CCmdUI* cmdUI);
    // The zoom pane shows this view's zoom, from the moment the view opens.
    void OnUpdateZoomPane(CCmdUI* cmdUI);

    // Draw modes, display options and edit commands, each with the layer bit of its command.
    void OnDrawMode(UINT id);
    void OnUpdateDrawMode(CCmdUI* cmdUI);
    void OnDisplayOption(UINT id);
    void OnUpdateDisplayOption(CCmdUI* cmdUI);
    void OnEditCommand(UINT id);
    void OnEditCut();
    void OnUpdateEditCommand(CCmdUI* cmdUI);
    // The selected object's property sheet.
    void OnProperties();
    void OnUpdateProperties(CCmdUI* cmdUI);

private:
    // The canvas as large as the client area, and at least 32 x 32.
    void SizeCanvas();

    enum class MouseMessage { LButtonDown, RButtonDown, LButtonDblClk, RButtonDblClk, MouseMove, LButtonUp, RButtonUp };
    void RouteMouse(MouseMessage message, UINT flags, CPoint client);
    // Scrolls by a scrolling key through the splitter; false for other keys or without one.
    bool ScrollByKey(UINT key);
    // Gives the current layer the command bit when it carries it out.
    void DoLayerCommand(int bit);
    // Whether the cursor is over this view's client area now.
    bool IsCursorInside() const;
    // Starts or stops the play timer as the document plays or not.
    void SyncPlayTimer();
    // An edit lands in the frame the user sees: a playing document stops first.
    void PauseForEdit();

    DECLARE_MESSAGE_MAP()
};
