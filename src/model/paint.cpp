#include "model/paint.h"

#include <algorithm>
#include <vector>

namespace {

// Scanline fill over a w x h grid. same(x, y) says whether a position belongs to the area; it
// is asked only of positions not yet painted, so a pattern holding the area's own value cannot
// make the fill run again over what it painted. An explicit stack keeps deep areas off the
// call stack.
// done (w x h, all 0 at first) ends as the mask of the area.
template <class Same, class Paint>
CRect ScanFill(int w, int h, int x, int y, std::vector<uint8_t>& done, Same same, Paint paint)
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return {};
    auto open = [&](int i, int j) { return !done[size_t(j) * size_t(w) + size_t(i)] && same(i, j); };
    CRect changed(x, y, x + 1, y + 1);
    struct Seed { int x, y; };
    std::vector<Seed> stack{{x, y}};
    while (!stack.empty()) {
        const Seed s = stack.back();
        stack.pop_back();
        if (!open(s.x, s.y))
            continue;
        int l = s.x, r = s.x + 1;
        while (l > 0 && open(l - 1, s.y))
            --l;
        while (r < w && open(r, s.y))
            ++r;
        uint8_t* row = &done[size_t(s.y) * size_t(w)];
        for (int i = l; i < r; ++i) {
            row[i] = 1;
            paint(i, s.y);
        }
        changed.left = std::min(changed.left, l);
        changed.right = std::max(changed.right, r);
        changed.top = std::min(changed.top, s.y);
        changed.bottom = std::max(changed.bottom, s.y + 1);
        // One seed for each run of open positions above and below the span.
        for (const int j : {s.y - 1, s.y + 1}) {
            if (j < 0 || j >= h)
                continue;
            bool inRun = false;
            for (int i = l; i < r; ++i) {
                const bool o = open(i, j);
                if (o && !inRun)
                    stack.push_back({i, j});
                inRun = o;
            }
        }
    }
    return changed;
}

template <class Same, class Paint>
CRect ScanAll(int w, int h, Same same, Paint paint)
{
    CRect changed;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (same(i, j)) {
                paint(i, j);
                changed.UnionRect(changed, {i, j, i + 1, j + 1});
            }
    return changed;
}

bool HasRaster(const CCharacter& c) { return c.sizex > 0 && c.sizey > 0 && c.HasPixels(); }

constexpr int32_t kFlips = CMapCell::kHFlip | CMapCell::kVFlip;

void PutCell(CMapCell& to, const CMapCell& from, bool attributes)
{
    if (attributes)
        to.attribute = from.attribute;
    else
        to = from;
}

// The part of r inside a w x h grid; empty when nothing is left.
CRect Clip(const CRect& r, int w, int h)
{
    CRect c(std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, w), std::min(r.bottom, h));
    return c.IsRectEmpty() ? CRect() : c;
}

// Where a brush stamped at (x, y) lands in a w x h grid: a negative position moves to 0.
CRect StampArea(int x, int y, int bw, int bh, int w, int h)
{
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const CRect r(x0, y0, int(std::min<int64_t>(int64_t(x0) + bw, w)), int(std::min<int64_t>(int64_t(y0) + bh, h)));
    return r.IsRectEmpty() ? CRect() : r;
}

// Calls stamp at each point of the 8-connected line from `from` to `to` in steps of step,
// skipping a point that lands where the one before it did (a position left of or above the
// picture moves to 0), and returns the union of what the stamps changed.
template <class StampAt>
CRect AlongLine(CPoint from, CPoint to, CSize step, StampAt stamp)
{
    const int64_t sx = std::max(step.cx, 1), sy = std::max(step.cy, 1);
    const int64_t nx = (int64_t(to.x) - from.x) / sx, ny = (int64_t(to.y) - from.y) / sy;
    const int64_t ax = nx < 0 ? -nx : nx, ay = ny < 0 ? -ny : ny;
    const int dirx = nx < 0 ? -1 : 1, diry = ny < 0 ? -1 : 1;
    CRect changed;
    CPoint last(-1, -1);
    auto at = [&](int64_t x, int64_t y) {
        const CPoint p(int(std::max<int64_t>(x, 0)), int(std::max<int64_t>(y, 0)));
        if (p == last)
            return;
        last = p;
        changed.UnionRect(changed, stamp(p.x, p.y));
    };
    int64_t i = 0, j = 0, err = ax - ay;
    for (;;) {
        at(from.x + i * sx, from.y + j * sy);
        if (i == nx && j == ny)
            break;
        const int64_t e2 = 2 * err;
        if (e2 >= -ay) {
            err -= ay;
            i += dirx;
        }
        if (e2 <= ax) {
            err += ax;
            j += diry;
        }
    }
    // An end off the grid of the start (the grid changed in between) is still stamped.
    at(to.x, to.y);
    return changed;
}

}  // namespace

