// CCharacter: one pixel image, its resizing and its XML element "Character".
#include "model/character.h"

#include <algorithm>

#include "io/hostfile.h"
#include "model/limits.h"
#include "model/loadcontext.h"
#include "model/typeregistry.h"
#include "xml/xmlreader.h"
#include "xml/xmlwriter.h"

namespace {
constexpr int kFirstColourPlanes = 9;  // from here on a value is a colour, stored in four bytes
constexpr size_t kHugePagePixels = size_t(1) << 20;  // rasters from 4 MB up ask for huge pages
}

CCharacter::CCharacter() : CDataObject(GUID{}, kTypeCharacter) {}

CCharacter::CCharacter(const CCharacter& other) : CDataObject(other.guid, kTypeCharacter)
{
    *this = other;
}

CCharacter& CCharacter::operator=(const CCharacter& other)
{
    if (this == &other)
        return *this;
    sizex = other.sizex;
    sizey = other.sizey;
    offsetx = other.offsetx;
    offsety = other.offsety;
    numplanes = other.numplanes;
    pixels = other.pixels;
    return *this;
}

void CCharacter::Resize(int w, int h, int planes)
{
    numplanes = planes;
    pixels.clear();
    // Until the new pixels are there the raster is empty, so that a refusal leaves it whole.
    sizex = sizey = 0;
    // Negative sides would multiply to a positive count; they and oversized rasters leave 0 x 0.
    if (!SizeWithinLimits(w, h)) {
        pixels.shrink_to_fit();
        return;
    }
    const size_t n = size_t(w) * size_t(h);
    SpendOnLoad(int64_t(n));
    if (n >= kHugePagePixels) {
        // Reserved first, so that the hint comes before the zeros touch the memory.
        pixels.reserve(n);
        hostfile::AdviseHugePages(pixels.data(), n * sizeof(int32_t));
    }
    pixels.assign(n, 0);
    sizex = w;
    sizey = h;
}

void CCharacter::ResizeKeeping(int w, int h)
{
    if (!SizeWithinLimits(w, h)) {
        Resize(0, 0, numplanes);
        return;
    }
    std::vector<int32_t> old = std::move(pixels);
    int oldWidth = sizex, oldHeight = sizey;
    Resize(w, h, numplanes);
    int keepWidth = std::min(w, oldWidth), keepHeight = std::min(h, oldHeight);
    for (int y = 0; y < keepHeight; ++y)
        std::copy_n(old.data() + size_t(y) * size_t(oldWidth), keepWidth, Row(y));
}

HRESULT CCharacter::WriteXml(CXmlWriter& w)
{
    w.BeginElement("Character");
    w.WriteInt("sizex", sizex);
    w.WriteInt("sizey", sizey);
    w.WriteInt("numplanes", numplanes);
    w.WriteInt("offsetx", offsetx);
    w.WriteInt("offsety", offsety);
    if (numplanes < kFirstColourPlanes) {
        std::vector<uint8_t> bytes(pixels.size());
        std::transform(pixels.begin(), pixels.end(), bytes.begin(), [](int32_t v) { return uint8_t(v); });
        w.WriteByteBlock("data1", int(bytes.size()), bytes.data());
    } else {
        w.WriteIntBlock("data4", int(pixels.size()), pixels.data());
    }
    w.EndElement("Character");
    return S_OK;
}

HRESULT CCharacter::ReadXml(CXmlReader& r)
{
    r.OpenElement("Character");
    int w = r.ReadInt("sizex", 0);
    int h = r.ReadInt("sizey", 0);
    int p = r.ReadInt("numplanes", 0);
    offsetx = r.ReadInt("offsetx", 0);
    offsety = r.ReadInt("offsety", 0);
    // The size is believed only as far as the data goes: a raster without its block gets no pixels,
    // or a few bytes of file could ask for a gigabyte. A block shorter than the raster fills its first
    // pixels; one longer belongs to some other size, and the pixels then stay 0.
    if (p < kFirstColourPlanes) {
        std::vector<uint8_t> bytes = r.ReadByteBlock("data1");
        Resize(bytes.empty() ? 0 : w, bytes.empty() ? 0 : h, p);
        if (!bytes.empty() && bytes.size() <= pixels.size())
            std::copy(bytes.begin(), bytes.end(), pixels.begin());
    } else {
        std::vector<int32_t> values = r.ReadIntBlock("data4");
        Resize(values.empty() ? 0 : w, values.empty() ? 0 : h, p);
        if (!values.empty() && values.size() <= pixels.size())
            std::copy(values.begin(), values.end(), pixels.begin());
    }
    r.CloseElement("Character");
    return S_OK;
}
