// CCharSet: a set of characters, its XML element "Font", its file formats, its drawing into the
// canvas and the ways of cutting it from a picture, from boxes or making it from nothing.
#include "model/charset.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "canvas/characterrows.h"
#include "formats/charsetfile.h"
#include "formats/objectmapfile.h"
#include "model/bitmap.h"
#include "model/limits.h"
#include "model/loaderror.h"
#include "model/objectmap.h"
#include "model/palette.h"
#include "model/typeregistry.h"
#include "xml/xmlreader.h"
#include "xml/xmlwriter.h"

namespace {

HRESULT LoadXmlRow(CCharSet& set, const CFilePath& path) { return set.LoadXml(path); }
HRESULT SaveXmlRow(CCharSet& set, const CFilePath& path) { return set.SaveXml(path); }
HRESULT LoadCharSetRow(CCharSet& set, const CFilePath& path) { return LoadCharSetFile(set, path); }
HRESULT SaveCharSetRow(CCharSet& set, const CFilePath& path) { return SaveCharSetFile(set, path); }
HRESULT LoadBoxRow(CCharSet& set, const CFilePath& path) { return set.LoadFromBox(path, nullptr, false); }
HRESULT LoadPictureRow(CCharSet& set, const CFilePath& path) { return set.LoadFromBitmap(path, nullptr, false); }

constexpr CFileFormat<CCharSet> CharSetRow(const char* extension)
{
    return {extension, nullptr, LoadCharSetRow, SaveCharSetRow};
}

constexpr CFileFormat<CCharSet> kCharSetFormats[] = {
    {".xml", nullptr, LoadXmlRow, SaveXmlRow},
    CharSetRow(".chr"),
    CharSetRow(".set"),
    CharSetRow(".gbc"),
    CharSetRow(".sf2"),
    CharSetRow(".sf4"),
    CharSetRow(".mch"),
    CharSetRow(".gch"),
    CharSetRow(".sch"),
    CharSetRow(".sf8"),
    CharSetRow(".sfb"),
    CharSetRow(".cgb"),
    CharSetRow(".4bpp"),
    CharSetRow(".8bpp"),
    CharSetRow(".pct"),
    {".box", nullptr, LoadBoxRow, nullptr},
    {nullptr, IsBitmapExtension, LoadPictureRow, nullptr},
};

// Digit glyphs of the hex-digit set: 8 rows of 4 columns, the top row in the high nibble, and the
// leftmost column in bit 3 of its nibble.
constexpr uint32_t kHexGlyphs[16] = {
    0x0EAAAAAE, 0x0C44444E, 0x0EA2488E, 0x0EA242AE, 0x0AAAE222, 0x0E88E22E, 0x0E88EAAE, 0x0E224444,
    0x0EAAEAAE, 0x0EAAE22E, 0x0EAAEAAA, 0x0CAACAAC, 0x0EA888AE, 0x0CAAAAAC, 0x0E88E88E, 0x0E88E888,
};

// The span [first, last] of k for which the run of `span` canvas pixels starting at origin + k * span
// touches [0, limit), with k below count; empty when last < first.
// a / b, without the division for the 1 that most zooms give: a block's drawing is short enough
// for 64-bit divisions to show.
int64_t Quotient(int64_t a, int64_t b) { return b == 1 ? a : a / b; }

void VisibleRuns(int64_t origin, int64_t span, int64_t limit, int64_t count, int64_t& first, int64_t& last)
{
    first = origin >= 0 ? 0 : Quotient(-origin, span);
    last = limit - 1 - origin < 0 ? -1 : std::min(count - 1, Quotient(limit - 1 - origin, span));
}

}  // namespace

CCharSet::CCharSet() : CBlockSource(GUID{}, kTypeFont)
{
    grid1x = grid1y = 1;
    grid2x = grid2y = 8;
}

HRESULT CCharSet::WriteXml(CXmlWriter& w)
{
    w.BeginElement("Font");
    WriteSourceValues(w);
    w.BeginList("Characters", int(characters.size()));
    for (CCharacter& c : characters)
        c.WriteXml(w);
    w.EndElement("Characters");
    w.EndElement("Font");
    return S_OK;
}

HRESULT CCharSet::ReadXml(CXmlReader& r)
{
    r.OpenElement("Font");
    ReadSourceValues(r);
    int n = r.OpenList("Characters");
    characters.clear();
    // More characters than a set may hold leave it empty rather than building them all.
    if (n <= kMaxCharacters) {
        SpendOnLoad(n);
        characters.resize(size_t(std::max(n, 0)));
        for (CCharacter& c : characters)
            c.ReadXml(r);
    }
    r.CloseElement("Characters");
    r.CloseElement("Font");
    return S_OK;
}

HRESULT CCharSet::SaveFile(const CFilePath& path)
{
    return SaveByExtension(*this, CharSetFormats(), path);
}

HRESULT CCharSet::LoadFile(const CFilePath& path)
{
    return LoadByExtension(*this, CharSetFormats(), path);
}

