#include "model/paint.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {

// Span fill over a w x h grid, after Heckbert's seed fill. Each entry of the stack is a row and
// the runs just filled in its neighbour row (y - dy), in order: a run of the row is looked for
// only under them, and filled whole. The runs found make one entry for the next row, and the
// parts of them that reach past the neighbour's runs one entry back for the neighbour row. So a
// row is looked at a few times at most however the area winds, and a row of many short runs
// makes one entry, not one a run. An explicit stack keeps deep areas off the call stack.
// The area (see PixelArea) says which positions belong to it and are not yet filled, and fills.
template <class Area>
CRect SpanFill(int w, int h, int x, int y, Area area)
{
    if (x < 0 || y < 0 || x >= w || y >= h || !area.Open(x, y))
        return {};
    struct Span { int l, r; };
    struct Entry { int y, dy; size_t first, count; };
    std::vector<Span> spans;    // the runs of every entry, an entry's after those of the one below it
    std::vector<Entry> stack;
    std::vector<Span> above;    // the runs of the entry being worked on
    std::vector<Span> back;     // parts of the runs found that reach past those of above
    // The runs from spans[first] on become an entry for row j, when there is such a row.
    auto queue = [&](size_t first, int j, int dy) {
        if (first < spans.size() && j >= 0 && j < h)
            stack.push_back({j, dy, first, spans.size() - first});
        else
            spans.resize(first);
    };
    auto run = [&](int l, int r, int j) {
        area.Fill(l, r, j);
        spans.push_back({l, r});
    };
    const int l = area.RunStart(x, y), r = area.RunEnd(x + 1, y);
    run(l, r, y);
    CRect changed(l, y, r, y + 1);
    queue(0, y - 1, -1);
    spans.push_back({l, r});   // the same run again, for the row below
    queue(spans.size() - 1, y + 1, 1);
    while (!stack.empty()) {
        const Entry e = stack.back();
        stack.pop_back();
        above.assign(spans.begin() + ptrdiff_t(e.first), spans.begin() + ptrdiff_t(e.first + e.count));
        spans.resize(e.first);
        const size_t found = spans.size();
        int next = 0;   // positions before it are filled or outside
        for (const Span& p : above) {
            for (int i = area.NextOpen(std::max(p.l, next), p.r, e.y); i < p.r; i = area.NextOpen(i, p.r, e.y)) {
                const int a = area.RunStart(i, e.y), b = area.RunEnd(i + 1, e.y);
                run(a, b, e.y);
                i = b + 1;   // b is outside the area or the edge
                next = i;
            }
        }
        if (found == spans.size())
            continue;
        changed.left = std::min(changed.left, spans[found].l);
        changed.right = std::max(changed.right, spans.back().r);
        changed.top = std::min(changed.top, e.y);
        changed.bottom = std::max(changed.bottom, e.y + 1);
        // Under a run the row is filled all along, so each run's parts past the neighbour's
        // runs go back as one stretch, from the first such part to the last.
        back.clear();
        size_t k = 0;
        for (size_t n = found; n < spans.size(); ++n) {
            const Span q = spans[n];
            while (k < above.size() && above[k].r <= q.l)
                ++k;
            int from = q.l, lo = q.r, hi = q.l;
            for (size_t m = k; m < above.size() && above[m].l < q.r; ++m) {
                if (above[m].l > from) {
                    lo = std::min(lo, from);
                    hi = above[m].l;
                }
                from = std::max(from, above[m].r);
            }
            if (from < q.r) {
                lo = std::min(lo, from);
                hi = q.r;
            }
            if (lo < hi)
                back.push_back({lo, hi});
        }
        queue(found, e.y + e.dy, e.dy);
        const size_t leaks = spans.size();
        spans.insert(spans.end(), back.begin(), back.end());
        queue(leaks, e.y - e.dy, -e.dy);
    }
    return changed;
}

// An area asked position by position: open(x, y) says whether a position belongs to the area
// and is not yet filled; fill(l, r, y) fills [l, r) of row y, after which open is false there.
template <class OpenFn, class FillFn>
struct PixelArea {
    int w;
    OpenFn open;
    FillFn fill;
    bool Open(int x, int y) const { return open(x, y); }
    void Fill(int l, int r, int y) { fill(l, r, y); }
    // The first open position in [x, end), or end.
    int NextOpen(int x, int end, int y) const
    {
        while (x < end && !open(x, y))
            ++x;
        return x;
    }
    // Where the open positions that reach left to x (not included) begin, and where those from
    // x on end.
    int RunStart(int x, int y) const
    {
        while (x > 0 && open(x - 1, y))
            --x;
        return x;
    }
    int RunEnd(int x, int y) const
    {
        while (x < w && open(x, y))
            ++x;
        return x;
    }
};
template <class OpenFn, class FillFn>
PixelArea<OpenFn, FillFn> AreaOf(int w, OpenFn open, FillFn fill)
{
    return {w, open, fill};
}

