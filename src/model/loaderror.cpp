// The sentence for a failed open or save, with the reason a reader or writer may leave.
#include "model/loaderror.h"

#include <sys/stat.h>
#include <unistd.h>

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

// What stands in the way of writing the file, or empty when nothing can be seen.
std::string WhyNotWritable(const std::string& name)
{
    struct stat st;
    if (stat(name.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return "it is a folder, not a file";
        if (!S_ISREG(st.st_mode))
            return "it is not a plain file";
        if (access(name.c_str(), W_OK) != 0)
            return "permission denied";
    }
    size_t slash = name.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return "the folder does not exist";
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return "permission denied";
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

void ClearFileErrorReason() { g_reason.clear(); }

const std::string& FileErrorReason() { return g_reason; }

std::string DisplayName(const CFilePath& path) { return hostfile::OsName(path.Join()); }

std::string LoadErrorMessage(HRESULT hr, FileOperation op, const CFilePath& path)
{
    std::string reason = std::move(g_reason);
    g_reason.clear();
    if (SUCCEEDED(hr))
        return {};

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
        if (std::string why = WhyNotWritable(name); !why.empty())
            return Sentence(head, why);
        if (hr == E_FAIL)
            return Sentence(head, reason);
    }
    char code[32];
    std::snprintf(code, sizeof code, "error 0x%08X", unsigned(hr));
    return Sentence(std::string(op == FileOperation::Open ? "Cannot open " : "Cannot write ") + Quoted(path),
                    reason.empty() ? code : reason);
}
