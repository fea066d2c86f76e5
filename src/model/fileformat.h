// One row of a model's table of file formats, and the load and save dispatch over such a table.
#pragma once

#include <new>
#include <span>

#include "io/filepath.h"
#include "io/result.h"
#include "model/contentformat.h"
#include "model/loadcontext.h"

// The rows are tested in order. A row matches by its extension, or, when it has none, by its test
// (a group of extensions handled alike, such as every picture a character set can be cut from).
template <class T>
struct CFileFormat {
    const char* extension;                     // with its dot; null for a row matched by `matches`
    bool (*matches)(const CFilePath& path);    // used when extension is null
    HRESULT (*load)(T& object, const CFilePath& path);  // null: the format is not read
    HRESULT (*save)(T& object, const CFilePath& path);  // null: the format is not written

    bool Matches(const CFilePath& path) const
    {
        return extension ? path.ExtensionIs(std::string_view(extension)) : matches && matches(path);
    }
};

// Records the path, then calls the loader of the first matching row that reads; with none, the path
// is emptied again and the answer is E_NOTIMPL. A file that reader refuses whose bytes plainly are
// another format of the table is read as that, and the open says so. The load is one of the open in force (RunLoad): a
// file too large for the open's allowance, or for the memory there is, is refused, never thrown out.
template <class T>
HRESULT LoadByExtension(T& object, std::span<const CFileFormat<T>> formats, const CFilePath& path)
{
    object.filePath = path;
    for (const CFileFormat<T>& row : formats)
        if (row.load && row.Matches(path))
            return RunLoad(path, [&] {
                const HRESULT hr = row.load(object, path);
                return FAILED(hr) && hr != E_NOTIMPL ? LoadAsContent(object, formats, row, path, hr) : hr;
            });
    object.filePath.Clear();
    return E_NOTIMPL;
}

// A save that runs out of memory answers E_OUTOFMEMORY; the file it would replace stays as it was.
template <class T>
HRESULT SaveByExtension(T& object, std::span<const CFileFormat<T>> formats, const CFilePath& path)
{
    object.filePath = path;
    for (const CFileFormat<T>& row : formats)
        if (row.save && row.Matches(path)) {
            try {
                return row.save(object, path);
            } catch (const std::bad_alloc&) {
                return E_OUTOFMEMORY;
            }
        }
    object.filePath.Clear();
    return E_NOTIMPL;
}