void CCharSet::DrawBlock(CCanvas& canvas, int left, int top, int right, int bottom, int x, int y,
                         const CMapCell& cell, const CPaletteData& palette) const
{
    if (uint32_t(cell.block) >= characters.size())
        return;
    const CCharacter& c = characters[size_t(cell.block)];
    const int64_t w = c.sizex, h = c.sizey;
    uint32_t* bits = canvas.GetBits();
    if (!bits || w <= 0 || h <= 0 || !c.HasPixels())
        return;

    const int64_t num = canvas.GetZoomNum(), den = canvas.GetZoomDen();
    const int64_t stride = canvas.GetSize().cx;
    // The view rectangle never reaches past the picture, but a caller's rectangle is not trusted.
    const int64_t width = std::min<int64_t>(int64_t(right) - left, stride);
    const int64_t height = std::min<int64_t>(int64_t(bottom) - top, canvas.GetSize().cy);
    if (width <= 0 || height <= 0)
        return;

    // Canvas position of the character's top-left; each drawn source pixel covers num x num.
    const int64_t originX = Quotient(int64_t(x) * num, den) - left;
    const int64_t originY = Quotient(int64_t(y) * num, den) - top;
    const int64_t columns = Quotient(w + den - 1, den), rows = Quotient(h + den - 1, den);
    int64_t firstColumn, lastColumn, firstRow, lastRow;
    VisibleRuns(originX, num, width, columns, firstColumn, lastColumn);
    VisibleRuns(originY, num, height, rows, firstRow, lastRow);
    if (lastColumn < firstColumn || lastRow < firstRow)
        return;

    // Values are colours for a true-colour character, and for any character when the palette has
    // too few colours to be one; otherwise they are indexes from the cell's palette offset on.
    const bool valuesAreColours = c.HoldsColours() || palette.count < 2;
    const bool zeroIsClear = !valuesAreColours && (cell.flags & CMapCell::kTransparent);
    const bool vflip = cell.flags & CMapCell::kVFlip, hflip = cell.flags & CMapCell::kHFlip;

    // One source row's colours for the visible columns, worked out once and then written to
    // every canvas row it covers; small characters keep the row on the stack.
    constexpr size_t kStackRuns = 64;
    uint32_t lineOnStack[kStackRuns];
    uint8_t opaqueOnStack[kStackRuns];
    thread_local std::vector<uint32_t> lineBuffer;
    thread_local std::vector<uint8_t> opaqueBuffer;
    const size_t runs = size_t(lastColumn - firstColumn + 1);
    uint32_t* line = lineOnStack;
    uint8_t* opaque = opaqueOnStack;
    if (runs > kStackRuns) {
        lineBuffer.resize(runs);
        opaqueBuffer.resize(runs);
        line = lineBuffer.data();
        opaque = opaqueBuffer.data();
    }

    // Source column of run i is start + i * step; each case gets a loop of its own.
    const int64_t step = hflip ? -den : den;
    const int64_t start = hflip ? w - 1 - firstColumn * den : firstColumn * den;
    const int64_t offset = cell.paletteOffset;
    // The palette's table and size in locals: canvas stores could alias its fields, which
    // would have them read again for every pixel.
    const uint32_t* colours = palette.colours.get();
    const uint64_t capacity = uint64_t(std::max(palette.capacity, 0));
    auto colourAt = [colours, capacity](int64_t i) {
        return uint64_t(i) < capacity ? colours[i] : CPaletteData::kUnsetColour;
    };
    // A compact character's row is widened to values first; characters are small.
    int32_t widenedOnStack[kStackRuns];
    thread_local std::vector<int32_t> widenedBuffer;
    int32_t* widened = widenedOnStack;
    if (c.IsCompact() && size_t(w) > kStackRuns) {
        widenedBuffer.resize(size_t(w));
        widened = widenedBuffer.data();
    }
    // A byte from the offset on always lands in the palette's table when the table reaches
    // 255 past the offset: then no pixel needs the test.
    const bool bytesInTable = offset >= 0 && uint64_t(offset) + 255 < capacity;
    // Rows of bytes through the table, one source pixel a canvas pixel, go the widest way.
    const bool rowsOfBytes = num == 1 && c.IsCompact() && !valuesAreColours && bytesInTable && den == 1;
    if (num == 1 && lastRow - firstRow < 64 && !(rowsOfBytes && CurrentCharacterRowWay().bytes != RowOfBytesPlain)) {
        // A small block's canvas rows lie a row of the canvas apart, each a new miss: ask for them
        // all first so that the misses overlap instead of coming one a row. A wide way's rows
        // come fast enough for the misses to overlap without (the asking slowed it).
        for (int64_t k = firstRow; k <= lastRow; ++k) {
            const uint32_t* out = bits + (originY + k) * stride + originX + firstColumn;
            __builtin_prefetch(out, 1);
            __builtin_prefetch(out + runs - 1, 1);
        }
    }
    for (int64_t k = firstRow; k <= lastRow; ++k) {
        const int64_t m = k * den;
        const int sourceRow = int(vflip ? h - 1 - m : m);
        if (num == 1 && c.IsCompact() && (valuesAreColours || bytesInTable)) {
            // The bytes straight from the storage into the canvas.
            const uint8_t* bytes = c.Row8(sourceRow);
            uint32_t* out = bits + (originY + k) * stride + originX + firstColumn;
            if (valuesAreColours) {
                for (size_t i = 0; i < runs; ++i)
                    out[i] = bytes[start + int64_t(i) * step];
            } else if (rowsOfBytes) {
                CurrentCharacterRowWay().bytes(out, bytes + start, step, runs, colours + offset, zeroIsClear);
            } else {
                RowOfBytesPlain(out, bytes + start, step, runs, colours + offset, zeroIsClear);
            }
            continue;
        }
        const int32_t* source;
        if (c.IsCompact()) {
            c.ReadRow(sourceRow, widened);
            source = widened;
        } else {
            source = c.Row32(sourceRow);
        }
        if (num == 1) {
            // At 100 % and below a source row is one canvas row and a run one pixel, every one
            // of them inside the window: straight into the canvas.
            uint32_t* out = bits + (originY + k) * stride + originX + firstColumn;
            if (valuesAreColours) {
                for (size_t i = 0; i < runs; ++i)
                    out[i] = uint32_t(source[start + int64_t(i) * step]);
            } else if (zeroIsClear) {
                // Clear and set pixels alternate too often for a branch: each pixel is written,
                // with what it held where the source is 0.
                for (size_t i = 0; i < runs; ++i) {
                    const int32_t v = source[start + int64_t(i) * step];
                    const uint32_t colour = colourAt(offset + v), held = out[i];
                    out[i] = v != 0 ? colour : held;
                }
            } else {
                for (size_t i = 0; i < runs; ++i)
                    out[i] = colourAt(offset + source[start + int64_t(i) * step]);
            }
            continue;
        }
        bool allOpaque = true;
        if (valuesAreColours) {
            for (size_t i = 0; i < runs; ++i)
                line[i] = uint32_t(source[start + int64_t(i) * step]);
        } else if (zeroIsClear) {
            for (size_t i = 0; i < runs; ++i) {
                const int32_t v = source[start + int64_t(i) * step];
                opaque[i] = v != 0;
                allOpaque &= v != 0;
                line[i] = colourAt(offset + v);
            }
        } else {
            for (size_t i = 0; i < runs; ++i)
                line[i] = colourAt(offset + source[start + int64_t(i) * step]);
        }
        const int64_t rowBegin = std::max<int64_t>(originY + k * num, 0);
        const int64_t rowEnd = std::min(originY + (k + 1) * num, height);
        for (int64_t cy = rowBegin; cy < rowEnd; ++cy) {
            uint32_t* out = bits + cy * stride;
            for (size_t i = 0; i < runs; ++i) {
                if (!allOpaque && !opaque[i])
                    continue;
                const int64_t runStart = originX + (firstColumn + int64_t(i)) * num;
                const int64_t from = std::max<int64_t>(runStart, 0), to = std::min(runStart + num, width);
                FillPixels(out + from, to - from, line[i]);
            }
        }
    }
}

