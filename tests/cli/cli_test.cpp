// End-to-end runs of the built gesso-cli: convert, info, help, failures and usage errors.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "model/bitmap.h"
#include "model/charset.h"
#include "model/map.h"
#include "model/objectmap.h"
#include "model/palette.h"
#include "model/typeregistry.h"
#include "support/clirun.h"
#include "support/scratchdir.h"
#include "support/raster.h"

namespace {

// Each maker saves one small document as XML in the folder and returns its name there.
using Maker = std::function<std::string(const ScratchDir&)>;

// The makers return a value, and the ASSERT macros need a void function, so a failed save is
// reported with EXPECT and the name is returned anyway.
std::string MakePalette(const ScratchDir& dir)
{
    CPaletteData p;
    const uint32_t colours[] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456};
    p.SetColours(5, colours);
    p.ranges.push_back({1, 3, 2000, 1});
    EXPECT_EQ(p.SaveXml(dir.Path("palette.xml")), S_OK);
    return "palette.xml";
}

std::string MakeBitmap(const ScratchDir& dir)
{
    CBitmapData b;
    b.palette.MakeDefault();
    // Sizes and grid differ between the two axes, so a swapped width and height, or grid x and y,
    // would show in what info prints.
    b.image.Resize(5, 3, 8);
    for (size_t i = 0; i < b.image.PixelCount(); ++i)
        SetAt(b.image, i, int32_t(i * 7 % 256));
    b.gridx = 4;
    b.gridy = 2;
    EXPECT_EQ(b.SaveXml(dir.Path("bitmap.xml")), S_OK);
    return "bitmap.xml";
}

std::string MakeFont(const ScratchDir& dir)
{
    CCharSet set;
    set.MakeHexDigits();
    EXPECT_EQ(set.SaveXml(dir.Path("font.xml")), S_OK);
    return "font.xml";
}

// The font is written first because BuildFromFiles is given its path, and it stays in the folder
// for the runs of the command, which load the map by itself.
std::string MakeMap(const ScratchDir& dir)
{
    MakeFont(dir);
    CMapAnimation m;
    // Blocks of 2 x 2 characters of 8 x 8 pixels give the grid of [16, 16] that info is expected
    // to print.
    m.BuildFromFiles(dir.Path("font.xml"), CFilePath(), 2, 2);
    m.palette.MakeDefault();
    m.maps.resize(2);
    // maps.size() is 2 throughout the loop, so the six cells of both frames get blocks 2 to 7.
    for (CMapData& frame : m.maps) {
        frame.SetSize(3, 2);
        for (size_t i = 0; i < frame.cells.size(); ++i)
            frame.cells[i].block = int32_t(i + m.maps.size());
    }
    EXPECT_EQ(m.SaveXml(dir.Path("map.xml")), S_OK);
    return "map.xml";
}

// Everything goes into the first frame and the second stays empty, so an empty frame has to
// survive the round trip too.
std::string MakeObjectMap(const ScratchDir& dir)
{
    CAnimation a;
    a.palette.MakeDefault();
    a.frames.resize(2);
    CSprite s;
    s.x = 3;
    s.y = 4;
    // The angle brackets, ampersand and quotes have to be escaped in XML, and the script below has
    // a line break; the byte comparison fails if reading and writing treat any of them
    // differently.
    s.comment = u"hero <one> & \"two\"";
    s.script = u"walk\nleft";
    a.frames[0].sprites.push_back(s);
    a.frames[0].sprites.push_back(s);
    CBox box;
    box.sizex = 8;
    box.sizey = 6;
    a.frames[0].boxes.push_back(box);
    CPath path;
    path.points.resize(3);
    a.frames[0].paths.push_back(path);
    EXPECT_EQ(a.SaveXml(dir.Path("objects.xml")), S_OK);
    return "objects.xml";
}

