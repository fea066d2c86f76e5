// Tests of CByteColours: both ways of looking up a row give every pixel its byte's colour.
#include "canvas/bytecolours.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct CTableCase {
    const char* name;
    uint32_t topMask;   // which bits of the top byte the colours keep
    uint32_t topSet;
};

// Colours with three mixed planes; the top plane as the case says.
void MakeColours(uint32_t (&colours)[256], const CTableCase& t)
{
    uint32_t noise = 99;
    for (uint32_t& c : colours) {
        noise = noise * 1103515245u + 12345u;
        c = (noise & (0x00FFFFFF | t.topMask)) | t.topSet;
    }
}

}  // namespace

TEST(ByteColours, EveryWayGivesEachByteItsColourAtAnyLengthAndPlace)
{
    const CTableCase tables[] = {
        {"top byte alike (palette colours)", 0, 0},
        {"top byte alike but set", 0, 0xFF000000},
        {"top byte mixed (colours past the palette)", 0xFF000000, 0},
    };
    // Lengths around the wide loop's turn of 64 and a view's row; places that put the row's
    // start at every alignment of its stores and loads.
    const size_t lengths[] = {0, 1, 7, 8, 63, 64, 65, 127, 128, 129, 1920, 1921};
    const size_t places[] = {0, 1, 3, 16, 17};
    std::vector<CByteColours::Way> ways = {CByteColours::Way::Plain};
    if (CByteColours::WideAvailable())
        ways.push_back(CByteColours::Way::Wide);
    else
        std::printf("the wide way is not on this processor; only the plain one is checked\n");

    for (const CTableCase& t : tables) {
        uint32_t colours[256];
        MakeColours(colours, t);
        const CByteColours lookup(colours);
        for (const size_t n : lengths)
            for (const size_t at : places) {
                // Every value, and the values with the top bit set and clear side by side.
                std::vector<uint8_t> in(at + n + 8);
                for (size_t i = 0; i < in.size(); ++i)
                    in[i] = uint8_t(i * 97 + (i >> 3));
                for (const CByteColours::Way way : ways) {
                    const uint32_t kUntouched = 0x12345678;
                    std::vector<uint32_t> out(at + n + 8, kUntouched);
                    lookup.DrawRow(way, out.data() + at, in.data() + at, n);
                    const std::string where = std::string(t.name) + ", " + std::to_string(n) + " pixels from " +
                                              std::to_string(at) + (way == CByteColours::Way::Wide ? ", wide" : ", plain");
                    for (size_t i = 0; i < out.size(); ++i) {
                        const bool inside = i >= at && i < at + n;
                        ASSERT_EQ(out[i], inside ? colours[in[i]] : kUntouched) << where << ", pixel " << i;
                    }
                }
            }
    }
}
