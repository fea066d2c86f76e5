// PCX reader and writer: indexed pictures of 1 to 8 bits, packed or in bit planes, and 24-bit colour.
#include "formats/pcx.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "canvas/pixelrows.h"
#include "formats/rasterrows.h"
#include "io/binaryfile.h"
#include "model/bitmap.h"
#include "model/limits.h"
#include "model/loadcontext.h"
#include "model/loaderror.h"

namespace {

constexpr int kBufferSize = 4096;
constexpr int kHeaderSize = 128;
constexpr uint8_t kManufacturer = 10;      // first byte of every file
constexpr uint8_t kVersionFixedEga = 0;    // the standard EGA colours, none in the header
constexpr uint8_t kVersionHeaderPalette = 2;
constexpr uint8_t kVersionNoPalette = 3;   // also the standard EGA colours
constexpr uint8_t kVersionCurrent = 5;     // 256-colour pictures carry their palette at the end
constexpr uint8_t kEncodingNone = 0;
constexpr uint8_t kEncodingRle = 1;
constexpr uint8_t kPaletteColour = 1;      // palette-type field: colour or black and white
constexpr uint8_t kEndPaletteMark = 12;    // byte before the 256 triples at the end
constexpr int kEndPaletteColours = 256;
constexpr int kEndPaletteBytes = 1 + 3 * kEndPaletteColours;
constexpr int kHeaderColours = 16;
constexpr uint8_t kCountBits = 0xC0;       // both top bits set: a repeat count in the low six
constexpr int kMaxRun = 63;
constexpr uint16_t kResolutionX = 320;
constexpr uint16_t kResolutionY = 200;
constexpr int kDefaultGrid = 8;
constexpr int kColourPlanes = 24;          // planes of a true-colour image

// Header fields, offsets as in the file.
enum : int {
    kOffManufacturer = 0,
    kOffVersion = 1,
    kOffEncoding = 2,
    kOffBitsPerPixel = 3,
    kOffXMin = 4,
    kOffYMin = 6,
    kOffXMax = 8,
    kOffYMax = 10,
    kOffHRes = 12,
    kOffVRes = 14,
    kOffColours = 16,
    kOffPlanes = 65,
    kOffBytesPerLine = 66,
    kOffPaletteType = 68,
};

// The colours of EGA adapters, for files that name no colours of their own.
constexpr std::array<uint32_t, 16> kEgaColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

uint32_t U16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }

void PutU16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

uint32_t Triple(const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }

// How the pixels of a file are laid out, worked out from its header before anything changes.
struct Layout {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;  // per plane
    int planes = 0;
    int bytesPerLine = 0;  // per plane, padding included
    bool trueColour = false;
    int indexBits = 0;     // bits of an indexed pixel, over all planes
    int64_t LineBytes() const { return int64_t(bytesPerLine) * planes; }
};

// Writes kMaxRun + 1 bytes of value, at least as many as any run holds; the caller moves on by
// the run's own count.
inline void FillRun(uint8_t* out, uint8_t value)
{
    static_assert(kMaxRun + 1 == 64);
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi8(char(value));
    for (int k = 0; k < 64; k += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), v);
#else
    std::memset(out, value, 64);
#endif
}

// Repeat counts may run on into the next row: such files exist, and other readers take them so.
struct RunDecoder {
    RunDecoder(CIffFile& file, int64_t remaining, bool rle) : file(file), remaining(remaining), rle(rle) {}

    CIffFile& file;
    int64_t remaining;  // bytes of pixel data before the palette or the end of the file not yet read
    bool rle;
    int count = 0;
    uint8_t value = 0;
    // Coded data is read ahead in blocks and decoded from memory.
    static constexpr int kChunkBytes = 65536;
    std::vector<uint8_t> chunk;
    size_t at = 0;    // next byte of chunk
    size_t held = 0;  // bytes in chunk