bool CCharSet::PixelAt(int64_t column, int64_t row, int64_t den, int64_t x, int64_t y, const CMapCell& cell,
                       const CPaletteData& palette, uint32_t* colour) const
{
    if (uint32_t(cell.block) >= characters.size())
        return false;
    const CCharacter& c = characters[size_t(cell.block)];
    const int64_t w = c.sizex, h = c.sizey;
    if (w <= 0 || h <= 0 || !c.HasPixels())
        return false;
    // As DrawBlock samples: canvas column i of the character shows its source column i * den.
    const int64_t i = column - Quotient(x, den), k = row - Quotient(y, den);
    if (i < 0 || k < 0 || i * den >= w || k * den >= h)
        return false;
    const int64_t sx = cell.flags & CMapCell::kHFlip ? w - 1 - i * den : i * den;
    const int64_t sy = cell.flags & CMapCell::kVFlip ? h - 1 - k * den : k * den;
    const int32_t v = c.Pixel(int(sx), int(sy));
    if (c.HoldsColours() || palette.count < 2) {
        *colour = uint32_t(v);
        return true;
    }
    if (v == 0 && (cell.flags & CMapCell::kTransparent))
        return false;
    const int64_t at = int64_t(cell.paletteOffset) + v;
    *colour = uint64_t(at) < uint64_t(std::max(palette.capacity, 0)) ? palette.colours[size_t(at)]
                                                                      : CPaletteData::kUnsetColour;
    return true;
}

void CCharSetSpritePainter::DrawBlock(CCanvas& canvas, int left, int top, int right, int bottom, int x, int y,
                                      const CMapCell& cell)
{
    auto plainly = [&] { m_set.DrawBlock(canvas, left, top, right, bottom, x, y, cell, m_palette); };
    uint32_t* bits = canvas.GetBits();
    if (!bits || uint32_t(cell.block) >= m_set.characters.size() || canvas.GetZoomNum() != 1 ||
        canvas.GetZoomDen() != 1)
        return plainly();
    const CCharacter& c = m_set.characters[size_t(cell.block)];
    const int64_t w = c.sizex, h = c.sizey, offset = cell.paletteOffset;
    // As DrawBlock: values are indexes from the offset on, and every byte lands in the table.
    if (w <= 0 || h <= 0 || w * h > kMaxKeptPixels || !c.HasPixels() || !c.IsCompact() || c.HoldsColours() ||
        m_palette.count < 2 || offset < 0 || offset + 255 >= int64_t(std::max(m_palette.capacity, 0)))
        return plainly();
    CKept& kept = m_kept[uint64_t(uint32_t(cell.block)) << 32 | uint64_t(uint32_t(cell.paletteOffset))];
    if (++kept.uses < 2)
        return plainly();   // a character drawn once is not worth its colours
    if (kept.colours.empty()) {
        if (m_keptInAll + w * h > kMaxKeptInAll)
            return plainly();
        m_keptInAll += w * h;
        kept.colours.resize(size_t(w * h));
        const uint32_t* table = m_palette.colours.get() + offset;
        const uint8_t* bytes = c.Row8(0);
        for (size_t i = 0; i < kept.colours.size(); ++i)
            kept.colours[i] = table[bytes[i]];
    }

    // DrawBlock's clipping at 100 %: the view rectangle held to the picture.
    const int64_t stride = canvas.GetSize().cx;
    const int64_t width = std::min<int64_t>(int64_t(right) - left, stride);
    const int64_t height = std::min<int64_t>(int64_t(bottom) - top, canvas.GetSize().cy);
    const int64_t originX = int64_t(x) - left, originY = int64_t(y) - top;
    const int64_t firstColumn = std::max<int64_t>(0, -originX), lastColumn = std::min(w, width - originX) - 1;
    const int64_t firstRow = std::max<int64_t>(0, -originY), lastRow = std::min(h, height - originY) - 1;
    if (lastColumn < firstColumn || lastRow < firstRow)
        return;
    const bool zeroIsClear = cell.flags & CMapCell::kTransparent;
    const bool vflip = cell.flags & CMapCell::kVFlip, hflip = cell.flags & CMapCell::kHFlip;
    const int64_t step = hflip ? -1 : 1;
    const int64_t start = hflip ? w - 1 - firstColumn : firstColumn;
    const size_t runs = size_t(lastColumn - firstColumn + 1);
    for (int64_t k = firstRow; k <= lastRow; ++k) {
        const int64_t sourceRow = vflip ? h - 1 - k : k;
        const int64_t at = sourceRow * w + start;
        CurrentCharacterRowWay().colours(bits + (originY + k) * stride + originX + firstColumn, kept.colours.data() + at,
                          c.Row8(0) + at, step, runs, zeroIsClear);
    }
}

