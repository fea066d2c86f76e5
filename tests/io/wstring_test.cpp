// Conversions between 16-bit text, 8-bit text and UTF-8.
#include <gtest/gtest.h>

#include "io/wstring.h"

TEST(WString, WidenAndNarrowKeepBytesAndDropWideUnits)
{
    // Where char is signed, a byte from 0x80 up is negative; converted straight to char16_t, 0xE9
    // would come out as 0xFFE9.
    EXPECT_EQ(Widen("\xE9"), WString(1, char16_t(0xE9)));
    EXPECT_EQ(Narrow(Widen("a\xE9\xFF")), "a\xE9\xFF");
    EXPECT_EQ(Narrow(u"a\u0100b"), "ab");
}

TEST(WString, ToUpperChangesAsciiLettersOnly)
{
    EXPECT_EQ(ToUpper(u"level1.map"), u"LEVEL1.MAP");
    // U+00E9 has a capital, U+00C9, and still stays as it is. The marks border the letter ranges:
    // '`' is 0x60, just before 'a', and '{' is 0x7B, just after 'z', so a range one too wide would
    // turn '`' into '@'.
    EXPECT_EQ(ToUpper(u"\u00e9z{`@"), u"\u00e9Z{`@");
}

// The decoding suites read a case from bytes to wide, CharacterEncode from wide to bytes. The
// label becomes part of the test's name, so it must be unique in its suite and made of letters,
// digits or underscores.
struct Utf8Case {
    const char* label;
    std::string bytes;
    WString wide;
};

std::string CaseLabel(const testing::TestParamInfo<Utf8Case>& info) { return info.param.label; }

class Utf8Decode : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decode, GivesCodeUnits)
{
    EXPECT_EQ(Utf8ToWide(GetParam().bytes), GetParam().wide);
}

// A sequence cut off by the end of the text gives nothing, while a malformed one gives a single
// zero unit: in C3 'A' 'B' the lead takes the 'A' with it and reading resumes at 'B'. The literals
// are split because a hex escape would swallow the A and B as further digits.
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
    CaseLabel);

TEST(WString, EncodingEachUnitAloneRoundTrips)
{
    EXPECT_EQ(WideToUtf8(u"\u00e9"), "\xC3\xA9");
    EXPECT_EQ(WideToUtf8(u"\u07ff"), "\xDF\xBF");
    EXPECT_EQ(WideToUtf8(u"\u0800"), "\xE0\xA0\x80");
    // A surrogate pair becomes two three-byte sequences that decode to the same two units.
    WString all;
    // The counter is wider than a unit because a char16_t would wrap from 0xFFFF to 0 and the loop
    // would not end.
    for (char32_t u = 0; u <= 0xFFFF; ++u)
        all.push_back(char16_t(u));
    EXPECT_EQ(Utf8ToWide(WideToUtf8(all)), all);
}

// The character form: what the window system's and the file system's UTF-8 holds.
class CharacterDecode : public testing::TestWithParam<Utf8Case> {};
class CharacterEncode : public testing::TestWithParam<Utf8Case> {};

TEST_P(CharacterDecode, GivesCodeUnits) { EXPECT_EQ(DecodeUtf8(GetParam().bytes), GetParam().wide); }
TEST_P(CharacterEncode, GivesBytes) { EXPECT_EQ(EncodeUtf8(GetParam().wide), GetParam().bytes); }

