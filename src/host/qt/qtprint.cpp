// Printing and print preview of a view: the view draws each page through a context on the printer,
// in printer dots.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

#include "host/qt/qtpeer.h"

// Runs a view's print job on a printer, either straight to the device or through Qt's preview
// dialog. The view first gets a CPrintInfo in OnPreparePrinting, with a callback for showing the
// print dialog, and may refuse the job there. One page routine then serves both ways: once for a
// print, and again for each paint request of the preview. All steps share the one info, so a
// choice made in the dialog or on the preview's toolbar is there when the pages are drawn.
void QtPrintView(CView* view, bool preview, bool direct, QPrinter& printer)
{
    if (!view)
        return;
    CPrintInfo info;
    info.m_bPreview = preview;
    info.m_bDirect = direct;
    // The callback refers to the local info and printer, so it must not be called after
    // QtPrintView has returned, not even from a copy of info.
    info.m_pfnPrintDialog = [&printer, &info]() {
        QPrintDialog dialog(&printer, QtDialogParent());
        QCheckBox* atZoom = nullptr;
        if (!info.m_strAtViewZoom.empty()) {
            auto* options = new QWidget;
            options->setWindowTitle(QStringLiteral("Picture"));
            auto* layout = new QVBoxLayout(options);
            atZoom = new QCheckBox(QString::fromUtf8(info.m_strAtViewZoom.c_str()), options);
            atZoom->setChecked(info.m_bAtViewZoom);
            layout->addWidget(atZoom);
            layout->addStretch();
            dialog.setOptionTabs({options});
        }
        const bool accepted = dialog.exec() == QDialog::Accepted;
        // Read while the dialog with the check box still exists; a cancelled dialog leaves the
        // earlier choice.
        if (accepted && atZoom)
            info.m_bAtViewZoom = atZoom->isChecked();
        return accepted;
    };
    if (!view->OnPreparePrinting(&info))
        return;
    auto printPages = [view, &info](QPrinter* target) {
        QPainter painter;
        if (!painter.begin(target))
            return;
        // A PDF would otherwise keep the canvas tiles as JPEG, smearing the colours of pixel art.
        painter.setRenderHint(QPainter::LosslessImageRendering);
        QtPainterDC dc(&painter);
        dc.SetPrinting(true);
        // The printable area in dots of the target: 8 inches at 1200 dots per inch are 9600. It is
        // set before OnBeginPrinting, so the view can work out its pages from it.
        const QRect dots = target->pageLayout().paintRectPixels(target->resolution());
        dc.SetDeviceSize(CSize(dots.width(), dots.height()));
        info.m_rectDraw = CRect(0, 0, dots.width(), dots.height());
        info.m_nDotsPerInch = target->resolution();
        view->OnBeginPrinting(&dc, &info);
        // The last page is asked for on each turn, so the view may still change it while printing.
        // Pages 1 to 3 call newPage twice, since begin has already opened the first.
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
        QPrintPreviewDialog dialog(&printer, QtDialogParent());
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, printPages);
        // The same choice as the print dialog's, on the preview's toolbar.
        auto* bar = dialog.findChild<QToolBar*>();
        // Both are looked up inside Qt's own dialog and may be absent; the preview then simply
        // lacks the choice.
        auto* shown = dialog.findChild<QPrintPreviewWidget*>();
        if (bar && shown && !info.m_strAtViewZoom.empty()) {
            bar->addSeparator();
            QAction* atZoom = bar->addAction(QString::fromUtf8(info.m_strAtViewZoom.c_str()));
            atZoom->setCheckable(true);
            atZoom->setChecked(info.m_bAtViewZoom);
            QObject::connect(atZoom, &QAction::toggled, &dialog, [&info, shown](bool on) {
                info.m_bAtViewZoom = on;
                // Makes the preview request its pages again, which runs printPages with the new
                // choice.
                shown->updatePreview();
            });
        }
        dialog.exec();
    } else {
        printPages(&printer);
    }
}
