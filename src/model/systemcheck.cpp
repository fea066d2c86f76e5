// The check of pictures, character sets and tiled maps against a target system's limits.
#include "model/systemcheck.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <unordered_set>

#include "canvas/pixelrows.h"
#include "model/bitmap.h"
#include "model/charset.h"
#include "model/map.h"
#include "model/typeregistry.h"

namespace {

// w values of row y from x0 on, whatever the raster's storage; valid until the next call.
const int32_t* RowPart(const CCharacter& image, int y, int x0, int w)
{
    // A raster that is not compact hands out a pointer into its own row, so nothing is copied; a
    // compact one has 8-bit rows, which are widened into a buffer first.
    if (!image.IsCompact())
        return image.Row32(y) + x0;
    // The buffer is kept between calls and belongs to one thread, so reading a picture row by row
    // does not allocate each time. The next compact read on the same thread overwrites it, which
    // is why CheckPicturePosition copies each row out before asking for another.
    thread_local std::vector<int32_t> line;
    line.resize(size_t(std::max(w, 0)));
    WidenBytes(image.Row8(y) + x0, line.data(), w);
    return line.data();
}

// Check gives character i the column i % 16 and the row i / 16: a set of 20 characters takes two
// rows, the second with four.
constexpr int kSheetColumns = 16;  // a set's characters a row, as its sheet lays them out

// A position's faults are the OR of these, so one position can have several kinds at once and
// std::popcount tells how many.
uint32_t Bit(CheckProblemKind kind) { return uint32_t(1) << int(kind); }

// The order in which ForEachProblem reports the faults of one position. TooManyCharacters and
// AttributeArea are not here because they belong to no single position and are worked out apart. A
// kind set in faults but absent from this list would be counted in m_faults yet not described.
constexpr CheckProblemKind kPositionKinds[] = {
    CheckProblemKind::BlockPastCells,    CheckProblemKind::MissingBlock,     CheckProblemKind::SpansSubPalettes,
    CheckProblemKind::ColourPastPalette, CheckProblemKind::CharacterColours, CheckProblemKind::PaletteOffset,
    CheckProblemKind::Flip,              CheckProblemKind::Priority,         CheckProblemKind::ValueBeyondPlanes,
    CheckProblemKind::ColourOffSystem,   CheckProblemKind::ColourClash,
};

// FNV-1a over the size and the values of one orientation of a character, then a final mix.
uint64_t HashForm(const int32_t* tile, int w, int h, bool across, bool down)
{
    // The size goes in before the values, so an 8 x 16 and a 16 x 8 character of the same 128
    // values get different input.
    uint64_t hash = 0xCBF29CE484222325ull;
    hash = (hash ^ uint32_t(w)) * 0x100000001B3ull;
    hash = (hash ^ uint32_t(h)) * 0x100000001B3ull;
    for (int y = 0; y < h; ++y) {
        // Rows are taken from the bottom up for down, values from the right for across. The result
        // is the key that the mirrored character would get if it were stored that way: for the 2 x
        // 1 tile {1, 2}, across hashes 2, 1, just as the tile {2, 1} does plainly.
        const int32_t* row = tile + size_t(down ? h - 1 - y : y) * size_t(w);
        if (across)
            for (int x = w - 1; x >= 0; --x)
                hash = (hash ^ uint32_t(row[x])) * 0x100000001B3ull;
        else
            for (int x = 0; x < w; ++x)
                hash = (hash ^ uint32_t(row[x])) * 0x100000001B3ull;
    }
    // The multiplications above carry only upwards, so the low bits would know little of the high
    // ones. These shifts bring the high bits down, for the hash tables that use the key.
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 33;
    return hash;
}

// The exact form's key, and the key shared by all orientations the system can show it in (the
// smallest of their keys, the same for a character and its mirror images). Two different
// characters share a key only when 64-bit hashes collide.
void Keys(const int32_t* tile, int w, int h, bool hflip, bool vflip, uint64_t* exact, uint64_t* merged)
{
    *exact = HashForm(tile, w, h, false, false);
    // Without flips the shared key stays the exact one. With horizontal flips, {1, 2} and {2, 1}
    // each produce the same pair of hashes, in the other order, and so the same smallest one.
    uint64_t k = *exact;
    if (hflip)
        k = std::min(k, HashForm(tile, w, h, true, false));
    if (vflip)
        k = std::min(k, HashForm(tile, w, h, false, true));
    // The half-turned form has to be in the comparison too. Without it a character would choose
    // among itself and its two mirrorings, its half turn among a different three, and the two
    // could end with different keys.
    if (hflip && vflip)
        k = std::min(k, HashForm(tile, w, h, true, true));
    *merged = k;
}

// Pixel values a character of `planes` bits can hold; 0 for colours.
int64_t ValueLimit(int planes) { return planes >= 9 ? 0 : planes <= 0 ? 1 : int64_t(1) << planes; }

std::string Number(int64_t n) { return std::to_string(n); }

// The product is formed in 64 bits and only then held to the largest int: 70000 x 70000 gives
// 2147483647, not a wrapped number.
int SaturatedProduct(int64_t a, int64_t b) { return int(std::min<int64_t>(a * b, INT32_MAX)); }

// A colour's number under the clash rule: the nearest of the system's fixed colours (the Spectrum's
// 0-7, then their bright forms 8-15), bright black being black.
uint8_t ClashColour(const CColourSpace& space, uint32_t colour)
{
    // With no fixed colours each colour gets number 0, so NoteClash sees one colour in a cell and
    // reports nothing.
    if (!space.IsFixed())
        return 0;
    const uint32_t nearest = space.Nearest(colour);
    const size_t k = size_t(std::find(space.fixed.begin(), space.fixed.end(), nearest) - space.fixed.begin());
    // Number 8 is folded into 0, and so is a result past 15. What is returned is below 16, which
    // lets NoteClash use it as a bit position.
    return k == 8 || k >= 16 ? 0 : uint8_t(k);
}

}  // namespace

// Millions of these stand for a large picture: the members are ordered so that none pads.
struct CSystemCheck::CPosition {
    // key is the one shared by mirrored forms and exactKey the one of the form as stored, both
    // from Keys. Remove needs them unchanged to find the entries that Add counted.
    uint64_t key = 0, exactKey = 0;
    // In a map cell these include the cell's palette offset.
    int64_t lo = 0, hi = 0;   // its lowest and highest colour numbers
    // Meaningful only while faults has ValueBeyondPlanes, as offColour is only with
    // ColourOffSystem.
    int64_t badValue = 0;     // the value farthest past the planes
    int64_t offColour = 0;    // a colour number, or the colour of a true-colour pixel
    int32_t subPalette = -1;  // the sub-palette it takes, or -1
    uint32_t faults = 0;      // one bit per CheckProblemKind
    int32_t planes = 8;
    int32_t colours = 0;      // true colour: its different colours
    // Copied from the map cell, so that Describe can word a problem without going back to the map.
    int32_t block = 0, offset = 0, flags = 0;
    int32_t clashColours = 0;  // colours of a clash cell, black and bright black one
    // Says whether the hash tables hold this position. A default position has it false, so Remove
    // on one that was not yet filled takes nothing out.
    bool counted = false;     // its character counts among the different ones
    bool viaBlock = false;    // a map cell: its character is counted through its block's use
    bool offIsColour = false;
    bool clashBrightness = false;  // two of its colours of different brightness
};

