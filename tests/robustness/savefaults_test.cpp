// Saves that the disk refuses, and block sets that change on disk while their map is open.
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include "document/gessodoc.h"
#include "host/hostservices.h"
#include "layers/layer.h"
#include "model/bitmap.h"
#include "model/charset.h"
#include "model/map.h"

namespace fs = std::filesystem;

namespace {

CFilePath PathOf(const fs::path& p)
{
    CFilePath path;
    path.SetNarrow(p.string());
    return path;
}

std::string Contents(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Folder : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("gesso-robust-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        if (mounted)
            umount2(dir.c_str(), MNT_DETACH);
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }

    // A tmpfs of the given size over the folder, seen by this process alone; false where the
    // process may not mount.
    bool MountSmallDisk(const char* size)
    {
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return false;
        const std::string options = std::string("size=") + size;
        mounted = mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
        return mounted;
    }
    bool RemountReadOnly()
    {
        return mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    fs::path dir;
    bool mounted = false;
};

// How a place refuses a save.
enum class Refusal { FullDisk, FileSizeLimit, ReadOnly };

struct RefusalCase {
    const char* name;
    Refusal refusal;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class SaveRefused : public Folder, public ::testing::WithParamInterface<RefusalCase> {
protected:
    void TearDown() override
    {
        setrlimit(RLIMIT_FSIZE, &oldLimit);
        signal(SIGXFSZ, SIG_DFL);
        Folder::TearDown();
    }
    rlimit oldLimit{RLIM_INFINITY, RLIM_INFINITY};
};

TEST_P(SaveRefused, KeepsTheOldFileTellsTheUserAndKeepsTheModifiedFlag)
{
    const Refusal refusal = GetParam().refusal;
    if (refusal != Refusal::FileSizeLimit && !MountSmallDisk("64k")) {
        if (refusal == Refusal::FullDisk || geteuid() == 0)
            GTEST_SKIP() << "cannot mount a small disk here";
    }

    const fs::path file = dir / "picture.bmp";
    {
        CBitmapData old;
        old.image.Resize(5, 3, 8);
        ASSERT_EQ(old.SaveFile(PathOf(file)), S_OK);
    }
    const std::string before = Contents(file);

    CHeadlessServices services;
    AfxSetHostServices(&services);
    CGessoDoc* doc = new CGessoDoc;
    doc->m_bAutoDelete = false;
    ASSERT_EQ(doc->BuildFromFile(PathOf(file)), S_OK);
    auto* bitmap = dynamic_cast<CBitmapData*>(doc->GetActiveLayer()->m_pDataObject);
    ASSERT_NE(bitmap, nullptr);
    bitmap->image.Resize(400, 400, 24);  // far more than the place takes
    doc->SetModifiedFlag(true);

    switch (refusal) {
    case Refusal::FullDisk:
        break;
    case Refusal::FileSizeLimit: {
        getrlimit(RLIMIT_FSIZE, &oldLimit);
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{32 * 1024, oldLimit.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        break;
    }
    case Refusal::ReadOnly:
        if (mounted)
            ASSERT_TRUE(RemountReadOnly());
        else
            fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        break;
    }

    EXPECT_FALSE(doc->OnSaveDocument(file.c_str()));
    setrlimit(RLIMIT_FSIZE, &oldLimit);

    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(services.m_nMessageCount, 1);
    EXPECT_NE(services.m_strLastMessage.find("picture.bmp"), std::string::npos) << services.m_strLastMessage;
    EXPECT_EQ(Contents(file), before);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir))
        ++files;
    EXPECT_EQ(files, 1) << "a half-written file was left beside the old one";

    delete doc;
    AfxSetHostServices(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Places, SaveRefused,
                         ::testing::Values(RefusalCase{"FullDisk", Refusal::FullDisk},
                                           RefusalCase{"FileSizeLimit", Refusal::FileSizeLimit},
                                           RefusalCase{"ReadOnly", Refusal::ReadOnly}),
                         [](const auto& info) { return std::string(info.param.name); });

// What happens to a map's block set on disk after the map was opened.
enum class BlockChange { Deleted, Truncated, Emptied };

struct BlockChangeCase {
    const char* name;
    BlockChange change;
};
void PrintTo(const BlockChangeCase& c, std::ostream* os) { *os << c.name; }

class BlockSetChanged : public Folder, public ::testing::WithParamInterface<BlockChangeCase> {};

TEST_P(BlockSetChanged, MapStillSavesWithItsReferenceAndCells)
{
    const fs::path blocks = dir / "blocks.chr";
    const fs::path mapFile = dir / "level.map";
    {
        CCharSet set;
        set.characters.resize(4);
        for (CCharacter& c : set.characters)
            c.Resize(8, 8, 1);
        ASSERT_EQ(set.SaveFile(PathOf(blocks)), S_OK);

        CMapAnimation map;
        map.BuildFromFiles(PathOf(blocks), CFilePath(), 1, 1);
        map.maps.resize(1);
        map.maps[0].SetSize(3, 2);
        map.maps[0].At(2, 1).block = 3;
        ASSERT_EQ(map.SaveFile(PathOf(mapFile)), S_OK);
    }

    CMapAnimation map;
    ASSERT_EQ(map.LoadFile(PathOf(mapFile)), S_OK);
    switch (GetParam().change) {
    case BlockChange::Deleted:
        fs::remove(blocks);
        break;
    case BlockChange::Truncated:
        fs::resize_file(blocks, fs::file_size(blocks) / 2 + 1);
        break;
    case BlockChange::Emptied:
        fs::resize_file(blocks, 0);
        break;
    }

    const fs::path saved = dir / "saved.map";
    ASSERT_EQ(map.SaveFile(PathOf(saved)), S_OK);
    CMapAnimation back;
    back.LoadFile(PathOf(saved));  // the block set may now fail to load; the map must not
    ASSERT_EQ(back.maps.size(), 1u);
    EXPECT_EQ(back.maps[0].sizex, 3);
    EXPECT_EQ(back.maps[0].At(2, 1).block, 3);
    ASSERT_NE(back.blockSource, nullptr);
    // A reference to a file that is gone cannot learn its case from the disk.
    std::string name = Narrow(back.blockSource->filePath.name);
    for (char& ch : name)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(name, "BLOCKS") << "the map no longer names its block set";
}

INSTANTIATE_TEST_SUITE_P(Changes, BlockSetChanged,
                         ::testing::Values(BlockChangeCase{"Deleted", BlockChange::Deleted},
                                           BlockChangeCase{"Truncated", BlockChange::Truncated},
                                           BlockChangeCase{"Emptied", BlockChange::Emptied}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
