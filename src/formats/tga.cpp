// Targa (.tga) reader and writer: colour-mapped, true-colour and grey pictures, raw or run-length.
#include "formats/tga.h"

#include <algorithm>
#include <cstdint>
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
constexpr int kHeaderSize = 18;
constexpr uint8_t kTypeNone = 0;
constexpr uint8_t kTypeMapped = 1;
constexpr uint8_t kTypeTrueColour = 2;
constexpr uint8_t kTypeGrey = 3;
constexpr uint8_t kTypeRle = 8;            // added to the three types above
constexpr uint8_t kHasColourMap = 1;
constexpr uint8_t kRightToLeft = 0x10;     // descriptor: the first pixel of a row is its rightmost
constexpr uint8_t kTopDown = 0x20;         // descriptor: the first row is the top one
constexpr uint8_t kRunPacket = 0x80;       // packet header: one pixel repeated, else literal pixels
constexpr int kMaxPacket = 128;
constexpr int kColourPlanes = 24;
constexpr int kIndexPlanes = 8;
constexpr int kMaxIndexColours = 256;      // 8-bit indexes reach no further into the map

// Header fields, offsets as in the file.
enum : int {
    kOffIdLength = 0,
    kOffMapType = 1,
    kOffImageType = 2,
    kOffMapFirst = 3,
    kOffMapLength = 5,
    kOffMapEntryBits = 7,
    kOffWidth = 12,
    kOffHeight = 14,
    kOffBitsPerPixel = 16,
    kOffDescriptor = 17,
};

uint32_t U16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }

// Five bits a channel, each widened by a shift of 3 as console palettes are: 0x7FFF is 0xF8F8F8.
uint32_t Expand555(uint32_t word)
{
    return (word & 0x1F) << 3 | ((word >> 5) & 0x1F) << 11 | ((word >> 10) & 0x1F) << 19;
}

// A colour of 15, 16, 24 or 32 bits, little-endian, blue first; alpha is dropped.
uint32_t Colour(const uint8_t* p, int bytes)
{
    if (bytes == 2)
        return Expand555(U16(p));
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

enum class PixelKind { Index, Colour, Grey };

// Literal and repeated packets may run on into the next row, as many writers let them.
struct PacketDecoder {
    CIffFile& file;
    int pixelBytes;
    int count = 0;      // pixels left in the current packet
    bool repeat = false;
    uint8_t value[4] = {};

    // Fills up to n pixels; fewer only when the data ends.
    int Fill(uint8_t* out, int n)
    {
        int i = 0;
        while (i < n) {
            if (count == 0) {
                int h = file.GetByte();
                if (h < 0)
                    break;
                count = (h & (kRunPacket - 1)) + 1;
                repeat = (h & kRunPacket) != 0;
                if (repeat && !ReadPixel(value))
                    break;
            }
            int k = std::min(count, n - i);
            uint8_t* dst = out + size_t(i) * size_t(pixelBytes);
            if (repeat) {
                for (int j = 0; j < k; ++j)
                    std::copy_n(value, pixelBytes, dst + size_t(j) * size_t(pixelBytes));
            } else {
                for (int j = 0; j < k; ++j)
                    if (!ReadPixel(dst + size_t(j) * size_t(pixelBytes)))
                        return i + j;
            }
            i += k;
            count -= k;
        }
        return i;
    }

    bool ReadPixel(uint8_t* dst)
    {
        for (int b = 0; b < pixelBytes; ++b) {
            int v = file.GetByte();
            if (v < 0)
                return false;
            dst[b] = uint8_t(v);
        }
        return true;
    }
};

}  // namespace

