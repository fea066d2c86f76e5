// Picture to character set and tiled map: distinct characters kept once, mirrored ones reused
// through the cells' flip bits, sub-palettes through their palette offsets.
#include "model/tilemapconvert.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/bitmap.h"
#include "model/charset.h"
#include "model/limits.h"
#include "model/map.h"

namespace {

// Cuts a picture into equal characters, keeps the different ones in a set and writes one map cell
// per position that points back at them. TraitsOf turns a system record into what its cells can
// pack, and the conversion uses that to decide on mirroring and sub-palettes. Problems come back
// as text, an empty string meaning none. CharSetTargetProblem needs only the options and the file
// name, while ConvertedFilesProblem reads the counts that a finished conversion leaves in its
// result.
constexpr int kSetFileSide = 8;  // the console set files hold 8 x 8 characters only

// Each row ties an extension to one system and its bits per pixel. An extension stands for one
// system, but a system may have several rows, as the Super NES has for 2, 4 and 8 bits. The GUIDs
// are held by address, so comparisons must dereference them.
constexpr CCharSetTarget kTargets[] = {
    {".chr", &kSystemCommodore64, 1},   {".set", &kSystemNES, 2},          {".gbc", &kSystemGameboy, 2},
    {".sf2", &kSystemSuperNES, 2},      {".sf4", &kSystemSuperNES, 4},     {".sf8", &kSystemSuperNES, 8},
    {".mch", &kSystemMasterSystem, 4},  {".gch", &kSystemGameGear, 4},     {".sch", &kSystemMegadrive, 4},
    {".sfb", &kSystemSuperNESMode7, 8},  {".cgb", &kSystemGameboyColor, 2}, {".4bpp", &kSystemGameboyAdvance, 4},
    {".8bpp", &kSystemGameboyAdvance8, 8}, {".pct", &kSystemPCEngine, 4},
};

const CCharSetTarget* FindTarget(const CFilePath& path)
{
    for (const CCharSetTarget& t : kTargets)
        if (path.ExtensionIs(std::string_view(t.extension)))
            return &t;
    return nullptr;
}

std::string SystemName(const GUID& system)
{
    const CSystemRecord* record = TypeRegistry().FindSystem(system);
    return record ? record->name : std::string("this system");
}

std::string Quoted(const char* text) { return std::string("\"") + text + "\""; }

// FNV-1a over whole values, then a final mix so that nearby tiles spread over the buckets.
uint64_t HashValues(const int32_t* values, size_t n)
{
    // The hash only narrows the search, since Find compares the values themselves. The cast to
    // uint32_t keeps a negative value from being sign-extended into the upper half.
    uint64_t h = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ uint32_t(values[i])) * 0x100000001B3ull;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
}

// `out` must already hold w * h values, as nothing here resizes it, and must not be `tile` itself,
// because the rows are copied while the source is still being read.
void MirrorInto(const std::vector<int32_t>& tile, int w, int h, bool across, bool down, std::vector<int32_t>& out)
{
    for (int y = 0; y < h; ++y) {
        const int32_t* from = tile.data() + size_t(down ? h - 1 - y : y) * size_t(w);
        int32_t* to = out.data() + size_t(y) * size_t(w);
        if (across)
            std::reverse_copy(from, from + w, to);
        else
            std::copy(from, from + w, to);
    }
}

// The kept characters, found by their values.
class CCharacterIndex {
public:
    explicit CCharacterIndex(size_t expected) { table.reserve(expected); }