namespace {

// The characters of `cut` after the first `base` of `set`, as LoadFromBitmap and LoadFromBox append
// them. The first set to take them was counted when they were cut; every further copy is counted
// against the open as the pixels it is.
void TakeCharacters(CCharSet& set, size_t base, CCutSet& cut, size_t most)
{
    const std::vector<CCharacter>& from = cut.set.characters;
    const size_t n = std::min(from.size(), most);
    if (cut.copies++ > 0) {
        int64_t pixels = 0;
        for (size_t i = 0; i < n; ++i)
            pixels += int64_t(from[i].PixelCount());
        SpendOnLoad(pixels);
    }
    set.characters.resize(base);
    set.characters.insert(set.characters.end(), from.begin(), from.begin() + ptrdiff_t(n));
}

// The picture with its pixels given back to the open once it is cut: the characters hold them now.
struct CTemporaryPicture {
    CBitmapData picture;
    ~CTemporaryPicture() { RefundToLoad(int64_t(picture.image.PixelCount())); }
};

// LoadFromBox's characters of `path`: its first frame's boxes cut from the picture it names.
void CutBoxFile(const CFilePath& path, CCutSet& cut)
{
    cut.set.filePath = path;
    // A box file that names itself among its sprite files is stopped where sprite files are loaded.
    CAnimation boxes;
    LoadBoxFile(boxes, path);
    if (boxes.background.name.empty() || !IsBitmapExtension(boxes.background))
        return;
    CTemporaryPicture temporary;
    const CBitmapData& picture = temporary.picture;
    temporary.picture.LoadFile(boxes.background);
    cut.palette = picture.palette;
    cut.pictureRead = true;

    const std::vector<CBox> none;
    const std::vector<CBox>& list = boxes.frames.empty() ? none : boxes.frames.front().boxes;
    const size_t count = std::min(list.size(), size_t(kMaxCharacters));
    std::vector<CCharacter>& characters = cut.set.characters;
    characters.resize(count);

    const CCharacter& image = picture.image;
    const int64_t imageArea = int64_t(image.sizex) * image.sizey;
    for (size_t i = 0; i < count; ++i) {
        const CBox& box = list[i];
        CCharacter& c = characters[i];
        if (!SizeWithinLimits(box.sizex, box.sizey)) {
            c.Resize(0, 0, image.numplanes);
            continue;
        }
        // A box is its own size, the part off the picture 0, while it is no larger than its
        // picture; a larger one is cut to the part on the picture, which keeps its place through
        // the character's offset. So no character costs more than the picture it comes from.
        int64_t left = box.x, top = box.y, right = int64_t(box.x) + box.sizex, bottom = int64_t(box.y) + box.sizey;
        if (int64_t(box.sizex) * box.sizey > imageArea) {
            left = std::max<int64_t>(left, 0);
            top = std::max<int64_t>(top, 0);
            right = std::min<int64_t>(right, image.sizex);
            bottom = std::min<int64_t>(bottom, image.sizey);
            if (right <= left || bottom <= top) {
                c.Resize(0, 0, image.numplanes);
                continue;
            }
            c.offsetx = int32_t(box.x - left);
            c.offsety = int32_t(box.y - top);
        }
        c.Resize(int(right - left), int(bottom - top), image.numplanes);
        // Only the part of the box that lies on the picture is copied; the rest stays 0.
        const int64_t x0 = std::max<int64_t>(left, 0), x1 = std::min<int64_t>(right, image.sizex);
        const int64_t y0 = std::max<int64_t>(top, 0), y1 = std::min<int64_t>(bottom, image.sizey);
        if (x0 < x1 && y0 < y1)
            c.CopyBlock(image, int(x0), int(y0), int(x1 - x0), int(y1 - y0), int(x0 - left), int(y0 - top));
    }
}

}  // namespace