// One row drives both tests: its maker and options serve convert and info alike, and the info
// members are looked for by the second.
struct RoundTripCase {
    const char* name;
    Maker make;
    std::vector<std::string> options;  // before IN OUT
    std::vector<std::string> info;     // members info prints for the file
};

class Convert : public testing::TestWithParam<RoundTripCase> {};

// The maker and the tool both write XML, so equal bytes show that loading and saving lost, added
// or reordered nothing.
TEST_P(Convert, XmlToXmlIsByteIdentical)
{
    ScratchDir dir;
    std::string in = dir.Name(GetParam().make(dir));
    std::vector<std::string> args = {"convert"};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    // Options go in front of the two files, and the output has its own name, so the input is still
    // there to compare with.
    args.insert(args.end(), {in, dir.Name("out.xml")});

    CliRun run = RunCli(dir, args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBytes(dir.Name("out.xml")), ReadBytes(in));
}

// Members are looked for one by one, so a new one can be added to the output without changing this
// table.
TEST_P(Convert, InfoReportsTheDocument)
{
    ScratchDir dir;
    std::string in = dir.Name(GetParam().make(dir));
    std::vector<std::string> args = {"info"};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    args.push_back(in);

    CliRun run = RunCli(dir, args);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_FALSE(run.out.empty());
    EXPECT_EQ(run.out.front(), '{');
    // Checks how the output ends; together with the brace at the front it frames the object.
    EXPECT_EQ(run.out.substr(run.out.size() - 2), "}\n") << "one object on one line";
    for (const std::string& member : GetParam().info)
        EXPECT_NE(run.out.find(member), std::string::npos) << member << " not in " << run.out;
}