// A picture of one byte a pixel whose area is all its pixels of one value: the fill paints
// other values, so a value says it all. Eight pixels are tested at a time.
template <class FillFn>
struct ByteArea {
    const uint8_t* base;
    int w;
    uint8_t target;
    FillFn fill;
    static constexpr uint64_t kOnes = 0x0101010101010101ull;
    const uint8_t* Row(int y) const { return base + size_t(y) * size_t(w); }
    bool Open(int x, int y) const { return Row(y)[x] == target; }
    void Fill(int l, int r, int y) { fill(l, r, y); }
    static uint64_t Load(const uint8_t* p)
    {
        uint64_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    int NextOpen(int x, int end, int y) const
    {
        const uint8_t* row = Row(y);
        const uint64_t t = kOnes * target;
        for (; x + 8 <= end; x += 8) {
            const uint64_t d = Load(row + x) ^ t;   // a zero byte is an open pixel
            const uint64_t zero = (d - kOnes) & ~d & (kOnes << 7);
            if (zero)
                return x + std::countr_zero(zero) / 8;
        }
        while (x < end && row[x] != target)
            ++x;
        return x;
    }
    int RunEnd(int x, int y) const
    {
        const uint8_t* row = Row(y);
        if (x >= w || row[x] != target)   // short runs are the common ones in a busy picture
            return x;
        const uint64_t t = kOnes * target;
        for (; x + 8 <= w; x += 8)
            if (const uint64_t d = Load(row + x) ^ t)   // a non-zero byte is a closed pixel
                return x + std::countr_zero(d) / 8;
        while (x < w && row[x] == target)
            ++x;
        return x;
    }
    int RunStart(int x, int y) const
    {
        const uint8_t* row = Row(y);
        if (x == 0 || row[x - 1] != target)
            return x;
        const uint64_t t = kOnes * target;
        for (; x >= 8; x -= 8)
            if (const uint64_t d = Load(row + x - 8) ^ t)
                return x - std::countl_zero(d) / 8;
        while (x > 0 && row[x - 1] == target)
            --x;
        return x;
    }
};

// Every position that is the same paints, row by row: a row's reach (its first to its last such
// position) is told before the row is painted.
template <class Same, class Paint>
CRect ScanAll(int w, int h, Same same, Paint paint, CEditReach* reach)
{
    CRect changed;
    for (int j = 0; j < h; ++j) {
        int first = 0;
        while (first < w && !same(first, j))
            ++first;
        if (first == w)
            continue;
        int last = w;
        while (!same(last - 1, j))
            --last;
        if (reach)
            reach->Touch({first, j, last, j + 1});
        for (int i = first; i < last; ++i)
            if (same(i, j))
                paint(i, j);
        changed.UnionRect(changed, {first, j, last, j + 1});
    }
    return changed;
}

bool HasRaster(const CCharacter& c) { return c.sizex > 0 && c.sizey > 0 && c.HasPixels(); }

// Writes [l, r) of a row of the picture from a row of the pattern, p being l's place in it.
template <class Pixel, class PatternPixel>
void PaintSpan(Pixel* row, const PatternPixel* patternRow, int pw, int p, int l, int r)
{
    for (int i = l; i < r; ++i) {
        row[i] = Pixel(patternRow[p]);
        if (++p == pw)
            p = 0;
    }
}

// The fill on one storage: Pixel is the picture's, PatternPixel the pattern's.
template <class Pixel, class PatternPixel>
CRect FillRaster(Pixel* base, int w, int h, int x, int y, const PatternPixel* pattern, int pw, int ph,
                 bool patternHoldsTarget, CEditReach* reach)
{
    const size_t stride = size_t(w);
    const Pixel target = base[size_t(y) * stride + size_t(x)];   // every pixel the fill paints holds it
    // Each column's and row's place in the pattern, looked up: a division a run costs more
    // than painting a short one.
    std::vector<int> column(stride);
    std::vector<int> line(static_cast<size_t>(h));
    for (int i = 0; i < w; ++i)
        column[size_t(i)] = i % pw;
    for (int j = 0; j < h; ++j)
        line[size_t(j)] = j % ph;
    auto paint = [base, stride, pattern, pw, column = column.data(), line = line.data(), reach, target](int l, int r,
                                                                                                  int j) {
        if (reach)
            reach->TouchRun(l, r, j, int32_t(target));
        PaintSpan(base + size_t(j) * stride, pattern + size_t(line[j]) * size_t(pw), pw, column[l], l, r);
    };
    if (!patternHoldsTarget)   // what is painted leaves the area by its value alone
    {
        if constexpr (sizeof(Pixel) == 1)
            return SpanFill(w, h, x, y, ByteArea<decltype(paint)>{base, w, target, paint});
        else
            return SpanFill(
                w, h, x, y, AreaOf(w, [=](int i, int j) { return base[size_t(j) * stride + size_t(i)] == target; }, paint));
    }
    // A pattern holding the area's own value: a mask of what is filled keeps the fill from
    // running again over it.
    std::vector<uint8_t> done(stride * size_t(h), 0);
    uint8_t* const mask = done.data();
    return SpanFill(w, h, x, y,
                    AreaOf(
                        w,
                        [=](int i, int j) {
                            const size_t k = size_t(j) * stride + size_t(i);
                            return !mask[k] && base[k] == target;
                        },
                        [=](int l, int r, int j) {
                            std::fill(mask + size_t(j) * stride + size_t(l), mask + size_t(j) * stride + size_t(r),
                                      uint8_t(1));
                            paint(l, r, j);
                        }));
}

template <class Pixel>
CRect FloodRaster(Pixel* base, int w, int h, int x, int y, const CCharacter& pattern, CEditReach* reach)
{
    const int32_t target = int32_t(base[size_t(y) * size_t(w) + size_t(x)]);
    bool holds = false;
    for (int j = 0; j < pattern.sizey && !holds; ++j)
        for (int i = 0; i < pattern.sizex && !holds; ++i)
            holds = pattern.Pixel(i, j) == target;
    if (pattern.IsCompact())
        return FillRaster(base, w, h, x, y, pattern.Row8(0), pattern.sizex, pattern.sizey, holds, reach);
    return FillRaster(base, w, h, x, y, pattern.Row32(0), pattern.sizex, pattern.sizey, holds, reach);
}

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

CRect StampLine(CCharacter& image, const CCharacter& brush, CPoint from, CPoint to, CSize step, CEditReach* reach,
                std::span<const uint8_t> mask)
{
    if (!HasRaster(image) || !HasRaster(brush))
        return {};
    return AlongLine(from, to, step, [&](int x, int y) { return Stamp(image, brush, x, y, reach, mask); });
}

CRect StampLine(CMapData& map, const CMapData& brush, CPoint from, CPoint to, CSize step, bool attributes,
                CEditReach* reach, std::span<const uint8_t> mask)
{
    if (brush.sizex < 1 || brush.sizey < 1)
        return {};
    return AlongLine(from, to, step, [&](int x, int y) { return Stamp(map, brush, x, y, attributes, reach, mask); });
}

namespace {

// Whether a mask keeps the brush unit (i, j) of a brush w units wide.
bool Kept(std::span<const uint8_t> mask, int i, int j, int w)
{
    const size_t at = size_t(j) * size_t(w) + size_t(i);
    return mask.empty() || (at < mask.size() && mask[at] != 0);
}

}  // namespace

CRect Stamp(CCharacter& image, const CCharacter& brush, int x, int y, CEditReach* reach, std::span<const uint8_t> mask)
{
    if (!HasRaster(image) || !HasRaster(brush))
        return {};
    const CRect r = StampArea(x, y, brush.sizex, brush.sizey, image.sizex, image.sizey);
    if (r.IsRectEmpty())
        return r;
    if (reach)
        reach->Touch(r);
    if (mask.empty()) {
        image.CopyBlock(brush, 0, 0, r.Width(), r.Height(), r.left, r.top);
        return r;
    }
    for (int j = r.top; j < r.bottom; ++j)
        for (int i = r.left; i < r.right; ++i)
            if (Kept(mask, i - r.left, j - r.top, brush.sizex))
                image.SetPixel(i, j, brush.Pixel(i - r.left, j - r.top));
    return r;
}

CRect FillWithPattern(CCharacter& image, const CRect& area, const CCharacter& pattern, CEditReach* reach)
{
    if (!HasRaster(image) || !HasRaster(pattern))
        return {};
    const CRect r = Clip(area, image.sizex, image.sizey);
    if (reach && !r.IsRectEmpty())
        reach->Touch(r);
    const int pw = pattern.sizex, ph = pattern.sizey;
    for (int j = r.top; j < r.bottom; ++j)
        for (int i = r.left; i < r.right; ++i)
            image.SetPixel(i, j, pattern.Pixel(i % pw, j % ph));
    return r;
}

CRect FloodFill(CCharacter& image, int x, int y, const CCharacter& pattern, CEditReach* reach)
{
    if (!HasRaster(image) || !HasRaster(pattern) || x < 0 || y < 0 || x >= image.sizex || y >= image.sizey)
        return {};
    if (image.IsCompact() && !pattern.IsCompact()) {
        bool fits = true;
        for (int j = 0; j < pattern.sizey && fits; ++j)
            for (int i = 0; i < pattern.sizex && fits; ++i)
                fits = CCharacter::FitsByte(pattern.Pixel(i, j));
        if (!fits)
            image.Widen();   // a pattern value past a byte is never cut
    }
    if (image.IsCompact())
        return FloodRaster(image.Row8(0), image.sizex, image.sizey, x, y, pattern, reach);
    return FloodRaster(image.Row32(0), image.sizex, image.sizey, x, y, pattern, reach);
}

CRect ReplaceAll(CCharacter& image, int x, int y, int32_t value, CEditReach* reach)
{
    if (!HasRaster(image) || x < 0 || y < 0 || x >= image.sizex || y >= image.sizey)
        return {};
    const int32_t target = image.Pixel(x, y);
    return ScanAll(
        image.sizex, image.sizey, [&](int i, int j) { return image.Pixel(i, j) == target; },
        [&](int i, int j) { image.SetPixel(i, j, value); }, reach);
}

bool SameCell(const CMapCell& a, const CMapCell& b, bool attributes)
{
    return a.block == b.block && a.paletteOffset == b.paletteOffset && (a.flags & kFlips) == (b.flags & kFlips) &&
           (!attributes || a.attribute == b.attribute);
}

CRect FloodFill(CMapData& map, int x, int y, const CMapData& pattern, bool attributes, CEditReach* reach)
{
    if (pattern.sizex < 1 || pattern.sizey < 1 || x < 0 || y < 0 || x >= map.sizex || y >= map.sizey)
        return {};
    const CMapCell target = map.At(x, y);
    const int pw = pattern.sizex, ph = pattern.sizey;
    const size_t w = size_t(map.sizex);
    std::vector<uint8_t> done(w * size_t(map.sizey), 0);
    return SpanFill(map.sizex, map.sizey, x, y,
                    AreaOf(
                        map.sizex,
                        [&](int i, int j) {
                            return !done[size_t(j) * w + size_t(i)] && SameCell(map.At(i, j), target, attributes);
                        },
                        [&](int l, int r, int j) {
                            if (reach)
                                reach->Touch({l, j, r, j + 1});
                            for (int i = l; i < r; ++i) {
                                done[size_t(j) * w + size_t(i)] = 1;
                                PutCell(map.At(i, j), pattern.At(i % pw, j % ph), attributes);
                            }
                        }));
}

CRect ReplaceAll(CMapData& map, int x, int y, const CMapCell& value, bool attributes, CEditReach* reach)
{
    if (x < 0 || y < 0 || x >= map.sizex || y >= map.sizey)
        return {};
    const CMapCell target = map.At(x, y);
    return ScanAll(
        map.sizex, map.sizey, [&](int i, int j) { return SameCell(map.At(i, j), target, attributes); },
        [&](int i, int j) { PutCell(map.At(i, j), value, attributes); }, reach);
}

CRect Stamp(CMapData& map, const CMapData& brush, int x, int y, bool attributes, CEditReach* reach,
            std::span<const uint8_t> mask)
{
    const CRect r = StampArea(x, y, brush.sizex, brush.sizey, map.sizex, map.sizey);
    if (reach && !r.IsRectEmpty())
        reach->Touch(r);
    for (int j = r.top; j < r.bottom; ++j)
        for (int i = r.left; i < r.right; ++i)
            if (Kept(mask, i - r.left, j - r.top, brush.sizex))
                PutCell(map.At(i, j), brush.At(i - r.left, j - r.top), attributes);
    return r;
}

CRect FillWithPattern(CMapData& map, const CRect& area, const CMapData& pattern, bool attributes, CEditReach* reach)
{
    if (pattern.sizex < 1 || pattern.sizey < 1)
        return {};
    const CRect r = Clip(area, map.sizex, map.sizey);
    if (reach && !r.IsRectEmpty())
        reach->Touch(r);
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
