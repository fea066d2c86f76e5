// Files far larger than anything the editor makes: refused or read quickly, within memory bounds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "inchild.h"
#include "model/bitmap.h"
#include "model/map.h"
#include "model/palette.h"
#include "support/scratchdir.h"

namespace fs = std::filesystem;

namespace {

class HugeFile : public ::testing::Test {
protected:
    ScratchDir dir;
};

// The 1 GB of zeros takes no disk: the file is sparse.
TEST_F(HugeFile, GigabyteOfZerosWithAPictureExtensionIsRefusedQuickly)
{
    for (const char* extension : {".bmp", ".pcx", ".tga", ".lbm", ".pbm", ".png", ".chr", ".set", ".gbc",
                                  ".sf2", ".sf4", ".mch", ".gch", ".sch", ".sf8", ".sfb"}) {
        SCOPED_TRACE(extension);
        const fs::path file = dir / (std::string("zeros") + extension);
        { std::ofstream(file, std::ios::binary); }
        fs::resize_file(file, uintmax_t(1) << 30);
        const Outcome outcome = InChild([&] {
            CBitmapData bitmap;
            return bitmap.LoadFile(PathOf(file));
        });
        EXPECT_EQ(outcome.exitCode, 1) << "not refused";
        EXPECT_LT(outcome.extraKb, 256 * 1024);
        EXPECT_LT(outcome.seconds, 20.0);
        fs::remove(file);
    }
}

// A named pipe holds an open until something writes to it; nothing ever will.
TEST_F(HugeFile, NamedPipeWithAPictureExtensionIsRefusedAtOnce)
{
    const fs::path pipe = dir / "pipe.bmp";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const Outcome outcome = InChild([&] {
        CBitmapData bitmap;
        alarm(10);  // a child stuck in open is stopped and counts as not exiting by itself
        return bitmap.LoadFile(PathOf(pipe));
    });
    EXPECT_EQ(outcome.exitCode, 1);
}

// Writes about 100 MB: head, then body repeated, then tail.
void WriteRepeated(const fs::path& file, const std::string& head, const std::string& body, const std::string& tail)
{
    std::ofstream out(file, std::ios::binary);
    out << head;
    std::string block;
    while (block.size() < (1u << 20))
        block += body;
    for (size_t written = 0; written < (100u << 20); written += block.size())
        out << block;
    out << tail;
}

struct XmlCase {
    const char* name;
    std::string head, body, tail;
    bool givesCells;
};
void PrintTo(const XmlCase& c, std::ostream* os) { *os << c.name; }

class HugeXml : public HugeFile, public ::testing::WithParamInterface<XmlCase> {};

TEST_P(HugeXml, HundredMegabytesLoadsOrIsRefusedWithinMemoryBounds)
{
    const XmlCase& c = GetParam();
    const fs::path file = dir / "huge.xml";
    WriteRepeated(file, c.head, c.body, c.tail);
    const Outcome outcome = InChild([&] {
        CMapAnimation map;
        HRESULT hr = map.LoadXml(PathOf(file));
        // Only a map whose cells came through counts as loaded.
        return SUCCEEDED(hr) && (map.maps.empty() || map.maps[0].cells.empty()) ? E_FAIL : hr;
    });
    EXPECT_EQ(outcome.exitCode, c.givesCells ? 0 : 1);
    // At most a few times the file: its text, its tree and the model made from it.
    EXPECT_LT(outcome.extraKb, 1536 * 1024);
    EXPECT_LT(outcome.seconds, 120.0);
}

const char* const kMapHead =
    "<?xml version=\"1.0\" ?><MapAnimation><Maps Count=\"1\"><Map><sizex>2048</sizex><sizey>2048</sizey>"
    "<blockbytes>16</blockbytes>";

INSTANTIATE_TEST_SUITE_P(
    Shapes, HugeXml,
    ::testing::Values(
        // One frame whose cells take 100 MB of base64.
        XmlCase{"LongCellBlock", std::string(kMapHead) + "<Data>", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n",
                "</Data></Map></Maps></MapAnimation>", true},
        // Thirteen million small elements.
        XmlCase{"ManyElements", "<?xml version=\"1.0\" ?><MapAnimation>", "<a>1</a>", "</MapAnimation>", false},
        // Elements nested without end.
        XmlCase{"DeepNesting", "<?xml version=\"1.0\" ?><MapAnimation>", "<Maps><Map>", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
