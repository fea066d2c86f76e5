// Host file layer on POSIX descriptors: names, case-blind lookup, reads, writes and safe replacement.
#include "io/hostfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

#include <atomic>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <filesystem>
#include <iterator>
#include <unordered_map>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "io/filenames.h"

namespace hostfile {

bool Exists(const std::string& name)
{
    struct stat st;
    return lstat(name.c_str(), &st) == 0;
}

namespace {

thread_local int g_writeError = 0;

// Keeps the error code of a failing call as the save's cause, and gives false or -1.
bool Failed(int code)
{
    NoteWriteError(code);
    return false;
}
int Refused(int code)
{
    NoteWriteError(code);
    return -1;
}

uint64_t syncs = 0;

// The temporary files of the saves in progress, for a signal handler to remove: fixed slots, since a
// handler may neither allocate nor take a lock. A slot's name is written before it is marked used and
// it is marked free before the name changes.
constexpr int kPendingSlots = 16;
struct PendingTemp {
    std::atomic<bool> used{false};
    char name[PATH_MAX];
};
PendingTemp pending[kPendingSlots];

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[std::size(kCleanupSignals)];

void RemovePendingTemps()
{
    for (PendingTemp& p : pending)
        if (p.used.load())
            unlink(p.name);
}

// Removes the temporary files, then lets the signal do what it did before: the earlier handler runs,
// or the default action ends the program with the signal's usual status.
void OnEndingSignal(int sig, siginfo_t* info, void* context)
{
    const int saved = errno;
    RemovePendingTemps();
    for (size_t i = 0; i < std::size(kCleanupSignals); ++i) {
        if (kCleanupSignals[i] != sig)
            continue;
        const struct sigaction& old = previous[i];
        if (old.sa_flags & SA_SIGINFO) {
            if (old.sa_sigaction)
                old.sa_sigaction(sig, info, context);
        } else if (old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN) {
            old.sa_handler(sig);
        } else {
            sigaction(sig, &old, nullptr);
            raise(sig);  // blocked until this handler returns, then it takes its default action
        }
    }
    errno = saved;
}

// Once, before the first save: the ending signals remove a save's temporary file, and a file-size
// limit makes the write fail with EFBIG (reported like any other write error) instead of killing the
// program. A signal the program was started ignoring stays ignored.
void PrepareForSaving()
{
    static const bool prepared = [] {
        for (size_t i = 0; i < std::size(kCleanupSignals); ++i) {
            const int sig = kCleanupSignals[i];
            if (sigaction(sig, nullptr, &previous[i]) != 0 || previous[i].sa_handler == SIG_IGN)
                continue;
            struct sigaction action {};
            action.sa_sigaction = OnEndingSignal;
            action.sa_flags = SA_SIGINFO | SA_RESTART;
            sigemptyset(&action.sa_mask);
            for (int other : kCleanupSignals)
                sigaddset(&action.sa_mask, other);
            sigaction(sig, &action, nullptr);
        }
        return true;
    }();
    (void)prepared;
    // Asked on every save: whoever set the default action again since then means no harm by it.
    struct sigaction fileSize {};
    if (sigaction(SIGXFSZ, nullptr, &fileSize) == 0 && fileSize.sa_handler == SIG_DFL)
        signal(SIGXFSZ, SIG_IGN);
}

void RememberTemp(const std::string& temp)
{
    if (temp.size() >= PATH_MAX)
        return;
    for (PendingTemp& p : pending) {
        if (p.used.load())
            continue;
        std::memcpy(p.name, temp.c_str(), temp.size() + 1);
        p.used.store(true);
        return;
    }
}

void ForgetTemp(const std::string& temp)
{
    for (PendingTemp& p : pending)
        if (p.used.load() && temp == p.name)
            p.used.store(false);
}

CFolderIndex* g_index = nullptr;  // the listings in force, or none

// The entries of `dir` by their case-blind key, each key giving the first entry in byte order when
// several share it, so that the choice does not depend on the directory's order.
std::unordered_map<std::string, std::string> ReadListing(const std::string& dir)
{
    std::unordered_map<std::string, std::string> entries;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return entries;
    while (dirent* e = readdir(d)) {
        std::string entry = e->d_name;
        auto [it, added] = entries.try_emplace(NameKey(entry), entry);
        if (!added && entry < it->second)
            it->second = std::move(entry);
    }
    closedir(d);
    return entries;
}

// The entry of `dir` that equals `component` without regard to case (over Unicode); the first in
// byte order when several do. With an index in force the folder is read only the first time.
std::string FindCaseless(const std::string& dir, const std::string& component)
{
    if (g_index)
        return g_index->Find(dir, component);
    std::string best;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return best;
    const std::string key = NameKey(component);
    while (dirent* e = readdir(d)) {
        std::string entry = e->d_name;
        if (NameKey(entry) == key && (best.empty() || entry < best))
            best = entry;
    }
    closedir(d);
    return best;
}

}  // namespace

std::string OsName(const WString& path)
{
    bool wide = false;
    for (char16_t u : path)
        wide = wide || u >= 0x100;
    // A code unit of 256 or above is a character, not a byte of the name.
    std::string s = wide ? EncodeUtf8(path) : Narrow(path);
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}

std::string Locate(const std::string& name)
{
    if (name.empty() || Exists(name))
        return name;
    std::string result = name[0] == '/' ? "/" : "";
    bool matching = true;
    size_t pos = 0;
    while (pos <= name.size()) {
        size_t end = name.find('/', pos);
        if (end == std::string::npos)
            end = name.size();
        std::string component = name.substr(pos, end - pos);
        pos = end + 1;
        if (component.empty())
            continue;
        std::string dir = result;
        std::string candidate = result.empty() || result.back() == '/' ? result + component : result + "/" + component;
        if (matching && component != "." && component != ".." && !Exists(candidate)) {
            std::string found = FindCaseless(dir, component);
            if (found.empty())
                matching = false;  // nothing below a missing component exists either
            else
                candidate = candidate.substr(0, candidate.size() - component.size()) + found;
        }
        result = candidate;
    }
    if (!name.empty() && name.back() == '/' && (result.empty() || result.back() != '/'))
        result += '/';
    return result;
}

CFolderIndex::CFolderIndex()
{
    if (!g_index) {
        g_index = this;
        installed = true;
    }
}

CFolderIndex::~CFolderIndex()
{
    if (installed)
        g_index = nullptr;
}

std::string CFolderIndex::Find(const std::string& dir, const std::string& component)
{
    auto [it, added] = listings.try_emplace(dir);
    if (added)
        it->second = ReadListing(dir);
    const auto entry = it->second.find(NameKey(component));
    return entry == it->second.end() ? std::string() : entry->second;
}

size_t CFolderIndex::FoldersRead() const
{
    return g_index && g_index != this ? g_index->FoldersRead() : listings.size();
}

WString FindOnDisk(const WString& path)
{
    return Widen(Locate(OsName(path)));
}

WString FullPathOnDisk(const WString& path)
{
    WString full = path;
    const bool rooted = !full.empty() && (full[0] == u'/' || full[0] == u'\\');
    const bool drive = full.size() >= 2 && full[1] == u':';
    if (!full.empty() && !rooted && !drive) {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd))
            full = Widen(cwd) + u"/" + full;
    }
    return FindOnDisk(full);
}

