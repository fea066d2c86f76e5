// Tests of the XML writer: the exact bytes of each value, base64 blocks and text protection.
#include "xml/xmlwriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "memorystream.h"
#include "support/casename.h"

namespace {

// The default-constructed stream is the writable kind, so whatever the callback writes lands in
// its string. The string is copied while the writer still exists, so a case sees just what the
// calls themselves put out, not anything left for the writer's destructor.
std::string Written(const std::function<void(CXmlWriter&)>& write)
{
    CMemoryStream out;
    CXmlWriter w(out);
    write(w);
    return out.bytes;
}

TEST(XmlWriter, PaletteOfTwoColoursIsWrittenByteForByte)
{
    // Each value goes out lowest byte first: 00 00 00 FF, then FF FF FF FF. Base64 takes them
    // three at a time, which gives AAAA, //// and //8= in the expected text.
    const int32_t colours[] = {int32_t(0xFF000000), int32_t(0xFFFFFFFF)};
    std::string bytes = Written([&](CXmlWriter& w) {
        // What a palette writes: its colours, then its one colour range.
        w.BeginElement("Palette");
        w.WriteIntBlock("colours", 2, colours);
        // A list differs from an element by its Count attribute alone; EndElement closes both.
        w.BeginList("ColourRanges", 1);
        w.BeginElement("ColourRange");
        w.WriteInt("first", 0);
        w.WriteInt("last", 1);
        w.WriteInt("rate", 0);
        w.WriteInt("active", 0);
        w.EndElement("ColourRange");
        w.EndElement("ColourRanges");
        w.EndElement("Palette");
    });
    // The writer does not put out the declaration itself, so it is joined on here. The line break
    // after the opening Palette tag belongs to the block, which starts with one; the others follow
    // the end tags that EndElement writes.
    EXPECT_EQ(std::string(kXmlDeclaration) + bytes,
              "<?xml version=\"1.0\" ?><Palette>\r\n"
              "<colours>AAAA//////8=</colours><ColourRanges Count=\"1\"><ColourRange><first>0</first>"
              "<last>1</last><rate>0</rate><active>0</active></ColourRange>\r\n"
              "</ColourRanges>\r\n"
              "</Palette>\r\n");
}

// The name in what becomes part of the test's name, so it must be unique in the suite and made of
// letters and digits only.
struct ValueCase {
    const char* what;
    std::function<void(CXmlWriter&)> write;
    std::string bytes;
};

class XmlWriterValue : public testing::TestWithParam<ValueCase> {};

// Every case starts with a new writer, so a call can be tested out of context: EndElement alone
// still writes its tag, without a matching BeginElement.
TEST_P(XmlWriterValue, WritesExactBytes)
{
    EXPECT_EQ(Written(GetParam().write), GetParam().bytes);
}

const GUID kSample = MakeGuid("D14D61A0-22C8-11D4-A436-080009637994");

// Doubles keep six significant digits, so 1234567 is written as 1.23457e+06 and loses its last
// digit. In text only < and & are replaced; > and quotes stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Values, XmlWriterValue,
    testing::Values(
        ValueCase{"NegativeInt", [](CXmlWriter& w) { w.WriteInt("x", -5); }, "<x>-5</x>"},
        ValueCase{"LowestInt", [](CXmlWriter& w) { w.WriteInt("x", INT32_MIN); }, "<x>-2147483648</x>"},
        ValueCase{"EndElement", [](CXmlWriter& w) { w.EndElement("Frames"); }, "</Frames>\r\n"},
        ValueCase{"EmptyList", [](CXmlWriter& w) { w.BeginList("L", 0); }, "<L Count=\"0\">"},
        ValueCase{"WholeDouble", [](CXmlWriter& w) { w.WriteDouble("d", 6.0); }, "<d>6</d>"},
        ValueCase{"FractionDouble", [](CXmlWriter& w) { w.WriteDouble("d", 0.125); }, "<d>0.125</d>"},
        ValueCase{"NegativeDouble", [](CXmlWriter& w) { w.WriteDouble("d", -2.5); }, "<d>-2.5</d>"},
        ValueCase{"RoundedDouble", [](CXmlWriter& w) { w.WriteDouble("d", 2.0 / 3.0); }, "<d>0.666667</d>"},
        ValueCase{"LargeDouble", [](CXmlWriter& w) { w.WriteDouble("d", 1234567.0); }, "<d>1.23457e+06</d>"},
        ValueCase{"SmallDouble", [](CXmlWriter& w) { w.WriteDouble("d", 0.00001); }, "<d>1e-05</d>"},
        ValueCase{"ZeroGuid", [](CXmlWriter& w) { w.WriteGuid("g", GUID{}); },
                  "<g>00000000-0000-0000-0000-000000000000</g>"},
        ValueCase{"Guid", [](CXmlWriter& w) { w.WriteGuid("g", kSample); },
                  "<g>D14D61A0-22C8-11D4-A436-080009637994</g>"},
        ValueCase{"AccentedText", [](CXmlWriter& w) { w.WriteWString("t", u"\u00E9"); }, "<t>\xC3\xA9</t>"},
        ValueCase{"PlainText", [](CXmlWriter& w) { w.WriteWString("comment", u"a > b; \"c\""); },
                  "<comment>a > b; \"c\"</comment>"},
        ValueCase{"ProtectedText", [](CXmlWriter& w) { w.WriteWString("comment", u"a<b && c"); },
                  "<comment>a&lt;b &amp;&amp; c</comment>"},
        ValueCase{"ProtectedNarrowText", [](CXmlWriter& w) { w.WriteString("s", "<&>"); }, "<s>&lt;&amp;></s>"},
        ValueCase{"ShortBlockLowByteFirst",
                  [](CXmlWriter& w) {
                      // The bytes are 02 01 FF FF: the first three give AgH/ and the last one
                      // /w==.
                      const int16_t v[] = {0x0102, -1};
                      w.WriteShortBlock("s", 2, v);
                  },
                  "\r\n<s>AgH//w==</s>"},
        ValueCase{"IntBlockLowestByteFirst",
                  [](CXmlWriter& w) {
                      // The bytes are 04 03 02 01, giving BAMC and then AQ==.
                      const int32_t v[] = {0x01020304};
                      w.WriteIntBlock("i", 1, v);
                  },
                  "\r\n<i>BAMCAQ==</i>"}),
    [](const testing::TestParamInfo<ValueCase>& info) { return info.param.what; });

