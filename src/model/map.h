// Tiled maps: one grid of cells, and the animated map document with its block sources.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/blocksource.h"
#include "model/fileformat.h"
#include "model/mapcell.h"
#include "model/palette.h"

class CMapData : public CDataObject {
public:
    CMapData();
    CMapData(const CMapData& other);
    CMapData& operator=(const CMapData& other);

    // Frees the cells and allocates w x h zero cells when that is positive and within the limits;
    // a negative or too large size leaves the map empty, 0 x 0.
    void SetSize(int w, int h);
    // New zero cells that keep the overlapping top-left region; a negative or too large size
    // leaves the map as it was.
    void Resize(int w, int h);
    CMapCell& At(int column, int row) { return cells[size_t(row) * size_t(sizex) + size_t(column)]; }
    const CMapCell& At(int column, int row) const { return cells[size_t(row) * size_t(sizex) + size_t(column)]; }

    HRESULT WriteXml(CXmlWriter& w) override;
    HRESULT ReadXml(CXmlReader& r) override;

    int32_t sizex = 0;  // width in cells
    int32_t sizey = 0;  // height in cells
    std::vector<CMapCell> cells;  // row by row from the top-left cell
};

class CMapAnimation : public CBlockSource {
public:
    CMapAnimation();
    CMapAnimation(const CMapAnimation&) = delete;
    CMapAnimation& operator=(const CMapAnimation&) = delete;
    ~CMapAnimation() override;

    HRESULT WriteXml(CXmlWriter& w) override;
    HRESULT ReadXml(CXmlReader& r) override;
    HRESULT SaveFile(const CFilePath& path) override;
    HRESULT LoadFile(const CFilePath& path) override;
    void WarnBeforeSaving(const CFilePath& path, CSaveWarnings& out) const override;
    void DrawBlock(CCanvas& canvas, int left, int top, int right, int bottom, int x, int y,
                   const CMapCell& cell, const CPaletteData& palette) const override;
    bool PixelAt(int64_t column, int64_t row, int64_t den, int64_t x, int64_t y, const CMapCell& cell,
                 const CPaletteData& palette, uint32_t* colour) const override;
    // Off: blocks smaller than a canvas pixel are drawn block by block, as the answers of PixelAt
    // are held to in the tests.
    static void UsePixelAnswers(bool on);
    const CPaletteData* GetPalette() const override { return &palette; }

    // Makes the block and attribute sources from their files; returns 0, or the refusal of an open
    // that the files would take past its allowance. An ".xml" file is taken by its root element:
    // "MapAnimation" is a map, "Bitmap" a picture, anything else a "Font".
    HRESULT BuildFromFiles(const CFilePath& blockFile, const CFilePath& attributeFile, int blocksX, int blocksY);

    // A copy of frame at, inserted before it; returns the index of the new frame (at), or -1 when
    // at names no frame.
    int InsertFrame(int at);
    // Removes frame at; returns the frame that is current after it, or -1 when at names none.
    int DeleteFrame(int at);

private:
    // The hexadecimal digits when no attribute source was made, and the default attribute colours.
    void FinishAttributes();
    // The inner cell shown at row and column of the block that `outer` shows, with the outer cell's
    // flips, palette offset and transparency added. The caller checks that the block is there.
    CMapCell InnerCell(const CMapCell& outer, int64_t row, int64_t column) const;

public:
    std::vector<CMapData> maps;                     // the frames
    CPaletteData palette;                           // colours of the blocks
    // Shared: a file named several times in one open is read once, and every map naming it shows it.
    std::shared_ptr<CBlockSource> blockSource;      // the blocks the cells show
    std::shared_ptr<CBlockSource> attributeSource;  // the blocks that show the attributes
    CPaletteData attributePalette;
    CFilePath extraFilePath;                        // only the map file formats use it
    double speed = 15.0;                            // playback rate in hertz
    // Only the map editors' files keep these: where and how the map is drawn as one of their
    // layers, and which of their layers a file of several gives (empty: the first tile layer).
    int32_t offsetx = 0;                            // in pixels
    int32_t offsety = 0;
    double opacity = 1.0;
    uint32_t background = 0;                        // 0xFFRRGGBB drawn under the cells; 0 for none
    std::string layerName;
    // The map editors' file the map is that layer of: saved over it, the map replaces its layer
    // there and the file's other layers stay.
    CFilePath layersFile;
    int32_t layersInFile = 0;   // the layers of every kind that file holds, when the editor opened it
};

// Every field of from, the sources shared; for a layer's own model made from a file's layer.
void CopyMapAnimation(CMapAnimation& to, const CMapAnimation& from);

// The sixteen colours of the Commodore 64, the default attribute palette.
extern const uint32_t kAttributeColours[16];

bool IsMapExtension(const CFilePath& path);
// The largest width and the largest height of the frames, in cells: a ".map" or ".blk" file
// writes every frame at that size.
CSize PaddedFrameSize(const CMapAnimation& map);
// The formats a tiled map is loaded from and saved to, in the order their extensions are tested.
std::span<const CFileFormat<CMapAnimation>> MapFormats();
