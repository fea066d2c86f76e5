// gesso-cli render end to end: the pictures it writes hold the pixels the editor's view draws.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/bitmap.h"
#include "model/charset.h"
#include "model/map.h"
#include "model/objectmap.h"
#include "support/clirun.h"
#include "support/scratchdir.h"

namespace {

constexpr uint32_t kGrey = 0x505050;         // beyond the picture
constexpr uint32_t kWhite = 0xFFFFFF;

CliRun Render(const ScratchDir& dir, std::vector<std::string> args, const std::string& tool = CliTool())
{
    args.insert(args.begin(), "render");
    return RunCliIn(dir, args, tool);
}

// The picture as shown colours 0xRRGGBB, row by row.
struct Shown {
    int width = 0, height = 0;
    std::vector<uint32_t> colours;
    uint32_t At(int x, int y) const { return colours[size_t(y) * size_t(width) + size_t(x)]; }
};

Shown ReadShown(const ScratchDir& dir, const std::string& file)
{
    CBitmapData b;
    Shown s;
    EXPECT_EQ(b.LoadFile(dir.Path(file)), S_OK) << file;
    s.width = b.image.sizex;
    s.height = b.image.sizey;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const uint32_t v = uint32_t(b.image.Pixel(x, y));
            s.colours.push_back((b.image.HoldsColours() ? v : b.palette.ColourAt(v)) & 0xFFFFFF);
        }
    return s;
}

const uint32_t kColours[] = {0x000000, 0x0000FF, 0xFF0000, 0x00FF00, 0x123456, 0xABCDEF};

constexpr int kPictureWidth = 40, kPictureHeight = 24;

// A picture whose pixel (x, y) has colour (x + 2y) mod 6.
CBitmapData Picture()
{
    CBitmapData b;
    b.palette.SetColours(6, kColours);
    b.image.Resize(kPictureWidth, kPictureHeight, 8);
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x)
            b.image.SetPixel(x, y, (x + 2 * y) % 6);
    return b;
}

struct BitmapCase {
    const char* name;
    std::vector<std::string> options;
    int num, den;
    int width, height;  // of the written picture
    int scrollX, scrollY;
};

class RenderBitmap : public testing::TestWithParam<BitmapCase> {};

// Each picture pixel shows the document pixel under it, logical point / zoom, and grey beyond.
TEST_P(RenderBitmap, ShowsEachDocumentPixelUnderTheZoomAndGreyBeyond)
{
    const BitmapCase& c = GetParam();
    ScratchDir dir;
    const CBitmapData picture = Picture();
    ASSERT_EQ(CBitmapData(picture).SaveFile(dir.Path("in.bmp")), S_OK);
    for (const char* out : {"out.png", "out.bmp"}) {
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"in.bmp", out});
        CliRun run = Render(dir, args);
        ASSERT_EQ(run.status, 0) << run.err;
        const Shown shown = ReadShown(dir, out);
        ASSERT_EQ(shown.width, c.width) << out;
        ASSERT_EQ(shown.height, c.height) << out;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const int dx = (x + c.scrollX) * c.den / c.num, dy = (y + c.scrollY) * c.den / c.num;
                const uint32_t expected = dx < kPictureWidth && dy < kPictureHeight ? kColours[picture.image.Pixel(dx, dy)] : kGrey;
                ASSERT_EQ(shown.At(x, y), expected) << out << " at " << x << ", " << y;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Zooms, RenderBitmap,
    testing::Values(BitmapCase{"Zoom8", {"--zoom", "8/1", "--size", "330,200"}, 8, 1, 330, 200, 0, 0},
                    BitmapCase{"Zoom1", {"--zoom=1/1", "--size", "45,27"}, 1, 1, 45, 27, 0, 0},
                    BitmapCase{"Zoom1Of8", {"--zoom", "1/8", "--size", "9,7"}, 1, 8, 9, 7, 0, 0},
                    BitmapCase{"WholeZoomedDocumentByDefault", {"--zoom", "1/8"}, 1, 8, 5, 3, 0, 0},
                    BitmapCase{"Scrolled", {"--zoom", "4/1", "--scroll", "150,90", "--size", "30,20"}, 4, 1, 30, 20, 150, 90},
                    BitmapCase{"ZeroSideTakes256", {"--size", "0,3"}, 1, 1, 256, 3, 0, 0}),
    [](const testing::TestParamInfo<BitmapCase>& info) { return std::string(info.param.name); });