std::shared_ptr<CCutSet> CutPictureFile(const CFilePath& path)
{
    return SharedLoad<CCutSet>("picture", path, [&](CCutSet& cut) {
        cut.set.filePath = path;
        CTemporaryPicture temporary;
        const CBitmapData& picture = temporary.picture;
        cut.result = temporary.picture.LoadFile(path);
        if (FAILED(cut.result)) {
            cut.reason = FileErrorReason();
            return;
        }
        cut.palette = picture.palette;
        cut.pictureRead = true;
        const HRESULT hr = cut.set.CutPicture(picture, picture.gridx, picture.gridy, false);
        if (FAILED(hr)) {
            cut.result = hr;
            cut.reason = FileErrorReason();
        }
    });
}

HRESULT CCharSet::LoadFromBitmap(const CFilePath& path, CPaletteData* palette, bool append)
{
    filePath = path;
    return RunLoad(path, [&] {
        const std::shared_ptr<CCutSet> cut = CutPictureFile(path);
        if (palette && cut->pictureRead)
            *palette = cut->palette;
        if (FAILED(cut->result)) {
            SetFileErrorReason(cut->reason);
            return cut->result;
        }
        const size_t base = append ? characters.size() : 0;
        if (int64_t(base) + int64_t(cut->set.characters.size()) > kMaxCharacters) {
            SetFileErrorReason("the set would hold more than " + std::to_string(kMaxCharacters) + " characters");
            return E_FAIL;
        }
        TakeCharacters(*this, base, *cut, cut->set.characters.size());
        grid2x = cut->set.grid2x;
        grid2y = cut->set.grid2y;
        return cut->result;
    });
}

HRESULT CCharSet::LoadFromBitmap(const CBitmapData& picture, CPaletteData* palette, bool append)
{
    if (palette)
        *palette = picture.palette;
    return CutPicture(picture, picture.gridx, picture.gridy, append);
}

HRESULT CCharSet::CutPicture(const CBitmapData& picture, int gx, int gy, bool append)
{
    const CCharacter& image = picture.image;
    const std::string grid = std::to_string(gx) + " x " + std::to_string(gy);
    if (gx < 1 || gy < 1) {
        SetFileErrorReason("a grid of " + grid + " pixels cuts no characters");
        return E_FAIL;
    }
    if (image.PixelCount() < size_t(std::max(image.sizex, 0)) * size_t(std::max(image.sizey, 0)))
        return E_FAIL;
    const int64_t cols = image.sizex / gx, rows = image.sizey / gy;
    const int64_t n = cols * rows;
    const size_t base = append ? characters.size() : 0;
    if (n <= 0) {
        SetFileErrorReason("the picture holds no whole character of " + grid + " pixels");
        return E_FAIL;
    }
    if (int64_t(base) + n > kMaxCharacters) {
        SetFileErrorReason("a grid of " + grid + " pixels cuts it into " + std::to_string(n) +
                           " characters; a character set holds at most " + std::to_string(kMaxCharacters));
        return E_FAIL;
    }

    characters.resize(base + size_t(n));
    grid2x = gx;
    grid2y = gy;
    for (int64_t i = 0; i < n; ++i) {
        CCharacter& c = characters[base + size_t(i)];
        c.Resize(gx, gy, image.numplanes);
        const int64_t x0 = (i % cols) * gx, y0 = (i / cols) * gy;
        c.CopyBlock(image, int(x0), int(y0), int(gx), int(gy), 0, 0);
    }
    return S_OK;
}

HRESULT CCharSet::LoadFromBox(const CFilePath& path, CPaletteData* palette, bool append)
{
    filePath = path;
    return RunLoad(path, [&] {
        const size_t base = append ? characters.size() : 0;
        const std::shared_ptr<CCutSet> cut =
            SharedLoad<CCutSet>("boxes", path, [&](CCutSet& boxes) { CutBoxFile(path, boxes); });
        if (!cut->pictureRead)
            return S_OK;  // no picture named: nothing is cut
        if (palette)
            *palette = cut->palette;
        TakeCharacters(*this, base, *cut, size_t(std::max<int64_t>(kMaxCharacters - int64_t(base), 0)));
        return S_OK;
    });
}

void CCharSet::MakeHexDigits()
{
    systemtype = kSystemCommodore64;
    characters.assign(256, CCharacter());
    for (int n = 0; n < 256; ++n) {
        CCharacter& c = characters[size_t(n)];
        c.Resize(8, 8, 1);
        if (n == 0)
            continue;
        const uint32_t high = kHexGlyphs[n >> 4], low = kHexGlyphs[n & 15];
        for (int r = 0; r < 8; ++r) {
            const int shift = (7 - r) * 4;
            for (int col = 0; col < 4; ++col) {
                c.SetPixel(col, r, int32_t((high >> shift >> (3 - col)) & 1));
                c.SetPixel(4 + col, r, int32_t((low >> shift >> (3 - col)) & 1));
            }
        }
    }
}

namespace {

// The ways a run's values become colours; the checked ones test each palette index against the
// table's size, the others are known to stay within it.
enum ERunMode { kValues, kIndexes, kIndexesChecked, kIndexesClear, kIndexesClearChecked };

constexpr bool IsChecked(int mode) { return mode == kIndexesChecked || mode == kIndexesClearChecked; }
constexpr bool IsClear(int mode) { return mode == kIndexesClear || mode == kIndexesClearChecked; }

}  // namespace

