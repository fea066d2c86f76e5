// Colour reduction and sub-palette packing: a picture's colours moved into the machine's colour
// space, the colour sets of its characters packed into as few sub-palettes as several methods
// find, and the picture indexed through them.
#include "model/palettepacking.h"

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "model/bitmap.h"
#include "model/limits.h"
#include "model/map.h"
#include "model/palette.h"
#include "model/systemcheck.h"

namespace {

constexpr int kMaxIndexedColours = 256;  // an indexed picture holds 8 bits per pixel
constexpr int kMostSubPalettes = 32;     // a sub-palette choice is one bit of a 32-bit mask
constexpr int kMostColourIds = 65535;    // colour numbers of one packing, kept in 16 bits
constexpr size_t kColoursShown = 16;     // of a character that fits no sub-palette, in its message
constexpr int kSetBits = 256;            // colours a packing can ever place: every machine's total
constexpr size_t kCacheSize = 4096;      // direct-mapped cache before the colour table
constexpr int kZeroCandidates = 4;       // shared colours tried for slot 0
constexpr size_t kMergeMost = 512;       // colour sets the merging method takes on
constexpr size_t kSearchMost = 64;       // colour sets the exhaustive search takes on
constexpr int64_t kSearchSteps = 200000; // its budget of placements

using ColourSet = std::vector<uint16_t>;  // colour numbers, ascending

// A set of at most 256 colour numbers, for the methods that merge and move sets.
struct CBits {
    std::array<uint64_t, kSetBits / 64> w{};
    void Set(int i) { w[size_t(i) >> 6] |= uint64_t(1) << (i & 63); }
    bool Has(int i) const { return (w[size_t(i) >> 6] >> (i & 63)) & 1; }
    int Count() const
    {
        int n = 0;
        for (uint64_t x : w)
            n += std::popcount(x);
        return n;
    }
    CBits operator|(const CBits& o) const
    {
        CBits r;
        for (size_t i = 0; i < w.size(); ++i)
            r.w[i] = w[i] | o.w[i];
        return r;
    }
    int CountAnd(const CBits& o) const
    {
        int n = 0;
        for (size_t i = 0; i < w.size(); ++i)
            n += std::popcount(w[i] & o.w[i]);
        return n;
    }
    int CountOr(const CBits& o) const
    {
        int n = 0;
        for (size_t i = 0; i < w.size(); ++i)
            n += std::popcount(w[i] | o.w[i]);
        return n;
    }
};

// Colour numbers of `set` that `bin` lacks.
int Missing(const ColourSet& set, const ColourSet& bin)
{
    int n = 0;
    size_t j = 0;
    for (uint16_t c : set) {
        while (j < bin.size() && bin[j] < c)
            ++j;
        if (j == bin.size() || bin[j] != c)
            ++n;
    }
    return n;
}

void MergeInto(ColourSet& bin, const ColourSet& set)
{
    ColourSet out;
    out.reserve(bin.size() + set.size());
    std::set_union(bin.begin(), bin.end(), set.begin(), set.end(), std::back_inserter(out));
    bin = std::move(out);
}

struct SetHash {
    size_t operator()(const ColourSet& s) const
    {
        uint64_t h = 0xCBF29CE484222325ull;
        for (uint16_t c : s)
            h = (h ^ c) * 0x100000001B3ull;
        return size_t(h ^ (h >> 29));
    }
};

// One packing: for every set its sub-palette, or -1 where it found none; and the sub-palettes.
struct CPacking {
    std::vector<int> binOf;
    std::vector<ColourSet> bins;
    std::string method;
    int unplaced = 0;  // sets left without a sub-palette
    bool Complete() const { return unplaced == 0; }
};

// The sets to pack: distinct, each at most `capacity` colours, largest first, then by their
// colours, so that the packing does not depend on where in the picture a set appears.
struct CProblem {
    std::vector<ColourSet> sets;   // maximal ones: no set lies inside another
    int capacity = 0;              // colours of one sub-palette a set may use
    int most = 1;                  // sub-palettes the machine has
    int colours = 0;               // colour numbers in use by the sets
};

// Fills sub-palettes in order, each set into the one it adds fewest colours to. `spread`: a set
// that shares no colour with any sub-palette opens a new one while the machine has one left.
CPacking Greedy(const CProblem& p, bool spread)
{
    CPacking out;
    out.method = spread ? "greedy, new sub-palettes first" : "greedy by largest colour set";
    out.binOf.assign(p.sets.size(), -1);
    for (size_t i = 0; i < p.sets.size(); ++i) {
        const ColourSet& s = p.sets[i];
        int best = -1, bestAdded = 0;
        for (size_t b = 0; b < out.bins.size(); ++b) {
            const int added = Missing(s, out.bins[b]);
            if (int(out.bins[b].size()) + added > p.capacity)
                continue;
            if (best < 0 || added < bestAdded)
                best = int(b), bestAdded = added;
        }
        const bool opens = int(out.bins.size()) < p.most;
        if (opens && (best < 0 || (spread && bestAdded == int(s.size())))) {
            best = int(out.bins.size());
            out.bins.emplace_back();
        }
        if (best < 0) {
            ++out.unplaced;
            continue;
        }
        MergeInto(out.bins[size_t(best)], s);
        out.binOf[i] = best;
    }
    return out;
}

std::vector<CBits> BitsOf(const CProblem& p)
{
    std::vector<CBits> bits(p.sets.size());
    for (size_t i = 0; i < p.sets.size(); ++i)
        for (uint16_t c : p.sets[i])
            bits[i].Set(c);
    return bits;
}

CPacking FromGroups(const CProblem& p, const std::vector<int>& groupOf, std::string method)
{
    CPacking out;
    out.method = std::move(method);
    out.binOf.assign(p.sets.size(), -1);
    std::vector<int> renumber;
    for (size_t i = 0; i < p.sets.size(); ++i) {
        const int g = groupOf[i];
        if (g < 0) {
            ++out.unplaced;
            continue;
        }
        if (size_t(g) >= renumber.size())
            renumber.resize(size_t(g) + 1, -1);
        if (renumber[size_t(g)] < 0) {
            renumber[size_t(g)] = int(out.bins.size());
            out.bins.emplace_back();
        }
        out.binOf[i] = renumber[size_t(g)];
        MergeInto(out.bins[size_t(out.binOf[i])], p.sets[i]);
    }
    return out;
}

// Overload and remove: every set goes to the sub-palette it shares most with, full or not; then,
// while one holds too many colours, the set that alone brings the most of them moves to the
// sub-palette it overloads least. Tried with the fewest sub-palettes first.
CPacking OverloadAndRemove(const CProblem& p, int lowest)
{
    const std::vector<CBits> bits = BitsOf(p);
    const size_t n = p.sets.size();
    for (int k = lowest; k <= p.most; ++k) {
        const size_t kb = static_cast<size_t>(k);
        std::vector<std::array<uint32_t, kSetBits>> uses(kb);  // sets of a bin having each colour
        for (auto& u : uses)
            u.fill(0);
        std::vector<int> size(kb, 0), binOf(n, -1);
        std::vector<CBits> unions(kb);
        auto add = [&](size_t s, int b) {
            for (uint16_t c : p.sets[s])
                if (uses[size_t(b)][c]++ == 0)
                    ++size[size_t(b)], unions[size_t(b)].Set(c);
            binOf[s] = b;
        };
        auto remove = [&](size_t s) {
            const int b = binOf[s];
            for (uint16_t c : p.sets[s])
                if (--uses[size_t(b)][c] == 0) {
                    --size[size_t(b)];
                    unions[size_t(b)].w[c >> 6] &= ~(uint64_t(1) << (c & 63));
                }
            binOf[s] = -1;
        };
        // Where a set overloads least, then adds least; `not` is the bin it leaves.
        auto destination = [&](size_t s, int leaving) {
            int best = -1, bestOver = 0, bestAdded = 0;
            for (int b = 0; b < k; ++b) {
                if (b == leaving)
                    continue;
                const int added = int(p.sets[s].size()) - bits[s].CountAnd(unions[size_t(b)]);
                const int over = std::max(size[size_t(b)] + added - p.capacity, 0);
                if (best < 0 || over < bestOver || (over == bestOver && added < bestAdded))
                    best = b, bestOver = over, bestAdded = added;
            }
            return best;
        };
        for (size_t s = 0; s < n; ++s)
            add(s, destination(s, -1));
        std::vector<int64_t> movedAt(n, -1);
        const int64_t turns = int64_t(n) * 20 + 100;
        bool fits = false;
        for (int64_t turn = 0; turn < turns; ++turn) {
            int worst = -1;
            for (int b = 0; b < k; ++b)
                if (size[size_t(b)] > p.capacity && (worst < 0 || size[size_t(b)] > size[size_t(worst)]))
                    worst = b;
            if (worst < 0) {
                fits = true;
                break;
            }
            // The set whose colours the bin holds for it alone; one moved lately waits its turn.
            size_t pick = n;
            int pickAlone = -1;
            for (size_t s = 0; s < n; ++s) {
                if (binOf[s] != worst || (movedAt[s] >= 0 && turn - movedAt[s] < int64_t(k) * 2))
                    continue;
                int alone = 0;
                for (uint16_t c : p.sets[s])
                    alone += uses[size_t(worst)][c] == 1;
                if (alone > pickAlone)
                    pick = s, pickAlone = alone;
            }
            if (pick == n)
                break;
            const int to = destination(pick, worst);
            if (to < 0)
                break;
            remove(pick);
            add(pick, to);
            movedAt[pick] = turn;
        }
        if (fits)
            return FromGroups(p, binOf, "overload and remove");
    }
    CPacking failed;
    failed.unplaced = int(n);
    failed.method = "overload and remove";
    return failed;
}

// Starts from one sub-palette per set and merges the two that share the most colours while the
// merged one still fits.
CPacking Merge(const CProblem& p)
{
    std::vector<CBits> groups = BitsOf(p);
    const size_t n = groups.size();
    std::vector<int> groupOf(n);
    std::iota(groupOf.begin(), groupOf.end(), 0);
    std::vector<bool> alive(n, true);
    // share[i * n + j], i < j: colours in common where the two fit together, else -1.
    std::vector<int> share(n * n, -1);
    auto score = [&](size_t i, size_t j) {
        return groups[i].CountOr(groups[j]) <= p.capacity ? groups[i].CountAnd(groups[j]) : -1;
    };
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            share[i * n + j] = score(i, j);
    for (;;) {
        size_t bi = n, bj = n;
        int best = -1;
        for (size_t i = 0; i < n; ++i) {
            if (!alive[i])
                continue;
            for (size_t j = i + 1; j < n; ++j)
                if (alive[j] && share[i * n + j] > best)
                    best = share[i * n + j], bi = i, bj = j;
        }
        if (bi == n)
            break;
        groups[bi] = groups[bi] | groups[bj];
        alive[bj] = false;
        for (int& g : groupOf)
            if (g == int(bj))
                g = int(bi);
        for (size_t o = 0; o < n; ++o)
            if (alive[o] && o != bi)
                share[std::min(o, bi) * n + std::max(o, bi)] = score(std::min(o, bi), std::max(o, bi));
    }
    size_t count = 0;
    for (size_t i = 0; i < n; ++i)
        count += alive[i];
    if (int(count) > p.most) {
        CPacking failed;
        failed.unplaced = int(n);
        failed.method = "merge";
        return failed;
    }
    // Groups numbered by their first set, so that the order follows the sets'.
    return FromGroups(p, groupOf, "merge");
}

// Every way of putting the sets into k sub-palettes, largest sets first, within a budget.
bool SearchInto(const CProblem& p, const std::vector<CBits>& bits, size_t s, int k, std::vector<CBits>& bins,
                int used, std::vector<int>& binOf, int64_t& steps)
{
    if (s == bits.size())
        return true;
    for (int b = 0; b < std::min(used + 1, k); ++b) {
        if (--steps < 0)
            return false;
        if (bins[size_t(b)].CountOr(bits[s]) > p.capacity)
            continue;
        const CBits kept = bins[size_t(b)];
        bins[size_t(b)] = kept | bits[s];
        binOf[s] = b;
        if (SearchInto(p, bits, s + 1, k, bins, std::max(used, b + 1), binOf, steps))
            return true;
        bins[size_t(b)] = kept;
    }
    return false;
}

CPacking Search(const CProblem& p, int lowest, int below)
{
    const std::vector<CBits> bits = BitsOf(p);
    int64_t steps = kSearchSteps;
    for (int k = lowest; k < below && steps > 0; ++k) {
        std::vector<CBits> bins(static_cast<size_t>(k));
        std::vector<int> binOf(bits.size(), -1);
        if (SearchInto(p, bits, 0, k, bins, 0, binOf, steps))
            return FromGroups(p, binOf, "search");
    }
    CPacking failed;
    failed.unplaced = int(bits.size());
    failed.method = "search";
    return failed;
}

bool Better(const CPacking& a, const CPacking& b)
{
    if (a.Complete() != b.Complete())
        return a.Complete();
    if (a.Complete())
        return a.bins.size() < b.bins.size();
    return a.unplaced < b.unplaced;
}

// The best of the methods for one problem.
CPacking Pack(const CProblem& p)
{
    CPacking best = Greedy(p, false);
    if (best.Complete() && best.bins.size() <= 1)
        return best;
    const int lowest = std::max(1, (p.colours + p.capacity - 1) / std::max(p.capacity, 1));
    auto consider = [&](CPacking&& other) {
        if (Better(other, best))
            best = std::move(other);
    };
    consider(Greedy(p, true));
    // The other methods keep colour numbers in 256 bits: every machine's sub-palettes hold fewer.
    if (p.colours > kSetBits || (best.Complete() && int(best.bins.size()) <= lowest))
        return best;
    consider(OverloadAndRemove(p, lowest));
    if (p.sets.size() <= kMergeMost)
        consider(Merge(p));
    const int below = best.Complete() ? int(best.bins.size()) : p.most + 1;
    if (p.sets.size() <= kSearchMost && lowest < below)
        consider(Search(p, lowest, below));
    return best;
}

// The colour numbers of a machine: every colour of the picture moved to the nearest the
// machine shows, numbered as first met.
class CColourNumbers {
public:
    // `snap` off: every colour of the picture is its own (fixed colours are matched later).
    CColourNumbers(const CColourSpace& space, bool snap) : m_space(space), m_snap(snap), m_seen(kRawColours / 64, 0)
    {
        m_cache.fill({0xFFFFFFFFu, 0});
        // Levels move each channel alone: three lookups give the nearest colour.
        if (!space.IsFixed())
            for (int ch = 0; ch < 3; ++ch)
                for (int v = 0; v < 256; ++v)
                    m_levels[size_t(ch)][size_t(v)] = uint8_t(space.Nearest(uint32_t(v) << (16 - 8 * ch)) >> (16 - 8 * ch));
    }

