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

// Whole 8 x 8 cells: each value plus the cell's offset through the colours, 0 left alone when
// clear, then the overlay's nonzero values through its own colours; nothing outside the cell.
TEST(ByteColours, TilesGiveEachCellPixelItsColourAndLeaveTheRestAlone)
{
    const CTableCase tables[] = {{"top byte alike", 0, 0xFF000000}, {"top byte mixed", 0xFF000000, 0}};
    std::vector<CByteColours::Way> ways{CByteColours::Way::Plain};
    if (CByteColours::WideAvailable())
        ways.push_back(CByteColours::Way::Wide);
    uint32_t noise = 7;
    auto next = [&noise](uint32_t range) {
        noise = noise * 1103515245u + 12345u;
        return (noise >> 8) % range;
    };
    for (const CByteColours::Way way : ways)
    for (const CTableCase& t : tables) {
        uint32_t colours[256], overColours[256];
        MakeColours(colours, t);
        MakeColours(overColours, tables[1]);
        const CByteColours lookup(colours), over(overColours);
        constexpr size_t kStride = 40, kRows = 20;
        constexpr uint32_t kCanvas = 0x00ABCDEF;
        std::vector<uint32_t> canvas(kStride * kRows, kCanvas);
        // Cells at odd places, values reaching both halves of the table, with and without overlays.
        struct CCell {
            size_t x, y;
            uint8_t values[64], over[64];
            uint8_t offset;
            bool clearZero, overlaid;
        };
        std::vector<CCell> cells(6);
        std::vector<CByteColours::CTile> tiles;
        for (size_t k = 0; k < cells.size(); ++k) {
            CCell& c = cells[k];
            c.x = 1 + 10 * (k % 3) + k / 3;
            c.y = 1 + 9 * (k / 3);
            c.offset = uint8_t(next(2) ? next(64) : 0);
            for (int i = 0; i < 64; ++i) {
                c.values[i] = uint8_t(next(4) == 0 ? 0 : next(256 - c.offset));
                c.over[i] = uint8_t(next(3) == 0 ? next(64) : 0);
            }
            c.clearZero = k % 2 == 0;
            c.overlaid = k % 3 != 1;
            tiles.push_back({canvas.data() + c.y * kStride + c.x, c.values, c.overlaid ? c.over : nullptr, c.offset,
                             c.clearZero});
        }
        lookup.DrawTiles(way, tiles.data(), tiles.size(), kStride, &over);

        std::vector<uint32_t> expected(kStride * kRows, kCanvas);
        for (const CCell& c : cells)
            for (int i = 0; i < 64; ++i) {
                uint32_t& pixel = expected[(c.y + size_t(i / 8)) * kStride + c.x + size_t(i % 8)];
                if (!(c.clearZero && c.values[i] == 0))
                    pixel = colours[c.values[i] + c.offset];
                if (c.overlaid && c.over[i] != 0)
                    pixel = overColours[c.over[i]];
            }
        for (size_t i = 0; i < canvas.size(); ++i)
            ASSERT_EQ(canvas[i], expected[i]) << t.name << (way == CByteColours::Way::Wide ? ", wide" : ", plain")
                                              << ", pixel " << i % kStride << "," << i / kStride;
    }
}