// Unlike Utf8ToWide, this form turns a byte it cannot use into the unit of the same value. F4 90
// 80 80 would be 0x110000, one past the last character, so four units come out; F0 9F 98 80 is
// 0x1F600 and becomes the pair D83D DE00.
INSTANTIATE_TEST_SUITE_P(Cases, CharacterDecode, testing::Values(
    Utf8Case{"Ascii", "abc", u"abc"},
    Utf8Case{"TwoBytes", "caf\xC3\xA9", u"caf\u00e9"},
    Utf8Case{"ThreeBytes", "\xE2\x82\xAC", u"\u20ac"},
    Utf8Case{"FourBytesAreASurrogatePair", "\xF0\x9F\x98\x80", u"\U0001F600"},
    Utf8Case{"LastCharacter", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    Utf8Case{"PastLastCharacterKeepsEachByte", "\xF4\x90\x80\x80", u"\u00f4\u0090\u0080\u0080"},
    Utf8Case{"OverlongTwoBytesKeepEachByte", "\xC0\xAF", u"\u00c0\u00af"},
    Utf8Case{"OverlongThreeBytesKeepEachByte", "\xE0\x80\xAF", u"\u00e0\u0080\u00af"},
    Utf8Case{"OverlongFourBytesKeepEachByte", "\xF0\x8F\xBF\xBF", u"\u00f0\u008f\u00bf\u00bf"},
    Utf8Case{"StrayContinuationKeepsItsValue", "a\x80z", u"a\u0080z"},
    Utf8Case{"LeadOfFiveBytesKeepsItsValue", "\xF8\x88\x80\x80\x80", u"\u00f8\u0088\u0080\u0080\u0080"},
    Utf8Case{"CutShortAtTheEnd", "a\xE2\x82", u"a\u00e2\u0082"},
    // The lead keeps its value and what follows it is read again.
    Utf8Case{"BadContinuationIsReadAgain", "\xC3" "A\xC3\xA9", u"\u00c3A\u00e9"},
    Utf8Case{"LoneSurrogateForm", "a\xED\xA0\x80z", u"a\xD800z"},
    Utf8Case{"SurrogateFormsOfAPair", "\xED\xA0\xBD\xED\xB8\x80", u"\U0001F600"},
    Utf8Case{"NulIsKept", std::string("a\0b", 3), WString(u"a\0b", 3)}),
    CaseLabel);

// A half without its partner gets the three bytes its own value needs, D800 as ED A0 80, so that
// decoding can give it back. A high half directly followed by a low one is joined into four bytes.
INSTANTIATE_TEST_SUITE_P(Cases, CharacterEncode, testing::Values(
    Utf8Case{"Ascii", "abc", u"abc"},
    Utf8Case{"Latin1", "\xC3\xBF", u"\u00ff"},
    Utf8Case{"LastOfTwoBytes", "\xDF\xBF", u"\u07ff"},
    Utf8Case{"FirstOfThreeBytes", "\xE0\xA0\x80", u"\u0800"},
    Utf8Case{"LastOfThreeBytes", "\xEF\xBF\xBF", u"\uffff"},
    Utf8Case{"PairIsOneCharacter", "\xF0\x9F\x98\x80", u"\U0001F600"},
    Utf8Case{"LastCharacter", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    Utf8Case{"LoneHighSurrogate", "a\xED\xA0\x80z", u"a\xD800z"},
    Utf8Case{"HighSurrogateAtTheEnd", "a\xED\xA0\x80", u"a\xD800"},
    Utf8Case{"LoneLowSurrogate", "\xED\xB0\x80", u"\xDC00"},
    Utf8Case{"PairInTheWrongOrderIsTwoHalves", "\xED\xB0\x80\xED\xA0\x80", u"\xDC00\xD800"}),
    CaseLabel);

TEST(WString, CharacterFormGivesEveryCodeUnitBack)
{
    const WString texts[] = {u"caf\u00e9", u"\U0001F600", u"a\xD800" u"z", u"\xDC00", u"\xDBFF\xDBFF\xDFFF",
                             u"\x00ff\x0100\xFFFF", u"line\r\nnext"};
    for (const WString& text : texts)
        EXPECT_EQ(DecodeUtf8(EncodeUtf8(text)), text);
    WString all;
    for (char32_t u = 0; u <= 0xFFFF; ++u)
        all.push_back(char16_t(u));
    // In rising order DBFF and DC00 are neighbours, so this run holds one true pair, U+10FC00,
    // among surrogates that stand alone.
    EXPECT_EQ(DecodeUtf8(EncodeUtf8(all)), all);
    // Valid UTF-8 comes back byte for byte.
    for (const char* bytes : {"\xC3\xBC" "ber", "\xE2\x82\xAC", "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"})
        EXPECT_EQ(EncodeUtf8(DecodeUtf8(bytes)), bytes);
}

TEST(WString, NoSequenceLeavesThePlaceAsItWas)
{
    size_t i = 1;
    EXPECT_EQ(NextUtf8("a\xE2\x82", i), -1);
    EXPECT_EQ(i, 1u);
    // The same i serves again: the failed call left it at 1, so this one starts at E2 and moves it
    // past three bytes, to 4.
    EXPECT_EQ(NextUtf8("a\xE2\x82\xAC", i), 0x20AC);
    EXPECT_EQ(i, 4u);
}