    // Returns the number of the kept character with exactly these values, or -1. Different
    // characters with the same hash share a key, so each candidate is compared in full.
    int Find(const std::vector<int32_t>& values, uint64_t hash) const
    {
        auto [first, last] = table.equal_range(hash);
        for (auto it = first; it != last; ++it)
            if (values == tiles[size_t(it->second)])
                return it->second;
        return -1;
    }
    // `index` is the character's number in the set; the values are copied, so the caller may reuse
    // its buffer for the next position.
    void Add(uint64_t hash, int index, const std::vector<int32_t>& values)
    {
        table.emplace(hash, index);
        if (tiles.size() <= size_t(index))
            tiles.resize(size_t(index) + 1);
        tiles[size_t(index)] = values;
    }

private:
    std::unordered_multimap<uint64_t, int> table;
    std::vector<std::vector<int32_t>> tiles;  // the values of each kept character, by number
};

// Leaves the reason in the result and gives the failure code to return, so that a refusal is one
// statement at the caller.
HRESULT Refuse(CTileMapResult* result, std::string why)
{
    result->problem = std::move(why);
    return E_FAIL;
}

}  // namespace

// Without a record only the block limit is set here. With one, sub-palettes are filled in only
// when the palette mask is a single unbroken run of bits that starts at or above the shift;
// otherwise those fields keep their defaults.
CSystemTraits TraitsOf(const CSystemRecord* system)
{
    CSystemTraits t;
    if (!system) {
        // Packed unmasked: 16 bits of the cell value and 8 more beside them.
        t.blocks = int64_t(1) << 24;
        return t;
    }
    t.hflip = system->hflipMask != 0;
    t.vflip = system->vflipMask != 0;
    t.blocks = system->Characters();
    const uint32_t mask = uint32_t(system->paletteMask);
    const int low = mask ? std::countr_zero(mask) : 0;
    // A palette offset is the masked bits shifted down: their lowest bit steps one sub-palette.
    if (mask && system->paletteShift >= 0 && low >= system->paletteShift && low - system->paletteShift < 16 &&
        std::has_single_bit((mask >> low) + 1)) {
        // For example, mask 0x1C00 with shift 6 has its lowest bit at 10, so a sub-palette has 1
        // << 4 = 16 colours, and the three mask bits give 8 sub-palettes.
        t.subPaletteSize = 1 << (low - system->paletteShift);
        t.subPalettes = int((mask >> low) + 1);
    }
    return t;
}

std::span<const CCharSetTarget> CharSetTargets() { return kTargets; }

