// gesso-cli check per system (a picture that fits exactly, one character too many, one over two
// sub-palettes, one colour off the machine's, one flipped cell), tilemap refusing a picture that
// cannot fit, and the save warnings of convert with and without --strict.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>
#include <vector>

#include "model/bitmap.h"
#include "model/charset.h"
#include "model/map.h"
#include "model/objectmap.h"
#include "model/tilemapconvert.h"
#include "model/systemcolours.h"
#include "model/typeregistry.h"
#include "support/clirun.h"
#include "support/scratchdir.h"
#include "support/raster.h"

namespace {

// The cases pass bare names such as in.bmp for files saved through dir.Path, so the run has to
// resolve them against the scratch folder.
CliRun CliIn(const ScratchDir& dir, const std::vector<std::string>& args) { return RunCliIn(dir, args); }

// The result of the lookup is dereferenced at once, so the guid has to be one that the registry
// knows.
const CSystemRecord& System(const GUID& guid) { return *TypeRegistry().FindSystem(guid); }

// `count` different characters, 32 to a row, in the first sub-palette: a 2 in the top-left corner
// and the character's number in binary below; the palette in the system's own colours.
CBitmapData Numbered(const CSystemRecord& system, int count)
{
    // Cell i lies at column i % 32, row i / 32. Its top row holds the single 2, rows 1 to 4 hold
    // bits 0 to 31 of its number as 0 or 1, and rows 5 to 7 stay 0. As the 2 sits in one corner,
    // no two characters mirror each other, so the number of different ones stays the same whether
    // or not a system matches flipped characters.
    CBitmapData b;
    const int n = std::min(system.limits.paletteSize, 256);
    std::vector<uint32_t> colours(static_cast<size_t>(n));
    // The multiplier spreads the entries over the colour space, and Nearest moves each to a colour
    // the system can show. Without that step the pictures meant to fit could be reported for
    // colours off the system.
    for (int i = 0; i < n; ++i)
        colours[size_t(i)] = system.limits.colours.Nearest(uint32_t(i) * 0x2F7B45u);
    b.palette.SetColours(n, colours.data());
    // Rounded up to whole rows: a count of 40 gives 71 / 32 = 2 rows, and 257 gives 9.
    const int rows = (count + 31) / 32;
    b.image.Resize(256, rows * 8, 8);
    // Whole rows are filled, so cells from count on repeat the last number through std::min. With
    // a count of 40, cells 40 to 63 all show 39 and the picture still has 40 different characters.
    for (int i = 0; i < 32 * rows; ++i)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                b.image.SetPixel(i % 32 * 8 + x, i / 32 * 8 + y,
                                 y == 0 ? (x == 0 ? 2 : 0) : (y > 4 ? 0 : (std::min(i, count - 1) >> ((y - 1) * 8 + x)) & 1));
    return b;
}

// CaseName uses the numeric value as an index into its own list of names, so the two must keep the
// same order.
enum class Fault { None, OneTooMany, Spanning, OffColour, FlippedCell };

// The expected parts may hold placeholders, $N, $N1, $X, $Y, $S and $C, which the test fills in
// from the system's record. One row of text thus serves systems with different limits.
struct CheckCase {
    GUID system;
    Fault fault;
    int status;
    std::vector<std::string> expected;  // parts of the JSON
};

// The instantiated cases run as Systems/Check; the plain TEST(Check, ...) functions further down
// form a separate suite and do not use this fixture.
class Check : public testing::TestWithParam<CheckCase> {};

// Builds a picture or map with the one fault of the case, runs check on it, and looks for each
// expected part in the output after filling in its placeholders.
TEST_P(Check, PrintsTheFindingsAsJson)
{
    const CheckCase& c = GetParam();
    const CSystemRecord& system = System(c.system);
    // The number of characters the system can address, and so the boundary between the case that
    // fits and the one with a character too many.
    const int n = int(system.Characters());
    ScratchDir dir;
    // A picture does not say which system it is for, so the option is required here; the map case
    // replaces the whole list.
    std::vector<std::string> args = {"check", "in.bmp", "--system", system.name};
    if (c.fault == Fault::FlippedCell) {
        // A map of the system, one of its cells flipped across.
        CTileMapOptions options;
        options.systemtype = system.guid;
        CMapAnimation map;
        CTileMapResult result;
        ASSERT_EQ(ConvertToTileMap(Numbered(system, 40), options, &map, &result), S_OK);
        // The set is saved beside the map because a reference that cannot be found is reported on
        // the error stream, which has to stay empty below.
        ASSERT_EQ(ConvertedCharSet(map)->SaveFile(dir.Path("in-set.xml")), S_OK);
        // The map is 32 cells wide, as the picture is 256 pixels, so this is cell 1 * 32 + 5 = 37,
        // at pixels 40,8. Those are the numbers expected where the system has no flip bit.
        map.maps[0].At(5, 1).flags = CMapCell::kHFlip;
        ASSERT_EQ(map.SaveFile(dir.Path("in.xml")), S_OK);
        args = {"check", "in.xml"};  // the map names its system
    } else {
        // The limit cases need exactly n or n + 1 different characters. The other faults use 40,
        // which gives a second row to place them in and leaves the count out of the findings.
        CBitmapData picture = Numbered(system, c.fault == Fault::None ? n : c.fault == Fault::OneTooMany ? n + 1 : 40);
        // The value is the first index past the first sub-palette, while the rest of the character
        // stays on indexes 0 to 2. Pixel (37, 11) falls in column 37 / 8 = 4, row 11 / 8 = 1,
        // which is character 32 + 4 = 36.
        if (c.fault == Fault::Spanning)
            picture.image.SetPixel(37, 11, system.limits.subPaletteSize);  // character (4, 1)
        // Numbered draws with indexes 0 to 2 alone, so entry 3 can be spoiled without touching
        // another pixel, and the one pixel set to it is the one place to report: column 70 / 8 =
        // 8, row 12 / 8 = 1, character 40.
        if (c.fault == Fault::OffColour) {
            picture.palette.colours[3] = 0x123457;
            picture.image.SetPixel(70, 12, 3);  // character (8, 1)
        }
        ASSERT_EQ(picture.SaveFile(dir.Path("in.bmp")), S_OK);
    }
    const CliRun run = CliIn(dir, args);
    // Status 0 means the file fits and 1 means there are findings. Findings belong to the normal
    // output, so the error stream stays empty in both cases.
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.back(), '\n');
    // Taken by value, since the placeholders are replaced in the string itself.
    for (std::string part : c.expected) {
        // $N1 has to come before $N, which is its prefix. With n = 256, replacing $N first would
        // turn "$N1" into "2561" instead of 257. All the pairs must have one type for the braced
        // list to compile, hence std::string for every value.
        for (auto [key, value] : {std::pair{"$N1", std::to_string(n + 1)}, std::pair{"$N", std::to_string(n)},
                                  std::pair{"$X", std::to_string(n % 32)}, std::pair{"$Y", std::to_string(n / 32)},
                                  std::pair{"$S", system.name},
                                  std::pair{"$C", [&] {
                                                // Room for six hex digits and the terminating zero.
                                                // The lambda returns a std::string, so nothing
                                                // points into this buffer once it has ended.
                                                char t[8];
                                                std::snprintf(t, sizeof t, "%06X", system.limits.colours.Nearest(0x123457));
                                                return std::string(t);
                                            }()}})
            for (size_t at; (at = part.find(key)) != std::string::npos;)
                part.replace(at, std::string(key).size(), value);
        EXPECT_NE(run.out.find(part), std::string::npos) << part << "\nin " << run.out;
    }
}

