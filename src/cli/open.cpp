// Opening files for gesso-cli through the same model code as the editor.
#include "cli/open.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "document/layerkinds.h"
#include "io/wstring.h"
#include "model/bitmap.h"
#include "model/loaderror.h"

// Opens files for the commands and turns what the load left behind into messages and an exit
// status. OpenDocument stores the kind even when no model exists for it, so that a caller can tell
// an unknown kind from a failed load. The layer name is handed to the model before LoadFile, which
// is when it is needed; kinds without a readLayer ignore it. ReportOpened is meant to run after a
// successful open, with the load context that was alive during it.
HRESULT OpenDocument(const CFilePath& path, COpenedDocument* opened, const std::string& layer)
{
    opened->kind = ChooseDocumentKind(path);
    opened->model = MakeDocumentModel(opened->kind);
    if (!opened->model)
        return NoDocumentKindResult(path);
    if (const CLayerKind* row = LayerKindOf(opened->kind); row && row->readLayer)
        row->readLayer(*opened->model, layer);
    return opened->model->LoadFile(path);
}

const CPaletteData* PaletteOf(const COpenedDocument& opened)
{
    return DocumentPalette(opened.kind, opened.model.get());
}

HRESULT OpenCharSet(const CFilePath& path, std::optional<CGridSize> grid, CCharSet* set)
{
    // The grid matters only for pictures; any other file loads in its own way and the grid is
    // ignored.
    if (!grid || !IsBitmapExtension(path))
        return set->LoadFile(path);

    // A picture is cut on the grid asked for instead of its own, straight from the picture loaded:
    // no more memory than the picture and its characters, and a grid that would cut too many
    // characters is refused as that before any is made.
    CBitmapData picture;
    HRESULT hr = picture.LoadFile(path);
    if (FAILED(hr))
        return hr;
    // The set's own LoadFile is not called on this way, so its path is set here.
    set->filePath = path;
    const HRESULT cut = set->CutPicture(picture, grid->width, grid->height, false);
    // When the cut succeeds, the load's result is returned, so a success code other than S_OK from
    // the picture still reaches the caller.
    return FAILED(cut) ? cut : hr;
}

// The checks run in order: strict warnings, then an early end of `in`, then the notes that never
// refuse. The first refusal returns, so later messages are not printed.
int ReportOpened(const CLoadContext& context, const CFilePath& in, bool partial, bool strict)
{
    // These lines are information only and do not refuse, even with `strict`.
    for (const CLoadContext::CWarning& r : context.readAs)
        std::fprintf(stderr, "gesso-cli: %s\n", CLoadContext::ReadAsLine(r).c_str());
    // With `strict` the same warnings are worded as errors. All of them are printed before the
    // return below, so the user sees every cause at once.
    for (const CLoadContext::CWarning& w : context.warnings)
        std::fprintf(stderr, "gesso-cli: %s\"%s\": %s%s\n", strict ? "Cannot open " : "warning: ",
                     DisplayName(w.file).c_str(), w.text.c_str(), strict ? " (--strict)" : "");
    if (strict && !context.warnings.empty())
        return kExitFailure;
    // Asks only about `in` itself. Another file that ends early, such as one named inside it, is
    // left to the warnings below.
    if (const std::string reason = context.EndsEarlyReason(in); !reason.empty() && !partial) {
        std::fprintf(stderr, "gesso-cli: Cannot open \"%s\": %s. Give --partial to take what it holds.\n",
                     DisplayName(in).c_str(), reason.c_str());
        return kExitFailure;
    }
    // With `partial`, an early end of `in` is told here too, as a warning.
    for (const CLoadContext::CEndsEarly& e : context.endsEarly)
        std::fprintf(stderr, "gesso-cli: warning: \"%s\" opens with what it holds: %s.\n", DisplayName(e.file).c_str(),
                     e.reason.c_str());
    if (!context.missing.empty()) {
        std::string names;
        // Limits how many names are written out; the rest are counted. With 5 missing and 3 named,
        // the line ends in "and 2 more".
        const size_t named = std::min(context.missing.size(), CLoadContext::kMissingNamed);
        for (size_t i = 0; i < named; ++i)
            names += (names.empty() ? "\"" : ", \"") + DisplayName(context.missing[i]) + "\"";
        if (context.missing.size() > named)
            names += " and " + std::to_string(context.missing.size() - named) + " more";
        // The wording follows the full count of missing files, not the number named.
        std::fprintf(stderr, "gesso-cli: warning: \"%s\" names %s not found: %s.\n", DisplayName(in).c_str(),
                     context.missing.size() == 1 ? "a file that is" : "files that are", names.c_str());
    }
    return kExitSuccess;
}