CRect StampLine(CCharacter& image, const CCharacter& brush, CPoint from, CPoint to, CSize step)
{
    if (!HasRaster(image) || !HasRaster(brush))
        return {};
    return AlongLine(from, to, step, [&](int x, int y) { return Stamp(image, brush, x, y); });
}

CRect StampLine(CMapData& map, const CMapData& brush, CPoint from, CPoint to, CSize step, bool attributes)
{
    if (brush.sizex < 1 || brush.sizey < 1)
        return {};
    return AlongLine(from, to, step, [&](int x, int y) { return Stamp(map, brush, x, y, attributes); });
}

CRect Stamp(CCharacter& image, const CCharacter& brush, int x, int y)
{
    if (!HasRaster(image) || !HasRaster(brush))
        return {};
    const CRect r = StampArea(x, y, brush.sizex, brush.sizey, image.sizex, image.sizey);
    if (!r.IsRectEmpty())
        image.CopyBlock(brush, 0, 0, r.Width(), r.Height(), r.left, r.top);
    return r;
}

CRect FillWithPattern(CCharacter& image, const CRect& area, const CCharacter& pattern)
{
    if (!HasRaster(image) || !HasRaster(pattern))
        return {};
    const CRect r = Clip(area, image.sizex, image.sizey);
    const int pw = pattern.sizex, ph = pattern.sizey;
    for (int j = r.top; j < r.bottom; ++j)
        for (int i = r.left; i < r.right; ++i)
            image.SetPixel(i, j, pattern.Pixel(i % pw, j % ph));
    return r;
}

CRect FloodFill(CCharacter& image, int x, int y, const CCharacter& pattern)
{
    if (!HasRaster(image) || !HasRaster(pattern) || x < 0 || y < 0 || x >= image.sizex || y >= image.sizey)
        return {};
    // First the area as a mask, read straight from the storage, then the pattern over it.
    const int w = image.sizex;
    std::vector<uint8_t> area(size_t(w) * size_t(image.sizey), 0);
    uint8_t* const mask = area.data();
    CRect changed;
    if (image.IsCompact()) {
        const uint8_t target = image.Row8(y)[x];
        const uint8_t* const base = image.Row8(0);
        changed = ScanFill(
            w, image.sizey, x, y, area, [=](int i, int j) { return base[size_t(j) * size_t(w) + size_t(i)] == target; },
            [](int, int) {});
    } else {
        const int32_t target = image.Row32(y)[x];
        const int32_t* const base = image.Row32(0);
        changed = ScanFill(
            w, image.sizey, x, y, area, [=](int i, int j) { return base[size_t(j) * size_t(w) + size_t(i)] == target; },
            [](int, int) {});
    }
    const int pw = pattern.sizex, ph = pattern.sizey;
    const size_t patternWidth = size_t(pw);
    std::vector<int32_t> values(patternWidth);
    bool fits = true;
    for (int j = 0; j < ph; ++j) {
        pattern.ReadRow(j, values.data());
        for (const int32_t v : values)
            fits = fits && CCharacter::FitsByte(v);
    }
    if (!fits)
        image.Widen();   // a pattern value past a byte is never cut
    for (int j = changed.top; j < changed.bottom; ++j) {
        pattern.ReadRow(j % ph, values.data());
        const uint8_t* const m = mask + size_t(j) * size_t(w);
        int p = changed.left % pw;
        if (image.IsCompact()) {
            uint8_t* const row = image.Row8(j);
            for (int i = changed.left; i < changed.right; ++i, p = p + 1 == pw ? 0 : p + 1)
                if (m[i])
                    row[i] = uint8_t(values[size_t(p)]);
        } else {
            int32_t* const row = image.Row32(j);
            for (int i = changed.left; i < changed.right; ++i, p = p + 1 == pw ? 0 : p + 1)
                if (m[i])
                    row[i] = values[size_t(p)];
        }
    }
    return changed;
}

