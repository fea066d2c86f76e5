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

private:
    uint32_t m_colours[256];
    // Byte k of every colour, plane by plane: what the wide way permutes.
    alignas(64) uint8_t m_planes[4][256];
    Way m_way;
    bool m_topAlike = false;   // every colour has the same top byte: three planes to look up
};
