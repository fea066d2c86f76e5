// Buffered binary files: reads, seeks and blocks across the buffer, IFF chunks, UTF-8 tokens, saving.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "io/binaryfile.h"
#include "io/filepath.h"
#include "io/hostfile.h"
#include "support/scratchdir.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Pattern(int n)
{
    Bytes b(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        b[size_t(i)] = uint8_t(i * 7 + i / 251);
    return b;
}

WString W(const fs::path& p) { return Widen(p.string()); }

class BinaryFile : public testing::Test {
protected:
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    ScratchDir dir;
};

// Bytes in memory, for the functions that work on any stream.
class MemoryStream : public CByteStream {
public:
    explicit MemoryStream(std::string_view s = {}) : bytes(s.begin(), s.end()) {}
    bool IsReadable() const override { return true; }
    bool IsWritable() const override { return true; }
    void PutByte(int b) override { bytes.push_back(uint8_t(b)); }
    int GetByte() override { return pos < bytes.size() ? bytes[pos++] : -1; }
    Bytes bytes;
    size_t pos = 0;
};

}  // namespace

TEST_F(BinaryFile, EmptyFileOpensAtItsEnd)
{
    WriteBytes(dir / "empty", Bytes{});
    CBinaryFile f;
    ASSERT_EQ(f.OpenRead(W(dir / "empty"), 4096), S_OK);
    EXPECT_TRUE(f.IsReadable());
    EXPECT_TRUE(f.AtEnd());
    EXPECT_EQ(f.GetByte(), -1);
    EXPECT_EQ(f.Close(), S_OK);
    EXPECT_FALSE(f.IsReadable());
}

TEST_F(BinaryFile, IntegersInBothByteOrders)
{
    {
        CBinaryFile f;
        ASSERT_EQ(f.OpenWrite(W(dir / "ints"), 4096), S_OK);
        WriteU16BE(f, 0x1234);
        WriteU16LE(f, 0x1234);
        WriteU32BE(f, 0x01020304);
        WriteU32LE(f, 0x01020304);
        WriteBytes(f, "AB");
        ASSERT_EQ(f.Close(), S_OK);
    }
    EXPECT_EQ(ReadBytes<Bytes>(dir / "ints"),
              (Bytes{0x12, 0x34, 0x34, 0x12, 1, 2, 3, 4, 4, 3, 2, 1, 'A', 'B'}));
    CBinaryFile f;
    ASSERT_EQ(f.OpenRead(W(dir / "ints"), 4096), S_OK);
    EXPECT_EQ(ReadU16BE(f), 0x1234u);
    EXPECT_EQ(ReadU16LE(f), 0x1234u);
    f.Seek(0);
    EXPECT_EQ(ReadU16LE(f), 0x3412u);
    f.Seek(4);
    EXPECT_EQ(ReadU32LE(f), 0x04030201u);
    f.Seek(4);
    EXPECT_EQ(ReadU32BE(f), 0x01020304u);
    f.Seek(12);
    EXPECT_EQ(ReadU16BE(f), 0x4142u);
    EXPECT_TRUE(f.AtEnd());
}

TEST_F(BinaryFile, SingleBytesReadAcrossBufferRefills)
{
    Bytes data = Pattern(10000);
    WriteBytes(dir / "data", data);
    CBinaryFile f;
    ASSERT_EQ(f.OpenRead(W(dir / "data"), 4096), S_OK);
    EXPECT_EQ(f.Length(), 10000);
    for (int i = 0; i < 10000; ++i) {
        ASSERT_EQ(f.Tell(), i);
        ASSERT_EQ(f.GetByte(), data[size_t(i)]) << "at " << i;
    }
    EXPECT_TRUE(f.AtEnd());
    EXPECT_EQ(f.GetByte(), -1);
    EXPECT_EQ(f.Tell(), 10000);
}