// The character set needs --charset because its XML does not open as an ordinary document; the
// Failure table has the same font refused without the option. A palette has no size, so its width
// prints as null.
INSTANTIATE_TEST_SUITE_P(
    Documents, Convert,
    testing::Values(
        RoundTripCase{"Palette", MakePalette, {},
                      {"\"kind\": \"palette\"", "\"colours\": 5", "\"ranges\": 1", "\"width\": null"}},
        RoundTripCase{"Bitmap", MakeBitmap, {},
                      {"\"kind\": \"bitmap\"", "\"width\": 5", "\"height\": 3", "\"planes\": 8",
                       "\"colours\": 256", "\"grid\": [4, 2]", "\"frames\": 1"}},
        RoundTripCase{"Map", MakeMap, {},
                      {"\"kind\": \"map\"", "\"width\": 3", "\"height\": 2", "\"frames\": 2", "\"block\": [8, 8]",
                       "\"grid\": [16, 16]", "\"system\": \"Commodore 64\"", "\"characters\": 256"}},
        RoundTripCase{"ObjectMap", MakeObjectMap, {},
                      {"\"kind\": \"objectmap\"", "\"frames\": 2", "\"sprites\": 2", "\"boxes\": 1", "\"paths\": 1",
                       "\"grid\": [8, 8]"}},
        RoundTripCase{"CharSet", MakeFont, {"--charset"},
                      {"\"kind\": \"charset\"", "\"characters\": 256", "\"width\": 8", "\"height\": 8",
                       "\"system\": \"Commodore 64\""}}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

// A picture of 32 x 24 cut at 8 x 4 gives 4 columns and 6 rows, 24 characters.
TEST(Cli, GridCutsAPictureIntoCharacters)
{
    ScratchDir dir;
    CBitmapData picture;
    picture.palette.MakeDefault();
    picture.image.Resize(32, 24, 8);
    // 251 is no multiple of the width, so neighbouring tiles start with different values and a
    // wrong cut shows.
    for (size_t i = 0; i < picture.image.PixelCount(); ++i)
        SetAt(picture.image, i, int32_t(i % 251));
    if (FAILED(picture.SaveFile(dir.Path("tiles.bmp"))))
        GTEST_SKIP() << "pictures cannot be written yet";

    CliRun run = RunCli(dir, {"convert", "--charset", "--grid", "8,4", dir.Name("tiles.bmp"), dir.Name("tiles.xml")});
    ASSERT_EQ(run.status, 0) << run.err;
    CCharSet set;
    ASSERT_EQ(set.LoadFile(dir.Path("tiles.xml")), S_OK);
    ASSERT_EQ(set.characters.size(), 24u);
    // Character 5 is the second tile of the second row.
    EXPECT_EQ(set.characters[5].sizex, 8);
    // Character 5 is column 5 % 4 = 1, row 5 / 4 = 1, so its corner is picture pixel (8, 4), with
    // value 4 * 32 + 8 = 136.
    EXPECT_EQ(set.characters[5].Pixel(0, 0), picture.image.Pixel(8, 4));

    // Uses the other spelling of the option, with an equals sign. Cells of 16 x 12 cut the same
    // picture into 2 x 2 = 4 characters.
    run = RunCli(dir, {"info", "--charset", "--grid=16,12", dir.Name("tiles.bmp")});
    EXPECT_NE(run.out.find("\"characters\": 4"), std::string::npos) << run.out;
}

// Unlike convert, which fails on the same kind of file, info succeeds and says that it is no
// document.
TEST(Cli, FileThatOpensAsNoDocumentIsDescribedAsNone)
{
    ScratchDir dir;
    dir.Write("notes.txt", "hello");
    CliRun run = RunCli(dir, {"info", dir.Name("notes.txt")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"kind\": \"none\""), std::string::npos) << run.out;
}

TEST(Cli, InfoEscapesTheFileName)
{
    ScratchDir dir;
    MakePalette(dir);
    // A backslash would be a folder separator here; a quote, a tab and a byte that is not UTF-8 are not.
    const std::string name = "a \"q\"\tb\xFF\xC3\xA9.xml";
    // The palette is saved under a plain name and renamed, so only the command has to cope with
    // the odd one.
    std::rename(dir.Name("palette.xml").c_str(), dir.Name(name).c_str());
    CliRun run = RunCli(dir, {"info", dir.Name(name)});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("a \\\"q\\\"\\tb\\ufffd\xC3\xA9.xml\""), std::string::npos) << run.out;
}

// A map whose block file is gone converts and is described as before, with one warning line.
// A BMP named .pcx opens as the BMP it is, in every command, with one line on the error stream.
TEST(Cli, PictureOfAnotherFormatThanItsNameOpensAsItsContentWithOneLine)
{
    ScratchDir dir;
    CBitmapData b;
    b.palette.MakeDefault();
    b.image.Resize(5, 3, 8);
    ASSERT_EQ(b.SaveFile(dir.Path("real.bmp")), S_OK);
    // The bytes are copied unchanged, so the name alone says PCX.
    dir.Write("named.pcx", dir.Read("real.bmp"));
    const std::string line = "gesso-cli: \"" + dir.Name("named.pcx") + "\" is a BMP file; opened as BMP.\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"info", dir.Name("named.pcx")}, {"convert", dir.Name("named.pcx"), dir.Name("out.png")},
          {"render", dir.Name("named.pcx"), dir.Name("shown.png")}}) {
        SCOPED_TRACE(args[0]);
        CliRun run = RunCli(dir, args);
        EXPECT_EQ(run.status, 0) << run.err;
        // Compared in full: the remark must appear once, and nothing else with it, in each of the
        // three commands.
        EXPECT_EQ(run.err, line);
    }
    // A PNG file starts with one byte and then these three letters, so the output follows its own
    // extension and not the input's.
    EXPECT_EQ(dir.Read("out.png").substr(1, 3), "PNG");
}

