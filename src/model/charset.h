// A character set: numbered pixel images made for one target system.
#pragma once

#include <vector>

#include "model/blocksource.h"
#include "model/character.h"
#include "model/fileformat.h"

class CPaletteData;

class CCharSet : public CBlockSource {
public:
    CCharSet();

    HRESULT WriteXml(CXmlWriter& w) override;
    HRESULT ReadXml(CXmlReader& r) override;
    HRESULT SaveFile(const CFilePath& path) override;
    HRESULT LoadFile(const CFilePath& path) override;
    void DrawBlock(CCanvas& canvas, int left, int top, int right, int bottom, int x, int y,
                   const CMapCell& cell, const CPaletteData& palette) const override;

    // Cuts a picture into characters on its grid; palette (if given) receives its colours.
    HRESULT LoadFromBitmap(const CFilePath& path, CPaletteData* palette, bool append);
    // Cuts characters along the boxes of an object map's first frame.
    HRESULT LoadFromBox(const CFilePath& path, CPaletteData* palette, bool append);
    // 256 characters of 8 x 8 that show their own numbers in hexadecimal.
    void MakeHexDigits();

    std::vector<CCharacter> characters;
};

bool IsCharSetExtension(const CFilePath& path);
// The formats a character set is loaded from and saved to, in the order their extensions are tested.
std::span<const CFileFormat<CCharSet>> CharSetFormats();
