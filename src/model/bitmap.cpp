// CBitmapData: a picture with its palette and grid, its XML element "Bitmap" and its file formats.
#include "model/bitmap.h"

#include <algorithm>

#include "formats/bmp.h"
#include "formats/jsonform.h"
#include "formats/iffpicture.h"
#include "formats/pcx.h"
#include "formats/png.h"
#include "formats/tga.h"
#include "formats/zxscreen.h"
#include "model/charset.h"
#include "model/limits.h"
#include "model/typeregistry.h"
#include "xml/xmlreader.h"
#include "xml/xmlwriter.h"

namespace {

constexpr int kSheetColumns = 16;  // characters across a character-set sheet

HRESULT LoadXmlRow(CBitmapData& b, const CFilePath& path) { return b.LoadXml(path); }
HRESULT SaveXmlRow(CBitmapData& b, const CFilePath& path) { return b.SaveXml(path); }
HRESULT LoadCharSetRow(CBitmapData& b, const CFilePath& path) { return b.LoadCharSetAsBitmap(path); }
HRESULT SaveJsonRow(CBitmapData& b, const CFilePath& path) { return SaveJsonBitmap(b, path); }

// The format units take the bitmap they write as const; the table's rows take it as it comes.
template <HRESULT (*Save)(const CBitmapData&, const CFilePath&)>
HRESULT SaveRow(CBitmapData& b, const CFilePath& path)
{
    return Save(b, path);
}

constexpr CFileFormat<CBitmapData> kBitmapFormats[] = {
    {".xml", nullptr, LoadXmlRow, SaveXmlRow},
    {".json", nullptr, LoadJsonBitmap, SaveJsonRow},
    {".lbm", nullptr, LoadIffPicture, SaveRow<SaveIlbm>},
    {".pbm", nullptr, LoadIffPicture, SaveRow<SavePbm>},
    {".bbm", nullptr, LoadIffPicture, SaveRow<SavePbm>},
    // Most Amiga pictures are named for the container: ILBM is what they hold.
    {".iff", nullptr, LoadIffPicture, SaveRow<SaveIlbm>},
    {".ilbm", nullptr, LoadIffPicture, SaveRow<SaveIlbm>},
    {".pcx", nullptr, LoadPcx, SaveRow<SavePcx>},
    {".tga", nullptr, LoadTga, SaveRow<SaveTga>},
    {".bmp", nullptr, LoadBmp, SaveRow<SaveBmp>},
    {".png", nullptr, LoadPng, SaveRow<SavePng>},
    {".scr", nullptr, LoadZxScreen, SaveRow<SaveZxScreen>},
    // Character sets open as a sheet of their characters and cannot be saved from a bitmap.
    {nullptr, IsCharSetExtension, LoadCharSetRow, nullptr},
};

}  // namespace

CBitmapData::CBitmapData() : CDataObject(GUID{}, kTypeBitmap) {}

HRESULT CBitmapData::WriteXml(CXmlWriter& w)
{
    w.BeginElement("Bitmap");
    w.WriteInt("gridx", gridx);
    w.WriteInt("gridy", gridy);
    palette.WriteXml(w);
    image.WriteXml(w);
    w.EndElement("Bitmap");
    return S_OK;
}

HRESULT CBitmapData::ReadXml(CXmlReader& r)
{
    r.OpenElement("Bitmap");
    gridx = r.ReadInt("gridx", 0);
    gridy = r.ReadInt("gridy", 0);
    palette.ReadXml(r);
    image.ReadXml(r);
    r.CloseElement("Bitmap");
    return S_OK;
}

HRESULT CBitmapData::SaveFile(const CFilePath& path)
{
    return SaveByExtension(*this, BitmapFormats(), path);
}

HRESULT CBitmapData::LoadFile(const CFilePath& path)
{
    keptScreen.reset();  // a screen read before is no longer this picture's
    sheetSystem = {};
    sheetCharacters = 0;
    return LoadByExtension(*this, BitmapFormats(), path);
}

HRESULT CBitmapData::LoadCharSetAsBitmap(const CFilePath& path)
{
    CCharSet set;
    HRESULT hr = set.LoadFile(path);
    if (FAILED(hr))
        return hr;
    HRESULT laid = LayOutCharSet(set);
    return FAILED(laid) ? laid : hr;
}

HRESULT CBitmapData::LayOutCharSet(const CCharSet& set)
{
    const int64_t n = int64_t(set.characters.size());
    if (n <= 0)
        return E_FAIL;
    const CCharacter& first = set.characters.front();
    const int64_t w = first.sizex, h = first.sizey;
    const int64_t sheetWidth = kSheetColumns * w, sheetHeight = (n + kSheetColumns - 1) / kSheetColumns * h;
    if (sheetWidth <= 0 || sheetHeight <= 0 || !SizeWithinLimits(sheetWidth, sheetHeight))
        return E_FAIL;

    image.Resize(int(sheetWidth), int(sheetHeight), first.numplanes);
    palette.MakeDefault();
    // The grid is the characters', so the sheet cuts back into the same set (Export, Convert).
    gridx = int32_t(w);
    gridy = int32_t(h);
    sheetSystem = set.systemtype;
    sheetCharacters = n;
    sheetGridX = gridx;
    sheetGridY = gridy;
    // Every cell is the first character's size; a character of another size gives the part of it
    // that overlaps the cell, each pixel at its own place, and leaves the rest of the cell 0.
    for (int64_t i = 0; i < n; ++i) {
        const CCharacter& c = set.characters[size_t(i)];
        const int64_t x0 = (i % kSheetColumns) * w, y0 = (i / kSheetColumns) * h;
        const int64_t cw = std::min<int64_t>(w, c.sizex), ch = std::min<int64_t>(h, c.sizey);
        if (cw <= 0 || ch <= 0 || !c.HasPixels())
            continue;
        image.CopyBlock(c, 0, 0, int(cw), int(ch), int(x0), int(y0));
    }
    return S_OK;
}

bool IsBitmapExtension(const CFilePath& path)
{
    for (const CFileFormat<CBitmapData>& row : kBitmapFormats)
        if (row.extension && row.load != LoadXmlRow && row.load != LoadJsonBitmap && row.Matches(path))
            return true;
    return false;
}

std::span<const CFileFormat<CBitmapData>> BitmapFormats()
{
    return kBitmapFormats;
}