// The reference is put into the saved XML as text, since the block file it names must never have
// existed.
TEST(Cli, MissingReferencesAreAWarningLineAndExitZero)
{
    ScratchDir dir;
    CMapAnimation map;
    map.maps.resize(1);
    map.maps[0].SetSize(2, 2);
    ASSERT_EQ(map.SaveXml(dir.Path("level.xml")), S_OK);
    std::string xml = ReadBytes(dir.Name("level.xml"));
    const std::string empty = "<blockfile></blockfile>";
    const size_t at = xml.find(empty);
    // Stops here if the element is written in another way; replace would throw on npos.
    ASSERT_NE(at, std::string::npos) << xml;
    xml.replace(at, empty.size(), "<blockfile>" + dir.Name("tiles.chr") + "</blockfile>");
    dir.Write("level.xml", xml);

    const std::string warning = "gesso-cli: warning: \"" + dir.Name("level.xml") + "\" names a file that is not found: \"" +
                                dir.Name("tiles.chr") + "\".\n";
    // Both commands read the same level.xml, which neither changes, so the same single warning is
    // expected from each.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"convert", dir.Name("level.xml"), dir.Name("level.map")},
                                                 std::vector<std::string>{"info", dir.Name("level.xml")}}) {
        CliRun run = RunCli(dir, args);
        EXPECT_EQ(run.status, 0) << args[0];
        EXPECT_EQ(run.err, warning) << args[0];
    }
}

// PNG rows are deflated in blocks on the thread pool: GESSO_THREADS sizes it, and the file's bytes
// are the same whatever the number of threads.
TEST(Cli, PngBytesDoNotDependOnTheThreads)
{
    ScratchDir dir;
    // Indexed and true-colour pictures are compared separately: the reference bytes start empty
    // for each kind.
    for (bool indexed : {false, true}) {
        ASSERT_EQ(MixedPicture(1000, 1500, indexed).SaveFile(dir.Path("in.bmp")), S_OK);
        std::string first;
        // The empty string stands for the variable not being set at all, which is a different case
        // from a value of 1.
        for (const char* threads : {"1", "3", ""}) {
            if (*threads)
                setenv("GESSO_THREADS", threads, 1);
            else
                unsetenv("GESSO_THREADS");  // one a core
            const CliRun run = RunCli(dir, {"convert", dir.Name("in.bmp"), dir.Name("out.png")});
            // Cleared before the assertion, which would otherwise leave the test with the variable
            // still set for the tests that follow.
            unsetenv("GESSO_THREADS");
            ASSERT_EQ(run.status, 0) << run.err;
            const std::string bytes = dir.Read("out.png");
            // The run with one thread comes first and supplies the bytes that the other two have
            // to match.
            if (first.empty())
                first = bytes;
            // Written as a plain truth test so that a mismatch does not print two whole pictures.
            EXPECT_TRUE(bytes == first) << "GESSO_THREADS=" << threads << (indexed ? ", indexed" : "");
        }
    }
}

