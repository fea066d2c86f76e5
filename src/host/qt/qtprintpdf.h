// Printing a view into a PDF file through the print path, without the print dialog (for tests).
#pragma once

#include <string>

class CView;

// Prints view as the Print command does, on a printer in PDF mode writing to file, at the
// printer's high resolution. False when the file could not be written.
bool QtPrintViewToPdf(CView* view, const std::string& file);