// The map is written only after the last refusal, so a failed call leaves it as it was. The result
// is cleared first, but after a refusal its counters may hold the part already converted.
HRESULT ConvertToTileMap(const CBitmapData& picture, const CTileMapOptions& options, CMapAnimation* map,
                         CTileMapResult* result)
{
    *result = CTileMapResult();
    const CCharacter& image = picture.image;
    const int cw = options.charWidth, ch = options.charHeight;
    if (image.sizex <= 0 || image.sizey <= 0 || !image.HasPixels())
        return Refuse(result, "the picture is empty");
    if (cw < 1 || ch < 1 || cw > kMaxSide || ch > kMaxSide)
        return Refuse(result, "a character is 1 to " + std::to_string(kMaxSide) + " pixels across and down");
    if (options.blockWidth < 1 || options.blockHeight < 1 || int64_t(options.blockWidth) * cw > kMaxSide ||
        int64_t(options.blockHeight) * ch > kMaxSide)
        return Refuse(result, "a block is at least 1 x 1 characters and at most " + std::to_string(kMaxSide) +
                                  " pixels across and down");

    // Columns and rows that do not fill a whole character still get one, so no pixel is lost.
    const int columns = (image.sizex + cw - 1) / cw, rows = (image.sizey + ch - 1) / ch;
    const CSystemTraits traits = TraitsOf(TypeRegistry().FindSystem(options.systemtype));
    // A flip is used only when the caller asks for it and the system's cells have the bit.
    const bool hflip = options.hflip && traits.hflip, vflip = options.vflip && traits.vflip;
    // Sub-palettes apply to colour numbers only: subtracting an offset from a true colour would
    // change the colour.
    const bool offsets = traits.subPaletteSize > 0 && !image.HoldsColours();

    auto set = std::make_unique<CCharSet>();
    set->systemtype = options.systemtype;
    set->grid2x = cw;
    set->grid2y = ch;
    std::vector<CCharacter>& kept = set->characters;
    const size_t positions = size_t(columns) * size_t(rows);
    kept.reserve(options.dedupe ? std::min<size_t>(positions, 4096) : positions);
    CCharacterIndex index(options.dedupe ? positions : 0);

    CMapData frame;
    frame.SetSize(columns, rows);
    // The size is read back after SetSize because the loop below addresses a cell for every
    // position and relies on the frame having them all.
    if (frame.sizex != columns || frame.sizey != rows || frame.cells.size() != positions)
        return Refuse(result, "the map would be larger than a map may be");

    const size_t area = size_t(cw) * size_t(ch);
    std::vector<int32_t> tile(area), mirrored(area);
    for (int ty = 0; ty < rows; ++ty)
        for (int tx = 0; tx < columns; ++tx) {
            const int x0 = tx * cw, y0 = ty * ch;
            // Characters at the right and bottom edges may be cut short. Rounding the grid up
            // still leaves each at least one pixel, so reading the first pixel for `lo` and `hi`
            // is valid.
            const int w = std::min(cw, image.sizex - x0), h = std::min(ch, image.sizey - y0);
            int32_t lo = image.Pixel(x0, y0), hi = lo;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int32_t v = image.Pixel(x0 + x, y0 + y);
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
            // The one sub-palette that holds every colour of the character, if any.
            int32_t offset = 0;
            if (offsets) {
                // With 16 colours to a sub-palette, values 35 to 44 give k = 2 and offset 32, and
                // are stored as 3 to 12. Values 35 to 50 cross 48, so the character counts as
                // spanning and keeps its numbers with offset 0.
                const int64_t k = lo >= 0 ? lo / traits.subPaletteSize : -1;
                if (k >= 0 && k < traits.subPalettes && hi < (k + 1) * traits.subPaletteSize)
                    offset = int32_t(k * traits.subPaletteSize);
                else
                    ++result->spanning;
            }
            // Clears the previous character's values and pads a partial one. The padding is 0
            // after the offset is taken off and plays no part in choosing the sub-palette.
            std::fill(tile.begin(), tile.end(), 0);
            for (int y = 0; y < h; ++y) {
                int32_t* to = tile.data() + size_t(y) * size_t(cw);
                for (int x = 0; x < w; ++x)
                    to[x] = image.Pixel(x0 + x, y0 + y) - offset;
            }

            CMapCell& cell = frame.At(tx, ty);
            cell.paletteOffset = offset;
            // -1 means not found yet. Without dedupe it stays so, and each position gets a
            // character of its own.
            cell.block = -1;
            const uint64_t hash = HashValues(tile.data(), area);
            if (options.dedupe) {
                // The unmirrored form is tried first, so an exact match never takes flip flags.
                // Since the offset is already off, characters that differ only in their
                // sub-palette match here too.
                cell.block = index.Find(tile, hash);
                // A kept character equal to this one mirrored shows this one when drawn mirrored.
                const int32_t forms[] = {CMapCell::kHFlip, CMapCell::kVFlip, CMapCell::kHFlip | CMapCell::kVFlip};
                for (int32_t flags : forms) {
                    if (cell.block >= 0)
                        break;
                    // The form flipped both ways needs both flips to be available.
                    if (((flags & CMapCell::kHFlip) && !hflip) || ((flags & CMapCell::kVFlip) && !vflip))
                        continue;
                    // Mirroring undoes itself, so it is enough to look up this character's
                    // mirrored form; the index holds one entry per kept character, not four.
                    MirrorInto(tile, cw, ch, flags & CMapCell::kHFlip, flags & CMapCell::kVFlip, mirrored);
                    cell.block = index.Find(mirrored, HashValues(mirrored.data(), area));
                    if (cell.block >= 0) {
                        cell.flags = flags;
                        ++result->mirrored;
                    }
                }
            }
            if (cell.block < 0) {
                if (int64_t(kept.size()) >= kMaxCharacters)
                    return Refuse(result, "the picture gives more than " + std::to_string(kMaxCharacters) +
                                              " different characters");
                // The number is taken before the character is appended, so it is the new
                // character's index.
                cell.block = int32_t(kept.size());
                CCharacter& c = kept.emplace_back();
                c.Resize(cw, ch, image.numplanes);
                c.SetValues(tile);
                if (options.dedupe)
                    index.Add(hash, cell.block, tile);
                // Measured after the offset is taken off, as the set stores the values. Reused
                // characters need no look, since mirroring does not change the largest value.
                for (int32_t v : tile)
                    result->largest = std::max(result->largest, v);
            }
        }

    map->maps.clear();
    map->maps.push_back(std::move(frame));
    map->palette = picture.palette;
    // The map takes over the set here; `kept` still refers to the characters inside it, which are
    // counted below.
    map->blockSource = std::move(set);
    map->BuildFromFiles(CFilePath(), CFilePath(), options.blockWidth, options.blockHeight);
    map->systemtype = options.systemtype;
    map->grid1x = cw;
    map->grid1y = ch;
    map->grid2x = options.blockWidth * cw;
    map->grid2y = options.blockHeight * ch;
    result->characters = int(kept.size());
    result->cells = int(positions);
    return S_OK;
}

