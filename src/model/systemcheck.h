// Whether a picture, a character set or a tiled map fits a target system's video hardware: the
// characters it needs against those a cell addresses, each character's colours against one
// sub-palette, its colours against the machine's, the cells' bits against the system's packing.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "canvas/geometry.h"

class CBitmapData;
class CCharSet;
class CMapAnimation;
class CPaletteData;
class CSystemRecord;

enum class CheckProblemKind {
    TooManyCharacters,    // more different characters than cells address
    BlockPastCells,       // a cell's block number past those a cell packs
    MissingBlock,         // a cell's block number past the set
    SpansSubPalettes,     // a character's colours lie in no one sub-palette
    ColourPastPalette,    // a colour number past the colours the system shows
    CharacterColours,     // a true-colour character of more colours than a sub-palette holds
    PaletteOffset,        // a cell's palette offset that the system cannot pack
    Flip,                 // a cell flipped on a system without that flip bit
    Priority,             // a cell's priority on a system without the bit
    ValueBeyondPlanes,    // a pixel value at or past 2^planes of its picture or character
    ColourOffSystem,      // a colour the system cannot show
    ColourClash,          // a cell of more than two colours, or of two of different brightness
    AttributeArea,        // an area of characters that share one sub-palette, taking more than one
};
inline constexpr int kCheckProblemKinds = int(CheckProblemKind::AttributeArea) + 1;

// The short name a JSON report gives the kind: "too-many-characters", "spans-sub-palettes", ...
const char* CheckProblemName(CheckProblemKind kind);

struct CCheckProblem {
    CheckProblemKind kind = CheckProblemKind::TooManyCharacters;
    int64_t index = -1;   // character or cell, numbered row by row; -1 for the whole subject
    CPoint cell{-1, -1};  // its column and row in the grid of characters or cells
    CRect pixels;         // what it covers, in the document's pixels; empty for the whole subject
    int64_t value = 0;    // the figure at fault: a count, a block, a colour number, an offset
    int64_t limit = 0;    // what the system allows
    uint32_t colour = 0;  // ColourOffSystem: the colour, the nearest the system shows, how far off
    uint32_t nearest = 0;
    int distance = 0;     // PerceptualDistance of the two
    std::string place;    // "character (4, 1)", "character 17" of a set, "cell (4, 1)", "attribute area (2, 0)";
                          // empty for the whole
    std::string text;     // one sentence without its full stop
};

struct CCheckBudget {
    bool characterMode = true;  // the system has characters (else chars are not counted)
    int64_t characters = 0;       // different characters, mirrored ones once where the system flips
    int64_t charactersExact = 0;  // different characters, mirrored ones apart
    int64_t addressable = 0;      // characters a cell addresses
    int palettes = 0;             // sub-palettes in use
    int subPalettes = 0;          // the system's; 0 when its cells carry no palette number
    int64_t problems = 0;
    bool Fits() const { return problems == 0; }
    // "312/512 chars · 3/4 palettes · 2 problems"
    std::string Text() const;
};

class CSystemCheck {
public:
    explicit CSystemCheck(const CSystemRecord& system);
    ~CSystemCheck();
    CSystemCheck(const CSystemCheck&) = delete;
    CSystemCheck& operator=(const CSystemCheck&) = delete;

    // Off: mirrored characters count apart even where the system could flip them.
    void UseFlips(bool on);

    // Whole checks, each replacing what the check held. A picture is cut into the system's
    // characters (the picture's grid on a system without characters), partial ones at the right
    // and bottom included; a set's characters are laid out 16 to a row as its sheet shows them.
    void Check(const CBitmapData& bitmap);
    void Check(const CCharSet& set, const CPaletteData* palette);
    void Check(const CMapAnimation& map, int frame);
    // After an edit of the subject last checked whole, checks again only the characters or cells
    // that meet `changed` (document pixels). A subject whose size, set or palette changed is
    // checked whole.
    void Update(const CBitmapData& bitmap, const CRect& changed);
    void Update(const CMapAnimation& map, int frame, const CRect& changed);

