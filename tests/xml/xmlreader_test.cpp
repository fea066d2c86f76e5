// Tests of the XML reader: the tree it builds, lookups by name, conversions and hostile input.
#include "xml/xmlreader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "memorystream.h"
#include "xml/xmlwriter.h"

namespace {

const std::string kPaletteFile =
    "<?xml version=\"1.0\" ?><Palette>\r\n"
    "<colours>AAAA//////8=</colours><ColourRanges Count=\"1\"><ColourRange><first>0</first>"
    "<last>1</last><rate>0</rate><active>0</active></ColourRange>\r\n"
    "</ColourRanges>\r\n"
    "</Palette>\r\n";

// A reader over bytes in memory; a declaration is passed over first, as LoadXml does.
CMemoryStream& SkipDeclaration(CMemoryStream& in)
{
    if (in.bytes.starts_with("<?"))
        ReadUtf8Token(in, ">", {});
    return in;
}

struct Reader {
    explicit Reader(std::string bytes) : in(std::move(bytes)), r(SkipDeclaration(in)) {}
    CMemoryStream in;
    CXmlReader r;
};

TEST(XmlReader, PaletteFileIsFoundWithoutRegardToCase)
{
    Reader x(kPaletteFile);
    CXmlReader& r = x.r;
    r.OpenElement("palette");
    EXPECT_EQ(r.ReadIntBlock("COLOURS"), (std::vector<int32_t>{int32_t(0xFF000000), int32_t(0xFFFFFFFF)}));
    EXPECT_EQ(r.OpenList("ColourRanges"), 1);
    r.OpenElement("ColourRange");
    EXPECT_EQ(r.ReadInt("first", 7), 0);
    EXPECT_EQ(r.ReadInt("last", 7), 1);
    EXPECT_EQ(r.ReadInt("first", 7), 7);  // taken once only
    r.CloseElement("ColourRange");
    r.CloseElement("ColourRanges");
    r.CloseElement("Palette");
}

TEST(XmlReader, RootOfAnotherNameGivesOnlyDefaults)
{
    Reader x(kPaletteFile);
    x.r.OpenElement("Bitmap");
    EXPECT_EQ(x.r.ReadInt("gridx", 8), 8);
    EXPECT_EQ(x.r.OpenList("ColourRanges"), 0);
    x.r.CloseElement();
    x.r.CloseElement();
}

TEST(XmlReader, RepeatedNamesAreReadInFileOrder)
{
    Reader x("<A><spritefile>one</spritefile><other>z</other><SPRITEFILE>two</SPRITEFILE></A>");
    x.r.OpenElement("A");
    EXPECT_EQ(x.r.ReadWString("spritefile", u""), u"one");
    EXPECT_EQ(x.r.ReadWString("spritefile", u""), u"two");
    EXPECT_EQ(x.r.ReadWString("spritefile", u"none"), u"none");
}

TEST(XmlReader, MissingElementsStayBalanced)
{
    Reader x("<A><B><c>5</c></B><d>6</d></A>");
    CXmlReader& r = x.r;
    r.OpenElement("A");
    EXPECT_EQ(r.OpenList("Missing"), 0);
    EXPECT_EQ(r.ReadInt("d", -1), -1);
    EXPECT_EQ(r.OpenList("B"), 0);  // not searched inside a missing element
    EXPECT_EQ(r.ReadInt("c", -1), -1);
    r.CloseElement();
    r.CloseElement();
    EXPECT_EQ(r.ReadInt("d", -1), 6);  // back in A
    EXPECT_EQ(r.OpenList("B"), 1);
    EXPECT_EQ(r.ReadInt("c", -1), 5);
    r.CloseElement();
}

TEST(XmlReader, EndTagNamesAreNotCompared)
{
    Reader x("<a><b>1</x></a>");
    const CXmlElement& root = x.r.Root();
    EXPECT_EQ(root.name, u"a");
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0].name, u"b");
    EXPECT_EQ(root.children[0].content, "1");
}

