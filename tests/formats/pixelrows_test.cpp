// The row helpers the picture formats share: the highest index of a raster, whatever its storage.
#include "formats/rasterrows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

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

}  // namespace