// The map keeps ownership. The result is null when the map has no block source or one that is not
// a character set.
CCharSet* ConvertedCharSet(CMapAnimation& map) { return dynamic_cast<CCharSet*>(map.blockSource.get()); }

std::string CharSetTargetProblem(const CTileMapOptions& options, const CFilePath& setPath)
{
    // The .xml form is accepted before the table is consulted, so neither the system nor the
    // character size restricts it.
    if (setPath.ExtensionIs(std::string_view(".xml")))
        return "";
    const CCharSetTarget* target = FindTarget(setPath);
    if (!target)
        return "a character set is written as \".xml\" or as a character-set file";
    if (*target->system != options.systemtype) {
        std::string own;
        // Collects the extensions that do belong to the chosen system for the message; when there
        // are none, only .xml is suggested.
        for (const CCharSetTarget& t : kTargets)
            if (*t.system == options.systemtype)
                own += (own.empty() ? "" : ", ") + Quoted(t.extension);
        return "a " + Quoted(target->extension) + " file reopens as " + SystemName(*target->system) +
               "; write the set as \".xml\"" + (own.empty() ? "" : " or as " + own);
    }
    if (options.charWidth != kSetFileSide || options.charHeight != kSetFileSide)
        return Quoted(target->extension) + " files hold only 8 x 8 characters";
    return "";
}

// Checks only the character count and the colour depth; the match of extension, system and
// character size is left to CharSetTargetProblem.
std::string ConvertedFilesProblem(const CTileMapOptions& options, const CTileMapResult& result,
                                  const CFilePath& setPath, const CFilePath& mapPath)
{
    const CSystemTraits traits = TraitsOf(TypeRegistry().FindSystem(options.systemtype));
    // Characters are numbered from 0, so a count equal to the limit still fits.
    if (IsMapExtension(mapPath) && result.characters > traits.blocks)
        return "the map needs " + std::to_string(result.characters) + " characters, but " +
               SystemName(options.systemtype) + " cells number only " + std::to_string(traits.blocks);
    const CCharSetTarget* target = FindTarget(setPath);
    // With 4 bits the values 0 to 15 fit and 16 is refused. A path whose extension is not in the
    // table, such as .xml, has no depth limit here.
    if (target && result.largest >= (int32_t(1) << target->bits))
        return "colours up to " + std::to_string(result.largest) + " do not fit the " +
               std::to_string(target->bits) + (target->bits == 1 ? " bit" : " bits") + " per pixel of " + Quoted(target->extension) + " files";
    return "";
}
