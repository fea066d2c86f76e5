// Windows bitmap (.bmp) reader and writer.
#include "formats/bmp.h"

#include <algorithm>
#include <bit>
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
constexpr int kFileHeaderSize = 14;         // "BM", file size, two reserved words, pixel offset
constexpr uint32_t kCoreHeaderSize = 12;    // the oldest information header: 16-bit sizes, 3-byte colours
constexpr uint32_t kShortestInfoHeader = 16;  // shortened headers of OS/2 2.x keep the usual layout
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kLongestInfoHeader = 124;
constexpr int kMaxPaletteEntries = 256;
// A file cut short must still hold this share of its pixel bytes to open with what it holds.
constexpr int64_t kLeastShareHeld = 64;
constexpr int32_t kWrittenResolution = 1024;

constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionRle8 = 1;
constexpr uint32_t kCompressionRle4 = 2;
constexpr uint32_t kCompressionBitfields = 3;
constexpr uint32_t kCompressionJpeg = 4;
constexpr uint32_t kCompressionPng = 5;
constexpr uint32_t kCompressionAlphaBitfields = 6;

// RLE escapes: a zero count byte followed by one of these.
constexpr int kRleEndOfLine = 0;
constexpr int kRleEndOfPicture = 1;
constexpr int kRleJump = 2;

// OS/2 2.x gives two of the compression codes meanings of its own.
constexpr uint32_t kCompressionOs2Huffman = 3;  // 1 bit a pixel, CCITT Group 3 one-dimensional
constexpr uint32_t kCompressionOs2Rle24 = 4;    // 24-bit run-length

// The variant named for the user, when the reader does not decode it.
std::string VariantName(int bpp, uint32_t compression, bool os2)
{
    if (os2 && compression == kCompressionOs2Huffman)
        return "OS/2 BMP with Huffman compression is not read";
    if (os2 && compression == kCompressionOs2Rle24)
        return "OS/2 BMP with 24-bit run-length compression is not read";
    switch (compression) {
    case kCompressionJpeg:
        return "JPEG-compressed BMP is not read";
    case kCompressionPng:
        return "PNG-compressed BMP is not read";
    case kCompressionNone:
        return std::to_string(bpp) + "-bit BMP is not read";
    case kCompressionRle8:
    case kCompressionRle4:
        return std::to_string(bpp) + "-bit BMP with " + (compression == kCompressionRle8 ? "8" : "4") +
               "-bit run-length compression is not read";
    case kCompressionBitfields:
    case kCompressionAlphaBitfields:
        return std::to_string(bpp) + "-bit BMP with bit fields is not read";
    default:
        return "BMP compression " + std::to_string(compression) + " is not read";
    }
}

// Rows of stride bytes that make up about 64 KB, at least one.
int RowsPerBlock(int64_t stride) { return int(std::clamp<int64_t>(65536 / std::max<int64_t>(stride, 1), 1, 65536)); }

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }

// One colour channel of a 16- or 32-bit pixel, scaled to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(uint32_t m = 0) : mask(m)
    {
        if (m) {
            shift = std::countr_zero(m);
            bits = std::bit_width(m >> shift);
        }
    }
    uint32_t Extract(uint32_t pixel) const
    {
        if (bits == 0)
            return 0;
        uint32_t v = (pixel & mask) >> shift;
        if (bits >= 8)
            return v >> (bits - 8);
        uint32_t max = (1u << bits) - 1;
        return (v * 255 + max / 2) / max;
    }
};

struct Header {
    uint32_t pixelOffset = 0;
    uint32_t headerSize = 0;
    int64_t width = 0;
    int64_t height = 0;   // absolute
    bool topDown = false;
    int bpp = 0;
    uint32_t compression = kCompressionNone;
    uint32_t coloursUsed = 0;
    uint32_t masks[3] = {0, 0, 0};  // red, green, blue of a bit-field picture
    int64_t paletteOffset = 0;
    int paletteEntryBytes = 4;
    bool os2 = false;  // an OS/2 2.x header, where compression codes 3 and 4 mean other things
};