std::vector<CheckCase> Cases()
{
    // Each system gets five cases, one for each Fault. Only the flipped cell expects something
    // different from system to system.
    std::vector<CheckCase> cases;
    // flips says whether the system's cells have a horizontal flip bit, and so whether the flipped
    // map passes or gives a finding.
    const struct {
        GUID system;
        bool flips;
    } systems[] = {{kSystemNES, false},      {kSystemMasterSystem, true}, {kSystemMegadrive, true},
                   {kSystemSuperNES, true},  {kSystemGameboy, true},      {kSystemCommodore64, false},
                   {kSystemGameboyColor, true}, {kSystemGameboyAdvance, true}, {kSystemPCEngine, false}};
    for (const auto& s : systems) {
        // The comma after a number is part of the search text, so that 256 is not found at the
        // start of a longer number.
        cases.push_back({s.system, Fault::None, 0,
                         {"\"system\": \"$S\"", "\"fits\": true", "\"characters\": $N,", "\"addressable\": $N,",
                          "\"palettes\": 1,", "\"problemCount\": 0", "\"problems\": []"}});
        // Characters count from 0, so the first one past the limit has index n. For n = 256 that
        // is cell [0, 8], with 257 different characters against 256 addressable.
        cases.push_back({s.system, Fault::OneTooMany, 1,
                         {"\"fits\": false", "\"characters\": $N1,", "\"problemCount\": 1",
                          "{\"kind\": \"too-many-characters\", \"index\": $N, \"cell\": [$X, $Y]",
                          "\"text\": \"$N1 different characters; $S cells address $N\""}});
        cases.push_back({s.system, Fault::Spanning, 1,
                         {"\"kind\": \"spans-sub-palettes\", \"index\": 36, \"cell\": [4, 1], \"rect\": [32, 8, 8, 8], "
                          "\"place\": \"character (4, 1)\""}});
        // "value" is the palette index at fault, not the colour; the colour and the nearest one
        // the system has are given separately.
        cases.push_back({s.system, Fault::OffColour, 1,
                         {"\"kind\": \"colour-off-system\", \"index\": 40, \"cell\": [8, 1]", "\"value\": 3,",
                          "\"colour\": \"#123457\", \"nearest\": \"#$C\""}});
        // Where the flip can be stored the map passes and still counts 40 characters, so flipping
        // a cell adds none.
        if (s.flips)
            cases.push_back({s.system, Fault::FlippedCell, 0, {"\"fits\": true", "\"characters\": 40,"}});
        else
            cases.push_back({s.system, Fault::FlippedCell, 1,
                             {"\"kind\": \"flip\", \"index\": 37, \"cell\": [5, 1], \"rect\": [40, 8, 8, 8], "
                              "\"place\": \"cell (5, 1)\"",
                              "\"text\": \"flipped horizontally: $S cells have no horizontal flip bit\""}});
    }
    return cases;
}