TEST(XmlReader, AttributesArePassedOver)
{
    for (const char* tag : {"<L Count=\"3\">", "<L Count=\"a > b c\">", "<L Count = \"3\" x=y>", "<L flag>"}) {
        Reader x(std::string(tag) + "<v>4</v></L>");
        EXPECT_EQ(x.r.OpenList("L"), 1) << tag;
        EXPECT_EQ(x.r.ReadInt("v", 0), 4) << tag;
    }
}

TEST(XmlReader, ContentBeforeTheRootAndAfterItIsIgnored)
{
    Reader x("junk <R>x</R><S>y</S>");
    EXPECT_EQ(x.r.Root().name, u"R");
    EXPECT_EQ(x.r.Root().content, "x");
    EXPECT_EQ(x.in.pos, std::string("junk <R>x</R>").size());
}

struct IntCase {
    std::string content;
    int32_t value;
};

TEST(XmlReader, IntegersAreReadFromTheStartOfTheContent)
{
    const IntCase cases[] = {
        {"16", 16},
        {" -3", -3},
        {"\r\n+12x", 12},
        {"x12", 0},
        {"", 0},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", INT32_MAX},  // beyond 32 bits: clamped
        {"-99999999999999999999999", INT32_MIN},
    };
    for (const IntCase& c : cases) {
        Reader x("<R><gridx>" + c.content + "</gridx></R>");
        x.r.OpenElement("R");
        EXPECT_EQ(x.r.ReadInt("gridx", 8), c.value) << c.content;
        EXPECT_EQ(x.r.ReadInt("gridx", 8), 8);
    }
}

TEST(XmlReader, DoublesTakeTheLongestNumber)
{
    const std::pair<std::string, double> cases[] = {
        {"0.125", 0.125}, {" -2.5", -2.5}, {"+6", 6.0},    {"1.23457e+06", 1234570.0},
        {"1e-05", 1e-05}, {"3e", 3.0},     {"7.5E2x", 750}, {"abc", 0.0},
        {".", 0.0},       {"inf", 0.0},    {"0x10", 0.0},
    };
    for (const auto& [content, value] : cases)
        EXPECT_DOUBLE_EQ(XmlDoubleValue(content), value) << content;
}

TEST(XmlReader, GuidsTakeUpperCaseDigitsOnly)
{
    const GUID g = MakeGuid("D14D61A0-22C8-11D4-A436-080009637994");
    EXPECT_EQ(XmlGuidValue("D14D61A0-22C8-11D4-A436-080009637994"), g);
    EXPECT_EQ(XmlGuidValue("{D14D61A0 22C8 11D4 A436 080009637994}"), g);
    EXPECT_FALSE(XmlGuidValue("{d14d61a0-22c8-11d4-a436-080009637994}") == g);
    EXPECT_EQ(XmlGuidValue("12").Data1, 0x12u);
    Reader x("<R></R>");
    x.r.OpenElement("R");
    EXPECT_TRUE(x.r.ReadGuid("systemtype").IsZero());
}

TEST(XmlReader, Base64SkipsLineEndsAndStopsAtPadding)
{
    const std::pair<std::string, std::string> cases[] = {
        {"YW\r\nJj", "abc"}, {"YQ==", "a"}, {"YQ", "a"}, {"YWI=", "ab"}, {"Y", ""}, {"YQ==YWJj", "a"}, {"", ""},
    };
    for (const auto& [content, bytes] : cases) {
        std::vector<uint8_t> decoded = XmlBase64Value(content);
        EXPECT_EQ(std::string(decoded.begin(), decoded.end()), bytes) << content;
    }
}

TEST(XmlReader, BlocksDropIncompleteValues)
{
    Reader x("<R><s>AgH//wM=</s><i>BAMCAQU=</i></R>");  // 5 bytes each
    x.r.OpenElement("R");
    EXPECT_EQ(x.r.ReadShortBlock("s"), (std::vector<int16_t>{0x0102, -1}));
    EXPECT_EQ(x.r.ReadIntBlock("i"), (std::vector<int32_t>{0x01020304}));
}

