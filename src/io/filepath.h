// A file path split into drive, directory, name and extension, and references between files.
// Both '\' and '/' separate directories; a path of this host has no drive.
#pragma once

#include <string_view>

#include "io/wstring.h"

class CFilePath {
public:
    CFilePath() = default;
    explicit CFilePath(const WString& path) { Split(path); }
    CFilePath(const CFilePath& other) { *this = other; }
    CFilePath& operator=(const CFilePath& other);

    void Split(const WString& path);
    WString Join() const;
    void SetNarrow(std::string_view path);
    void Clear();
    bool ExtensionIs(const WString& ext) const;
    bool ExtensionIs(std::string_view ext) const;
    bool IsEmpty() const { return drive.empty() && directory.empty() && name.empty() && extension.empty(); }

    WString drive;      // letter and colon, or empty
    WString directory;  // after the drive, up to and including the last separator
    WString name;       // without extension
    WString extension;  // from the last dot, the dot included
};

// The reference a file stored at `base` writes for the file at `target` (both full paths), with '\'
// between its directories.
WString MakeReference(const WString& base, const WString& target);
// The full path, upper-cased, that reference `ref` read from the file at `base` stands for, written
// with the base's separator.
WString ResolveReference(const WString& base, const WString& ref);
WString ResolveReference(const WString& base, std::string_view ref);

// The path that `path`, read from the file at `base`, names: a path with a root or a drive is itself;
// a relative one is taken from the folder of base, its "." and ".." steps folded into that folder
// (never above its root). Spelling and separators are kept.
WString FromFolderOf(const WString& base, const WString& path);

// The form in which two paths of the same file compare equal: upper-cased, either separator, empty
// and "." steps dropped, ".." steps folded into the step before (above the root they go). A drive
// stays in front.
WString PathKey(const WString& path);
