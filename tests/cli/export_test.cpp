// gesso-cli export against the real tool chains: what each assembler or compiler makes of the source
// is byte for byte the binary export of the same document, under the symbols' names.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/bitmap.h"
#include "model/charset.h"
#include "model/map.h"
#include "model/objectmap.h"
#include "model/palette.h"
#include "model/typeregistry.h"
#include "support/casename.h"
#include "support/scratchdir.h"

namespace {

// The four kinds of document, written into the folder: a palette, character sets in each
// console's file, a tiled map of two frames and an object map of two frames.
void WriteDocuments(const ScratchDir& dir)
{
    CPaletteData palette;
    const uint32_t colours[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080};
    palette.SetColours(6, colours);
    // A failed ASSERT_EQ returns from this void helper alone. The calling test records the failure
    // but runs on, so its later steps may then complain about a file that was not saved.
    ASSERT_EQ(palette.SaveFile(dir.Path("colours.cop")), S_OK);

    CCharSet set;
    set.characters.resize(3);
    // Values run from 0 to 15, so four planes hold them whole and a two-plane file cuts them:
    // character 2 at x 7, y 7 gets (7 + 21 + 10) % 16 = 6, which two planes keep as 2.
    for (size_t i = 0; i < set.characters.size(); ++i) {
        set.characters[i].Resize(8, 8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                set.characters[i].SetPixel(x, y, int32_t((x + 3 * y + 5 * int(i)) % 16));
    }
    // Values past a format's planes keep their low bits, as the file does.
    for (const char* ext : {".set", ".chr", ".mch", ".gbc", ".sch", ".sf4", ".cgb", ".4bpp", ".pct"})
        ASSERT_EQ(set.SaveFile(dir.Path(std::string("tiles") + ext)), S_OK) << ext;

    CMapAnimation map;
    // The frames differ in size, 5 x 3 and then 4 x 3 cells, so the second cannot be written with
    // the first one's dimensions.
    for (int f = 0; f < 2; ++f) {
        map.maps.emplace_back();
        map.maps.back().SetSize(5 - f, 3);
        for (size_t i = 0; i < map.maps.back().cells.size(); ++i) {
            CMapCell& c = map.maps.back().cells[i];
            // The block numbers stay under the modulus: the last cell of frame 0 gets 14 * 7 = 98,
            // that of frame 1 gets 11 * 7 + 1 = 78. Each cell differs from the one before it in
            // block, flags and palette offset.
            c.block = int32_t(i * 7 + size_t(f)) % 200;
            c.flags = int32_t(i % 4);
            c.paletteOffset = int32_t(i % 2) * 16;
        }
    }
    // The file name begins with a digit, which a symbol may not. The jobs below therefore expect
    // an underscore put in front, as _1_level_xml.
    ASSERT_EQ(map.SaveFile(dir.Path("1-level.xml")), S_OK);

    CAnimation objects;
    objects.frames.resize(2);
    // The box offset of -2 and the path points (0, 0), (10, -1) and (20, -2) bring negative
    // numbers into the export, and the speed of 1.5 brings a fraction.
    for (int f = 0; f < 2; ++f) {
        CFrame& frame = objects.frames[size_t(f)];
        CSprite s;
        s.x = 100 + f, s.y = 40, s.z = 2, s.objdefn = 3;
        frame.sprites = {s, s};
        CBox b;
        b.x = 8, b.y = 16, b.sizex = 24, b.sizey = 8, b.type = 5, b.offsetx = -2;
        frame.boxes = {b};
        CPath p;
        p.points.resize(3);
        for (int k = 0; k < 3; ++k)
            p.points[size_t(k)].x = 10 * k, p.points[size_t(k)].y = -k;
        p.speed = 1.5;
        frame.paths = {p};
    }
    ASSERT_EQ(objects.SaveFile(dir.Path("objects.xml")), S_OK);
}

// One document exported for one system. The input must be a file that WriteDocuments saves, and
// the system is passed to --system as spelled here.
struct CExportJob {
    const char* input;
    const char* system;
    const char* symbol;  // what the file name makes of it
    // CMain alone reads this, to decide how many bytes an element gives. The assembler targets
    // compare finished bytes and do not depend on it.
    bool words;          // the data is 16-bit words
    const char* second = nullptr;  // the symbol of a second array after the first
};

// One tool chain with its documents. The build lines run inside the scratch folder, each job with
// its own value of $n, so every file they make must carry $n in its name or parallel jobs would
// overwrite each other.
struct CTarget {
    const char* name;
    const char* format;     // --as
    const char* extension;  // of the source written
    bool bigEndian;         // of the machines it is tried with
    std::vector<CExportJob> jobs;
    // Shell lines that make "$n.out" (the data's bytes) and "$n.sym" (the symbols) of "$n.src".
    const char* build;
};

// Each row becomes one test. The build steps are joined with && so that the symbol file appears
// only after the data was built. The C rows copy their own main program as the symbol file: there
// the real proof of the names is that the program compiles against the header and links with the
// source.
const CTarget kTargets[] = {
    {"Ca65", "ca65", ".s", false,
     {{"colours.cop", "NES", "colours_cop", false},
      {"tiles.set", "NES", "tiles_set", false},
      {"tiles.chr", "Commodore 64", "tiles_chr", false},
      {"1-level.xml", "NES", "_1_level_xml", true},
      {"objects.xml", "NES", "objects_xml", true},
      {"colours.cop", "PC Engine", "colours_cop", true},
      {"tiles.pct", "PC Engine", "tiles_pct", false},
      {"1-level.xml", "PC Engine", "_1_level_xml", true}},
     "ca65 $n.src -o $n.o && ld65 -C rom.cfg -o $n.out $n.o && od65 --dump-exports $n.o > $n.sym"},
    {"SdasZ80", "sdas", ".s", false,
     {{"colours.cop", "Master System", "colours_cop", false},
      {"colours.cop", "GameGear", "colours_cop", true},
      {"tiles.mch", "Master System", "tiles_mch", false},
      {"1-level.xml", "Master System", "_1_level_xml", true},
      {"objects.xml", "GameGear", "objects_xml", true}},
     "sdasz80 -o $n.rel $n.src && sdldz80 -i $n.ihx $n.rel >/dev/null && makebin -p $n.ihx $n.out && cp $n.rel $n.sym"},
    {"SdasGb", "sdas", ".s", false,
     {{"colours.cop", "Gameboy", "colours_cop", false},
      {"tiles.gbc", "Gameboy", "tiles_gbc", false},
      {"1-level.xml", "Gameboy", "_1_level_xml", true},
      {"objects.xml", "Gameboy", "objects_xml", true},
      {"colours.cop", "Gameboy Color", "colours_cop", true},
      {"tiles.cgb", "Gameboy Color", "tiles_cgb", false},
      {"1-level.xml", "Gameboy Color", "_1_level_xml", false, "_1_level_xml_attributes"}},
     "sdasgb -o $n.rel $n.src && sdldgb -i $n.ihx $n.rel >/dev/null && makebin -p $n.ihx $n.out && cp $n.rel $n.sym"},
    {"GasM68k", "gas", ".inc", true,
     {{"colours.cop", "Megadrive", "colours_cop", true},
      {"colours.cop", "Amiga", "colours_cop", true},
      {"tiles.sch", "Megadrive", "tiles_sch", false},
      {"1-level.xml", "Megadrive", "_1_level_xml", true},
      {"objects.xml", "Megadrive", "objects_xml", true}},
     "m68k-linux-gnu-as -o $n.o $n.src && m68k-linux-gnu-objcopy -O binary -j .rodata $n.o $n.out && "
     "m68k-linux-gnu-nm -g $n.o > $n.sym"},
    {"GasArm", "gas", ".inc", false,
     {{"colours.cop", "Super NES", "colours_cop", true},
      {"tiles.sf4", "Super NES", "tiles_sf4", false},
      {"1-level.xml", "Super NES", "_1_level_xml", true},
      {"objects.xml", "Super NES", "objects_xml", true},
      {"colours.cop", "Gameboy Advance", "colours_cop", true},
      {"tiles.4bpp", "Gameboy Advance", "tiles_4bpp", false},
      {"1-level.xml", "Gameboy Advance", "_1_level_xml", true}},
     "arm-none-eabi-as -o $n.o $n.src && arm-none-eabi-objcopy -O binary -j .rodata $n.o $n.out && "
     "arm-none-eabi-nm -g $n.o > $n.sym"},
    // The C program writes the array out in the machine's byte order, whatever the host's.
    {"GccBigEndian", "c", ".c", true,
     {{"colours.cop", "Megadrive", "colours_cop", true},
      {"tiles.sch", "Megadrive", "tiles_sch", false},
      {"1-level.xml", "Megadrive", "_1_level_xml", true},
      {"objects.xml", "Amiga", "objects_xml", true}},
     "gcc -std=c99 -Wall -Werror -o $n.exe $n.main.c $n.src && ./$n.exe > $n.out && cp $n.main.c $n.sym"},
    {"GccLittleEndian", "c", ".c", false,
     {{"colours.cop", "Super NES", "colours_cop", true},
      {"colours.cop", "NES", "colours_cop", false},
      {"tiles.set", "NES", "tiles_set", false},
      {"1-level.xml", "GameGear", "_1_level_xml", true},
      {"objects.xml", "Gameboy", "objects_xml", true}},
     "gcc -std=c99 -Wall -Werror -o $n.exe $n.main.c $n.src && ./$n.exe > $n.out && cp $n.main.c $n.sym"},
};

int Shell(const std::string& command)
{
    // system() returns a wait status and not the exit code: on Linux an exit with 2 comes back as
    // 512, which WEXITSTATUS turns into 2 again. A command ended by a signal gives -1, which
    // equals no status the tests expect.
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Builds a command line and does not run it, so that many can be joined and given to Shell at
// once. The arguments go in as they are, and the caller quotes its own paths. Standard error is
// appended, since the joined commands share one file and a plain redirect would keep just the last
// one's messages.
std::string Cli(const ScratchDir& dir, const std::string& args)
{
    return "'" + std::string(GESSO_BINARY_DIR) + "/gesso-cli' " + args + " 2>>'" + dir.Name("cli.err") + "'";
}

// A program that writes the array out byte by byte, by the names the header gives.
std::string CMain(const CExportJob& job, const std::string& header, bool bigEndian)
{
    const std::string sym = job.symbol;
    // Shifting the value, not reading its memory, makes the order independent of the host: 0x1234
    // is written as 12 34 for a big-endian machine and as 34 12 for a little-endian one.
    std::string put = job.words ? (bigEndian ? "putchar(v >> 8); putchar(v & 0xFF);" : "putchar(v & 0xFF); putchar(v >> 8);")
                                : "putchar(v);";
    // The header has to declare the array with its length, or sizeof would not compile. The
    // program exits with 1 when the _size symbol disagrees with the array's size in bytes, and the
    // && after it in the build line then leaves the symbol file unmade.
    return "#include <stdio.h>\n#include \"" + header + "\"\nint main(void)\n{\n    unsigned long i;\n"
           "    for (i = 0; i < sizeof " + sym + " / sizeof " + sym + "[0]; ++i) {\n        unsigned v = " + sym +
           "[i];\n        " + put + "\n    }\n    return sizeof " + sym + " == " + sym + "_size ? 0 : 1;\n}\n";
}

// The cast is needed because isalnum is undefined for negative values, which a plain char can hold
// for bytes above 127.
bool IsNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether the text names the symbol as a whole word.
bool HoldsWord(const std::string& text, const std::string& word)
{
    // A rejected hit does not end the search, which goes on one character further. In
    // "colours_cop_size colours_cop" the first hit is followed by an underscore and fails, and the
    // second one counts.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const size_t end = at + word.size();
        // The tests for the start and end of the text come first and keep the index inside it.
        // Since the underscore is a name character, a symbol given an extra one in front, as
        // _colours_cop, does not pass for colours_cop.
        if ((at == 0 || !IsNameCharacter(text[at - 1])) && (end == text.size() || !IsNameCharacter(text[end])))
            return true;
    }
    return false;
}

class ExportToolChain : public testing::TestWithParam<CTarget> {};

// Works in three stages: one shell command makes all exports, one script builds all sources in
// parallel, and a second loop compares the results. The jobs are tied together by their index,
// which gives the file names job0, job1 and so on in both loops.
TEST_P(ExportToolChain, AssembledBytesAreTheBinaryExportUnderTheSymbolsNames)
{
    const CTarget& t = GetParam();
    ScratchDir dir;
    WriteDocuments(dir);
    // Only the ca65 build line reads this linker file, but it is written for every target. The
    // RODATA segment must be named here, as ld65 places no segment that its configuration lacks.
    dir.Write("rom.cfg", "MEMORY { ROM: start = $8000, size = $8000, file = %O; }\n"
                         "SEGMENTS { RODATA: load = ROM, type = ro; }\n");
    // Every export first, then one script that builds them all at once.
    std::string exports, script = "cd '" + dir.Name("") + "' || exit 1\n";
    for (size_t i = 0; i < t.jobs.size(); ++i) {
        const CExportJob& job = t.jobs[i];
        const std::string n = "job" + std::to_string(i), src = n + t.extension;
        // Both exports of a job share these arguments, so the binary and the source come from the
        // same document and system and differ only in format.
        const std::string common = "--system '" + std::string(job.system) + "' '" + dir.Name(job.input) + "' ";
        exports += Cli(dir, "export " + common + "'" + dir.Name(n + ".bin") + "'") + " && ";
        // Every command ends in "&&", so the first failing export stops the chain. The "true"
        // added when it is run gives the last "&&" something to join.
        exports += Cli(dir, "export --as " + std::string(t.format) + " " + common + "'" + dir.Name(src) + "'") + " && ";
        // The main program includes the header that the C export writes beside the source under
        // the same base name, so job0.c is paired with job0.h.
        if (std::string(t.format) == "c")
            dir.Write(n + ".main.c", CMain(job, n + ".h", t.bigEndian));
        std::string build = t.build;
        // The source name has to be filled in before the plain "$n". In the other order "$n.src"
        // would turn into "job0.src", while the exported file is called job0.s, job0.inc or
        // job0.c.
        for (size_t at; (at = build.find("$n.src")) != std::string::npos;)
            build.replace(at, 6, src);
        for (size_t at; (at = build.find("$n")) != std::string::npos;)
            build.replace(at, 2, n);
        // The parentheses put the whole build line into one background job with one log. Without
        // them the redirect and the "&" would apply to the last command or list alone and lose the
        // earlier tools' messages.
        script += "( " + build + " ) > " + n + ".log 2>&1 &\n";
    }
    ASSERT_EQ(Shell(exports + "true"), 0) << dir.Read("cli.err");
    // A wait without operands returns 0 whatever the background builds returned. The script's own
    // status therefore says nothing about them, and a failed build shows below as output that
    // differs from the binary, with its log printed.
    script += "wait\n";
    dir.Write("build.sh", script);
    ASSERT_EQ(Shell("sh '" + dir.Name("build.sh") + "'"), 0);

    for (size_t i = 0; i < t.jobs.size(); ++i) {
        const CExportJob& job = t.jobs[i];
        const std::string n = "job" + std::to_string(i);
        SCOPED_TRACE(std::string(job.input) + " for the " + job.system);
        const std::string bin = dir.Read(n + ".bin");
        // An empty export would match an empty build output and prove nothing, so it ends the test
        // here.
        ASSERT_FALSE(bin.empty());
        EXPECT_EQ(dir.Read(n + ".out"), bin) << dir.Read(n + ".log");
        const std::string symbols = dir.Read(n + ".sym");
        // Besides the array itself, each export must define its length under the same name with
        // _size added. A job with a second array, as the Gameboy Color map with its attributes,
        // needs both names for that one too.
        std::vector<std::string> names = {job.symbol, std::string(job.symbol) + "_size"};
        if (job.second)
            names.insert(names.end(), {job.second, std::string(job.second) + "_size"});
        for (const std::string& name : names)
            EXPECT_TRUE(HoldsWord(symbols, name)) << name << " in\n" << symbols;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, ExportToolChain, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<CTarget>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// One command line that must fail, with its exit status and the beginning of its message.
struct CRefusal {
    std::vector<std::string> args;  // after "export"; "@" stands for the folder
    int status;
    const char* message;            // the start of standard error
};

TEST(ExportCommand, WrongChoicesAreRefusedWithWhatIsRight)
{
    ScratchDir dir;
    WriteDocuments(dir);
    CBitmapData picture;
    picture.palette.MakeDefault();
    picture.image.Resize(16, 16, 4);
    ASSERT_EQ(picture.SaveFile(dir.Path("picture.bmp")), S_OK);
    // Status 2 goes with a wrong choice on the command line, status 1 with a document that cannot
    // be opened or exported. Some messages stop in the middle of a list, which works because only
    // the beginning is compared.
    const CRefusal cases[] = {
        {{"@tiles.set", "@out.txt"}, 2, "gesso-cli: the extension of \"@out.txt\" names no format; give --as, one of c, "},
        {{"--as", "z80", "@tiles.set", "@out.s"}, 2, "gesso-cli: unknown format \"z80\"; the formats are c, ca65"},
        {{"--system", "Spectrum 2", "@tiles.set", "@out.s"}, 2, "gesso-cli: unknown system \"Spectrum 2\""},
        {{"--name", "2tiles", "@tiles.set", "@out.s"}, 2,
         "gesso-cli: --name takes a symbol of letters, digits and \"_\" that does not begin with a digit nor is a "
         "keyword, register or instruction name, as _2tiles"},
        {{"--system", "Amiga", "@tiles.set", "@out.s"}, 1,
         "gesso-cli: Cannot export \"@tiles.set\": the Amiga has no character-set format; choose another system."},
        {{"@missing.cop", "@out.s"}, 1, "gesso-cli: Cannot open \"@missing.cop\""},
        // A picture names no system of its own.
        {{"@picture.bmp", "@out.s"}, 1,
         "gesso-cli: Cannot export \"@picture.bmp\": it names no target system, whose character-set file the export "
         "writes; choose one."},
    };
    // The arguments are copied and not referenced, since the folder is put in place of a leading
    // "@". An argument must not be empty, as its first character is looked at.
    for (const CRefusal& c : cases) {
        std::string command = "'" + std::string(GESSO_BINARY_DIR) + "/gesso-cli' export";
        for (std::string a : c.args) {
            if (a[0] == '@')
                a = dir.Name(a.substr(1));
            command += " '" + a + "'";
        }
        // The error file is overwritten by each command here, so it holds the message of the
        // current case alone.
        EXPECT_EQ(Shell(command + " 2>'" + dir.Name("err") + "'"), c.status) << command;
        std::string expected = c.message;
        // A message can name the folder more than once, so the replacement repeats until no "@" is
        // left. This relies on the folder's own path having none.
        for (size_t at; (at = expected.find('@')) != std::string::npos;)
            expected.replace(at, 1, dir.Name(""));
        EXPECT_EQ(dir.Read("err").substr(0, expected.size()), expected);
        // A refused export must not leave a file behind. All cases but the first name out.s as
        // their output.
        EXPECT_FALSE(std::filesystem::exists(dir / "out.s"));
    }
}

TEST(ExportCommand, NameGivesTheSymbolAndTheSameInputGivesTheSameBytes)
{
    ScratchDir dir;
    WriteDocuments(dir);
    const std::string tool = "'" + std::string(GESSO_BINARY_DIR) + "/gesso-cli' export ";
    ASSERT_EQ(Shell(tool + "--name sea '" + dir.Name("colours.cop") + "' '" + dir.Name("a.c") + "'"), 0);
    EXPECT_TRUE(HoldsWord(dir.Read("a.c"), "sea"));
    EXPECT_TRUE(HoldsWord(dir.Read("a.h"), "sea_size"));
    EXPECT_FALSE(HoldsWord(dir.Read("a.h"), "colours_cop"));
    // The contents are kept before the second run writes over the same two files. Using the same
    // output path again keeps any text derived from it equal.
    const std::string first = dir.Read("a.c") + dir.Read("a.h");
    ASSERT_EQ(Shell(tool + "--name sea '" + dir.Name("colours.cop") + "' '" + dir.Name("a.c") + "'"), 0);
    EXPECT_EQ(dir.Read("a.c") + dir.Read("a.h"), first);
}

// A palette longer than the machine's palette memory gives the machine's colours and says what it
// leaves out, as a save's warnings do; --strict refuses and writes nothing.
TEST(ExportCommand, APaletteBeyondTheMachinesColoursGivesThemAndWarns)
{
    ScratchDir dir;
    std::vector<uint32_t> colours(256);
    // The factor is odd, so the 256 products stay different after the cut to 24 bits. The last
    // one, 255 * 0x010305 = 0x10201FB, is cut to 0x0201FB.
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = uint32_t(i * 0x010305u) & 0xFFFFFFu;
    CPaletteData palette;
    palette.SetColours(256, colours.data());
    ASSERT_EQ(palette.SaveFile(dir.Path("all.cop")), S_OK);
    // The same table cut to its first 32 entries serves as the reference for what must remain of
    // the long palette.
    palette.SetColours(32, colours.data());
    ASSERT_EQ(palette.SaveFile(dir.Path("held.cop")), S_OK);
    const std::string tool = "'" + std::string(GESSO_BINARY_DIR) + "/gesso-cli' export --system 'Gameboy Color' ";
    // The options text is pasted directly before the quoted input, so a non-empty one has to end
    // in a space, as "--strict " does.
    auto run = [&](const std::string& options, const char* in, const char* out) {
        return Shell(tool + options + "'" + dir.Name(in) + "' '" + dir.Name(out) + "' 2>'" + dir.Name("err") + "'");
    };

    // Exactly 32 colours is the limit itself and must pass without a warning.
    ASSERT_EQ(run("", "held.cop", "held.bin"), 0);
    EXPECT_EQ(dir.Read("err"), "");
    ASSERT_EQ(run("", "all.cop", "all.bin"), 0);
    EXPECT_EQ(dir.Read("err"), "gesso-cli: warning: \"" + dir.Name("all.bin") +
                                   "\": the Gameboy Color holds 32 colours (8 sub-palettes of 4); colours 32 to 255 "
                                   "of the 256 are left out\n");
    // 32 colours of two bytes each make 64 bytes.
    EXPECT_EQ(dir.Read("all.bin").size(), 64u);
    EXPECT_EQ(dir.Read("all.bin"), dir.Read("held.bin"));

    EXPECT_EQ(run("--strict ", "all.cop", "strict.bin"), 1);
    // A reverse search limited to position 0 finds the text only at the very start, so this is a
    // test for a prefix.
    EXPECT_EQ(dir.Read("err").rfind("gesso-cli: Cannot write \"" + dir.Name("strict.bin") + "\": the Gameboy Color holds 32", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir / "strict.bin"));
    // The Super NES holds all 256.
    ASSERT_EQ(Shell("'" + std::string(GESSO_BINARY_DIR) + "/gesso-cli' export --system 'Super NES' '" + dir.Name("all.cop") +
                    "' '" + dir.Name("snes.bin") + "' 2>'" + dir.Name("err") + "'"), 0);
    EXPECT_EQ(dir.Read("err"), "");
    // All 256 colours at two bytes each, with nothing cut and no warning.
    EXPECT_EQ(dir.Read("snes.bin").size(), 512u);
}

}  // namespace