// Reads the file and information headers; the stream stands after "BM".
HRESULT ReadHeader(CIffFile& f, Header& h)
{
    uint8_t file[kFileHeaderSize - 2];
    f.ReadBlock(file, int(sizeof file));
    h.pixelOffset = Le32(file + 8);
    uint8_t size[4];
    f.ReadBlock(size, 4);
    h.headerSize = Le32(size);
    if (int64_t(kFileHeaderSize) + h.headerSize > f.Length())
        return RefuseFile("the file ends inside its header");

    uint8_t info[kLongestInfoHeader] = {};
    std::memcpy(info, size, 4);
    f.ReadBlock(info + 4, int(std::min(h.headerSize, kLongestInfoHeader)) - 4);

    int64_t signedHeight = 0;
    if (h.headerSize == kCoreHeaderSize) {
        h.width = Le16(info + 4);
        signedHeight = Le16(info + 6);
        h.bpp = int(Le16(info + 10));
        h.paletteEntryBytes = 3;
    } else if (h.headerSize >= kShortestInfoHeader) {
        h.width = int32_t(Le32(info + 4));
        signedHeight = int32_t(Le32(info + 8));
        h.bpp = int(Le16(info + 14));
        h.compression = Le32(info + 16);
        h.coloursUsed = Le32(info + 32);
    } else {
        return RefuseFile("BMP information header of " + std::to_string(h.headerSize) + " bytes is not read");
    }
    // Windows writes headers of these sizes only; OS/2 2.x one of 16 to 64 bytes. Huffman data is
    // 1 bit a pixel, which Windows' bit fields never are.
    const bool windowsSize = h.headerSize == 40 || h.headerSize == 52 || h.headerSize == 56 ||
                             h.headerSize == 108 || h.headerSize == kLongestInfoHeader;
    h.os2 = h.headerSize > kCoreHeaderSize &&
            (!windowsSize || (h.compression == kCompressionOs2Huffman && h.bpp == 1));
    h.topDown = signedHeight < 0;
    h.height = signedHeight < 0 ? -signedHeight : signedHeight;
    h.paletteOffset = kFileHeaderSize + int64_t(h.headerSize);

    if (!h.os2 && (h.compression == kCompressionBitfields || h.compression == kCompressionAlphaBitfields)) {
        if (h.headerSize >= 52) {
            // The masks are part of the longer headers.
            for (int c = 0; c < 3; ++c)
                h.masks[c] = Le32(info + 40 + 4 * c);
        } else {
            // After a 40-byte header the masks follow it, before the palette.
            for (uint32_t& m : h.masks)
                m = ReadU32LE(f);
            h.paletteOffset += h.compression == kCompressionAlphaBitfields ? 16 : 12;
        }
    }
    return S_OK;
}

// Whether the reader decodes this depth and compression.
bool Decodable(const Header& h)
{
    if (h.os2 && (h.compression == kCompressionOs2Huffman || h.compression == kCompressionOs2Rle24))
        return false;
    switch (h.compression) {
    case kCompressionNone:
        return h.bpp == 1 || h.bpp == 2 || h.bpp == 4 || h.bpp == 8 || h.bpp == 16 || h.bpp == 24 || h.bpp == 32;
    case kCompressionRle8:
        return h.bpp == 8;
    case kCompressionRle4:
        return h.bpp == 4;
    case kCompressionBitfields:
    case kCompressionAlphaBitfields:
        return h.bpp == 16 || h.bpp == 24 || h.bpp == 32;
    default:
        return false;  // JPEG, PNG and the OS/2 Huffman and 24-bit run-length forms
    }
}

// The entries the header says its colour table holds.
int64_t TableColours(const Header& h)
{
    return h.coloursUsed ? int64_t(h.coloursUsed) : h.bpp <= 8 ? int64_t(1) << h.bpp : 0;
}

void ReadPalette(CIffFile& f, const Header& h, CPaletteData& palette)
{
    int64_t n = std::min<int64_t>(TableColours(h), kMaxPaletteEntries);
    // The palette ends where the pixels begin, and in any case with the file.
    int64_t end = h.pixelOffset > h.paletteOffset ? std::min<int64_t>(h.pixelOffset, f.Length()) : f.Length();
    n = std::clamp<int64_t>((end - h.paletteOffset) / h.paletteEntryBytes, 0, n);
    if (n > 0) {
        uint8_t bytes[kMaxPaletteEntries * 4];
        f.Seek(int(h.paletteOffset));
        f.ReadBlock(bytes, int(n) * h.paletteEntryBytes);
        uint32_t colours[kMaxPaletteEntries];
        for (int i = 0; i < n; ++i) {
            const uint8_t* e = bytes + i * h.paletteEntryBytes;
            colours[i] = uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
        }
        palette.SetColours(int(n), colours);
    } else if (h.bpp <= 8) {
        palette.MakeDefault();
    }
}

