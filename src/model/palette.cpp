// CPaletteData: the colour table with its ranges, its XML element and its file formats.
#include "model/palette.h"

#include <algorithm>
#include <climits>

#include "formats/jsonform.h"
#include "formats/palettefile.h"
#include "model/limits.h"
#include "model/typeregistry.h"
#include "xml/xmlreader.h"
#include "xml/xmlwriter.h"

namespace {

// Holds a table of 32-bit colours and the ranges that cycle within it, and works out how the table
// looks at a given moment. SetSize allocates the table, and assignment, the default palette and
// XML reading all go through it. Cycling depends only on elapsed microseconds: RangeCycles picks
// the ranges, CycleSteps turns time into whole steps, and CycleColours turns the entries in an
// output palette. Loading and saving pick a handler from one table of formats.
constexpr int kMinCapacity = 256;  // any 8-bit value can be looked up without a bounds test

const CFileFormat<CPaletteData> kPaletteFormats[] = {
    {".xml", nullptr, [](CPaletteData& p, const CFilePath& f) { return p.LoadXml(f); },
     [](CPaletteData& p, const CFilePath& f) { return p.SaveXml(f); }},
    {".cop", nullptr, [](CPaletteData& p, const CFilePath& f) { return LoadPaletteFile(p, f); },
     [](CPaletteData& p, const CFilePath& f) { return SavePaletteFile(p, f); }},
    {".json", nullptr, LoadJsonPalette, [](CPaletteData& p, const CFilePath& f) { return SaveJsonPalette(p, f); }},
};

}  // namespace

CPaletteData::CPaletteData() : CDataObject(GUID{}, kTypePalette) {}

// The copy takes the other palette's guid as well; plain assignment leaves the target's guid
// alone.
CPaletteData::CPaletteData(const CPaletteData& other) : CDataObject(other.guid, kTypePalette)
{
    *this = other;
}

CPaletteData& CPaletteData::operator=(const CPaletteData& other)
{
    // Without this test SetColours would free the table and then copy from the freed memory.
    if (this == &other)
        return *this;
    SetColours(other.count, other.colours.get());
    ranges = other.ranges;
    return *this;
}

CPaletteData::~CPaletteData() = default;

void CPaletteData::SetSize(int n)
{
    // A refused size gives an empty palette, not a clamped one, yet the table is still allocated.
    // With n = 16, count is 16, capacity 256, and entries 16 to 255 hold kUnsetColour.
    if (!ColourCountWithinLimits(n))
        n = 0;
    count = n;
    capacity = std::max(n, kMinCapacity);
    colours = std::make_unique<uint32_t[]>(size_t(capacity));
    std::fill_n(colours.get(), capacity, kUnsetColour);
}

void CPaletteData::SetColours(int n, const uint32_t* values)
{
    // The old table is freed here, so values must not point into it.
    SetSize(n);
    // Tests count, not n: after a refused size it is 0 and nothing is copied.
    if (count > 0 && values)
        std::copy_n(values, count, colours.get());
}

namespace {

// The range's entries that lie within the colours in use; empty when fewer than two do.
struct CRangeSpan {
    int32_t first = 0;
    int32_t length = 0;
};

CRangeSpan SpanOf(const CColourRange& range, int32_t count)
{
    // The ends may come in either order and may lie outside the table. With 256 colours, 300 and
    // 250 give first 250 and length 6.
    const int64_t first = std::max<int64_t>(std::min(range.first, range.last), 0);
    const int64_t last = std::min<int64_t>(std::max(range.first, range.last), int64_t(count) - 1);
    if (last <= first)
        return {};
    return {int32_t(first), int32_t(last - first + 1)};
}

}  // namespace

bool RangeCycles(const CColourRange& range, int32_t count)
{
    return range.active != 0 && range.rate > 0 && SpanOf(range, count).length >= 2;
}

bool HasCyclingRange(const CPaletteData& palette)
{
    // The clamp keeps SpanOf from reaching past the allocated entries.
    const int32_t count = std::clamp(palette.count, 0, palette.capacity);
    return palette.colours && std::any_of(palette.ranges.begin(), palette.ranges.end(),
                                          [count](const CColourRange& r) { return RangeCycles(r, count); });
}

bool SameColours(const CPaletteData& a, const CPaletteData& b)
{
    // Capacity and guid play no part, nor do entries from count on.
    if (a.count != b.count || a.ranges != b.ranges)
        return false;
    for (int i = 0; i < a.count; ++i)
        if (a.ColourAt(i) != b.ColourAt(i))
            return false;
    return true;
}

// Steps are counted exactly: microseconds x rate x 60 over 16384 x 10^6 overflows 64 bits within days.
int64_t CycleSteps(const CColourRange& range, int64_t microseconds)
{
    if (range.rate <= 0 || microseconds <= 0)
        return 0;
    // Division drops the unfinished step: a rate of 8192 over 1,000,000 microseconds gives 30
    // steps.
    const __int128 units = __int128(microseconds) * range.rate * kCycleStepsPerSecond;
    return int64_t(units / (__int128(kCycleRateUnitsPerStep) * 1000000));
}

