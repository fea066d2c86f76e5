// The sentence for a failed open or save, with the reason a reader or writer may leave.
#include "model/loaderror.h"

#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "io/hostfile.h"

namespace {

thread_local std::string g_reason;

// What stands in the way of reading the file, or empty when it can be read.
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
    return {};
}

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

// Why a save to name failed, from the file and its folder as they are now, and the error the
// system gave while saving (0 when it gave none); empty when nothing can be told.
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

std::string Quoted(const CFilePath& path) { return "\"" + DisplayName(path) + "\""; }

std::string UnknownExtension(const CFilePath& path)
{
    if (path.extension.empty())
        return "unknown extension (the name has none)";
    return "unknown extension \"" + hostfile::OsName(path.extension) + "\"";
}

std::string Sentence(const std::string& head, const std::string& reason)
{
    return reason.empty() ? head + "." : head + ": " + reason + ".";
}

}  // namespace

void SetFileErrorReason(std::string_view reason) { g_reason.assign(reason); }

HRESULT RefuseFile(std::string_view reason)
{
    SetFileErrorReason(reason);
    return E_FAIL;
}

void ClearFileErrorReason()
{
    g_reason.clear();
    hostfile::TakeWriteError();
}

const std::string& FileErrorReason() { return g_reason; }

CFileErrorScope::CFileErrorScope() : m_outer(std::move(g_reason)) { ClearFileErrorReason(); }

CFileErrorScope::~CFileErrorScope() { g_reason = std::move(m_outer); }

std::string CFileErrorScope::Message(HRESULT hr, FileOperation op, const CFilePath& path) const
{
    return LoadErrorMessage(hr, op, path);
}

void CFileErrorScope::Discard() const { ClearFileErrorReason(); }

std::string DisplayName(const CFilePath& path) { return hostfile::OsName(path.Join()); }

std::string LoadErrorMessage(HRESULT hr, FileOperation op, const CFilePath& path)
{
    std::string reason = std::move(g_reason);
    g_reason.clear();
    const int saveError = hostfile::TakeWriteError();
    if (SUCCEEDED(hr))
        return {};
    if (hr == E_OUTOFMEMORY)
        return std::string("Not enough memory to ") + (op == FileOperation::Open ? "open " : "save ") + Quoted(path) + ".";

    // A file to open may be found without regard to case; a file to write is the one named.
    const std::string given = hostfile::OsName(path.Join());
    std::string name = op == FileOperation::Open ? hostfile::Locate(given) : given;
    if (op == FileOperation::Open) {
        std::string head = "Cannot open " + Quoted(path);
        if (hr == E_NOTIMPL)
            return Sentence(head, UnknownExtension(path));
        if (std::string why = WhyNotReadable(name); !why.empty())
            return Sentence(head, why);
        if (hr == E_FAIL)
            return Sentence(head, reason.empty() ? "it is not a file of that kind" : reason);
    } else {
        if (hr == E_NOTIMPL)
            return Sentence("Cannot save " + Quoted(path), UnknownExtension(path) + " for this kind of document");
        std::string head = "Cannot write " + Quoted(path);
        if (std::string why = WhyNotWritable(name, saveError); !why.empty())
            return Sentence(head, why);
        if (hr == E_FAIL)
            return Sentence(head, reason);
    }
    char code[32];
    std::snprintf(code, sizeof code, "error 0x%08X", unsigned(hr));
    return Sentence(std::string(op == FileOperation::Open ? "Cannot open " : "Cannot write ") + Quoted(path),
                    reason.empty() ? code : reason);
}