CRect ReplaceAll(CCharacter& image, int x, int y, int32_t value)
{
    if (!HasRaster(image) || x < 0 || y < 0 || x >= image.sizex || y >= image.sizey)
        return {};
    const int32_t target = image.Pixel(x, y);
    return ScanAll(
        image.sizex, image.sizey, [&](int i, int j) { return image.Pixel(i, j) == target; },
        [&](int i, int j) { image.SetPixel(i, j, value); });
}

bool SameCell(const CMapCell& a, const CMapCell& b, bool attributes)
{
    return a.block == b.block && a.paletteOffset == b.paletteOffset && (a.flags & kFlips) == (b.flags & kFlips) &&
           (!attributes || a.attribute == b.attribute);
}

CRect FloodFill(CMapData& map, int x, int y, const CMapData& pattern, bool attributes)
{
    if (pattern.sizex < 1 || pattern.sizey < 1 || x < 0 || y < 0 || x >= map.sizex || y >= map.sizey)
        return {};
    const CMapCell target = map.At(x, y);
    const int pw = pattern.sizex, ph = pattern.sizey;
    std::vector<uint8_t> done(size_t(map.sizex) * size_t(map.sizey), 0);
    return ScanFill(
        map.sizex, map.sizey, x, y, done, [&](int i, int j) { return SameCell(map.At(i, j), target, attributes); },
        [&](int i, int j) { PutCell(map.At(i, j), pattern.At(i % pw, j % ph), attributes); });
}

CRect ReplaceAll(CMapData& map, int x, int y, const CMapCell& value, bool attributes)
{
    if (x < 0 || y < 0 || x >= map.sizex || y >= map.sizey)
        return {};
    const CMapCell target = map.At(x, y);
    return ScanAll(
        map.sizex, map.sizey, [&](int i, int j) { return SameCell(map.At(i, j), target, attributes); },
        [&](int i, int j) { PutCell(map.At(i, j), value, attributes); });
}

CRect Stamp(CMapData& map, const CMapData& brush, int x, int y, bool attributes)
{
    const CRect r = StampArea(x, y, brush.sizex, brush.sizey, map.sizex, map.sizey);
    for (int j = r.top; j < r.bottom; ++j)
        for (int i = r.left; i < r.right; ++i)
            PutCell(map.At(i, j), brush.At(i - r.left, j - r.top), attributes);
    return r;
}

CRect FillWithPattern(CMapData& map, const CRect& area, const CMapData& pattern, bool attributes)
{
    if (pattern.sizex < 1 || pattern.sizey < 1)
        return {};
    const CRect r = Clip(area, map.sizex, map.sizey);
    for (int j = r.top; j < r.bottom; ++j)
        for (int i = r.left; i < r.right; ++i)
            PutCell(map.At(i, j), pattern.At(i % pattern.sizex, j % pattern.sizey), attributes);
    return r;
}

CRect Mirror(CMapData& brush, Axis axis)
{
    if (brush.sizex < 1 || brush.sizey < 1)
        return {};
    const bool across = axis == Axis::LeftRight;
    for (CMapCell& cell : brush.cells)
        cell.flags ^= across ? CMapCell::kHFlip : CMapCell::kVFlip;
    for (int j = 0; j < brush.sizey; ++j) {
        CMapCell* row = &brush.At(0, j);
        if (across)
            std::reverse(row, row + brush.sizex);
        else if (j < brush.sizey / 2)
            std::swap_ranges(row, row + brush.sizex, &brush.At(0, brush.sizey - 1 - j));
    }
    return {0, 0, brush.sizex, brush.sizey};
}