    // Fills up to n bytes; fewer only when the data ends.
    size_t Fill(uint8_t* out, size_t n)
    {
        if (!rle) {
            size_t k = size_t(std::min<int64_t>(int64_t(n), remaining));
            file.ReadBlock(out, int(k));
            remaining -= int64_t(k);
            return k;
        }
        // The position in locals, which the stores to out cannot touch.
        const uint8_t* data = chunk.data();
        size_t a = at, h = held;
        size_t i = 0;
        while (i < n) {
            if (count > 0) {
                size_t k = std::min(size_t(count), n - i);
                if (n - i >= size_t(kMaxRun) + 1)
                    FillRun(out + i, value);   // runs are short: one call of memset each cost more
                else
                    std::memset(out + i, value, k);
                i += k;
                count -= int(k);
                continue;
            }
#if defined(__SSE2__)
            if (n - i >= size_t(kMaxRun) + 1 && h - a >= 2) {
                // Whole runs and bytes while a run of any length fits and its value is in the
                // chunk: each written as 32 bytes of its value, the next one starting where it
                // ends, so that whether a byte is a count decides no branch.
                do {
                    const uint8_t b = data[a];
                    const bool counted = (b & kCountBits) == kCountBits;
                    const uint8_t v = data[a + counted];
                    const size_t k = counted ? size_t(b & kMaxRun) : 1;
                    const __m128i fill = _mm_set1_epi8(char(v));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), fill);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 16), fill);
                    if (k > 32)
                        FillRun(out + i, v);
                    i += k;
                    a += 1 + size_t(counted);
                } while (n - i >= size_t(kMaxRun) + 1 && h - a >= 2);
                continue;
            }
#endif
            if (a == h) {
                at = a;
                if (!ReadChunk())
                    return i;
                data = chunk.data();
                a = 0;
                h = held;
            }
            const uint8_t b = data[a++];
            if ((b & kCountBits) != kCountBits) {
                out[i++] = b;
                continue;
            }
            if (a == h) {
                at = a;
                if (!ReadChunk())
                    return i;
                data = chunk.data();
                a = 0;
                h = held;
            }
            count = b & kMaxRun;
            value = data[a++];
        }
        at = a;
        return i;
    }

    // The first byte after the pixels, or -1 where none follows or a run goes on past them.
    int NextByte()
    {
        if (count > 0)
            return -1;
        if (!rle)
            return remaining > 0 ? file.GetByte() : -1;
        if (at == held && !ReadChunk())
            return -1;
        return chunk[at];
    }

    // The next block of coded data; false at its end. Where the file turns out shorter than it
    // said, the data ends there, as it does for single bytes.
    bool ReadChunk()
    {
        at = held = 0;
        if (remaining <= 0)
            return false;
        const int want = int(std::min<int64_t>(remaining, kChunkBytes));
        chunk.resize(size_t(kChunkBytes));
        const int64_t before = file.Tell();
        file.ReadBlock(chunk.data(), want);
        held = size_t(std::clamp<int64_t>(file.Tell() - before, 0, want));
        remaining = held < size_t(want) ? 0 : remaining - want;
        return held > 0;
    }
};

// One decoded line (all its planes) as the model's values.
void UnpackLine(const Layout& lay, const uint8_t* line, int32_t* row)
{
    const int w = lay.width;
    const int bpl = lay.bytesPerLine;
    if (lay.trueColour) {
        const uint8_t* r = line;
        const uint8_t* g = line + bpl;
        const uint8_t* b = line + 2 * bpl;
        for (int x = 0; x < w; ++x)
            row[x] = int32_t(uint32_t(r[x]) << 16 | uint32_t(g[x]) << 8 | b[x]);  // a fourth plane, alpha, is dropped
        return;
    }
    if (lay.planes == 1) {
        // Packed pixels, the first in the top bits of each byte.
        const int bits = lay.bitsPerPixel;
        const int mask = (1 << bits) - 1;
        for (int x = 0; x < w; ++x) {
            int bit = x * bits;
            row[x] = (line[bit >> 3] >> (8 - bits - (bit & 7))) & mask;
        }
        return;
    }
    // One bit per plane; plane p gives bit p of the pixel.
    for (int x = 0; x < w; ++x) {
        int v = 0;
        for (int p = 0; p < lay.planes; ++p)
            v |= ((line[p * bpl + (x >> 3)] >> (7 - (x & 7))) & 1) << p;
        row[x] = v;
    }
}

