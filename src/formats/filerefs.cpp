// References between files: the names a map or object map stores for the files it uses.
#include "formats/filerefs.h"

#include "io/filenames.h"
#include "io/hostfile.h"

std::vector<WString> ReferenceLines(const std::vector<uint8_t>& body, size_t most, bool controlsEnd)
{
    std::vector<WString> lines;
    size_t start = 0;
    for (size_t i = 0; lines.size() < most; ++i) {
        const bool end = i >= body.size() || body[i] == 0;
        const bool lineEnd = end || body[i] == '\r' || body[i] == '\n' || (controlsEnd && body[i] < 32);
        if (!lineEnd)
            continue;
        lines.push_back(DecodeReference(std::string_view(reinterpret_cast<const char*>(body.data()) + start, i - start)));
        start = i + 1;
        if (end || controlsEnd)
            break;
    }
    return lines;
}

void WriteReferenceBytes(CByteStream& file, const WString& ref) { WriteBytes(file, EncodeReference(ref)); }

WString ReferenceTo(const WString& base, const CFilePath& target)
{
    return MakeReference(base, hostfile::FullPathOnDisk(target.Join()));
}

CFilePath ResolveOnDisk(const WString& base, const WString& ref)
{
    // Stored references are upper case; the disk says how the file is really spelt.
    WString resolved = ResolveReference(base, ref);
    return resolved.empty() ? CFilePath() : CFilePath(hostfile::FindOnDisk(resolved));
}