TEST(Render, PaletteAtFourHundredPercentShowsColourKInRowsFourK)
{
    ScratchDir dir;
    CPaletteData palette;
    palette.SetColours(6, kColours);
    ASSERT_EQ(palette.SaveXml(dir.Path("palette.xml")), S_OK);
    CliRun run = Render(dir, {"--zoom", "4/1", "--size", "10,30", "palette.xml", "bars.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Shown shown = ReadShown(dir, "bars.png");
    ASSERT_EQ(shown.height, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(shown.At(x, y), y / 4 < 6 ? kColours[y / 4] : kGrey) << x << ", " << y;
}

// One-plane characters of 8 x 8, each given as the pixels that are set.
CCharSet Characters(const std::vector<std::vector<std::pair<int, int>>>& set)
{
    CCharSet chars;
    for (const auto& pixels : set) {
        CCharacter c;
        c.Resize(8, 8, 1);
        for (auto [x, y] : pixels)
            c.SetPixel(x, y, 1);
        chars.characters.push_back(c);
    }
    return chars;
}

class RenderMap : public testing::TestWithParam<bool> {};

// Two cells over ".chr" blocks (block 1 all set, block 0 clear); the attribute set's character 1
// has only its top-left pixel, drawn over the second cell through the attribute palette, which
// a character-set file takes from the map.
TEST_P(RenderMap, DrawsBlocksThroughTheMapPaletteAndAttributesOnRequest)
{
    const bool attributes = GetParam();
    ScratchDir dir;
    std::vector<std::pair<int, int>> all;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            all.emplace_back(x, y);
    ASSERT_EQ(Characters({{}, all}).SaveFile(dir.Path("blocks.chr")), S_OK);
    ASSERT_EQ(Characters({{}, {{0, 0}}}).SaveFile(dir.Path("attrs.chr")), S_OK);
    {
        CMapAnimation map;
        map.BuildFromFiles(dir.Path("blocks.chr"), dir.Path("attrs.chr"), 1, 1);
        const uint32_t colours[] = {0x000080, 0xFFA000};
        map.palette.SetColours(2, colours);
        map.maps.resize(1);
        map.maps[0].SetSize(2, 1);
        map.maps[0].At(0, 0).block = 1;
        map.maps[0].At(1, 0).attribute = 1;
        ASSERT_EQ(map.SaveFile(dir.Path("level.map")), S_OK);
    }
    std::vector<std::string> args = {"--zoom", "2/1", "--size", "36,18", "level.map", "out.png"};
    if (attributes)
        args.push_back("--attributes");
    CliRun run = Render(dir, args);
    ASSERT_EQ(run.status, 0) << run.err;
    const Shown shown = ReadShown(dir, "out.png");
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 36; ++x) {
            uint32_t expected = x >= 32 || y >= 16 ? kGrey : x < 16 ? 0xFFA000 : 0x000080;
            if (attributes && x >= 16 && x < 18 && y < 2)
                expected = 0xFFA000;
            ASSERT_EQ(shown.At(x, y), expected) << x << ", " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Attributes, RenderMap, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

// An object map over a 64 x 48 blue picture: in frame 0 a 16 x 16 red sprite at (8, 8)
// labelled "Hi" (its pixel (5, 5) is colour 0, transparent) and a green box; in frame 1 the sprite alone at (40, 24).
class ObjectMapScene {
public:
    ScratchDir dir;

    ObjectMapScene()
    {
        CBitmapData back;
        back.palette.SetColours(4, kColours);
        back.image.Resize(64, 48, 8);
        back.image.Fill(1);
        EXPECT_EQ(back.SaveFile(dir.Path("back.bmp")), S_OK);
        CBitmapData sprite;
        sprite.palette.SetColours(4, kColours);
        sprite.image.Resize(16, 16, 8);
        sprite.image.Fill(2);
        sprite.image.SetPixel(5, 5, 0);
        EXPECT_EQ(sprite.SaveFile(dir.Path("sprite.bmp")), S_OK);

        CAnimation map;
        map.background = dir.Path("back.bmp");
        map.spriteFiles = {dir.Path("sprite.bmp")};
        map.frames.resize(2);
        CSprite s;
        s.x = s.y = 8;
        s.script = u"Hi";
        map.frames[0].sprites.push_back(s);
        CBox b;
        b.x = 32;
        b.y = 4;
        b.sizex = 16;
        b.sizey = 12;
        b.type = 4;
        map.frames[0].boxes.push_back(b);
        s.x = 40;
        s.y = 24;
        map.frames[1].sprites.push_back(s);
        EXPECT_EQ(map.SaveFile(dir.Path("scene.xml")), S_OK);
    }
};

// Pixels mostly of the label colour (its glyphs are smoothed into the blue background) in the
// area where a label stands: baseline 9 below the object, the text rising above it.
int LabelPixels(const Shown& shown, int left, int baseline)
{
    int n = 0;
    for (int y = std::max(0, baseline - 12); y < std::min(shown.height, baseline + 3); ++y)
        for (int x = left; x < std::min(shown.width, left + 30); ++x) {
            const uint32_t c = shown.At(x, y);
            n += (c >> 16) >= 0xC0 && ((c >> 8) & 0xFF) >= 0xC0 && (c & 0xFF) <= 0x40;
        }
    return n;
}

TEST(Render, ObjectMapOverItsBackgroundShowsSelectionAndLabels)
{
    ObjectMapScene scene;
    CliRun run = Render(scene.dir, {"--text", "--select", "scene.xml", "out.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const Shown shown = ReadShown(scene.dir, "out.png");
    ASSERT_EQ(shown.width, 64);
    ASSERT_EQ(shown.height, 48);
    EXPECT_EQ(shown.At(9, 9), 0xFF0000u);   // sprite
    EXPECT_EQ(shown.At(13, 13), 0x0000FFu); // its colour 0 shows the background
    EXPECT_EQ(shown.At(7, 7), kWhite);      // selection marks at the corners
    EXPECT_EQ(shown.At(24, 24), kWhite);
    EXPECT_EQ(shown.At(40, 4), 0x00FF00u);  // a selected box's edge is two pixels wide
    EXPECT_EQ(shown.At(40, 5), 0x00FF00u);
    EXPECT_EQ(shown.At(40, 6), 0x0000FFu);
    EXPECT_GT(LabelPixels(shown, 8, 24 + 9), 0);
}

TEST(Render, FrameOptionDrawsThatFrame)
{
    ObjectMapScene scene;
    CliRun run = Render(scene.dir, {"--frame", "1", "scene.xml", "out.bmp"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Shown shown = ReadShown(scene.dir, "out.bmp");
    EXPECT_EQ(shown.At(41, 25), 0xFF0000u);
    EXPECT_EQ(shown.At(9, 9), 0x0000FFu);
    EXPECT_EQ(shown.At(40, 4), 0x0000FFu);  // no box in frame 1
}

// Without the text module beside the tool the picture still comes out, labels left out, and
// the user is told once.
TEST(Render, WithoutTheTextModuleLabelsAreLeftOutWithOneWarning)
{
    ObjectMapScene scene;
    const std::string tool = scene.dir.Name("gesso-cli");
    std::filesystem::copy_file(std::string(GESSO_BINARY_DIR) + "/gesso-cli", tool);
    CliRun run = Render(scene.dir, {"--text", "scene.xml", "out.png"}, tool);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("warning: labels are not drawn"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    const Shown shown = ReadShown(scene.dir, "out.png");
    EXPECT_EQ(shown.At(9, 9), 0xFF0000u);
    EXPECT_EQ(LabelPixels(shown, 8, 24 + 9), 0);
}

TEST(Render, FileThatCannotBeReadExitsOneAndWritesNothing)
{
    ScratchDir dir;
    dir.Write("broken.bmp", "BM not really a picture");
    CliRun run = Render(dir, {"broken.bmp", "out.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("broken.bmp"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.Name("out.png")));
}

}  // namespace