HRESULT LoadTga(CBitmapData& bitmap, const CFilePath& path)
{
    CIffFile file;
    HRESULT hr = file.OpenRead(path.Join(), kBufferSize);
    if (FAILED(hr))
        return hr;
    if (file.Length() < kHeaderSize)
        return RefuseFile("the file is too short for a Targa header");
    uint8_t header[kHeaderSize];
    file.ReadBlock(header, kHeaderSize);

    const int type = header[kOffImageType];
    const int baseType = type & ~kTypeRle;
    const bool rle = (type & kTypeRle) != 0;
    const int bits = header[kOffBitsPerPixel];
    const int descriptor = header[kOffDescriptor];
    const bool hasMap = header[kOffMapType] == kHasColourMap;
    const int64_t mapFirst = U16(header + kOffMapFirst);
    const int64_t mapLength = U16(header + kOffMapLength);
    const int mapBits = header[kOffMapEntryBits];
    const int64_t width = U16(header + kOffWidth);
    const int64_t height = U16(header + kOffHeight);

    if (type == kTypeNone)
        return RefuseFile("the Targa file holds no picture");
    PixelKind kind;
    if (baseType == kTypeMapped) {
        if (bits != 8)
            return RefuseFile("colour-mapped Targa of " + std::to_string(bits) + "-bit indexes is not read");
        if (!hasMap)
            return RefuseFile("the colour-mapped Targa file has no colour map");
        if (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)
            return RefuseFile("Targa colour maps of " + std::to_string(mapBits) + "-bit entries are not read");
        kind = PixelKind::Index;
    } else if (baseType == kTypeTrueColour) {
        if (bits != 15 && bits != 16 && bits != 24 && bits != 32)
            return RefuseFile("true-colour Targa of " + std::to_string(bits) + " bits is not read");
        kind = PixelKind::Colour;
    } else if (baseType == kTypeGrey) {
        if (bits != 8 && bits != 16)
            return RefuseFile("grey Targa of " + std::to_string(bits) + " bits is not read");
        kind = PixelKind::Grey;
    } else {
        return RefuseFile("Targa image type " + std::to_string(type) + " is not read");
    }
    if (width == 0 || height == 0)
        return RefuseFile("the Targa header gives no picture size");
    if (!SizeWithinLimits(width, height))
        return RefuseFile("the picture is larger than Gesso opens");

    // An image ID and a colour map lie between the header and the pixels.
    const int64_t mapEntryBytes = (mapBits + 7) / 8;
    const int64_t mapBytes = hasMap ? mapLength * mapEntryBytes : 0;
    const int64_t dataStart = kHeaderSize + header[kOffIdLength] + mapBytes;
    if (dataStart > file.Length())
        return RefuseFile("the Targa colour map is longer than the file");
    // Even in packets of 128 alike (or raw, for the smallest pictures) the data must be able to
    // hold the picture; a file cut shorter than that claims far more than it holds.
    const int pixelBytes = (bits + 7) / 8;
    const int64_t pixels = width * height;
    const int64_t leastData = std::min(pixels * pixelBytes, (pixels + kMaxPacket - 1) / kMaxPacket * (1 + pixelBytes));
    if (file.Length() - dataStart < leastData)
        return RefuseFile("the Targa header claims a picture larger than the file holds");

    std::vector<uint32_t> colours;
    if (kind == PixelKind::Index) {
        // Entry i of the map is colour mapFirst + i; colours below the first stay black.
        const int64_t n = std::min<int64_t>(mapFirst + mapLength, kMaxIndexColours);
        colours.assign(size_t(std::max<int64_t>(n, 0)), 0);
        file.Seek(int(kHeaderSize + header[kOffIdLength]));
        uint8_t entry[4] = {};
        for (int64_t i = 0; i < mapLength && mapFirst + i < n; ++i) {
            file.ReadBlock(entry, int(mapEntryBytes));
            colours[size_t(mapFirst + i)] = Colour(entry, int(mapEntryBytes));
        }
        bitmap.palette.SetColours(int(colours.size()), colours.data());
    }
    const int w = int(width), h = int(height);
    // Every row is written below, those past the end of a short file as zeros.
    bitmap.image.Allocate(w, h, kind == PixelKind::Index ? kIndexPlanes : kColourPlanes);

    file.Seek(int(dataStart));
    PacketDecoder decoder{file, pixelBytes};
    const bool topDown = (descriptor & kTopDown) != 0;
    const bool rightToLeft = (descriptor & kRightToLeft) != 0;
    // Uncoded rows are read a batch at a time: one call to the file per batch, not a few a row.
    const int64_t rowBytes = int64_t(w) * pixelBytes;
    const int batch = rle ? 1 : int(std::clamp<int64_t>(65536 / rowBytes, 1, h));
    std::vector<uint8_t> bytes(size_t(rowBytes) * size_t(batch));
    int64_t held = 0;  // pixels of the file read for the rows of this batch
    std::vector<int32_t> values(static_cast<size_t>(w));
    for (int r = 0; r < h; ++r) {
        int got;
        const uint8_t* data = bytes.data();
        if (rle) {
            got = decoder.Fill(bytes.data(), w);
        } else {
            const int j = r % batch;
            if (j == 0) {
                const int64_t left = std::max<int64_t>(file.Length() - file.Tell(), 0);
                held = std::min<int64_t>(int64_t(w) * std::min(batch, h - r), left / pixelBytes);
                file.ReadBlock(bytes.data(), int(held * pixelBytes));
            }
            got = int(std::clamp<int64_t>(held - int64_t(j) * w, 0, w));
            data += size_t(j) * size_t(rowBytes);
        }
        const int y = topDown ? r : h - 1 - r;
        if (got == w && !rightToLeft && kind == PixelKind::Index && pixelBytes == 1) {
            StoreByteRow(bitmap.image, y, data);
            continue;
        }
        int32_t* row = values.data();
        if (got < w)
            std::fill(values.begin(), values.end(), 0);
        // The common forms, left to right, have loops of their own.
        if (!rightToLeft && kind == PixelKind::Index && pixelBytes == 1) {
            WidenBytes(data, row, got);
        } else if (!rightToLeft && kind == PixelKind::Colour && pixelBytes == 3) {
            BgrToColours(data, row, got);
        } else if (!rightToLeft && kind == PixelKind::Colour && pixelBytes == 4) {
            const uint8_t* p = data;
            for (int x = 0; x < got; ++x, p += pixelBytes)
                row[x] = int32_t(uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
        } else {
            for (int x = 0; x < got; ++x) {
                const uint8_t* p = data + size_t(x) * size_t(pixelBytes);
                uint32_t v = kind == PixelKind::Index  ? p[0]
                             : kind == PixelKind::Grey ? uint32_t(p[0]) * 0x010101u  // a second byte is alpha
                                                       : Colour(p, pixelBytes);
                row[rightToLeft ? w - 1 - x : x] = int32_t(v);
            }
        }
        bitmap.image.WriteRow(y, row);
        if (got < w) {
            // A file that ends early opens with the rows it holds, the rest 0.
            NoteEndsEarly(path, "the file ends before its pixels do; " + (topDown ? BlankRows(r, h - 1) : BlankRows(0, h - 1 - r)));
            std::fill(values.begin(), values.end(), 0);
            for (int rest = r + 1; rest < h; ++rest)
                bitmap.image.WriteRow(topDown ? rest : h - 1 - rest, values.data());
            break;
        }
    }
    file.Close();
    return S_OK;
}

HRESULT SaveTga(const CBitmapData& bitmap, const CFilePath& path)
{
    const CCharacter& image = bitmap.image;
    const int w = image.sizex, h = image.sizey;
    if (w <= 0 || h <= 0 || !image.HasPixels())
        return RefuseFile("there is no picture to write");
    if (w > 0xFFFF || h > 0xFFFF)
        return RefuseFile("the picture is larger than Targa holds");

    CIffFile file;
    HRESULT hr = file.OpenWrite(path.Join(), kBufferSize);
    if (FAILED(hr))
        return hr;
    uint8_t header[kHeaderSize] = {};
    header[kOffImageType] = kTypeTrueColour;
    header[kOffWidth] = uint8_t(w);
    header[kOffWidth + 1] = uint8_t(w >> 8);
    header[kOffHeight] = uint8_t(h);
    header[kOffHeight + 1] = uint8_t(h >> 8);
    header[kOffBitsPerPixel] = 24;
    for (uint8_t b : header)
        file.PutByte(b);

    // Indexed pictures go out as the colours their indexes stand for.
    const bool colours = image.HoldsColours();
    // Rows go to the file a batch at a time.
    const size_t lineBytes = size_t(w) * 3;
    const int batch = int(std::clamp<size_t>(65536 / lineBytes, 1, size_t(h)));
    std::vector<uint8_t> lines(lineBytes * size_t(batch));
    int batched = 0;
    std::vector<int32_t> values;
    for (int y = h - 1; y >= 0; --y) {
        const int32_t* row = ValueRow(image, y, values);
        uint8_t* line = lines.data() + size_t(batched) * lineBytes;
        if (colours)
            ColoursToBgr(row, line, w);
        else
            for (int x = 0; x < w; ++x) {
                const uint32_t v = bitmap.palette.ColourAt(uint32_t(row[x]));
                line[size_t(x) * 3] = uint8_t(v);
                line[size_t(x) * 3 + 1] = uint8_t(v >> 8);
                line[size_t(x) * 3 + 2] = uint8_t(v >> 16);
            }
        if (++batched == batch || y == 0) {
            file.WriteBlock(lines.data(), int(lineBytes * size_t(batched)));
            batched = 0;
        }
    }
    // A failed write shows only when the file is closed; it must not pass for a saved picture.
    return file.Close();
}