TEST_F(BinaryFile, SeeksLandOnTheRightByte)
{
    Bytes data = Pattern(10000);
    WriteBytes(dir / "data", data);
    CBinaryFile f;
    ASSERT_EQ(f.OpenRead(W(dir / "data"), 4096), S_OK);
    // In order: within the first window, across it, back into an older window, backwards within
    // the current one, to the end and beyond, and back from there.
    const int offsets[] = {10, 4095, 4096, 4097, 9000, 8500, 8192, 8191, 100, 4200, 4100, 9999, 10000, 12000, 0, 5000};
    for (int offset : offsets) {
        ASSERT_EQ(f.Seek(offset), S_OK) << offset;
        int expected = offset < 10000 ? data[size_t(offset)] : -1;
        EXPECT_EQ(f.GetByte(), expected) << offset;
        EXPECT_EQ(f.Tell(), std::min(offset + 1, 10000)) << offset;
    }
    EXPECT_EQ(f.Seek(-1), E_FAIL);
    EXPECT_EQ(f.Seek(INT_MIN), E_FAIL);
    EXPECT_EQ(f.GetByte(), data[5001]);  // a refused seek leaves the position alone
}

TEST_F(BinaryFile, ReadBlockCopiesAcrossTheBufferAndStopsAtTheEnd)
{
    Bytes data = Pattern(10000);
    WriteBytes(dir / "data", data);
    struct Case { int start, n; };
    // Small and big blocks inside one window, across its end, exactly one buffer, several buffers,
    // and past the end of the file.
    const Case cases[] = {{0, 10}, {4000, 96}, {4000, 200}, {3000, 300}, {4000, 300}, {0, 4096},
                          {4096, 4096}, {100, 9000}, {5, 256}, {9900, 50}, {9900, 300}, {9000, 5000}};
    for (const Case& c : cases) {
        CBinaryFile f;
        ASSERT_EQ(f.OpenRead(W(dir / "data"), 4096), S_OK);
        // Arrive by single bytes so that the buffer window is where reading left it.
        for (int i = 0; i < c.start; ++i)
            f.GetByte();
        Bytes got(size_t(c.n), 0);
        f.ReadBlock(got.data(), c.n);
        for (int i = 0; i < c.n; ++i) {
            int at = c.start + i;
            ASSERT_EQ(got[size_t(i)], at < 10000 ? data[size_t(at)] : 0xFF) << c.start << "+" << c.n << " at " << i;
        }
        int end = std::min(c.start + c.n, 10000);
        EXPECT_EQ(f.Tell(), end) << c.start << "+" << c.n;
        EXPECT_EQ(f.GetByte(), end < 10000 ? data[size_t(end)] : -1) << c.start << "+" << c.n;
    }
}

TEST_F(BinaryFile, WritingFillsTheBufferAndTellCountsEveryByte)
{
    Bytes data = Pattern(5000);
    CBinaryFile f;
    ASSERT_EQ(f.OpenWrite(W(dir / "out"), 4096), S_OK);
    EXPECT_TRUE(f.IsWritable());
    f.WriteBlock(data.data(), 5000);
    EXPECT_EQ(f.Tell(), 5000);
    EXPECT_EQ(f.GetByte(), -1);
    ASSERT_EQ(f.Close(), S_OK);
    EXPECT_FALSE(f.IsWritable());
    EXPECT_EQ(ReadBytes<Bytes>(dir / "out"), data);
    EXPECT_EQ(Entries(), std::vector<std::string>{"out"});
}

TEST_F(BinaryFile, BlocksWriteWhatSingleBytesWriteWhereverTheBufferStands)
{
    // A few bytes first, then a block that spans several buffers, a seek back into what is
    // already on disk, and a block over it: each file must equal the same bytes put one by one.
    struct Case { int lead, block, seekTo, over; };
    const Case cases[] = {{0, 8192, 100, 5000}, {3, 12289, 4095, 4097}, {4095, 4097, 0, 3}, {10, 100, 50, 9000}};
    Bytes data = Pattern(20000);
    for (const Case& c : cases) {
        CBinaryFile blocks, bytes;
        ASSERT_EQ(blocks.OpenWrite(W(dir / "blocks"), 4096), S_OK);
        ASSERT_EQ(bytes.OpenWrite(W(dir / "bytes"), 4096), S_OK);
        auto put = [&](int from, int n) {
            blocks.WriteBlock(data.data() + from, n);
            for (int i = 0; i < n; ++i)
                bytes.PutByte(data[size_t(from + i)]);
        };
        put(0, c.lead);
        put(c.lead, c.block);
        ASSERT_EQ(blocks.Seek(c.seekTo), S_OK);
        ASSERT_EQ(bytes.Seek(c.seekTo), S_OK);
        put(7, c.over);
        EXPECT_EQ(blocks.Tell(), bytes.Tell()) << c.lead << " " << c.block;
        ASSERT_EQ(blocks.Close(), S_OK);
        ASSERT_EQ(bytes.Close(), S_OK);
        EXPECT_EQ(ReadBytes<Bytes>(dir / "blocks"), ReadBytes<Bytes>(dir / "bytes")) << c.lead << " " << c.block;
    }
}