// One block of a row of cells, set up for writing canvas row by canvas row.
struct CCharSetRowPainter::CRun {
    const int32_t* pixels;     // the character's values
    int64_t width;             // its width, the source row stride
    int64_t lastSourceRow;     // h - 1 when flipped vertically, else -1
    int64_t rowFirst, rowLast; // canvas rows drawn, both included
    int64_t column;            // canvas column of the first visible run
    size_t runs;               // visible columns
    int64_t start, step;       // source column of run i: start + i * step
    int64_t offset;            // the cell's palette offset
    const uint32_t* colours;   // the palette's table and size
    uint64_t capacity;
    int mode;                  // an ERunMode
    bool fused;                // the next run, unchecked clear-0 over the same pixels, is written with this one
};

namespace {

using CRun = CCharSetRowPainter::CRun;

const int32_t* SourceRow(const CRun& run, int64_t m)
{
    return run.pixels + (run.lastSourceRow >= 0 ? run.lastSourceRow - m : m) * run.width + run.start;
}

// The colour of run value v, or what the canvas holds (held) where v is clear.
template <int Mode>
uint32_t ColourOf(const CRun& run, int32_t v, uint32_t held)
{
    if constexpr (Mode == kValues) {
        return uint32_t(v);
    } else {
        const int64_t i = run.offset + v;
        uint32_t colour;
        if constexpr (IsChecked(Mode))
            colour = uint64_t(i) < run.capacity ? run.colours[i] : CPaletteData::kUnsetColour;
        else
            colour = run.colours[i];
        if constexpr (IsClear(Mode))
            return v != 0 ? colour : held;
        return colour;
    }
}

// Where runs are written: canvas row cy shows source row (cy - originY) * den.
struct CTarget {
    uint32_t* bits;
    int64_t stride, originY, den;
};

// Writes every canvas row of run; the width is a constant where it is the usual one.
template <int Mode, class Step, class Runs>
void WriteRunWith(const CRun& run, const CTarget& t, Step step, Runs runs)
{
    const CRun r = run;  // in locals: canvas stores could alias the run's fields
    for (int64_t cy = r.rowFirst; cy <= r.rowLast; ++cy) {
        const int32_t* source = SourceRow(r, (cy - t.originY) * t.den);
        uint32_t* out = t.bits + cy * t.stride + r.column;
        for (size_t i = 0; i < size_t(runs); ++i)
            out[i] = ColourOf<Mode>(r, source[int64_t(i) * step], IsClear(Mode) ? out[i] : 0);
    }
}

// Writes run and the unchecked clear-0 run over it in one pass: the top one's colour where its
// value is not 0, else what the lower one gives.
template <int Mode, class Step, class OverStep, class Runs>
void WriteFusedWith(const CRun& run, const CRun& over, const CTarget& t, Step step, OverStep overStep, Runs runs)
{
    const CRun r = run, o = over;
    for (int64_t cy = r.rowFirst; cy <= r.rowLast; ++cy) {
        const int64_t m = (cy - t.originY) * t.den;
        const int32_t* source = SourceRow(r, m);
        const int32_t* top = SourceRow(o, m);
        uint32_t* out = t.bits + cy * t.stride + r.column;
        for (size_t i = 0; i < size_t(runs); ++i) {
            const uint32_t below = ColourOf<Mode>(r, source[int64_t(i) * step], IsClear(Mode) ? out[i] : 0);
            out[i] = ColourOf<kIndexesClear>(o, top[int64_t(i) * overStep], below);
        }
    }
}

using One = std::integral_constant<int64_t, 1>;
using MinusOne = std::integral_constant<int64_t, -1>;

using Eight = std::integral_constant<size_t, 8>;

template <int Mode>
void WriteRunAs(const CRun& run, const CTarget& t)
{
    if (run.step == 1 && run.runs == 8)
        WriteRunWith<Mode>(run, t, One(), Eight());
    else if (run.step == -1 && run.runs == 8)
        WriteRunWith<Mode>(run, t, MinusOne(), Eight());
    else
        WriteRunWith<Mode>(run, t, run.step, run.runs);
}

template <int Mode>
void WriteFusedAs(const CRun& run, const CRun& over, const CTarget& t)
{
    if (run.step == 1 && over.step == 1 && run.runs == 8)
        WriteFusedWith<Mode>(run, over, t, One(), One(), Eight());
    else if (run.step == -1 && over.step == 1 && run.runs == 8)
        WriteFusedWith<Mode>(run, over, t, MinusOne(), One(), Eight());
    else
        WriteFusedWith<Mode>(run, over, t, run.step, over.step, run.runs);
}

void WriteRun(const CRun& run, const CTarget& t)
{
    switch (run.mode) {
    case kValues: WriteRunAs<kValues>(run, t); break;
    case kIndexes: WriteRunAs<kIndexes>(run, t); break;
    case kIndexesChecked: WriteRunAs<kIndexesChecked>(run, t); break;
    case kIndexesClear: WriteRunAs<kIndexesClear>(run, t); break;
    default: WriteRunAs<kIndexesClearChecked>(run, t); break;
    }
}

void WriteFused(const CRun& run, const CRun& over, const CTarget& t)
{
    switch (run.mode) {
    case kValues: WriteFusedAs<kValues>(run, over, t); break;
    case kIndexes: WriteFusedAs<kIndexes>(run, over, t); break;
    case kIndexesChecked: WriteFusedAs<kIndexesChecked>(run, over, t); break;
    case kIndexesClear: WriteFusedAs<kIndexesClear>(run, over, t); break;
    default: WriteFusedAs<kIndexesClearChecked>(run, over, t); break;
    }
}

}  // namespace

