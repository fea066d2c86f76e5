// CPaletteData: the colour table with its ranges, its XML element and its file formats.
#include "model/palette.h"

#include <algorithm>
#include <climits>

#include "formats/palettefile.h"
#include "model/limits.h"
#include "model/typeregistry.h"
#include "xml/xmlreader.h"
#include "xml/xmlwriter.h"

namespace {

constexpr int kMinCapacity = 256;  // any 8-bit value can be looked up without a bounds test

const CFileFormat<CPaletteData> kPaletteFormats[] = {
    {".xml", nullptr, [](CPaletteData& p, const CFilePath& f) { return p.LoadXml(f); },
     [](CPaletteData& p, const CFilePath& f) { return p.SaveXml(f); }},
    {".cop", nullptr, [](CPaletteData& p, const CFilePath& f) { return LoadPaletteFile(p, f); },
     [](CPaletteData& p, const CFilePath& f) { return SavePaletteFile(p, f); }},
};

}  // namespace

CPaletteData::CPaletteData() : CDataObject(GUID{}, kTypePalette) {}

CPaletteData::CPaletteData(const CPaletteData& other) : CDataObject(other.guid, kTypePalette)
{
    *this = other;
}

CPaletteData& CPaletteData::operator=(const CPaletteData& other)
{
    if (this == &other)
        return *this;
    SetColours(other.count, other.colours.get());
    ranges = other.ranges;
    return *this;
}

CPaletteData::~CPaletteData() = default;

void CPaletteData::SetSize(int n)
{
    if (!ColourCountWithinLimits(n))
        n = 0;
    count = n;
    capacity = std::max(n, kMinCapacity);
    colours = std::make_unique<uint32_t[]>(size_t(capacity));
    std::fill_n(colours.get(), capacity, kUnsetColour);
}

void CPaletteData::SetColours(int n, const uint32_t* values)
{
    SetSize(n);
    if (count > 0 && values)
        std::copy_n(values, count, colours.get());
}

void CPaletteData::MakeDefault()
{
    SetSize(256);
    for (uint32_t i = 0; i < 256; ++i)
        colours[i] = ((47 * i) % 256) << 16 | ((123 * i) % 256) << 8 | ((197 * i) % 256);
}

HRESULT CPaletteData::WriteXml(CXmlWriter& w)
{
    w.BeginElement("Palette");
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
    return path.ExtensionIs(std::string_view(".cop"));
}

std::span<const CFileFormat<CPaletteData>> PaletteFormats()
{
    return kPaletteFormats;
}