// One decoded line (all its planes) into row y of the image; values is room for one row.
void StoreLine(const Layout& lay, const uint8_t* line, CCharacter& image, int y, std::vector<int32_t>& values)
{
    const int w = lay.width;
    if (lay.planes == 1 && lay.bitsPerPixel == 8 && !lay.trueColour) {
        StoreByteRow(image, y, line);
        return;
    }
    values.resize(size_t(w));
    int32_t* row = values.data();
    UnpackLine(lay, line, row);
    image.WriteRow(y, row);
}

// The colours an indexed picture of up to 16 colours names in its header.
std::vector<uint32_t> HeaderColours(const uint8_t* header, int version, int n)
{
    std::vector<uint32_t> colours(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        colours[size_t(i)] = version == kVersionFixedEga || version == kVersionNoPalette
                                 ? kEgaColours[size_t(i)]
                                 : Triple(header + kOffColours + 3 * i);
    return colours;
}

// Encodes one plane of a line into out, which has room for 2 * n bytes, and gives the bytes
// written: runs of up to 63, a lone byte with both top bits set as a run of 1. Where the runs
// end is found sixteen bytes at a time, as a mask of the bytes that differ from the next: runs
// in pictures are short and many, and finding each end by itself spends a mispredicted branch
// on every run.
size_t EncodeRunLength(const uint8_t* bytes, int n, uint8_t* out)
{
    uint8_t* o = out;
    size_t start = 0;   // of the run being gathered
    auto end = [&](size_t stop) {   // the run is bytes [start, stop)
        const uint8_t v = bytes[start];
        size_t run = stop - start;
        for (; run > size_t(kMaxRun); run -= size_t(kMaxRun)) {
            o[0] = uint8_t(kCountBits | kMaxRun);
            o[1] = v;
            o += 2;
        }
        // The count byte goes in on every turn and stays only where it is needed: whether it
        // is follows the picture, too irregular a pattern for a branch.
        const bool counted = run > 1 || (v & kCountBits) == kCountBits;
        o[0] = uint8_t(kCountBits | run);
        o += counted;
        *o++ = v;
        start = stop;
    };
    const size_t count = size_t(std::max(n, 0));
    size_t base = 0;
#if defined(__SSE2__)
    for (; base + 64 < count; base += 64) {
        uint64_t ends = 0;   // bit k: a run ends with byte base + k
        for (int q = 0; q < 4; ++q) {
            const uint8_t* p = bytes + base + size_t(16 * q);
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
            ends |= uint64_t(uint16_t(~_mm_movemask_epi8(_mm_cmpeq_epi8(here, next)))) << (16 * q);
        }
        for (; ends; ends &= ends - 1)
            end(base + size_t(std::countr_zero(ends)) + 1);
    }
#endif
    for (size_t i = base; i < count; ++i)
        if (i + 1 == count || bytes[i] != bytes[i + 1])
            end(i + 1);
    return size_t(o - out);
}

}  // namespace

