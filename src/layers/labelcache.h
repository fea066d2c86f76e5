// The object map's labels drawn from their rendered text kept between repaints: text through the
// host's renderer is most of a repaint of a map with hundreds of labels, and the same texts come
// back every time.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "canvas/canvas.h"
#include "io/wstring.h"

class CLabelCache {
public:
    // Draws text as canvas.DrawString(x, y, size, colour, text) draws it, pixel for pixel.
    void Draw(CCanvas& canvas, int x, int y, int size, uint32_t colour, const WString& text);
    size_t Size() const { return m_labels.size(); }

    // Labels kept at most; more empty the cache, which a map of that many texts would outgrow.
    static constexpr size_t kMaxLabels = 4096;

private:
    // The coverage of a text drawn at (0, 0), of each channel of a pixel (0 to 255 a byte), over
    // the box from (left, top); direct when the text reaches past the room it was drawn in.
    struct CLabel {
        int left = 0, top = 0, width = 0, height = 0;
        std::vector<uint32_t> coverage;
        // The pixels the text touches, as places in the box (y << 16 | x) in order, with their
        // coverage: most of a box is empty.
        std::vector<uint32_t> places;
        std::vector<uint32_t> touched;
        bool direct = false;
    };
    const CLabel& Rendered(CCanvasTextRenderer& renderer, int pointTenths, const WString& text);

    std::unordered_map<WString, CLabel> m_labels;
    CCanvasTextRenderer* m_renderer = nullptr;  // the renderer and size the labels were made with
    int m_pointTenths = 0;
};
