// Printing and print preview of a view: the view draws each page through a context on the printer.
#include <QApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "host/qt/qtpeer.h"

void QtPrintView(CView* view, bool preview, bool direct, QPrinter& printer)
{
    if (!view)
        return;
    CPrintInfo info;
    info.m_bPreview = preview;
    info.m_bDirect = direct;
    info.m_pfnPrintDialog = [&printer]() {
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    };
    if (!view->OnPreparePrinting(&info))
        return;
    auto printPages = [view, &info](QPrinter* target) {
        QPainter painter;
        if (!painter.begin(target))
            return;
        // A PDF would otherwise keep the canvas tiles as JPEG, smearing the colours of pixel art.
        painter.setRenderHint(QPainter::LosslessImageRendering);
        // The view's pixels are screen pixels of 1/96 inch, so that a page shows the document at the
        // size the window does rather than one printer dot a pixel.
        const double scale = target->resolution() / 96.0;
        painter.scale(scale, scale);
        QtPainterDC dc(&painter);
        dc.SetPrinting(true);
        const QRect dots = target->pageLayout().paintRectPixels(target->resolution());
        const CSize page(static_cast<int>(dots.width() / scale), static_cast<int>(dots.height() / scale));
        dc.SetDeviceSize(page);
        info.m_rectDraw = CRect(0, 0, page.cx, page.cy);
        view->OnBeginPrinting(&dc, &info);
        for (UINT n = info.GetMinPage(); n <= info.GetMaxPage() && info.m_bContinuePrinting; ++n) {
            if (n > info.GetMinPage())
                target->newPage();
            info.m_nCurPage = n;
            view->OnPrepareDC(&dc, &info);
            view->OnPrint(&dc, &info);
        }
        view->OnEndPrinting(&dc, &info);
        painter.end();
    };
    if (preview) {
        QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, printPages);
        dialog.exec();
    } else {
        printPages(&printer);
    }
}
