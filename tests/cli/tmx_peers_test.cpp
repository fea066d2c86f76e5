// The map editor's own tools as peers: its example maps rendered by tmxrasterizer and by gesso-cli
// render, and a console map written as TMX, drawn by tmxrasterizer, exported to JSON and read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/clirun.h"
#include "model/charset.h"
#include "model/map.h"
#include "model/typeregistry.h"
#include "support/interop.h"
#include "support/scratchdir.h"

namespace {

namespace fs = std::filesystem;

// Where Debian's tiled package puts its example maps. PeersMissing() probes this folder, so on a
// system that keeps them elsewhere the tests that call it skip instead of failing.
const fs::path kExamples = "/usr/share/doc/tiled/examples";

// The map editor's tools and examples, or a reason to skip.
std::string PeersMissing()
{
    // Both programs are needed: tmxrasterizer draws the maps, and tiled does the JSON export at
    // the end of the console map test.
    if (interop::FindProgram("tmxrasterizer").empty() || interop::FindProgram("tiled").empty())
        return "the map editor (Debian's tiled, with tmxrasterizer) is not installed";
    if (!fs::exists(kExamples / "desert.tmx"))
        return "the map editor's examples are not in " + kExamples.string();
    // Pillow turns each PNG into raw pixels for ReadPicture(); without it no two pictures could be
    // compared.
    if (interop::Pillow().empty())
        return "Pillow is not installed";
    // An empty reason means that everything is there. The tests print any other text as their skip
    // message.
    return {};
}

// Runs one tool through the shell and returns its status, which callers compare with 0. The
// offscreen platform lets the Qt programs run without a display. The variable and the redirection
// wrap a single command, so a command holding a pipe or a semicolon would be covered only in part.
// The tool's own output is dropped, so a failure shows nothing but the status.
int Peer(const std::string& command)
{
    return interop::Run("QT_QPA_PLATFORM=offscreen " + command + " >/dev/null 2>&1");
}

// Converts the PNG to a raw file beside it ("theirs.png" gives "theirs.png.raw") and reads that,
// so the PNG's folder must be writable. The raw file is read only when the conversion succeeded;
// false means that either step failed.
bool ReadPicture(const fs::path& png, interop::RgbaImage& out)
{
    const fs::path raw = png.string() + ".raw";
    return interop::PillowToRaw(png, raw) == 0 && interop::ReadRawRgba(raw, out);
}

// Every pixel tmxrasterizer drew opaque is ours too, but for cells named to be left out.
struct Skip {
    // Pixel bounds, with x0 and y0 inside and x1 and y1 outside. A rectangle of zeros therefore
    // leaves out nothing, which is what the cases with {} rely on.
    int x0, y0, x1, y1;
};
// The order of the arguments matters: the peer's picture decides which pixels count, and ours must
// match there. A failed ASSERT leaves only this helper, so the calling test runs on after it.
void ExpectSamePixels(const fs::path& ours, const fs::path& theirs, std::initializer_list<Skip> skips = {})
{
    interop::RgbaImage a, b;
    ASSERT_TRUE(ReadPicture(ours, a));
    ASSERT_TRUE(ReadPicture(theirs, b));
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    int64_t compared = 0, differ = 0;
    std::string first;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            bool skipped = false;
            for (const Skip& s : skips)
                skipped = skipped || (x >= s.x0 && x < s.x1 && y >= s.y0 && y < s.y1);
            // The top byte is alpha. Where the peer left a pixel empty or translucent nothing is
            // compared.
            if (skipped || (b.At(x, y) >> 24) != 0xFF)
                continue;
            ++compared;
            // Alpha is masked off, so only the three colour bytes must agree. The increment runs
            // only when the colours differ, so every difference is counted while just the first
            // position, in row order, is kept.
            if ((a.At(x, y) & 0xFFFFFF) != (b.At(x, y) & 0xFFFFFF) && differ++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    // Guards against passing on nothing: if the peer drew an empty picture, no pixel would be
    // compared and none would differ. For a 64 by 64 picture, 4096 / 10 is 409, so at least 410
    // opaque pixels are needed.
    EXPECT_GT(compared, int64_t(a.width) * a.height / 10);
    EXPECT_EQ(differ, 0) << "first at " << first;
}

struct ExampleCase {
    // Becomes the last part of the gtest name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    const char* map;       // under the examples
    const char* hidden;    // an object layer both leave out, or null
    Skip skip;             // cells turned on the diagonal, which a cell keeps unturned
};

class TmxExamples : public testing::TestWithParam<ExampleCase> {};

// Draws one example with both programs from the same copied folder, then compares the two
// pictures. The whole example tree is copied, not just the map, so that the tilesets and images a
// map names by relative path are still found.
TEST_P(TmxExamples, RendersAsTheMapEditorRendersIt)
{
    if (const std::string why = PeersMissing(); !why.empty())
        GTEST_SKIP() << why;
    const ExampleCase& c = GetParam();
    ScratchDir dir;
    // The examples are copied, as a user's folder holds them, and never kept in the repository.
    fs::copy(kExamples, dir.path() / "examples", fs::copy_options::recursive);
    fs::path map = dir.path() / "examples" / c.map;
    fs::path forPeer = map;
    // The peer gets an unpacked copy while gesso-cli gets the .gz itself. stem() drops only the
    // last extension, so "orthogonal-outside.tmx.gz" unpacks to "orthogonal-outside.tmx", and it
    // stays in the same folder to keep relative paths valid.
    if (map.extension() == ".gz") {
        forPeer = map.parent_path() / map.stem();
        ASSERT_EQ(interop::Run("gzip -dc " + interop::Quote(map) + " > " + interop::Quote(forPeer)), 0);
    }
    const fs::path theirs = dir.path() / "theirs.png";
    // The leading space belongs to the option, so a case without a hidden layer adds nothing to
    // the command.
    std::string hide = c.hidden ? std::string(" --hide-layer ") + interop::Quote(std::string(c.hidden)) : std::string();
    ASSERT_EQ(Peer("tmxrasterizer" + hide + " " + interop::Quote(forPeer) + " " + interop::Quote(theirs)), 0);
    std::vector<std::string> args = {"render", map.string(), (dir.path() / "ours.png").string()};
    // The same layer has to be hidden on both sides, or its objects would count as differences.
    if (c.hidden)
        args.insert(args.end(), {"--hide-layer", c.hidden});
    const CliRun run = RunCli(dir, args);
    ASSERT_EQ(run.status, 0) << run.err;
    ExpectSamePixels(dir.path() / "ours.png", theirs, {c.skip});
}

// The island's rectangle is 16 pixels wide and 64 high: four cells of 16 by 16, one above the
// other, in column 22 (352 / 16) and rows 18 to 21 (from 288 / 16).
INSTANTIATE_TEST_SUITE_P(
    Cli, TmxExamples,
    testing::Values(ExampleCase{"Desert", "desert.tmx", nullptr, {}},
                    ExampleCase{"SewersWithATranslucentLayer", "sewers.tmx", nullptr, {}},
                    ExampleCase{"PerspectiveWallsOfLargeTiles", "perspective_walls.tmx", nullptr, {}},
                    ExampleCase{"IslandBut4CellsTurnedOnTheDiagonal", "rpg/island.tmx", "Objects", {352, 288, 368, 352}},
                    ExampleCase{"OrthogonalOutsideGzipped", "orthogonal-outside.tmx.gz", "Objects", {}}),
    [](const testing::TestParamInfo<ExampleCase>& i) { return std::string(i.param.name); });

// Object 1 lies on the cell grid. Object 2 has gid 2147483689, which is 2147483648 + 41: tile 41
// with TMX's horizontal flip bit set, at a place off the grid. TMX puts a tile object's y at its
// bottom edge, so y 48 with height 16 covers rows 32 to 47, and y 30 covers rows 14 to 29.
TEST(TmxTileObjects, DrawAsTheMapEditorDrawsThem)
{
    if (const std::string why = PeersMissing(); !why.empty())
        GTEST_SKIP() << why;
    ScratchDir dir;
    // The map names its image without a folder, so the image must lie beside t.tmx.
    fs::copy(kExamples / "rpg" / "beach_tileset.png", dir.path() / "beach_tileset.png");
    WriteBytes(dir.path() / "t.tmx",
               "<?xml version=\"1.0\"?>\n<map orientation=\"orthogonal\" width=\"4\" height=\"4\" tilewidth=\"16\" "
               "tileheight=\"16\"><tileset firstgid=\"1\" name=\"b\" tilewidth=\"16\" tileheight=\"16\"><image "
               "source=\"beach_tileset.png\"/></tileset><layer name=\"L\" width=\"4\" height=\"4\"><data "
               "encoding=\"csv\">149,149,149,149,149,149,149,149,149,149,149,149,149,149,149,149</data></layer>"
               "<objectgroup name=\"O\"><object id=\"1\" gid=\"40\" x=\"16\" y=\"48\" width=\"16\" height=\"16\"/>"
               "<object id=\"2\" gid=\"2147483689\" x=\"40\" y=\"30\" width=\"16\" height=\"16\"/></objectgroup></map>\n");
    const fs::path theirs = dir.path() / "theirs.png";
    ASSERT_EQ(Peer("tmxrasterizer " + interop::Quote(dir.path() / "t.tmx") + " " + interop::Quote(theirs)), 0);
    const CliRun run = RunCli(dir, {"render", (dir.path() / "t.tmx").string(), (dir.path() / "ours.png").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    ExpectSamePixels(dir.path() / "ours.png", theirs);
}

TEST(TmxExamplesRefused, IsometricAndHexagonalAreRefusedByName)
{
    if (const std::string why = PeersMissing(); !why.empty())
        GTEST_SKIP() << why;
    ScratchDir dir;
    // Only the first entry spells out std::pair; the list's type is deduced from it and the braced
    // entries convert to it. The staggered map is gzipped, so the refusal is also checked for a
    // map that must first be unpacked.
    for (auto [map, kind] : {std::pair{"isometric_grass_and_water.tmx", "isometric"},
                             {"isometric_staggered_grass_and_water.tmx.gz", "staggered"},
                             {"hexagonal-mini.tmx", "hexagonal"}}) {
        const CliRun run = RunCli(dir, {"render", (kExamples / map).string(), (dir.path() / "out.png").string()});
        EXPECT_EQ(run.status, 1) << map;
        EXPECT_NE(run.err.find(std::string(kind) + " map; Gesso reads orthogonal maps only"), std::string::npos) << run.err;
    }
}

// A Megadrive map of 6 x 4 cells over eight 8 x 8 characters, two frames, with flips, palette
// offsets 0 and 16 and priority.
void WriteConsoleMap(const fs::path& folder)
{
    CCharSet set;
    set.systemtype = kSystemMegadrive;
    set.characters.resize(8);
    for (size_t i = 0; i < 8; ++i) {
        set.characters[i].Resize(8, 8, 4);
        // Values stay within 0 to 15, as 4 bits need. The slope down the rows depends on the
        // character, so the eight differ, and none looks the same after a horizontal or a vertical
        // flip; a lost flip would therefore change the picture.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                set.characters[i].SetPixel(x, y, int32_t((x * 3 + y * (int(i) + 1)) % 16));
    }
    // The character set must be on disk before BuildFromFiles() reads it below.
    ASSERT_EQ(set.SaveFile(PathOf(folder / "blocks.sch")), S_OK);
    CMapAnimation map;
    ASSERT_EQ(map.BuildFromFiles(PathOf(folder / "blocks.sch"), CFilePath(), 1, 1), S_OK);
    // Two runs of 16 colours, because the highest index a cell can reach is palette offset 16 plus
    // pixel 15, or 31. The odd factors keep all 32 colours different, so a wrong offset shows;
    // colour 1, for example, is 0xFF255B35.
    std::vector<uint32_t> colours(32);
    for (size_t i = 0; i < 32; ++i)
        colours[i] = 0xFF000000u | uint32_t((i * 37 % 256) << 16 | (i * 91 % 256) << 8 | (i * 53 % 256));
    map.palette.SetColours(32, colours.data());
    map.maps.resize(2);
    for (size_t f = 0; f < 2; ++f) {
        map.maps[f].SetSize(6, 4);
        for (int i = 0; i < 24; ++i) {
            // The frame number shifts the block and the palette offset but not the flags, so the
            // two frames differ. Cell 9 of frame 0 gets block 27 % 8 = 3, offset 16, a horizontal
            // flip and priority; in frame 1 it gets block 4 and offset 0 with the same flags.
            CMapCell& c = map.maps[f].cells[size_t(i)];
            c.block = (i * 3 + int(f)) % 8;
            c.paletteOffset = (i + int(f)) % 3 == 0 ? 16 : 0;
            c.flags = (i % 2 ? CMapCell::kHFlip : 0) | (i % 5 == 1 ? CMapCell::kVFlip : 0) |
                      (i % 7 == 2 ? CMapCell::kPriority : 0);
        }
    }
    ASSERT_EQ(map.SaveFile(PathOf(folder / "level.map")), S_OK);
}

// One map goes two ways round: to TMX and back, and to TMX, through the editor's JSON export, and
// back. Each frame is also drawn by both programs in between, so an error that writing and reading
// both make, and so cancel out, can still show in the pictures.
TEST(TmxConsoleMap, WrittenAsTmxItDrawsReadsAndExportsAsTheMap)
{
    if (const std::string why = PeersMissing(); !why.empty())
        GTEST_SKIP() << why;
    ScratchDir dir;
    WriteConsoleMap(dir.path());
    const fs::path tmx = dir.path() / "level.tmx";
    CliRun run = RunCli(dir, {"convert", (dir.path() / "level.map").string(), tmx.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    for (int k = 1; k <= 2; ++k) {
        const fs::path theirs = dir.path() / ("frame" + std::to_string(k) + ".png");
        // The TMX names its layers from "Frame 1", while --frame counts from 0, hence k here and k
        // - 1 below. --show-layer picks the one frame, and --ignore-visibility draws it even if
        // the file marks that layer hidden.
        ASSERT_EQ(Peer("tmxrasterizer --ignore-visibility --show-layer " + interop::Quote("Frame " + std::to_string(k)) +
                       " " + interop::Quote(tmx) + " " + interop::Quote(theirs)), 0);
        const fs::path ours = dir.path() / ("ours" + std::to_string(k) + ".png");
        run = RunCli(dir, {"render", "--frame", std::to_string(k - 1), (dir.path() / "level.map").string(), ours.string()});
        ASSERT_EQ(run.status, 0) << run.err;
        ExpectSamePixels(ours, theirs);
    }
    const std::string before = ReadBytes(dir.path() / "level.map");
    run = RunCli(dir, {"convert", tmx.string(), (dir.path() / "back.map").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    // Whole files are compared byte for byte, so whatever the .map format stores has to survive,
    // priority included, which the pictures need not show.
    EXPECT_EQ(ReadBytes(dir.path() / "back.map"), before);
    const fs::path json = dir.path() / "exported.json";
    // The editor reads the TMX and writes the JSON itself, so this also checks that it understands
    // the file and that its own form of JSON can be read.
    ASSERT_EQ(Peer("tiled --export-map json " + interop::Quote(tmx) + " " + interop::Quote(json)), 0);
    run = RunCli(dir, {"convert", json.string(), (dir.path() / "again.map").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir.path() / "again.map"), before);
}

}  // namespace
