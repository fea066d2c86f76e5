// Opening a file for gesso-cli: as the editor opens a document, or as a character set.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "io/filepath.h"
#include "io/result.h"
#include "model/charset.h"
#include "model/documentkind.h"
#include "model/loadcontext.h"

class CPaletteData;

struct CGridSize {
    int width;
    int height;
};

struct COpenedDocument {
    DocumentKind kind = DocumentKind::None;
    std::unique_ptr<CDataObject> model;  // none when the kind is None
};

// The kind the editor would choose, and its model loaded with LoadFile. A file that opens as no
// kind fails as NoDocumentKindResult says.
// A map of the map editors gives its tile layer `layer` (empty: the first).
HRESULT OpenDocument(const CFilePath& path, COpenedDocument* opened, const std::string& layer = {});

// The colours a document of any kind holds (a palette's, a picture's, a map's, an object map's), or null.
const CPaletteData* PaletteOf(const COpenedDocument& opened);

// CCharSet::LoadFile; a picture is cut on `grid` instead of its own grid when one is given.
HRESULT OpenCharSet(const CFilePath& path, std::optional<CGridSize> grid, CCharSet* set);

// After an open that succeeded, what the load context tells: a file `in` that ends early refuses
// the command unless `partial` allows it (its sentence on standard error, kExitFailure); all else
// is a warning line on standard error; with `strict`, what a file could not give whole (a cell
// turned on its diagonal) refuses too. kExitSuccess when the command goes on.
int ReportOpened(const CLoadContext& context, const CFilePath& in, bool partial, bool strict = false);