// What CheckCell learns of a block once and then reuses for each cell showing it. It depends on
// the block's pixels and the palette, not on one cell's offset or flags.
struct CSystemCheck::CBlock {
    bool known = false;
    uint64_t key = 0, exactKey = 0;
    // For a block of palette indexes, its range before a cell's offset. For a true-colour block lo
    // holds the number of different colours instead.
    int64_t lo = 0, hi = 0;
    int64_t badValue = 0;
    bool past = false;         // a value at or past 2^planes
    int32_t planes = 8;
    bool holdsColours = false;
    std::vector<int32_t> values;  // its different values
    int64_t offColour = -1;       // true colour: a colour the system cannot show, or -1
    // Empty until a cell first needs it, then one entry for each sub-palette.
    std::vector<int64_t> offBySub;  // by sub-palette: its first colour the system cannot show, -1 none, -2 not known
};

const char* CheckProblemName(CheckProblemKind kind)
{
    switch (kind) {
    case CheckProblemKind::TooManyCharacters: return "too-many-characters";
    case CheckProblemKind::BlockPastCells: return "block-past-cells";
    case CheckProblemKind::MissingBlock: return "missing-block";
    case CheckProblemKind::SpansSubPalettes: return "spans-sub-palettes";
    case CheckProblemKind::ColourPastPalette: return "colour-past-palette";
    case CheckProblemKind::CharacterColours: return "character-colours";
    case CheckProblemKind::PaletteOffset: return "palette-offset";
    case CheckProblemKind::Flip: return "flip";
    case CheckProblemKind::Priority: return "priority";
    case CheckProblemKind::ValueBeyondPlanes: return "value-beyond-planes";
    case CheckProblemKind::ColourOffSystem: return "colour-off-system";
    case CheckProblemKind::ColourClash: return "colour-clash";
    case CheckProblemKind::AttributeArea: return "attribute-area";
    }
    // Reached only by a value that has no case above.
    return "";
}

// The characters part appears only in character mode and the palettes part only where there are
// sub-palettes, so the line can read "300/1024 chars · 4/16 palettes · 1 problem" or just "0
// problems".
std::string CCheckBudget::Text() const
{
    std::string text;
    if (characterMode)
        text = Number(characters) + "/" + Number(addressable) + " chars · ";
    if (subPalettes > 0)
        text += Number(palettes) + "/" + Number(subPalettes) + " palettes · ";
    text += Number(problems) + (problems == 1 ? " problem" : " problems");
    return text;
}

CSystemCheck::CSystemCheck(const CSystemRecord& system) : m_system(system)
{
    m_hflip = system.HasHFlip();
    m_vflip = system.HasVFlip();
    m_subSize = system.limits.subPaletteSize;
    // A system without sub-palettes still gets one, so m_subPaletteUse is not empty; m_subSize of
    // 0 is what tells the two cases apart.
    m_subPalettes = m_subSize > 0 ? std::max(system.limits.subPalettes, 1) : 1;
    // Attribute areas mean something only with sub-palettes. A zero here makes Reset leave
    // m_areaColumns at 0, and CheckAreas then returns at once.
    m_area = m_subSize > 0 ? std::max(system.limits.attributeArea, 0) : 0;
}

// Defined below CPosition and CBlock because destroying the containers of them needs their full
// definitions.
CSystemCheck::~CSystemCheck() = default;

// Decides whether mirrored characters count as one; it cannot give a system flips it lacks. Keys
// already stored are not redone, so call it before a full Check: an Update after it would mix both
// sorts of key in m_keys. The Flip fault of map cells does not depend on it.
void CSystemCheck::UseFlips(bool on)
{
    m_hflip = on && m_system.HasHFlip();
    m_vflip = on && m_system.HasVFlip();
}

// Empties the counters along with the positions they sum up, since Add and Remove keep them in
// step only from a common start. The extent in pixels and the palette are not set here: each Check
// does that after this call.
void CSystemCheck::Reset(Subject subject, int columns, int rows, int cellW, int cellH)
{
    m_subject = subject;
    m_columns = std::max(columns, 0);
    m_rows = std::max(rows, 0);
    m_cellW = cellW;
    m_cellH = cellH;
    m_positions.assign(size_t(m_columns) * size_t(m_rows), CPosition());
    m_keys.clear();
    m_exactKeys.clear();
    m_keys.reserve(4096);
    m_exactKeys.reserve(4096);
    m_subPaletteUse.assign(size_t(m_subPalettes), 0);
    m_faults = 0;
    m_faultyInRow.assign(size_t(m_rows), 0);
    m_source = nullptr;
    m_blockSet = nullptr;
    m_blocks.clear();
    m_blockUse.clear();
    m_areaFaults.clear();
    // Rounded up, so a cut area at the right edge has a number as well: 33 columns in areas of 2
    // give 17. A character set has none, as its place on the sheet is not a place on a screen.
    m_areaColumns = m_area > 0 && subject != Subject::CharSet ? (m_columns + m_area - 1) / m_area : 0;
}

// Keeps a copy of the colours, against which Update later tells whether the palette changed, and
// works out once for each entry whether the system can show it. The count is held within the
// capacity so that no colour past the array is read. With no palette the count is 0 and colour
// numbers are not tested against the system.
void CSystemCheck::LearnPalette(const CPaletteData* palette)
{
    const int64_t n = palette ? std::clamp<int64_t>(palette->count, 0, palette->capacity) : 0;
    m_paletteCount = n;
    m_paletteColours.assign(palette && n ? palette->colours.get() : nullptr,
                            palette && n ? palette->colours.get() + n : nullptr);
    m_offSystem.assign(size_t(n), 0);
    const CColourSpace& space = m_system.limits.colours;
    for (int64_t i = 0; i < n; ++i)
        m_offSystem[size_t(i)] = !space.Holds(m_paletteColours[size_t(i)]);
    // Left empty where the system has no clash cells.
    m_clashColour.clear();
    if (m_system.limits.clashCell > 0)
        for (int64_t i = 0; i < n; ++i)
            m_clashColour.push_back(ClashColour(space, m_paletteColours[size_t(i)]));
}