TEST_F(BinaryFile, ReadingUpToAByteGivesWhatSingleBytesGive)
{
    // Stops before, at and after the buffer's end, twice in a row, none at all, and right at
    // the end of the file.
    Bytes data = Pattern(10000);
    for (int at : {0, 1, 4094, 4095, 4096, 4097, 8191, 8192, 9998})
        data[size_t(at)] = '<';
    data[9999] = 'x';
    WriteBytes(dir / "in", data);
    for (int stopAt : {0, 4095, 4096, 9999}) {
        CBinaryFile f;
        ASSERT_EQ(f.OpenRead(W(dir / "in"), 4096), S_OK);
        ASSERT_EQ(f.Seek(stopAt), S_OK);
        int next = 0;
        size_t position = size_t(stopAt);
        while (next >= 0) {
            std::string got;
            next = f.ReadUntil('<', got);
            std::string expected;
            while (position < data.size() && data[position] != '<')
                expected.push_back(char(data[position++]));
            EXPECT_EQ(got, expected) << "from " << stopAt;
            EXPECT_EQ(next, position < data.size() ? '<' : -1) << "from " << stopAt;
            position += position < data.size() ? 1 : 0;
            EXPECT_EQ(f.Tell(), int(position)) << "from " << stopAt;
        }
        EXPECT_EQ(f.GetByte(), -1);
    }
}

TEST_F(BinaryFile, SaveReplacesTheOldFileOnlyAtClose)
{
    WriteBytes(dir / "pic", Bytes{'o', 'l', 'd'});
    CBinaryFile f;
    ASSERT_EQ(f.OpenWrite(W(dir / "pic"), 4096), S_OK);
    Bytes data = Pattern(9000);
    f.WriteBlock(data.data(), 9000);
    EXPECT_EQ(ReadBytes<Bytes>(dir / "pic"), (Bytes{'o', 'l', 'd'}));
    ASSERT_EQ(f.Close(), S_OK);
    EXPECT_EQ(ReadBytes<Bytes>(dir / "pic"), data);
    EXPECT_EQ(Entries(), std::vector<std::string>{"pic"});
}

TEST_F(BinaryFile, OnlyASaveThatReplacesAFileFlushesItToTheDisk)
{
    // A new file is written beside its name and renamed without a flush: no older file can be lost.
    const uint64_t before = hostfile::SyncCount();
    Bytes data = Pattern(5000);
    {
        CBinaryFile f;
        ASSERT_EQ(f.OpenWrite(W(dir / "new.bin"), 4096), S_OK);
        f.WriteBlock(data.data(), 5000);
        ASSERT_EQ(f.Close(), S_OK);
    }
    EXPECT_EQ(hostfile::SyncCount(), before);
    EXPECT_EQ(ReadBytes<Bytes>(dir / "new.bin"), data);
    EXPECT_EQ(Entries(), std::vector<std::string>{"new.bin"});

    // Replacing it flushes the new bytes before the rename, so a power cut leaves one whole file.
    Bytes again = Pattern(7000);
    {
        CBinaryFile f;
        ASSERT_EQ(f.OpenWrite(W(dir / "new.bin"), 4096), S_OK);
        f.WriteBlock(again.data(), 7000);
        ASSERT_EQ(f.Close(), S_OK);
    }
    EXPECT_EQ(hostfile::SyncCount(), before + 1);
    EXPECT_EQ(ReadBytes<Bytes>(dir / "new.bin"), again);
    EXPECT_EQ(Entries(), std::vector<std::string>{"new.bin"});

    // A file that appears under the name while the save runs is replaced as safely.
    {
        CBinaryFile f;
        ASSERT_EQ(f.OpenWrite(W(dir / "late.bin"), 4096), S_OK);
        f.WriteBlock(data.data(), 5000);
        WriteBytes(dir / "late.bin", Bytes{'x'});
        ASSERT_EQ(f.Close(), S_OK);
    }
    EXPECT_EQ(hostfile::SyncCount(), before + 2);
    EXPECT_EQ(ReadBytes<Bytes>(dir / "late.bin"), data);
}

