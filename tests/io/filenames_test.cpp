// Stored references (UTF-8 when valid, else Latin-1) and case-blind names over Unicode.
#include "io/filenames.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "io/hostfile.h"
#include "support/scratchdir.h"

namespace fs = std::filesystem;

namespace {

// The program's path form of UTF-8 bytes: one code unit a byte.
WString Bytes(std::string_view s) { return Widen(s); }

TEST(FileNames, ReferenceBytesAreUtf8WhenValidElseLatin1)
{
    struct Case {
        const char* what;
        std::string stored;
        std::string path;  // the UTF-8 bytes of the name the reference stands for
    } cases[] = {
        {"ASCII", "FONT.CHR", "FONT.CHR"},
        {"UTF-8", "\xC3\xBC" "ber.chr", "\xC3\xBC" "ber.chr"},
        {"Latin-1", "\xFC" "ber.chr", "\xC3\xBC" "ber.chr"},
        {"Latin-1 capital", "\xC9T.BMP", "\xC3\x89T.BMP"},
        {"four-byte UTF-8", "\xF0\x9F\x98\x80.chr", "\xF0\x9F\x98\x80.chr"},
        {"overlong form", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"sequence cut short", "a\xE2\x82", "a\xC3\xA2\xC2\x82"},
        {"surrogate in UTF-8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeReference(c.stored), Bytes(c.path));
        // Written back, it is the UTF-8 name, and reads back the same.
        EXPECT_EQ(EncodeReference(DecodeReference(c.stored)), c.path);
    }
}

TEST(FileNames, ReferencesAreWrittenAsUtf8)
{
    // A path of UTF-8 bytes keeps them: "über" is not written twice encoded.
    EXPECT_EQ(EncodeReference(Bytes("..\\\xC3\xBC" "ber.chr")), "..\\\xC3\xBC" "ber.chr");
    // A disk name that is not UTF-8 is taken as Latin-1.
    EXPECT_EQ(EncodeReference(Bytes("\xC9T.BMP")), "\xC3\x89T.BMP");
    // Code units of 256 and above are characters: the whole text is encoded as characters.
    EXPECT_EQ(EncodeReference(u"\u00FC\u0416.chr"), "\xC3\xBC\xD0\x96.chr");
    EXPECT_EQ(EncodeReference(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(FileNames, NamesCompareWithoutCaseOverUnicode)
{
    struct Case {
        std::string a, b;
        bool same;
    } cases[] = {
        {"font.chr", "FONT.CHR", true},
        {"\xC3\xBC" "ber.chr", "\xC3\x9C" "BER.CHR", true},   // über, ÜBER
        {"\xC3\xBC" "ber.chr", "\xDC" "BER.CHR", true},       // ÜBER in Latin-1
        {"\xC3\xA9t.bmp", "\xC9T.BMP", true},                 // ét, ÉT in Latin-1
        {"\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1", "\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91", true},  // σοφια
        {"\xD0\xB6.map", "\xD0\x96.MAP", true},               // ж, Ж
        {"\xE2\x84\xAA", "k", true},                          // the Kelvin sign
        {"\xC5\xBF", "S", true},                              // the long s
        {"\xC4\xB1", "I", false},                             // dotless i: only in Turkish
        {"a.chr", "b.chr", false},
        {"\xC3\xBC.chr", "u.chr", false},
        {"font.chr", "font.chr ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(SameNameIgnoringCase(c.a, c.b), c.same);
        EXPECT_EQ(NameKey(c.a) == NameKey(c.b), c.same);
    }
}

class FileNamesOnDisk : public testing::Test {
protected:
    void Make(const std::string& name) { std::ofstream(dir / name) << "x"; }
    std::string Find(const std::string& name) { return hostfile::Locate((dir / name).string()); }

    ScratchDir dir;
};

TEST_F(FileNamesOnDisk, ReferenceInAnyFormFindsTheFile)
{
    Make("\xC3\xBC" "ber.chr");  // über.chr in UTF-8
    const std::string found = (dir / "\xC3\xBC" "ber.chr").string();
    // As a map names it: UTF-8, Latin-1, upper case (ASCII upper-cased as references resolve, and
    // fully upper-cased by another program).
    for (const char* stored : {"\xC3\xBC" "ber.chr", "\xFC" "ber.chr", "\xC3\xBC" "BER.CHR", "\xC3\x9C" "BER.CHR",
                               "\xDC" "BER.CHR"})
        EXPECT_EQ(Find(EncodeReference(DecodeReference(stored))), found) << stored;
}

TEST_F(FileNamesOnDisk, Latin1NameOnDiskIsFoundByItsUtf8Reference)
{
    Make("\xC9T.BMP");  // written by a program of 8-bit names
    EXPECT_EQ(Find("\xC3\xA9t.bmp"), (dir / "\xC9T.BMP").string());
}

}  // namespace