// One stored row of 1, 2, 4, 16, 24 or 32 bits a pixel as the model's values.
void UnpackValues(const Header& h, const Channel (&channels)[3], const uint8_t* src, int32_t* dst)
{
    const int w = int(h.width);
    switch (h.bpp) {
    case 1:
    case 2:
    case 4: {
        const int perByte = 8 / h.bpp;
        const int valueMask = (1 << h.bpp) - 1;
        for (int x = 0; x < w; ++x) {
            int shift = 8 - h.bpp * (x % perByte + 1);  // leftmost pixel in the high bits
            dst[x] = (src[x / perByte] >> shift) & valueMask;
        }
        return;
    }
    case 24:
        if (h.compression == kCompressionNone) {
            BgrToColours(src, dst, w);
            return;
        }
        break;
    default:
        break;
    }
    // Bit fields: 16, 24 or 32 bits a pixel, little-endian.
    const int bytes = h.bpp / 8;
    for (int x = 0; x < w; ++x, src += bytes) {
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= uint32_t(src[i]) << (8 * i);
        dst[x] = int32_t(channels[0].Extract(v) << 16 | channels[1].Extract(v) << 8 | channels[2].Extract(v));
    }
}

// One stored row of an uncompressed picture into the model's row y; values is room for one row.
void UnpackRow(const Header& h, const Channel (&channels)[3], const uint8_t* src, CCharacter& image, int y,
               std::vector<int32_t>& values)
{
    if (h.bpp == 8) {
        StoreByteRow(image, y, src);
        return;
    }
    const int w = int(h.width);
    if (!image.IsCompact()) {
        UnpackValues(h, channels, src, image.Row32(y));   // colours: straight into the raster
        return;
    }
    values.resize(size_t(w));
    int32_t* dst = values.data();
    UnpackValues(h, channels, src, dst);
    image.WriteRow(y, dst);
}

// Run-length data of 8 or 4 bits a pixel, rows counted in file order. Only an end of line or a
// jump moves to another row: pixels past the row's end are dropped, as writers pad their rows with
// runs up to a whole number of words (ImageMagick does) and other readers drop them too. Gives the
// first row (in file order) that the data ends before filling, or the height when it does not.
int DecodeRle(CIffFile& f, const Header& h, CCharacter& image)
{
    const int w = int(h.width);
    const int height = int(h.height);
    const bool nibbles = h.bpp == 4;
    int x = 0, y = 0;
    // Indexes of 4 or 8 bits: the raster is compact.
    uint8_t* row = image.Row8(h.topDown ? 0 : height - 1);
    auto moveTo = [&](int nx, int ny) {
        x = std::min(nx, w);
        y = ny;
        if (y < height)
            row = image.Row8(h.topDown ? y : height - 1 - y);
    };
    // A row filled to its end is whole, though its end of line is missing.
    auto endsAt = [&] { return x >= w ? y + 1 : y; };
    while (y < height) {
        int n = f.GetByte();
        if (n < 0)
            return endsAt();
        if (n > 0) {
            int v = f.GetByte();
            if (v < 0)
                return endsAt();
            int end = std::min(w, x + n);
            for (int i = 0; x < end; ++i)
                row[x++] = uint8_t(nibbles ? (i & 1 ? v & 0x0F : v >> 4) : v);
            continue;
        }
        int e = f.GetByte();
        if (e == kRleEndOfPicture)
            return height;  // the rest is left 0 on purpose
        if (e < 0)
            return endsAt();
        if (e == kRleEndOfLine) {
            moveTo(0, y + 1);
        } else if (e == kRleJump) {
            int dx = f.GetByte();
            int dy = f.GetByte();
            if (dx < 0 || dy < 0)
                return endsAt();
            moveTo(x + dx, y + dy);
        } else {
            // A literal run of e pixels, padded to a whole number of 16-bit words.
            int bytes = nibbles ? (e + 1) / 2 : e;
            int v = 0;
            for (int i = 0; i < e; ++i) {
                if (!nibbles || !(i & 1)) {
                    v = f.GetByte();
                    if (v < 0)
                        return endsAt();
                }
                if (x < w)
                    row[x++] = uint8_t(nibbles ? (i & 1 ? v & 0x0F : v >> 4) : v);
            }
            if (bytes & 1)
                f.GetByte();
        }
    }
    return height;
}

}  // namespace

