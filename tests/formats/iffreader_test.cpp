// The checked IFF chunk cursor: clipping, pad bytes, progress, nesting and reads within a chunk.
#include "formats/iffreader.h"

#include <gtest/gtest.h>

#include "support/bytes.h"
#include "support/scratchdir.h"

using namespace testbytes;

namespace {

// Checks the chunk cursor by writing small byte strings to a scratch file, opening them through
// CIffFile and running CIffReader over them. The table-driven cases flatten the file's chunk tree
// into one line of text through Walk and compare it with an expected string, so framing errors
// show up as a text difference. The later tests call the reader directly for what that text cannot
// show: reads within a chunk, the declared length and refusal by OpenForm.
std::string IdText(uint32_t id)
{
    return Be32(id);
}

// Walks every level of the file, entering FORMs, and lists "id:length" with "(" and ")" around a
// FORM's chunks and the first body byte of each plain chunk after a '='.
std::string Walk(CIffReader& r)
{
    std::string out;
    CIffChunk c;
    while (r.Next(c)) {
        uint32_t type = 0;
        out += IdText(c.id) + ":" + std::to_string(c.length);
        // Enter can refuse a FORM, and the chunk is then listed by the branch below, which expects
        // the cursor still at the first body byte: a two-byte FORM holding 1, 2 gives "FORM:2=1 ".
        if (c.id == MakeId("FORM") && r.Enter(type)) {
            out += "(" + IdText(type) + " " + Walk(r) + ")";
            // Pairs with the successful Enter, so that the next Next continues after the FORM in
            // the enclosing level.
            r.Leave();
        } else if (c.length > 0) {
            // The length test keeps an empty chunk from being listed with GetByte's end value of
            // -1.
            out += "=" + std::to_string(r.GetByte());
        }
        out += " ";
    }
    return out;
}

struct WalkCase {
    const char* name;
    Bytes bytes;
    // Ends in a space unless empty, since Walk adds one after each chunk.
    const char* walk;
};
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class IffReaderWalk : public testing::TestWithParam<WalkCase> {};

TEST_P(IffReaderWalk, ListsTheChunksThatLieInsideTheFile)
{
    ScratchDir dir;
    CIffFile f;
    ASSERT_EQ(f.OpenRead(Widen(dir.Write("a.iff", GetParam().bytes)), 4096), S_OK);
    CIffReader r(f);
    EXPECT_EQ(Walk(r), GetParam().walk);
}

// A FORM's length counts its type, the chunk headers and inner pad bytes, while a chunk's own
// length leaves its pad out: 4 + (8 + 3 + 1) + (8 + 1 + 1) = 26 in the first case. In the wrapping
// case, 0xFFFFFFF8 plus the 8 header bytes is 0 in 32 bits, so an unchecked sum would not advance.
const WalkCase kWalkCases[] = {
    {"OddBodyIsFollowedByItsPadByte",
     Form("TEST", Chunk("ABCD", B({1, 2, 3})) + Chunk("EFGH", B({9}))),
     "FORM:26(TEST ABCD:3=1 EFGH:1=9 ) "},
    {"LengthBeyondTheFormIsClippedToIt",
     Chunk("FORM", Bytes("TEST") + "ABCD" + Be32(100) + B({7, 7, 7, 7})) + Chunk("NEXT", B({5})),
     "FORM:16(TEST ABCD:4=7 ) NEXT:1=5 "},
    {"FormLongerThanTheFileIsClippedToTheFile",
     Bytes("FORM") + Be32(1000) + "TEST" + Chunk("ABCD", B({4, 4})),
     "FORM:14(TEST ABCD:2=4 ) "},
    {"LengthThatWouldWrapAroundStops",
     Form("TEST", Bytes("ABCD") + Be32(0xFFFFFFF8u) + B({1, 2, 3, 4})) + Chunk("NEXT", B({5})),
     "FORM:16(TEST ABCD:4=1 ) NEXT:1=5 "},
    {"ZeroLengthChunksStillAdvance",
     Form("TEST", Chunk("ZERO", "") + Chunk("ZERO", "") + Chunk("LAST", B({3}))),
     "FORM:30(TEST ZERO:0 ZERO:0 LAST:1=3 ) "},
    {"HeaderCutShortEndsTheLevel",
     Form("TEST", Chunk("ABCD", B({1, 2})) + Bytes("EFG")),
     "FORM:17(TEST ABCD:2=1 ) "},
    {"NestedFormIsWalkedAndTheOuterWalkGoesOn",
     Form("LIST", Form("INNR", Chunk("BODY", B({8}))) + Chunk("TAIL", B({6, 6}))),
     "FORM:36(LIST FORM:14(INNR BODY:1=8 ) TAIL:2=6 ) "},
    {"OddLastChunkWithoutPadByteIsRead",
     Bytes("FORM") + Be32(13) + "TEST" + "ABCD" + Be32(1) + B({2}),
     "FORM:13(TEST ABCD:1=2 ) "},
    {"FormTooShortForItsTypeIsAPlainChunk",
     Bytes("FORM") + Be32(2) + B({1, 2}),
     "FORM:2=1 "},
    {"EmptyFileHasNoChunks", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, IffReaderWalk, testing::ValuesIn(kWalkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IffReader, ReadsStopAtTheEndOfTheChunk)
{
    ScratchDir dir;
    CIffFile f;
    ASSERT_EQ(f.OpenRead(Widen(dir.Write("a.iff", Form("TEST", Chunk("WORD", B({0x12, 0x34, 0x56})) +
                                                                   Chunk("NEXT", B({1, 2}))))),
                         4096), S_OK);
    CIffReader r(f);
    uint32_t type = 0;
    ASSERT_TRUE(r.OpenForm(type));
    EXPECT_EQ(type, MakeId("TEST"));
    CIffChunk c;
    ASSERT_TRUE(r.Next(c));
    EXPECT_EQ(ReadU16BE(r), 0x1234u);
    EXPECT_EQ(r.Remaining(), 1u);
    uint8_t block[8] = {};
    EXPECT_EQ(r.Read(block, 8), 1);  // only the byte left in the chunk
    EXPECT_EQ(block[0], 0x56);
    EXPECT_EQ(r.GetByte(), -1);

    std::vector<uint8_t> body;
    ASSERT_TRUE(r.ReadBody(body));  // the whole body again, from its start
    EXPECT_EQ(body, (std::vector<uint8_t>{0x12, 0x34, 0x56}));
    // The limit of 2 is below the 3-byte body, and the refusal also empties the vector filled
    // above.
    EXPECT_FALSE(r.ReadBody(body, 2));  // longer than allowed: refused
    EXPECT_TRUE(body.empty());

    ASSERT_TRUE(r.Next(c));  // the pad byte after WORD is skipped
    EXPECT_EQ(c.id, MakeId("NEXT"));
    EXPECT_EQ(r.GetByte(), 1);
    // One byte of NEXT is still unread; Next passes over it and finds the FORM's end.
    EXPECT_FALSE(r.Next(c));
}

TEST(IffReader, TruncatedChunkKeepsItsDeclaredLength)
{
    ScratchDir dir;
    CIffFile f;
    ASSERT_EQ(f.OpenRead(Widen(dir.Write("a.iff", Bytes("BMHD") + Be32(20) + B({0, 4}))), 4096), S_OK);
    CIffReader r(f);
    CIffChunk c;
    ASSERT_TRUE(r.Next(c));
    EXPECT_EQ(c.declared, 20u);
    EXPECT_EQ(c.length, 2u);
    EXPECT_TRUE(c.Truncated());
    uint32_t type = 0;
    EXPECT_FALSE(r.OpenForm(type));  // not a FORM, and nothing left
}

TEST(IffReader, FileThatIsNotAFormIsNotOpened)
{
    ScratchDir dir;
    CIffFile f;
    // The chunk is complete, so its id alone is the reason for refusal.
    ASSERT_EQ(f.OpenRead(Widen(dir.Write("a.iff", Chunk("CMAP", B({1, 2, 3})))), 4096), S_OK);
    CIffReader r(f);
    uint32_t type = 0;
    EXPECT_FALSE(r.OpenForm(type));
}

}  // namespace
