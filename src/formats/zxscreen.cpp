// ZX Spectrum screens (.scr): 6144 bytes of bitmap in the machine's row order, then 768 attribute
// bytes, one per 8 x 8 cell (ink bits 0-2, paper 3-5, bright 6, flash 7). The picture's pixels are
// numbers of the Spectrum's colours, 0-7 and their bright forms 8-15.
#include "formats/zxscreen.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "io/binaryfile.h"
#include "model/bitmap.h"
#include "model/colourwords.h"
#include "model/loaderror.h"
#include "model/systemcolours.h"

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 192;
constexpr int kCell = 8;
constexpr int kColumns = kWidth / kCell;                 // 32
constexpr int kRows = kHeight / kCell;                   // 24
constexpr int kBitmapBytes = kWidth / 8 * kHeight;       // 6144
constexpr int kScreenBytes = kBitmapBytes + kColumns * kRows;  // 6912
constexpr int kPlanes = 4;
constexpr int kBufferSize = 8192;
constexpr uint8_t kInk = 0x07, kBright = 0x40, kFlash = 0x80;
constexpr int kPaperShift = 3;

// The display file's byte of row y and byte column: the thirds of 64 rows, in each the character
// rows' first pixel rows, then their second rows, and so on.
int BitmapOffset(int y, int column)
{
    return (y & 0xC0) << 5 | (y & 0x07) << 8 | (y & 0x38) << 2 | column;
}

int AttributeOffset(int row, int column) { return kBitmapBytes + row * kColumns + column; }

int InkOf(uint8_t attribute) { return (attribute & kInk) | (attribute & kBright ? 8 : 0); }
int PaperOf(uint8_t attribute) { return (attribute >> kPaperShift & kInk) | (attribute & kBright ? 8 : 0); }

// A colour of the picture as a Spectrum colour number; bright black is black, the table's first.
int SpectrumColour(uint32_t colour) { return int(EncodeZxSpectrum(colour & 0xFFFFFF)); }

int Plain(int colour) { return colour == 8 ? 0 : colour; }

}  // namespace

HRESULT LoadZxScreen(CBitmapData& bitmap, const CFilePath& path)
{
    CIffFile file;
    HRESULT hr = file.OpenRead(path.Join(), kBufferSize);
    if (FAILED(hr))
        return hr;
    if (file.Length() != kScreenBytes)
        return RefuseFile("a ZX Spectrum screen is " + std::to_string(kScreenBytes) + " bytes, and this file is " +
                          std::to_string(file.Length()));
    auto screen = std::make_shared<std::vector<uint8_t>>(size_t(kScreenBytes));
    file.ReadBlock(screen->data(), kScreenBytes);

    bitmap.image.Resize(kWidth, kHeight, kPlanes);
    bitmap.palette.SetColours(16, ZxSpectrumColours().data());
    bitmap.gridx = bitmap.gridy = kCell;
    const std::vector<uint8_t>& s = *screen;
    for (int y = 0; y < kHeight; ++y)
        for (int column = 0; column < kColumns; ++column) {
            const uint8_t bits = s[size_t(BitmapOffset(y, column))];
            const uint8_t attribute = s[size_t(AttributeOffset(y / kCell, column))];
            for (int x = 0; x < 8; ++x)
                bitmap.image.SetPixel(column * 8 + x, y, bits & (0x80 >> x) ? InkOf(attribute) : PaperOf(attribute));
        }
    bitmap.keptScreen = std::move(screen);
    return S_OK;
}

HRESULT SaveZxScreen(const CBitmapData& bitmap, const CFilePath& path)
{
    const CCharacter& image = bitmap.image;
    if (image.sizex != kWidth || image.sizey != kHeight || !image.HasPixels())
        return RefuseFile("a ZX Spectrum screen is 256 x 192 pixels");
    const std::vector<uint8_t>* kept =
        bitmap.keptScreen && bitmap.keptScreen->size() == size_t(kScreenBytes) ? bitmap.keptScreen.get() : nullptr;

    // Each colour number of the picture as the Spectrum colour nearest to it.
    std::vector<int> lookup;
    if (!image.HoldsColours()) {
        const int64_t n = std::min<int64_t>(bitmap.palette.capacity, int64_t(1) << std::min(image.numplanes, 16));
        lookup.resize(size_t(std::max<int64_t>(n, 0)));
        for (size_t i = 0; i < lookup.size(); ++i)
            lookup[i] = SpectrumColour(bitmap.palette.ColourAt(int64_t(i)));
    }
    auto colourAt = [&](int x, int y) {
        const int32_t v = image.Pixel(x, y);
        if (image.HoldsColours())
            return SpectrumColour(uint32_t(v));
        return v >= 0 && size_t(v) < lookup.size() ? lookup[size_t(v)] : 0;
    };

    std::vector<uint8_t> out(size_t(kScreenBytes), 0);
    std::array<int, kCell * kCell> cell{};
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            for (int y = 0; y < kCell; ++y)
                for (int x = 0; x < kCell; ++x)
                    cell[size_t(y * kCell + x)] = colourAt(column * kCell + x, row * kCell + y);
            // The attribute as read while the cell still shows only its two colours, so that an
            // unchanged screen is written back byte for byte; else the top-left pixel's colour is
            // the paper and the first other colour the ink.
            const int at = AttributeOffset(row, column);
            uint8_t attribute = 0;
            bool keep = false;
            if (kept) {
                attribute = (*kept)[size_t(at)];
                const int ink = Plain(InkOf(attribute)), paper = Plain(PaperOf(attribute));
                keep = true;
                for (int c : cell)
                    keep = keep && (c == ink || c == paper);
            }
            int ink = 0;
            if (!keep) {
                const int paper = cell[0];
                ink = paper == 0 ? 7 : 0;
                for (int c : cell)
                    if (c != paper) {
                        ink = c;
                        break;
                    }
                const bool bright = paper >= 8 || (paper == 0 && ink >= 8);
                attribute = uint8_t((kept ? (*kept)[size_t(at)] & kFlash : 0) | (bright ? kBright : 0) |
                                    (paper & kInk) << kPaperShift | (ink & kInk));
            }
            ink = Plain(InkOf(attribute));
            const int paper = Plain(PaperOf(attribute));
            out[size_t(at)] = attribute;
            for (int y = 0; y < kCell; ++y) {
                const int offset = BitmapOffset(row * kCell + y, column);
                uint8_t bits = 0;
                if (ink == paper && keep) {
                    bits = (*kept)[size_t(offset)];  // the pixels cannot say which bits were set
                } else {
                    for (int x = 0; x < kCell; ++x)
                        if (cell[size_t(y * kCell + x)] != paper)
                            bits |= uint8_t(0x80 >> x);
                }
                out[size_t(offset)] = bits;
            }
        }

    CIffFile file;
    HRESULT hr = file.OpenWrite(path.Join(), kBufferSize);
    if (FAILED(hr))
        return hr;
    file.WriteBlock(out.data(), kScreenBytes);
    return file.Close();
}
