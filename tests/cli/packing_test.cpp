// gesso-cli tilemap packing pictures into sub-palettes: pictures built from known sub-palettes come
// back fitting, in no more sub-palettes, and drawn pixel for pixel; fixed colours keep their places.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/clirun.h"
#include "model/bitmap.h"
#include "model/map.h"
#include "model/palette.h"
#include "model/typeregistry.h"
#include "support/casename.h"
#include "support/scratchdir.h"

namespace {

// How the colours of the sub-palettes relate and how the characters are drawn from them.
// KnownPicture gives each value its meaning.
enum class Layout { Disjoint, Overlapping, SharedBackground, Mirrored };

// The picture is built from subPalettes sets of colours, so a packing with that many is known to
// exist and the test can use the number as an upper bound.
struct PackCase {
    const char* name;
    GUID system;
    Layout layout;
    int subPalettes;  // K, the sub-palettes the picture is built from
};

// Colours the system shows, all different: its fixed table, or levels spread over its channels.
std::vector<uint32_t> SystemColours(const CSystemRecord& system, std::mt19937& random)
{
    const CColourSpace& space = system.limits.colours;
    std::vector<uint32_t> out;
    // A fixed table can list a colour more than once, and a repeated colour would make two
    // sub-palettes overlap unasked. Both branches therefore add a colour only if it is new.
    if (space.IsFixed()) {
        for (uint32_t c : space.fixed)
            if (std::find(out.begin(), out.end(), c) == out.end())
                out.push_back(c);
    } else {
        // The number of draws is not the number of colours: with three bits a channel there are
        // just 8 * 8 * 8 = 512 different ones, and the repeats are dropped.
        for (int i = 0; i < 4096; ++i) {
            uint32_t c = 0;
            for (int ch = 0; ch < 3; ++ch)
                c = c << 8 | uint32_t(ChannelLevel(space.bits[ch], int(random() % (1u << space.bits[ch]))));
            if (std::find(out.begin(), out.end(), c) == out.end())
                out.push_back(c);
        }
    }
    // A fixed table comes in its own order up to here, so without the shuffle the sub-palettes
    // would be runs of neighbouring entries.
    std::shuffle(out.begin(), out.end(), random);
    return out;
}

// A picture of 8 x 8 characters (the NES's in 2 x 2 areas) each drawn from one of K sub-palettes.
// Each sub-palette shows whole in its first character; the rest take random parts of one.
CBitmapData KnownPicture(const PackCase& c, unsigned seed)
{
    // One generator with a given seed makes all choices, so a case gives the same picture in each
    // run of the same build. Adding, removing or reordering a draw changes everything after it.
    std::mt19937 random(seed);
    const CSystemRecord& system = *TypeRegistry().FindSystem(c.system);
    // Where slot 0 is transparent or the layout asks for it, one slot of each sub-palette goes to
    // a common background. A sub-palette of 16 then has 15 colours of its own.
    const bool shared = system.limits.colour0Transparent || c.layout == Layout::SharedBackground;
    const int size = system.limits.subPaletteSize - (shared ? 1 : 0);
    std::vector<uint32_t> pool = SystemColours(system, random);
    const uint32_t background = pool.back();
    // The background leaves the pool so that no sub-palette can also draw it as one of its own
    // colours.
    pool.pop_back();
    std::vector<std::vector<uint32_t>> subs(size_t(c.subPalettes));
    size_t next = 0;
    // An overlapping sub-palette begins with the last three colours of the one before, in reverse:
    // with 15 colours, slots 0, 1 and 2 take its 14, 13 and 12. With a size of 3 nothing else is
    // left, so all of them hold the same colours and a single one is enough.
    for (int k = 0; k < c.subPalettes; ++k)
        for (int i = 0; i < size; ++i) {
            // Overlapping sub-palettes share their first three colours with the one before.
            if (c.layout == Layout::Overlapping && k > 0 && i < 3)
                subs[size_t(k)].push_back(subs[size_t(k - 1)][size_t(size - 1 - i)]);
            else
                subs[size_t(k)].push_back(pool[next++ % pool.size()]);
        }
    // The NES chooses a sub-palette for 16 x 16 pixels at a time, so its four characters of an
    // area must share one. The 16 columns and 12 rows divide evenly by either area size.
    const int area = c.system == kSystemNES ? 2 : 1;
    const int columns = 16, rows = 12;
    CBitmapData b;
    b.image.Resize(columns * 8, rows * 8, 24);
    std::vector<uint32_t> motif(64);
    for (int ay = 0; ay < rows / area; ++ay)
        for (int ax = 0; ax < columns / area; ++ax) {
            const int n = ay * (columns / area) + ax;
            // The first K areas take the sub-palettes in order, which makes sure each is used.
            // Later areas pick one at random.
            const auto& sub = subs[size_t(n < c.subPalettes ? n : int(random() % unsigned(c.subPalettes)))];
            std::vector<uint32_t> use = sub;
            // At least one colour stays, and at most all of them. The background is added after
            // this cut, so it cannot be lost to it.
            if (n >= c.subPalettes) {
                std::shuffle(use.begin(), use.end(), random);
                use.resize(1 + random() % use.size());
            }
            if (shared)
                use.push_back(background);
            for (int cy = 0; cy < area; ++cy)
                for (int cx = 0; cx < area; ++cx) {
                    // Mirrored layouts draw one of a few motifs of the sub-palette, often mirrored.
                    const unsigned pick = c.layout == Layout::Mirrored ? random() % 3 : unsigned(random());
                    // Outside the mirrored layout the first pixels go through the colours in use
                    // one by one, so each appears at least once, and the rest are random. A
                    // mirrored motif depends on pick alone: with 15 colours, pick 1 and pixel 10
                    // give (7 + 1300 + 2) % 15 = 4.
                    for (size_t i = 0; i < motif.size(); ++i)
                        motif[i] = c.layout == Layout::Mirrored
                                       ? sub[(pick * 7 + i * i * 13 + i / 5) % sub.size()]
                                       : use[i < use.size() ? i : random() % use.size()];
                    // Pick is 0 to 2 here, so the background lands on one of the first three
                    // pixels of the top row.
                    if (c.layout == Layout::Mirrored && shared)
                        motif[pick] = background;
                    const bool mirror = c.layout == Layout::Mirrored && (random() & 1);
                    for (int y = 0; y < 8; ++y)
                        for (int x = 0; x < 8; ++x)
                            b.image.SetPixel((ax * area + cx) * 8 + x, (ay * area + cy) * 8 + y,
                                             int32_t(motif[size_t(y * 8 + (mirror ? 7 - x : x))]));
                }
        }
    return b;
}

// Column x moves to width - 1 - x. As the picture is a whole number of characters and areas wide,
// each area arrives complete on the other side, with the same colours as before.
CBitmapData MirroredAcross(const CBitmapData& b)
{
    CBitmapData m;
    m.image.Resize(b.image.sizex, b.image.sizey, b.image.numplanes);
    for (int y = 0; y < b.image.sizey; ++y)
        for (int x = 0; x < b.image.sizex; ++x)
            m.image.SetPixel(b.image.sizex - 1 - x, y, b.image.Pixel(x, y));
    m.palette = b.palette;
    return m;
}

// The summary's count of sub-palettes, or -1.
int SubPalettesOf(const std::string& summary)
{
    const size_t at = summary.find("sub-palettes: ");
    // The 14 is the length of the searched text, so atoi starts at the number. It gives 0 if no
    // digits follow, which the callers that ask for at least 1 also refuse.
    return at == std::string::npos ? -1 : std::atoi(summary.c_str() + at + 14);
}

// The colour every pixel of a picture shows.
std::vector<uint32_t> Shown(const CBitmapData& b)
{
    std::vector<uint32_t> out;
    for (int y = 0; y < b.image.sizey; ++y)
        for (int x = 0; x < b.image.sizex; ++x) {
            const int32_t v = b.image.Pixel(x, y);
            // The top byte is dropped in both cases, so pictures holding colours and pictures
            // holding indexes compare by what they show.
            out.push_back((b.image.HoldsColours() ? uint32_t(v) : b.palette.ColourAt(v)) & 0xFFFFFFu);
        }
    return out;
}

class PackKnown : public testing::TestWithParam<PackCase> {};

// Packs the picture, checks and draws the resulting map, and then packs its mirror image. The
// count may be lower than K, since the packer may find a tighter fit than the one the picture was
// built from.
TEST_P(PackKnown, FitsInAtMostItsSubPalettesAndDrawsThePictureBack)
{
    const PackCase& c = GetParam();
    const std::string system = TypeRegistry().FindSystem(c.system)->name;
    ScratchDir dir;
    CBitmapData picture = KnownPicture(c, 11);
    ASSERT_EQ(picture.SaveFile(dir.Path("in.png")), S_OK);
    ASSERT_EQ(MirroredAcross(picture).SaveFile(dir.Path("mirrored.png")), S_OK);

    CliRun run = RunCli(dir, {"tilemap", dir.Name("in.png"), dir.Name("out.xml"), dir.Name("out.map"), "--system", system});
    ASSERT_EQ(run.status, 0) << run.err;
    const int made = SubPalettesOf(run.out);
    EXPECT_GE(made, 1) << run.out;
    EXPECT_LE(made, c.subPalettes) << run.out;

    CliRun check = RunCli(dir, {"check", dir.Name("out.map")});
    EXPECT_EQ(check.status, 0) << check.out;
    CliRun render = RunCli(dir, {"render", dir.Name("out.map"), dir.Name("back.png")});
    ASSERT_EQ(render.status, 0) << render.err;
    CBitmapData back;
    ASSERT_EQ(back.LoadFile(dir.Path("back.png")), S_OK);
    ASSERT_EQ(back.image.sizex, picture.image.sizex);
    ASSERT_EQ(back.image.sizey, picture.image.sizey);
    // Compared inside EXPECT_TRUE, so a mismatch does not print two lists of 128 * 96 = 12288
    // colours.
    EXPECT_TRUE(Shown(back) == Shown(picture));

    CliRun mirrored = RunCli(dir, {"tilemap", dir.Name("mirrored.png"), dir.Name("m.xml"), dir.Name("m.map"), "--system", system});
    ASSERT_EQ(mirrored.status, 0) << mirrored.err;
    // Mirroring changes the order in which the areas are met but not their sets of colours, so the
    // count must not depend on that order.
    EXPECT_EQ(SubPalettesOf(mirrored.out), made);
}

INSTANTIATE_TEST_SUITE_P(
    Systems, PackKnown,
    testing::Values(PackCase{"MegadriveDisjoint", kSystemMegadrive, Layout::Disjoint, 4},
                    PackCase{"MegadriveOverlapping", kSystemMegadrive, Layout::Overlapping, 4},
                    PackCase{"MegadriveMirrored", kSystemMegadrive, Layout::Mirrored, 3},
                    PackCase{"SuperNesDisjoint", kSystemSuperNES, Layout::Disjoint, 8},
                    PackCase{"SuperNesOverlapping", kSystemSuperNES, Layout::Overlapping, 6},
                    PackCase{"SuperNesMirrored", kSystemSuperNES, Layout::Mirrored, 8},
                    PackCase{"MasterSystemDisjoint", kSystemMasterSystem, Layout::Disjoint, 2},
                    PackCase{"MasterSystemSharedBackground", kSystemMasterSystem, Layout::SharedBackground, 2},
                    PackCase{"MasterSystemMirrored", kSystemMasterSystem, Layout::Mirrored, 2},
                    PackCase{"NesDisjoint", kSystemNES, Layout::Disjoint, 4},
                    PackCase{"NesOverlapping", kSystemNES, Layout::Overlapping, 4},
                    PackCase{"NesMirrored", kSystemNES, Layout::Mirrored, 3}),
    [](const testing::TestParamInfo<PackCase>& info) { return std::string(info.param.name); });

// An indexed Megadrive picture whose characters keep to sub-palettes of 16, each character's
// top left pixel slot 0, which holds one colour in all four.
CBitmapData IndexedOverPalette(CPaletteData* palette)
{
    std::vector<uint32_t> colours;
    // Red follows the low three bits of the index and green the high three, with one blue for all,
    // so the 64 colours start out different.
    for (int i = 0; i < 64; ++i)
        colours.push_back(uint32_t(ChannelLevel(3, i & 7)) << 16 | uint32_t(ChannelLevel(3, i >> 3)) << 8 | 0x24);
    // Slots 16, 32 and 48 take the colour of slot 0. Every other colour keeps a single place, so a
    // shown colour still tells its index, except for the shared one.
    for (int k = 1; k < 4; ++k)
        colours[size_t(k * 16)] = colours[0];
    palette->SetColours(64, colours.data());
    CBitmapData b;
    b.palette = *palette;
    b.image.Resize(32, 16, 8);
    // The row term is a multiple of 4 and drops out, so columns 0 to 3 of characters use
    // sub-palettes 0 to 3 in both rows. Pixel 13,9 gets 16 + 1 + (39 + 45) % 15 = 26. Each
    // character shows all 16 colours of its sub-palette, so no two sub-palettes can be merged.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            b.image.SetPixel(x, y, (x / 8 + y / 8 * 4) % 4 * 16 + (x % 8 == 0 && y % 8 == 0 ? 0 : 1 + (x * 3 + y * 5) % 15));
    return b;
}

TEST(PackWithPalette, KeepsEveryIndexAndRefusesAForeignColourAtItsPixel)
{
    ScratchDir dir;
    CPaletteData palette;
    CBitmapData picture = IndexedOverPalette(&palette);
    ASSERT_EQ(palette.SaveFile(dir.Path("fixed.cop")), S_OK);
    // Given as true colour, so that only the palette file can put the colours in their places.
    CBitmapData truecolour;
    truecolour.image.Resize(32, 16, 24);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            truecolour.image.SetPixel(x, y, int32_t(palette.ColourAt(picture.image.Pixel(x, y))));
    ASSERT_EQ(truecolour.SaveFile(dir.Path("in.png")), S_OK);

    CliRun run = RunCli(dir, {"tilemap", dir.Name("in.png"), dir.Name("out.sch"), dir.Name("out.map"), "--palette", dir.Name("fixed.cop")});
    ASSERT_EQ(run.status, 0) << run.err;
    // All four are needed, because each one is shown in full by some character.
    EXPECT_EQ(SubPalettesOf(run.out), 4) << run.out;
    CMapAnimation map;
    ASSERT_EQ(map.LoadFile(dir.Path("out.map")), S_OK);
    ASSERT_EQ(map.palette.count, 64);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(map.palette.ColourAt(i) & 0xFFFFFFu, palette.ColourAt(i) & 0xFFFFFFu);
    // Each cell's sub-palette is the one the picture's indexes used.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(map.maps[0].At(x, y).paletteOffset, picture.image.Pixel(x * 8, y * 8) / 16 * 16);

    // One pixel of a colour the file lacks.
    truecolour.image.SetPixel(13, 9, 0x123456);
    ASSERT_EQ(truecolour.SaveFile(dir.Path("foreign.png")), S_OK);
    run = RunCli(dir, {"tilemap", dir.Name("foreign.png"), dir.Name("f.sch"), dir.Name("f.map"), "--palette", dir.Name("fixed.cop")});
    EXPECT_EQ(run.status, 1);
    // Pixel 13,9 lies in character 13 / 8 = 1, 9 / 8 = 1, whose top left corner is at 8,8. The
    // message must give all three.
    EXPECT_NE(run.err.find("character (1, 1) at pixels 8,8: pixel 13,9 is #123456"), std::string::npos) << run.err;
}

TEST(PackWithColourZero, PutsTheColourAtSlotZeroOfEverySubPalette)
{
    ScratchDir dir;
    CPaletteData palette;
    CBitmapData picture = IndexedOverPalette(&palette);
    ASSERT_EQ(picture.SaveFile(dir.Path("in.bmp")), S_OK);
    // The colour asked for is the one that IndexedOverPalette puts in slot 0 of its sub-palettes.
    CliRun run = RunCli(dir, {"tilemap", dir.Name("in.bmp"), dir.Name("out.sch"), dir.Name("out.map"), "--colour-zero", "#000024"});
    ASSERT_EQ(run.status, 0) << run.err;
    CMapAnimation map;
    ASSERT_EQ(map.LoadFile(dir.Path("out.map")), S_OK);
    const int subs = SubPalettesOf(run.out);
    ASSERT_GE(subs, 1);
    // Slot 0 of sub-palette k is entry k * 16 of the map's palette. The check covers the
    // sub-palettes the summary counts and leaves the rest of the palette open.
    for (int k = 0; k < subs; ++k)
        EXPECT_EQ(map.palette.ColourAt(k * 16) & 0xFFFFFFu, 0x000024u) << k;
}

// As the editor's Convert commands: a picture's or map's colours as a palette file, a map and a
// character set as pictures.
TEST(ConvertAcrossKinds, ColoursToAPaletteAndMapsAndSetsToPictures)
{
    ScratchDir dir;
    CPaletteData palette;
    CBitmapData picture = IndexedOverPalette(&palette);
    ASSERT_EQ(picture.SaveFile(dir.Path("in.bmp")), S_OK);
    ASSERT_EQ(RunCli(dir, {"tilemap", dir.Name("in.bmp"), dir.Name("out.sch"), dir.Name("out.map")}).status, 0);

    // Both sources must give the same 64 colours in the same places, so packing the indexed
    // picture has not moved any. The second round writes over the first one's file.
    for (const char* from : {"in.bmp", "out.map"}) {
        CliRun run = RunCli(dir, {"convert", dir.Name(from), dir.Name("colours.cop")});
        ASSERT_EQ(run.status, 0) << run.err;
        CPaletteData written;
        ASSERT_EQ(written.LoadFile(dir.Path("colours.cop")), S_OK);
        ASSERT_EQ(written.count, 64) << from;
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(written.ColourAt(i) & 0xFFFFFFu, palette.ColourAt(i) & 0xFFFFFFu) << from << " " << i;
    }

    CliRun run = RunCli(dir, {"convert", dir.Name("out.map"), dir.Name("drawn.bmp")});
    ASSERT_EQ(run.status, 0) << run.err;
    CBitmapData drawn;
    ASSERT_EQ(drawn.LoadFile(dir.Path("drawn.bmp")), S_OK);
    // The drawn map must stay indexed. Comparing the shown colours alone would also accept a
    // true-colour file.
    EXPECT_FALSE(drawn.image.HoldsColours());
    EXPECT_TRUE(Shown(drawn) == Shown(picture));

    run = RunCli(dir, {"convert", "--charset", dir.Name("out.sch"), dir.Name("sheet.bmp")});
    ASSERT_EQ(run.status, 0) << run.err;
    CBitmapData sheet, opened;
    ASSERT_EQ(sheet.LoadFile(dir.Path("sheet.bmp")), S_OK);
    ASSERT_EQ(opened.LoadFile(dir.Path("out.sch")), S_OK);
    EXPECT_EQ(sheet.image.sizex, opened.image.sizex);
    // Indexes are compared here, not colours. The width is checked as well, because a flat list of
    // values does not tell how the rows are cut.
    EXPECT_EQ(sheet.image.Values(), opened.image.Values());

    // A picture cannot become a map by convert: the command is refused as a wrong choice, with
    // status 2, and the message points to tilemap.
    run = RunCli(dir, {"convert", dir.Name("in.bmp"), dir.Name("level.map")});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("gesso-cli tilemap"), std::string::npos) << run.err;
}

}  // namespace
