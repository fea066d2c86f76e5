// CByteColours: the colours of the 256 values of a byte, for drawing rows of one-byte pixels.
#pragma once

#include <cstddef>
#include <cstdint>

class CByteColours {
public:
    // How a row is looked up: a load and a store a pixel, or, where the processor has 512-bit
    // byte permutes, 64 pixels from the table's byte planes at once (same pixels either way).
    enum class Way { Plain, Wide };

    explicit CByteColours(const uint32_t (&colours)[256]);

    // out[i] = the colour of in[i] for i in [0, n).
    void DrawRow(uint32_t* out, const uint8_t* in, size_t n) const { DrawRow(m_way, out, in, n); }
    void DrawRow(Way way, uint32_t* out, const uint8_t* in, size_t n) const;

    const uint32_t* Colours() const { return m_colours; }

    // Whether this processor (and its system) runs the wide way.
    static bool WideAvailable();

    // An 8 x 8 block of a map cell: values (64 bytes, rows of 8) plus offset, each below 256,
    // through these colours into out (canvas rows stride pixels apart), value 0 left as the canvas
    // has it when clearZero; then, where overValues is given, its nonzero values, each below 64,
    // through the overlay's colours over them.
    struct CTile {
        uint32_t* out;
        const uint8_t* values;
        const uint8_t* overValues;
        uint8_t offset;
        bool clearZero;
    };
    // Draws tiles in order, over given when a tile has overValues; the wide way where the
    // processor has it (WideAvailable()), else the plain one, pixel for pixel the same.
    void DrawTiles(const CTile* tiles, size_t n, size_t stride, const CByteColours* over) const
    {
        DrawTiles(m_way, tiles, n, stride, over);
    }
    void DrawTiles(Way way, const CTile* tiles, size_t n, size_t stride, const CByteColours* over) const;

private:
    uint32_t m_colours[256];
    // Byte k of every colour, plane by plane: what the wide way permutes.
    alignas(64) uint8_t m_planes[4][256];
    Way m_way;
    bool m_topAlike = false;   // every colour has the same top byte: three planes to look up
};