TEST(XmlReader, TextRoundTripsThroughTheWriter)
{
    const WString texts[] = {
        u"if (a < b && c > d) x = \"&amp;\";",
        u"<Object><comment>not a tag</comment></Object>",
        u"\u00E9\u4E2D\xD83D\xDE00 & ; &",
        u"",
    };
    for (const WString& text : texts) {
        CMemoryStream out;
        CXmlWriter w(out);
        w.BeginElement("Object");
        w.WriteWString("comment", text);
        w.WriteString("narrow", "a<b&c");
        w.EndElement("Object");
        Reader x(out.bytes);
        x.r.OpenElement("Object");
        EXPECT_EQ(x.r.ReadWString("comment", u"?"), text);
        EXPECT_EQ(x.r.ReadWString("narrow", u"?"), u"a<b&c");
    }
}

TEST(XmlReader, CharacterReferencesAreDecoded)
{
    EXPECT_EQ(UnescapeXmlText(u"&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#x1F600;"), u"<>&\"'AB\xD83D\xDE00");
    // What names no character stays as it is.
    EXPECT_EQ(UnescapeXmlText(u"& &; &nbsp; &#; &#x; &#0; &#xFFFFFFFFF; &#12a; &lt"),
              u"& &; &nbsp; &#; &#x; &#0; &#xFFFFFFFFF; &#12a; &lt");
}

TEST(XmlReader, CutAtEveryByteLoadsWhatWasCompleteAndStops)
{
    const std::string sample = "<?xml version=\"1.0\" ?><Map a=\"x>y\" b=c><gridx>16</gridx>\r\n"
                               "<Name>\xC3\xA9t\xC3\xA9</Name><Cells Count=\"1\"><c>AQID</c></Cells>\r\n</Map>\r\n";
    const size_t complete = sample.find("</gridx>") + 8;
    for (size_t n = 0; n <= sample.size(); ++n) {
        Reader x(sample.substr(0, n));
        x.r.OpenElement("Map");
        int32_t gridx = x.r.ReadInt("gridx", -1);
        if (n >= complete) {
            EXPECT_EQ(gridx, 16) << n;
        }
        x.r.OpenList("Cells");
        x.r.ReadByteBlock("c");
        x.r.CloseElement();
        x.r.CloseElement();
    }
}

TEST(XmlReader, BrokenBytesInsideATagEndThatTag)
{
    // A NUL and a malformed sequence cut those start tags short; what follows belongs to the parent.
    using namespace std::string_literals;
    Reader x("<R><a\0>x<b\xFF>y<c>3</c><d q=\"\xFF\">4</d></R>"s);
    const CXmlElement& root = x.r.Root();
    ASSERT_EQ(root.children.size(), 4u);
    EXPECT_EQ(root.content, ">x>y");
    x.r.OpenElement("R");
    EXPECT_EQ(x.r.ReadInt("c", -1), 3);
    EXPECT_EQ(x.r.ReadInt("d", -1), 4);  // a broken quoted value still ends at its quote
}

TEST(XmlReader, DeepNestingIsCutWithoutExhaustingTheStack)
{
    const int depth = 100000;
    std::string bytes;
    for (int i = 0; i < depth; ++i)
        bytes += "<e>";
    Reader x(bytes + "<v>1</v>");
    int levels = 0;
    for (const CXmlElement* e = &x.r.Root(); !e->children.empty(); e = &e->children.back())
        ++levels;
    EXPECT_EQ(levels + 1, CXmlReader::kMaxDepth);
}

TEST(XmlReader, LookingUpMissingNamesInALongListStaysLinear)
{
    // A list padded with foreign children reports a large count; each item's lookup must not
    // search the whole list again.
    const int n = 200000;
    std::string bytes = "<L>";
    for (int i = 0; i < n; ++i)
        bytes += "<x></x>";
    Reader x(bytes + "<Item><v>9</v></Item></L>");
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(x.r.OpenList("L"), n + 1);
    int found = 0;
    for (int i = 0; i <= n; ++i) {
        x.r.OpenElement("Item");
        found += x.r.ReadInt("v", 0);
        x.r.CloseElement();
    }
    EXPECT_EQ(found, 9);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(XmlReader, StreamNotOpenGivesAnEmptyTree)
{
    CMemoryStream closed;  // writable only
    closed.bytes = "<R><v>1</v></R>";
    CXmlReader r(closed);
    r.OpenElement("R");
    EXPECT_EQ(r.ReadInt("v", -1), -1);
}

}  // namespace