// A picture whose file ends early is refused, with the sentence the editor shows, unless --partial
// takes what it holds; then the same sentence is a warning and the picture is written.
TEST(Cli, PictureThatEndsEarlyIsRefusedUnlessPartial)
{
    // The reason is the part shared by the refusal and the warning; the text around it is built
    // below. BMP and TGA lose their top rows, as their rows are stored from the bottom up.
    struct Case {
        const char* file;
        const char* reason;
    } cases[] = {
        {"bmp/truncated-rows.bmp", "the file ends before its pixels do; rows 0 to 1 are blank"},
        {"tga/truncated-rows.tga", "the file ends before its pixels do; rows 0 to 1 are blank"},
        {"pcx/truncated-rows.pcx", "the file ends before its pixels do; rows 1 to 2 are blank"},
        {"png/truncated-rows.png", "the file ends before its pixels do; rows 2 to 3 are blank"},
        {"iff/body-cut-short.lbm", "the file ends before its pixels do; rows 1 to 2 are blank"},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string in = std::string(GESSO_FIXTURES) + "/" + c.file;
        for (const char* command : {"convert", "info"}) {
            std::vector<std::string> args = {command, in};
            // info takes one file, so only convert gets an output name.
            if (args[0] == "convert")
                args.push_back(dir.Name("out.png"));
            CliRun run = RunCli(dir, args);
            EXPECT_EQ(run.status, 1) << command;
            EXPECT_EQ(run.err, "gesso-cli: Cannot open \"" + in + "\": " + c.reason +
                                   ". Give --partial to take what it holds.\n") << command;

            // Inserted right after the command, before the file names; the loop at the end of the
            // test puts the option last instead, so both positions are covered.
            args.insert(args.begin() + 1, "--partial");
            run = RunCli(dir, args);
            EXPECT_EQ(run.status, 0) << command;
            EXPECT_EQ(run.err, "gesso-cli: warning: \"" + in + "\" opens with what it holds: " + c.reason + ".\n")
                << command;
        }
        // The partial picture has to be a file that opens without trouble, not merely one that
        // exists.
        CBitmapData out;
        EXPECT_EQ(out.LoadFile(dir.Path("out.png")), S_OK);
        // Removed so that the next format cannot pass on the picture written for this one.
        std::remove(dir.Name("out.png").c_str());
    }
    // Drawing and cutting into characters take a broken picture only when told to, too.
    const std::string in = std::string(GESSO_FIXTURES) + "/tga/truncated-rows.tga";
    // Each list is a copy because --partial is added to it for the second run, which must then
    // succeed on the same file.
    for (std::vector<std::string> args : {std::vector<std::string>{"render", in, dir.Name("out.png")},
                                          std::vector<std::string>{"tilemap", in, dir.Name("out.xml"), dir.Name("out.map")}}) {
        EXPECT_EQ(RunCli(dir, args).status, 1) << args[0];
        args.push_back("--partial");
        EXPECT_EQ(RunCli(dir, args).status, 0) << args[0];
    }
}

// Status 1 stands for a file that could not be read or written, and 2 for a command line that
// makes no sense.
struct FailureCase {
    const char* name;
    std::vector<std::string> args;  // "@" is replaced by the scratch folder
    int status;
    const char* message;  // part of the one line on stderr; "@" as above
};

class Failure : public testing::TestWithParam<FailureCase> {};