std::string CaseName(const testing::TestParamInfo<CheckCase>& info)
{
    // GoogleTest accepts letters, digits and underscores in a parameter name, so the spaces have
    // to go: "Commodore 64" with an off-system colour becomes "Commodore64OffColour".
    std::string name = System(info.param.system).name;
    std::erase(name, ' ');
    const char* faults[] = {"Fits", "OneTooMany", "Spanning", "OffColour", "FlippedCell"};
    return name + faults[int(info.param.fault)];
}

INSTANTIATE_TEST_SUITE_P(Systems, Check, testing::ValuesIn(Cases()), CaseName);

// Valid files of each kind are made first, so that a run fails for the reason its row names and
// not for an unreadable input.
TEST(Check, WrongCommandLines)
{
    ScratchDir dir;
    ASSERT_EQ(Numbered(System(kSystemNES), 4).SaveFile(dir.Path("in.bmp")), S_OK);
    CTileMapOptions options;
    options.systemtype = kSystemNES;
    CMapAnimation map;
    CTileMapResult result;
    ASSERT_EQ(ConvertToTileMap(Numbered(System(kSystemNES), 4), options, &map, &result), S_OK);
    ASSERT_EQ(ConvertedCharSet(map)->SaveFile(dir.Path("map-set.xml")), S_OK);
    ASSERT_EQ(map.SaveFile(dir.Path("map.xml")), S_OK);
    CAnimation objects;
    objects.frames.resize(1);
    ASSERT_EQ(objects.SaveFile(dir.Path("objects.xml")), S_OK);
    // Status 2 is for a command that cannot be carried out as given, including a frame the map
    // lacks or a document of the wrong kind; status 1 is for a file that is not there. Frames
    // count from 0, so --frame 1 is already past the end of a map of one frame.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"check", "in.bmp"}, 2, "a picture names no system: give one with --system"},
        {{"check", "in.bmp", "--system", "Spectrum"}, 2, "unknown system \"Spectrum\""},
        {{"check", "gone.bmp", "--system", "NES"}, 1, "there is no such file"},
        {{"check"}, 2, "check takes one file"},
        {{"check", "map.xml", "--frame", "1"}, 2, "the map has 1 frames"},
        {{"check", "objects.xml", "--system", "NES"}, 2, "check takes a picture, a character set or a tiled map"},
    };
    for (const auto& c : cases) {
        const CliRun run = CliIn(dir, c.args);
        EXPECT_EQ(run.status, c.status) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // A failed run prints nothing on standard output, so a program reading the JSON does not
        // receive part of a document.
        EXPECT_EQ(run.out, "");
    }
}