HRESULT LoadPcx(CBitmapData& bitmap, const CFilePath& path)
{
    CIffFile file;
    HRESULT hr = file.OpenRead(path.Join(), kBufferSize);
    if (FAILED(hr))
        return hr;
    bitmap.gridx = kDefaultGrid;
    bitmap.gridy = kDefaultGrid;

    if (file.Length() < kHeaderSize)
        return RefuseFile("the file is too short for a PCX header");
    uint8_t header[kHeaderSize];
    file.ReadBlock(header, kHeaderSize);
    const int version = header[kOffVersion];
    const int encoding = header[kOffEncoding];
    if (header[kOffManufacturer] != kManufacturer)
        return RefuseFile("it is not a PCX file");
    if (encoding != kEncodingRle && encoding != kEncodingNone)
        return RefuseFile("PCX encoding " + std::to_string(encoding) + " is not read");

    Layout lay;
    lay.bitsPerPixel = header[kOffBitsPerPixel];
    lay.planes = header[kOffPlanes];
    const int bpp = lay.bitsPerPixel;
    if (lay.planes == 1 && (bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8)) {
        lay.indexBits = bpp;
    } else if (bpp == 1 && lay.planes >= 2 && lay.planes <= 4) {
        lay.indexBits = lay.planes;
    } else if (bpp == 8 && (lay.planes == 3 || lay.planes == 4)) {
        lay.trueColour = true;
    } else {
        return RefuseFile("PCX of " + std::to_string(bpp) + " bits in " + std::to_string(lay.planes) +
                      " planes is not read");
    }

    const uint32_t xmin = U16(header + kOffXMin), ymin = U16(header + kOffYMin);
    const int64_t width = int64_t(U16(header + kOffXMax)) - xmin + 1;
    const int64_t height = int64_t(U16(header + kOffYMax)) - ymin + 1;
    if (width <= 0 || height <= 0)
        return RefuseFile("the PCX header gives no picture size");
    if (!SizeWithinLimits(width, height))
        return RefuseFile("the picture is larger than Gesso opens");
    lay.width = int(width);
    lay.height = int(height);
    // A line holds bytes-per-line bytes of each plane; a field too small for the width is taken as
    // the least the width needs.
    const int needed = int((width * bpp + 7) / 8);
    lay.bytesPerLine = std::max(int(U16(header + kOffBytesPerLine)), needed);

    // Colours, found before anything changes.
    bool setPalette = false;
    std::vector<uint32_t> colours;
    int64_t dataEnd = file.Length();
    if (lay.indexBits == 8) {
        if (version >= kVersionCurrent && file.Length() >= kHeaderSize + kEndPaletteBytes) {
            const int at = file.Length() - kEndPaletteBytes;
            file.Seek(at);
            if (file.GetByte() == kEndPaletteMark) {
                uint8_t triples[3 * kEndPaletteColours];
                file.ReadBlock(triples, int(sizeof triples));
                colours.resize(kEndPaletteColours);
                for (int i = 0; i < kEndPaletteColours; ++i)
                    colours[size_t(i)] = Triple(triples + 3 * i);
                setPalette = true;
                dataEnd = at;
            }
        } else if (version == kVersionHeaderPalette) {
            colours = HeaderColours(header, version, kHeaderColours);
            setPalette = true;
        }
        // Otherwise the file names no colours, and the palette stays as it was.
    } else if (lay.planes == 1 && bpp == 1) {
        // Whatever the header holds (leftovers, or nothing at all in a version-3 file), one bit in
        // one plane is black and white: so other readers show it, and so its writers meant it.
        colours = {0x000000, 0xFFFFFF};
        setPalette = true;
    } else if (lay.indexBits > 0) {
        colours = HeaderColours(header, version, 1 << lay.indexBits);
        setPalette = true;
    }

    // Even at the longest runs (or uncoded, for the smallest pictures) the data must be able to
    // hold the picture; a file cut shorter than that claims far more than it holds.
    const int64_t dataBytes = dataEnd - kHeaderSize;
    const int64_t pictureBytes = lay.LineBytes() * height;
    if (dataBytes < std::min(pictureBytes, (pictureBytes + kMaxRun - 1) / kMaxRun * 2))
        return RefuseFile("the PCX header claims a picture larger than the file holds");

    if (setPalette)
        bitmap.palette.SetColours(int(colours.size()), colours.data());
    bitmap.image.Allocate(lay.width, lay.height, lay.trueColour ? kColourPlanes : lay.indexBits);
    bitmap.image.offsetx = int32_t(xmin);
    bitmap.image.offsety = int32_t(ymin);

    file.Seek(kHeaderSize);
    RunDecoder decoder{file, dataBytes, encoding == kEncodingRle};
    std::vector<uint8_t> line(size_t(lay.LineBytes()));
    std::vector<int32_t> values;
    bool endsEarly = false;
    for (int y = 0; y < lay.height; ++y) {
        size_t got = decoder.Fill(line.data(), line.size());
        if (got < line.size())
            std::fill(line.begin() + std::ptrdiff_t(got), line.end(), uint8_t(0));
        StoreLine(lay, line.data(), bitmap.image, y, values);
        if (got < line.size()) {
            // A file that ends early opens with the rows it holds, the rest 0.
            NoteEndsEarly(path, "the file ends before its pixels do; " + BlankRows(y, lay.height - 1));
            endsEarly = true;
            values.assign(size_t(lay.width), 0);
            for (int r = y + 1; r < lay.height; ++r)
                bitmap.image.WriteRow(r, values.data());
            break;
        }
    }
    // The pixels whole and the palette's mark after them, but too few bytes for its colours: a
    // file cut short there, not one without colours, and the picture would show none unsaid.
    if (lay.indexBits == 8 && version >= kVersionCurrent && !setPalette && !endsEarly &&
        decoder.NextByte() == kEndPaletteMark)
        NoteEndsEarly(path, "the file ends inside its colour table, so the picture has no colours");
    file.Close();
    return S_OK;
}

