// CCharacter: one pixel image, its resizing and its XML element "Character".
#include "model/character.h"

#include <algorithm>
#include <cstring>

#include "canvas/pixelrows.h"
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
    const size_t n = other.PixelCount();
    m_bytes.reset();
    m_words.reset();
    if (other.m_words) {
        m_words.reset(new int32_t[n]);
        std::copy_n(other.m_words.get(), n, m_words.get());
    } else if (other.m_bytes) {
        m_bytes.reset(new uint8_t[n]);
        std::copy_n(other.m_bytes.get(), n, m_bytes.get());
    }
    return *this;
}

void CCharacter::Make(int w, int h, int planes, bool zero)
{
    numplanes = planes;
    m_bytes.reset();
    m_words.reset();
    // Until the new pixels are there the raster is empty, so that a refusal leaves it whole.
    sizex = sizey = 0;
    // Negative sides would multiply to a positive count; they and oversized rasters leave 0 x 0.
    if (!SizeWithinLimits(w, h) || w <= 0 || h <= 0) {
        sizex = SizeWithinLimits(w, h) ? w : 0;
        sizey = SizeWithinLimits(w, h) ? h : 0;
        return;
    }
    const size_t n = size_t(w) * size_t(h);
    SpendOnLoad(int64_t(n));
    sizex = w;
    sizey = h;
    const bool wide = planes >= kFirstColourPlanes;
    // The hint comes before anything touches the memory; new[] leaves it untouched.
    if (wide) {
        m_words.reset(new int32_t[n]);
        if (n >= kHugePagePixels)
            hostfile::AdviseHugePages(m_words.get(), n * sizeof(int32_t));
        if (zero)
            std::fill_n(m_words.get(), n, 0);
    } else {
        m_bytes.reset(new uint8_t[n]);
        if (n >= kHugePagePixels)
            hostfile::AdviseHugePages(m_bytes.get(), n);
        if (zero)
            std::fill_n(m_bytes.get(), n, uint8_t(0));
    }
}

void CCharacter::Resize(int w, int h, int planes)
{
    Make(w, h, planes, true);
}

void CCharacter::Allocate(int w, int h, int planes)
{
    Make(w, h, planes, false);
}

void CCharacter::TakeRaster(CCharacter& other)
{
    sizex = other.sizex;
    sizey = other.sizey;
    numplanes = other.numplanes;
    offsetx = other.offsetx;
    offsety = other.offsety;
    m_bytes = std::move(other.m_bytes);
    m_words = std::move(other.m_words);
    other.sizex = other.sizey = 0;
}

void CCharacter::Widen()
{
    if (m_words)
        return;
    const size_t n = PixelCount();
    if (!m_bytes)
        return;
    std::unique_ptr<int32_t[]> words(new int32_t[n]);
    if (n >= kHugePagePixels)
        hostfile::AdviseHugePages(words.get(), n * sizeof(int32_t));
    WidenBytes(m_bytes.get(), words.get(), ptrdiff_t(n));
    m_bytes.reset();
    m_words = std::move(words);
}

void CCharacter::ReadRow(int y, int32_t* values) const
{
    if (m_words)
        std::copy_n(Row32(y), sizex, values);
    else if (m_bytes)
        WidenBytes(Row8(y), values, sizex);
}

void CCharacter::WriteRow(int y, const int32_t* values)
{
    if (!HasPixels())
        return;
    if (!m_words && !AllFitBytes(values, sizex))
        Widen();
    if (m_words)
        std::copy_n(values, sizex, Row32(y));
    else
        NarrowToBytes(values, Row8(y), sizex);
}

void CCharacter::CopyBlock(const CCharacter& from, int fromX, int fromY, int w, int h, int toX, int toY)
{
    // Clipped in 64 bits: the caller's numbers are not trusted.
    int64_t fx = fromX, fy = fromY, tx = toX, ty = toY, cw = w, ch = h;
    auto clip = [&](int64_t& a, int64_t& b, int64_t& n, int64_t sideA, int64_t sideB) {
        if (a < 0) { b -= a; n += a; a = 0; }
        if (b < 0) { a -= b; n += b; b = 0; }
        n = std::min({n, sideA - a, sideB - b});
    };
    clip(fx, tx, cw, from.sizex, sizex);
    clip(fy, ty, ch, from.sizey, sizey);
    if (cw <= 0 || ch <= 0 || !from.HasPixels() || !HasPixels())
        return;
    if (!m_words && from.m_words)
        for (int64_t j = 0; j < ch && !m_words; ++j)
            if (!AllFitBytes(from.Row32(int(fy + j)) + fx, cw))
                Widen();
    // Rows may overlap when a raster copies into itself; memmove and row order keep that sound.
    const bool upwards = &from == this && ty > fy;
    for (int64_t k = 0; k < ch; ++k) {
        const int64_t j = upwards ? ch - 1 - k : k;
        const int sy = int(fy + j), dy = int(ty + j);
        if (m_words && from.m_words)
            std::memmove(Row32(dy) + tx, from.Row32(sy) + fx, size_t(cw) * sizeof(int32_t));
        else if (m_words)
            WidenBytes(from.Row8(sy) + fx, Row32(dy) + tx, cw);
        else if (from.m_words)
            NarrowToBytes(from.Row32(sy) + fx, Row8(dy) + tx, cw);
        else
            std::memmove(Row8(dy) + tx, from.Row8(sy) + fx, size_t(cw));
    }
}