// No --system is given, yet the messages speak of NES sub-palettes, so this also fixes the system
// that tilemap assumes here.
TEST(TileMapCheck, PictureThatCannotFitIsRefusedWithItsPlaces)
{
    ScratchDir dir;
    // The pixels set below give the first area indexes 4, 5 and 6 and the second 9 and 10, on top
    // of the 0, 1 and 2 already there. The first area thus uses six indexes but is reported with
    // five colours: entries of the same colour count once.
    CBitmapData picture = Numbered(System(kSystemNES), 40);
    // Characters (4, 1) and (8, 1) of more colours than an NES sub-palette holds: no packing mends them.
    for (int x : {37, 38, 39})
        picture.image.SetPixel(x, 11, x - 33);
    for (int x : {65, 66})
        picture.image.SetPixel(x, 9, x - 56);
    ASSERT_EQ(picture.SaveFile(dir.Path("level.bmp")), S_OK);
    const CliRun run = CliIn(dir, {"tilemap", "level.bmp", "level.set", "level.map"});
    EXPECT_EQ(run.status, 1);
    // The whole text is compared, so wording, order and colours are all fixed. Places are whole
    // areas of 2 x 2 characters: the pixels changed in character (4, 1) are reported from the
    // area's corner at 32,0.
    EXPECT_EQ(run.err, "gesso-cli: Cannot convert \"level.bmp\": 2 attribute areas fit no NES sub-palette:\n"
                       "  characters (4, 0) to (5, 1), which share a sub-palette, at pixels 32,0: 5 colours (#000000 "
                       "#00A844 #F87858 #58F898 #B8F818), more than one NES sub-palette holds (4, colour 0 shared by all)\n"
                       "  characters (8, 0) to (9, 1), which share a sub-palette, at pixels 64,0: 5 colours (#000000 "
                       "#00A844 #787878 #58F898 #F0D0B0), more than one NES sub-palette holds (4, colour 0 shared by all)\n");
    // A refusal must leave neither output behind, not even a partly written one.
    EXPECT_EQ(ReadBytes(dir.Name("level.set")), "");
    EXPECT_EQ(ReadBytes(dir.Name("level.map")), "");
}

// A NES picture of one attribute area of two sub-palettes (character (5, 0) in the second), and a
// Spectrum screen of one cell of three colours.
CBitmapData AreaPicture()
{
    // Adding 4, the size of an NES sub-palette, moves the pixels of character (5, 0) from indexes
    // 0 to 2 to 4 to 6, while the other three characters of its area stay in the first.
    CBitmapData picture = Numbered(System(kSystemNES), 40);
    for (int y = 0; y < 8; ++y)
        for (int x = 40; x < 48; ++x)
            picture.image.SetPixel(x, y, picture.image.Pixel(x, y) + 4);
    return picture;
}

