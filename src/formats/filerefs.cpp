// References between files: the names a map or object map stores for the files it uses.
#include "formats/filerefs.h"

#include <unistd.h>

#include "io/hostfile.h"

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
    return hostfile::FindOnDisk(full);
}

WString ReferenceTo(const WString& base, const CFilePath& target)
{
    return MakeReference(base, FullPathOnDisk(target.Join()));
}

CFilePath ResolveOnDisk(const WString& base, const WString& ref)
{
    // Stored references are upper case; the disk says how the file is really spelt.
    WString resolved = ResolveReference(base, ref);
    return resolved.empty() ? CFilePath() : CFilePath(hostfile::FindOnDisk(resolved));
}