// Blocks far past the size at which they are decoded while read come back exactly, whether they
// arrive in one piece or around a child; long text that is no block stays text.
TEST(XmlReader, LargeBlocksAreDecodedAsTheyAreReadAndLongTextIsKept)
{
    std::vector<uint8_t> bytes(300000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 131 + i / 977);
    CMemoryStream out;
    CXmlWriter w(out);
    w.BeginElement("Object");
    w.WriteByteBlock("data", int(bytes.size()), bytes.data());
    w.WriteByteBlock("odd", int(bytes.size() - 1), bytes.data());
    w.WriteString("text", std::string(100000, 'a') + " and then some words");
    w.EndElement("Object");
    // The same block cut in two by a child element: the pieces decode as one.
    const std::string text = out.bytes;
    const size_t at = text.find("<data>") + 6 + 120001;
    const std::string split = text.substr(0, at) + "<Child>1</Child>" + text.substr(at);
    for (const std::string& file : {text, split}) {
        Reader x(file);
        x.r.OpenElement("Object");
        EXPECT_EQ(x.r.ReadByteBlock("data"), bytes);
        EXPECT_EQ(x.r.ReadByteBlock("odd"), std::vector<uint8_t>(bytes.begin(), bytes.end() - 1));
        EXPECT_EQ(x.r.ReadWString("text", u"?"), Widen(std::string(100000, 'a') + " and then some words"));
        // A block is taken once, as any value: it is not kept a second time in the tree.
        EXPECT_TRUE(x.r.ReadByteBlock("data").empty());
    }
}

// Content long enough to be packed while read, made of nothing but what a block is made of, reads
// back as the very same text, and as the same bytes a block of that text decodes to: whether a
// value is text or a block is the reader's to say, not the parser's.
TEST(XmlReader, LongContentOfBlockCharactersIsTextOrBlockAsItIsRead)
{
    std::string lines;
    for (int i = 0; lines.size() < 90000; ++i)
        lines += std::string(size_t(1 + i % 80), char("Az09+/"[i % 6])) + (i % 3 ? "\r\n" : i % 2 ? "\n" : "\r");
    const std::string cases[] = {
        std::string(70000, 'A'),
        std::string(70001, 'z'),                        // a character whose bits end inside a byte
        lines,
        lines + "==",
        "\r\n" + lines + "=\r\n=A\r",                   // padding within, line ends either side
        std::string(70000, '\n') + "AB",
        [] {  // lines of one length, as the writer makes them
            std::string t;
            for (int i = 0; i < 1000; ++i)
                t += std::string(72, 'Q') + "\r\n";
            return t + "Qg==";
        }(),
        [] {  // lines ending in "\r" alone, then one "\r\n" where the cut falls
            std::string t;
            for (int i = 0; i < 1000; ++i)
                t += std::string(71, 'B') + "\r";
            return t + "\nCD";
        }(),
    };
    for (const std::string& text : cases) {
        // Whole, and cut in two pieces by a child element, the cut falling between "\r" and "\n".
        const size_t cut = text.find("\r\n", 66000);
        const std::string split = cut == std::string::npos ? text : text.substr(0, cut + 1) + "<c>1</c>" + text.substr(cut + 1);
        for (const std::string& content : {text, split}) {
            Reader x("<R><t>" + content + "</t><b>" + content + "</b></R>");
            x.r.OpenElement("R");
            EXPECT_EQ(x.r.ReadWString("t", u"?"), Widen(text)) << text.size();
            EXPECT_EQ(x.r.ReadByteBlock("b"), XmlBase64Value(text)) << text.size();
        }
    }
    // Text that turns out not to be block characters past the size of packing stays whole too.
    const std::string mixed = std::string(70000, 'A') + "\r" + "<c>1</c>" + "\n and a word";
    Reader x("<R><t>" + mixed + "</t></R>");
    x.r.OpenElement("R");
    EXPECT_EQ(x.r.ReadWString("t", u"?"), Widen(std::string(70000, 'A') + "\r\n and a word"));
}