    // -1 past the colours a packing numbers.
    int Of(uint32_t raw)
    {
        raw &= 0xFFFFFFu;
        Slot& slot = m_cache[size_t((raw * 2654435761u) >> 20) % kCacheSize];
        if (slot.raw == raw)
            return slot.id;
        const uint32_t shown = !m_snap ? raw : m_space.IsFixed() ? NearestFixed(raw) : NearestLevels(raw);
        if (uint64_t& word = m_seen[raw >> 6]; !(word >> (raw & 63) & 1)) {
            word |= uint64_t(1) << (raw & 63);
            m_snapped += shown != raw;
        }
        auto [at, added] = m_shown.try_emplace(shown, int(m_colours.size()));
        if (added) {
            if (int(m_colours.size()) >= kMostColourIds) {
                m_shown.erase(at);
                return -1;
            }
            m_colours.push_back(shown);
        }
        slot = {raw, at->second};
        return at->second;
    }
    const std::vector<uint32_t>& Colours() const { return m_colours; }
    int Snapped() const { return m_snapped; }

private:
    static constexpr size_t kRawColours = size_t(1) << 24;
    struct Slot {
        uint32_t raw;
        int id;
    };
    uint32_t NearestLevels(uint32_t raw) const
    {
        return uint32_t(m_levels[0][raw >> 16]) << 16 | uint32_t(m_levels[1][(raw >> 8) & 0xFF]) << 8 |
               m_levels[2][raw & 0xFF];
    }
    // The search of a fixed table, kept for every colour met.
    uint32_t NearestFixed(uint32_t raw)
    {
        auto [at, added] = m_fixed.try_emplace(raw, 0u);
        if (added)
            at->second = m_space.Nearest(raw);
        return at->second;
    }

