// A bitmap document's model: one picture with its palette and snapping grid.
#pragma once

#include "model/character.h"
#include "model/palette.h"

class CBitmapData : public CDataObject {
public:
    CBitmapData();

    HRESULT WriteXml(CXmlWriter& w) override;
    HRESULT ReadXml(CXmlReader& r) override;
    HRESULT SaveFile(const CFilePath& path) override;
    HRESULT LoadFile(const CFilePath& path) override;

    // Lays out the characters of a character-set file on a sheet 16 characters wide.
    HRESULT LoadCharSetAsBitmap(const CFilePath& path);

    CPaletteData palette;
    CCharacter image;
    int32_t gridx = 16;
    int32_t gridy = 16;
};

bool IsBitmapExtension(const CFilePath& path);
