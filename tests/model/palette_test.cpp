// Tests of the palette: its generated default, sizing, copying, XML element and file dispatch.
#include "model/palette.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "xml/memorystream.h"
#include "xml/xmlreader.h"
#include "xml/xmlwriter.h"
#include "support/scratchdir.h"

namespace {

// Saves a palette to text in memory. The bytes are read while the writer still exists, so WriteXml
// must have handed everything to the stream by the time it returns; anything held back for the
// writer's destructor would be missing here.
std::string WriteXmlText(CPaletteData& p)
{
    CMemoryStream out;
    CXmlWriter w(out);
    p.WriteXml(w);
    return out.bytes;
}

// Reads into the palette it is given rather than into a new one, so a test can fill it first and
// then see what an element replaces, clears or leaves alone.
void ReadXmlText(CPaletteData& p, const std::string& text)
{
    CMemoryStream in(text);
    CXmlReader r(in);
    p.ReadXml(r);
}

// The colours go in through SetColours, which gives even a two-colour palette a table of 256
// entries with kUnsetColour past the colours in use. Tests below read and write entries past the
// count and rely on that.
CPaletteData Palette(std::vector<uint32_t> colours, std::vector<CColourRange> ranges)
{
    CPaletteData p;
    p.SetColours(int(colours.size()), colours.data());
    p.ranges = std::move(ranges);
    return p;
}

TEST(Palette, MakeDefaultGeneratesItsEntries)
{
    CPaletteData p;
    p.MakeDefault();
    EXPECT_EQ(p.count, 256);
    // Each channel steps on its own, modulo 256, with no carry into the next. Entry 2 doubles
    // entry 1: C5 + C5 = 18A leaves 8A, and green stays 7B + 7B = F6, not F7. Entry 255 is entry 1
    // negated: 100 - 2F = D1, 100 - 7B = 85, 100 - C5 = 3B.
    EXPECT_EQ(p.colours[0], 0x00000000u);
    EXPECT_EQ(p.colours[1], 0x002F7BC5u);
    EXPECT_EQ(p.colours[2], 0x005EF68Au);
    EXPECT_EQ(p.colours[255], 0x00D1853Bu);
}

TEST(Palette, SetSizeAllocatesAtLeast256MagentaEntries)
{
    // The count is kept as asked, even when negative, while the table has at least 256 entries: 16
    // gives 16 of 256, 300 gives 300 of 300. 65536 is the largest size accepted; one more gives a
    // count of 0 over a table of 256.
    struct {
        int n, count, capacity;
    } cases[] = {{16, 16, 256}, {300, 300, 300}, {0, 0, 256}, {-5, -5, 256}, {65536, 65536, 65536},
                 {65537, 0, 256}, {0x7FFFFFFF, 0, 256}};
    for (const auto& c : cases) {
        CPaletteData p;
        p.ranges = {{1, 2, 3, 4}};
        p.SetSize(c.n);
        EXPECT_EQ(p.count, c.count) << c.n;
        // A wrong capacity has to end the test here, because the loop below uses it as the bound
        // for reading the table.
        ASSERT_EQ(p.capacity, c.capacity) << c.n;
        for (int i = 0; i < p.capacity; ++i)
            ASSERT_EQ(p.colours[i], CPaletteData::kUnsetColour) << c.n << " entry " << i;
        EXPECT_EQ(p.ranges.size(), 1u);
    }
}

TEST(Palette, AssignmentCopiesColoursAndRangesButNotTheBase)
{
    // The target starts out larger than the source in both colours and ranges, so the assignment
    // has to shrink it and leave nothing of the old contents behind.
    CPaletteData target = Palette(std::vector<uint32_t>(256, 7), {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}});
    target.filePath = PathOf("/a/target.xml");
    CPaletteData source = Palette({0x112233, 0x445566}, {{1, 2, 3, 1}});
    source.filePath = PathOf("/a/source.xml");
    source.guid.Data1 = 99;

    target = source;
    EXPECT_EQ(target.count, 2);
    EXPECT_EQ(target.capacity, 256);
    EXPECT_EQ(target.colours[1], 0x445566u);
    // Entry 2 held 7 before the assignment. Past the two colours copied, the table must be back at
    // the unset colour.
    EXPECT_EQ(target.colours[2], CPaletteData::kUnsetColour);
    EXPECT_EQ(target.ranges, source.ranges);
    // Path and GUID stay the target's own: Data1 is still its initial 0 and not the source's 99.
    EXPECT_EQ(target.filePath.name, Widen("target"));
    EXPECT_EQ(target.guid.Data1, 0u);

