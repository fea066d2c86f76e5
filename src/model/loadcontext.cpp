// The load context: pictures that end early and referenced files that are not there.
#include "model/loadcontext.h"

#include "io/hostfile.h"
#include "model/limits.h"
#include "model/loaderror.h"

namespace {

// Loading runs on one thread only.
CLoadContext* g_current = nullptr;

bool SameFile(const CFilePath& a, const CFilePath& b) { return PathKey(a.Join()) == PathKey(b.Join()); }

std::string Quoted(const CFilePath& file) { return "\"" + DisplayName(file) + "\""; }

}  // namespace

CLoadContext::CLoadContext() : allowance(g_current ? g_current->allowance : kMaxElements), outer(g_current)
{
    g_current = this;
}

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
    for (const CWarning& r : readAs)
        message += (message.empty() ? "" : "\n") + ReadAsLine(r);
    for (const CEndsEarly& e : endsEarly)
        message += (message.empty() ? "" : "\n") + Quoted(e.file) + " opens with what it holds: " + e.reason + ".";
    for (const CWarning& w : warnings)
        message += (message.empty() ? "" : "\n") + Quoted(w.file) + ": " + w.text + ".";
    if (!missing.empty()) {
        if (!message.empty())
            message += "\n\n";
        message += Quoted(opened) + (missing.size() == 1 ? " names a file that is not found; it opens without it:"
                                                          : " names files that are not found; it opens without them:");
        for (size_t i = 0; i < missing.size() && i < kMissingNamed; ++i)
            message += "\n" + DisplayName(missing[i]);
        if (missing.size() > kMissingNamed)
            message += "\nand " + std::to_string(missing.size() - kMissingNamed) + " more";
    }
    return message;
}

std::string CLoadContext::ReadAsLine(const CWarning& r)
{
    return Quoted(r.file) + " is a " + r.text + " file; opened as " + r.text + ".";
}

void NoteEndsEarly(const CFilePath& file, const std::string& reason)
{
    CLoadContext* c = CLoadContext::Current();
    if (!c || !c->EndsEarlyReason(file).empty())
        return;
    c->endsEarly.push_back({file, reason});
}

void NoteLoadWarning(const CFilePath& file, const std::string& text)
{
    if (CLoadContext* c = CLoadContext::Current())
        c->warnings.push_back({file, text});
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
    if (hostfile::Reaches(hostfile::Locate(hostfile::OsName(file.Join()))))
        return true;
    CLoadContext* c = CLoadContext::Current();
    if (!c)
        return false;
    c->NoteMissing(file);
    return false;
}

void CLoadContext::NoteMissing(const CFilePath& file)
{
    // By key, so that a file naming thousands of missing files costs no more than thousands of looks.
    if (missingKeys.insert(PathKey(file.Join())).second)
        missing.push_back(file);
}

std::string CLoadContext::FileKey(std::string_view kind, const CFilePath& file)
{
    // Where the file is: the name found on disk, through its links, or the name itself when it is
    // not there.
    const std::string place = hostfile::RealPlace(hostfile::Locate(hostfile::OsName(file.Join())));
    return std::string(kind) + '\n' + place;
}

void SpendOnLoad(int64_t n)
{
    // Counted only while a file is being read: what a program makes of a document after its open
    // is no load's business.
    CLoadContext* c = CLoadContext::Current();
    if (!c || n <= 0 || c->reading.empty())
        return;
    if (!c->passed && n <= c->allowance - c->spent) {
        c->spent += n;
        return;
    }
    if (!c->passed) {
        c->passed = true;
        c->passedAt = c->Reading();
    }
    throw CLoadTooLarge();
}

void RefundToLoad(int64_t n)
{
    if (CLoadContext* c = CLoadContext::Current(); c && n > 0)
        c->spent = std::max<int64_t>(c->spent - n, 0);
}

CFilePath CLoadContext::Reading() const
{
    return reading.empty() ? CFilePath() : reading.back();
}

CLoadScope::CLoadScope(const CFilePath& path) : file(path)
{
    context = CLoadContext::Current();
    if (!context)
        context = &own.emplace();
    outermost = context->reading.empty();
    if (outermost && context->first.Join().empty())
        context->first = path;
    context->reading.push_back(path);
}

CLoadScope::~CLoadScope()
{
    context->reading.pop_back();
}

HRESULT CLoadScope::RefuseTooLarge()
{
    const std::string most = std::to_string(context->allowance) + " pixels, cells and objects";
    // Told against the file the user opened: an object map's background is one of the files it names.
    const CFilePath& at = context->passedAt;
    const CFilePath& opened = context->first.Join().empty() ? file : context->first;
    if (at.Join().empty() || SameFile(at, opened))
        SetFileErrorReason("it would take more than " + most);
    else
        SetFileErrorReason("with the files it names it would take more than " + most + " (passed while reading " +
                           Quoted(at) + ")");
    return E_FAIL;
}

HRESULT CLoadScope::RefuseOutOfMemory()
{
    ClearFileErrorReason();
    return E_OUTOFMEMORY;
}