// Must follow NoteColours or NoteValues for the same position. For true colour it reads the list
// NoteColours left in m_seen rather than the pixels, so another position in between would give
// that one's colours.
void CSystemCheck::NoteClash(CPosition& p, const int32_t* values, int w, int h, size_t stride, bool holdsColours)
{
    const CColourSpace& space = m_system.limits.colours;
    uint32_t seen = 0;  // one bit per clash colour
    auto note = [&](uint8_t k) { seen |= uint32_t(1) << k; };
    if (holdsColours) {
        for (uint32_t c : m_seen)  // NoteColours has just gathered the position's colours
            note(ClashColour(space, c));
    } else {
        // An index outside the palette has no colour to clash and is passed over.
        for (int y = 0; y < h; ++y) {
            const int32_t* row = values + size_t(y) * stride;
            for (int x = 0; x < w; ++x)
                if (row[x] >= 0 && size_t(row[x]) < m_clashColour.size())
                    note(m_clashColour[size_t(row[x])]);
        }
    }
    // Colours 1 and 9 set bits 0x202: two colours, but one from each brightness, so a clash.
    // Colours 0 and 10 set 0x401: black belongs to either brightness, so none. Colours 1, 2 and 3
    // are a clash by number alone.
    p.clashColours = std::popcount(seen);
    // Black is both a basic and a bright colour: only the others say which the cell is.
    p.clashBrightness = (seen & 0x00FEu) && (seen & 0xFE00u);
    if (p.clashColours > 2 || p.clashBrightness)
        p.faults |= Bit(CheckProblemKind::ColourClash);
}

// Works out anew each area that the given positions touch, from the sub-palettes stored in them,
// so it must run after those positions were checked. An area is read whole even if one position in
// it changed, because the others decide the outcome too.
void CSystemCheck::CheckAreas(const CRect& positions)
{
    if (m_areaColumns <= 0 || positions.IsRectEmpty())
        return;
    const int a = m_area;
    const bool backdrop = m_system.limits.colour0Transparent;
    // The right and bottom edges are exclusive, hence the - 1: positions 3 to 5 (right = 6) in
    // areas of 2 touch areas 1 and 2.
    for (int ay = positions.top / a; ay <= (positions.bottom - 1) / a; ++ay)
        for (int ax = positions.left / a; ax <= (positions.right - 1) / a; ++ax) {
            // Areas are numbered row by row; AreaPixels and ForEachProblem turn the number back
            // into a column and a row.
            const size_t area = size_t(ay) * size_t(m_areaColumns) + size_t(ax);
            CAreaFault fault;
            uint64_t taken = 0;  // sub-palettes below 64, as every system with areas has
            // An area cut by the bottom or right edge is checked for the positions it does have.
            for (int y = ay * a; y < std::min((ay + 1) * a, m_rows); ++y)
                for (int x = ax * a; x < std::min((ax + 1) * a, m_columns); ++x) {
                    // True-colour positions, and those that fit no one sub-palette, have -1 here
                    // and take no part.
                    const CPosition& p = m_positions[size_t(y) * size_t(m_columns) + size_t(x)];
                    // A character of its sub-palette's colour 0 alone shows the backdrop in any.
                    if (p.subPalette < 0 || p.subPalette >= 64 || (backdrop && p.lo == p.hi && p.lo % m_subSize == 0))
                        continue;
                    const uint64_t bit = uint64_t(1) << p.subPalette;
                    if (taken & bit)
                        continue;
                    taken |= bit;
                    (fault.count++ == 0 ? fault.first : fault.second) = p.subPalette;
                    // The first two sub-palettes found are put in ascending order, so 3 then 1 is
                    // reported as 1 and 3. A third overwrites second, which does no harm since the
                    // text then gives only the count.
                    if (fault.count == 2 && fault.second < fault.first)
                        std::swap(fault.first, fault.second);
                }
            // Only areas at fault are kept, so the size of m_areaFaults is their number of
            // problems. The erase matters in an update, where an area may have been put right.
            if (fault.count > 1)
                m_areaFaults[area] = fault;
            else
                m_areaFaults.erase(area);
        }
}

// The last area of a row or column can reach past the picture and is cut to it.
CRect CSystemCheck::AreaPixels(size_t area) const
{
    const int ax = int(area % size_t(std::max(m_areaColumns, 1))), ay = int(area / size_t(std::max(m_areaColumns, 1)));
    const int w = m_area * m_cellW, h = m_area * m_cellH;
    return CRect(ax * w, ay * h, std::min((ax + 1) * w, m_pictureW), std::min((ay + 1) * h, m_pictureH));
}

// The exact opposite of Add: it takes the position's share out of each counter and leaves a
// default one behind. It must come before any field is changed, since the old keys, block,
// sub-palette and faults say what to subtract. p must be an element of m_positions, as its row is
// found from its address.
void CSystemCheck::Remove(CPosition& p)
{
    if (p.counted && p.viaBlock) {
        // Cells of one block count its character once, so most cells touch no hash table.
        if (--m_blockUse[size_t(p.block)] == 0) {
            // An entry that falls to zero is erased, because the size of the table is taken as the
            // number of different characters.
            if (auto it = m_keys.find(p.key); it != m_keys.end() && --it->second == 0)
                m_keys.erase(it);
            if (auto it = m_exactKeys.find(p.exactKey); it != m_exactKeys.end() && --it->second == 0)
                m_exactKeys.erase(it);
        }
    } else if (p.counted) {
        if (auto it = m_keys.find(p.key); it != m_keys.end() && --it->second == 0)
            m_keys.erase(it);
        if (auto it = m_exactKeys.find(p.exactKey); it != m_exactKeys.end() && --it->second == 0)
            m_exactKeys.erase(it);
    }
    if (p.subPalette >= 0 && size_t(p.subPalette) < m_subPaletteUse.size())
        --m_subPaletteUse[size_t(p.subPalette)];
    m_faults -= std::popcount(p.faults);
    // The distance from the first element is the index: 37 in a grid of 16 columns is row 2.
    if (p.faults)
        --m_faultyInRow[size_t(&p - m_positions.data()) / size_t(std::max(m_columns, 1))];
    p = CPosition();
}

// Called once for a position, after its faults, keys and sub-palette are final. A later change to
// them without Remove first would leave the counters wrong.
void CSystemCheck::Add(CPosition& p)
{
    if (p.counted && p.viaBlock) {
        // Only the first cell of a block enters its keys. Two blocks with equal pixels both add to
        // the same entry, so they still make one character.
        if (m_blockUse[size_t(p.block)]++ == 0) {
            ++m_keys[p.key];
            ++m_exactKeys[p.exactKey];
        }
    } else if (p.counted) {
        ++m_keys[p.key];
        ++m_exactKeys[p.exactKey];
    }
    if (p.subPalette >= 0 && size_t(p.subPalette) < m_subPaletteUse.size())
        ++m_subPaletteUse[size_t(p.subPalette)];
    m_faults += std::popcount(p.faults);
    if (p.faults)
        ++m_faultyInRow[size_t(&p - m_positions.data()) / size_t(std::max(m_columns, 1))];
}

// The colour checks of one character of palette indexes whose lowest and highest numbers (the
// cell's offset added) are p.lo and p.hi: one sub-palette, the system's palette size.
static void CheckColourRange(CSystemCheck::CPosition& p, int subSize, int subPalettes, int64_t paletteSize)
{
    if (subSize > 0) {
        // With sub-palettes of 16, colours 18 to 30 give k = 1 and end below 32, so they take
        // sub-palette 1. Colours 14 to 18 give k = 0 but reach past 15, so they span. A negative
        // lowest number, or one past the last sub-palette, is the same fault.
        const int64_t k = p.lo >= 0 ? p.lo / subSize : -1;
        if (k >= 0 && k < subPalettes && p.hi < (k + 1) * subSize)
            p.subPalette = int32_t(k);
        else
            p.faults |= Bit(CheckProblemKind::SpansSubPalettes);
    } else if (p.lo < 0 || p.hi >= paletteSize) {
        // Without sub-palettes the whole palette is the one range to stay in, and subPalette
        // remains -1.
        p.faults |= Bit(CheckProblemKind::ColourPastPalette);
    }
}

