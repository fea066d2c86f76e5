// Small files that ask for gigabytes or minutes: each open ends in seconds with memory of the order of
// what it holds, or is refused with a reason that names the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/scratchdir.h"
#include "inchild.h"
#include "io/hostfile.h"
#include "model/bitmap.h"
#include "model/charset.h"
#include "model/limits.h"
#include "model/loadcontext.h"
#include "model/loaderror.h"
#include "model/map.h"
#include "model/objectmap.h"
#include "xml/xmlreader.h"

namespace fs = std::filesystem;
using testbytes::B;
using testbytes::Bytes;
using testbytes::Chunk;
using testbytes::Form;
using testbytes::Be16;

namespace {

constexpr double kFewSeconds = 5.0;
constexpr long kSmallKb = 64 * 1024;  // what an open of a few small files may take

using testbytes::Le16;
using testbytes::Le32;

// A BMP of w x h pixels: 1 bit a pixel, every row 0x55, or (rle) 8 bits run-length coded as one
// end-of-picture mark, which leaves every pixel 0: a few bytes for any size.
Bytes Bmp(int w, int h, bool rle)
{
    const Bytes palette = B({0, 0, 0, 0, 255, 255, 255, 0});
    const uint32_t rowBytes = uint32_t((w + 31) / 32 * 4);
    const Bytes data = rle ? B({0, 1}) : Bytes(size_t(rowBytes) * size_t(h), '\x55');
    const uint32_t offset = 14 + 40 + uint32_t(palette.size());
    return "BM" + Le32(offset + uint32_t(data.size())) + Le32(0) + Le32(offset) + Le32(40) + Le32(uint32_t(w)) +
           Le32(uint32_t(h)) + Le16(1) + Le16(rle ? 8 : 1) + Le32(rle ? 1 : 0) + Le32(uint32_t(data.size())) + Le32(0) +
           Le32(0) + Le32(2) + Le32(0) + palette + data;
}

// A tiled map of one 1 x 1 frame whose KIDS chunks each name a block and an attribute file.
Bytes MapFile(const std::vector<std::pair<std::string, std::string>>& kids)
{
    Bytes chunks = Chunk("THDR", Be16(1) + Be16(1) + Be16(1) + Be16(1) + B({1, 0}));
    for (const auto& [block, attribute] : kids)
        chunks += Chunk("KIDS", block + "\r\r" + attribute + "\r" + B({0}));
    return Form("TMAP", chunks + Chunk("BODY", B({0})));
}

// An object map whose DKID names the sprite files, with one empty frame.
Bytes FrkFile(const std::vector<std::string>& spriteFiles)
{
    Bytes dkid;
    for (const std::string& f : spriteFiles)
        dkid += (dkid.empty() ? "" : "\r") + f;
    return Form("FRAK", Chunk("KIDS", B({0})) + Chunk("DKID", dkid + B({0})) + Chunk("POSN", Be16(0) + Be16(10) + Be16(0)));
}

// A sprite file of one w x h image, every pixel 1.
Bytes PxpFile(int w, int h)
{
    return Form("PXXP", Chunk("BODY", Be16(1) + Be16(8) + Be16(0) + Be16(uint32_t(w)) + Be16(uint32_t(h)) + Be16(0) + Be16(0) +
                                          Bytes(size_t(w) * size_t(h), '\1')));
}

struct CBoxRecord {
    uint32_t x, y, x2, y2;
};

// A box file naming its picture, with one frame of boxes.
Bytes BoxFile(const std::string& picture, const std::vector<CBoxRecord>& boxes)
{
    Bytes records;
    for (const CBoxRecord& b : boxes)
        records += Be16(b.x) + Be16(b.y) + Be16(b.x2) + Be16(b.y2) + Be16(0) + Be16(0) + Be16(0);
    return Form("BOXS", Chunk("KIDS", picture + B({0})) +
                            Chunk("POSN", Be16(uint32_t(boxes.size())) + Be16(14) + Be16(0) + records));
}

class BoundedLoad : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const Bytes& bytes) const { return dir.Write(name, bytes); }
    CFilePath File(const std::string& name) const { return dir.Path(name); }
    ScratchDir dir;
};