TEST(Check, AttributeAreaAndColourClashArePlaced)
{
    ScratchDir dir;
    ASSERT_EQ(AreaPicture().SaveFile(dir.Path("area.bmp")), S_OK);
    CBitmapData screen;
    screen.palette.SetColours(16, ZxSpectrumColours().data());
    screen.image.Resize(256, 192, 4);
    // Odd columns get 7 and even ones 1, so each cell already has the two colours it may have and
    // any third one clashes.
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x)
            screen.image.SetPixel(x, y, x % 2 ? 7 : 1);
    // Column 45 / 8 = 5 and row 26 / 8 = 3 give cell 3 * 32 + 5 = 101. The pixel replaces one 7 of
    // many, so the cell now shows 1, 2 and 7.
    screen.image.SetPixel(45, 26, 2);
    ASSERT_EQ(screen.SaveFile(dir.Path("screen.bmp")), S_OK);
    // An attribute area is placed by its own coordinates, (2, 0), but its index and cell are those
    // of its first character, 4 and [4, 0]. The Spectrum screen has no character count, which
    // prints as null.
    const struct {
        const char* file;
        const char* system;
        std::vector<std::string> expected;
    } cases[] = {
        {"area.bmp", "NES", {"\"problemCount\": 1", "{\"kind\": \"attribute-area\", \"index\": 4, \"cell\": [4, 0], "
                             "\"rect\": [32, 0, 16, 16], \"place\": \"attribute area (2, 0)\", \"value\": 2, \"limit\": 1"}},
        {"screen.bmp", "ZX Spectrum", {"\"characters\": null", "\"problemCount\": 1",
                                       "{\"kind\": \"colour-clash\", \"index\": 101, \"cell\": [5, 3], "
                                       "\"rect\": [40, 24, 8, 8], \"place\": \"character (5, 3)\", \"value\": 3, "
                                       "\"limit\": 2, \"text\": \"3 colours in one 8 x 8 cell; ZX Spectrum shows two a cell\"}"}},
    };
    for (const auto& c : cases) {
        const CliRun run = CliIn(dir, {"check", c.file, "--system", c.system});
        EXPECT_EQ(run.status, 1) << run.err;
        for (const std::string& part : c.expected)
            EXPECT_NE(run.out.find(part), std::string::npos) << part << "\nin " << run.out;
    }
}

// Until a conversion packs the palette anew, the areas are the picture's and are refused.
TEST(TileMapCheck, NesPictureOfMixedAttributeAreasIsRefusedWithTheAreas)
{
    ScratchDir dir;
    ASSERT_EQ(AreaPicture().SaveFile(dir.Path("level.bmp")), S_OK);
    const CliRun run = CliIn(dir, {"tilemap", "level.bmp", "level.set", "level.map", "--system", "NES"});
    EXPECT_EQ(run.status, 1);
    // Its indexes do not fit, so it is packed; the area's colours are too many for one sub-palette.
    EXPECT_EQ(run.err, "gesso-cli: Cannot convert \"level.bmp\": 1 attribute area fits no NES sub-palette:\n"
                       "  characters (4, 0) to (5, 1), which share a sub-palette, at pixels 32,0: 5 colours (#000000 "
                       "#00A844 #F87858 #58F898 #B8F818), more than one NES sub-palette holds (4, colour 0 shared by all)\n");
    EXPECT_EQ(ReadBytes(dir.Name("level.map")), "");
}

