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
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "document/gessodoc.h"
#include "host/hostservices.h"
#include "layers/layer.h"
#include "model/bitmap.h"
#include "model/charset.h"
#include "model/map.h"
#include "support/scratchdir.h"

namespace fs = std::filesystem;

namespace {

// Saves pictures and maps under conditions that make the save fail or leave a block set damaged,
// then checks what the user is told and what is left on disk. Folder supplies the place: a scratch
// folder with an inner one that a small tmpfs can cover or that can lose its write permission. The
// fixtures built on it set up a refusal, run OnSaveDocument against headless host services and
// compare files and messages. Size limit, signal action and mounts belong to the whole process, so
// each is put back after use, and teardown runs even when a test stops early.
class Folder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Open to others as the folders of /tmp are: a save run as nobody reads its source here.
        fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
        dir = scratch / "folder";
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        // The unmount comes first so that the permissions call below reaches the folder itself. On
        // a disk still mounted read-only that call would fail and throw. MNT_DETACH lets the
        // unmount succeed even if something still holds the disk open.
        if (mounted)
            umount2(dir.c_str(), MNT_DETACH);
        // Gives back the write permission a read-only case took away, without which an ordinary
        // user could not delete the folder's contents.
        fs::permissions(dir, fs::perms::owner_all);
    }

    // A tmpfs of the given size over the folder, seen by this process alone; false where the
    // process may not mount.
    bool MountSmallDisk(const char* size)
    {
        // The process first gets its own mount namespace, then marks every mount in it private.
        // Without the second step, a system that shares its root mount would pass the new tmpfs on
        // to other processes. Both steps need mount privileges, so an ordinary user normally gets
        // false here.
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return false;
        const std::string options = std::string("size=") + size;
        // Whatever the folder held before is hidden while the tmpfs covers it, so tests mount
        // first and create their files afterwards.
        mounted = mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
        return mounted;
    }
    bool RemountReadOnly()
    {
        // Changes the existing mount instead of adding another, so files already on the small disk
        // stay readable.
        return mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    ScratchDir scratch;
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
        // Repeated here because a failed ASSERT leaves the test body before its own restore. A
        // lowered limit or an ignored signal would otherwise carry over into later tests of the
        // same process.
        setrlimit(RLIMIT_FSIZE, &oldLimit);
        signal(SIGXFSZ, SIG_DFL);
        Folder::TearDown();
    }
    rlimit oldLimit{RLIM_INFINITY, RLIM_INFINITY};
};