    const CColourSpace& m_space;
    bool m_snap;
    std::array<Slot, kCacheSize> m_cache;
    std::array<std::array<uint8_t, 256>, 3> m_levels{};
    std::vector<uint64_t> m_seen;                 // picture colours met, one bit each
    std::unordered_map<uint32_t, uint32_t> m_fixed;  // picture colour to the nearest of a fixed table
    std::unordered_map<uint32_t, int> m_shown;  // machine colour to number
    std::vector<uint32_t> m_colours;            // by number
    int m_snapped = 0;
};

// Brightness as the eye weighs the channels, for ordering a sub-palette darkest first.
int Luma(uint32_t c) { return int(((c >> 16) & 0xFF) * 299 + ((c >> 8) & 0xFF) * 587 + (c & 0xFF) * 114); }

bool DarkerFirst(uint32_t a, uint32_t b)
{
    const int la = Luma(a), lb = Luma(b);
    return la != lb ? la < lb : (a & 0xFFFFFFu) < (b & 0xFFFFFFu);
}

// FNV-1a over a character's values in one orientation, then a final mix.
uint64_t HashForm(const std::vector<int16_t>& tile, int w, int h, bool across, bool down)
{
    uint64_t hash = 0xCBF29CE484222325ull;
    for (int y = 0; y < h; ++y) {
        const int16_t* row = tile.data() + size_t(down ? h - 1 - y : y) * size_t(w);
        for (int x = 0; x < w; ++x)
            hash = (hash ^ uint16_t(row[across ? w - 1 - x : x])) * 0x100000001B3ull;
    }
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    return hash ^ (hash >> 33);
}

std::string ColourList(const std::vector<uint32_t>& colours)
{
    std::string text;
    for (uint32_t c : colours)
        text += (text.empty() ? "" : " ") + ColourText(c);
    return text;
}

// "character (4, 1) at pixels 32,8: 17 colours (#000000 ...) fit no sub-palette of 15 with the rest"
// Problems of a picture's own indexes that packing its colours anew mends.
bool PackingMends(CheckProblemKind kind)
{
    return kind == CheckProblemKind::SpansSubPalettes || kind == CheckProblemKind::ColourPastPalette ||
           kind == CheckProblemKind::CharacterColours || kind == CheckProblemKind::ValueBeyondPlanes ||
           kind == CheckProblemKind::AttributeArea;
}

// Everything one packing works over.
class CPacker {
public:
    CPacker(const CBitmapData& picture, const CPackOptions& options, const CSystemRecord& system, CPackResult* result)
        : m_picture(picture), m_image(picture.image), m_options(options), m_system(system), m_result(result),
          m_numbers(system.limits.colours, !options.fixed)
    {
    }

