// The canvas's text on Qt: "Arial" (or its metric twin) at a baseline, over a transparent background.
#include "host/qt/canvastext_qt.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>

CQtCanvasText::CQtCanvasText() = default;

CQtCanvasText::~CQtCanvasText()
{
    Flush();
}

int CQtCanvasText::PixelSize(int pointTenths)
{
    if (pointTenths <= 0) pointTenths = 120;
    return std::max(1, static_cast<int>(std::lround(pointTenths * 96.0 / 720.0)));
}

void CQtCanvasText::DrawText(uint32_t* bits, int width, int height, int x, int y, int pointTenths,
                             uint32_t colour, const WString& text)
{
    if (!bits || width <= 0 || height <= 0 || text.empty()) return;
    if (!m_painter || bits != m_pBits || width != m_nWidth || height != m_nHeight) {
        Flush();
        m_image = std::make_unique<QImage>(reinterpret_cast<uchar*>(bits), width, height,
                                           static_cast<qsizetype>(width) * 4, QImage::Format_RGB32);
        m_painter = std::make_unique<QPainter>(m_image.get());
        m_painter->setBackgroundMode(Qt::TransparentMode);
        m_pBits = bits;
        m_nWidth = width;
        m_nHeight = height;
        m_nPixelSize = 0;
    }
    const int pixelSize = PixelSize(pointTenths);
    if (pixelSize != m_nPixelSize) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(pixelSize);
        m_painter->setFont(font);
        m_nPixelSize = pixelSize;
    }
    m_painter->setPen(QColor::fromRgb(colour & 0xFFFFFF));
    // drawText at a point puts the baseline there.
    m_painter->drawText(QPoint(x, y), QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
}

void CQtCanvasText::Flush()
{
    if (m_painter) m_painter->end();
    m_painter.reset();
    m_image.reset();
    m_pBits = nullptr;
    m_nWidth = m_nHeight = 0;
    m_nPixelSize = 0;
}

void InstallQtCanvasText()
{
    // Lives to the end of the process, so no canvas is ever left holding a dead renderer.
    static CQtCanvasText* renderer = new CQtCanvasText;
    SetCanvasTextRenderer(renderer);
}
