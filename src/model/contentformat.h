// What a file holds by its first bytes, for a file whose name says one format and whose content is
// another (a PNG named .bmp): the open tries the content's reader when the name's refuses it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "io/filepath.h"
#include "io/result.h"
#include "model/loaderror.h"

struct CContentFormat {
    const char* name;       // as the user is told it: "PNG"
    const char* extension;  // of the table rows that read it, with its dot
};

// The format the file's bytes plainly say they are (a signature, not a guess), or nullptr.
const CContentFormat* ContentFormatOf(const CFilePath& path);

// Tells the open that `file` was read as `format`, not as its name says: one line for the user.
void NoteReadAsContent(const CFilePath& file, const CContentFormat& format);

// After the reader of the name's row refused the file (answer `refused`): the reader of the row of
// the content's format, when the content plainly is another format with a row of its own. The
// object keeps the name as its path, so a save writes the name's format. When the content's reader
// refuses it too, its reason is the one given, as the file's format is the content's.
template <class Row, class T>
HRESULT LoadAsContent(T& object, std::span<const Row> formats, const Row& named, const CFilePath& path, HRESULT refused)
{
    const CContentFormat* content = ContentFormatOf(path);
    if (!content)
        return refused;
    for (const Row& row : formats) {
        if (!row.load || !row.extension || std::string_view(row.extension) != content->extension)
            continue;
        if (row.load == named.load)
            return refused;  // the same reader already said no
        ClearFileErrorReason();
        const HRESULT hr = row.load(object, path);
        object.filePath = path;
        if (SUCCEEDED(hr)) {
            NoteReadAsContent(path, *content);
            return hr;
        }
        const std::string why = FileErrorReason();
        SetFileErrorReason("it is a " + std::string(content->name) + " file" + (why.empty() ? ", which cannot be read" : "; " + why));
        return hr;
    }
    return refused;
}