HRESULT LoadBmp(CBitmapData& bitmap, const CFilePath& path)
{
    CIffFile f;
    HRESULT hr = f.OpenRead(path.Join(), kBufferSize);
    if (FAILED(hr))
        return hr;
    if (f.GetByte() != 'B' || f.GetByte() != 'M')
        return RefuseFile("it is not a BMP file");

    Header h;
    if (FAILED(ReadHeader(f, h)))
        return E_FAIL;
    if (!Decodable(h))
        return RefuseFile(VariantName(h.bpp, h.compression, h.os2));
    if (h.width <= 0 || h.height <= 0)
        return RefuseFile("the picture has no pixels");
    if (!SizeWithinLimits(h.width, h.height))
        return RefuseFile("a picture of " + std::to_string(h.width) + " x " + std::to_string(h.height) +
                      " pixels is larger than Gesso opens");

    const bool rle = h.compression == kCompressionRle8 || h.compression == kCompressionRle4;
    const int64_t rowBytes = (h.width * h.bpp + 7) / 8;
    const int64_t stride = (h.width * h.bpp + 31) / 32 * 4;
    // A file cut short opens with the rows it holds; one that holds hardly any of them claims far
    // more than it holds. Run-length data must at least begin.
    const int64_t needed = stride * (h.height - 1) + rowBytes;
    const int64_t held = f.Length() - int64_t(h.pixelOffset);
    if (held < (rle ? 1 : std::min<int64_t>(needed, needed / kLeastShareHeld + 1))) {
        // Cut before its pixels begin: where it was cut tells the user more.
        const int64_t tableEnd = int64_t(h.paletteOffset) + TableColours(h) * h.paletteEntryBytes;
        if (f.Length() < std::min<int64_t>(tableEnd, int64_t(h.pixelOffset)) && f.Length() > int64_t(h.paletteOffset))
            return RefuseFile("the file ends inside its colour table, before its pixels");
        return RefuseFile("the file ends before its pixels do");
    }

    Channel channels[3];
    if (h.compression == kCompressionBitfields || h.compression == kCompressionAlphaBitfields) {
        for (int c = 0; c < 3; ++c)
            channels[c] = Channel(h.masks[c]);
    } else if (h.bpp == 16) {
        channels[0] = Channel(0x7C00), channels[1] = Channel(0x03E0), channels[2] = Channel(0x001F);
    } else {
        channels[0] = Channel(0xFF0000), channels[1] = Channel(0xFF00), channels[2] = Channel(0xFF);
    }

    ReadPalette(f, h, bitmap.palette);
    if (FAILED(f.Seek(int(h.pixelOffset))))
        return E_FAIL;

    // Rows in file order from the first that the data does not fill whole.
    int64_t firstShort = h.height;
    if (rle) {
        // Runs may leave pixels out: they stay 0.
        bitmap.image.Resize(int(h.width), int(h.height), h.bpp);
        firstShort = DecodeRle(f, h, bitmap.image);
    } else {
        firstShort = held >= needed ? h.height : held / stride;
        // Rows are read a batch at a time: one call to the file per batch instead of a few a row.
        // The bytes past the end of the file read as 0.
        const int batch = RowsPerBlock(stride);
        std::vector<uint8_t> rows(static_cast<size_t>(stride) * size_t(batch));
        std::vector<int32_t> values;
        // A whole file writes every row below, so the raster is not zeroed first; a short one
        // leaves the rows it does not reach 0.
        if (firstShort >= h.height)
            bitmap.image.Allocate(int(h.width), int(h.height), h.bpp);
        else
            bitmap.image.Resize(int(h.width), int(h.height), h.bpp);
        for (int y = 0; y < h.height && y <= firstShort; y += batch) {
            const int k = std::min(batch, int(h.height) - y);
            const int64_t want = stride * k;
            const int64_t there = std::clamp<int64_t>(held - stride * y, 0, want);
            std::fill(rows.begin() + std::ptrdiff_t(there), rows.end(), uint8_t(0));
            f.ReadBlock(rows.data(), int(there));
            for (int j = 0; j < k; ++j)
                UnpackRow(h, channels, rows.data() + size_t(j) * size_t(stride), bitmap.image,
                          h.topDown ? y + j : int(h.height) - 1 - (y + j), values);
        }
    }
    if (firstShort < h.height) {
        const int first = int(firstShort), last = int(h.height) - 1;
        NoteEndsEarly(path, "the file ends before its pixels do; " +
                                (h.topDown ? BlankRows(first, last) : BlankRows(0, last - first)));
    }
    return f.Close();
}

