// Printing a view into a PDF file: the print path of the Print command with a PDF printer.
#include "host/qt/qtprintpdf.h"

#include <QFileInfo>
#include <QPrinter>
#include <QString>

#include "host/qt/qtpeer.h"

void QtPrintView(CView* view, bool preview, bool direct, QPrinter& printer);

bool QtPrintViewToPdf(CView* view, const std::string& file)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString name = QString::fromUtf8(file.c_str());
    printer.setOutputFileName(name);
    QtPrintView(view, false, true, printer);
    const QFileInfo written(name);
    return written.exists() && written.size() > 0;
}