void CCharacter::Fill(int32_t v)
{
    if (!m_words && !FitsByte(v))
        Widen();
    const size_t n = PixelCount();
    if (m_words)
        std::fill_n(m_words.get(), n, v);
    else if (m_bytes)
        std::fill_n(m_bytes.get(), n, uint8_t(v));
}

std::vector<int32_t> CCharacter::Values() const
{
    std::vector<int32_t> values(PixelCount());
    if (m_words)
        std::copy_n(m_words.get(), values.size(), values.data());
    else if (m_bytes)
        WidenBytes(m_bytes.get(), values.data(), ptrdiff_t(values.size()));
    return values;
}

void CCharacter::SetValues(std::span<const int32_t> values)
{
    const size_t n = std::min(values.size(), PixelCount());
    if (!m_words && !AllFitBytes(values.data(), ptrdiff_t(n)))
        Widen();
    if (m_words)
        std::copy_n(values.data(), n, m_words.get());
    else if (m_bytes)
        NarrowToBytes(values.data(), m_bytes.get(), ptrdiff_t(n));
}

void CCharacter::ResizeKeeping(int w, int h)
{
    if (!SizeWithinLimits(w, h)) {
        Resize(0, 0, numplanes);
        return;
    }
    CCharacter old;
    old.sizex = sizex;
    old.sizey = sizey;
    old.m_bytes = std::move(m_bytes);
    old.m_words = std::move(m_words);
    Resize(w, h, numplanes);
    if (!old.HasPixels() || !HasPixels())
        return;
    if (old.m_words)
        Widen();
    const int keepWidth = std::min(w, old.sizex), keepHeight = std::min(h, old.sizey);
    // Storage kinds may differ (a compact raster of many planes): values keep what they are.
    for (int y = 0; y < keepHeight; ++y)
        for (int x = 0; x < keepWidth; ++x)
            SetPixel(x, y, old.Pixel(x, y));
}

HRESULT CCharacter::WriteXml(CXmlWriter& w)
{
    w.BeginElement("Character");
    w.WriteInt("sizex", sizex);
    w.WriteInt("sizey", sizey);
    w.WriteInt("numplanes", numplanes);
    w.WriteInt("offsetx", offsetx);
    w.WriteInt("offsety", offsety);
    const size_t n = PixelCount();
    // Indexes go one byte each; a picture of few planes holding a value above 255 keeps it
    // in the four-byte block, which the reader takes when there is no byte block.
    const bool bytes = numplanes < kFirstColourPlanes && (!m_words || AllFitBytes(m_words.get(), ptrdiff_t(n)));
    if (bytes && m_bytes) {
        w.WriteByteBlock("data1", int(n), m_bytes.get());
    } else if (bytes) {
        std::vector<uint8_t> narrowed(n);
        if (n)
            NarrowToBytes(m_words.get(), narrowed.data(), ptrdiff_t(n));
        w.WriteByteBlock("data1", int(n), narrowed.data());
    } else if (m_words) {
        w.WriteIntBlock("data4", int(n), m_words.get());
    } else {
        const std::vector<int32_t> values = Values();
        w.WriteIntBlock("data4", int(n), values.data());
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
    // pixels; one longer belongs to some other size, and the pixels then stay 0. Below 9 planes the
    // four-byte block stands in for the byte block: it keeps values that do not fit a byte.
    std::vector<uint8_t> bytes;
    if (p < kFirstColourPlanes)
        bytes = r.ReadByteBlock("data1");
    if (!bytes.empty()) {
        Resize(w, h, p);
        if (bytes.size() <= PixelCount())
            std::copy(bytes.begin(), bytes.end(), m_bytes.get());
    } else {
        std::vector<int32_t> values = r.ReadIntBlock("data4");
        Resize(values.empty() ? 0 : w, values.empty() ? 0 : h, p);
        if (!values.empty() && values.size() <= PixelCount())
            SetValues(values);
    }
    r.CloseElement("Character");
    return S_OK;
}