CCharSetRowPainter::CCharSetRowPainter(const CCharSet& blocks, const CPaletteData& palette, const CCharSet* attributes,
                                       const CPaletteData* attributePalette)
    : m_sets{{&blocks, &palette, {}, 0, {}, -1}, {attributes, attributePalette, {}, 0, {}, -1}}
{
    if (!attributes || !attributePalette)
        m_sets[1].set = nullptr;
    // Whole cells look their indexes up in one table of 256; an attribute's in its first 64.
    for (int k = 0; k < 2; ++k) {
        CSource& source = m_sets[k];
        if (!source.set)
            continue;
        source.characters.resize(source.set->characters.size());
        source.count = source.characters.size();
        if (source.palette->count >= 2 && CByteColours::WideAvailable())
            source.tileLimit = std::min<int64_t>(k == 0 ? 255 : 63, int64_t(source.palette->capacity) - 1);
    }
}

CCharSetRowPainter::~CCharSetRowPainter() = default;

void CCharSetRowPainter::Learn(CCharacterInfo& info, const CSource& source, size_t number)
{
    info.known = true;
    const CCharacter& c = source.set->characters[number];
    const int64_t w = c.sizex, h = c.sizey;
    if (w <= 0 || h <= 0 || !c.HasPixels())
        return;
    info.character = &c;
    info.w = w;
    info.h = h;
    info.holdsColours = c.HoldsColours();
    const size_t n = size_t(w * h);
    if (c.IsCompact()) {
        const uint8_t* bytes = c.Row8(0);
        const auto [lo, hi] = std::minmax_element(bytes, bytes + n);
        info.lo = *lo;
        info.hi = *hi;
    } else {
        info.pixels = c.Row32(0);
        const auto [lo, hi] = std::minmax_element(info.pixels, info.pixels + n);
        info.lo = *lo;
        info.hi = *hi;
    }
    if (w != 8 || h != 8 || info.lo < 0 || info.hi > 255 || info.holdsColours || source.tileLimit < 0)
        return;
    info.tileHi = int16_t(info.hi);
    uint8_t* plain = info.tiles.data();
    if (c.IsCompact())
        std::memcpy(plain, c.Row8(0), 64);
    else
        for (int i = 0; i < 64; ++i)
            plain[i] = uint8_t(info.pixels[i]);
    for (int flip = 1; flip < 4; ++flip)
        for (int r = 0; r < 8; ++r) {
            const uint8_t* from = plain + 8 * ((flip & CMapCell::kVFlip) ? 7 - r : r);
            uint8_t* to = plain + 64 * flip + 8 * r;
            if (flip & CMapCell::kHFlip)
                std::reverse_copy(from, from + 8, to);
            else
                std::memcpy(to, from, 8);
        }
}

const int32_t* CCharSetRowPainter::PixelsOf(CCharacterInfo& info)
{
    if (!info.pixels) {
        // Runs read values: a compact character is widened once for the painter's life.
        info.widened = info.character->Values();
        info.pixels = info.widened.data();
    }
    return info.pixels;
}

inline CCharSetRowPainter::CCharacterInfo& CCharSetRowPainter::InfoOf(CSource& source, size_t number)
{
    CCharacterInfo& c = source.characters[number];
    if (!c.known)
        Learn(c, source, number);
    return c;
}

bool CCharSetRowPainter::SetUpRun(CRun& run, CSource& source, const CMapCell& cell, int x, int64_t originY,
                                  int64_t den, int64_t left, int64_t width, int64_t height)
{
    if (uint32_t(cell.block) >= source.count)
        return false;
    CCharacterInfo& c = InfoOf(source, size_t(cell.block));
    if (!c.character)
        return false;
    const int64_t w = c.w, h = c.h;
    const int64_t originX = Quotient(int64_t(x), den) - left;
    const int64_t columns = Quotient(w + den - 1, den), rows = Quotient(h + den - 1, den);
    int64_t firstColumn, lastColumn, firstRow, lastRow;
    VisibleRuns(originX, 1, width, columns, firstColumn, lastColumn);
    VisibleRuns(originY, 1, height, rows, firstRow, lastRow);
    if (lastColumn < firstColumn || lastRow < firstRow)
        return false;
    const CPaletteData& palette = *source.palette;
    const bool hflip = cell.flags & CMapCell::kHFlip;
    run.pixels = PixelsOf(c);
    run.width = w;
    run.lastSourceRow = (cell.flags & CMapCell::kVFlip) ? h - 1 : -1;
    run.rowFirst = originY + firstRow;
    run.rowLast = originY + lastRow;
    run.column = originX + firstColumn;
    run.runs = size_t(lastColumn - firstColumn + 1);
    run.step = hflip ? -den : den;
    run.start = hflip ? w - 1 - firstColumn * den : firstColumn * den;
    run.offset = cell.paletteOffset;
    run.colours = palette.colours.get();
    run.capacity = uint64_t(std::max(palette.capacity, 0));
    run.fused = false;
    if (c.holdsColours || palette.count < 2) {
        run.mode = kValues;
        return true;
    }
    // Indexes need no test where the character's whole range of values lands in the table.
    const bool inTable = run.offset + c.lo >= 0 && uint64_t(run.offset + c.hi) < run.capacity;
    if (cell.flags & CMapCell::kTransparent)
        run.mode = inTable ? kIndexesClear : kIndexesClearChecked;
    else
        run.mode = inTable ? kIndexes : kIndexesChecked;
    return true;
}

