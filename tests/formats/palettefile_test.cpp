// IFF palette files and the CMAP and CRNG chunks.
#include "formats/palettefile.h"

#include <gtest/gtest.h>

#include "support/bytes.h"
#include "support/scratchdir.h"
#include "model/palette.h"
#include "support/casename.h"

using namespace testbytes;

namespace {

CFilePath Fixture(const std::string& name)
{
    return CFilePath(Widen(std::string(GESSO_FIXTURES) + "/cop/" + name));
}

// Copies count entries into a vector so that EXPECT_EQ can compare and print whole palettes; a
// count of 0 gives an empty vector.
std::vector<uint32_t> Colours(const CPaletteData& p)
{
    return std::vector<uint32_t>(p.colours.get(), p.colours.get() + p.count);
}

TEST(PaletteFile, TwoColoursAndOneRangeWriteFortyTwoBytes)
{
    ScratchDir dir;
    CPaletteData p;
    const uint32_t colours[] = {0x00FF8000u, 0x000000FFu};
    p.SetColours(2, colours);
    p.ranges.push_back({1, 5, 4096, 1});
    ASSERT_EQ(SavePaletteFile(p, dir.Path("a.cop")), S_OK);

    // The sizes add up to 8 + 4 for the form header and type, 8 + 6 for CMAP and 8 + 8 for CRNG,
    // 42 in all. The range {1, 5, 4096, 1} is stored in another order: a zero word, 4096, 1, then
    // the bytes 1 and 5.
    Bytes expected = Form("ILBM", Chunk("CMAP", B({0xFF, 0x80, 0x00, 0x00, 0x00, 0xFF})) +
                                      Chunk("CRNG", Be16(0) + Be16(4096) + Be16(1) + B({1, 5})));
    ASSERT_EQ(expected.size(), 42u);
    EXPECT_EQ(dir.Read("a.cop"), expected);

    CPaletteData back;
    ASSERT_EQ(LoadPaletteFile(back, dir.Path("a.cop")), S_OK);
    EXPECT_EQ(Colours(back), Colours(p));
    EXPECT_EQ(back.ranges, p.ranges);
}

TEST(PaletteFile, EmptyPaletteWritesABareForm)
{
    ScratchDir dir;
    CPaletteData p;
    ASSERT_EQ(SavePaletteFile(p, dir.Path("a.cop")), S_OK);
    // The length of 4 covers the form type alone; an empty palette gets no CMAP chunk.
    EXPECT_EQ(dir.Read("a.cop"), Bytes("FORM") + Be32(4) + "ILBM");
}

TEST(PaletteFile, LoadingAddsTheFileRangesToTheOnesThere)
{
    CPaletteData p;
    p.MakeDefault();
    // Three ranges that differ from the one in the file, so that 3 + 1 = 4 and the last entry show
    // that loading appends.
    p.ranges.assign(3, CColourRange{0, 1, 2, 0});
    ASSERT_EQ(LoadPaletteFile(p, Fixture("cmap-7-bytes.cop")), S_OK);
    EXPECT_EQ(p.ranges.size(), 4u);
    EXPECT_EQ(p.ranges.back(), (CColourRange{1, 5, 4096, 1}));
}

struct FixtureCase {
    const char* file;
    HRESULT result;
    std::vector<uint32_t> colours;
    size_t ranges;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the file name instead of
// the raw bytes of the struct.
void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.file; }

class PaletteFixture : public testing::TestWithParam<FixtureCase> {};

TEST_P(PaletteFixture, ReadsWhatTheFileHolds)
{
    const FixtureCase& c = GetParam();
    CPaletteData p;
    // One known colour to start from: a successful load must replace it and a refused one must
    // leave it, which is why the E_FAIL case expects 0x123456.
    const uint32_t before[] = {0x123456u};
    p.SetColours(1, before);
    EXPECT_EQ(LoadPaletteFile(p, Fixture(c.file)), c.result);
    EXPECT_EQ(Colours(p), c.colours);
    EXPECT_EQ(p.ranges.size(), c.ranges);
}

INSTANTIATE_TEST_SUITE_P(Cases, PaletteFixture, testing::Values(
    // The stray byte is left over and the pad byte skipped, so the range after it is found.
    FixtureCase{"cmap-7-bytes.cop", S_OK, {0xFF8000u, 0x0000FFu}, 1},
    // The colours the file really holds, not the 30 it claims.
    FixtureCase{"cmap-beyond-file.cop", S_OK, {0x010203u, 0x040506u}, 0},
    FixtureCase{"short-crng.cop", S_OK, {0x070809u}, 0},
    // Not IFF: refused, and the palette stays as it was.
    FixtureCase{"not-iff.cop", E_FAIL, {0x123456u}, 0}),
    PrintedCaseName());

TEST(PaletteFile, FormWithoutCmapGivesNoColours)
{
    ScratchDir dir;
    dir.Write("a.cop", Form("ILBM", Chunk("CRNG", Be16(0) + Be16(10) + Be16(0) + B({2, 3}))));
    CPaletteData p;
    // Gives the palette colours first, so that a count of 0 comes from the load and not from a
    // fresh object.
    p.MakeDefault();
    ASSERT_EQ(LoadPaletteFile(p, dir.Path("a.cop")), S_OK);
    EXPECT_EQ(p.count, 0);
    EXPECT_EQ(p.ranges, (std::vector<CColourRange>{{2, 3, 10, 0}}));
}

// Colours come from any form that carries them; a form of another kind without them is refused
// and the palette stays as it was.
TEST(PaletteFile, TakesColoursFromAnyFormAndRefusesOtherFormsWithout)
{
    struct Case {
        const char* type;
        std::string chunks;
        HRESULT result;
        std::vector<uint32_t> colours;
    };
    // FRAK and PBM succeed with an empty list, so the colour set before the load must be gone;
    // BOXS and PXXP must leave it.
    const Case cases[] = {
        {"TMAP", Chunk("CMAP", B({1, 2, 3})), S_OK, {0x010203u}},
        {"FRAK", Chunk("CRNG", Be16(0) + Be16(10) + Be16(0) + B({0, 1})), S_OK, {}},
        {"PBM ", "", S_OK, {}},
        {"BOXS", Chunk("BOXS", B({0, 0})), E_FAIL, {0x123456u}},
        {"PXXP", "", E_FAIL, {0x123456u}},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        // The type is taken as four characters by count, trailing space of "PBM " included.
        dir.Write("a.cop", Chunk("FORM", std::string(c.type, 4) + c.chunks));
        CPaletteData p;
        const uint32_t before[] = {0x123456u};
        p.SetColours(1, before);
        EXPECT_EQ(LoadPaletteFile(p, dir.Path("a.cop")), c.result) << c.type;
        EXPECT_EQ(Colours(p), c.colours) << c.type;
    }
}

TEST(PaletteFile, MissingFileFails)
{
    ScratchDir dir;
    CPaletteData p;
    // Failure codes of HRESULT are negative, so this accepts any of them and not just E_FAIL.
    EXPECT_LT(LoadPaletteFile(p, dir.Path("none.cop")), 0);
}

}  // namespace
