// Anything a tiled map can take its blocks from: a character set or another tiled map.
#pragma once

#include "canvas/canvas.h"
#include "io/guid.h"
#include "model/dataobject.h"
#include "model/mapcell.h"

class CPaletteData;

// How far a source's blocks may draw beyond their cell, in model pixels on each side.
struct CBlockReach {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class CBlockSource : public CDataObject {
public:
    CBlockSource(const GUID& guid, const GUID& typeGuid);

    // Draws block cell.block with its top-left pixel at model position (x, y) into the canvas that
    // covers the view rectangle left, top, right, bottom, with the cell's palette offset and flips.
    virtual void DrawBlock(CCanvas& canvas, int left, int top, int right, int bottom, int x, int y,
                           const CMapCell& cell, const CPaletteData& palette) const = 0;
    // What DrawBlock at 1/den leaves at canvas pixel (column, row), counted from the model's
    // origin, with the block's top-left pixel at model position (x, y): its colour, or false where
    // it leaves the pixel as it was. A map whose blocks are maps draws its blocks that are smaller
    // than a canvas pixel through this, one answer a pixel, instead of every block in them.
    virtual bool PixelAt(int64_t column, int64_t row, int64_t den, int64_t x, int64_t y, const CMapCell& cell,
                         const CPaletteData& palette, uint32_t* colour) const
    {
        (void)column, (void)row, (void)den, (void)x, (void)y, (void)cell, (void)palette, (void)colour;
        return false;
    }
    // DrawBlock with the block's pixels laid over what is there at alpha (0 to 256, 256 opaque), as
    // a layer of that opacity is drawn; a source without such blending draws the block as it is.
    virtual void DrawBlockBlended(CCanvas& canvas, int left, int top, int right, int bottom, int x, int y,
                                  const CMapCell& cell, const CPaletteData& palette, int alpha) const
    {
        (void)alpha;
        DrawBlock(canvas, left, top, right, bottom, x, y, cell, palette);
    }
    // How far past its cell a block may draw: nothing, unless the source has larger blocks.
    virtual CBlockReach Reach() const { return {}; }
    // The palette the source brings with it, or none.
    virtual const CPaletteData* GetPalette() const { return nullptr; }

    GUID systemtype;       // the target system; "Unknown" at construction
    int32_t grid1x = 8;    // small grid in pixels
    int32_t grid1y = 8;
    int32_t grid2x = 16;   // large grid: the size of one block
    int32_t grid2y = 16;

protected:
    // The system and the four grids, as the elements of every block source write and read them;
    // an absent element reads as 0.
    void WriteSourceValues(CXmlWriter& w) const;
    void ReadSourceValues(CXmlReader& r);
};
