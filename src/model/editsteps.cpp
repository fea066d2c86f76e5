// Reading and writing back the blocks of pixels and cells, and comparing the objects of frames.
#include "model/editsteps.h"

#include <cstring>

CPixelBlock CPixelBlock::Read(const CCharacter& c, const CRect& r)
{
    CPixelBlock b;
    b.rect = r;
    const size_t w = size_t(r.Width());
    if (c.IsCompact()) {
        b.bytes.resize(w * size_t(r.Height()));
        for (int y = r.top; y < r.bottom; ++y)
            std::memcpy(b.bytes.data() + size_t(y - r.top) * w, c.Row8(y) + r.left, w);
    } else {
        b.words.resize(w * size_t(r.Height()));
        for (int y = r.top; y < r.bottom; ++y)
            std::memcpy(b.words.data() + size_t(y - r.top) * w, c.Row32(y) + r.left, w * sizeof(int32_t));
    }
    return b;
}

void CPixelBlock::Write(CCharacter& c) const
{
    if (rect.right > c.sizex || rect.bottom > c.sizey || !c.HasPixels())
        return;
    const size_t w = size_t(rect.Width());
    if (!bytes.empty() && c.IsCompact()) {
        for (int y = rect.top; y < rect.bottom; ++y)
            std::memcpy(c.Row8(y) + rect.left, bytes.data() + size_t(y - rect.top) * w, w);
        return;
    }
    if (!words.empty() && !c.IsCompact()) {
        for (int y = rect.top; y < rect.bottom; ++y)
            std::memcpy(c.Row32(y) + rect.left, words.data() + size_t(y - rect.top) * w, w * sizeof(int32_t));
        return;
    }
    // The storages differ: value by value, which widens the raster when a value needs it.
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            c.SetPixel(x, y, At(x, y));
}

bool CPixelBlock::Same(const CCharacter& c, const CRect& r) const
{
    const size_t w = size_t(r.Width());
    const size_t stride = size_t(rect.Width());
    auto offset = [&](int y) { return size_t(y - rect.top) * stride + size_t(r.left - rect.left); };
    if (!bytes.empty() && c.IsCompact()) {
        for (int y = r.top; y < r.bottom; ++y)
            if (std::memcmp(c.Row8(y) + r.left, bytes.data() + offset(y), w) != 0)
                return false;
        return true;
    }
    if (!words.empty() && !c.IsCompact()) {
        for (int y = r.top; y < r.bottom; ++y)
            if (std::memcmp(c.Row32(y) + r.left, words.data() + offset(y), w * sizeof(int32_t)) != 0)
                return false;
        return true;
    }
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (c.Pixel(x, y) != At(x, y))
                return false;
    return true;
}

int32_t CPixelBlock::At(int x, int y) const
{
    const size_t i = size_t(y - rect.top) * size_t(rect.Width()) + size_t(x - rect.left);
    return bytes.empty() ? words[i] : int32_t(bytes[i]);
}

CPixelBlock CPixelBlock::Crop(const CRect& r) const
{
    CPixelBlock b;
    b.rect = r;
    const size_t w = size_t(r.Width());
    const size_t from = size_t(rect.Width());
    auto copy = [&](const auto& src, auto& dst) {
        dst.resize(w * size_t(r.Height()));
        for (int y = r.top; y < r.bottom; ++y)
            std::copy_n(src.data() + size_t(y - rect.top) * from + size_t(r.left - rect.left), w,
                        dst.data() + size_t(y - r.top) * w);
    };
    if (bytes.empty())
        copy(words, b.words);
    else
        copy(bytes, b.bytes);
    return b;
}

CCellBlock CCellBlock::Read(const CMapData& m, const CRect& r)
{
    CCellBlock b;
    b.rect = r;
    b.cells.reserve(size_t(r.Width()) * size_t(r.Height()));
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            b.cells.push_back(m.At(x, y));
    return b;
}

void CCellBlock::Write(CMapData& m) const
{
    if (rect.right > m.sizex || rect.bottom > m.sizey)
        return;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            m.At(x, y) = At(x, y);
}

bool CCellBlock::Same(const CMapData& m, const CRect& r) const
{
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (!(At(x, y) == m.At(x, y)))
                return false;
    return true;
}

CCellBlock CCellBlock::Crop(const CRect& r) const
{
    CCellBlock b;
    b.rect = r;
    b.cells.reserve(size_t(r.Width()) * size_t(r.Height()));
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            b.cells.push_back(At(x, y));
    return b;
}

size_t FrameBytes(const CFrame& frame)
{
    size_t n = sizeof(CFrame) + frame.sprites.size() * sizeof(CSprite) + frame.boxes.size() * sizeof(CBox);
    for (const CPath& p : frame.paths)
        n += sizeof(CPath) + p.points.size() * sizeof(CPathPoint);
    return n;
}

namespace {

bool SameText(const CDataObject& a, const CDataObject& b) { return a.comment == b.comment && a.script == b.script; }

bool Same(const CSprite& a, const CSprite& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.objdefn == b.objdefn && a.paletteoffset == b.paletteoffset &&
           a.special == b.special && a.attribute == b.attribute && SameText(a, b);
}

bool Same(const CBox& a, const CBox& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.sizex == b.sizex && a.sizey == b.sizey && a.sizez == b.sizez &&
           a.offsetx == b.offsetx && a.offsety == b.offsety && a.offsetz == b.offsetz && a.type == b.type &&
           a.shape == b.shape && SameText(a, b);
}

bool Same(const CPathPoint& a, const CPathPoint& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

template <class T>
bool SameList(const std::vector<T>& a, const std::vector<T>& b);

bool Same(const CPath& a, const CPath& b)
{
    return a.type == b.type && a.objdefn == b.objdefn && a.speed == b.speed && SameList(a.points, b.points) &&
           SameText(a, b);
}

template <class T>
bool SameList(const std::vector<T>& a, const std::vector<T>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!Same(a[i], b[i]))
            return false;
    return true;
}

}  // namespace

bool SameObjects(const CFrame& a, const CFrame& b)
{
    return SameList(a.sprites, b.sprites) && SameList(a.boxes, b.boxes) && SameList(a.paths, b.paths) &&
           SameText(a, b);
}

std::unique_ptr<CFrameObjectsStep> FrameEditStep(CAnimation& animation, int index, const CFrame& before)
{
    if (index < 0 || size_t(index) >= animation.frames.size())
        return nullptr;
    const CFrame& after = animation.frames[size_t(index)];
    if (SameObjects(before, after))
        return nullptr;
    CAnimation* a = &animation;
    auto locate = [a, index]() -> CFrame* {
        return size_t(index) < a->frames.size() ? &a->frames[size_t(index)] : nullptr;
    };
    const size_t bytes = std::max(FrameBytes(before), FrameBytes(after));
    return std::make_unique<CFrameObjectsStep>(locate, before, after, bytes);
}
