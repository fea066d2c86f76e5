// Conversions between 16-bit text, 8-bit text and UTF-8.
#include <gtest/gtest.h>

#include "io/wstring.h"

TEST(WString, WidenAndNarrowKeepBytesAndDropWideUnits)
{
    EXPECT_EQ(Widen("\xE9"), WString(1, char16_t(0xE9)));
    EXPECT_EQ(Narrow(Widen("a\xE9\xFF")), "a\xE9\xFF");
    EXPECT_EQ(Narrow(u"a\u0100b"), "ab");
}

TEST(WString, ToUpperChangesAsciiLettersOnly)
{
    EXPECT_EQ(ToUpper(u"level1.map"), u"LEVEL1.MAP");
    EXPECT_EQ(ToUpper(u"\u00e9z{`@"), u"\u00e9Z{`@");
}

struct Utf8Case {
    const char* label;
    std::string bytes;
    WString wide;
};

class Utf8Decode : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decode, GivesCodeUnits)
{
    EXPECT_EQ(Utf8ToWide(GetParam().bytes), GetParam().wide);
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Decode, testing::Values(
    Utf8Case{"Ascii", "abc", u"abc"},
    Utf8Case{"TwoBytes", "\xC3\xA9", u"\u00e9"},
    Utf8Case{"ThreeBytes", "\xE0\xA0\x80", u"\u0800"},
    Utf8Case{"UnfinishedSequenceIsDropped", "A\xC3", u"A"},
    Utf8Case{"UnfinishedThreeByteSequenceIsDropped", "A\xE0\xA0", u"A"},
    Utf8Case{"StrayContinuationGivesZero", "A\x80" "B", WString(u"A\0B", 3)},
    // The bad byte is consumed with its lead.
    Utf8Case{"BadContinuationGivesZero", "\xC3" "AB", WString(u"\0B", 2)},
    Utf8Case{"BadFirstOfTwoContinuations", "\xE0" "AB", WString(u"\0B", 2)},
    Utf8Case{"BadSecondOfTwoContinuations", "\xE0\xA0" "AB", WString(u"\0B", 2)},
    Utf8Case{"FourByteLeadGivesZeroAndContinuationsToo", "\xF0\x9F", WString(2, u'\0')},
    Utf8Case{"NulIsKept", std::string("a\0b", 3), WString(u"a\0b", 3)}),
    [](const testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.label); });

TEST(WString, EncodingEachUnitAloneRoundTrips)
{
    EXPECT_EQ(WideToUtf8(u"\u00e9"), "\xC3\xA9");
    EXPECT_EQ(WideToUtf8(u"\u07ff"), "\xDF\xBF");
    EXPECT_EQ(WideToUtf8(u"\u0800"), "\xE0\xA0\x80");
    // A surrogate pair becomes two three-byte sequences that decode to the same two units.
    WString all;
    for (char32_t u = 0; u <= 0xFFFF; ++u)
        all.push_back(char16_t(u));
    EXPECT_EQ(Utf8ToWide(WideToUtf8(all)), all);
}