// Finds the range, the values past the planes and the first colour the system cannot show in one
// pass. It reads values[0] at the start, so w and h must be at least 1.
void CSystemCheck::NoteValues(CPosition& p, const int32_t* values, int w, int h, size_t stride)
{
    const int64_t limit = ValueLimit(p.planes);
    p.lo = p.hi = values[0];
    bool past = false;
    for (int y = 0; y < h; ++y) {
        const int32_t* row = values + size_t(y) * stride;
        for (int x = 0; x < w; ++x) {
            const int64_t v = row[x];
            p.lo = std::min(p.lo, v);
            p.hi = std::max(p.hi, v);
            if (v < 0 || v >= limit) {
                // The first bad value is taken whatever its sign, then only a greater one replaces
                // it: with 4 planes, -1, 20, 17 leaves 20.
                if (!past || v > p.badValue)
                    p.badValue = v;
                past = true;
            }
            // The fault bit doubles as a note that one was found, so offColour stays the first in
            // reading order. An index past the palette has no colour to judge and is left to the
            // range check.
            if (!(p.faults & Bit(CheckProblemKind::ColourOffSystem)) && v >= 0 && v < m_paletteCount &&
                m_offSystem[size_t(v)]) {
                p.faults |= Bit(CheckProblemKind::ColourOffSystem);
                p.offColour = v;
            }
        }
    }
    if (past)
        p.faults |= Bit(CheckProblemKind::ValueBeyondPlanes);
    // Comes last because it needs the final lo and hi.
    CheckColourRange(p, m_subSize, m_subPalettes, m_system.limits.paletteSize);
}

void CSystemCheck::NoteColours(CPosition& p, const int32_t* values, int w, int h, size_t stride)
{
    // The list is a member so that its memory is reused and NoteClash can read it afterwards.
    std::vector<uint32_t>& seen = m_seen;
    seen.clear();
    const CColourSpace& space = m_system.limits.colours;
    for (int y = 0; y < h; ++y) {
        const int32_t* row = values + size_t(y) * stride;
        for (int x = 0; x < w; ++x) {
            // The top byte is dropped, so values that differ only there are one colour.
            const uint32_t c = uint32_t(row[x]) & 0xFFFFFFu;
            if (std::find(seen.begin(), seen.end(), c) != seen.end())
                continue;
            seen.push_back(c);
            if (!(p.faults & Bit(CheckProblemKind::ColourOffSystem)) && !space.Holds(c)) {
                p.faults |= Bit(CheckProblemKind::ColourOffSystem);
                p.offColour = c;
                p.offIsColour = true;
            }
        }
    }
    p.colours = int32_t(seen.size());
    // A character can take one sub-palette where there are any, otherwise the whole palette. With
    // sub-palettes of 16, a character of 20 colours is a fault.
    const int64_t most = m_subSize > 0 ? m_subSize : m_system.limits.paletteSize;
    if (p.colours > most)
        p.faults |= Bit(CheckProblemKind::CharacterColours);
}

// Checks one position from scratch and swaps its old share of the counters for the new one, so
// Check and Update can both use it. The order is Remove, look at the pixels, take the keys, Add.
void CSystemCheck::CheckPicturePosition(const CBitmapData& bitmap, int column, int row)
{
    CPosition& p = m_positions[size_t(row) * size_t(m_columns) + size_t(column)];
    Remove(p);
    const CCharacter& image = bitmap.image;
    const int x0 = column * m_cellW, y0 = row * m_cellH;
    // A position at the edge holds only what the picture has: 20 pixels in cells of 8 leave 4 for
    // the third.
    const int w = std::min(m_cellW, image.sizex - x0), h = std::min(m_cellH, image.sizey - y0);
    const size_t stride = size_t(m_cellW);
    std::vector<int32_t>& tile = m_tile;
    // The part past the picture's edge is filled with 0, which counts for the keys. The fault
    // checks get w and h, so the filling does not widen the range of colours.
    tile.assign(stride * size_t(m_cellH), 0);
    for (int y = 0; y < h; ++y) {
        const int32_t* from = RowPart(image, y0 + y, x0, w);
        std::copy(from, from + w, tile.data() + size_t(y) * stride);
    }
    p.planes = image.numplanes;
    p.counted = true;

    if (image.HoldsColours()) {
        // A true-colour picture: its colours against the machine's, and how many a character takes.
        NoteColours(p, tile.data(), w, h, stride);
        if (m_system.limits.clashCell > 0)
            NoteClash(p, tile.data(), w, h, stride, true);
    } else {
        // Runs before the numbers are lowered below, since it needs the real colour numbers and
        // finds the sub-palette.
        NoteValues(p, tile.data(), w, h, stride);
        if (m_system.limits.clashCell > 0)
            NoteClash(p, tile.data(), w, h, stride, false);
        // Characters that differ only in their sub-palette are one character shown two ways.
        if (const int32_t base = p.subPalette > 0 ? p.subPalette * m_subSize : 0; base != 0)
            for (int y = 0; y < h; ++y) {
                // With sub-palettes of 16, values 32 and 35 of sub-palette 2 become 0 and 3, just
                // as 16 and 19 of sub-palette 1 do, and both characters get the same key. The
                // filling outside w and h stays 0.
                int32_t* to = tile.data() + size_t(y) * stride;
                for (int x = 0; x < w; ++x)
                    to[x] -= base;
            }
    }
    Keys(tile.data(), m_cellW, m_cellH, m_hflip, m_vflip, &p.exactKey, &p.key);
    Add(p);
}

void CSystemCheck::Check(const CBitmapData& bitmap)
{
    const CCharacter& image = bitmap.image;
    // A picture without size or pixels gets no positions, and so no problems.
    const bool ok = image.sizex > 0 && image.sizey > 0 &&
                    image.HasPixels();
    int cw = m_system.limits.charWidth, ch = m_system.limits.charHeight;
    // The system's character size comes first, then its clash cell, and only then the grid of the
    // picture.
    if ((cw <= 0 || ch <= 0) && m_system.limits.clashCell > 0) {
        // The cells that take two colours are the grid, whatever the picture's own.
        cw = ch = m_system.limits.clashCell;
    } else if (cw <= 0 || ch <= 0) {
        // The picture's grid, which no reader bounds: a position is never larger than the picture.
        cw = int(std::min<int64_t>(bitmap.gridx > 0 ? bitmap.gridx : 8, ok ? image.sizex : 1));
        ch = int(std::min<int64_t>(bitmap.gridy > 0 ? bitmap.gridy : 8, ok ? image.sizey : 1));
    }
    // Rounded up, so that a partial character at the right or bottom edge is checked too.
    const int columns = ok ? (image.sizex + cw - 1) / cw : 0, rows = ok ? (image.sizey + ch - 1) / ch : 0;
    Reset(Subject::Bitmap, columns, rows, cw, ch);
    m_pictureW = ok ? image.sizex : 0;
    m_pictureH = ok ? image.sizey : 0;
    // True colour has no palette to learn, which leaves m_paletteCount at 0; Update takes that as
    // its sign that the picture was true colour.
    LearnPalette(image.HoldsColours() ? nullptr : &bitmap.palette);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            CheckPicturePosition(bitmap, x, y);
    // Needs the sub-palettes of complete areas, so it waits until each position is done.
    CheckAreas(CRect(0, 0, columns, rows));
}

