// The canvas's text on Qt: a QPainter on a QImage laid over the canvas's own pixel memory.
#pragma once

#include <cstdint>
#include <memory>

#include "canvas/canvas.h"

class QImage;
class QPainter;

class CQtCanvasText : public CCanvasTextRenderer {
public:
    CQtCanvasText();
    ~CQtCanvasText() override;

    void DrawText(uint32_t* bits, int width, int height, int x, int y, int pointTenths,
                  uint32_t colour, const WString& text) override;
    void Flush() override;

    // Pixel height of a font of pointTenths tenths of a point at 96 dots per inch, the
    // resolution the program's labels were laid out for; 0 gives the default of 12 points.
    static int PixelSize(int pointTenths);

private:
    std::unique_ptr<QImage> m_image;      // wraps the canvas memory, no copy
    std::unique_ptr<QPainter> m_painter;  // open on m_image until Flush
    uint32_t* m_pBits = nullptr;          // memory m_image wraps
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nPixelSize = 0;                 // size of the painter's font
};

// Makes every canvas draw its text through Qt. Call once, after the QApplication exists.
void InstallQtCanvasText();
