// Opening files for gesso-cli through the same model code as the editor.
#include "cli/open.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/commands.h"
#include "io/wstring.h"
#include "model/bitmap.h"
#include "model/loaderror.h"

HRESULT OpenDocument(const CFilePath& path, COpenedDocument* opened)
{
    opened->kind = ChooseDocumentKind(path);
    opened->model = MakeDocumentModel(opened->kind);
    if (!opened->model)
        return path.ExtensionIs(std::string_view(".xml")) ? E_FAIL : E_NOTIMPL;
    return opened->model->LoadFile(path);
}

namespace {

// A temporary file that is removed again when the object goes.
class CTemporaryFile {
public:
    explicit CTemporaryFile(const char* suffix)
    {
        const char* dir = std::getenv("TMPDIR");
        std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/gesso-cli-XXXXXX" + suffix;
        int fd = mkstemps(pattern.data(), int(std::char_traits<char>::length(suffix)));
        if (fd >= 0) {
            close(fd);
            name = pattern;
        }
    }
    ~CTemporaryFile()
    {
        if (!name.empty())
            unlink(name.c_str());
    }
    CTemporaryFile(const CTemporaryFile&) = delete;
    CTemporaryFile& operator=(const CTemporaryFile&) = delete;

    bool Made() const { return !name.empty(); }
    CFilePath Path() const { return CFilePath(Widen(name)); }

private:
    std::string name;
};

}  // namespace

HRESULT OpenCharSet(const CFilePath& path, std::optional<CGridSize> grid, CCharSet* set)
{
    if (!grid || !IsBitmapExtension(path))
        return set->LoadFile(path);

    // A picture is cut on the grid it carries, so the picture is loaded, given the grid asked for,
    // and handed to the character set's own cutting through an XML copy of it.
    CBitmapData picture;
    HRESULT hr = picture.LoadFile(path);
    if (FAILED(hr))
        return hr;
    picture.gridx = grid->width;
    picture.gridy = grid->height;
    CTemporaryFile copy(".xml");
    if (!copy.Made() || FAILED(picture.SaveXml(copy.Path()))) {
        SetFileErrorReason("no room for a temporary copy of the picture");
        return E_FAIL;
    }
    hr = set->LoadFromBitmap(copy.Path(), nullptr, false);
    set->filePath = path;
    if (FAILED(hr) && FileErrorReason().empty())
        SetFileErrorReason("the picture holds no whole character of " + std::to_string(grid->width) + " x " +
                           std::to_string(grid->height) + " pixels");
    return hr;
}

int ReportOpened(const CLoadContext& context, const CFilePath& in, bool partial)
{
    if (const std::string reason = context.EndsEarlyReason(in); !reason.empty() && !partial) {
        std::fprintf(stderr, "gesso-cli: Cannot open \"%s\": %s. Give --partial to take what it holds.\n",
                     DisplayName(in).c_str(), reason.c_str());
        return kExitFailure;
    }
    for (const CLoadContext::CEndsEarly& e : context.endsEarly)
        std::fprintf(stderr, "gesso-cli: warning: \"%s\" opens with what it holds: %s.\n", DisplayName(e.file).c_str(),
                     e.reason.c_str());
    if (!context.missing.empty()) {
        std::string names;
        for (const CFilePath& file : context.missing)
            names += (names.empty() ? "\"" : ", \"") + DisplayName(file) + "\"";
        std::fprintf(stderr, "gesso-cli: warning: \"%s\" names %s not found: %s.\n", DisplayName(in).c_str(),
                     context.missing.size() == 1 ? "a file that is" : "files that are", names.c_str());
    }
    return kExitSuccess;
}