CRect CSystemCheck::PositionsTouched(const CRect& changed) const
{
    CRect r;
    if (!r.IntersectRect(changed, CRect(0, 0, m_pictureW, m_pictureH)))
        return CRect();
    // Pixels 5 to 16 (right = 17) in cells of 8 give columns 0 to 2, returned as left 0 and right
    // 3. Taking 1 from the exclusive edge before dividing keeps a change that ends on a boundary
    // out of the next cell.
    return CRect(r.left / m_cellW, r.top / m_cellH, (r.right - 1) / m_cellW + 1, (r.bottom - 1) / m_cellH + 1);
}

void CSystemCheck::Update(const CBitmapData& bitmap, const CRect& changed)
{
    const CCharacter& image = bitmap.image;
    // The count is compared first, and that keeps std::equal from reading past the picture's
    // colours: it reads as many as were learnt.
    const bool samePalette =
        image.HoldsColours() ? m_paletteCount == 0
                             : bitmap.palette.count == m_paletteCount &&
                                   std::equal(m_paletteColours.begin(), m_paletteColours.end(), bitmap.palette.colours.get());
    // A new size moves the positions and a new palette can alter the faults of positions outside
    // the changed rectangle, so both call for a full check.
    if (m_subject != Subject::Bitmap || image.sizex != m_pictureW || image.sizey != m_pictureH || !samePalette ||
        !image.HasPixels()) {
        Check(bitmap);
        return;
    }
    // changed is in pixels. Positions outside it keep their results and their share of the
    // counters.
    const CRect cells = PositionsTouched(changed);
    for (int y = cells.top; y < cells.bottom; ++y)
        for (int x = cells.left; x < cells.right; ++x)
            CheckPicturePosition(bitmap, x, y);
    CheckAreas(cells);
}

// Fills the faults and keys but does not touch the counters: the caller decides on Add. This lets
// CheckCell use it on a scratch position that is not in m_positions.
void CSystemCheck::CheckCharacter(CPosition& p, const int32_t* values, int w, int h, size_t stride, int planes,
                                  bool holdsColours)
{
    // A set's character: as a picture's, but in its own size and with its values as they are.
    p.planes = planes;
    p.counted = true;
    std::vector<int32_t>& tile = m_tile;
    // The copy is packed, so its stride is w. A character without pixels arrives as 0 x 0; its
    // keys come from the size alone, so such characters count as one.
    tile.assign(size_t(w) * size_t(h), 0);
    for (int y = 0; y < h; ++y)
        std::copy(values + size_t(y) * stride, values + size_t(y) * stride + size_t(w),
                  tile.data() + size_t(y) * size_t(w));
    if (holdsColours)
        NoteColours(p, tile.data(), w, h, size_t(w));
    else if (!tile.empty())
        NoteValues(p, tile.data(), w, h, size_t(w));
    Keys(tile.data(), w, h, m_hflip, m_vflip, &p.exactKey, &p.key);
}

void CSystemCheck::Check(const CCharSet& set, const CPaletteData* palette)
{
    const int n = int(std::min<size_t>(set.characters.size(), size_t(INT32_MAX)));
    const int columns = n > 0 ? std::min(n, kSheetColumns) : 0;
    const int rows = n > 0 ? (n + kSheetColumns - 1) / kSheetColumns : 0;
    // The first character gives the size of a place on the sheet. Each character is still checked
    // in its own size.
    const int cw = n > 0 ? std::max(set.characters[0].sizex, 1) : 8;
    const int ch = n > 0 ? std::max(set.characters[0].sizey, 1) : 8;
    Reset(Subject::CharSet, columns, rows, cw, ch);
    m_pictureW = columns * cw;
    m_pictureH = rows * ch;
    LearnPalette(palette);
    // Reset made whole rows, for 20 characters 32 positions; the 12 without a character are
    // dropped.
    m_positions.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        const CCharacter& c = set.characters[size_t(i)];
        CPosition& p = m_positions[size_t(i)];
        // Without a size or pixels the character is passed on as 0 x 0, so its values are not
        // read.
        const bool whole = c.sizex > 0 && c.sizey > 0 && c.HasPixels();
        const std::vector<int32_t> values = c.Values();
        CheckCharacter(p, values.data(), whole ? c.sizex : 0, whole ? c.sizey : 0, size_t(std::max(c.sizex, 0)),
                       c.numplanes, c.HoldsColours());
        // Reset has just emptied the positions, so there is nothing to remove first.
        Add(p);
    }
}

// Blocks start unknown and are learnt by the first cell that shows them, so unused ones cost
// nothing. The pointer is only compared and read here. Since learnt blocks are kept, a change to
// the characters' own pixels needs a full Check, not an Update.
void CSystemCheck::LearnBlocks(const CCharSet* set)
{
    m_blockSet = set;
    m_blocks.assign(set ? set->characters.size() : 0, CBlock());
    m_blockUse.assign(m_blocks.size(), 0);
}