    const CSystemRecord& System() const { return m_system; }
    CCheckBudget Budget() const;
    // The problems, the whole subject's first, then position by position, then the attribute areas
    // (each placed at its top-left position, its rectangle the area's); at most `most`.
    std::vector<CCheckProblem> Problems(size_t most = std::numeric_limits<size_t>::max()) const;
    // The same problems handed over one at a time, made as they are handed, until take returns
    // false: a subject of millions of problems is never held as problems.
    void ForEachProblem(const std::function<bool(const CCheckProblem&)>& take) const;
    // How many problems of each kind there are, without making them.
    std::array<int64_t, kCheckProblemKinds> ProblemCounts() const;
    // Where the problems are, for marks in a view: the rectangles of the positions that have
    // any, row by row, at most `most`; the place past the character budget first.
    std::vector<CRect> Marks(size_t most) const;
    // The pixel size of one checked position, and the grid's columns and rows.
    CSize PositionSize() const { return {m_cellW, m_cellH}; }
    CSize GridSize() const { return {m_columns, m_rows}; }

    struct CPosition;

private:
    enum class Subject { None, Bitmap, CharSet, Map };
    void Reset(Subject subject, int columns, int rows, int cellW, int cellH);
    void LearnPalette(const CPaletteData* palette);
    void Remove(CPosition& p);
    void Add(CPosition& p);
    // The faults of a position's colour numbers (their range, values past its planes, colours the
    // system cannot show), or of its true colours (those, and how many): one character's w x h values.
    void NoteValues(CPosition& p, const int32_t* values, int w, int h, size_t stride);
    void NoteColours(CPosition& p, const int32_t* values, int w, int h, size_t stride);
    void CheckCharacter(CPosition& p, const int32_t* values, int w, int h, size_t stride, int planes,
                        bool holdsColours);
    void CheckPicturePosition(const CBitmapData& bitmap, int column, int row);
    void CheckCell(const CMapAnimation& map, int column, int row);
    // The columns and rows of the positions that a changed rectangle of pixels touches; empty when
    // it misses the picture.
    CRect PositionsTouched(const CRect& changed) const;
    void LearnBlocks(const CCharSet* set);
    // The clash of one position's colours, which NoteValues or NoteColours has just read.
    void NoteClash(CPosition& p, const int32_t* values, int w, int h, size_t stride, bool holdsColours);
    // The attribute areas that meet a rectangle of positions, checked again from their positions.
    void CheckAreas(const CRect& positions);
    CRect AreaPixels(size_t area) const;
    CRect PixelsOf(int64_t index) const;
    std::string PlaceOf(int64_t index) const;
    void Describe(CCheckProblem& p, const CPosition& at) const;
    // Calls take(index) for each position with problems, row by row, until it returns false;
    // false when it stopped early.
    template <class Take>
    bool ForEachFaulty(Take take) const;

    const CSystemRecord& m_system;
    bool m_hflip = false, m_vflip = false;
    int m_subSize = 0;       // colours of one sub-palette; 0 without palette numbers
    int m_subPalettes = 1;
    Subject m_subject = Subject::None;
    int m_columns = 0, m_rows = 0, m_cellW = 0, m_cellH = 0;
    int m_pictureW = 0, m_pictureH = 0;
    const void* m_source = nullptr;   // the set or map checked, to notice a different one
    int m_frame = 0;
    int64_t m_paletteCount = 0;
    std::vector<uint32_t> m_paletteColours;  // the checked palette's colours
    std::vector<uint8_t> m_offSystem;        // by colour number: 1 where the system cannot show it
    std::vector<uint8_t> m_clashColour;      // by colour number: its colour of the clash rule, bright ones 8 on
    int m_area = 0;                          // positions a side of an attribute area; 0 without the rule
    int m_areaColumns = 0;
    struct CAreaFault {
        int32_t first = 0, second = 0;  // two of the sub-palettes its positions take
        int32_t count = 0;              // how many different ones
    };
    std::map<size_t, CAreaFault> m_areaFaults;  // by area, row by row
    std::vector<CPosition> m_positions;
    std::vector<int32_t> m_faultyInRow;      // by row of positions: how many have problems
    struct CBlock;
    std::vector<CBlock> m_blocks;            // a map's set, by block number
    std::vector<int64_t> m_blockUse;         // cells that show each block
    const CCharSet* m_blockSet = nullptr;
    std::unordered_map<uint64_t, int64_t> m_keys;       // character forms, mirrored ones merged
    std::unordered_map<uint64_t, int64_t> m_exactKeys;  // character forms
    std::vector<int64_t> m_subPaletteUse;
    int64_t m_faults = 0;  // problems of the positions
    std::vector<int32_t> m_tile;   // one character's values, reused from character to character
    std::vector<uint32_t> m_seen;  // one true-colour character's colours
};