TEST_P(SaveRefused, KeepsTheOldFileTellsTheUserAndKeepsTheModifiedFlag)
{
    const Refusal refusal = GetParam().refusal;
    // FileSizeLimit needs no disk and never tries to mount. FullDisk has no substitute for the
    // mount and is skipped without it. ReadOnly can fall back on folder permissions, but these do
    // not stop root, so root without a mount is skipped too.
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
    const std::string before = ReadBytes(file);

    CHeadlessServices services;
    AfxSetHostServices(&services);
    CGessoDoc* doc = new CGessoDoc;
    // The test owns the document and deletes it at the end.
    doc->m_bAutoDelete = false;
    ASSERT_EQ(doc->BuildFromFile(PathOf(file)), S_OK);
    auto* bitmap = dynamic_cast<CBitmapData*>(doc->GetActiveLayer()->m_pDataObject);
    ASSERT_NE(bitmap, nullptr);
    // 400 x 400 pixels at 3 bytes each make 480,000 bytes, against a disk of 65,536 bytes or a
    // limit of 32,768. The 5 x 3 picture saved earlier fits in both.
    bitmap->image.Resize(400, 400, 24);  // far more than the place takes
    doc->SetModifiedFlag(true);

    switch (refusal) {
    case Refusal::FullDisk:
        break;
    case Refusal::FileSizeLimit: {
        getrlimit(RLIMIT_FSIZE, &oldLimit);
        // By default this signal kills a process that writes past its limit. Ignored, it lets the
        // write fail with an error the save can report.
        signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit drops. The hard limit stays, so the old value can be restored
        // without privileges.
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
    // Lifted before the checks, since the limit would also apply to a test log written to a file.
    setrlimit(RLIMIT_FSIZE, &oldLimit);

    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(services.m_nMessageCount, 1);
    EXPECT_NE(services.m_strLastMessage.find("picture.bmp"), std::string::npos) << services.m_strLastMessage;
    EXPECT_EQ(ReadBytes(file), before);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir))
        ++files;
    // The old picture is the one entry expected.
    EXPECT_EQ(files, 1) << "a half-written file was left beside the old one";

    delete doc;
    // The services object is a local of this test, so it is unregistered before it goes out of
    // scope, and after the document that may use it is gone.
    AfxSetHostServices(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Places, SaveRefused,
                         ::testing::Values(RefusalCase{"FullDisk", Refusal::FullDisk},
                                           RefusalCase{"FileSizeLimit", Refusal::FileSizeLimit},
                                           RefusalCase{"ReadOnly", Refusal::ReadOnly}),
                         [](const auto& info) { return std::string(info.param.name); });

// A save the place refuses names the real cause, as the system gave it.
enum class Cause { ReadOnlyFileSystem, FullDisk, FileSizeLimit, NameTooLong, SpecialFileSystem, PermissionDenied };

struct CauseCase {
    const char* name;
    Cause cause;
    const char* reason;   // the words after the file's name
};
void PrintTo(const CauseCase& c, std::ostream* os) { *os << c.name; }

class SaveFailure : public Folder, public ::testing::WithParamInterface<CauseCase> {
protected:
    void SetUp() override
    {
        Folder::SetUp();
        // A disk mounted over the folder would hide a source kept inside it.
        source = scratch / "source.bmp";   // beside the folder, outside a disk mounted over it
        CBitmapData picture;
        picture.image.Resize(5, 3, 8);
        ASSERT_EQ(picture.SaveFile(PathOf(source)), S_OK);
    }
    void TearDown() override
    {
        setrlimit(RLIMIT_FSIZE, &oldLimit);
        signal(SIGXFSZ, SIG_DFL);
        Folder::TearDown();
    }

    // The message of saving the source picture, made too large for the small disk, to target; with
    // asNobody, the save runs in a child process as the user nobody, for whom root's folders are closed.
    std::string SaveMessage(const fs::path& target, bool asNobody)
    {
        int fds[2];
        if (asNobody && pipe(fds) != 0)
            return "no pipe";
        // Without asNobody no fork takes place: child is 0 and the calling process runs the save
        // below itself.
        const pid_t child = asNobody ? fork() : 0;
        if (child < 0)
            return "no child process";
        if (child > 0) {
            // The parent must close its copy of the write end, or the read loop would never see
            // the end of the data. It reads to the end before waiting, so the child cannot block
            // on a full pipe.
            close(fds[1]);
            std::string message;
            char bytes[256];
            for (ssize_t n; (n = read(fds[0], bytes, sizeof bytes)) > 0;)
                message.append(bytes, size_t(n));
            close(fds[0]);
            int status = 0;
            waitpid(child, &status, 0);
            return message;
        }
        // Groups are dropped before the user, because after setuid the process no longer has the
        // right to change them. If a step fails the child exits without writing, and the parent
        // returns an empty message that matches no expected text.
        if (asNobody && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(1);
        CHeadlessServices services;
        AfxSetHostServices(&services);
        auto* doc = new CGessoDoc;
        doc->m_bAutoDelete = false;
        std::string message = "no picture to save";
        if (doc->BuildFromFile(PathOf(source)) == S_OK) {
            if (auto* bitmap = dynamic_cast<CBitmapData*>(doc->GetActiveLayer()->m_pDataObject))
                bitmap->image.Resize(400, 400, 24);   // far more than the small disk or the limit takes
            message = doc->OnSaveDocument(target.c_str()) ? "saved" : services.m_strLastMessage;
        }
        delete doc;
        AfxSetHostServices(nullptr);
        if (asNobody) {
            [[maybe_unused]] ssize_t n = write(fds[1], message.data(), message.size());
            // Ends the child here. Returning would run the rest of the test and its teardown a
            // second time, on the parent's folder.
            _exit(0);
        }
        return message;
    }

    fs::path source;
    rlimit oldLimit{RLIM_INFINITY, RLIM_INFINITY};
};

TEST_P(SaveFailure, MessageNamesTheRealCause)
{
    const Cause cause = GetParam().cause;
    fs::path target = dir / "picture.bmp";
    bool asNobody = false;
    switch (cause) {
    case Cause::ReadOnlyFileSystem:
        if (!MountSmallDisk("64k") || !RemountReadOnly())
            GTEST_SKIP() << "cannot mount a small disk here";
        break;
    case Cause::FullDisk:
        if (!MountSmallDisk("64k"))
            GTEST_SKIP() << "cannot mount a small disk here";
        break;
    case Cause::FileSizeLimit: {
        getrlimit(RLIMIT_FSIZE, &oldLimit);
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{32 * 1024, oldLimit.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        break;
    }
    case Cause::NameTooLong:
        // 304 characters, above the 255 bytes that common Linux file systems allow for one name.
        target = dir / (std::string(300, 'n') + ".bmp");
        break;
    case Cause::SpecialFileSystem:
        target = "/proc/gesso-" + std::to_string(getpid()) + ".bmp";
        break;
    case Cause::PermissionDenied:
        // Root may write anywhere: the save then runs as nobody in a folder of root's.
        asNobody = geteuid() == 0;
        fs::permissions(dir, asNobody ? fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec
                                      : fs::perms::owner_read | fs::perms::owner_exec);
        break;
    }
    const std::string message = SaveMessage(target, asNobody);
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    // For FullDisk the whole text is: Cannot write "<folder>/picture.bmp": the disk is full.
    EXPECT_EQ(message, "Cannot write \"" + target.string() + "\": " + GetParam().reason + ".");
    std::error_code ec;
    // The error_code form returns false where the lookup itself fails, as with the overlong name;
    // the other form would throw.
    EXPECT_FALSE(fs::exists(target, ec));
}

INSTANTIATE_TEST_SUITE_P(
    Causes, SaveFailure,
    ::testing::Values(CauseCase{"ReadOnlyFileSystem", Cause::ReadOnlyFileSystem, "the file system is read-only"},
                      CauseCase{"FullDisk", Cause::FullDisk, "the disk is full"},
                      CauseCase{"FileSizeLimit", Cause::FileSizeLimit, "the file would be larger than the system allows"},
                      CauseCase{"NameTooLong", Cause::NameTooLong, "the name is too long"},
                      CauseCase{"SpecialFileSystem", Cause::SpecialFileSystem,
                                "the folder is on proc, a special file system that does not store files"},
                      CauseCase{"PermissionDenied", Cause::PermissionDenied, "permission denied"}),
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
        // The last cell of the 3 x 2 map refers to the last of the four blocks, numbered from 0. A
        // lost cell or a reference cut to a smaller set would show up in the checks below.
        map.maps[0].At(2, 1).block = 3;
        ASSERT_EQ(map.SaveFile(PathOf(mapFile)), S_OK);
    }

    // Loaded while the block set is still whole; the damage comes afterwards, so the save has to
    // cope with a file that changed behind the open map.
    CMapAnimation map;
    ASSERT_EQ(map.LoadFile(PathOf(mapFile)), S_OK);
    switch (GetParam().change) {
    case BlockChange::Deleted:
        fs::remove(blocks);
        break;
    case BlockChange::Truncated:
        // Keeps just over half, so the file is cut but not empty: 100 bytes would become 51.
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
    // The cast matters because toupper is undefined for negative char values other than EOF.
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