// 1: a map's size is believed as far as its data goes. Without data its frames get no cells, however
// many and however large they say they are.
TEST_F(BoundedLoad, XmlMapFramesWithoutDataGetNoCells)
{
    const auto frames = [](int n, int side) {
        std::string maps;
        for (int i = 0; i < n; ++i)
            maps += "<Map><sizex>" + std::to_string(side) + "</sizex><sizey>" + std::to_string(side) + "</sizey></Map>";
        return "<?xml version=\"1.0\" ?><MapAnimation><Maps>" + maps + "</Maps></MapAnimation>";
    };
    struct {
        const char* name;
        int frames, side;
    } cases[] = {{"one-huge", 1, 16384}, {"forty-large", 40, 4096}, {"twenty-huge", 20, 16384}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CFilePath file = File(std::string(c.name) + ".xml");
        Write(std::string(c.name) + ".xml", frames(c.frames, c.side));
        const Outcome outcome = RunInChild([&](std::string& report) {
            CMapAnimation map;
            const HRESULT hr = map.LoadFile(file);
            size_t cells = 0;
            for (const CMapData& m : map.maps)
                cells += m.cells.size();
            report = std::to_string(map.maps.size()) + " frames, " + std::to_string(cells) + " cells";
            return FAILED(hr) ? 1 : 0;
        });
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(outcome.report, std::to_string(c.frames) + " frames, 0 cells");
        EXPECT_LT(outcome.seconds, kFewSeconds);
        EXPECT_LT(outcome.extraKb, kSmallKb);
    }
}

// An XML map of as many empty frames as the reader takes elements: 33 MB that would make 4 million
// frames of some hundreds of bytes each. A frame counts by what it holds, so the open is refused
// at once, in the memory of the file's tree.
TEST_F(BoundedLoad, MillionsOfEmptyFramesAreCountedByWhatAFrameHolds)
{
    const fs::path file = dir / "frames.xml";
    {
        std::ofstream out(file, std::ios::binary);
        out << "<?xml version=\"1.0\" ?><MapAnimation><Maps>";
        const std::string block = [] {
            std::string b;
            for (int i = 0; i < 4096; ++i)
                b += "<M></M>\n";
            return b;
        }();
        for (int i = 0; i < (CXmlReader::kMaxElements >> 12); ++i)
            out << block;
        out << "</Maps></MapAnimation>";
    }
    const Outcome outcome = RunInChild([&](std::string& report) {
        CMapAnimation map;
        const HRESULT hr = map.LoadFile(PathOf(file));
        report = std::to_string(map.maps.size()) + " frames; " + LoadErrorMessage(hr, FileOperation::Open, PathOf(file));
        return FAILED(hr) ? 1 : 0;
    });
    EXPECT_EQ(outcome.exitCode, 1) << outcome.report;
    EXPECT_NE(outcome.report.find("0 frames; "), std::string::npos) << outcome.report;
    EXPECT_NE(outcome.report.find("pixels, cells and objects"), std::string::npos) << outcome.report;
    EXPECT_LT(outcome.seconds, kFewSeconds);
    EXPECT_LT(outcome.extraKb, 1024 * 1024);
}

// 1: the frames of every file one open reads draw on one allowance; an open that would pass it is
// refused, naming the file, and leaves the map without frames.
TEST_F(BoundedLoad, FramesOfAllFilesShareOneAllowance)
{
    // Two frames of 4 x 4 cells each with their data, in a map that is the block set of another.
    std::string data;
    for (int i = 0; i < 16 * 16 / 3 + 1; ++i)
        data += "AAAA";
    const std::string frame = "<Map><sizex>4</sizex><sizey>4</sizey><blockbytes>16</blockbytes><Data>" + data.substr(0, 344) +
                              "</Data></Map>";
    Write("blocks.xml", "<?xml version=\"1.0\" ?><MapAnimation><Maps>" + frame + frame + "</Maps></MapAnimation>");
    Write("level.xml", "<?xml version=\"1.0\" ?><MapAnimation><grid1x>8</grid1x><grid1y>8</grid1y><grid2x>16</grid2x>"
                       "<grid2y>16</grid2y><blockfile>" + dir.Name("blocks.xml") + "</blockfile><Maps>" + frame +
                       "</Maps></MapAnimation>");
    // What the open takes in all, and what the block set takes of it, which is read first.
    const auto spentOn = [&](const char* name) {
        CLoadContext context;
        CMapAnimation map;
        EXPECT_EQ(map.LoadFile(File(name)), S_OK) << name;
        return context.spent;
    };
    const int64_t all = spentOn("level.xml"), blocks = spentOn("blocks.xml");
    ASSERT_GT(all, blocks);
    ASSERT_GT(blocks, 32);  // at least its cells
    for (int64_t allowance : {all, blocks - 1}) {
        SCOPED_TRACE(allowance);
        CLoadContext context;
        context.allowance = allowance;
        CMapAnimation map;
        ClearFileErrorReason();
        const HRESULT hr = map.LoadFile(File("level.xml"));
        if (allowance == all) {
            EXPECT_EQ(hr, S_OK) << LoadErrorMessage(hr, FileOperation::Open, File("level.xml"));
            ASSERT_NE(dynamic_cast<CMapAnimation*>(map.blockSource.get()), nullptr);
            EXPECT_EQ(static_cast<CMapAnimation&>(*map.blockSource).maps.size(), 2u);
        } else {
            EXPECT_EQ(hr, E_FAIL);
            const std::string message = LoadErrorMessage(hr, FileOperation::Open, File("level.xml"));
            EXPECT_NE(message.find("level.xml"), std::string::npos) << message;
            EXPECT_NE(message.find("more than " + std::to_string(allowance) + " pixels, cells and objects"),
                      std::string::npos) << message;
            EXPECT_NE(message.find("blocks.xml"), std::string::npos) << message;
        }
    }
}

