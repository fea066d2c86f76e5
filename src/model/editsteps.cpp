// Reading and writing back the blocks of pixels and cells, and comparing the objects of frames.
#include "model/editsteps.h"

#include <algorithm>
#include <cstring>

// Copies rectangles of pixels or cells out of a target and writes them back, so that undo steps
// can swap the state before an edit with the one after it. The recorder reads blocks before an
// edit, narrows them with RowDiff and Crop to what changed, and hands them to a step. A fill is
// kept as runs instead, which save the painted values when they are undone. Blocks and runs use
// the target's own coordinates, with right and bottom exclusive. Frames of an object map are
// compared object by object and kept whole.
CPixelBlock CPixelBlock::Read(const CCharacter& c, const CRect& r)
{
    CPixelBlock b;
    b.rect = r;
    b.planes = c.numplanes;
    const size_t w = size_t(r.Width());
    // Just one of the two vectors is filled, and the other methods tell the storage by which one
    // is empty. Rows are packed without gaps: for a rectangle 4 wide with top 5, row 6 starts at
    // index 4. The rectangle must lie inside the raster, as the row copies do not check it.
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
    // A block that reaches past the right or bottom edge writes nothing at all, not the part that
    // would fit.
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

void CPixelBlock::WriteSized(CCharacter& c) const
{
    // The size must be set first: a block 32 wide, written to a raster since cut to 8, would fail
    // the edge test in Write and leave it unchanged.
    c.Resize(rect.Width(), rect.Height(), planes);
    Write(c);
}

namespace {

// The first and one past the last index of [0, n) where a and b differ; first == last when none does.
template <class T>
void Differ(const T* a, const T* b, int n, int& first, int& last)
{
    // Besides answering for equal rows, this guards the two loops below, which have no bounds of
    // their own and stop only because some element differs. For 1 2 3 4 against 1 9 9 4 they give
    // first 1 and last 3.
    if (std::memcmp(a, b, size_t(n) * sizeof(T)) == 0) {
        first = last = 0;
        return;
    }
    first = 0;
    while (a[first] == b[first])
        ++first;
    last = n;
    while (a[last - 1] == b[last - 1])
        --last;
}

}  // namespace

void CPixelBlock::RowDiff(const CCharacter& c, int y, int l, int r, int& first, int& last) const
{
    // The index in the block of column l on row y, from which the rest of the row's span follows
    // on.
    const size_t at = size_t(y - rect.top) * size_t(rect.Width()) + size_t(l - rect.left);
    if (!bytes.empty() && c.IsCompact())
        Differ(c.Row8(y) + l, bytes.data() + at, r - l, first, last);
    else if (!words.empty() && !c.IsCompact())
        Differ(c.Row32(y) + l, words.data() + at, r - l, first, last);
    else {
        // The storages differ: value by value.
        first = r;
        // The two start crossed, first at r and last at l, so a row without differences is still
        // crossed after the loop.
        last = l;
        for (int x = l; x < r; ++x)
            if (c.Pixel(x, y) != At(x, y)) {
                first = std::min(first, x);
                last = x + 1;
            }
        if (first >= last)
            first = last = 0;
        // These columns already count from the raster's left edge, so the shift below must be
        // skipped.
        return;
    }
    // Differ counts from l: with l = 64, a difference at 1 to 3 becomes 65 to 67.
    if (first != last) {
        first += l;
        last += l;
    }
}

// TouchAll uses this to lay tiles read earlier over a later copy of the whole raster, so the older
// values win.
void CPixelBlock::Paste(const CPixelBlock& other)
{
    const size_t stride = size_t(rect.Width()), from = size_t(other.rect.Width());
    for (int y = other.rect.top; y < other.rect.bottom; ++y)
        for (int x = other.rect.left; x < other.rect.right; ++x) {
            const size_t i = size_t(y - rect.top) * stride + size_t(x - rect.left);
            const size_t k = size_t(y - other.rect.top) * from + size_t(x - other.rect.left);
            // The storages may differ, as a tile can have been read from a compact raster that was
            // widened before the whole was read.
            if (bytes.empty())
                words[i] = other.bytes.empty() ? other.words[k] : int32_t(other.bytes[k]);
            else
                bytes[i] = uint8_t(other.bytes.empty() ? other.words[k] : other.bytes[k]);
        }
}

int32_t CPixelBlock::At(int x, int y) const
{
    const size_t i = size_t(y - rect.top) * size_t(rect.Width()) + size_t(x - rect.left);
    return bytes.empty() ? words[i] : int32_t(bytes[i]);
}

// The crop keeps the storage kind but not the depth: planes stays 0, so the result is for Write
// and not for WriteSized.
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

CRect CPixelRuns::Bounds() const
{
    CRect r;
    // A run is a rectangle one row high: columns 3 to 9 on row 4 give (3, 4, 9, 5).
    for (const CRun& run : runs)
        r.UnionRect(r, CRect(run.l, run.y, run.r, run.y + 1));
    return r;
}

namespace {

// Tests only the right and bottom edges; the recorder has already cut runs at column 0 and refused
// negative rows.
bool RunFits(const CPixelRuns::CRun& run, const CCharacter& c) { return run.r <= c.sizex && run.y < c.sizey && c.HasPixels(); }

}  // namespace

// Works in two passes, first saving what every fitting run holds and then writing. SetPixel may
// widen the raster, and a single pass could then leave some values in bytes and others in words.
void CPixelRuns::Undo(CCharacter& c)
{
    size_t n = 0;
    for (const CRun& run : runs)
        n += size_t(run.r - run.l);
    bytes.clear();
    words.clear();
    if (c.IsCompact())
        bytes.reserve(n);
    else
        words.reserve(n);
    for (const CRun& run : runs) {
        // Nothing is saved for a run that does not fit. Redo skips by the same test, which keeps
        // its position in the saved values right.
        if (!RunFits(run, c))
            continue;
        if (c.IsCompact()) {
            const uint8_t* row = c.Row8(run.y);
            bytes.insert(bytes.end(), row + run.l, row + run.r);
        } else {
            const int32_t* row = c.Row32(run.y);
            words.insert(words.end(), row + run.l, row + run.r);
        }
    }
    for (const CRun& run : runs) {
        if (!RunFits(run, c))
            continue;
        // Asked anew for each run, because an earlier one may have widened the raster. The byte
        // fill needs compact storage and a value that fits a byte.
        if (c.IsCompact() && CCharacter::FitsByte(run.value))
            std::memset(c.Row8(run.y) + run.l, int(uint8_t(run.value)), size_t(run.r - run.l));
        else
            for (int x = run.l; x < run.r; ++x)
                c.SetPixel(x, run.y, run.value);
    }
}

void CPixelRuns::Redo(CCharacter& c)
{
    // Nothing is saved until Undo has run, so without it there is nothing to put back.
    if (bytes.empty() && words.empty())
        return;
    // The saved values lie end to end in the order of the runs: after a run of 5 pixels, the next
    // one's values start at 5.
    size_t at = 0;
    for (const CRun& run : runs) {
        if (!RunFits(run, c))
            continue;
        const size_t n = size_t(run.r - run.l);
        // The saved values can be bytes while the raster is wide, when Undo itself widened it;
        // they then go back one by one.
        if (!bytes.empty() && c.IsCompact())
            std::memcpy(c.Row8(run.y) + run.l, bytes.data() + at, n);
        else if (!words.empty() && !c.IsCompact())
            std::memcpy(c.Row32(run.y) + run.l, words.data() + at, n * sizeof(int32_t));
        else
            for (size_t i = 0; i < n; ++i)
                c.SetPixel(run.l + int(i), run.y, bytes.empty() ? words[at + i] : int32_t(bytes[at + i]));
        at += n;
    }
    // Emptied so that Bytes counts just the runs again and the next Undo saves afresh.
    bytes = {};
    words = {};
}

// Lets the recorder drop a fill that left every pixel at its old value. It stops at the first
// difference.
bool CPixelRuns::Changes(const CCharacter& c) const
{
    for (const CRun& run : runs) {
        // A run outside the raster cannot be compared, so it counts as a change.
        if (!RunFits(run, c))
            return true;
        if (c.IsCompact()) {
            const uint8_t* row = c.Row8(run.y);
            if (std::any_of(row + run.l, row + run.r, [&](uint8_t v) { return int32_t(v) != run.value; }))
                return true;
        } else {
            const int32_t* row = c.Row32(run.y);
            if (std::any_of(row + run.l, row + run.r, [&](int32_t v) { return v != run.value; }))
                return true;
        }
    }
    return false;
}

// For a block read after the runs were painted: it holds the new values there, and this puts the
// old ones in their place.
void CPixelRuns::PatchInto(CPixelBlock& block) const
{
    const CRect& b = block.rect;
    const size_t stride = size_t(b.Width());
    for (const CRun& run : runs) {
        if (run.y < b.top || run.y >= b.bottom)
            continue;
        // Cuts the run to the block: columns 10 to 100 against a tile spanning 0 to 64 change 10
        // to 63. When they do not meet, l is not below r and the loop does nothing.
        const int l = std::max(run.l, b.left), r = std::min(run.r, b.right);
        for (int x = l; x < r; ++x) {
            const size_t i = size_t(run.y - b.top) * stride + size_t(x - b.left);
            if (block.bytes.empty())
                block.words[i] = run.value;
            else
                block.bytes[i] = uint8_t(run.value);
        }
    }
}

CCellBlock CCellBlock::Read(const CMapData& m, const CRect& r)
{
    CCellBlock b;
    b.rect = r;
    // Cells are added row by row from the top left, the order on which the index in At depends.
    b.cells.reserve(size_t(r.Width()) * size_t(r.Height()));
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            b.cells.push_back(m.At(x, y));
    return b;
}

void CCellBlock::Write(CMapData& m) const
{
    // As with pixels, a block that no longer fits the map is left out whole.
    if (rect.right > m.sizex || rect.bottom > m.sizey)
        return;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            m.At(x, y) = At(x, y);
}

void CCellBlock::WriteSized(CMapData& m) const
{
    // Sized before writing, or the edge test in Write could turn the block away.
    m.SetSize(rect.Width(), rect.Height());
    Write(m);
}

void CCellBlock::RowDiff(const CMapData& m, int y, int l, int r, int& first, int& last) const
{
    // Crossed at the start, so that no difference ends as 0, 0. Over columns 0 to 8, differences
    // at 2 and 5 give 2 to 6, with the equal cells between them included.
    first = r;
    last = l;
    for (int x = l; x < r; ++x)
        if (!(At(x, y) == m.At(x, y))) {
            first = std::min(first, x);
            last = x + 1;
        }
    if (first >= last)
        first = last = 0;
}

// The other block must lie inside this one, since the index is computed without a check.
void CCellBlock::Paste(const CCellBlock& other)
{
    for (int y = other.rect.top; y < other.rect.bottom; ++y)
        for (int x = other.rect.left; x < other.rect.right; ++x)
            cells[size_t(y - rect.top) * size_t(rect.Width()) + size_t(x - rect.left)] = other.At(x, y);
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

// An estimate for the history's byte bound: it counts objects and path points by their size, but
// not the characters of their comments and scripts.
size_t FrameBytes(const CFrame& frame)
{
    size_t n = sizeof(CFrame) + frame.sprites.size() * sizeof(CSprite) + frame.boxes.size() * sizeof(CBox);
    for (const CPath& p : frame.paths)
        n += sizeof(CPath) + p.points.size() * sizeof(CPathPoint);
    return n;
}

namespace {

// Of the common fields only these two count, so differing dates, users or selection do not make
// objects differ.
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

// Declared ahead because comparing paths needs it for their points, while its definition calls
// Same in turn.
template <class T>
bool SameList(const std::vector<T>& a, const std::vector<T>& b);

bool Same(const CPath& a, const CPath& b)
{
    return a.type == b.type && a.objdefn == b.objdefn && a.speed == b.speed && SameList(a.points, b.points) &&
           SameText(a, b);
}

// The definition stands after the Same overloads because ordinary lookup in a template sees only
// what is declared before it, and lookup by argument does not search the unnamed namespace. A new
// overload belongs above it.
template <class T>
bool SameList(const std::vector<T>& a, const std::vector<T>& b)
{
    // Equal sizes keep b[i] in range. Order counts too: the same objects in another order are a
    // difference.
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
    // The step keeps this pointer, so the animation must outlive it.
    CAnimation* a = &animation;
    // Finds the frame by index at each call, as a frame's address changes when the list grows. An
    // index past the end gives null, and the step then does nothing.
    auto locate = [a, index]() -> CFrame* {
        return size_t(index) < a->frames.size() ? &a->frames[size_t(index)] : nullptr;
    };
    // The step counts twice this size, so the larger frame is taken: 300 and 500 bytes count as
    // 1000, not less than the two together.
    const size_t bytes = std::max(FrameBytes(before), FrameBytes(after));
    return std::make_unique<CFrameObjectsStep>(locate, before, after, bytes);
}