void CSystemCheck::CheckCell(const CMapAnimation& map, int column, int row)
{
    CPosition& p = m_positions[size_t(row) * size_t(m_columns) + size_t(column)];
    // Before p.block is set: the old block number is needed to lower the right entry of
    // m_blockUse.
    Remove(p);
    const CMapCell& cell = map.maps[size_t(m_frame)].At(column, row);
    p.block = cell.block;
    p.offset = cell.paletteOffset;
    p.flags = cell.flags;
    // The negative test comes first, so the cast sees only numbers that fit.
    if (cell.block < 0 || int64_t(uint32_t(cell.block)) >= m_system.Characters())
        p.faults |= Bit(CheckProblemKind::BlockPastCells);
    // Asks the system and not m_hflip, since UseFlips governs only how characters are counted.
    if (((cell.flags & CMapCell::kHFlip) && !m_system.HasHFlip()) || ((cell.flags & CMapCell::kVFlip) && !m_system.HasVFlip()))
        p.faults |= Bit(CheckProblemKind::Flip);
    if ((cell.flags & CMapCell::kPriority) && !m_system.HasPriority())
        p.faults |= Bit(CheckProblemKind::Priority);
    // With 16 sub-palettes of 16, an offset of 32 is right, 40 is no multiple and 256 would be a
    // seventeenth. Without sub-palettes only 0 will do.
    const bool offsetOk = m_subSize > 0 ? cell.paletteOffset >= 0 && cell.paletteOffset % m_subSize == 0 &&
                                              cell.paletteOffset / m_subSize < m_subPalettes
                                        : cell.paletteOffset == 0;
    if (!offsetOk)
        p.faults |= Bit(CheckProblemKind::PaletteOffset);

    if (!m_blockSet) {
        // Blocks that are maps themselves: only the cells' own bits and their block numbers count.
        if (cell.block >= 0) {
            p.counted = true;
            // Multiplying by an odd number is one to one in 64 bits, so two cells share a key only
            // if they show the same block number.
            p.key = p.exactKey = uint64_t(uint32_t(cell.block)) * 0x9E3779B97F4A7C15ull;
        }
        Add(p);
        return;
    }
    if (cell.block < 0 || size_t(cell.block) >= m_blocks.size()) {
        // The cell is not counted, as there is no character to count, but Add still has to record
        // its faults.
        p.faults |= Bit(CheckProblemKind::MissingBlock);
        Add(p);
        return;
    }
    CBlock& b = m_blocks[size_t(cell.block)];
    if (!b.known) {
        // Learnt on first use: what the block's pixels need, whatever the cell adds to them.
        b.known = true;
        const CCharacter& c = m_blockSet->characters[size_t(cell.block)];
        // Only carries results over to the block. It lies outside m_positions, so it must not
        // reach Add or Remove.
        CPosition scratch;
        const bool whole = c.sizex > 0 && c.sizey > 0 && c.HasPixels();
        const std::vector<int32_t> values = c.Values();
        // Colours are the cell's business (its offset picks them); the block gives its values.
        const int64_t keptCount = m_paletteCount;
        // With a count of 0, NoteValues tests no value against the palette. The block's bare
        // values are not yet colour numbers: value 3 is colour 35 under an offset of 32. The count
        // is put back right after.
        m_paletteCount = 0;
        CheckCharacter(scratch, values.data(), whole ? c.sizex : 0, whole ? c.sizey : 0,
                       size_t(std::max(c.sizex, 0)), c.numplanes, c.HoldsColours());
        m_paletteCount = keptCount;
        b.key = scratch.key;
        b.exactKey = scratch.exactKey;
        b.lo = scratch.lo;
        b.hi = scratch.hi;
        b.past = scratch.faults & Bit(CheckProblemKind::ValueBeyondPlanes);
        b.badValue = scratch.badValue;
        b.planes = c.numplanes;
        b.holdsColours = c.HoldsColours();
        if (b.holdsColours) {
            b.offColour = scratch.faults & Bit(CheckProblemKind::ColourOffSystem) ? scratch.offColour : -1;
            b.lo = scratch.colours;  // the different colours, for the count check
        } else if (whole) {
            // Sorted and without repeats, so later cells test each value once: an 8 x 8 block of
            // three values costs three tests, not 64.
            b.values = values;
            std::sort(b.values.begin(), b.values.end());
            b.values.erase(std::unique(b.values.begin(), b.values.end()), b.values.end());
        }
    }
    p.counted = true;
    p.viaBlock = true;
    p.key = b.key;
    p.exactKey = b.exactKey;
    p.planes = b.planes;
    // Planes limit what the pixels store, so this is judged without the cell's offset.
    if (b.past) {
        p.faults |= Bit(CheckProblemKind::ValueBeyondPlanes);
        p.badValue = b.badValue;
    }
    if (b.holdsColours) {
        if (b.offColour >= 0) {
            p.faults |= Bit(CheckProblemKind::ColourOffSystem);
            p.offColour = b.offColour;
            p.offIsColour = true;
        }
        p.colours = int32_t(b.lo);
        if (p.colours > (m_subSize > 0 ? m_subSize : m_system.limits.paletteSize))
            p.faults |= Bit(CheckProblemKind::CharacterColours);
    } else {
        p.lo = b.lo + cell.paletteOffset;
        p.hi = b.hi + cell.paletteOffset;
        // After a wrong offset the range would only report the same mistake again under another
        // name.
        if (offsetOk)
            CheckColourRange(p, m_subSize, m_subPalettes, m_system.limits.paletteSize);
        // Shown through one sub-palette, the answer is the block's for that sub-palette.
        const int64_t sub = m_subSize > 0 && offsetOk ? cell.paletteOffset / m_subSize : -1;
        if (sub >= 0 && b.offBySub.empty())
            b.offBySub.assign(size_t(m_subPalettes), -2);
        // -2 means it has to be looked up, -1 that the colours can be shown, and anything else is
        // the colour at fault. An offset that matches no sub-palette is looked up each time.
        int64_t off = sub >= 0 ? b.offBySub[size_t(sub)] : -2;
        if (off == -2) {
            off = -1;
            // The values are in ascending order, so this stops at the lowest colour number the
            // system cannot show.
            for (int32_t v : b.values) {
                const int64_t i = int64_t(v) + cell.paletteOffset;
                if (i >= 0 && i < m_paletteCount && m_offSystem[size_t(i)]) {
                    off = i;
                    break;
                }
            }
            // Kept for the next cell with this block and sub-palette. The answer holds for one
            // palette, and Update starts over when the palette changes.
            if (sub >= 0)
                b.offBySub[size_t(sub)] = off;
        }
        if (off >= 0) {
            p.faults |= Bit(CheckProblemKind::ColourOffSystem);
            p.offColour = off;
        }
    }
    Add(p);
}

void CSystemCheck::Check(const CMapAnimation& map, int frame)
{
    const bool ok = frame >= 0 && size_t(frame) < map.maps.size();
    const CMapData* data = ok ? &map.maps[size_t(frame)] : nullptr;
    // A frame with fewer cells than its size promises is treated as empty rather than read past
    // its end.
    const bool cells = data && data->cells.size() >= size_t(std::max(data->sizex, 0)) * size_t(std::max(data->sizey, 0));
    Reset(Subject::Map, cells ? data->sizex : 0, cells ? data->sizey : 0, std::max(map.grid1x, 1),
          std::max(map.grid1y, 1));
    m_source = &map;
    // Set before the loop, since CheckCell takes its cells from this frame.
    m_frame = frame;
    // A cell size read from a file is not bounded: the extent is held within an int.
    m_pictureW = SaturatedProduct(m_columns, m_cellW);
    m_pictureH = SaturatedProduct(m_rows, m_cellH);
    LearnPalette(&map.palette);
    // Null when the blocks are not a character set; CheckCell then goes by block numbers alone.
    LearnBlocks(dynamic_cast<const CCharSet*>(map.blockSource.get()));
    for (int y = 0; y < m_rows; ++y)
        for (int x = 0; x < m_columns; ++x)
            CheckCell(map, x, y);
    CheckAreas(CRect(0, 0, m_columns, m_rows));
}

void CSystemCheck::Update(const CMapAnimation& map, int frame, const CRect& changed)
{
    const CCharSet* set = dynamic_cast<const CCharSet*>(map.blockSource.get());
    const bool ok = frame >= 0 && size_t(frame) < map.maps.size();
    // The order of these tests matters: the frame is known to exist before its size is read, and
    // the palette counts to be equal before the colours are compared. A difference in any of them
    // makes the stored positions, blocks or colours unusable, so the map is checked whole.
    if (m_subject != Subject::Map || m_source != &map || frame != m_frame || !ok ||
        map.maps[size_t(frame)].sizex != m_columns || map.maps[size_t(frame)].sizey != m_rows || set != m_blockSet ||
        (set && set->characters.size() != m_blocks.size()) || map.palette.count != m_paletteCount ||
        !std::equal(m_paletteColours.begin(), m_paletteColours.end(), map.palette.colours.get()) ||
        std::max(map.grid1x, 1) != m_cellW || std::max(map.grid1y, 1) != m_cellH) {
        Check(map, frame);
        return;
    }
    const CRect cells = PositionsTouched(changed);
    for (int y = cells.top; y < cells.bottom; ++y)
        for (int x = cells.left; x < cells.right; ++x)
            CheckCell(map, x, y);
    CheckAreas(cells);
}

