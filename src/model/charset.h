// A character set: numbered pixel images made for one target system.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "canvas/bytecolours.h"
#include "canvas/characterrows.h"
#include "model/blocksource.h"
#include "model/character.h"
#include "model/fileformat.h"
#include "model/palette.h"

class CBitmapData;

class CCharSet : public CBlockSource {
public:
    CCharSet();

    HRESULT WriteXml(CXmlWriter& w) override;
    HRESULT ReadXml(CXmlReader& r) override;
    HRESULT SaveFile(const CFilePath& path) override;
    HRESULT LoadFile(const CFilePath& path) override;
    void DrawBlock(CCanvas& canvas, int left, int top, int right, int bottom, int x, int y,
                   const CMapCell& cell, const CPaletteData& palette) const override;
    bool PixelAt(int64_t column, int64_t row, int64_t den, int64_t x, int64_t y, const CMapCell& cell,
                 const CPaletteData& palette, uint32_t* colour) const override;

    // Cuts a picture into characters on its grid; palette (if given) receives its colours.
    HRESULT LoadFromBitmap(const CFilePath& path, CPaletteData* palette, bool append);
    // The same for a picture already loaded; the set's path is left as it is.
    HRESULT LoadFromBitmap(const CBitmapData& picture, CPaletteData* palette, bool append);
    // Cuts characters along the boxes of an object map's first frame.
    HRESULT LoadFromBox(const CFilePath& path, CPaletteData* palette, bool append);
    // Cuts a picture already loaded on a gx x gy grid, tiles left to right, then top to bottom. A grid
    // below 1, a picture smaller than one tile or more tiles than a set holds give E_FAIL with the
    // reason left and the characters as they were; nothing is made before the count is known.
    HRESULT CutPicture(const CBitmapData& picture, int gx, int gy, bool append);
    // 256 characters of 8 x 8 that show their own numbers in hexadecimal.
    void MakeHexDigits();

    std::vector<CCharacter> characters;
};

// DrawBlock draws a row of a character's bytes at 100 % the way canvas/characterrows.h chooses
// (CharacterRowWays, UseCharacterRowWay).

// Draws sprites from a character set in palette, each the same pixels as the set's DrawBlock. A
// small character of bytes drawn again at 100 % through a table that holds every byte keeps its
// colours at that palette offset: its rows after are copies, not a look-up a pixel. Made for one
// repaint: the set and the palette must not change while it lives.
class CCharSetSpritePainter {
public:
    CCharSetSpritePainter(const CCharSet& set, const CPaletteData& palette) : m_set(set), m_palette(palette) {}
    void DrawBlock(CCanvas& canvas, int left, int top, int right, int bottom, int x, int y, const CMapCell& cell);

    // The most pixels a character may have for its colours to be kept, and all kept colours may
    // have in a repaint.
    static constexpr int64_t kMaxKeptPixels = 64 * 64;
    static constexpr int64_t kMaxKeptInAll = 1 << 20;

private:
    struct CKept {
        int uses = 0;
        std::vector<uint32_t> colours;   // row by row as the character's bytes, once made
    };
    const CCharSet& m_set;
    const CPaletteData& m_palette;
    std::unordered_map<uint64_t, CKept> m_kept;   // by block and palette offset
    int64_t m_keptInAll = 0;
};

// Draws rows of map cells from character sets at 100 % and below (zoom 1/den), the same pixels as
// DrawBlock gives cell by cell: each cell's block from blocks in palette, then, with attributes
// given, its attribute's character from attributes in attributePalette with colour 0 clear.
// Setting a row's cells up together, from a table of what each character needs, spares the
// per-block call and most of the clipping and palette tests. Made for one repaint: the sets must not change while it lives.
class CCharSetRowPainter {
public:
    CCharSetRowPainter(const CCharSet& blocks, const CPaletteData& palette, const CCharSet* attributes,
                       const CPaletteData* attributePalette);
    ~CCharSetRowPainter();
    CCharSetRowPainter(const CCharSetRowPainter&) = delete;
    CCharSetRowPainter& operator=(const CCharSetRowPainter&) = delete;

    // Cells [0, count) of one map row, cell i at model (x0 + i * step, y), into the canvas that
    // covers the view rectangle left, top, right, bottom; nothing unless the zoom is 1/den.
    void DrawRow(CCanvas& canvas, int left, int top, int right, int bottom, int64_t x0, int64_t step, int y,
                 const CMapCell* cells, int64_t count);

    struct CRun;

private:
    // What a run needs of a character, in a table small enough to stay in the cache; filled in
    // on the character's first use.
    struct CCharacterInfo {
        const CCharacter* character = nullptr;  // null where the character draws nothing
        bool known = false;
        // The highest index where the cell is drawn whole at once (an 8 x 8 character of indexes
        // 0 to 255 into a palette of indexes), else -1; and its bytes in canvas order for each
        // flip (by the cell's flip bits).
        int16_t tileHi = -1;
        int64_t w = 0, h = 0;
        int32_t lo = 0, hi = 0;           // its lowest and highest value
        bool holdsColours = false;
        const int32_t* pixels = nullptr;  // its values for runs, made on the first run
        std::vector<int32_t> widened;     // those values of a compact character
        std::array<uint8_t, 4 * 64> tiles;
    };
    struct CSource {
        const CCharSet* set;
        const CPaletteData* palette;
        std::vector<CCharacterInfo> characters;  // by number
        size_t count = 0;                        // of characters, kept: size() divides every cell
        std::unique_ptr<CByteColours> colours;   // the palette for whole cells, made on first use
        int64_t tileLimit = -1;                  // the highest index a whole cell may reach
    };
    static CCharacterInfo& InfoOf(CSource& source, size_t number);
    const CByteColours& TileColours(CSource& source);
    // Whether the cell, in full view at 100 %, is drawn whole at once; sets all of tile but out.
    bool WholeTile(const CMapCell& cell, bool attributes, CByteColours::CTile& tile);
    static void Learn(CCharacterInfo& info, const CSource& source, size_t number);
    static const int32_t* PixelsOf(CCharacterInfo& info);
    bool SetUpRun(CRun& run, CSource& source, const CMapCell& cell, int x, int64_t originY, int64_t den,
                  int64_t left, int64_t width, int64_t height);

    CSource m_sets[2];          // the blocks, and the attributes or a null set
    std::vector<CRun> m_runs;   // one row's runs
    std::vector<CByteColours::CTile> m_tiles;
};

// What cutting one file gives: the set, the picture's colours and the result, kept whole by an open
// so that every name of the same file in it takes them from there.
struct CCutSet {
    CCharSet set;
    CPaletteData palette;       // the picture's colours
    bool pictureRead = false;   // the picture opened, so its colours are there to take
    HRESULT result = S_OK;
    std::string reason;         // left by a failed result
    int copies = 0;             // sets that have copied the characters so far
};
// The set LoadFromBitmap makes of the picture at `path`, read once in an open.
std::shared_ptr<CCutSet> CutPictureFile(const CFilePath& path);

bool IsCharSetExtension(const CFilePath& path);
// The formats a character set is loaded from and saved to, in the order their extensions are tested.
std::span<const CFileFormat<CCharSet>> CharSetFormats();
