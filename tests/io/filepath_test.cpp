// Splitting paths, extension tests and references between files, in Windows and POSIX forms.
#include <gtest/gtest.h>

#include "io/filepath.h"
#include "support/casename.h"

// The four parts put together in order give the path again, so each separator and dot belongs to
// exactly one part: the directory keeps its leading and trailing separators, the extension its
// dot, the drive its colon.
struct SplitCase {
    const char16_t* path;
    const char16_t* drive;
    const char16_t* directory;
    const char16_t* name;
    const char16_t* extension;
};

// A case is named by the path it splits; every character of these paths is ASCII.
std::string Ascii(const char16_t* text)
{
    std::string out;
    // The text must be non-null and end in a zero unit. The cast keeps one byte a unit, so a case
    // with a character outside ASCII would be printed wrongly.
    for (; *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of SplitCase. Without it a case would print as raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << Ascii(c.path); }

class PathSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(PathSplit, FillsFieldsAndJoinsBack)
{
    const SplitCase& c = GetParam();
    CFilePath p(c.path);
    EXPECT_EQ(p.drive, c.drive);
    EXPECT_EQ(p.directory, c.directory);
    EXPECT_EQ(p.name, c.name);
    EXPECT_EQ(p.extension, c.extension);
    // Joining catches a character that was dropped or put in two fields, whichever separators the
    // path uses.
    EXPECT_EQ(p.Join(), c.path);
}

// The name starts after the last separator of either kind, and the extension at the last dot of
// that name. So the dot in "C:\GFX.OLD\LEVEL1" belongs to the directory and the extension is
// empty, while "A.TAR.GZ" splits into "A.TAR" and ".GZ". A server and share count as directory,
// not as drive.
INSTANTIATE_TEST_SUITE_P(Cases, PathSplit, testing::Values(
    SplitCase{u"C:\\GFX\\LEVEL1.MAP", u"C:", u"\\GFX\\", u"LEVEL1", u".MAP"},
    SplitCase{u"\\\\SERVER\\SHARE\\A.B", u"", u"\\\\SERVER\\SHARE\\", u"A", u".B"},
    SplitCase{u"C:\\GFX.OLD\\LEVEL1", u"C:", u"\\GFX.OLD\\", u"LEVEL1", u""},
    SplitCase{u"/home/ann/gfx/level1.map", u"", u"/home/ann/gfx/", u"level1", u".map"},
    SplitCase{u"/home/ann/gfx.old/level1", u"", u"/home/ann/gfx.old/", u"level1", u""},
    SplitCase{u"C:/GFX\\A.TAR.GZ", u"C:", u"/GFX\\", u"A.TAR", u".GZ"},
    SplitCase{u"FONT.CHR", u"", u"", u"FONT", u".CHR"},
    SplitCase{u"/home/ann/", u"", u"/home/ann/", u"", u""}),
    PrintedCaseName());

TEST(FilePath, SplitReplacesEveryField)
{
    // The first path fills all four fields, so one left over shows up: a stale drive would join to
    // "C:/tmp/x".
    CFilePath p(u"C:\\GFX\\LEVEL1.MAP");
    p.Split(u"/tmp/x");
    EXPECT_EQ(p.Join(), u"/tmp/x");
    CFilePath q;
    q = p;
    EXPECT_EQ(q.directory, u"/tmp/");
    EXPECT_EQ(q.name, u"x");
    q.Clear();
    EXPECT_TRUE(q.IsEmpty());
}

// The extension is compared whole and with its dot, so "bmp" does not match ".BMP", nor ".bmp"
// match ".BMPX".
TEST(FilePath, ExtensionIsIgnoresAsciiCaseOnly)
{
    EXPECT_TRUE(CFilePath(u"C:\\A\\B.BMP").ExtensionIs(".bmp"));
    EXPECT_TRUE(CFilePath(u"/a/b.bmp").ExtensionIs(u".BMP"));
    EXPECT_FALSE(CFilePath(u"C:\\A\\B.BMPX").ExtensionIs(".bmp"));
    EXPECT_FALSE(CFilePath(u"C:\\A\\B.BMP").ExtensionIs("bmp"));
    // These two letters differ by 0x20, just as ASCII cases do, so folding that clears this bit
    // without checking for A to Z would match them.
    EXPECT_FALSE(CFilePath(u"/a/b.\u00e9").ExtensionIs(u".\u00c9"));
}

// The reference is what a file at base holds to name target. It is written with backslashes even
// where both paths use slashes.
struct RefCase {
    const char16_t* base;
    const char16_t* target;
    const char16_t* reference;
};

// Many cases share one base, so the target is needed to tell them apart.
void PrintTo(const RefCase& c, std::ostream* os) { *os << Ascii(c.base) << " to " << Ascii(c.target); }

class References : public testing::TestWithParam<RefCase> {};

TEST_P(References, MakeAndResolveAreInverses)
{
    const RefCase& c = GetParam();
    EXPECT_EQ(MakeReference(c.base, c.target), c.reference);
    // Resolving gives upper case, so the round trip restores the target only up to case: "#.chr"
    // beside level1.map comes back as LEVEL1.CHR.
    EXPECT_EQ(ResolveReference(c.base, WString(c.reference)), ToUpper(c.target));
}

INSTANTIATE_TEST_SUITE_P(Windows, References, testing::Values(
    RefCase{u"C:\\GFX\\MAPS\\LEVEL1.MAP", u"C:\\GFX\\MAPS\\LEVEL1.CHR", u"#.CHR"},
    RefCase{u"C:\\GFX\\MAPS\\LEVEL1.MAP", u"C:\\GFX\\MAPS\\FONT.CHR", u"FONT.CHR"},
    RefCase{u"C:\\GFX\\MAPS\\LEVEL1.MAP", u"C:\\GFX\\TILES\\FONT.CHR", u"..\\TILES\\FONT.CHR"},
    RefCase{u"C:\\GFX\\MAPS\\LEVEL1.MAP", u"C:\\OTHER\\FONT.CHR", u"\\OTHER\\FONT.CHR"},
    RefCase{u"C:\\GFX\\MAPS\\LEVEL1.MAP", u"D:\\FONT.CHR", u"D:\\FONT.CHR"},
    RefCase{u"C:\\GFX\\MAPS\\LEVEL1.MAP", u"C:\\GFX\\MAPS\\SUB\\FONT.CHR", u"SUB\\FONT.CHR"},
    RefCase{u"C:\\A\\B\\C\\LEVEL1.MAP", u"C:\\A\\X\\FONT.CHR", u"..\\..\\X\\FONT.CHR"},
    // Several dots: only the dot the stem ends at makes a "#" reference.
    RefCase{u"C:\\GFX\\LEVEL.1.MAP", u"C:\\GFX\\LEVEL.1.CHR", u"#.CHR"},
    RefCase{u"C:\\GFX\\LEVEL.1.MAP", u"C:\\GFX\\LEVEL.2.CHR", u"LEVEL.2.CHR"},
    RefCase{u"\\\\SERVER\\SHARE\\MAPS\\A.MAP", u"\\\\SERVER\\SHARE\\TILES\\B.CHR", u"..\\TILES\\B.CHR"}),
    PrintedCaseName());

// For "/font.chr" the base decides: from a deeper folder the reference starts at the root, but
// from "/level1.map" both files lie in the same folder and the bare name is enough.
INSTANTIATE_TEST_SUITE_P(Posix, References, testing::Values(
    RefCase{u"/home/ann/gfx/maps/level1.map", u"/home/ann/gfx/maps/level1.chr", u"#.chr"},
    RefCase{u"/home/ann/gfx/maps/level1.map", u"/home/ann/gfx/maps/font.chr", u"font.chr"},
    RefCase{u"/home/ann/gfx/maps/level1.map", u"/home/ann/gfx/tiles/font.chr", u"..\\tiles\\font.chr"},
    RefCase{u"/home/ann/gfx/maps/level1.map", u"/other/font.chr", u"\\other\\font.chr"},
    RefCase{u"/home/ann/gfx/maps/level1.map", u"/font.chr", u"\\font.chr"},
    RefCase{u"/level1.map", u"/font.chr", u"font.chr"},
    RefCase{u"/home/ann/gfx/maps/level1.map", u"/home/ann/gfx/maps/sub/font.chr", u"sub\\font.chr"}),
    PrintedCaseName());

TEST(FilePath, ResolveHandlesAbsoluteDotAndClimbingAboveTheTop)
{
    const WString win = u"C:\\GFX\\MAPS\\LEVEL1.MAP";
    const WString posix = u"/home/ann/level1.map";
    // An empty reference stays empty and does not turn into the base's folder.
    EXPECT_EQ(ResolveReference(win, WString()), u"");
    EXPECT_EQ(ResolveReference(win, "e:\\x\\font.chr"), u"E:\\X\\FONT.CHR");
    EXPECT_EQ(ResolveReference(win, ".\\..\\.\\font.chr"), u"C:\\GFX\\FONT.CHR");
    EXPECT_EQ(ResolveReference(win, "#.chr"), u"C:\\GFX\\MAPS\\LEVEL1.CHR");
    // Climbing above the top of the base stays at its root.
    EXPECT_EQ(ResolveReference(win, "..\\..\\..\\..\\font.chr"), u"C:\\FONT.CHR");
    // The base has two folders, so the third climb finds nothing to remove and has no effect.
    EXPECT_EQ(ResolveReference(posix, "..\\..\\..\\font.chr"), u"/FONT.CHR");
    // A reference from the root keeps no drive on this host; separators become the base's.
    EXPECT_EQ(ResolveReference(posix, "\\gfx\\font.chr"), u"/GFX/FONT.CHR");
    // "#" takes the base's stem even when the reference names a folder of its own.
    EXPECT_EQ(ResolveReference(posix, "tiles\\#.chr"), u"/HOME/ANN/TILES/LEVEL1.CHR");
}

TEST(FilePath, LongPathsAreNotCut)
{
    // Each round adds 11 characters, so 40 rounds and the leading slash make 441.
    WString deep = u"/";
    for (int i = 0; i < 40; ++i)
        deep += u"directory" + WString(1, char16_t(u'a' + i % 26)) + u"/";
    // An assertion that stops the test, since on a shorter path the checks below would not show
    // that long ones survive.
    ASSERT_GT(deep.size(), 400u);
    WString base = deep + u"maps/level1.map";
    WString target = deep + u"tiles/level1.chr";
    WString ref = MakeReference(base, target);
    // The paths differ only at their far end, so a cut in either would lose the part this
    // reference is made from.
    EXPECT_EQ(ref, u"..\\tiles\\level1.chr");
    EXPECT_EQ(ResolveReference(base, ref), ToUpper(target));
    EXPECT_EQ(MakeReference(base, deep + u"maps/level1.chr"), u"#.chr");
    EXPECT_EQ(CFilePath(base).Join(), base);
}

TEST(FilePath, KeysOfOneFileAreEqual)
{
    // A key is upper case with forward slashes, single separators and none at the end. A climb
    // cancels the folder before it: in "maps/../../level1.xml" the first removes maps, and the
    // second has nothing left to remove and stays.
    struct Case {
        const char16_t* path;
        const char16_t* key;
    } cases[] = {
        {u"/maps/Level1.XML", u"/MAPS/LEVEL1.XML"},
        {u"\\maps\\level1.xml", u"/MAPS/LEVEL1.XML"},
        {u"//maps///level1.xml/", u"/MAPS/LEVEL1.XML"},
        {u"/maps/./sub/../level1.xml", u"/MAPS/LEVEL1.XML"},
        {u"/../../maps/level1.xml", u"/MAPS/LEVEL1.XML"},   // above the root there is nothing
        {u"maps/../../level1.xml", u"../LEVEL1.XML"},       // a relative path keeps climbing
        {u"../../a/..", u"../.."},
        {u"c:\\gfx\\..\\font.chr", u"C:/FONT.CHR"},
        {u"c:font.chr", u"C:FONT.CHR"},                     // a drive without a root stays unrooted
        {u"./", u""},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathKey(c.path), c.key) << Ascii(c.path);
}

// A path read from a file that was written by hand or by another tool may be relative to that file.
TEST(FilePath, FromFolderOfTakesRelativePathsFromTheFilesFolder)
{
    // Unlike ResolveReference, letter case is kept, and so are the separators inside the path. In
    // "..\gfx\t.chr" the climb is still recognised and takes away maps, then "gfx\t.chr" is
    // appended as written.
    struct Case {
        const char16_t* base;
        const char16_t* path;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"/home/u/maps/level.xml", u"tiles.chr", u"/home/u/maps/tiles.chr"},
        {u"/home/u/maps/level.xml", u"./sub/./tiles.chr", u"/home/u/maps/sub/tiles.chr"},
        {u"/home/u/maps/level.xml", u"../gfx/Tiles.CHR", u"/home/u/gfx/Tiles.CHR"},
        {u"/home/u/maps/level.xml", u"sub/../other/../tiles.chr", u"/home/u/maps/tiles.chr"},
        {u"/home/u/maps/level.xml", u"../../../../../tiles.chr", u"/tiles.chr"},   // not above the root
        {u"/home/u/maps/level.xml", u"..\\gfx\\t.chr", u"/home/u/gfx\\t.chr"},    // separators kept
        {u"/home/u/maps/level.xml", u"/elsewhere/t.chr", u"/elsewhere/t.chr"},    // full paths as they are
        {u"/home/u/maps/level.xml", u"", u""},
        {u"C:\\GFX\\MAPS\\L.XML", u"..\\..\\A.CHR", u"C:\\A.CHR"},
        {u"C:\\GFX\\MAPS\\L.XML", u"D:\\A.CHR", u"D:\\A.CHR"},
        {u"maps/level.xml", u"../../tiles.chr", u"../tiles.chr"},   // a relative base climbs on
        {u"level.xml", u"../tiles.chr", u"../tiles.chr"},
    };
    // The message gives both paths because most cases share a base.
    for (const Case& c : cases)
        EXPECT_EQ(FromFolderOf(c.base, c.path), WString(c.expected)) << Ascii(c.base) << " + " << Ascii(c.path);
}
