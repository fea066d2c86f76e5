// The load context: pictures that end early and referenced files that are not there.
#include "model/loadcontext.h"

#include <sys/stat.h>

#include "io/hostfile.h"
#include "model/loaderror.h"
#include "model/loadguard.h"

namespace {

// Loading runs on one thread only.
CLoadContext* g_current = nullptr;

bool SameFile(const CFilePath& a, const CFilePath& b) { return CLoadGuard::Key(a.Join()) == CLoadGuard::Key(b.Join()); }

std::string Quoted(const CFilePath& file) { return "\"" + DisplayName(file) + "\""; }

}  // namespace

CLoadContext::CLoadContext() : outer(g_current) { g_current = this; }

CLoadContext::~CLoadContext() { g_current = outer; }

CLoadContext* CLoadContext::Current() { return g_current; }

std::string CLoadContext::EndsEarlyReason(const CFilePath& file) const
{
    for (const CEndsEarly& e : endsEarly)
        if (SameFile(e.file, file))
            return e.reason;
    return {};
}

std::string CLoadContext::Message(const CFilePath& opened) const
{
    std::string message;
    for (const CEndsEarly& e : endsEarly)
        message += (message.empty() ? "" : "\n") + Quoted(e.file) + " opens with what it holds: " + e.reason + ".";
    if (!missing.empty()) {
        if (!message.empty())
            message += "\n\n";
        message += Quoted(opened) + (missing.size() == 1 ? " names a file that is not found; it opens without it:"
                                                          : " names files that are not found; it opens without them:");
        for (const CFilePath& file : missing)
            message += "\n" + DisplayName(file);
    }
    return message;
}

void NoteEndsEarly(const CFilePath& file, const std::string& reason)
{
    CLoadContext* c = CLoadContext::Current();
    if (!c || !c->EndsEarlyReason(file).empty())
        return;
    c->endsEarly.push_back({file, reason});
}

std::string BlankRows(int first, int last)
{
    if (first >= last)
        return "row " + std::to_string(last) + " is blank";
    return "rows " + std::to_string(first) + " to " + std::to_string(last) + " are blank";
}

bool NoteIfMissing(const CFilePath& file)
{
    if (file.name.empty() && file.extension.empty())
        return true;
    struct stat st;
    if (stat(hostfile::Locate(hostfile::OsName(file.Join())).c_str(), &st) == 0)
        return true;
    CLoadContext* c = CLoadContext::Current();
    if (!c)
        return false;
    for (const CFilePath& seen : c->missing)
        if (SameFile(seen, file))
            return false;
    c->missing.push_back(file);
    return false;
}