TEST_F(BinaryFile, FailedWriteLeavesTheOldFileAndNoPartialFile)
{
    Bytes old = Pattern(100);
    WriteBytes(dir / "pic", old);
    // The host refuses to let a file grow past 8192 bytes (SIGXFSZ ignored, so write fails instead).
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    HRESULT closed = S_OK;
    {
        CIffFile f;
        HRESULT opened = f.OpenWrite(W(dir / "pic"), 4096);
        Bytes data = Pattern(20000);
        f.BeginForm(MakeId("ILBM"));
        f.BeginChunk(MakeId("BODY"));
        f.WriteBlock(data.data(), 20000);
        f.EndChunk();
        f.EndChunk();
        closed = f.Close();
        EXPECT_EQ(opened, S_OK);
        EXPECT_FALSE(f.IsWritable());  // handle and buffer are released all the same
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_EQ(closed, E_FAIL);
    EXPECT_EQ(ReadBytes<Bytes>(dir / "pic"), old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"pic"});
}

TEST_F(BinaryFile, WriterLeftWithoutCloseChangesNothing)
{
    WriteBytes(dir / "old.map", Bytes{1, 2, 3});
    for (const char* name : {"old.map", "new.map"}) {
        CBinaryFile f;
        ASSERT_EQ(f.OpenWrite(W(dir / name), 4096), S_OK);
        Bytes data = Pattern(6000);
        f.WriteBlock(data.data(), 6000);
    }
    EXPECT_EQ(ReadBytes<Bytes>(dir / "old.map"), (Bytes{1, 2, 3}));
    EXPECT_EQ(Entries(), std::vector<std::string>{"old.map"});

    CBinaryFile f;
    ASSERT_EQ(f.OpenWrite(W(dir / "old.map"), 4096), S_OK);
    f.PutByte(9);
    f.Abandon();
    EXPECT_EQ(f.Close(), S_OK);
    EXPECT_EQ(ReadBytes<Bytes>(dir / "old.map"), (Bytes{1, 2, 3}));
}

TEST_F(BinaryFile, SavedFilesKeepOrTakeTheUsualPermissions)
{
    auto save = [&](const fs::path& p) {
        CBinaryFile f;
        ASSERT_EQ(f.OpenWrite(W(p), 4096), S_OK);
        f.PutByte(1);
        ASSERT_EQ(f.Close(), S_OK);
    };
    auto mode = [](const fs::path& p) {
        struct stat st {};
        stat(p.c_str(), &st);
        return st.st_mode & 07777;
    };
    mode_t previous = umask(027);
    save(dir / "new");
    WriteBytes(dir / "kept", Bytes{});
    chmod((dir / "kept").c_str(), 0604);
    save(dir / "kept");
    umask(previous);
    EXPECT_EQ(mode(dir / "new"), 0640u);
    EXPECT_EQ(mode(dir / "kept"), 0604u);
}

TEST_F(BinaryFile, SavingThroughALinkReplacesTheFileItNames)
{
    WriteBytes(dir / "real", Bytes{1});
    fs::create_symlink("real", dir / "link");
    CBinaryFile f;
    ASSERT_EQ(f.OpenWrite(W(dir / "link"), 4096), S_OK);
    f.PutByte(2);
    ASSERT_EQ(f.Close(), S_OK);
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(ReadBytes<Bytes>(dir / "real"), Bytes{2});
}

