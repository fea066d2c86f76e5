// Printing a view: the file name as a header and the document's area on white paper, fitted to the
// page or at the view's zoom.
#include <algorithm>
#include <cmath>

#include "document/gessodoc.h"
#include "view/gessoview.h"

namespace {

// Printing brackets the use of the view's own canvas: the zoom is saved at the start, printing may
// set another one on that same canvas to draw the document, and the end puts the saved one back.
// The layout step is plain arithmetic that yields a zoom, a scale and a rectangle. The print step
// draws the header in device pixels, then clips, shifts and scales the device context to that
// rectangle. The choice between view zoom and fitted size travels in the print info.
constexpr int kScreenDotsPerInch = 96;   // what a window's pixels are taken to be

// The file name of the document, or its title while it has none.
std::string HeaderText(const CGessoDoc& doc)
{
    const std::string& path = doc.GetPathName();
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.empty() ? std::string(doc.GetTitle()) : name;
}

CRect Centred(const CRect& area, int64_t cx, int64_t cy)
{
    const int left = area.left + static_cast<int>((area.Width() - cx) / 2);
    const int top = area.top + static_cast<int>((area.Height() - cy) / 2);
    return {left, top, left + static_cast<int>(cx), top + static_cast<int>(cy)};
}

}  // namespace

CPrintLayout LayOutPrintedPicture(CSize size, const CRect& area, int dpi, int num, int den, bool atViewZoom)
{
    CPrintLayout layout;
    if (size.cx <= 0 || size.cy <= 0 || area.Width() <= 0 || area.Height() <= 0)
        return layout;
    dpi = std::max(dpi, 1);
    // At 600 dpi the scale is 6.25, so 100 pixels at zoom 2/1 become 200 and print 1250 dots wide.
    // A result that overflows the area, or that the zoom shrinks to zero pixels, falls through to
    // the fitted layout.
    if (atViewZoom && num > 0 && den > 0) {
        const int64_t zoomedX = int64_t(size.cx) * num / den, zoomedY = int64_t(size.cy) * num / den;
        const double scale = double(dpi) / kScreenDotsPerInch;
        const auto cx = static_cast<int64_t>(std::lround(zoomedX * scale));
        const auto cy = static_cast<int64_t>(std::lround(zoomedY * scale));
        if (zoomedX > 0 && zoomedY > 0 && cx <= area.Width() && cy <= area.Height()) {
            layout.zoomNum = num;
            layout.zoomDen = den;
            layout.scale = scale;
            layout.picture = Centred(area, cx, cy);
            return layout;
        }
    }
    double scale = std::min(double(area.Width()) / size.cx, double(area.Height()) / size.cy);
    // Enlargement uses whole factors, so each document pixel covers the same number of dots: 300 x
    // 100 in an area of 1000 x 800 gives 3.33, cut to 3, and prints as 900 x 300. A reduction
    // keeps its fraction.
    if (scale >= 1.0)
        scale = std::floor(scale);
    layout.scale = scale;
    layout.picture = Centred(area, std::min<int64_t>(std::lround(size.cx * scale), area.Width()),
                             std::min<int64_t>(std::lround(size.cy * scale), area.Height()));
    return layout;
}

bool CGessoView::OnPreparePrinting(CPrintInfo* info)
{
    if (info) {
        info->m_bAtViewZoom = m_bPrintAtViewZoom;
        info->m_strAtViewZoom =
            "Print at the view's zoom (" + ZoomText(m_canvas.GetZoomNum(), m_canvas.GetZoomDen()) + ") where it fits";
    }
    return DoPreparePrinting(info);
}

void CGessoView::OnBeginPrinting(CDC*, CPrintInfo*)
{
    m_bPrinting = true;
    // OnPrint lays out from this saved zoom, not from the canvas, whose zoom it overwrites itself.
    m_nPrintZoomNum = m_canvas.GetZoomNum();
    m_nPrintZoomDen = m_canvas.GetZoomDen();
}

void CGessoView::OnPrint(CDC* dc, CPrintInfo* info)
{
    CGessoDoc* doc = GetDocument();
    if (!doc || !dc || !info)
        return;
    const CRect page = info->m_rectDraw;
    const int dpi = std::max(info->m_nDotsPerInch, 1);
    // A header of 10-point type with a thin rule under it, and a sixth of an inch before the picture.
    const int textHeight = std::max(dpi * 10 / 72, 1);
    const CRect header(page.left, page.top, page.right, page.top + textHeight * 3 / 2);
    const int rule = std::max(dpi / 144, 1);
    dc->SetScale(1.0);
    dc->SetViewportOrg(CPoint(0, 0));
    dc->SetDeviceClip(page);
    dc->DrawText(header, HeaderText(*doc), textHeight);
    dc->FillSolidRect(CRect(page.left, header.bottom, page.right, header.bottom + rule), 0x000000);

    // At 600 dpi the header takes 124 dots, the rule 4 and the gap 100, so the picture's area
    // starts 228 below the page top.
    const CRect area(page.left, header.bottom + rule + dpi / 6, page.right, page.bottom);
    const CPrintLayout layout = LayOutPrintedPicture(doc->m_sizeDocument, area, dpi, m_nPrintZoomNum,
                                                     m_nPrintZoomDen, info->m_bAtViewZoom);
    if (layout.picture.IsRectEmpty())
        return;
    m_canvas.SetZoom(layout.zoomNum, layout.zoomDen);
    dc->SetDeviceClip(layout.picture);
    dc->SetViewportOrg(layout.picture.TopLeft());
    dc->SetScale(layout.scale);
    // Only the document's own area: the surround a window shows beyond it stays the paper's white.
    const CRect documentArea(0, 0, static_cast<int>(int64_t(doc->m_sizeDocument.cx) * layout.zoomNum / layout.zoomDen),
                             static_cast<int>(int64_t(doc->m_sizeDocument.cy) * layout.zoomNum / layout.zoomDen));
    DrawDocument(*doc, m_canvas, CPoint(0, 0), documentArea, dc);
    dc->SetScale(1.0);
    dc->SetViewportOrg(CPoint(0, 0));
}

void CGessoView::OnEndPrinting(CDC*, CPrintInfo* info)
{
    m_bPrinting = false;
    // Without this the window would go on showing the zoom used for the paper.
    m_canvas.SetZoom(m_nPrintZoomNum, m_nPrintZoomDen);
    if (info)
        m_bPrintAtViewZoom = info->m_bAtViewZoom;
}
