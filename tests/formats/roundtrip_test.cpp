// Every picture format written and read back at 1, 4, 8 and 24 planes: what the storage of the
// raster keeps, the file keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratchdir.h"
#include "support/interop.h"
#include "model/bitmap.h"

namespace {

struct RoundTripCase {
    const char* extension;
    int planes;
};

std::string CaseName(const ::testing::TestParamInfo<RoundTripCase>& info)
{
    return std::string(info.param.extension + 1) + "_" + std::to_string(info.param.planes);
}

// 13 x 5 (odd rows pad in most formats); indexes over the planes' whole range, or colours.
CBitmapData Picture(int planes)
{
    CBitmapData b;
    b.palette.MakeDefault();
    b.image.Resize(13, 5, planes);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 13; ++x)
            b.image.SetPixel(x, y, planes > 8 ? int32_t((x * 19) << 16 | (y * 47) << 8 | (x * y + 5))
                                              : int32_t((x * 7 + y * 3) % (1 << planes)));
    return b;
}

std::vector<RoundTripCase> Cases()
{
    std::vector<RoundTripCase> cases;
    for (const CFileFormat<CBitmapData>& row : BitmapFormats())
        if (row.extension && row.save)
            for (int planes : {1, 4, 8, 24})
                cases.push_back({row.extension, planes});
    return cases;
}

class FormatRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

}  // namespace

TEST_P(FormatRoundTrip, KeepsWhatThePictureShows)
{
    const RoundTripCase& c = GetParam();
    ScratchDir dir;
    CBitmapData picture = Picture(c.planes);
    const CFilePath path = dir.Path(std::string("picture") + c.extension);
    const HRESULT saved = picture.SaveFile(path);
    const bool chunky = std::string(c.extension) == ".pbm" || std::string(c.extension) == ".bbm";
    if (chunky && c.planes > 8) {
        EXPECT_LT(saved, 0);   // one byte a pixel cannot hold colours; refused, not cut
        return;
    }
    if (std::string(c.extension) == ".scr") {
        EXPECT_LT(saved, 0);   // a Spectrum screen is 256 x 192, no other size; its own tests hold the rest
        return;
    }
    ASSERT_EQ(saved, S_OK);
    CBitmapData back;
    ASSERT_EQ(back.LoadFile(path), S_OK);
    ASSERT_EQ(back.image.sizex, 13);
    ASSERT_EQ(back.image.sizey, 5);
    EXPECT_EQ(interop::ShownColours(back), interop::ShownColours(picture));
    // Indexes stay indexes except in Targa, which this program writes as colours.
    if (std::string(c.extension) != ".tga") {
        EXPECT_EQ(back.image.HoldsColours(), picture.image.HoldsColours());
        EXPECT_EQ(back.image.Values(), picture.image.Values());
        EXPECT_EQ(back.image.IsCompact(), !back.image.HoldsColours());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, FormatRoundTrip, ::testing::ValuesIn(Cases()), CaseName);
