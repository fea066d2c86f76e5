// The sentence for a failed open or save, with the reason a reader or writer may leave.
#include "model/loaderror.h"

#include <cstdio>
#include <utility>

#include "io/hostfile.h"

namespace {

// One reason per thread: a reader or writer leaves it, LoadErrorMessage takes it, and
// CFileErrorScope sets it aside while a nested file is handled.
thread_local std::string g_reason;

std::string Quoted(const CFilePath& path) { return "\"" + DisplayName(path) + "\""; }

std::string UnknownExtension(const CFilePath& path)
{
    if (path.extension.empty())
        return "unknown extension (the name has none)";
    return "unknown extension \"" + hostfile::OsName(path.extension) + "\"";
}

// The full stop is added here, so a reason must come without one; an empty reason leaves just the
// head.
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
    // The result is dropped on purpose: a write error from earlier work must not explain a later
    // save.
    hostfile::TakeWriteError();
}

const std::string& FileErrorReason() { return g_reason; }

// The initializer runs before the body, so the outer reason is already in m_outer when the clear
// happens.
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
    // Both causes are taken before the success check, so even a success code leaves nothing behind
    // for the next file. A moved-from string has no guaranteed content, hence the clear.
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
        // Checked before the disk is looked at, so a missing "a.txt" is reported for its
        // extension.
        if (hr == E_NOTIMPL)
            return Sentence(head, UnknownExtension(path));
        // What the file itself shows outranks the reader's reason.
        if (std::string why = hostfile::WhyNotReadable(name); !why.empty())
            return Sentence(head, why);
        if (hr == E_FAIL)
            return Sentence(head, reason.empty() ? "it is not a file of that kind" : reason);
    } else {
        if (hr == E_NOTIMPL)
            return Sentence("Cannot save " + Quoted(path), UnknownExtension(path) + " for this kind of document");
        std::string head = "Cannot write " + Quoted(path);
        if (std::string why = hostfile::WhyNotWritable(name, saveError); !why.empty())
            return Sentence(head, why);
        // With no reason left, this gives just: Cannot write "out.bmp".
        if (hr == E_FAIL)
            return Sentence(head, reason);
    }
    // Other codes show as hex, 0x80070005 as "error 0x80070005": 16 characters and the terminator,
    // well within 32.
    char code[32];
    std::snprintf(code, sizeof code, "error 0x%08X", unsigned(hr));
    return Sentence(std::string(op == FileOperation::Open ? "Cannot open " : "Cannot write ") + Quoted(path),
                    reason.empty() ? code : reason);
}
