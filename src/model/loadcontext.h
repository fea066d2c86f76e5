// What one open of a document gathers and shares while it runs: what to tell the user, the allowance
// of pixels, cells and objects every file it reads draws on, and the files it has read.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "io/filepath.h"
#include "io/hostfile.h"
#include "io/result.h"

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
    // How many of `missing` a message names; the rest are counted, so thousands make one short message.
    static constexpr size_t kMissingNamed = 10;

    // What the files read could not give whole although they opened, each a sentence without its
    // full stop ("cells are turned on the diagonal ..."), with the file it is about.
    struct CWarning {
        CFilePath file;
        std::string text;
    };
    std::vector<CWarning> warnings;
    // Files whose content is another format than their name says, read as that: the format's name
    // ("PNG") as the text.
    std::vector<CWarning> readAs;
    // "x.bmp is a PNG file; opened as PNG" for one of readAs.
    static std::string ReadAsLine(const CWarning& readAs);

    // The reason `file` ends early, or empty when it does not.
    std::string EndsEarlyReason(const CFilePath& file) const;
    // The editor's one message after `opened` has opened: what ends early and what is not found;
    // empty when there is nothing to tell.
    std::string Message(const CFilePath& opened) const;

    // --- Shared by every file the open reads.

    // Pixels, cells and objects made so far, against the allowance: an open may make kMaxElements
    // in all, across every file and frame it reads, as much as one picture may hold. An open inside
    // another starts with the outer one's allowance (which tests make small).
    int64_t spent = 0;
    int64_t allowance;
    // The allowance was passed while `passedAt` was being read; every later request is refused.
    bool passed = false;
    CFilePath passedAt;

    // The object `file` gives as `kind` ("map", "set" ...): loaded by `load` the first time the open
    // asks for it, and that same object every later time, so a file named many times is read once.
    // Files are told apart by where they are on disk, however the name that reached them was spelt.
    template <class T>
    std::shared_ptr<T> Shared(std::string_view kind, const CFilePath& file, const std::function<void(T&)>& load)
    {
        const std::string key = FileKey(kind, file);
        if (auto it = files.find(key); it != files.end())
            return std::static_pointer_cast<T>(it->second);
        auto object = std::make_shared<T>();
        load(*object);
        files[key] = object;
        return object;
    }

    // Notes a file named inside another that is not on disk, once however often it is named.
    void NoteMissing(const CFilePath& file);
    // The file being read now, the innermost of those nested.
    CFilePath Reading() const;

private:
    friend class CLoadScope;
    friend void SpendOnLoad(int64_t n);
    static std::string FileKey(std::string_view kind, const CFilePath& file);

    CLoadContext* outer;
    hostfile::CFolderIndex folders;  // one listing per folder for every case-blind lookup
    std::map<std::string, std::shared_ptr<void>> files;  // by kind and place on disk
    std::set<std::u16string> missingKeys;                // of `missing`, to note each once
    std::vector<CFilePath> reading;                      // the files being read, innermost last
    CFilePath first;                                     // the first file the open read: the one opened
};

// Thrown where a reader would take the open past its allowance: it ends the whole open, files named
// inside included, and the outermost load turns it into a refusal that names the file. A kind of
// bad_alloc, so that code which survives running out of memory survives this too.
class CLoadTooLarge : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "the open passes its allowance of pixels, cells and objects"; }
};

// Before n more pixels, cells or objects are made: counts them against the open's allowance and
// throws CLoadTooLarge when that would pass kMaxElements. Outside an open nothing is counted.
void SpendOnLoad(int64_t n);
// Before n objects of type T are made (frames, sprites, boxes): they count by their bytes, as a
// pixel counts one. Each holds a data object's names, dates and strings, some hundreds of bytes
// without a cell or a pixel, so a file of millions of empty elements asks for gigabytes.
template <class T>
void SpendOnLoadFor(int64_t n)
{
    SpendOnLoad(n * int64_t(sizeof(T)));
}
// Gives back the count of a temporary that the open made and no longer holds (a picture once it is
// cut into characters).
void RefundToLoad(int64_t n);

// One file's load inside the open in force, or, when none is, inside an open of its own for as long
// as the scope lives.
class CLoadScope {
public:
    explicit CLoadScope(const CFilePath& file);
    ~CLoadScope();
    CLoadScope(const CLoadScope&) = delete;
    CLoadScope& operator=(const CLoadScope&) = delete;

    // The first load of its open: the one that turns passing the allowance into a refusal.
    bool Outermost() const { return outermost; }
    CLoadContext& Context() { return *context; }
    // E_FAIL with the reason naming the file that passed the allowance.
    HRESULT RefuseTooLarge();
    // E_OUTOFMEMORY: the system had no memory for what the file holds.
    HRESULT RefuseOutOfMemory();

private:
    std::optional<CLoadContext> own;
    CLoadContext* context;
    CFilePath file;
    bool outermost;
};

// Runs load() as the load of `file`. The outermost load of an open catches the open passing its
// allowance, or the system running out of memory, anywhere below it and answers with a refusal;
// loads inside it let that travel up, so that a file named inside another cannot swallow it.
template <class Load>
HRESULT RunLoad(const CFilePath& file, Load&& load)
{
    CLoadScope scope(file);
    if (!scope.Outermost())
        return load();
    try {
        return load();
    } catch (const CLoadTooLarge&) {
        return scope.RefuseTooLarge();
    } catch (const std::bad_alloc&) {
        return scope.RefuseOutOfMemory();
    }
}

// The object `file` gives as `kind` in the open in force (see CLoadContext::Shared), or a fresh one
// loaded by `load` outside an open.
template <class T>
std::shared_ptr<T> SharedLoad(std::string_view kind, const CFilePath& file, const std::function<void(T&)>& load)
{
    if (CLoadContext* c = CLoadContext::Current())
        return c->Shared<T>(kind, file, load);
    auto object = std::make_shared<T>();
    load(*object);
    return object;
}

// A picture that opens with what it holds: its reason, as above, without a full stop.
void NoteEndsEarly(const CFilePath& file, const std::string& reason);
// "rows 12 to 199 are blank", or "row 199 is blank": the rows a short file leaves blank, as the
// editor numbers them (0 at the top).
std::string BlankRows(int first, int last);
// Something the user is told about file once the open is done (CLoadContext::warnings).
void NoteLoadWarning(const CFilePath& file, const std::string& text);
// A file named inside another: noted when it is not on disk. True when it is there (or has no name).
bool NoteIfMissing(const CFilePath& file);