    HRESULT Run(CBitmapData* packed);

private:
    bool Report(double share)
    {
        return !m_options.progress || m_options.progress(share);
    }
    bool Number();
    void CollectSets();
    bool KeepIndexes(CBitmapData* packed);
    HRESULT PackMade();
    HRESULT Refuse();
    bool Choose();
    void Write(CBitmapData* packed);

    CRect AreaPixels(size_t area) const
    {
        const int ax = int(area % size_t(m_areaColumns)), ay = int(area / size_t(m_areaColumns));
        const int x0 = ax * m_areaW * m_cw, y0 = ay * m_areaH * m_ch;
        return CRect(x0, y0, std::min(x0 + m_areaW * m_cw, m_image.sizex), std::min(y0 + m_areaH * m_ch, m_image.sizey));
    }

    const CBitmapData& m_picture;
    const CCharacter& m_image;
    const CPackOptions& m_options;
    const CSystemRecord& m_system;
    CPackResult* m_result;
    CColourNumbers m_numbers;

    int m_cw = 8, m_ch = 8, m_areaW = 1, m_areaH = 1;
    int m_columns = 0, m_rows = 0, m_areaColumns = 0, m_areaRows = 0;
    int m_size = 0;   // entries of one sub-palette
    int m_most = 1;   // sub-palettes the machine has
    bool m_shared = false;  // slot 0 of every sub-palette holds one colour
    int m_zero = -1;        // its colour number, if any

    std::vector<uint16_t> m_ids;          // the picture's colour numbers, pixel by pixel
    std::vector<ColourSet> m_sets;        // the areas' distinct colour sets
    std::vector<uint32_t> m_setOfArea;
    std::vector<int64_t> m_areasOfSet;