// Each input has something that one of the output formats cannot hold, and the table pairs it with
// formats that lose it and formats that do not.
TEST(ConvertWarnings, SaidBeforeWritingAndRefusedWhenStrict)
{
    ScratchDir dir;
    CAnimation plain;
    plain.frames.resize(1);
    plain.frames[0].sprites.resize(2);
    ASSERT_EQ(plain.SaveFile(dir.Path("plain.xml")), S_OK);
    CAnimation flipped;
    flipped.frames.resize(1);
    flipped.frames[0].sprites.resize(2);
    // One sprite of the two is given an attribute, so the .frk message must count 1, while the
    // .box message counts both sprites.
    flipped.frames[0].sprites[1].special = 2;
    ASSERT_EQ(flipped.SaveFile(dir.Path("flipped.xml")), S_OK);
    CBitmapData deep;
    deep.palette.MakeDefault();
    // Four planes hold values 0 to 15, so the 20 set next does not fit. A picture format then has
    // to go to 8 bits, which is the warning expected.
    deep.image.Resize(8, 8, 4);
    SetAt(deep.image, 5, 20);
    ASSERT_EQ(deep.SaveFile(dir.Path("deep.xml")), S_OK);

    // An NES map with one cell flipped: the NES packing has no flip bits.
    {
        CTileMapOptions options;
        options.systemtype = kSystemNES;
        CMapAnimation map;
        CTileMapResult result;
        ASSERT_EQ(ConvertToTileMap(Numbered(System(kSystemNES), 8), options, &map, &result), S_OK);
        ASSERT_EQ(ConvertedCharSet(map)->SaveFile(dir.Path("nes-set.xml")), S_OK);
        // Saved before the cells are changed, so nes.xml stays the copy that converts under
        // --strict without a word.
        ASSERT_EQ(map.SaveFile(dir.Path("nes.xml")), S_OK);
        // The two changes go into different cells, so each format's message can be told apart:
        // .map reports the one flipped cell and .blk the one attribute above 255.
        map.maps[0].At(3, 0).flags = CMapCell::kHFlip;
        map.maps[0].At(4, 0).attribute = 300;
        ASSERT_EQ(map.SaveFile(dir.Path("flipped-nes.xml")), S_OK);
    }

    const std::string frk = "1 sprite has flips, palette offsets or attributes, which a \".frk\" file has no field for";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;   // part of it; "" for none at all
        bool written;
    } cases[] = {
        {{"convert", "plain.xml", "out.frk"}, 0, "", true},
        {{"convert", "flipped.xml", "out.frk"}, 0, "gesso-cli: warning: \"out.frk\": " + frk, true},
        {{"convert", "--strict", "flipped.xml", "out.frk"}, 1, "gesso-cli: Cannot write \"out.frk\": " + frk, false},
        {{"convert", "flipped.xml", "out.box"}, 0, "2 sprites are not written", true},
        {{"convert", "flipped.xml", "out.xml"}, 0, "", true},
        {{"convert", "deep.xml", "out.bmp"}, 0, "the picture of 4 planes has pixels up to 20: it is written at 8 bits", true},
        {{"convert", "--strict", "deep.xml", "out.png"}, 1, "it is written at 8 bits (--strict)", false},
        {{"convert", "--strict", "nes.xml", "out.map"}, 0, "", true},
        {{"convert", "flipped-nes.xml", "out.map"}, 0,
         "1 cell has a block, palette offset, flip or priority that NES cells cannot pack", true},
        {{"convert", "flipped-nes.xml", "out.blk"}, 0, "1 cell has an attribute outside 0 to 255", true},
    };
    for (const auto& c : cases) {
        // Several rows write the same output name. Without this, a file left by an earlier row
        // would pass for one written by a refused run.
        std::remove(dir.Name(c.args.back()).c_str());
        const CliRun run = CliIn(dir, c.args);
        EXPECT_EQ(run.status, c.status) << c.args[c.args.size() - 2] << " " << run.err;
        if (c.err.empty())
            EXPECT_EQ(run.err, "");
        else
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        // A warning alone still writes the file; under --strict the same loss gives status 1 and
        // no file at all.
        EXPECT_EQ(!ReadBytes(dir.Name(c.args.back())).empty(), c.written) << c.args.back();
    }
}

}  // namespace
