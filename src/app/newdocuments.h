// The creation dialogs and the documents that New Palette, New Bitmap, New Tiled Map, New Object Map
// and Convert to Palette make.
#pragma once

#include <string>

#include "host/dialog.h"

class CGessoDoc;
class CLayer;
class CPaletteData;

// "Create New Bitmap": width, height and colour depth.
class CNewBitmapDlg : public CDialog {
public:
    CNewBitmapDlg();
    void DoDataExchange(CDataExchange* dx) override;

    // Bits per pixel of an entry of the "Colour Depth:" list; 0 for an index outside it.
    static int DepthForIndex(int index);

    // The entries of the "Screen:" list after "Any size".
    static constexpr int kScreenSpectrum = 1;  // 256 x 192 of 4 bits, the Spectrum's 16 colours

    unsigned m_nWidth = 256;
    unsigned m_nHeight = 256;
    int m_nDepthIndex = 3;   // 8 bits (256 colours)
    int m_nScreen = 0;       // any size, the generated colours

protected:
    // A machine's screen fills in its size and depth.
    void OnScreenChange();

    DECLARE_MESSAGE_MAP()
};

// "Create New Map using existing blocks.": a block file, a size in blocks and an attribute file.
class CNewMapDlg : public CDialog {
public:
    CNewMapDlg();
    void DoDataExchange(CDataExchange* dx) override;

    std::string m_strBlocks;
    unsigned m_nWidth = 32;
    unsigned m_nHeight = 32;
    std::string m_strAttributes;
};

// "Create New Object Map.": the backdrop it lies over and a file of sprite definitions.
class CNewObjectMapDlg : public CDialog {
public:
    CNewObjectMapDlg();
    void DoDataExchange(CDataExchange* dx) override;

    std::string m_strBackdrop;
    std::string m_strSprites;
};

// What the commands put into the document the template has just made. Each leaves the new layer
// Active, the layer text written and the document size computed, and returns the layer.

// Puts layer on top of the stack, makes it current and sizes the document to it.
CLayer* FinishNewLayer(CGessoDoc& doc, CLayer* layer);

// A palette of the 256 generated colours shown as bars.
CLayer* AddNewPaletteLayer(CGessoDoc& doc);
// A copy of palette (colours and ranges) shown as bars.
CLayer* AddPaletteCopyLayer(CGessoDoc& doc, const CPaletteData& palette);
// A width x height picture of depth bits per pixel, every pixel 0, with the generated palette.
CLayer* AddNewBitmapLayer(CGessoDoc& doc, int width, int height, int depth);
// A width x height map of the blocks of blockFile, with the attributes of attributeFile.
CLayer* AddNewMapLayer(CGessoDoc& doc, const std::string& blockFile, const std::string& attributeFile,
                       int width, int height);
// Rebuilds the stack as the backdrop's layers with a new object map of one empty frame on top,
// its sprite definitions read from spriteFile.
CLayer* BuildNewObjectMap(CGessoDoc& doc, const std::string& backdrop, const std::string& spriteFile);