// 2: maps that each name the next as block and attribute file: every file is read once and shared,
// so twenty levels take what twenty small maps take, not 2^20 loads.
TEST_F(BoundedLoad, FileNamedTwiceInOneOpenIsReadOnceAndShared)
{
    constexpr int kLevels = 20;
    for (int i = 0; i < kLevels; ++i) {
        const std::string next = "L" + std::to_string(i + 1) + ".MAP";
        Write("l" + std::to_string(i) + ".map", i + 1 < kLevels ? MapFile({{next, next}}) : MapFile({}));
    }
    const CFilePath top = File("l0.map");
    const Outcome outcome = RunInChild([&](std::string& report) {
        CMapAnimation map;
        const HRESULT hr = map.LoadFile(top);
        int shared = 0;
        for (const CMapAnimation* m = &map; m && m->blockSource; m = dynamic_cast<const CMapAnimation*>(m->blockSource.get()))
            shared += m->blockSource == m->attributeSource ? 1 : 0;
        report = std::to_string(shared);
        return FAILED(hr) ? 1 : 0;
    });
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.report, std::to_string(kLevels - 1)) << "levels whose block and attribute sets are one object";
    EXPECT_LT(outcome.seconds, kFewSeconds);
    EXPECT_LT(outcome.extraKb, kSmallKb);

    // However the name is spelt, and wherever it is named from, it is the same file.
    Write("blocks.bmp", Bmp(16, 16, false));
    Write("a.map", MapFile({{"BLOCKS.BMP", "blocks.bmp"}}));
    CMapAnimation map;
    ASSERT_EQ(map.LoadFile(File("a.map")), S_OK);
    ASSERT_NE(map.blockSource, nullptr);
    EXPECT_EQ(map.blockSource, map.attributeSource);
    EXPECT_FALSE(dynamic_cast<CCharSet&>(*map.blockSource).characters.empty());
}

// 3: only the first KIDS chunk names a map's files; the others are not read again and again.
TEST_F(BoundedLoad, OnlyTheFirstKidsChunkNamesTheFiles)
{
    Write("first.bmp", Bmp(16, 16, false));
    Write("second.bmp", Bmp(32, 8, false));
    Write("two.map", MapFile({{"FIRST.BMP", ""}, {"SECOND.BMP", ""}}));
    CMapAnimation map;
    ASSERT_EQ(map.LoadFile(File("two.map")), S_OK);
    ASSERT_NE(map.blockSource, nullptr);
    EXPECT_EQ(map.blockSource->filePath.name, u"first");

    // Four hundred KIDS naming a picture of 64 bytes that holds 65536 characters.
    Write("p.bmp", Bmp(2048, 2048, true));
    Write("many.map", MapFile(std::vector<std::pair<std::string, std::string>>(400, {"P.BMP", "P.BMP"})));
    const CFilePath many = File("many.map");
    const Outcome outcome = InChild([&] {
        CMapAnimation m;
        return m.LoadFile(many);
    });
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_LT(outcome.seconds, kFewSeconds);
    EXPECT_LT(outcome.extraKb, kSmallKb);
}

