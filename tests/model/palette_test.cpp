// Tests of the palette: its generated default, sizing, copying, XML element and file dispatch.
#include "model/palette.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "xml/memorystream.h"
#include "xml/xmlreader.h"
#include "xml/xmlwriter.h"

namespace {

std::string TempPath(const std::string& name)
{
    return testing::TempDir() + "gesso-palette-" + std::to_string(getpid()) + "-" + name;
}

CFilePath PathOf(const std::string& name) { return CFilePath(Widen(name)); }

std::string WriteXmlText(CPaletteData& p)
{
    CMemoryStream out;
    CXmlWriter w(out);
    p.WriteXml(w);
    return out.bytes;
}

void ReadXmlText(CPaletteData& p, const std::string& text)
{
    CMemoryStream in(text);
    CXmlReader r(in);
    p.ReadXml(r);
}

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
    EXPECT_EQ(p.colours[0], 0x00000000u);
    EXPECT_EQ(p.colours[1], 0x002F7BC5u);
    EXPECT_EQ(p.colours[2], 0x005EF68Au);
    EXPECT_EQ(p.colours[255], 0x00D1853Bu);
}

TEST(Palette, SetSizeAllocatesAtLeast256MagentaEntries)
{
    struct {
        int n, count, capacity;
    } cases[] = {{16, 16, 256}, {300, 300, 300}, {0, 0, 256}, {-5, -5, 256}, {65536, 65536, 65536},
                 {65537, 0, 256}, {0x7FFFFFFF, 0, 256}};
    for (const auto& c : cases) {
        CPaletteData p;
        p.ranges = {{1, 2, 3, 4}};
        p.SetSize(c.n);
        EXPECT_EQ(p.count, c.count) << c.n;
        ASSERT_EQ(p.capacity, c.capacity) << c.n;
        for (int i = 0; i < p.capacity; ++i)
            ASSERT_EQ(p.colours[i], CPaletteData::kUnsetColour) << c.n << " entry " << i;
        EXPECT_EQ(p.ranges.size(), 1u);
    }
}

TEST(Palette, AssignmentCopiesColoursAndRangesButNotTheBase)
{
    CPaletteData target = Palette(std::vector<uint32_t>(256, 7), {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}});
    target.filePath = PathOf("/a/target.xml");
    CPaletteData source = Palette({0x112233, 0x445566}, {{1, 2, 3, 1}});
    source.filePath = PathOf("/a/source.xml");
    source.guid.Data1 = 99;

    target = source;
    EXPECT_EQ(target.count, 2);
    EXPECT_EQ(target.capacity, 256);
    EXPECT_EQ(target.colours[1], 0x445566u);
    EXPECT_EQ(target.colours[2], CPaletteData::kUnsetColour);
    EXPECT_EQ(target.ranges, source.ranges);
    EXPECT_EQ(target.filePath.name, Widen("target"));
    EXPECT_EQ(target.guid.Data1, 0u);

    CPaletteData copy(source);
    EXPECT_EQ(copy.guid.Data1, 99u);
    EXPECT_TRUE(copy.filePath.IsEmpty());
    EXPECT_EQ(copy.colours[0], 0x112233u);
    source.colours[0] = 0;  // the copy has a table of its own
    EXPECT_EQ(copy.colours[0], 0x112233u);
}

TEST(Palette, SavedAsXmlGivesTheFileBytesExactly)
{
    CPaletteData p = Palette({0xFF000000, 0xFFFFFFFF}, {{0, 1, 0, 0}});
    std::string path = TempPath("example.xml");
    ASSERT_EQ(p.SaveFile(PathOf(path)), S_OK);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string bytes;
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
    CPaletteData p = Palette({0x000000, 0xFFFFFFFF, 0x00ABCDEF}, {{1, 2, 3, 1}, {0, 2, -4, 0}});
    std::string text = WriteXmlText(p);
    EXPECT_NE(text.find("<colours>AAAAAP/////vzasA</colours>"), std::string::npos) << text;

    std::string path = TempPath("round.xml");
    ASSERT_EQ(p.SaveFile(PathOf(path)), S_OK);
    CPaletteData back;
    ASSERT_EQ(back.LoadFile(PathOf(path)), S_OK);
    EXPECT_EQ(back.count, 3);
    EXPECT_EQ(back.capacity, 256);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(back.colours[i], p.colours[i]);
    EXPECT_EQ(back.ranges, p.ranges);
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
    CPaletteData p = Palette({1, 2}, {});
    ReadXmlText(p, text);
    EXPECT_EQ(p.count, 0);
    EXPECT_EQ(p.capacity, 256);
}

TEST(Palette, UnknownExtensionIsRefusedAndForgetsThePath)
{
    CPaletteData p = Palette({5}, {});
    p.filePath = PathOf("/a/old.xml");
    EXPECT_EQ(p.SaveFile(PathOf("/a/colours.txt")), E_NOTIMPL);
    EXPECT_TRUE(p.filePath.IsEmpty());
    EXPECT_EQ(p.LoadFile(PathOf("/a/colours.gif")), E_NOTIMPL);
    EXPECT_EQ(p.count, 1);
    EXPECT_TRUE(IsPaletteFileExtension(PathOf("/a/AMIGA.COP")));
    EXPECT_FALSE(IsPaletteFileExtension(PathOf("/a/amiga.xml")));
}

}  // namespace