void CCharSetRowPainter::DrawRow(CCanvas& canvas, int left, int top, int right, int bottom, int64_t x0, int64_t step,
                                 int y, const CMapCell* cells, int64_t count)
{
    uint32_t* bits = canvas.GetBits();
    if (!bits || count <= 0 || canvas.GetZoomNum() != 1)
        return;
    const int64_t den = canvas.GetZoomDen();
    const int64_t stride = canvas.GetSize().cx;
    const int64_t width = std::min<int64_t>(int64_t(right) - left, stride);
    const int64_t height = std::min<int64_t>(int64_t(bottom) - top, canvas.GetSize().cy);
    if (width <= 0 || height <= 0)
        return;
    const int64_t originY = Quotient(int64_t(y), den) - top;
    const bool attributes = m_sets[1].set != nullptr;
    const CTarget target{bits, stride, originY, den};

    // Blocks in the order DrawBlock would draw them, each whole, so that where runs overlap
    // the later wins.
    m_runs.resize(size_t(count) * (attributes ? 2 : 1));
    size_t n = 0;
    auto add = [&](CSource& source, const CMapCell& cell, int x) {
        if (!SetUpRun(m_runs[n], source, cell, x, originY, den, left, width, height))
            return false;
        ++n;
        return true;
    };
    auto addCell = [&](int64_t i) {
        const int x = int(x0 + i * step);
        const bool block = add(m_sets[0], cells[i], x);
        if (attributes) {
            CMapCell shown;
            shown.block = cells[i].attribute;
            shown.flags = CMapCell::kTransparent;
            // An attribute over exactly its block's pixels, the usual case, is written with it.
            if (add(m_sets[1], shown, x) && block) {
                CRun& below = m_runs[n - 2];
                const CRun& over = m_runs[n - 1];
                below.fused = over.mode == kIndexesClear && over.column == below.column && over.runs == below.runs &&
                              over.rowFirst == below.rowFirst && over.rowLast == below.rowLast;
            }
        }
    };
    auto writeRuns = [&] {
        for (size_t r = 0; r < n; ++r) {
            const CRun& run = m_runs[r];
            if (run.fused)
                WriteFused(run, m_runs[++r], target);
            else
                WriteRun(run, target);
        }
        n = 0;
    };

    if (den == 1 && originY >= 0 && originY + 8 <= height && CByteColours::WideAvailable()) {
        // A row of 8 x 8 cells in full view at 100 %: every cell that can be drawn whole at once
        // is, the others run by run, in the cells' order.
        m_tiles.resize(size_t(count));
        size_t tiles = 0;
        bool over = false;
        auto drawTiles = [&] {
            if (tiles > 0)
                TileColours(m_sets[0]).DrawTiles(m_tiles.data(), tiles, size_t(stride),
                                                 over ? &TileColours(m_sets[1]) : nullptr);
            tiles = 0;
        };
        uint32_t* const row = bits + originY * stride;
        for (int64_t i = 0; i < count; ++i) {
            const int64_t column = x0 + i * step - left;
            CByteColours::CTile& tile = m_tiles[tiles];
            if (column >= 0 && column + 8 <= width && WholeTile(cells[i], attributes, tile)) {
                tile.out = row + column;
                over = over || tile.overValues;
                ++tiles;
                continue;
            }
            drawTiles();
            addCell(i);
            writeRuns();
        }
        drawTiles();
        return;
    }
    for (int64_t i = 0; i < count; ++i)
        addCell(i);
    writeRuns();
}

bool CCharSetRowPainter::WholeTile(const CMapCell& cell, bool attributes, CByteColours::CTile& tile)
{
    // The cell's indexes inside its table and below 256; its attribute, if it shows one, in the
    // first 64 colours of its table with 0 clear (as attributes are drawn).
    CSource& blocks = m_sets[0];
    if (uint32_t(cell.block) >= blocks.count)
        return false;
    const CCharacterInfo& c = InfoOf(blocks, size_t(cell.block));
    const int64_t offset = cell.paletteOffset;
    if (c.tileHi < 0 || offset < 0 || offset + c.tileHi > blocks.tileLimit)
        return false;
    static_assert((CMapCell::kHFlip | CMapCell::kVFlip) == 3, "the flip bits choose one of four tiles");
    tile.values = c.tiles.data() + 64 * (cell.flags & 3);
    tile.offset = uint8_t(offset);
    tile.clearZero = (cell.flags & CMapCell::kTransparent) != 0;
    tile.overValues = nullptr;
    if (!attributes)
        return true;
    CSource& over = m_sets[1];
    if (uint32_t(cell.attribute) >= over.count)
        return true;   // no such attribute: nothing is drawn over the block
    const CCharacterInfo& a = InfoOf(over, size_t(cell.attribute));
    if (!a.character)
        return true;
    if (a.tileHi < 0 || a.tileHi > over.tileLimit)
        return false;
    tile.overValues = a.tiles.data();
    return true;
}

const CByteColours& CCharSetRowPainter::TileColours(CSource& source)
{
    if (!source.colours) {
        // Only indexes inside the table reach it: the rest of the 256 is never shown.
        uint32_t table[256];
        for (int i = 0; i < 256; ++i)
            table[i] = source.palette->ColourAt(i);
        source.colours = std::make_unique<CByteColours>(table);
    }
    return *source.colours;
}

bool IsCharSetExtension(const CFilePath& path)
{
    for (const CFileFormat<CCharSet>& row : kCharSetFormats)
        if (row.load == LoadCharSetRow && row.Matches(path))
            return true;
    return false;
}

std::span<const CFileFormat<CCharSet>> CharSetFormats()
{
    return kCharSetFormats;
}