// 4: a sprite file named many times is read once; each time it is named its images are there again,
// and copies past the open's allowance refuse the open with the sprite file's name.
TEST_F(BoundedLoad, SpriteFileNamedManyTimesIsReadOnceAndCountedEachTime)
{
    Write("s.pxp", PxpFile(64, 64));
    Write("three.frk", FrkFile({"S.PXP", "S.PXP", "S.PXP"}));
    CAnimation three;
    ASSERT_EQ(three.LoadFile(File("three.frk")), S_OK);
    ASSERT_EQ(three.definitions.characters.size(), 3u);
    EXPECT_EQ(three.definitions.characters[2].sizex, 64);
    EXPECT_EQ(three.definitions.characters[2].Values()[4095], 1);

    Write("many.frk", FrkFile(std::vector<std::string>(300, "S.PXP")));
    CLoadContext context;
    context.allowance = 100 * 64 * 64;  // a hundred of the images, not three hundred
    CAnimation many;
    ClearFileErrorReason();
    const HRESULT hr = many.LoadFile(File("many.frk"));
    EXPECT_EQ(hr, E_FAIL);
    const std::string message = LoadErrorMessage(hr, FileOperation::Open, File("many.frk"));
    EXPECT_NE(message.find("many.frk"), std::string::npos) << message;
    EXPECT_NE(message.find("s.pxp"), std::string::npos) << message;
}

// 4 and 5: a box file's characters are sized by its picture, so twelve names of a 54-byte box file
// whose box is 32767 x 8192 pixels over a 16 x 16 picture take a few kilobytes.
TEST_F(BoundedLoad, BoxLargerThanItsPictureIsCutToThePicture)
{
    Write("p.bmp", Bmp(16, 16, false));
    Write("b.box", BoxFile("P.BMP", {{8, 8, 32767, 8192}}));
    Write("twelve.frk", FrkFile(std::vector<std::string>(12, "B.BOX")));
    const CFilePath frk = File("twelve.frk");
    const Outcome outcome = RunInChild([&](std::string& report) {
        CAnimation a;
        const HRESULT hr = a.LoadFile(frk);
        for (const CCharacter& c : a.definitions.characters)
            report += std::to_string(c.sizex) + "x" + std::to_string(c.sizey) + " ";
        return FAILED(hr) ? 1 : 0;
    });
    EXPECT_EQ(outcome.exitCode, 0);
    std::string expected;
    for (int i = 0; i < 12; ++i)
        expected += "8x8 ";
    EXPECT_EQ(outcome.report, expected);
    EXPECT_LT(outcome.seconds, kFewSeconds);
    EXPECT_LT(outcome.extraKb, kSmallKb);
}

TEST_F(BoundedLoad, BoxWithinTheSizeOfItsPictureKeepsItsSize)
{
    // Rows of 0x55: columns alternate 0 and 1. The box reaches 4 columns past the right edge.
    Write("p.bmp", Bmp(16, 16, false));
    Write("b.box", BoxFile("P.BMP", {{12, 0, 20, 2}, {0, 0, 32767, 3}}));
    CCharSet set;
    ASSERT_EQ(set.LoadFromBox(File("b.box"), nullptr, false), S_OK);
    ASSERT_EQ(set.characters.size(), 2u);
    const CCharacter& edge = set.characters[0];
    EXPECT_EQ(edge.sizex, 8);
    EXPECT_EQ(edge.sizey, 2);
    const std::vector<int32_t> edgeValues = edge.Values();
    EXPECT_EQ(std::vector<int32_t>(edgeValues.begin(), edgeValues.begin() + 8),
              (std::vector<int32_t>{0, 1, 0, 1, 0, 0, 0, 0}));
    const CCharacter& wide = set.characters[1];  // 32767 x 3 is larger than the picture: cut to it
    EXPECT_EQ(wide.sizex, 16);
    EXPECT_EQ(wide.sizey, 3);
    EXPECT_EQ(wide.offsetx, 0);
}