// Read from counters that Add, Remove and CheckAreas keep up to date, so no position is visited.
// Each fault of a position is a problem of its own, each area at fault is one more, and too many
// characters are one together, however far past the limit.
CCheckBudget CSystemCheck::Budget() const
{
    CCheckBudget b;
    // A map consists of characters on any system; a picture or a set only where the system has a
    // character size.
    b.characterMode = m_subject == Subject::Map || m_system.limits.charWidth > 0;
    b.characters = int64_t(m_keys.size());
    b.charactersExact = int64_t(m_exactKeys.size());
    b.addressable = m_system.Characters();
    b.subPalettes = m_subSize > 0 ? m_subPalettes : 0;
    for (int64_t use : m_subPaletteUse)
        b.palettes += use > 0 ? 1 : 0;
    // Palette entries no pixel uses do not count: pictures often carry 256 of which they show few.
    b.problems = m_faults + int64_t(m_areaFaults.size()) + (b.characterMode && b.characters > b.addressable ? 1 : 0);
    return b;
}

// Index 37 in a map of 16 columns is "cell (5, 2)". A set's character is named by its number
// alone.
std::string CSystemCheck::PlaceOf(int64_t index) const
{
    if (m_subject == Subject::CharSet)
        return "character " + Number(index);
    const int64_t columns = std::max(m_columns, 1);
    return std::string(m_subject == Subject::Map ? "cell (" : "character (") + Number(index % columns) + ", " +
           Number(index / columns) + ")";
}

CRect CSystemCheck::PixelsOf(int64_t index) const
{
    const int column = int(index % std::max(m_columns, 1)), row = int(index / std::max(m_columns, 1));
    // Each edge is limited separately, so a huge cell size gives a rectangle that ends at the
    // largest int instead of wrapping.
    CRect r(SaturatedProduct(column, m_cellW), SaturatedProduct(row, m_cellH), SaturatedProduct(column + 1, m_cellW),
            SaturatedProduct(row + 1, m_cellH));
    if (m_subject == Subject::Bitmap) {
        r.right = std::min(r.right, m_pictureW);
        r.bottom = std::min(r.bottom, m_pictureH);
    }
    return r;
}

// Fills value, limit and text from what the position stored. p.kind must be set already and its
// bit present in at.faults, as several fields mean something only then.
void CSystemCheck::Describe(CCheckProblem& p, const CPosition& at) const
{
    const std::string& system = m_system.name;
    switch (p.kind) {
    case CheckProblemKind::BlockPastCells:
        p.value = at.block;
        p.limit = m_system.Characters();
        p.text = "block " + Number(at.block) + " is past the " + Number(p.limit) + " a " + system + " cell addresses";
        break;
    case CheckProblemKind::MissingBlock:
        p.value = at.block;
        p.limit = int64_t(m_blocks.size());
        p.text = "block " + Number(at.block) + " is not in the set of " + Number(p.limit) + " characters";
        break;
    case CheckProblemKind::SpansSubPalettes:
        p.value = at.hi;
        p.limit = m_subSize;
        p.text = "colours " + Number(at.lo) + " to " + Number(at.hi) + " lie in no one sub-palette of " +
                 Number(m_subSize) + " (" + system + " has " + Number(m_subPalettes) + ")";
        break;
    case CheckProblemKind::ColourPastPalette:
        // When both ends are out of range the negative one is named.
        p.value = at.lo < 0 ? at.lo : at.hi;
        p.limit = m_system.limits.paletteSize;
        p.text = "colour " + Number(p.value) + " is past the " + Number(p.limit) + " colours " + system + " shows";
        break;
    case CheckProblemKind::CharacterColours:
        p.value = at.colours;
        p.limit = m_subSize > 0 ? m_subSize : m_system.limits.paletteSize;
        p.text = Number(at.colours) + " colours in one character; " + system + " gives a character " +
                 Number(p.limit);
        break;
    case CheckProblemKind::PaletteOffset:
        p.value = at.offset;
        // The highest offset a cell can take: 16 sub-palettes of 16 give 240.
        p.limit = m_subSize > 0 ? int64_t(m_subSize) * (m_subPalettes - 1) : 0;
        p.text = m_subSize > 0 ? "palette offset " + Number(at.offset) + ": " + system + " cells take multiples of " +
                                     Number(m_subSize) + " up to " + Number(p.limit)
                               : "palette offset " + Number(at.offset) + ": " + system + " cells take none";
        break;
    case CheckProblemKind::Flip: {
        // Names only the flips the system lacks: a cell flipped both ways where horizontal flips
        // exist reads "flipped vertically".
        const bool h = (at.flags & CMapCell::kHFlip) && !m_system.HasHFlip(), v = (at.flags & CMapCell::kVFlip) && !m_system.HasVFlip();
        p.value = at.flags & (CMapCell::kHFlip | CMapCell::kVFlip);
        p.text = std::string(h && v ? "flipped both ways" : h ? "flipped horizontally" : "flipped vertically") +
                 ": " + system + " cells have no " + (h && v ? "flip bits" : h ? "horizontal flip bit" : "vertical flip bit");
        break;
    }
    case CheckProblemKind::Priority:
        p.value = at.flags & CMapCell::kPriority;
        p.text = "priority: " + system + " cells have no priority bit";
        break;
    case CheckProblemKind::ValueBeyondPlanes:
        p.value = at.badValue;
        p.limit = ValueLimit(at.planes);
        p.text = "value " + Number(at.badValue) + " does not fit " + Number(at.planes) +
                 (at.planes == 1 ? " plane" : " planes");
        break;
    case CheckProblemKind::ColourOffSystem: {
        // offColour is a colour itself or a number in the palette. The number can be used as an
        // index because it was recorded only when below the palette's count.
        p.colour = at.offIsColour ? uint32_t(at.offColour) & 0xFFFFFFu
                                  : m_paletteColours[size_t(at.offColour)] & 0xFFFFFFu;
        p.value = at.offIsColour ? -1 : at.offColour;
        p.nearest = m_system.limits.colours.Nearest(p.colour);
        p.distance = PerceptualDistance(p.colour, p.nearest);
        p.text = (at.offIsColour ? "colour " : "colour " + Number(at.offColour) + " ") + ColourText(p.colour) +
                 " is not a " + system + " colour: the nearest is " + ColourText(p.nearest) + ", " + Number(p.distance) +
                 " away";
        break;
    }
    case CheckProblemKind::ColourClash:
        p.value = at.clashColours;
        p.limit = 2;
        // More than two colours is reported ahead of mixed brightness when a cell has both.
        p.text = at.clashColours > 2 ? Number(at.clashColours) + " colours in one " + Number(m_cellW) + " x " +
                                           Number(m_cellH) + " cell; " + system + " shows two a cell"
                                     : "a bright and a basic colour in one " + Number(m_cellW) + " x " +
                                           Number(m_cellH) + " cell; " + system + " shows two of one brightness";
        break;
    // The other two kinds get their text in ForEachProblem.
    default:
        break;
    }
}