TEST_P(Failure, ExitsWithOneClearLine)
{
    ScratchDir dir;
    MakePalette(dir);
    MakeFont(dir);
    dir.Write("notes.txt", "hello");
    // Name("") gives the folder with its separator, so "@gone.xml" becomes the full path of
    // gone.xml. Arguments and expected message go through the same function and therefore agree.
    auto expand = [&](std::string s) {
        for (size_t at; (at = s.find('@')) != std::string::npos;)
            s.replace(at, 1, dir.Name(""));
        return s;
    };
    std::vector<std::string> args;
    for (const std::string& a : GetParam().args)
        args.push_back(expand(a));

    CliRun run = RunCli(dir, args);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_NE(run.err.find(expand(GetParam().message)), std::string::npos) << run.err;
    // rfind with position 0 can match only at the start, so this is a test of the prefix.
    EXPECT_EQ(run.err.rfind("gesso-cli: ", 0), 0u) << run.err;
    // Usage errors are left out, as they may print the usage text as well. For the others the
    // first line break has to be the last character.
    if (GetParam().status == 1) {
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
}

// The fixture paths are joined to the macro by the compiler, so GESSO_FIXTURES must be a string
// literal. Rows that use "@a" or "@b" name files that do not exist: the command line has to be
// refused before any file is opened.
INSTANTIATE_TEST_SUITE_P(
    Table, Failure,
    testing::Values(
        FailureCase{"Missing", {"convert", "@gone.xml", "@out.xml"}, 1, "Cannot open \"@gone.xml\": there is no such file."},
        FailureCase{"MissingInfo", {"info", "@gone.bmp"}, 1, "Cannot open \"@gone.bmp\": there is no such file."},
        FailureCase{"UnknownExtension", {"convert", "@notes.txt", "@out.xml"}, 1, "unknown extension \".txt\""},
        FailureCase{"NotADocument", {"convert", "@font.xml", "@out.xml"}, 1,
                    "Cannot open \"@font.xml\": it is not a file of that kind."},
        FailureCase{"NotAFont", {"convert", "--charset", "@notes.txt", "@out.xml"}, 1, "unknown extension \".txt\""},
        FailureCase{"SaveUnknownExtension", {"convert", "@palette.xml", "@out.txt"}, 1,
                    "Cannot save \"@out.txt\": unknown extension \".txt\" for this kind of document."},
        FailureCase{"SaveNoFolder", {"convert", "@palette.xml", "@no/out.xml"}, 1,
                    "Cannot write \"@no/out.xml\": the folder does not exist."},
        FailureCase{"PaletteNotAsPicture", {"convert", "@palette.xml", "@out.bmp"}, 2,
                    "a palette cannot be written as a picture"},
        FailureCase{"TrueColourAsPalette", {"convert", GESSO_FIXTURES "/png/rgba.png", "@out.cop"}, 1,
                    "rgba.png\": it holds no palette to write (a true-colour picture keeps its colours in its pixels)."},
        FailureCase{"NoArguments", {}, 2, "no command given"},
        FailureCase{"UnknownCommand", {"paint", "@a.xml"}, 2, "unknown command \"paint\""},
        FailureCase{"OneFile", {"convert", "@palette.xml"}, 2, "Usage: gesso-cli convert"},
        FailureCase{"ThreeFiles", {"convert", "@a", "@b", "@c"}, 2, "Usage: gesso-cli convert"},
        FailureCase{"UnknownOption", {"convert", "--fast", "@a", "@b"}, 2, "unknown option --fast"},
        FailureCase{"GridWithoutValue", {"convert", "--charset", "@a", "@b", "--grid"}, 2, "--grid needs a value"},
        FailureCase{"BadGrid", {"convert", "--charset", "--grid", "0,8", "@a", "@b"}, 2, "--grid takes"},
        FailureCase{"GridWithoutCharSet", {"convert", "--grid", "8,8", "@a", "@b"}, 2, "--grid applies only"},
        FailureCase{"InfoTwoFiles", {"info", "@a", "@b"}, 2, "Usage: gesso-cli info"},
        // A .iff holding a sound, and a picture that reads as no pixels, are refused as they are read.
        FailureCase{"IffSound", {"convert", GESSO_FIXTURES "/iff/sound-8svx.iff", "@out.bmp"}, 1,
                    "sound-8svx.iff\": an IFF FORM of type \"8SVX\" is not a picture."},
        FailureCase{"NoPixels", {"convert", GESSO_FIXTURES "/iff/no-pixels.lbm", "@out.bmp"}, 1,
                    "no-pixels.lbm\": it holds no picture: its BMHD gives 0 x 0 pixels."}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// The help is built from the models' tables: every extension they test shows in it.
TEST(Cli, HelpListsTheCommandsAndEveryExtensionOfTheTables)
{
    ScratchDir dir;
    CliRun run = RunCli(dir, {"--help"});
    ASSERT_EQ(run.status, 0);
    for (const char* command : {"convert", "info"})
        EXPECT_NE(run.out.find(std::string("gesso-cli ") + command), std::string::npos) << command;
    std::vector<const char*> extensions;
    // A generic lambda, so it can take tables of different row types as long as each row has an
    // extension; rows without one are skipped.
    auto collect = [&](auto table) {
        for (const auto& row : table)
            if (row.extension)
                extensions.push_back(row.extension);
    };
    collect(PaletteFormats());
    collect(BitmapFormats());
    collect(MapFormats());
    collect(AnimationFormats());
    collect(CharSetFormats());
    // The space is searched for too, so that an extension is not taken as listed because a longer
    // one begins with it.
    for (const char* ext : extensions)
        EXPECT_NE(run.out.find(std::string(ext) + " "), std::string::npos) << ext;
}

}  // namespace