HRESULT SavePcx(const CBitmapData& bitmap, const CFilePath& path)
{
    const CCharacter& image = bitmap.image;
    const int w = image.sizex, h = image.sizey;
    if (w <= 0 || h <= 0 || !image.HasPixels())
        return RefuseFile("there is no picture to write");
    if (w > 0x10000 || h > 0x10000)
        return RefuseFile("the picture is larger than PCX holds");

    CIffFile file;
    HRESULT hr = file.OpenWrite(path.Join(), kBufferSize);
    if (FAILED(hr))
        return hr;

    // True colour goes as three planes of red, green and blue; anything else as one of 8-bit indexes.
    const bool trueColour = image.HoldsColours();
    const int planes = trueColour ? 3 : 1;
    const int bytesPerLine = (w + 1) & ~1;  // even, as readers expect; the pad byte is 0

    uint8_t header[kHeaderSize] = {};
    header[kOffManufacturer] = kManufacturer;
    header[kOffVersion] = kVersionCurrent;
    header[kOffEncoding] = kEncodingRle;
    header[kOffBitsPerPixel] = 8;
    PutU16(header + kOffXMax, uint32_t(w - 1));
    PutU16(header + kOffYMax, uint32_t(h - 1));
    PutU16(header + kOffHRes, kResolutionX);
    PutU16(header + kOffVRes, kResolutionY);
    if (!trueColour) {
        for (int i = 0; i < kHeaderColours; ++i) {
            uint32_t c = bitmap.palette.ColourAt(i);
            header[kOffColours + 3 * i] = uint8_t(c >> 16);
            header[kOffColours + 3 * i + 1] = uint8_t(c >> 8);
            header[kOffColours + 3 * i + 2] = uint8_t(c);
        }
    }
    header[kOffPlanes] = uint8_t(planes);
    PutU16(header + kOffBytesPerLine, uint32_t(bytesPerLine));
    header[kOffPaletteType] = kPaletteColour;
    for (uint8_t b : header)
        file.PutByte(b);

    std::vector<uint8_t> line(size_t(bytesPerLine) * size_t(planes), 0);
    std::vector<uint8_t> packed(2 * line.size());  // a line's planes encoded, written in one block
    std::vector<int32_t> values;
    std::vector<uint8_t> indexes;
    for (int y = 0; y < h; ++y) {
        // Through a plain pointer: a byte store may alias the vector's own fields, which the
        // compiler would then read again for every pixel.
        uint8_t* out = line.data();
        if (trueColour) {
            const int32_t* row = ValueRow(image, y, values);
            for (int x = 0; x < w; ++x) {
                uint32_t v = uint32_t(row[x]);
                out[x] = uint8_t(v >> 16);
                out[bytesPerLine + x] = uint8_t(v >> 8);
                out[2 * bytesPerLine + x] = uint8_t(v);
            }
        } else {
            std::memcpy(out, IndexRow(image, y, indexes), size_t(w));  // the low byte of an index
        }
        size_t n = 0;
        for (int p = 0; p < planes; ++p)
            n += EncodeRunLength(line.data() + size_t(p) * size_t(bytesPerLine), bytesPerLine, packed.data() + n);
        file.WriteBlock(packed.data(), int(n));
    }

    if (!trueColour) {
        // The end palette has room for exactly 256 colours; further ones are not written.
        file.PutByte(kEndPaletteMark);
        const int n = std::clamp(bitmap.palette.count, 0, kEndPaletteColours);
        for (int i = 0; i < kEndPaletteColours; ++i) {
            uint32_t c = i < n ? bitmap.palette.ColourAt(i) : 0;
            file.PutByte(int(c >> 16) & 0xFF);
            file.PutByte(int(c >> 8) & 0xFF);
            file.PutByte(int(c) & 0xFF);
        }
    }
    // A failed write shows only when the file is closed; it must not pass for a saved picture.
    return file.Close();
}