// Calls take with the index of each faulty position, row by row, until it returns false, and
// returns false itself in that case. Rows whose count is 0 are skipped whole, which makes a large
// picture with few faults quick to go through.
template <class Take>
bool CSystemCheck::ForEachFaulty(Take take) const
{
    const size_t columns = size_t(std::max(m_columns, 1));
    for (size_t row = 0; row < m_faultyInRow.size(); ++row) {
        if (m_faultyInRow[row] == 0)
            continue;
        // A set's last row may be short, so the end is also held to the number of positions.
        const size_t end = std::min(m_positions.size(), (row + 1) * columns);
        for (size_t i = row * columns; i < end; ++i)
            if (m_positions[i].faults && !take(i))
                return false;
    }
    return true;
}

// Gives the problems in a fixed order: too many characters first, then the positions row by row,
// then the areas. It ends as soon as take returns false. Marks relies on the first of these being
// first.
void CSystemCheck::ForEachProblem(const std::function<bool(const CCheckProblem&)>& take) const
{
    const CCheckBudget budget = Budget();
    const size_t columns = size_t(std::max(m_columns, 1));
    if (budget.characterMode && budget.characters > budget.addressable) {
        // Placed where the first character past the budget appears, reading row by row.
        CCheckProblem p;
        p.kind = CheckProblemKind::TooManyCharacters;
        p.value = budget.characters;
        p.limit = budget.addressable;
        // Replays the count in reading order, since the tables know how many characters there are
        // but not where each first appears. With 256 addressable, the position that brings the
        // 257th key is the one reported.
        std::unordered_set<uint64_t> seen;
        // The room set aside is limited to about a million entries, whatever the system addresses.
        seen.reserve(size_t(std::min<int64_t>(budget.addressable + 1, 1 << 20)));
        for (size_t i = 0; i < m_positions.size(); ++i) {
            if (!m_positions[i].counted || !seen.insert(m_positions[i].key).second)
                continue;
            if (int64_t(seen.size()) > budget.addressable) {
                p.index = int64_t(i);
                p.cell = {int(i % columns), int(i / columns)};
                p.pixels = PixelsOf(p.index);
                p.place = PlaceOf(p.index);
                break;
            }
        }
        // The second number is given only when flips really joined some characters.
        const bool merged = (m_hflip || m_vflip) && budget.charactersExact != budget.characters;
        p.text = Number(budget.characters) + " different characters" +
                 (merged ? " (" + Number(budget.charactersExact) + " counting mirrored ones apart)" : "") + "; " +
                 m_system.name + " cells address " + Number(budget.addressable);
        if (!take(p))
            return;
    }
    // One problem at a time: a picture of millions of faulty characters is never held as problems.
    CCheckProblem p;
    const bool more = ForEachFaulty([&](size_t i) {
        const CPosition& at = m_positions[i];
        for (CheckProblemKind kind : kPositionKinds) {
            if (!(at.faults & Bit(kind)))
                continue;
            p = CCheckProblem();
            p.kind = kind;
            p.index = int64_t(i);
            p.cell = {int(i % columns), int(i / columns)};
            p.pixels = PixelsOf(p.index);
            p.place = PlaceOf(p.index);
            Describe(p, at);
            // Returning false here also ends ForEachFaulty, so more becomes false and the areas
            // are not reported either.
            if (!take(p))
                return false;
        }
        return true;
    });
    if (!more)
        return;
    for (const auto& [area, fault] : m_areaFaults) {
        // m_areaColumns cannot be 0 here: CheckAreas adds an entry only when it is above 0.
        const int ax = int(area % size_t(m_areaColumns)), ay = int(area / size_t(m_areaColumns));
        p = CCheckProblem();
        p.kind = CheckProblemKind::AttributeArea;
        p.cell = {ax * m_area, ay * m_area};
        // The area is represented by its top left position.
        p.index = int64_t(p.cell.y) * m_columns + p.cell.x;
        p.pixels = AreaPixels(area);
        p.place = "attribute area (" + Number(ax) + ", " + Number(ay) + ")";
        p.value = fault.count;
        p.limit = 1;
        const std::string what = m_subject == Subject::Map ? "cells" : "characters";
        p.text = what + " of " + (fault.count > 2 ? Number(fault.count) + " sub-palettes" :
                                  "sub-palettes " + Number(fault.first) + " and " + Number(fault.second)) +
                 " in one area of " + Number(m_area) + " x " + Number(m_area) + "; " + m_system.name +
                 " gives an area one sub-palette";
        if (!take(p))
            return;
    }
}

// Counts from the fault bits without building any text or rectangle. The counts add up to
// Budget().problems, since both rest on the same bits and the same areas.
std::array<int64_t, kCheckProblemKinds> CSystemCheck::ProblemCounts() const
{
    std::array<int64_t, kCheckProblemKinds> counts{};
    const CCheckBudget budget = Budget();
    if (budget.characterMode && budget.characters > budget.addressable)
        counts[size_t(CheckProblemKind::TooManyCharacters)] = 1;
    ForEachFaulty([&](size_t i) {
        for (CheckProblemKind kind : kPositionKinds)
            counts[size_t(kind)] += (m_positions[i].faults & Bit(kind)) ? 1 : 0;
        return true;
    });
    counts[size_t(CheckProblemKind::AttributeArea)] = int64_t(m_areaFaults.size());
    return counts;
}

std::vector<CCheckProblem> CSystemCheck::Problems(size_t most) const
{
    std::vector<CCheckProblem> out;
    // The callback adds a problem before it looks at the limit, so a limit of 0 has to be met
    // here.
    if (most == 0)
        return out;
    ForEachProblem([&](const CCheckProblem& p) {
        out.push_back(p);
        return out.size() < most;
    });
    return out;
}

std::vector<CRect> CSystemCheck::Marks(size_t most) const
{
    std::vector<CRect> out;
    const CCheckBudget budget = Budget();
    if (budget.characterMode && budget.characters > budget.addressable) {
        // One problem is enough, because the one about too many characters comes first when it
        // exists.
        for (const CCheckProblem& p : Problems(1))
            if (p.kind == CheckProblemKind::TooManyCharacters && p.index >= 0)
                out.push_back(p.pixels);
    }
    // A position gets one rectangle however many faults it has. The test up front is needed
    // because the callback adds before it compares.
    if (out.size() < most)
        ForEachFaulty([&](size_t i) {
            out.push_back(PixelsOf(int64_t(i)));
            return out.size() < most;
        });
    for (auto it = m_areaFaults.begin(); it != m_areaFaults.end() && out.size() < most; ++it)
        out.push_back(AreaPixels(it->first));
    return out;
}
