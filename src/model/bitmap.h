// A bitmap document's model: one picture with its palette and snapping grid.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "io/guid.h"
#include "model/character.h"
#include "model/fileformat.h"
#include "model/palette.h"

class CCharSet;

class CBitmapData : public CDataObject {
public:
    CBitmapData();

    HRESULT WriteXml(CXmlWriter& w) override;
    HRESULT ReadXml(CXmlReader& r) override;
    HRESULT SaveFile(const CFilePath& path) override;
    HRESULT LoadFile(const CFilePath& path) override;
    void WarnBeforeSaving(const CFilePath& path, CSaveWarnings& out) const override;

    // Lays out the characters of a character-set file on a sheet 16 characters wide.
    HRESULT LoadCharSetAsBitmap(const CFilePath& path);
    // The same sheet from a set in memory, cells of the first character's size; E_FAIL, and the
    // bitmap unchanged, for a set without characters or a sheet beyond the picture limits.
    HRESULT LayOutCharSet(const CCharSet& set);

    CPaletteData palette;
    CCharacter image;
    int32_t gridx = 16;
    int32_t gridy = 16;
    // A ZX Spectrum screen as read: saving as one keeps each cell's attribute (and, where ink and
    // paper are one colour, its bits) while the cell still shows those colours. Not in the XML.
    std::shared_ptr<const std::vector<uint8_t>> keptScreen;
    // The pixel aspect and page an IFF picture was read with, written again when it is saved as one.
    int32_t xAspect = 1;
    int32_t yAspect = 1;
    int32_t pageWidth = 320;
    int32_t pageHeight = 200;  // not in the XML either
    // The system of the character-set file the sheet was laid out from, so Export offers it; the
    // zero GUID for a picture of no set. Not in the XML.
    GUID sheetSystem{};
    // Its characters, and the grid they lie on: cut on that grid again, the sheet's cells after
    // them are no characters of the set. 0 for a picture of no set. Not in the XML.
    int64_t sheetCharacters = 0;
    int32_t sheetGridX = 0;
    int32_t sheetGridY = 0;
};

// The picture formats, not ".xml".
bool IsBitmapExtension(const CFilePath& path);
// The formats a bitmap is loaded from and saved to, in the order their extensions are tested.
std::span<const CFileFormat<CBitmapData>> BitmapFormats();
