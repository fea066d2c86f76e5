// The host file layer's saving: the temporary file a save writes beside its target.
#include "io/hostfile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "support/scratchdir.h"

namespace fs = std::filesystem;

namespace {

// A whole save of bytes over name, as the writers make one: true when the file was replaced.
bool Save(const std::string& name, const std::string& bytes)
{
    std::string target, temp;
    const int fd = hostfile::CreateBeside(name, &target, &temp);
    if (fd < 0)
        return false;
    const bool written = hostfile::WriteAt(fd, reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()), 0);
    if (!hostfile::Close(fd) || !written) {
        hostfile::Discard(temp);
        return false;
    }
    return hostfile::Replace(temp, target);
}

std::set<std::string> Names(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// A process that starts a save of name and is killed before it ends; its pid.
pid_t KilledSave(const std::string& name)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::string target, temp;
        if (hostfile::CreateBeside(name, &target, &temp) >= 0)
            raise(SIGKILL);  // nothing of the program runs after this, as under kill -9
        _exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? pid : -1;
}

// A save of a file removes what earlier saves of that same file left when they were killed, and
// nothing of a save that may still be running or of another file.
TEST(SaveTemporaries, KilledSavesOfTheFileAreRemovedByTheNextSave)
{
    ScratchDir dir;
    const std::string file = dir.Write("x.bmp", "old");
    const pid_t dead = KilledSave(file);
    ASSERT_GT(dead, 0);
    const std::set<std::string> first = Names(dir.path());
    ASSERT_EQ(first.size(), 2u) << "the killed save leaves its file";
    // The next save, killed too, has already removed the first one's.
    ASSERT_GT(KilledSave(file), 0);
    std::set<std::string> second = Names(dir.path());
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NE(first, second);
    // Saves that may be running: this process's own, one of pid 1, and a dead one of another file.
    const std::set<std::string> kept = {".x.bmp.gesso-" + std::to_string(getpid()) + "-0123456789abcdef",
                                        ".x.bmp.gesso-1-0123456789abcdef",
                                        ".y.bmp.gesso-" + std::to_string(dead) + "-0123456789abcdef", "y.bmp"};
    for (const std::string& name : kept)
        dir.Write(name, "");
    ASSERT_TRUE(Save(file, "new"));
    EXPECT_EQ(dir.Read("x.bmp"), "new");
    std::set<std::string> expected = kept;
    expected.insert("x.bmp");
    EXPECT_EQ(Names(dir.path()), expected);
}

// Names planted in a shared folder, files and links, where a save would once have put its
// temporary: the save goes ahead, and what the links point at is left as it was.
TEST(SaveTemporaries, PlantedNamesNeitherBlockASaveNorAreWrittenThrough)
{
    ScratchDir dir;
    const std::string file = dir.Write("x.bmp", "old");
    const std::string victim = dir.Write("victim", "untouched");
    const std::string mark = ".x.bmp.gesso-" + std::to_string(getpid()) + "-";
    for (int i = 0; i <= 300; ++i) {
        if (i % 2)
            dir.Write(mark + std::to_string(i), "");
        else
            fs::create_symlink(victim, dir / (mark + std::to_string(i)));
    }
    const size_t before = Names(dir.path()).size();
    ASSERT_TRUE(Save(file, "new"));
    ASSERT_TRUE(Save(file, "newer"));
    EXPECT_EQ(dir.Read("x.bmp"), "newer");
    EXPECT_EQ(dir.Read("victim"), "untouched");
    EXPECT_EQ(Names(dir.path()).size(), before) << "a save left its temporary file";
}

}  // namespace
