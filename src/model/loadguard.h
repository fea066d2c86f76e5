// A guard against files that lead back, through the files they name, to a file already being loaded.
#pragma once

#include "io/filepath.h"
#include "io/wstring.h"

// Marks a file as being loaded for as long as the guard lives. A model that loads the files named
// inside its own file makes one guard per file and loads only when Entered() says so:
//
//     CLoadGuard guard(path);
//     if (!guard.Entered())
//         return E_FAIL;  // the file leads back to itself
//
// Paths are compared by their PathKey: upper-cased, with either separator, "." and ".." steps folded.
class CLoadGuard {
public:
    explicit CLoadGuard(const CFilePath& path);
    explicit CLoadGuard(const WString& path);
    ~CLoadGuard();
    CLoadGuard(const CLoadGuard&) = delete;
    CLoadGuard& operator=(const CLoadGuard&) = delete;

    // False when the file is already being loaded further up, or files are nested too deep.
    bool Entered() const { return entered; }

    // Files named inside files nest at most this deep, so distinct names cannot chain without end.
    static constexpr int kMaxDepth = 64;

private:
    WString key;
    bool entered = false;
};