TEST_F(BinaryFile, OpenRefusesWhatIsNotAFile)
{
    fs::create_directory(dir / "sub");
    CBinaryFile f;
    EXPECT_EQ(f.OpenRead(W(dir / "missing"), 4096), E_FAIL);
    EXPECT_EQ(f.OpenRead(W(dir / "sub"), 4096), E_FAIL);
    EXPECT_EQ(f.OpenWrite(W(dir / "sub"), 4096), E_FAIL);
    EXPECT_EQ(f.OpenWrite(W(dir / "nowhere" / "x"), 4096), E_FAIL);
    EXPECT_EQ(f.OpenWrite(WString(), 4096), E_FAIL);
    // A stream that failed to open is closed and harmless.
    EXPECT_FALSE(f.IsReadable() || f.IsWritable());
    f.PutByte(1);
    EXPECT_EQ(f.GetByte(), -1);
    EXPECT_EQ(f.Seek(0), E_FAIL);
    EXPECT_EQ(f.Close(), S_OK);
}

TEST_F(BinaryFile, FilesStayBelowTwoGigabytes)
{
    {
        std::ofstream(dir / "huge").close();
        fs::resize_file(dir / "huge", 3ull << 30);  // sparse
        CBinaryFile f;
        EXPECT_EQ(f.OpenRead(W(dir / "huge"), 4096), E_FAIL);
    }
    CBinaryFile f;
    ASSERT_EQ(f.OpenWrite(W(dir / "out"), 4096), S_OK);
    EXPECT_EQ(f.Seek(INT_MAX), E_FAIL);
    f.PutByte(1);
    EXPECT_EQ(f.Close(), E_FAIL);
    EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST_F(BinaryFile, IffChunksGetTheirLengthsAndPadBytes)
{
    CIffFile f;
    ASSERT_EQ(f.OpenWrite(W(dir / "pic.lbm"), 4096), S_OK);
    f.BeginForm(MakeId("ILBM"));
    f.BeginChunk(MakeId("BMHD"));
    for (int i = 0; i < 20; ++i)
        f.PutByte(i);
    f.EndChunk();
    f.BeginChunk(MakeId("CMAP"));
    WriteBytes(f, "abc");
    f.EndChunk();
    f.EndChunk();
    f.EndChunk();  // one too many: nothing to close
    ASSERT_EQ(f.Close(), S_OK);

    Bytes b = ReadBytes<Bytes>(dir / "pic.lbm");
    ASSERT_EQ(b.size(), 52u);
    auto u32 = [&](size_t at) { return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]; };
    EXPECT_EQ(u32(0), MakeId("FORM"));
    EXPECT_EQ(u32(4), 44u);  // type, both chunks and the pad byte
    EXPECT_EQ(u32(8), MakeId("ILBM"));
    EXPECT_EQ(u32(12), MakeId("BMHD"));
    EXPECT_EQ(u32(16), 20u);
    EXPECT_EQ(b[39], 19);
    EXPECT_EQ(u32(40), MakeId("CMAP"));
    EXPECT_EQ(u32(44), 3u);
    EXPECT_EQ(b[51], 0);  // pad
}

TEST_F(BinaryFile, IffWithoutPaddingAndAcrossTheBuffer)
{
    CIffFile f;
    ASSERT_EQ(f.OpenWrite(W(dir / "big.iff"), 4096), S_OK);
    f.BeginForm(MakeId("PBM "));
    f.BeginChunk(MakeId("BODY"));
    Bytes data = Pattern(9001);
    f.WriteBlock(data.data(), 9001);
    f.padOdd = false;
    f.EndChunk();
    f.EndChunk();
    ASSERT_EQ(f.Close(), S_OK);

    CBinaryFile r;
    ASSERT_EQ(r.OpenRead(W(dir / "big.iff"), 4096), S_OK);
    EXPECT_EQ(r.Length(), 12 + 8 + 9001);
    r.Seek(4);
    EXPECT_EQ(ReadU32BE(r), uint32_t(4 + 8 + 9001));
    r.Seek(16);
    EXPECT_EQ(ReadU32BE(r), 9001u);
    Bytes back(9001);
    r.ReadBlock(back.data(), 9001);
    EXPECT_EQ(back, data);
}