    std::vector<std::vector<uint32_t>> m_palettes;  // the sub-palettes' colours, slot by slot
    std::vector<uint32_t> m_binsOf;       // by colour number: the sub-palettes holding it
    std::vector<std::vector<int16_t>> m_slotOf;  // by sub-palette, by colour number: its slot or -1
    std::vector<uint32_t> m_choicesOfSet;  // sub-palettes that hold the whole set
    std::vector<int> m_subOfArea;
};

bool CPacker::Number()
{
    const size_t w = size_t(m_image.sizex), h = size_t(m_image.sizey);
    m_ids.resize(w * h);
    const bool colours = m_image.HoldsColours();
    std::vector<int> ofIndex;
    if (!colours)
        ofIndex.assign(size_t(std::max(m_picture.palette.capacity, 256)), -2);
    std::vector<int32_t> line(w);
    for (size_t y = 0; y < h; ++y) {
        if ((y & 63) == 0 && !Report(0.4 * double(y) / double(h)))
            return false;
        m_image.ReadRow(int(y), line.data());
        uint16_t* to = m_ids.data() + y * w;
        int32_t last = line[0] ^ 1;
        int lastId = 0;
        for (size_t x = 0; x < w; ++x) {
            const int32_t v = line[x];
            if (v != last) {
                if (colours) {
                    lastId = m_numbers.Of(uint32_t(v));
                } else if (v >= 0 && size_t(v) < ofIndex.size()) {
                    int& id = ofIndex[size_t(v)];
                    if (id == -2)
                        id = m_numbers.Of(m_picture.palette.ColourAt(v));
                    lastId = id;
                } else {
                    lastId = m_numbers.Of(m_picture.palette.ColourAt(v));
                }
                if (lastId < 0) {
                    m_result->problem = "the picture has more than " + std::to_string(kMostColourIds) +
                                        " colours that " + m_system.name + " shows";
                    return false;
                }
                last = v;
            }
            to[x] = uint16_t(lastId);
        }
    }
    return true;
}

void CPacker::CollectSets()
{
    const size_t areas = size_t(m_areaColumns) * size_t(m_areaRows);
    m_setOfArea.assign(areas, 0);
    std::vector<uint32_t> stamp(m_numbers.Colours().size(), 0);
    std::unordered_map<ColourSet, uint32_t, SetHash> known;
    ColourSet set;
    const size_t w = size_t(m_image.sizex);
    for (size_t a = 0; a < areas; ++a) {
        const CRect r = AreaPixels(a);
        set.clear();
        for (int y = r.top; y < r.bottom; ++y) {
            const uint16_t* row = m_ids.data() + size_t(y) * w;
            for (int x = r.left; x < r.right; ++x)
                if (stamp[row[x]] != a + 1) {
                    stamp[row[x]] = uint32_t(a + 1);
                    set.push_back(row[x]);
                }
        }
        std::sort(set.begin(), set.end());
        auto [it, added] = known.try_emplace(set, uint32_t(m_sets.size()));
        if (added) {
            m_sets.push_back(set);
            m_areasOfSet.push_back(0);
        }
        m_setOfArea[a] = it->second;
        ++m_areasOfSet[it->second];
    }
}

// With fixed colours, an indexed picture whose indexes name the same colours and already keep
// each area within one sub-palette is packed as it is.
bool CPacker::KeepIndexes(CBitmapData* packed)
{
    const CPaletteData& fixed = *m_options.fixed;
    if (m_image.HoldsColours())
        return false;
    const size_t areas = size_t(m_areaColumns) * size_t(m_areaRows);
    std::vector<int32_t> line(size_t(m_image.sizex));
    std::vector<int64_t> lo(areas, INT64_MAX), hi(areas, INT64_MIN);
    for (int y = 0; y < m_image.sizey; ++y) {
        m_image.ReadRow(y, line.data());
        for (int x = 0; x < m_image.sizex; ++x) {
            const int32_t v = line[size_t(x)];
            if (v < 0 || v >= fixed.count || ((fixed.ColourAt(v) ^ m_picture.palette.ColourAt(v)) & 0xFFFFFFu))
                return false;
            const size_t a = size_t(y / (m_ch * m_areaH)) * size_t(m_areaColumns) + size_t(x / (m_cw * m_areaW));
            lo[a] = std::min<int64_t>(lo[a], v);
            hi[a] = std::max<int64_t>(hi[a], v);
        }
    }
    std::vector<bool> used(size_t(m_most), false);
    for (size_t a = 0; a < areas; ++a) {
        const int64_t k = lo[a] / m_size;
        if (k >= m_most || hi[a] >= (k + 1) * m_size)
            return false;
        used[size_t(k)] = true;
    }
    packed->image = m_image;
    packed->palette = fixed;
    packed->gridx = m_picture.gridx;
    packed->gridy = m_picture.gridy;
    m_result->keptIndexes = true;
    m_result->subPalettes = int(std::count(used.begin(), used.end(), true));
    return true;
}

HRESULT CPacker::PackMade()
{
    const int capacity = m_result->capacity;
    // Which colour takes slot 0: the one asked for, or, where slot 0 is shared, each of the
    // colours most characters use, keeping the one that packs best.
    std::vector<int> zeros;
    if (m_shared && m_options.colourZero) {
        zeros.push_back(m_numbers.Of(*m_options.colourZero));
    } else if (m_shared) {
        std::vector<int64_t> areasWith(m_numbers.Colours().size(), 0);
        for (size_t s = 0; s < m_sets.size(); ++s)
            for (uint16_t c : m_sets[s])
                areasWith[c] += m_areasOfSet[s];
        std::vector<int> order(areasWith.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return areasWith[size_t(a)] != areasWith[size_t(b)] ? areasWith[size_t(a)] > areasWith[size_t(b)]
                                                                : m_numbers.Colours()[size_t(a)] < m_numbers.Colours()[size_t(b)];
        });
        order.resize(std::min<size_t>(order.size(), kZeroCandidates));
        zeros = order;
    }
    if (zeros.empty())
        zeros.push_back(-1);
    if (zeros[0] < 0 && m_options.colourZero)
        return m_result->problem = "the picture has too many colours", E_FAIL;

    // Colour numbers in the order of the colours, so that sets compare alike wherever they are.
    const std::vector<uint32_t>& colours = m_numbers.Colours();
    std::vector<uint16_t> rank(colours.size());
    {
        std::vector<int> order(colours.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) { return colours[size_t(a)] < colours[size_t(b)]; });
        for (size_t i = 0; i < order.size(); ++i)
            rank[size_t(order[i])] = uint16_t(i);
    }

    CPacking best;
    int bestZero = -1;
    bool have = false;
    for (int zero : zeros) {
        CProblem p;
        p.capacity = capacity;
        p.most = m_most;
        std::unordered_set<ColourSet, SetHash> seen;
        int oversize = 0;  // sets no sub-palette holds
        for (const ColourSet& s : m_sets) {
            ColourSet t;
            for (uint16_t c : s)
                if (int(c) != zero)
                    t.push_back(rank[c]);
            std::sort(t.begin(), t.end());
            oversize += int(t.size()) > capacity;
            if (!t.empty() && int(t.size()) <= capacity && seen.insert(t).second)
                p.sets.push_back(std::move(t));
        }
        std::sort(p.sets.begin(), p.sets.end(), [](const ColourSet& a, const ColourSet& b) {
            return a.size() != b.size() ? a.size() > b.size() : a < b;
        });
        // Sets inside a larger one go wherever it goes.
        std::vector<std::vector<uint32_t>> withColour(colours.size());
        std::vector<ColourSet> maximal;
        for (ColourSet& s : p.sets) {
            uint16_t rarest = s[0];
            for (uint16_t c : s)
                if (withColour[c].size() < withColour[rarest].size())
                    rarest = c;
            bool inside = false;
            for (uint32_t m : withColour[rarest])
                if (Missing(s, maximal[m]) == 0) {
                    inside = true;
                    break;
                }
            if (inside)
                continue;
            for (uint16_t c : s)
                withColour[c].push_back(uint32_t(maximal.size()));
            maximal.push_back(std::move(s));
        }
        p.sets = std::move(maximal);
        ColourSet all;
        for (const ColourSet& s : p.sets)
            MergeInto(all, s);
        p.colours = int(all.size());
        // The other methods number colours up to 256: the sets' own, renumbered.
        if (p.colours <= kSetBits) {
            std::vector<uint16_t> compact(colours.size(), 0);
            for (size_t i = 0; i < all.size(); ++i)
                compact[all[i]] = uint16_t(i);
            for (ColourSet& s : p.sets)
                for (uint16_t& c : s)
                    c = compact[c];
        }
        CPacking packing = Pack(p);
        packing.unplaced += oversize;
        if (p.colours <= kSetBits)
            for (ColourSet& bin : packing.bins)
                for (uint16_t& c : bin)
                    c = all[c];
        if (!have || Better(packing, best)) {
            best = std::move(packing);
            bestZero = zero;
            have = true;
        }
        if (!Report(0.55))
            return E_ABORT;
    }

    // Back from ranks to colour numbers, each sub-palette darkest first after slot 0.
    std::vector<uint16_t> ofRank(colours.size());
    for (size_t i = 0; i < rank.size(); ++i)
        ofRank[rank[i]] = uint16_t(i);
    m_zero = bestZero;
    m_result->method = best.method;
    if (bestZero >= 0)
        m_result->colourZero = colours[size_t(bestZero)];
    for (const ColourSet& bin : best.bins) {
        std::vector<uint32_t> ids;
        for (uint16_t r : bin)
            ids.push_back(ofRank[r]);
        std::sort(ids.begin(), ids.end(),
                  [&](uint32_t a, uint32_t b) { return DarkerFirst(colours[a], colours[b]); });
        if (m_shared)
            ids.insert(ids.begin(), bestZero >= 0 ? uint32_t(bestZero) : UINT32_MAX);
        m_palettes.push_back(std::move(ids));
    }
    return S_OK;
}

