// The object map's labels drawn from their rendered text kept between repaints: text through the
// host's renderer is most of a repaint of a map with hundreds of labels, and the same texts come
// back every time.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "canvas/canvas.h"
#include "io/wstring.h"

// One way of blending a run of a label into the canvas: each channel of pixels[i] becomes that
// of source[i] plus pixels[i] x inverse[i] / 255, rounded as the text renderer rounds it.
struct CLabelBlend {
    const char* name;
    void (*blend)(uint32_t* pixels, const uint32_t* source, const uint32_t* inverse, size_t n);
};

class CLabelCache {
public:
    // Draws text as canvas.DrawString(x, y, size, colour, text) draws it, pixel for pixel.
    void Draw(CCanvas& canvas, int x, int y, int size, uint32_t colour, const WString& text);
    size_t Size() const { return m_labels.size(); }

    // The ways of blending this processor runs, the plainest first; a cache uses the last unless
    // told another, as the tests tell it each in turn.
    static std::span<const CLabelBlend> Blends();
    void UseBlend(const CLabelBlend& blend) { m_blend = &blend; }

    // Labels kept at most; more empty the cache, which a map of that many texts would outgrow.
    static constexpr size_t kMaxLabels = 4096;

private:
    // A text drawn at (0, 0) over the box from (left, top), kept row by row as the run of pixels
    // it touches; direct when the text reaches past the room it was drawn in.
    struct CRun {
        int x = 0, n = 0;   // the run's first column in the box and its length
        size_t at = 0;      // where its pixels start in inverse and source
    };
    struct CLabel {
        int left = 0, top = 0, width = 0, height = 0;
        std::vector<CRun> rows;
        // Of each pixel of the runs, 255 less the coverage of each channel (0 to 255 a byte), and
        // the colour's part at that coverage, which depends on the colour alone.
        std::vector<uint32_t> inverse;
        std::vector<uint32_t> source;
        uint32_t sourceColour = 0;   // the colour source was worked out for, when sourced
        bool sourced = false;
        bool direct = false;
    };
    CLabel& Rendered(CCanvasTextRenderer& renderer, int pointTenths, const WString& text);

    std::unordered_map<WString, CLabel> m_labels;
    CCanvasTextRenderer* m_renderer = nullptr;  // the renderer and size the labels were made with
    int m_pointTenths = 0;
    const CLabelBlend* m_blend = &Blends().back();
};