    // Copy construction differs from assignment: the new palette takes over the GUID, but it
    // starts without a path.
    CPaletteData copy(source);
    EXPECT_EQ(copy.guid.Data1, 99u);
    EXPECT_TRUE(copy.filePath.IsEmpty());
    EXPECT_EQ(copy.colours[0], 0x112233u);
    source.colours[0] = 0;  // the copy has a table of its own
    EXPECT_EQ(copy.colours[0], 0x112233u);
}

TEST(Palette, SameColoursComparesWhatAPaletteSaves)
{
    const CPaletteData base = Palette({1, 2, 3}, {{0, 2, 4, 1}});
    CPaletteData beyondInUse = base;
    // Entry 5 lies past the three colours in use but within the 256 of the table, so it can be
    // written and still must not count as a difference.
    beyondInUse.colours[5] = 9;
    CPaletteData colourInUse = base;
    colourInUse.colours[2] = 9;
    CPaletteData emptyWithTable;
    emptyWithTable.SetSize(0);
    const struct {
        const char* what;
        CPaletteData a, b;
        bool same;
    } cases[] = {
        {"a copy", base, base, true},
        {"an entry past the colours in use", base, beyondInUse, true},
        {"a colour in use", base, colourInUse, false},
        {"one colour more", base, Palette({1, 2, 3, 0xFFFF00FF}, {{0, 2, 4, 1}}), false},
        {"another range", base, Palette({1, 2, 3}, {{0, 2, 4, 0}}), false},
        {"no table and an empty one", CPaletteData(), emptyWithTable, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SameColours(c.a, c.b), c.same) << c.what;
        // Asking both ways round catches a comparison that walks just one side's colours or ranges
        // and misses what the other has in addition.
        EXPECT_EQ(SameColours(c.b, c.a), c.same) << c.what << ", the other way";
    }
}

TEST(Palette, SavedAsXmlGivesTheFileBytesExactly)
{
    ScratchDir dir;
    // Colours are stored as four bytes each, lowest byte first, in Base64: 00 00 00 FF and FF FF
    // FF FF become the groups AAAA, //// and //8=, the last padded because eight bytes are two
    // groups of three and two over.
    CPaletteData p = Palette({0xFF000000, 0xFFFFFFFF}, {{0, 1, 0, 0}});
    std::string path = dir.Name("example.xml");
    ASSERT_EQ(p.SaveFile(PathOf(path)), S_OK);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string bytes;
    // The result of fgetc stays an int until it has been compared with EOF; in a char, a byte of
    // FF could be taken for the end of the file.
    for (int c; (c = std::fgetc(f)) != EOF;)
        bytes += char(c);
    std::fclose(f);
    std::remove(path.c_str());
    EXPECT_EQ(bytes,
              "<?xml version=\"1.0\" ?><Palette>\r\n"
              "<colours>AAAA//////8=</colours><ColourRanges Count=\"1\"><ColourRange><first>0</first><last>1</last>"
              "<rate>0</rate><active>0</active></ColourRange>\r\n"
              "</ColourRanges>\r\n"
              "</Palette>\r\n");
}

TEST(Palette, XmlFileRoundTripKeepsColoursAndRanges)
{
    ScratchDir dir;
    // The top byte is 00 in two of these colours and FF in the other, and one rate is negative, so
    // a loss of the top byte or of the sign would show. The last colour is stored as EF CD AB 00,
    // which is where the text's ending vzasA comes from.
    CPaletteData p = Palette({0x000000, 0xFFFFFFFF, 0x00ABCDEF}, {{1, 2, 3, 1}, {0, 2, -4, 0}});
    std::string text = WriteXmlText(p);
    EXPECT_NE(text.find("<colours>AAAAAP/////vzasA</colours>"), std::string::npos) << text;

    std::string path = dir.Name("round.xml");
    ASSERT_EQ(p.SaveFile(PathOf(path)), S_OK);
    CPaletteData back;
    ASSERT_EQ(back.LoadFile(PathOf(path)), S_OK);
    EXPECT_EQ(back.count, 3);
    EXPECT_EQ(back.capacity, 256);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(back.colours[i], p.colours[i]);
    EXPECT_EQ(back.ranges, p.ranges);
    // Loading also records where the palette came from, though the palette had no path before.
    EXPECT_EQ(back.filePath.Join(), Widen(path));
    unlink(path.c_str());
}