HRESULT CPacker::Refuse()
{
    const size_t areas = m_setOfArea.size();
    const std::vector<uint32_t>& colours = m_numbers.Colours();
    const size_t w = size_t(m_image.sizex);
    for (size_t a = 0; a < areas; ++a) {
        const uint32_t s = m_setOfArea[a];
        if (m_choicesOfSet[s])
            continue;
        CUnplacedCharacter& u = m_result->unplaced.emplace_back();
        const CRect r = AreaPixels(a);
        u.cell = {r.left / m_cw, r.top / m_ch};
        u.cells = {(r.Width() + m_cw - 1) / m_cw, (r.Height() + m_ch - 1) / m_ch};
        u.pixels = r;
        for (uint16_t c : m_sets[s])
            u.colours.push_back(colours[c]);
        std::sort(u.colours.begin(), u.colours.end(), DarkerFirst);
        // The sub-palette holding most of its colours, and its first pixel that one lacks.
        int best = -1, bestHeld = -1;
        for (size_t k = 0; k < m_palettes.size(); ++k) {
            int held = 0;
            for (uint16_t c : m_sets[s])
                held += (m_binsOf[c] >> k) & 1;
            if (held > bestHeld)
                best = int(k), bestHeld = held;
        }
        for (int y = r.top; y < r.bottom && u.pixel.x < 0; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const uint16_t c = m_ids[size_t(y) * w + size_t(x)];
                if (int(c) == m_zero && m_shared)
                    continue;
                if (best < 0 || !((m_binsOf[c] >> best) & 1)) {
                    u.pixel = {x, y};
                    u.colour = colours[c];
                    u.subPalette = m_binsOf[c] ? best : -1;
                    break;
                }
            }
    }
    return E_FAIL;
}

bool CPacker::Choose()
{
    const size_t areas = m_setOfArea.size();
    m_subOfArea.assign(areas, -1);
    const bool hflip = m_options.hflip && m_system.HasHFlip(), vflip = m_options.vflip && m_system.HasVFlip();
    std::unordered_set<uint64_t> used;
    std::vector<int16_t> tile(size_t(m_cw) * size_t(m_ch));
    const size_t w = size_t(m_image.sizex);
    // The key of a character under sub-palette k, shared by its mirror images.
    auto key = [&](int cx, int cy, int k) {
        std::fill(tile.begin(), tile.end(), 0);
        const int x0 = cx * m_cw, y0 = cy * m_ch;
        const int cw = std::min(m_cw, m_image.sizex - x0), ch = std::min(m_ch, m_image.sizey - y0);
        const std::vector<int16_t>& slot = m_slotOf[size_t(k)];
        for (int y = 0; y < ch; ++y) {
            const uint16_t* from = m_ids.data() + size_t(y0 + y) * w + size_t(x0);
            for (int x = 0; x < cw; ++x)
                tile[size_t(y) * size_t(m_cw) + size_t(x)] = slot[from[x]];
        }
        uint64_t h = HashForm(tile, m_cw, m_ch, false, false);
        if (hflip)
            h = std::min(h, HashForm(tile, m_cw, m_ch, true, false));
        if (vflip)
            h = std::min(h, HashForm(tile, m_cw, m_ch, false, true));
        if (hflip && vflip)
            h = std::min(h, HashForm(tile, m_cw, m_ch, true, true));
        return h;
    };
    auto cellsOf = [&](size_t a, auto&& each) {
        const CRect r = AreaPixels(a);
        for (int cy = r.top / m_ch; cy * m_ch < r.bottom; ++cy)
            for (int cx = r.left / m_cw; cx * m_cw < r.right; ++cx)
                each(cx, cy);
    };
    // Areas with one choice first: the characters they fix are the ones to reuse.
    for (size_t a = 0; a < areas; ++a) {
        const uint32_t choices = m_choicesOfSet[m_setOfArea[a]];
        if (std::popcount(choices) != 1)
            continue;
        const int k = std::countr_zero(choices);
        m_subOfArea[a] = k;
        cellsOf(a, [&](int cx, int cy) { used.insert(key(cx, cy, k)); });
    }
    if (!Report(0.7))
        return false;
    for (size_t a = 0; a < areas; ++a) {
        uint32_t choices = m_choicesOfSet[m_setOfArea[a]];
        if (std::popcount(choices) <= 1)
            continue;
        int best = -1, bestReused = -1;
        std::vector<uint64_t> keys, bestKeys;
        for (; choices; choices &= choices - 1) {
            const int k = std::countr_zero(choices);
            keys.clear();
            int reused = 0;
            cellsOf(a, [&](int cx, int cy) {
                keys.push_back(key(cx, cy, k));
                reused += used.count(keys.back()) > 0;
            });
            if (reused > bestReused)
                best = k, bestReused = reused, bestKeys = keys;
        }
        m_subOfArea[a] = best;
        used.insert(bestKeys.begin(), bestKeys.end());
    }
    return true;
}

