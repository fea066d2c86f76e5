// The set of files being loaded, and the guard that enters and leaves it.
#include "model/loadguard.h"

#include <set>

namespace {

// Loading runs on one thread only, so one set serves the whole program.
std::set<WString>& FilesBeingLoaded()
{
    static std::set<WString> files;
    return files;
}

}  // namespace

CLoadGuard::CLoadGuard(const CFilePath& path) : CLoadGuard(path.Join())
{
}

CLoadGuard::CLoadGuard(const WString& path) : key(PathKey(path))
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