HRESULT SaveBmp(const CBitmapData& bitmap, const CFilePath& path)
{
    const CCharacter& image = bitmap.image;
    if (image.sizex <= 0 || image.sizey <= 0)
        return RefuseFile("the picture has no pixels");  // no reader takes such a file

    const bool trueColour = image.HoldsColours();
    const int bpp = trueColour ? 24 : 8;
    const int64_t rowBytes = int64_t(image.sizex) * (bpp / 8);
    const int64_t stride = (rowBytes + 3) / 4 * 4;
    const int64_t imageSize = stride * image.sizey;

    // Every value an 8-bit pixel holds needs its entry, or other readers show it as they please.
    int colours = std::clamp(bitmap.palette.count, 0, kMaxPaletteEntries);
    if (!trueColour && colours < kMaxPaletteEntries)   // a full palette has every entry already
        colours = std::max(colours, HighestIndex(image) + 1);
    const int64_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + 4 * int64_t(colours);
    if (pixelOffset + imageSize > INT32_MAX)
        return RefuseFile("the picture is too large for a BMP file");

    CIffFile f;
    HRESULT hr = f.OpenWrite(path.Join(), kBufferSize);
    if (FAILED(hr))
        return hr;

    f.PutByte('B');
    f.PutByte('M');
    WriteU32LE(f, uint32_t(pixelOffset + imageSize));  // file size
    WriteU32LE(f, 0);                                    // two reserved words
    WriteU32LE(f, uint32_t(pixelOffset));
    WriteU32LE(f, kInfoHeaderSize);
    WriteU32LE(f, uint32_t(image.sizex));
    WriteU32LE(f, uint32_t(image.sizey));  // positive: bottom row first
    WriteU16LE(f, 1);                      // planes
    WriteU16LE(f, uint32_t(bpp));
    WriteU32LE(f, kCompressionNone);
    WriteU32LE(f, uint32_t(imageSize));
    WriteU32LE(f, kWrittenResolution);
    WriteU32LE(f, kWrittenResolution);
    WriteU32LE(f, uint32_t(colours));  // colours used
    WriteU32LE(f, 0);                  // important colours
    for (int i = 0; i < colours; ++i) {
        uint32_t c = bitmap.palette.ColourAt(i);
        f.PutByte(int(c & 0xFF));
        f.PutByte(int(c >> 8) & 0xFF);
        f.PutByte(int(c >> 16) & 0xFF);
        f.PutByte(0);
    }

    // Rows go to the file a batch at a time, each padded with zeros to its stride.
    const int batch = RowsPerBlock(stride);
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * size_t(batch), 0);
    int batched = 0;
    std::vector<int32_t> values;
    for (int y = image.sizey - 1; y >= 0; --y) {
        uint8_t* row = rows.data() + size_t(batched) * size_t(stride);
        if (trueColour) {
            ColoursToBgr(ValueRow(image, y, values), row, image.sizex);
        } else if (image.IsCompact()) {
            std::memcpy(row, image.Row8(y), size_t(image.sizex));
        } else {
            NarrowToBytes(image.Row32(y), row, image.sizex);
        }
        if (++batched == batch || y == 0) {
            f.WriteBlock(rows.data(), int(stride * batched));
            batched = 0;
        }
    }
    return f.Close();
}