TEST(Utf8Stream, TokensEndAtStopCharactersAndBadBytes)
{
    struct Case { const char* bytes; const char* stop; const char* skip; const char16_t* token; int last; };
    const Case cases[] = {
        {"abc>def", ">", "", u"abc", '>'},
        {"\xC3\xA9<", "<", "", u"\u00e9", '<'},
        {"a\x80z", ">", "", u"a", 0},
        {"a\xC3z", ">", "", u"a", 0},
        {"a\xE0\xA0", ">", "", u"a", 0},
        {"a\xE0\xA0z", ">", "", u"a", 0},
        {"a\xF0\x9F\x98\x80", ">", "", u"a", 0},
        {"ab", ">", "", u"ab", 0},
        {" a \r\nb=", "=", " \r\n", u"ab", '='},
        // Characters from U+0100 up are never delimiters, whatever the set's bytes.
        {"\xC4\x80=", "\x80\xC4=", "", u"\u0100", '='},
    };
    for (const Case& c : cases) {
        MemoryStream s(c.bytes);
        int last = -5;
        EXPECT_EQ(ReadUtf8Token(s, c.stop, c.skip, &last), c.token) << c.bytes;
        EXPECT_EQ(last, c.last) << c.bytes;
    }
    MemoryStream s("abc>def");
    ReadUtf8Token(s, ">", "");
    EXPECT_EQ(ReadUtf8Token(s, ">", ""), u"def");
    // A lead takes the byte after it along when that is no continuation.
    MemoryStream bad("a\xC3zq");
    ReadUtf8Token(bad, ">", "");
    EXPECT_EQ(ReadUtf8Token(bad, ">", ""), u"q");
}

TEST(Utf8Stream, WrittenTextReadsBack)
{
    const WString text = u"A\u00e9\u07ff\u0800\uffff\xd83d\xde00";
    MemoryStream s;
    WriteUtf8(s, text);
    EXPECT_EQ(Bytes(s.bytes.begin() + 1, s.bytes.begin() + 8), (Bytes{0xC3, 0xA9, 0xDF, 0xBF, 0xE0, 0xA0, 0x80}));
    int last = -5;
    EXPECT_EQ(ReadUtf8Token(s, "", "", &last), text);
    EXPECT_EQ(last, 0);
}

TEST_F(BinaryFile, UpperCasedReferenceOpensTheFileOnDisk)
{
    fs::create_directories(dir / "Gfx" / "Maps");
    fs::create_directories(dir / "Gfx" / "Tiles");
    WriteBytes(dir / "Gfx" / "Tiles" / "font.chr", Bytes{7, 8});
    WString base = W(dir / "Gfx" / "Maps" / "level1.map");
    WString font = ResolveReference(base, "..\\TILES\\FONT.CHR");
    ASSERT_EQ(font, ToUpper(W(dir / "Gfx" / "Tiles" / "font.chr")));

    CBinaryFile f;
    ASSERT_EQ(f.OpenRead(font, 4096), S_OK);
    EXPECT_EQ(f.GetByte(), 7);
    f.Close();
    EXPECT_EQ(hostfile::FindOnDisk(font), W(dir / "Gfx" / "Tiles" / "font.chr"));

    // A name given for writing is taken as it stands: the stored upper-case name names folders that do
    // not exist, so nothing is written and the file found for reading stays as it was.
    EXPECT_EQ(f.OpenWrite(font, 4096), E_FAIL);
    EXPECT_EQ(ReadBytes<Bytes>(dir / "Gfx" / "Tiles" / "font.chr"), (Bytes{7, 8}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "Gfx" / "Tiles"), fs::directory_iterator()), 1);
}

// While an index lives, a folder is listed once for every case-blind lookup in it, and the answers
// are those of a fresh look: the first match in byte order, or the name as given when none matches.
TEST_F(BinaryFile, FolderIndexListsEachFolderOnceAndFindsTheSameFiles)
{
    for (const char* name : {"a.chr", "A.CHR", "b.Chr"})
        WriteBytes(dir / name, Bytes{1});
    const std::string folder = dir.path().string() + "/";
    const std::vector<std::string> asked = {"A.chr", "B.CHR", "c.chr", "b.Chr"};
    std::vector<std::string> fresh;
    for (const std::string& name : asked)
        fresh.push_back(hostfile::Locate(folder + name));
    EXPECT_EQ(fresh, (std::vector<std::string>{folder + "A.CHR", folder + "b.Chr", folder + "c.chr", folder + "b.Chr"}));

    hostfile::CFolderIndex index;
    for (int round = 0; round < 100; ++round)
        for (size_t i = 0; i < asked.size(); ++i)
            ASSERT_EQ(hostfile::Locate(folder + asked[i]), fresh[i]);
    EXPECT_EQ(index.FoldersRead(), 1u);
    hostfile::CFolderIndex inner;  // joins the one in force
    EXPECT_EQ(hostfile::Locate(folder + "A.chr"), folder + "A.CHR");
    EXPECT_EQ(inner.FoldersRead(), 1u);
}

