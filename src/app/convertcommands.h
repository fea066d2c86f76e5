// Convert to Tiled Map and Convert to Bitmap: a picture cut into a character set and a map of it,
// and a map or object map drawn into a new picture.
#pragma once

#include <string>

#include "host/dialog.h"
#include "model/palettepacking.h"
#include "model/tilemapconvert.h"

class CBitmapData;
class CGessoDoc;
class CLayer;
class CPaletteData;

// "Create New Map from a bitmap.": the target system, the character size, the flips and the
// duplicates, the block size in characters, the file the character set is written to, and
// whether the map takes the colours of a palette file instead of palettes made for the system.
class CConvertToMapDlg : public CDialog {
public:
    // The character set's file is suggested beside the picture, named as it is.
    // The system starts as `system` when one is given.
    explicit CConvertToMapDlg(const CFilePath& picture = CFilePath(), const CSystemRecord* system = nullptr);
    // Fills the system list from the registry and offers only the flips the system packs.
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    // The conversion the members ask for.
    CTileMapOptions Options() const;
    const CSystemRecord* System() const;

    int m_nSystem = 0;           // index into the registry's systems
    unsigned m_nCharWidth = 8;
    unsigned m_nCharHeight = 8;
    bool m_bHFlip = true;
    bool m_bVFlip = true;
    unsigned m_nBlockWidth = 1;
    unsigned m_nBlockHeight = 1;
    bool m_bRemoveDuplicates = true;
    std::string m_strCharSet;
    bool m_bUsePalette = false;  // off: palettes are made for the system where the picture needs them
    std::string m_strPalette;

protected:
    // A new system offers its flips and renames a set file of another system to its own.
    void OnSystemChange();
    void OnBrowse();
    void OnUsePalette();
    void OnPaletteBrowse();
    // Enables the flips the system packs; unticks the others, and ticks these when asked.
    void OfferFlips(const CSystemRecord* system, bool tickOffered);

    DECLARE_MESSAGE_MAP()
};

// The current frame of the document as its views draw it, in true colour; then indexed with
// palette when every pixel is one of its first 256 colours. E_FAIL for a document too large.
HRESULT RenderCurrentFrame(CGessoDoc& doc, int frame, const CPaletteData* palette, CBitmapData* picture);

// Runs the dialog over picture (the system preselected from `from`'s check, else the one
// converted to last), packs its colours for the system where its indexes do not fit (progress
// shown), converts, writes the character set and opens the map in a new document with Check for
// System on; the new map layer, or null when the user cancels or the picture cannot be converted
// (a message says why).
CLayer* ConvertBitmapToMap(const CBitmapData& picture, CGessoDoc* from = nullptr);
// A new bitmap document of layer's current frame as drawn; null when the picture cannot be made.
CLayer* ConvertLayerToBitmap(CGessoDoc& doc, CLayer& layer);
