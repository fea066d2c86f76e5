// Which kind of document a file opens as, decided alike by the editor and gesso-cli.
#pragma once

#include <memory>
#include <span>

#include "io/filepath.h"
#include "io/wstring.h"
#include "model/dataobject.h"

enum class DocumentKind { None, Palette, Bitmap, Map, ObjectMap };

// ".xml" by its root element ("Palette", "Animation", "MapAnimation", "Bitmap", any case of letters);
// ".json" by its "kind" (JsonDocumentKind);
// otherwise by extension: palette files, then object maps, then tiled maps, then pictures and
// character sets (a character set opens as a picture of its characters). Anything else is None, and
// so is an XML file that cannot be read or whose root is another element.
DocumentKind ChooseDocumentKind(const CFilePath& path);

// What opening a file of kind None answers: E_FAIL for the program's own forms (".xml", ".json"),
// whose content names no kind, with the reason the JSON form's recognition left; E_NOTIMPL for an
// extension that names none.
HRESULT NoDocumentKindResult(const CFilePath& path);

// The text of the root start tag of an XML file: what lies between the first "<" after the
// declaration and the next ">". Empty when the file cannot be opened or ends before that ">".
// A root tag with attributes gives its whole text, which names no document kind.
WString ReadRootElementName(const CFilePath& path);

// A new, empty model of the kind a document of this kind shows, or none for None.
std::unique_ptr<CDataObject> MakeDocumentModel(DocumentKind kind);

// The colours a model of this kind holds (a palette's, a picture's, a map's, an object map's), or null.
class CPaletteData;
const CPaletteData* DocumentPalette(DocumentKind kind, const CDataObject* model);

// "palette", "bitmap", "map", "objectmap" or "none".
const char* DocumentKindName(DocumentKind kind);

// The XML root elements that open as documents, in the order they are compared.
struct CRootElementKind {
    const char* element;
    DocumentKind kind;
};
std::span<const CRootElementKind> RootElementKinds();