struct Base64Case {
    int count;
    std::string text;  // between the tags
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Base64Case.
void PrintTo(const Base64Case& c, std::ostream* os) { *os << c.count << " bytes"; }

class XmlWriterBase64 : public testing::TestWithParam<Base64Case> {};

TEST_P(XmlWriterBase64, BreaksLinesAfterEvery72Characters)
{
    // The bytes "abc" repeated.
    std::vector<uint8_t> data(size_t(GetParam().count));
    // Three bytes make one group of four characters, so this pattern encodes to YWJj over and over
    // and the expected text can be built by repetition.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t("abc"[i % 3]);
    EXPECT_EQ(Written([&](CXmlWriter& w) { w.WriteByteBlock("b", GetParam().count, data.data()); }),
              "\r\n<b>" + GetParam().text + "</b>");
}

// One full line: 18 groups of 4 are 72 characters, from 54 bytes.
const std::string kLine = [] {
    std::string s;
    for (int i = 0; i < 18; ++i)
        s += "YWJj";
    return s;
}();

// At 54 bytes the line is exactly full and the break still follows, though no more data comes; 55
// puts a single byte on the next line.
INSTANTIATE_TEST_SUITE_P(Lengths, XmlWriterBase64,
                         testing::Values(Base64Case{0, ""}, Base64Case{1, "YQ=="}, Base64Case{2, "YWI="},
                                         Base64Case{3, "YWJj"}, Base64Case{54, kLine + "\r\n"},
                                         Base64Case{55, kLine + "\r\nYQ=="},
                                         // Longer than the writer encodes at one go.
                                         Base64Case{54 * 600 + 2, [] {
                                                        std::string s;
                                                        for (int i = 0; i < 600; ++i)
                                                            s += kLine + "\r\n";
                                                        // The 600 lines use up 32400 bytes; the two left
                                                        // over are "ab".
                                                        return s + "YWI=";
                                                    }()}),
                         PrintedCaseName());

}  // namespace