void CPacker::Write(CBitmapData* packed)
{
    const std::vector<uint32_t>& colours = m_numbers.Colours();
    // The palette: the sub-palettes in turn, entries no colour took given slot 0's colour (black
    // where there is none), so that every entry is one the machine shows.
    std::vector<uint32_t> table;
    const bool fixed = m_options.fixed != nullptr;
    if (fixed) {
        const int n = std::clamp(m_options.fixed->count, 0, m_options.fixed->capacity);
        table.assign(m_options.fixed->colours.get(), m_options.fixed->colours.get() + n);
    } else {
        for (const std::vector<uint32_t>& sub : m_palettes) {
            const uint32_t filler = !sub.empty() && sub[0] != UINT32_MAX ? colours[sub[0]] : 0x000000u;
            for (int i = 0; i < m_size; ++i)
                table.push_back(size_t(i) < sub.size() && sub[size_t(i)] != UINT32_MAX ? colours[sub[size_t(i)]]
                                                                                       : filler);
        }
    }
    packed->palette.SetColours(int(table.size()), table.data());
    packed->gridx = m_cw;
    packed->gridy = m_ch;
    CCharacter& image = packed->image;
    image.Resize(m_image.sizex, m_image.sizey, 8);
    const size_t w = size_t(m_image.sizex);
    std::vector<int32_t> line(w);
    for (int y = 0; y < m_image.sizey; ++y) {
        const uint16_t* from = m_ids.data() + size_t(y) * w;
        const size_t areaRow = size_t(y / (m_ch * m_areaH)) * size_t(m_areaColumns);
        const int span = m_cw * m_areaW;
        for (size_t x = 0; x < w; ++x) {
            const int k = m_subOfArea[areaRow + x / size_t(span)];
            line[x] = int32_t(k * m_size + m_slotOf[size_t(k)][from[x]]);
        }
        image.WriteRow(y, line.data());
    }
    image.offsetx = m_image.offsetx;
    image.offsety = m_image.offsety;
}

HRESULT CPacker::Run(CBitmapData* packed)
{
    const CSystemLimits& limits = m_system.limits;
    m_cw = m_options.charWidth;
    m_ch = m_options.charHeight;
    if (m_image.sizex <= 0 || m_image.sizey <= 0 || !m_image.HasPixels())
        return m_result->problem = "the picture is empty", E_FAIL;
    if (m_cw < 1 || m_ch < 1 || m_cw > kMaxSide || m_ch > kMaxSide)
        return m_result->problem = "a character is 1 to " + std::to_string(kMaxSide) + " pixels across and down", E_FAIL;
    if (limits.charWidth <= 0)
        return m_result->problem = m_system.name + " has no characters to give sub-palettes", E_FAIL;
    m_size = limits.subPaletteSize > 0 ? limits.subPaletteSize : int(std::min<int64_t>(limits.paletteSize, 256));
    m_most = limits.subPaletteSize > 0 ? std::clamp(limits.subPalettes, 1, kMostSubPalettes) : 1;
    m_shared = limits.colour0Transparent || m_options.colourZero.has_value();
    m_result->capacity = m_shared && !m_options.fixed ? m_size - 1 : m_size;
    const CSize area = AttributeArea(m_system);
    m_areaW = std::max(area.cx, 1);
    m_areaH = std::max(area.cy, 1);
    m_columns = (m_image.sizex + m_cw - 1) / m_cw;
    m_rows = (m_image.sizey + m_ch - 1) / m_ch;
    m_areaColumns = (m_columns + m_areaW - 1) / m_areaW;
    m_areaRows = (m_rows + m_areaH - 1) / m_areaH;

    if (m_options.fixed && KeepIndexes(packed))
        return S_OK;
    if (!Number())
        return m_result->problem.empty() ? E_ABORT : E_FAIL;
    m_result->colours = int(m_numbers.Colours().size());
    m_result->snapped = m_numbers.Snapped();
    CollectSets();
    if (!Report(0.5))
        return E_ABORT;

    const std::vector<uint32_t>& colours = m_numbers.Colours();
    if (m_options.fixed) {
        // A picture colour takes the fixed entries equal to it, or else those equal to the
        // nearest colour the machine shows; the first such entry of a sub-palette is its place.
        const CPaletteData& fixed = *m_options.fixed;
        const int entries = std::clamp(fixed.count, 0, m_size * m_most);
        m_palettes.assign(size_t((entries + m_size - 1) / m_size), {});
        std::unordered_map<uint32_t, std::vector<int>> entriesOf;
        for (int i = 0; i < entries; ++i) {
            entriesOf[fixed.ColourAt(i) & 0xFFFFFFu].push_back(i);
            m_palettes[size_t(i / m_size)].push_back(UINT32_MAX);
        }
        m_binsOf.assign(colours.size(), 0);
        m_slotOf.assign(m_palettes.size(), std::vector<int16_t>(colours.size(), -1));
        for (size_t id = 0; id < colours.size(); ++id) {
            auto found = entriesOf.find(colours[id]);
            if (found == entriesOf.end())
                found = entriesOf.find(m_system.limits.colours.Nearest(colours[id]));
            if (found == entriesOf.end())
                continue;
            for (int i : found->second) {
                const size_t k = size_t(i / m_size);
                if (m_slotOf[k][id] < 0) {
                    m_slotOf[k][id] = int16_t(i % m_size);
                    m_binsOf[id] |= uint32_t(1) << k;
                }
            }
        }
    } else {
        if (HRESULT hr = PackMade(); FAILED(hr))
            return hr;
        m_binsOf.assign(colours.size(), 0);
        m_slotOf.assign(m_palettes.size(), std::vector<int16_t>(colours.size(), -1));
        for (size_t k = 0; k < m_palettes.size(); ++k)
            for (size_t i = 0; i < m_palettes[k].size(); ++i)
                if (const uint32_t id = m_palettes[k][i]; id != UINT32_MAX && m_slotOf[k][id] < 0) {
                    m_slotOf[k][id] = int16_t(i);
                    m_binsOf[id] |= uint32_t(1) << k;
                }
    }
    // The shared colour is in every sub-palette, at slot 0.
    const uint32_t everySub = m_palettes.empty() ? 0 : uint32_t((uint64_t(1) << m_palettes.size()) - 1);
    m_choicesOfSet.assign(m_sets.size(), 0);
    for (size_t s = 0; s < m_sets.size(); ++s) {
        uint32_t choices = everySub;
        for (uint16_t c : m_sets[s])
            if (!(m_shared && !m_options.fixed && int(c) == m_zero))
                choices &= m_binsOf[c];
        m_choicesOfSet[s] = choices;
    }
    if (!m_options.fixed && m_zero >= 0)
        for (size_t k = 0; k < m_palettes.size(); ++k)
            m_slotOf[k][size_t(m_zero)] = 0;
    if (std::find(m_choicesOfSet.begin(), m_choicesOfSet.end(), 0u) != m_choicesOfSet.end())
        return Refuse();

    if (!Choose() || !Report(0.85))
        return E_ABORT;
    std::vector<bool> used(m_palettes.size(), false);
    for (int k : m_subOfArea)
        used[size_t(k)] = true;
    m_result->subPalettes = int(std::count(used.begin(), used.end(), true));
    Write(packed);
    Report(1.0);
    return S_OK;
}

}  // namespace