TEST(Palette, EmptyColoursKeepThePreviousOnesAndMissingRangesRemoveTheirs)
{
    CPaletteData p = Palette({1, 2, 3, 4}, {{1, 2, 3, 4}});
    ReadXmlText(p, "<Palette><colours></colours></Palette>");
    EXPECT_EQ(p.count, 4);
    EXPECT_EQ(p.colours[3], 4u);
    EXPECT_TRUE(p.ranges.empty());
}

TEST(Palette, ColourBlockBeyondTheTableLimitLeavesThePaletteEmpty)
{
    // 65537 colours of zero: 262148 bytes, that is 87382 groups of three and two bytes more.
    std::string text = "<Palette><colours>" + std::string(87382 * 4, 'A') + "AAA=</colours></Palette>";
    // Starts with two colours so that the count of 0 must come from the refused block. An empty
    // colours element, by contrast, keeps the previous colours.
    CPaletteData p = Palette({1, 2}, {});
    ReadXmlText(p, text);
    EXPECT_EQ(p.count, 0);
    EXPECT_EQ(p.capacity, 256);
}

TEST(Palette, UnknownExtensionIsRefusedAndForgetsThePath)
{
    CPaletteData p = Palette({5}, {});
    p.filePath = PathOf("/a/old.xml");
    // The refused save clears even the path of another, earlier file, while the refused load
    // further down leaves the one colour in place.
    EXPECT_EQ(p.SaveFile(PathOf("/a/colours.txt")), E_NOTIMPL);
    EXPECT_TRUE(p.filePath.IsEmpty());
    EXPECT_EQ(p.LoadFile(PathOf("/a/colours.gif")), E_NOTIMPL);
    EXPECT_EQ(p.count, 1);
    // The extension is matched without regard to case. XML does not count as a palette file
    // extension here, although SaveFile and LoadFile accept it.
    EXPECT_TRUE(IsPaletteFileExtension(PathOf("/a/AMIGA.COP")));
    EXPECT_FALSE(IsPaletteFileExtension(PathOf("/a/amiga.xml")));
}

}  // namespace

// ---- Colour cycling ----

namespace {

constexpr int64_t kSixtieth = 16667;   // microseconds, just past 1/60 s

// The colours of entries [first, first + n) of out.
std::vector<uint32_t> Entries(const CPaletteData& p, int first, int n)
{
    // Two pointers in braces select the vector's iterator-pair constructor, since a pointer does
    // not convert to uint32_t. The entries asked for must lie within the table.
    return {p.colours.get() + first, p.colours.get() + first + n};
}

}  // namespace

TEST(ColourCycling, RangeAtSixtyStepsASecondTurnsOneColourEverySixtiethEachWay)
{
    struct Case {
        const char* name;
        int32_t flags;
        int64_t at;
        std::vector<uint32_t> shown;   // entries 1 to 4
    } cases[] = {
        {"start", 1, 0, {0xA, 0xB, 0xC, 0xD}},
        {"before the first step", 1, 16666, {0xA, 0xB, 0xC, 0xD}},
        {"one step: the last comes round to the first", 1, kSixtieth, {0xD, 0xA, 0xB, 0xC}},
        {"two steps", 1, 2 * kSixtieth, {0xC, 0xD, 0xA, 0xB}},
        {"a whole turn", 1, 4 * kSixtieth, {0xA, 0xB, 0xC, 0xD}},
        {"reversed, one step", 1 | kRangeReverse, kSixtieth, {0xB, 0xC, 0xD, 0xA}},
        {"reversed, three steps", 1 | kRangeReverse, 3 * kSixtieth, {0xD, 0xA, 0xB, 0xC}},
    };
    for (const Case& c : cases) {
        // The entries 0x1 and 0x2 on either side of the range would show a turn that reaches one
        // entry too far. Three reversed steps of four colours look like one forward step.
        const CPaletteData model = Palette({0x1, 0xA, 0xB, 0xC, 0xD, 0x2}, {{1, 4, 16384, c.flags}});
        CPaletteData shown;
        CycleColours(model, c.at, shown);
        EXPECT_EQ(Entries(shown, 1, 4), c.shown) << c.name;
        // The entries outside the range and the model itself stay as they are.
        EXPECT_EQ(shown.colours[0], 0x1u) << c.name;
        EXPECT_EQ(shown.colours[5], 0x2u) << c.name;
        EXPECT_EQ(Entries(model, 0, 6), (std::vector<uint32_t>{0x1, 0xA, 0xB, 0xC, 0xD, 0x2})) << c.name;
        EXPECT_EQ(shown.ranges, model.ranges) << c.name;
    }
}

