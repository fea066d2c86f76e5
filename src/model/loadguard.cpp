// The set of files being loaded, and the guard that enters and leaves it.
#include "model/loadguard.h"

#include <set>
#include <vector>

namespace {

// Loading runs on one thread only, so one set serves the whole program.
std::set<WString>& FilesBeingLoaded()
{
    static std::set<WString> files;
    return files;
}

bool IsSep(char16_t c)
{
    return c == u'\\' || c == u'/';
}

}  // namespace

WString CLoadGuard::Key(const WString& path)
{
    WString upper = ToUpper(path);
    // A drive ("C:") stays in front; the rest is split into its steps.
    WString prefix;
    size_t pos = 0;
    if (upper.size() >= 2 && upper[1] == u':') {
        prefix = upper.substr(0, 2);
        pos = 2;
    }
    bool rooted = pos < upper.size() && IsSep(upper[pos]);
    std::vector<WString> steps;
    while (pos < upper.size()) {
        size_t end = pos;
        while (end < upper.size() && !IsSep(upper[end]))
            ++end;
        WString step = upper.substr(pos, end - pos);
        if (step == u"..") {
            if (!steps.empty() && steps.back() != u"..")
                steps.pop_back();
            else if (!rooted)
                steps.push_back(step);
        } else if (!step.empty() && step != u".") {
            steps.push_back(step);
        }
        pos = end + 1;
    }
    WString key = prefix;
    if (rooted)
        key += u'/';
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i > 0)
            key += u'/';
        key += steps[i];
    }
    return key;
}

CLoadGuard::CLoadGuard(const CFilePath& path) : CLoadGuard(path.Join())
{
}

CLoadGuard::CLoadGuard(const WString& path) : key(Key(path))
{
    auto& files = FilesBeingLoaded();
    if (files.size() >= size_t(kMaxDepth) || files.count(key) > 0)
        return;
    files.insert(key);
    entered = true;
}

CLoadGuard::~CLoadGuard()
{
    if (!entered)
        return;
    auto& files = FilesBeingLoaded();
    files.erase(key);
}
