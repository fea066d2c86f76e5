// CCanvas: the view's off-screen picture of 32-bit pixels and its drawing primitives.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "canvas/geometry.h"
#include "io/wstring.h"

// Draws text straight into canvas memory. The host installs one at start-up; without one
// (model and format tests) the canvas keeps its text state but draws no glyphs.
class CCanvasTextRenderer {
public:
    virtual ~CCanvasTextRenderer() = default;
    // Writes text with its baseline starting at (x, y) into the picture bits (rows top-down,
    // stride = width). pointTenths is the font size in tenths of a point, 0 for the host's
    // default font; colour is 0x00RRGGBB. The background is left as it is.
    virtual void DrawText(uint32_t* bits, int width, int height, int x, int y, int pointTenths,
                          uint32_t colour, const WString& text) = 0;
    // Finishes pending text and lets go of any memory it wraps; the canvas calls it before
    // its pixels are read out, reallocated or freed.
    virtual void Flush() = 0;
};

// The renderer every canvas uses; null draws no text. The caller keeps it alive. The host
// installs it as it starts.
void SetCanvasTextRenderer(CCanvasTextRenderer* renderer);
CCanvasTextRenderer* GetCanvasTextRenderer();

// Where EndDraw sends the picture: the framework's device context implements it.
class CCanvasTarget {
public:
    virtual ~CCanvasTarget() = default;
    // Copies the block of dest's size from the picture's top-left (rows top-down, stride =
    // width) to dest's top-left, replacing what was there. dest is in the target's logical
    // coordinates and its size never exceeds width x height.
    virtual void BlitCanvas(const uint32_t* bits, int width, int height, const CRect& dest) = 0;
};

// A document coordinate in the zoomed plane less the window's origin: v * zoom - origin,
// formed in extended precision and truncated toward zero. Far-out values are held to
// +-2^30 so that edges and pads cannot overflow.
inline int CanvasZoomCoord(int v, float zoom, int origin)
{
    constexpr long double kLimit = 1 << 30;
    long double z = static_cast<long double>(v) * zoom - origin;
    if (z > kLimit) z = kLimit;
    if (z < -kLimit) z = -kLimit;
    return static_cast<int>(z);
}

// Writes n pixels of one colour from out on. The plain loop of std::fill stores one word at a
// time; rows of a repaint are long enough for four-word stores to pay.
inline void FillPixels(uint32_t* out, ptrdiff_t n, uint32_t colour)
{
    ptrdiff_t i = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(colour));
    for (; i + 8 <= n; i += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), four);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), four);
    }
#endif
    for (; i < n; ++i)
        out[i] = colour;
}

class CCanvas {
public:
    CCanvas() = default;
    ~CCanvas();
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    // Makes a picture of width x height filled with middle grey (0x808080); a width or
    // height of 0 or less, or an absurd size, leaves no picture and a size of 0 x 0.
    // The font stays.
    void Create(int width, int height);
    // Makes the picture in width x height pixels of memory the caller owns and keeps alive as long
    // as the canvas draws into it, filled with middle grey as Create fills its own; a size Create
    // refuses, or no memory, leaves no picture. Drawing a document into a picture's own pixels this
    // way spares a second copy of it.
    void CreateOver(uint32_t* bits, int width, int height);
    // The framework passes its window along; the picture does not need it.
    template <class Window>
    void Create(int width, int height, Window*) { Create(width, height); }

    // num / den, both positive; anything else leaves the zoom as it was.
    void SetZoom(int num, int den);
    float GetZoom() const { return m_fZoom; }
    int GetZoomNum() const { return m_nZoomNum; }
    int GetZoomDen() const { return m_nZoomDen; }
    bool IsZoomed() const { return m_bZoomed; }

    CSize GetSize() const { return {m_nWidth, m_nHeight}; }
    // First (top-left) pixel, or null without a picture; pixel (x, y) is word y * width + x.
    uint32_t* GetBits() { return m_pBits; }
    const uint32_t* GetBits() const { return m_pBits; }

    void BeginDraw();
    // The layer's offset and the part of its zoomed plane the canvas holds while it draws:
    // window's top-left is canvas pixel (0, 0), and its size bounds every primitive.
    void SetWindow(int offsetX, int offsetY, const CRect& window);
    CPoint GetOffset() const { return m_ptOffset; }
    const CRect& GetWindow() const { return m_rcWindow; }

    // Fills a rectangle given in document units, each edge then moved by its pad in canvas
    // pixels, clipped to the window.
    void FillRect(int left, int top, int right, int bottom,
                  int padLeft, int padTop, int padRight, int padBottom, uint32_t colour);
    // A line between two document points, both ends included once its longer extent is 2 or more.
    void DrawLine(int x0, int y0, int x1, int y1, uint32_t colour);
    // Text with its baseline starting at the document point (x, y). The first call with a
    // non-zero size fixes the font (size * 12 tenths of a point) for the canvas's life.
    void DrawString(int x, int y, int size, uint32_t colour, const WString& text);
    void EndText();
    // Ends text and copies the block of dest's size from the picture's top-left to dest.
    // A null target or a canvas without a picture copies nothing.
    void EndDraw(const CRect& dest, CCanvasTarget* target);

    // Text state, for the host and for tests.
    int GetFontSize() const { return m_nFontSize; }            // size that made the font, 0 before
    bool IsTextMode() const { return m_bTextMode; }
    uint32_t GetTextColour() const { return m_crText; }        // last colour a caller set, as given
    uint32_t GetHostTextColour() const { return m_crHostText; } // the same in host form 0x00BBGGRR

    // The text renderer this canvas draws with, the one the host installed
    // (SetCanvasTextRenderer); null draws no text. What draws on a canvas asks it here.
    CCanvasTextRenderer* TextRenderer() const;

private:
    static void FlushText();

    std::vector<uint32_t> m_pixels;      // the picture's memory
    uint32_t* m_pBits = nullptr;         // first pixel of m_pixels or the caller's memory; null without a picture
    int m_nWidth = 0;                    // also the row stride
    int m_nHeight = 0;
    bool m_bTextMode = false;            // text attributes are set for this drawing pass
    int m_nFontSize = 0;                 // size given to the DrawString that made the font
    uint32_t m_crText = 0xFFFF00FF;      // matches no colour a caller passes, so the first call sets it
    uint32_t m_crHostText = 0x00FF00FF;  // host form of m_crText; magenta reads the same either way
    CPoint m_ptOffset;                   // layer offset of the current Draw
    CRect m_rcWindow;                    // window in the zoomed layer plane
    float m_fZoom = 1.0f;                // num / den
    bool m_bZoomed = false;              // num differs from den
    int m_nZoomNum = 1;
    int m_nZoomDen = 1;
};