// 6: case-blind lookups in a folder of 2000 files list each folder once per open, not once per name:
// thousands of names cost the listings that one name costs.
TEST_F(BoundedLoad, ManyNamesInALargeFolderListItOnce)
{
    constexpr int kFiles = 2000;
    const Bytes sprite = PxpFile(1, 1);
    std::vector<std::string> upper, missing;
    for (int i = 0; i < kFiles; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%04d.pxp", i);
        Write(name, sprite);
        std::snprintf(name, sizeof name, "F%04d.PXP", i);
        upper.push_back(name);
    }
    for (int i = 0; i < 4 * kFiles; ++i)
        missing.push_back("M" + std::to_string(i) + ".PXP");
    Write("upper.frk", FrkFile(upper));
    Write("missing.frk", FrkFile(missing));
    Write("kids.map", MapFile(std::vector<std::pair<std::string, std::string>>(kFiles, {"MISSING.CHR", ""})));

    struct {
        const char* file;
        std::string definitions;
    } cases[] = {{"upper.frk", std::to_string(kFiles)}, {"missing.frk", "0"}, {"kids.map", "-"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const CFilePath file = File(c.file);
        const Outcome outcome = RunInChild([&](std::string& report) {
            size_t forOneName = 0;  // the folders on the way to the scratch folder, and that one
            {
                hostfile::CFolderIndex index;
                hostfile::Locate(hostfile::OsName(ToUpper(File("F0000.PXP").Join())));
                forOneName = index.FoldersRead();
            }
            hostfile::CFolderIndex index;  // the open's lookups go through this one, made first
            HRESULT hr;
            if (file.ExtensionIs(std::string_view(".map"))) {
                CMapAnimation m;
                hr = m.LoadFile(file);
                report = "-";
            } else {
                CAnimation a;
                hr = a.LoadFile(file);
                report = std::to_string(a.definitions.characters.size());
            }
            report += index.FoldersRead() == forOneName ? " as for one name" : " listed " + std::to_string(index.FoldersRead());
            return FAILED(hr) ? 1 : 0;
        });
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(outcome.report, c.definitions + " as for one name") << "definitions, and folders listed";
        EXPECT_LT(outcome.seconds, 30.0);  // listing the folder for each name took minutes
    }
}

// A load the system has no memory for is refused as that, never thrown out of the program.
TEST_F(BoundedLoad, RunningOutOfMemoryIsARefusal)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit leaves";
#endif
    Write("huge.bmp", Bmp(16384, 16384, true));  // 256 MB of one-byte pixels from 64 bytes
    const CFilePath file = File("huge.bmp");
    const Outcome outcome = RunInChild([&](std::string& report) {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        std::ifstream status("/proc/self/status");
        std::string line;
        long vmKb = 0;
        while (std::getline(status, line))
            if (line.rfind("VmSize:", 0) == 0)
                vmKb = std::stol(line.substr(7));
        // Room for the reader, not for the raster: with 256 MB the raster fitted whenever the
        // address space already held free room from earlier work of the program.
        limit.rlim_cur = rlim_t(vmKb + 64 * 1024) * 1024;
        setrlimit(RLIMIT_AS, &limit);
        CBitmapData picture;
        const HRESULT hr = picture.LoadFile(file);
        report = LoadErrorMessage(hr, FileOperation::Open, file);
        return hr == E_OUTOFMEMORY ? 0 : 1;
    });
    EXPECT_EQ(outcome.exitCode, 0) << outcome.report;
    EXPECT_EQ(outcome.report, "Not enough memory to open \"" + dir.Name("huge.bmp") + "\".");
}

// A save the system has no memory for is refused as that; the file it would replace keeps its
// bytes and nothing is left beside it.
TEST_F(BoundedLoad, SaveWithoutMemoryIsARefusalAndKeepsTheOldFile)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit leaves";
#endif
    const std::string old = Bytes("old");
    Write("out.xml", old);
    const CFilePath file = File("out.xml");
    const Outcome outcome = RunInChild([&](std::string& report) {
        CBitmapData picture;
        picture.image.Resize(8192, 8192, 8);
        picture.image.Widen();  // four bytes a pixel: its XML needs them narrowed, a copy of 64 MB
        std::ifstream status("/proc/self/status");
        std::string line;
        long vmKb = 0;
        while (std::getline(status, line))
            if (line.rfind("VmSize:", 0) == 0)
                vmKb = std::stol(line.substr(7));
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = rlim_t(vmKb + 16 * 1024) * 1024;
        setrlimit(RLIMIT_AS, &limit);
        const HRESULT hr = picture.SaveFile(file);
        report = LoadErrorMessage(hr, FileOperation::Save, file);
        return hr == E_OUTOFMEMORY ? 0 : 1;
    });
    EXPECT_EQ(outcome.exitCode, 0) << outcome.report;
    EXPECT_EQ(outcome.report, "Not enough memory to save \"" + dir.Name("out.xml") + "\".");
    EXPECT_EQ(dir.Read("out.xml"), old);
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.Name("")))
        ++files;
    EXPECT_EQ(files, 1u) << "a temporary file was left";
}

}  // namespace
