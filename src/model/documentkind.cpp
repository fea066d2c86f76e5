// The document kind of a file, by its extension or, for XML, by its root element.
#include "model/documentkind.h"

#include "formats/jsonform.h"
#include "io/binaryfile.h"
#include "model/bitmap.h"
#include "model/charset.h"
#include "model/map.h"
#include "model/maplayers.h"
#include "model/objectmap.h"
#include "model/palette.h"

namespace {

// Names are compared whole, so "MapAnimation" does not match the "Animation" row. The element
// called Animation is an object map; the tiled map is MapAnimation.
constexpr CRootElementKind kRootKinds[] = {
    {"Palette", DocumentKind::Palette},
    {"Animation", DocumentKind::ObjectMap},
    {"MapAnimation", DocumentKind::Map},
    {"Bitmap", DocumentKind::Bitmap},
};

}  // namespace

// The span views a constant table that lives as long as the program, so callers may keep it.
std::span<const CRootElementKind> RootElementKinds() { return kRootKinds; }

// Reads three tokens in turn. For a declaration followed by "<Palette>", the first ends at the
// declaration's ">", the second at the root's "<", and the third is "Palette". The first tag is
// passed over as the declaration whatever it says, so the file must have one.
WString ReadRootElementName(const CFilePath& path)
{
    CBinaryFile file;
    if (FAILED(file.OpenRead(path.Join(), 4096)))
        return {};
    // Receives the character that ended a token; a value other than the one expected means the
    // file ran out first.
    int last = 0;
    ReadUtf8Token(file, ">", "", &last);  // the declaration
    if (last != '>')
        return {};
    ReadUtf8Token(file, "<", "", &last);  // between the declaration and the root
    if (last != '<')
        return {};
    WString tag = ReadUtf8Token(file, ">", "", &last);
    file.Close();
    // Text cut short by the end of the file is dropped, even if it happens to spell a known name.
    return last == '>' ? tag : WString();
}

// Looks at the extension alone and does not check that the kind is None, so it is meant to be
// asked after ChooseDocumentKind has answered None.
HRESULT NoDocumentKindResult(const CFilePath& path)
{
    return path.ExtensionIs(std::string_view(".xml")) || path.ExtensionIs(std::string_view(".json")) ? E_FAIL
                                                                                                      : E_NOTIMPL;
}

DocumentKind ChooseDocumentKind(const CFilePath& path)
{
    if (path.ExtensionIs(std::string_view(".xml"))) {
        // An unreadable file gives an empty name, which equals no row. Both sides are put in upper
        // case, so "palette" matches "Palette".
        WString root = ToUpper(ReadRootElementName(path));
        for (const CRootElementKind& row : kRootKinds)
            if (root == ToUpper(Widen(row.element)))
                return row.kind;
        // Returns here so that an XML file is judged by its root alone and does not reach the
        // extension tests below.
        return DocumentKind::None;
    }
    // A ".json" file is a Tiled map or a document in the program's JSON form, told by its root.
    if (path.ExtensionIs(std::string_view(".json")))
        return IsMapLayersFile(path) ? DocumentKind::Map : JsonDocumentKind(path);
    // The order of these tests is a rule: an extension that two of them accept goes to the earlier
    // one.
    if (IsPaletteFileExtension(path))
        return DocumentKind::Palette;
    if (IsObjectMapExtension(path))
        return DocumentKind::ObjectMap;
    if (IsMapExtension(path))
        return DocumentKind::Map;
    if (IsBitmapExtension(path) || IsCharSetExtension(path))
        return DocumentKind::Bitmap;
    return DocumentKind::None;
}

// The caller owns the model. The class made for each kind must agree with the casts in
// DocumentPalette, so change the two together.
std::unique_ptr<CDataObject> MakeDocumentModel(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Palette: return std::make_unique<CPaletteData>();
    case DocumentKind::Bitmap: return std::make_unique<CBitmapData>();
    case DocumentKind::Map: return std::make_unique<CMapAnimation>();
    case DocumentKind::ObjectMap: return std::make_unique<CAnimation>();
    case DocumentKind::None: break;
    }
    return nullptr;
}

// The casts are unchecked, so kind must be the one the model was made for. The result points into
// the model, or is the model itself for a palette, and lasts no longer than it does.
const CPaletteData* DocumentPalette(DocumentKind kind, const CDataObject* model)
{
    if (!model)
        return nullptr;
    switch (kind) {
    case DocumentKind::Palette: return static_cast<const CPaletteData*>(model);
    case DocumentKind::Bitmap: return &static_cast<const CBitmapData*>(model)->palette;
    case DocumentKind::Map: return &static_cast<const CMapAnimation*>(model)->palette;
    case DocumentKind::ObjectMap: return &static_cast<const CAnimation*>(model)->palette;
    case DocumentKind::None: break;
    }
    return nullptr;
}

const char* DocumentKindName(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Palette: return "palette";
    case DocumentKind::Bitmap: return "bitmap";
    case DocumentKind::Map: return "map";
    case DocumentKind::ObjectMap: return "objectmap";
    case DocumentKind::None: break;
    }
    return "none";
}
