// The one sentence the editor and gesso-cli show when a file cannot be opened or saved.
#pragma once

#include <string>
#include <string_view>

#include "io/filepath.h"
#include "io/result.h"

enum class FileOperation { Open, Save };

// A reader or writer that can say more than E_FAIL leaves a short reason before it returns, in
// lower case and without a full stop: "8-bit RLE with a 1-bit palette is not read". The last one
// left wins. Callers load or save inside a CFileErrorScope, and LoadErrorMessage takes it, so a
// reason left by an earlier file never shows under another.
void SetFileErrorReason(std::string_view reason);
// Leaves the reason and returns E_FAIL: how a reader or writer refuses a file.
HRESULT RefuseFile(std::string_view reason);
void ClearFileErrorReason();
const std::string& FileErrorReason();

// One sentence, naming the file, for a failed open or save; empty for a success code.
//   Open:  Cannot open "a.bmp": there is no such file.
//          Cannot open "a.bmp": it is not a file of that kind.
//          Cannot open "a.txt": unknown extension ".txt".
//   Save:  Cannot write "out.bmp": permission denied.
//          Cannot save "out.txt": unknown extension ".txt" for this kind of document.
//          Cannot write "out.bmp": the disk is full.
// E_FAIL covers both a file that cannot be opened and one of the wrong kind, so for an open the file
// is looked at to tell the two apart; for a save, the error the system gave while saving names the
// cause, with the file and its folder looked at for what it cannot tell (a folder in the file's
// place, a special file system such as /proc).
// A reason left by the reader or writer is used when the file itself shows none. The reason is
// taken: it is cleared by this call.
std::string LoadErrorMessage(HRESULT hr, FileOperation op, const CFilePath& path);

// The reason of one load or save: clears it on entry and gives the sentence for a failure. A scope
// inside another (an object map opening its background) keeps the enclosing one's reason aside and
// gives it back on exit, so the inner file's failures never replace the outer's.
class CFileErrorScope {
public:
    CFileErrorScope();
    ~CFileErrorScope();
    CFileErrorScope(const CFileErrorScope&) = delete;
    CFileErrorScope& operator=(const CFileErrorScope&) = delete;

    // LoadErrorMessage with the reason left inside this scope, which it takes.
    std::string Message(HRESULT hr, FileOperation op, const CFilePath& path) const;
    // Forgets the reason left so far (a failure that is not reported).
    void Discard() const;

private:
    std::string m_outer;   // the enclosing scope's reason, given back on exit
};

// The file's name as shown in messages: the path as the host file system spells it.
std::string DisplayName(const CFilePath& path);
