// The JSON form of every document (.json): for scripts in any language, read and written.
#pragma once

#include "io/filepath.h"
#include "io/result.h"
#include "model/documentkind.h"

class CPaletteData;
class CBitmapData;
class CMapAnimation;
class CAnimation;

// The version of the form this program writes, and the newest it reads.
inline constexpr int kJsonSchema = 1;

HRESULT LoadJsonPalette(CPaletteData& palette, const CFilePath& path);
HRESULT SaveJsonPalette(const CPaletteData& palette, const CFilePath& path);
HRESULT LoadJsonBitmap(CBitmapData& bitmap, const CFilePath& path);
HRESULT SaveJsonBitmap(const CBitmapData& bitmap, const CFilePath& path);
// The block and attribute sets are made from the files the map names, as its XML form does.
HRESULT LoadJsonMap(CMapAnimation& map, const CFilePath& path);
HRESULT SaveJsonMap(const CMapAnimation& map, const CFilePath& path);
// The sprite definitions are not rebuilt here: the object map's load does that after.
HRESULT LoadJsonObjectMap(CAnimation& animation, const CFilePath& path);
HRESULT SaveJsonObjectMap(const CAnimation& animation, const CFilePath& path);

// The kind of document a ".json" file holds in this form: its root's "kind", when the root has a
// "schema" member; None for a file that cannot be read or is JSON of another kind.
DocumentKind JsonDocumentKind(const CFilePath& path);

// Map cells are written as objects with named members, or as compact arrays [block, palette,
// flags, attribute]; both are read. The choice holds for the saves that follow (gesso-cli convert
// --compact-cells), as a save takes nothing but the path.
enum class JsonCellForm { Objects, Arrays };
void SetJsonCellForm(JsonCellForm form);
