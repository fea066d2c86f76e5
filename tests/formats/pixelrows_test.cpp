// The row helpers the picture formats share: the highest index of a raster, whatever its storage.
#include "formats/rasterrows.h"

#include "canvas/pixelrows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Lengths about the block sizes of the fast loops, and the highest value at the start, at the
// end and in the middle, so that no block or tail is skipped.
TEST(HighestIndex, FindsTheLargestIndexAnywhereInEitherStorage)
{
    for (const int n : {1, 15, 16, 63, 64, 65, 4095, 4096, 4097, 30001})
        for (const int at : {0, n / 2, n - 1})
            for (const int highest : {0, 1, 200, 254, 255}) {
                CCharacter image;
                image.Resize(n, 1, 8);
                for (int x = 0; x < n; ++x)
                    image.SetPixel(x, 0, highest > 0 ? (x * 7) % highest : 0);
                image.SetPixel(at, 0, highest);
                EXPECT_EQ(HighestIndex(image), highest) << n << " " << at;
                // Wide storage: the low byte of each value counts.
                image.SetPixel(n - 1 - at, 0, 0x1234);
                int low = 0;
                for (const int32_t v : image.Values())
                    low = std::max(low, int(v & 0xFF));
                EXPECT_EQ(HighestIndex(image), low) << n << " " << at;
            }
}

// Three bytes a colour, blue first, both ways: every length, nothing read or written past the
// row's 3 n bytes (the rows sit at the very end of their memory), the top byte dropped.
TEST(BgrRows, ColoursGoToThreeBytesAndBackAtEveryLength)
{
    for (const int n : {0, 1, 2, 3, 5, 16, 17, 100}) {
        std::vector<int32_t> colours(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            colours[size_t(i)] = int32_t(0xA5000000u | uint32_t(i) * 0x030507u);
        std::vector<uint8_t> bytes(size_t(3 * n) + 4, 0xEE);
        ColoursToBgr(colours.data(), bytes.data(), n);
        for (int i = 0; i < n; ++i) {
            const uint32_t v = uint32_t(colours[size_t(i)]);
            ASSERT_EQ(bytes[size_t(3 * i)], uint8_t(v)) << n << " " << i;
            ASSERT_EQ(bytes[size_t(3 * i + 1)], uint8_t(v >> 8)) << n << " " << i;
            ASSERT_EQ(bytes[size_t(3 * i + 2)], uint8_t(v >> 16)) << n << " " << i;
        }
        for (size_t k = size_t(3 * n); k < bytes.size(); ++k)
            ASSERT_EQ(bytes[k], 0xEE) << "written past the row of " << n;

        const std::vector<uint8_t> exact(bytes.begin(), bytes.begin() + 3 * n);
        std::vector<int32_t> back(static_cast<size_t>(n));
        BgrToColours(exact.data(), back.data(), n);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(uint32_t(back[size_t(i)]), uint32_t(colours[size_t(i)]) & 0xFFFFFF) << n << " " << i;
    }
}

}  // namespace
