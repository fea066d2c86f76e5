// CCanvas: picture memory, zoom, fills, lines, text state and the copy to the window.
#include "canvas/canvas.h"

#include <algorithm>
#include <cstdlib>

namespace {

CCanvasTextRenderer* g_textRenderer = nullptr;

constexpr uint32_t kBlankPixel = 0x808080;        // middle grey of a new picture
constexpr long long kMaxPixels = 1LL << 28;       // larger than any window could ask for

uint32_t SwapRedBlue(uint32_t colour)
{
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

int Sign(long long v) { return (v > 0) - (v < 0); }

} // namespace

void SetCanvasTextRenderer(CCanvasTextRenderer* renderer) { g_textRenderer = renderer; }
CCanvasTextRenderer* GetCanvasTextRenderer() { return g_textRenderer; }

CCanvasTextRenderer* CCanvas::TextRenderer() const { return g_textRenderer; }

void CCanvas::FlushText()
{
    if (g_textRenderer) g_textRenderer->Flush();
}

CCanvas::~CCanvas()
{
    FlushText();
}

void CCanvas::Create(int width, int height)
{
    // The renderer may still wrap the old memory.
    FlushText();
    m_bTextMode = false;
    m_pixels = {};
    m_pBits = nullptr;
    m_nWidth = 0;
    m_nHeight = 0;
    // Without a picture the size reads 0 x 0, so nobody walks rows that are not there.
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels) return;
    m_nWidth = width;
    m_nHeight = height;
    m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), kBlankPixel);
    m_pBits = m_pixels.data();
}

void CCanvas::CreateOver(uint32_t* bits, int width, int height)
{
    Create(0, 0);
    if (!bits || width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels) return;
    m_nWidth = width;
    m_nHeight = height;
    m_pBits = bits;
    FillPixels(m_pBits, static_cast<ptrdiff_t>(width) * height, kBlankPixel);
}

void CCanvas::SetZoom(int num, int den)
{
    // A fraction that is not positive would turn every coordinate into nonsense.
    if (num <= 0 || den <= 0) return;
    m_bZoomed = num != den;
    m_fZoom = static_cast<float>(static_cast<double>(num) / den);
    m_nZoomNum = num;
    m_nZoomDen = den;
}

void CCanvas::BeginDraw()
{
    // The picture is plain memory, always ready for drawing; nothing to select.
}

void CCanvas::SetWindow(int offsetX, int offsetY, const CRect& window)
{
    m_ptOffset = {offsetX, offsetY};
    m_rcWindow = window;
}

void CCanvas::FillRect(int left, int top, int right, int bottom,
                       int padLeft, int padTop, int padRight, int padBottom, uint32_t colour)
{
    if (!m_pBits) return;
    long long l, t, r, b;
    if (m_bZoomed) {
        l = CanvasZoomCoord(left, m_fZoom, m_rcWindow.left);
        t = CanvasZoomCoord(top, m_fZoom, m_rcWindow.top);
        r = CanvasZoomCoord(right, m_fZoom, m_rcWindow.left);
        b = CanvasZoomCoord(bottom, m_fZoom, m_rcWindow.top);
    } else {
        l = static_cast<long long>(left) - m_rcWindow.left;
        t = static_cast<long long>(top) - m_rcWindow.top;
        r = static_cast<long long>(right) - m_rcWindow.left;
        b = static_cast<long long>(bottom) - m_rcWindow.top;
    }
    l += padLeft;
    t += padTop;
    r += padRight;
    b += padBottom;
    // The window bounds the fill; the picture does too, should a window ever be larger.
    l = std::max(l, 0LL);
    t = std::max(t, 0LL);
    r = std::min<long long>(r, std::min(m_rcWindow.Width(), m_nWidth));
    b = std::min<long long>(b, std::min(m_rcWindow.Height(), m_nHeight));
    if (l >= r || t >= b) return;
    const auto count = static_cast<size_t>(r - l);
    for (long long y = t; y < b; ++y)
        FillPixels(m_pBits + y * m_nWidth + l, static_cast<ptrdiff_t>(count), colour);
}

void CCanvas::DrawLine(int x0, int y0, int x1, int y1, uint32_t colour)
{
    if (!m_pBits) return;
    const long long w = std::min(m_rcWindow.Width(), m_nWidth);
    const long long h = std::min(m_rcWindow.Height(), m_nHeight);
    long long x = CanvasZoomCoord(x0, m_fZoom, m_rcWindow.left);
    long long y = CanvasZoomCoord(y0, m_fZoom, m_rcWindow.top);
    const long long xEnd = CanvasZoomCoord(x1, m_fZoom, m_rcWindow.left);
    const long long yEnd = CanvasZoomCoord(y1, m_fZoom, m_rcWindow.top);
    // Every point of the line lies between its ends, so a line wholly to one side of the
    // window plots nothing; skipping it spares a long walk outside.
    if ((x < 0 && xEnd < 0) || (x >= w && xEnd >= w) || (y < 0 && yEnd < 0) || (y >= h && yEnd >= h))
        return;
    const long long dx = xEnd - x, dy = yEnd - y;
    const long long adx = std::llabs(dx), ady = std::llabs(dy);
    const long long n = std::max(adx, ady);
    const int sx = Sign(dx), sy = Sign(dy);
    long long ex = n / 2, ey = n / 2;
    auto plot = [&] {
        if (x >= 0 && x < w && y >= 0 && y < h) m_pBits[y * m_nWidth + x] = colour;
    };
    plot();
    for (long long i = 0; i < n; ++i) {
        ex += adx;
        ey += ady;
        bool moved = false;
        if (ex > n) { ex -= n; x += sx; moved = true; }
        if (ey > n) { ey -= n; y += sy; moved = true; }
        if (moved) plot();
    }
}

void CCanvas::DrawString(int x, int y, int size, uint32_t colour, const WString& text)
{
    if (text.empty()) return;
    if (m_nFontSize == 0 && size != 0) m_nFontSize = size;
    m_bTextMode = true;
    if (colour != m_crText) {
        m_crHostText = SwapRedBlue(colour);
        m_crText = colour;
    }
    CCanvasTextRenderer* renderer = TextRenderer();
    if (!m_pBits || !renderer) return;
    // The whole of each code unit goes on, so labels beyond Latin-1 draw as written.
    renderer->DrawText(m_pBits, m_nWidth, m_nHeight,
                             CanvasZoomCoord(x, m_fZoom, m_rcWindow.left),
                             CanvasZoomCoord(y, m_fZoom, m_rcWindow.top),
                             m_nFontSize * 12, SwapRedBlue(m_crHostText), text);
}

void CCanvas::EndText()
{
    FlushText();
    m_bTextMode = false;
}

void CCanvas::EndDraw(const CRect& dest, CCanvasTarget* target)
{
    EndText();
    if (!m_pBits || !target) return;
    // The block never reaches past the picture.
    CRect block(dest.TopLeft(), CSize(std::min(dest.Width(), m_nWidth), std::min(dest.Height(), m_nHeight)));
    if (block.IsRectEmpty()) return;
    target->BlitCanvas(m_pBits, m_nWidth, m_nHeight, block);
}