// Names differing only in case are different files to write: "KEEP.BMP" beside "keep.bmp" and
// "Keep.bmp" is a new file, and both old ones keep their bytes.
TEST_F(BinaryFile, NameGivenForWritingIsExact)
{
    WriteBytes(dir / "keep.bmp", Bytes{1});
    WriteBytes(dir / "Keep.bmp", Bytes{2});
    CBinaryFile f;
    ASSERT_EQ(f.OpenWrite(W(dir / "KEEP.BMP"), 4096), S_OK);
    f.PutByte(3);
    ASSERT_EQ(f.Close(), S_OK);
    EXPECT_EQ(ReadBytes<Bytes>(dir / "keep.bmp"), Bytes{1});
    EXPECT_EQ(ReadBytes<Bytes>(dir / "Keep.bmp"), Bytes{2});
    EXPECT_EQ(ReadBytes<Bytes>(dir / "KEEP.BMP"), Bytes{3});
}

// A save ended by a signal half way: the program still ends with that signal, the file it was
// replacing keeps its bytes, and its temporary file is gone.
TEST_F(BinaryFile, SaveEndedBySignalLeavesOnlyTheOldFile)
{
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        const Bytes old = Pattern(100);
        WriteBytes(dir / "pic", old);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            CBinaryFile f;
            if (f.OpenWrite(W(dir / "pic"), 4096) != S_OK)
                _exit(2);
            const Bytes data = Pattern(100000);
            f.WriteBlock(data.data(), int(data.size()));
            if (Entries().size() != 2)
                _exit(3);  // the new bytes were not where they should be while writing
            raise(sig);
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_EQ(Entries(), std::vector<std::string>{"pic"});
        EXPECT_EQ(ReadBytes<Bytes>(dir / "pic"), old);
    }
}

// A file-size limit passed while saving fails the save instead of killing the program.
TEST_F(BinaryFile, FileSizeLimitFailsTheSaveWithoutKillingTheProgram)
{
    const Bytes old = Pattern(100);
    WriteBytes(dir / "pic", old);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_DFL);  // as a program starts
        rlimit small{8192, RLIM_INFINITY};
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 8192;
        setrlimit(RLIMIT_FSIZE, &small);
        CBinaryFile f;
        if (f.OpenWrite(W(dir / "pic"), 4096) != S_OK)
            _exit(2);
        const Bytes data = Pattern(100000);
        f.WriteBlock(data.data(), int(data.size()));
        _exit(f.Close() == E_FAIL ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Entries(), std::vector<std::string>{"pic"});
    EXPECT_EQ(ReadBytes<Bytes>(dir / "pic"), old);
}

TEST_F(BinaryFile, NonAsciiNamesOpen)
{
    // The name's UTF-8 bytes, one per code unit, as paths travel in the program; and text that holds
    // characters from U+0100 up, which is encoded rather than cut.
    const std::string utf8 = "caf\xC3\xA9 \xE2\x82\xAC.map";
    struct Case { WString path; fs::path onDisk; };
    const Case cases[] = {{W(dir / utf8), dir / utf8}, {W(dir.path()) + u"/\u00c9t\u00e9 \u20ac.map", dir / "\xC3\x89t\xC3\xA9 \xE2\x82\xAC.map"}};
    for (const Case& c : cases) {
        CBinaryFile f;
        ASSERT_EQ(f.OpenWrite(c.path, 4096), S_OK);
        f.PutByte(42);
        ASSERT_EQ(f.Close(), S_OK);
        EXPECT_EQ(ReadBytes<Bytes>(c.onDisk), Bytes{42});
        ASSERT_EQ(f.OpenRead(c.path, 4096), S_OK);
        EXPECT_EQ(f.GetByte(), 42);
    }
}