CSize AttributeArea(const CSystemRecord& system)
{
    const int side = std::max(system.limits.attributeArea, 1);
    return {side, side};
}

bool NeedsPacking(const CBitmapData& picture, const CSystemRecord& system, bool flips)
{
    if (picture.image.HoldsColours())
        return true;
    CSystemCheck check(system);
    check.UseFlips(flips);
    check.Check(picture);
    return NeedsPacking(picture, check);
}

bool NeedsPacking(const CBitmapData& picture, const CSystemCheck& check)
{
    if (picture.image.HoldsColours())
        return true;
    const auto counts = check.ProblemCounts();
    for (int k = 0; k < kCheckProblemKinds; ++k)
        if (counts[size_t(k)] > 0 && PackingMends(CheckProblemKind(k)))
            return true;
    return false;
}

std::string UnplacedText(const CUnplacedCharacter& u, const CSystemRecord& system, const CPackResult& packing,
                         const std::string& fixedName)
{
    std::string place = u.cells == CSize(1, 1)
                            ? "character (" + std::to_string(u.cell.x) + ", " + std::to_string(u.cell.y) + ")"
                            : "characters (" + std::to_string(u.cell.x) + ", " + std::to_string(u.cell.y) + ") to (" +
                                  std::to_string(u.cell.x + u.cells.cx - 1) + ", " +
                                  std::to_string(u.cell.y + u.cells.cy - 1) + "), which share a sub-palette,";
    place += " at pixels " + std::to_string(u.pixels.left) + "," + std::to_string(u.pixels.top) + ": ";
    if (!fixedName.empty() && u.pixel.x >= 0) {
        const std::string pixel = "pixel " + std::to_string(u.pixel.x) + "," + std::to_string(u.pixel.y) + " is " +
                                  ColourText(u.colour);
        if (u.subPalette < 0)
            return place + pixel + ", a colour \"" + fixedName + "\" does not have";
        return place + pixel + ", which sub-palette " + std::to_string(u.subPalette) +
               " (holding its other colours) does not have";
    }
    const int n = int(u.colours.size());
    std::vector<uint32_t> shown(u.colours.begin(), u.colours.begin() + std::min<size_t>(u.colours.size(), kColoursShown));
    const std::string list = ColourList(shown) + (u.colours.size() > kColoursShown ? " ..." : "");
    if (n > packing.capacity + (packing.colourZero ? 1 : 0))
        return place + std::to_string(n) + " colours (" + list + "), more than one " + system.name +
               " sub-palette holds (" +
               (packing.colourZero ? std::to_string(packing.capacity + 1) + ", colour 0 shared by all)"
                                   : std::to_string(packing.capacity) + ")");
    return place + std::to_string(n) + (n == 1 ? " colour (" : " colours (") + list + ") that no " + system.name +
           " sub-palette holds beside the others";
}

std::string UnplacedHeading(const CPackResult& packing, const CSystemRecord& system)
{
    const size_t n = packing.unplaced.size();
    const bool areas = AttributeArea(system) != CSize(1, 1);
    return std::to_string(n) + " " +
           (areas ? (n == 1 ? "attribute area fits" : "attribute areas fit") : (n == 1 ? "character fits" : "characters fit")) +
           " no " + system.name + " sub-palette";
}

CPackOptions PackOptionsFor(const CTileMapOptions& options, const CPaletteData* fixed)
{
    CPackOptions po;
    po.systemtype = options.systemtype;
    po.charWidth = options.charWidth;
    po.charHeight = options.charHeight;
    po.hflip = options.hflip;
    po.vflip = options.vflip;
    po.fixed = fixed;
    return po;
}

HRESULT PackPicture(const CBitmapData& picture, const CPackOptions& options, CBitmapData* packed,
                    CPackResult* result)
{
    *result = CPackResult();
    const CSystemRecord* system = TypeRegistry().FindSystem(options.systemtype);
    if (!system) {
        result->problem = "the system is not known";
        return E_FAIL;
    }
    CPacker packer(picture, options, *system, result);
    return packer.Run(packed);
}

bool IndexWithPalette(CBitmapData& picture, const CPaletteData& palette)
{
    CCharacter& image = picture.image;
    if (!image.HoldsColours() || palette.count < 1)
        return false;
    std::unordered_map<uint32_t, int32_t> indexOf;
    for (int i = std::min(palette.count, kMaxIndexedColours) - 1; i >= 0; --i)
        indexOf[palette.ColourAt(i) & 0xFFFFFF] = i;
    std::vector<int32_t> indexes = image.Values();
    for (int32_t& v : indexes) {
        auto found = indexOf.find(uint32_t(v) & 0xFFFFFF);
        if (found == indexOf.end())
            return false;
        v = found->second;
    }
    // Indexes of up to 256 colours: one byte a pixel.
    CCharacter indexed;
    indexed.Resize(image.sizex, image.sizey, 8);
    indexed.offsetx = image.offsetx;
    indexed.offsety = image.offsety;
    indexed.SetValues(indexes);
    image.TakeRaster(indexed);
    picture.palette = palette;
    return true;
}