int64_t UntilNextCycleStep(const CColourRange& range, int64_t microseconds)
{
    // -1 means no step will ever come. The active field is not looked at here, so a caller has to
    // ask RangeCycles for that.
    if (range.rate <= 0)
        return -1;
    const int64_t now = std::max<int64_t>(microseconds, 0);
    const __int128 perStep = __int128(kCycleRateUnitsPerStep) * 1000000;   // units of one step
    const __int128 speed = __int128(range.rate) * kCycleStepsPerSecond;    // units a microsecond
    const __int128 next = (__int128(CycleSteps(range, now)) + 1) * perStep;
    // Rounded up, since a wait rounded down would end before the step. At rate 16384 a step takes
    // 16666.67 microseconds, so from 0 the answer is 16667.
    const __int128 at = (next + speed - 1) / speed;                        // first microsecond there
    return int64_t(std::min<__int128>(at - now, INT64_MAX));
}

void CycleColours(const CPaletteData& palette, int64_t microseconds, CPaletteData& out)
{
    // An output of the same shape keeps its table, so repeated calls need no new allocation.
    if (out.capacity != palette.capacity || out.count != palette.count || !out.colours)
        out.SetSize(palette.count);
    // Each call starts again from the source colours, so microseconds is the whole time elapsed,
    // not the time since the last call.
    if (palette.colours && out.colours)
        std::copy_n(palette.colours.get(), std::min(palette.capacity, out.capacity), out.colours.get());
    out.ranges = palette.ranges;
    if (!palette.colours)
        return;
    const int32_t count = std::clamp(palette.count, 0, palette.capacity);
    for (const CColourRange& range : palette.ranges) {
        // Passing this test also means a span of at least 2, so the remainders below never divide
        // by zero.
        if (!RangeCycles(range, count))
            continue;
        const CRangeSpan span = SpanOf(range, count);
        int64_t shift = CycleSteps(range, microseconds) % span.length;
        // Turning back by shift equals turning forward by the rest of the span; the remainder
        // keeps a shift of 0 at 0.
        if (range.active & kRangeReverse)
            shift = (span.length - shift) % span.length;
        // Forward by shift: entry first + k shows what first + k - shift held. Ranges that overlap
        // turn one after the other, each over what the ones before it left.
        uint32_t* entries = out.colours.get() + span.first;
        // std::rotate turns left, hence length - shift: A B C D with shift 1 becomes D A B C.
        std::rotate(entries, entries + (span.length - shift) % span.length, entries + span.length);
    }
}

void CPaletteData::MakeDefault()
{
    SetSize(256);
    // The multipliers are odd, so each of the three low bytes takes every value from 0 to 255
    // once. Entry 1 is 0x2F7BC5.
    for (uint32_t i = 0; i < 256; ++i)
        colours[i] = ((47 * i) % 256) << 16 | ((123 * i) % 256) << 8 | ((197 * i) % 256);
}

HRESULT CPaletteData::WriteXml(CXmlWriter& w)
{
    w.BeginElement("Palette");
    // Writes count entries, not capacity, so the unset padding stays out of the file.
    w.WriteIntBlock("colours", count, reinterpret_cast<const int32_t*>(colours.get()));
    w.BeginList("ColourRanges", int(ranges.size()));
    for (const CColourRange& range : ranges) {
        w.BeginElement("ColourRange");
        w.WriteInt("first", range.first);
        w.WriteInt("last", range.last);
        w.WriteInt("rate", range.rate);
        w.WriteInt("active", range.active);
        w.EndElement("ColourRange");
    }
    w.EndElement("ColourRanges");
    w.EndElement("Palette");
    return S_OK;
}

HRESULT CPaletteData::ReadXml(CXmlReader& r)
{
    r.OpenElement("Palette");
    std::vector<int32_t> v = r.ReadIntBlock("colours");
    // An empty block leaves the present colours in place, while the ranges are replaced in either
    // case.
    if (!v.empty()) {
        // A block beyond the limit is refused by SetSize; the size is clipped first so it cannot wrap.
        int n = int(std::min<size_t>(v.size(), size_t(kMaxColours) + 1));
        SetColours(n, reinterpret_cast<const uint32_t*>(v.data()));
    }
    int n = r.OpenList("ColourRanges");
    ranges.clear();
    for (int i = 0; i < n; ++i) {
        CColourRange range;
        r.OpenElement("ColourRange");
        // The ends are stored as read, since SpanOf clips them at each use. A missing rate or
        // active becomes 0, which RangeCycles takes as not cycling.
        range.first = r.ReadInt("first", 0);
        range.last = r.ReadInt("last", 0);
        range.rate = r.ReadInt("rate", 0);
        range.active = r.ReadInt("active", 0);
        r.CloseElement("ColourRange");
        ranges.push_back(range);
    }
    r.CloseElement("ColourRanges");
    r.CloseElement("Palette");
    return S_OK;
}

HRESULT CPaletteData::SaveFile(const CFilePath& path)
{
    return SaveByExtension(*this, PaletteFormats(), path);
}

HRESULT CPaletteData::LoadFile(const CFilePath& path)
{
    return LoadByExtension(*this, PaletteFormats(), path);
}

bool IsPaletteFileExtension(const CFilePath& path)
{
    // True for .cop alone, so it does not tell whether LoadFile has a handler: .xml and .json are
    // in the format table too.
    return path.ExtensionIs(std::string_view(".cop"));
}

std::span<const CFileFormat<CPaletteData>> PaletteFormats()
{
    return kPaletteFormats;
}