TEST(ColourCycling, OnlyActiveRangesWithARateAndTwoColoursInUseTurn)
{
    struct Case {
        const char* name;
        CColourRange range;
        bool cycles;
    } cases[] = {
        {"active", {0, 3, 16384, 1}, true},
        {"flags of an active reversed range", {0, 3, 16384, 3}, true},
        {"not active", {0, 3, 16384, 0}, false},
        {"rate 0", {0, 3, 0, 1}, false},
        {"negative rate", {0, 3, -5, 1}, false},
        {"one colour", {2, 2, 16384, 1}, false},
        {"beyond the colours in use", {4, 9, 16384, 1}, false},
        {"partly beyond: two colours left", {2, 9, 16384, 1}, true},
    };
    for (const Case& c : cases) {
        const CPaletteData p = Palette({0xA, 0xB, 0xC, 0xD}, {c.range});
        EXPECT_EQ(RangeCycles(c.range, 4), c.cycles) << c.name;
        EXPECT_EQ(HasCyclingRange(p), c.cycles) << c.name;
        CPaletteData shown;
        CycleColours(p, 10 * kSixtieth, shown);
        // Just the ranges that stand still are compared, because a turning one can be back where
        // it began: the two colours left of range 2 to 9 have made five whole turns after ten
        // steps.
        if (!c.cycles) {
            EXPECT_EQ(Entries(shown, 0, 4), Entries(p, 0, 4)) << c.name;
        }
    }
    // A range that runs past the colours in use turns only those: 0xC and 0xD swap.
    CPaletteData shown;
    CycleColours(Palette({0xA, 0xB, 0xC, 0xD}, {{2, 9, 16384, 1}}), kSixtieth, shown);
    EXPECT_EQ(Entries(shown, 0, 4), (std::vector<uint32_t>{0xA, 0xB, 0xD, 0xC}));
}

TEST(ColourCycling, StepsAreCountedExactlyAndTheNextStepIsDueToTheMicrosecond)
{
    const CColourRange sixty{0, 3, 16384, 1};
    const CColourRange one{0, 3, 273, 1};   // the painters' one step a second
    EXPECT_EQ(CycleSteps(sixty, 0), 0);
    EXPECT_EQ(CycleSteps(sixty, 16666), 0);
    EXPECT_EQ(CycleSteps(sixty, 16667), 1);
    EXPECT_EQ(CycleSteps(sixty, 1000000), 60);
    EXPECT_EQ(CycleSteps(one, 1000000), 0);        // 273 is a hair under one a second
    // One step takes 16384 x 1000000 / (273 x 60) = 1000244.2 microseconds, so 1000245 is the
    // first whole microsecond at which it is complete.
    EXPECT_EQ(CycleSteps(one, 1000244), 0);
    EXPECT_EQ(CycleSteps(one, 1000245), 1);
    EXPECT_EQ(UntilNextCycleStep(sixty, 0), 16667);
    EXPECT_EQ(UntilNextCycleStep(sixty, 16667), 16667);   // 33334 is the first microsecond of step 2
    EXPECT_EQ(CycleSteps(sixty, 16667 + UntilNextCycleStep(sixty, 16667)), 2);
    // With a rate of 0 no step ever comes, and -1 says so; 0 would read as a step due at once.
    EXPECT_EQ(UntilNextCycleStep({0, 3, 0, 1}, 0), -1);
    // A week of play at the largest rate a file can give counts without overflowing.
    const int64_t week = int64_t(7) * 24 * 3600 * 1000000;
    // The product is about 7.8e22, far past the 9.2e18 an int64_t holds, so the expected value is
    // worked out in 128 bits. The quotient, about 4.8e12, fits 64 bits but not 32.
    EXPECT_EQ(CycleSteps({0, 3, INT32_MAX, 1}, week), int64_t(__int128(week) * INT32_MAX * 60 / (int64_t(16384) * 1000000)));
}