int OpenRead(const std::string& name, int64_t* length)
{
    // Without O_NONBLOCK a named pipe would hold the open until a writer came; it is refused
    // below like anything else that is not a plain file.
    int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    *length = st.st_size;
    return fd;
}

int ReadAt(int fd, uint8_t* bytes, int n, int64_t offset)
{
    int got = 0;
    while (got < n) {
        ssize_t r = pread(fd, bytes + got, size_t(n - got), off_t(offset + got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += int(r);
    }
    return got;
}

bool WriteAt(int fd, const uint8_t* bytes, int n, int64_t offset)
{
    int done = 0;
    while (done < n) {
        ssize_t r = pwrite(fd, bytes + done, size_t(n - done), off_t(offset + done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return Failed(r < 0 ? errno : EIO);
        done += int(r);
    }
    return true;
}

bool SyncAndClose(int fd)
{
    ++syncs;
    bool ok = fsync(fd) == 0 || errno == EINVAL;
    return Close(fd) && ok;
}

uint64_t SyncCount()
{
    return syncs;
}

bool Close(int fd)
{
    // Linux releases the descriptor even when close reports EINTR, so it is not retried.
    return close(fd) == 0;
}

namespace {

// A save's temporary file is ".NAME" + kTempMark + "PID-RANDOM" beside the file it replaces.
constexpr const char* kTempMark = ".gesso-";

std::string RandomHex()
{
    uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, 0) != ssize_t(sizeof bits)) {
        // Without the kernel's randomness: the clock and a count, which still differ every call.
        static std::atomic<uint64_t> count{0};
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        bits = (uint64_t(now.tv_nsec) << 20 ^ uint64_t(now.tv_sec) ^ ++count) * 0x9E3779B97F4A7C15ull;
    }
    char text[17];
    snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

// Removes the temporary files that saves of this file left when their process was killed: those
// of the user's own whose process is no longer running. A save still in progress, of this
// program or another user's, is left alone.
void RemoveStaleTemps(const std::string& dir, const std::string& prefix)
{
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return;
    const int folder = dirfd(d);
    while (dirent* e = readdir(d)) {
        const std::string_view name = e->d_name;
        if (!name.starts_with(prefix))
            continue;
        const std::string_view rest = name.substr(prefix.size());
        const size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string_view::npos || dash > 10 ||
            rest.substr(0, dash).find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        const long pid = std::strtol(std::string(rest.substr(0, dash)).c_str(), nullptr, 10);
        if (pid <= 0 || pid > std::numeric_limits<pid_t>::max() || pid == getpid())
            continue;
        struct stat st;
        if (fstatat(folder, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid())
            continue;
        if (kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            unlinkat(folder, e->d_name, 0);
    }
    closedir(d);
}

}  // namespace

int CreateBeside(const std::string& name, std::string* target, std::string* temp)
{
    if (name.empty() || name.back() == '/')
        return Refused(name.empty() ? ENOENT : EISDIR);
    std::string real = name;
    struct stat st;
    bool replacing = stat(name.c_str(), &st) == 0;
    if (replacing) {
        if (!S_ISREG(st.st_mode))
            return Refused(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        if (access(name.c_str(), W_OK) != 0)
            return Refused(errno);
        if (char* resolved = realpath(name.c_str(), nullptr)) {
            real = resolved;
            std::free(resolved);
        }
    }
    size_t slash = real.rfind('/');
    std::string dir = slash == std::string::npos ? "" : real.substr(0, slash + 1);
    std::string base = real.substr(slash == std::string::npos ? 0 : slash + 1);
    if (base.size() > 160)
        base.resize(160);  // room for the suffix within the longest name a directory takes

    PrepareForSaving();
    const std::string prefix = "." + base + kTempMark;
    RemoveStaleTemps(dir, prefix);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The process is in the name, for a later save to tell a dead save's file; the rest is
        // random, so that nobody who shares the folder can take the name first.
        std::string candidate = dir + prefix + std::to_string(getpid()) + "-" + RandomHex();
        // 0666 lets the umask give a new file the user's usual permissions. O_EXCL also refuses a
        // link planted under the name.
        int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return Refused(errno);
        }
        if (replacing && fchmod(fd, st.st_mode & 07777) != 0) {
            NoteWriteError(errno);
            close(fd);
            unlink(candidate.c_str());
            return -1;
        }
        *target = real;
        *temp = candidate;
        RememberTemp(candidate);
        return fd;
    }
    return Refused(EEXIST);
}

bool Replace(const std::string& temp, const std::string& target)
{
    if (rename(temp.c_str(), target.c_str()) == 0) {
        ForgetTemp(temp);
        return true;
    }
    NoteWriteError(errno);
    Discard(temp);
    return false;
}

void Discard(const std::string& temp)
{
    if (temp.empty())
        return;
    unlink(temp.c_str());
    ForgetTemp(temp);
}

void NoteWriteError(int code)
{
    if (g_writeError == 0)
        g_writeError = code;   // the first failure is the cause; later ones follow from it
}

int TakeWriteError()
{
    const int code = g_writeError;
    g_writeError = 0;
    return code;
}

void AdviseHugePages(void* bytes, size_t n)
{
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    const uintptr_t begin = (uintptr_t(bytes) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (uintptr_t(bytes) + n) & ~(kHugePage - 1);
    if (bytes && end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);  // a refusal changes nothing
#else
    (void)bytes;
    (void)n;
#endif
}

namespace {

// A system error code in the words of a save's message.
std::string SaveErrorWords(int code)
{
    switch (code) {
    case EACCES:
    case EPERM: return "permission denied";
    case EROFS: return "the file system is read-only";
    case ENOSPC: return "the disk is full";
    case EDQUOT: return "the disk quota is used up";
    case EFBIG: return "the file would be larger than the system allows";
    case ENAMETOOLONG: return "the name is too long";
    case ENOENT: return "the folder does not exist";
    case ENOTDIR: return "a folder on its path is a file";
    case EISDIR: return "it is a folder, not a file";
    case ELOOP: return "its path has too many symbolic links";
    case EIO: return "the disk reported an error";
    case EMFILE:
    case ENFILE: return "too many files are open";
    case EINVAL: return "the file system does not take this name";
    case EBUSY:
    case ETXTBSY: return "the file is in use";
    default: break;
    }
    std::string words = std::strerror(code);
    if (!words.empty() && words[0] >= 'A' && words[0] <= 'Z')
        words[0] = char(words[0] - 'A' + 'a');
    return words;
}

// The nearest folder of name that exists: where a new file would go.
std::string ExistingFolder(const std::string& name)
{
    std::string folder = name;
    for (;;) {
        size_t slash = folder.rfind('/');
        folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
        struct stat st;
        if (folder == "." || folder == "/" || (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
            return folder;
    }
}

// The name of a special file system of the kernel's, on which no file can be saved, or empty.
std::string SpecialFileSystem(const std::string& folder)
{
#ifdef __linux__
    struct statfs fs;
    if (statfs(folder.c_str(), &fs) != 0)
        return {};
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x9FA0: return "proc";
    case 0x62656572: return "sysfs";
    case 0x1CD1: return "devpts";
    case 0x27E0EB: return "cgroup";
    case 0x63677270: return "cgroup2";
    case 0x64626720: return "debugfs";
    case 0x74726163: return "tracefs";
    case 0x73636673: return "securityfs";
    case 0x62656570: return "configfs";
    case 0xCAFE4A11: return "bpf";
    case 0x6165676C: return "pstore";
    case 0xDE5E81E4: return "efivarfs";
    default: break;
    }
#else
    (void)folder;
#endif
    return {};
}

}  // namespace

std::string WhyNotReadable(const std::string& name)
{
    struct stat st;
    if (stat(name.c_str(), &st) != 0)
        return errno == EACCES ? "permission denied" : "there is no such file";
    if (S_ISDIR(st.st_mode))
        return "it is a folder, not a file";
    if (!S_ISREG(st.st_mode))
        return "it is not a plain file";
    if (access(name.c_str(), R_OK) != 0)
        return "permission denied";
    if (st.st_size > std::numeric_limits<int32_t>::max())
        return "it is too large";
    // No format reads nothing; saying so beats naming the kind the file is not.
    if (st.st_size == 0)
        return "the file is empty";
    return {};
}

std::string WhyNotWritable(const std::string& name, int saveError)
{
    struct stat st;
    const bool exists = stat(name.c_str(), &st) == 0;
    const int statError = exists ? 0 : errno;
    if (exists && S_ISDIR(st.st_mode))
        return "it is a folder, not a file";
    if (exists && !S_ISREG(st.st_mode))
        return "it is not a plain file";
    if (statError == ENAMETOOLONG)
        return SaveErrorWords(ENAMETOOLONG);
    const std::string folder = ExistingFolder(name);
    if (std::string special = SpecialFileSystem(folder); !special.empty())
        return "the folder is on " + special + ", a special file system that does not store files";
    if (saveError != 0)
        return SaveErrorWords(saveError);
    if (statError == ENOTDIR || statError == ELOOP)
        return SaveErrorWords(statError);
    if (exists && access(name.c_str(), W_OK) != 0)
        return SaveErrorWords(errno);
    size_t slash = name.rfind('/');
    std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    if (parent != folder)
        return "the folder does not exist";
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return SaveErrorWords(errno);
    return {};
}

bool Reaches(const std::string& name)
{
    struct stat st;
    return stat(name.c_str(), &st) == 0;
}

std::string RealPlace(const std::string& name)
{
    if (char* real = realpath(name.c_str(), nullptr)) {
        std::string place = real;
        std::free(real);
        return place;
    }
    return std::filesystem::path(name).lexically_normal().string();
}

}  // namespace hostfile
