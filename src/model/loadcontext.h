// What one open of a document gathers while it runs, beside its result.
#pragma once

#include <string>
#include <vector>

#include "io/filepath.h"

// The editor's open and each gesso-cli command make one around the whole open, the files named
// inside it included; readers add to the one alive (the innermost, when they nest) and nothing is
// kept while none is. It gathers what the user must be told although the open succeeds:
//
//     CLoadContext context;
//     HRESULT hr = doc.BuildFromFile(path);
//     if (SUCCEEDED(hr) && !context.Message(path).empty()) ...
class CLoadContext {
public:
    CLoadContext();
    ~CLoadContext();
    CLoadContext(const CLoadContext&) = delete;
    CLoadContext& operator=(const CLoadContext&) = delete;

    static CLoadContext* Current();

    struct CEndsEarly {
        CFilePath file;
        std::string reason;  // "the file ends before its pixels do; rows 12 to 199 are blank"
    };
    // Pictures that opened with what they hold, the first reason of each.
    std::vector<CEndsEarly> endsEarly;
    // Files named inside the files read that are not on disk, each once, in the order met.
    std::vector<CFilePath> missing;

    // The reason `file` ends early, or empty when it does not.
    std::string EndsEarlyReason(const CFilePath& file) const;
    // The editor's one message after `opened` has opened: what ends early and what is not found;
    // empty when there is nothing to tell.
    std::string Message(const CFilePath& opened) const;

private:
    CLoadContext* outer;
};

// A picture that opens with what it holds: its reason, as above, without a full stop.
void NoteEndsEarly(const CFilePath& file, const std::string& reason);
// "rows 12 to 199 are blank", or "row 199 is blank": the rows a short file leaves blank, as the
// editor numbers them (0 at the top).
std::string BlankRows(int first, int last);
// A file named inside another: noted when it is not on disk. True when it is there (or has no name).
bool NoteIfMissing(const CFilePath& file);
