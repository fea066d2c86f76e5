// PNG reader and writer, through libpng.
#include "formats/png.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "formats/pixelrows.h"
#include "formats/rasterrows.h"
#include "io/binaryfile.h"
#include "model/bitmap.h"
#include "model/limits.h"
#include "model/loadcontext.h"
#include "model/loaderror.h"

namespace {

constexpr int kBufferSize = 4096;
constexpr int kSignatureBytes = 8;
constexpr int kMaxPaletteEntries = 256;
constexpr int kTrueColourPlanes = 24;
constexpr int kReadBlock = 65536;  // bytes of the file handed to libpng at a time
// A file cut short must hold at least this share of the picture's rows to open.
constexpr int kLeastShareHeld = 64;

// What libpng's callbacks reach: our file and the last error libpng raised.
struct PngIo {
    CBinaryFile* file = nullptr;
    std::string error;
};

void OnError(png_structp png, png_const_charp message)
{
    static_cast<PngIo*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void WriteData(png_structp png, png_bytep data, size_t n)
{
    CBinaryFile& f = *static_cast<PngIo*>(png_get_io_ptr(png))->file;
    // libpng hands over its compressed buffer, 8 KB or so at a time.
    while (n > 0) {
        const int k = int(std::min<size_t>(n, size_t(INT_MAX)));
        f.WriteBlock(data, k);
        data += k;
        n -= size_t(k);
    }
}

void FlushData(png_structp) {}

// The picture as libpng's progressive reader hands it over, a row at a time: a file cut short still
// gives every row whose data it holds.
struct Decoded {
    PngIo io;
    int width = 0;
    int height = 0;
    int planes = 0;
    bool trueColour = false;
    bool interlaced = false;
    size_t rowBytes = 0;
    std::vector<uint32_t> palette;
    CCharacter image;                 // the pixels, allocated by the size the header gives
    std::vector<png_byte> bytes;      // interlaced true colour: the rows as the passes fill them
    int rows = 0;                     // rows of a plain picture decoded, from the top
    bool started = false;             // the header is read and the raster made
    bool ended = false;               // the end of the file's data (IEND) is reached
    std::string refusal;              // a picture that decodes but that we do not take
    std::exception_ptr thrown;        // the open's allowance ran out where the raster was made
};

Decoded& DecodedOf(png_structp png) { return *static_cast<Decoded*>(png_get_progressive_ptr(png)); }

void OnInfo(png_structp png, png_infop info)
{
    Decoded& out = DecodedOf(png);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colourType, &interlace, nullptr, nullptr);
    if (!SizeWithinLimits(w, h)) {
        out.refusal = "a picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is larger than Gesso opens";
        png_error(png, "too large");
    }

    // Palette pictures stay indexed; grey ones become indexed over a grey ramp; the rest true colour.
    // Alpha is dropped: the model holds colours without it.
    if (depth == 16)
        png_set_strip_16(png);
    if (colourType & PNG_COLOR_MASK_ALPHA)
        png_set_strip_alpha(png);
    if (depth < 8)
        png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp entries = nullptr;
        int n = 0;
        if (!png_get_PLTE(png, info, &entries, &n))
            n = 0;
        n = std::clamp(n, 0, kMaxPaletteEntries);
        for (int i = 0; i < n; ++i)
            out.palette.push_back(uint32_t(entries[i].red) << 16 | uint32_t(entries[i].green) << 8 | entries[i].blue);
        out.planes = depth;
    } else if (!(colourType & PNG_COLOR_MASK_COLOR)) {
        out.planes = std::min(depth, 8);
        const uint32_t levels = (1u << out.planes) - 1;
        for (uint32_t i = 0; i <= levels; ++i)
            out.palette.push_back((i * 255 / levels) * 0x010101u);
    } else {
        out.trueColour = true;
        out.planes = kTrueColourPlanes;
    }
    out.interlaced = png_set_interlace_handling(png) > 1;
    png_read_update_info(png, info);

    const size_t channels = out.trueColour ? 3 : 1;
    out.rowBytes = png_get_rowbytes(png, info);
    if (out.rowBytes != size_t(w) * channels)
        png_error(png, "unexpected row layout");
    out.width = int(w);
    out.height = int(h);
    // Every row is decoded into place, so the raster is not zeroed first (a file cut short blanks
    // the rows it does not reach); indexes go straight into the one-byte rows.
    bool refused = false;
    try {
        out.image.Allocate(int(w), int(h), out.planes);
        if (out.trueColour && out.interlaced)
            out.bytes.resize(out.rowBytes * h);
    } catch (...) {
        // Caught here so that it does not unwind through libpng: thrown again once libpng is done.
        out.thrown = std::current_exception();
        refused = true;
    }
    if (refused || !out.image.HasPixels())
        png_error(png, "no room for the picture");
    out.started = true;
}

// Rows of RGB bytes into the raster's colour words.
void TakeRgbRow(const png_byte* src, int32_t* dst, int width)
{
    for (int x = 0; x < width; ++x, src += 3)
        dst[x] = int32_t(uint32_t(src[0]) << 16 | uint32_t(src[1]) << 8 | src[2]);
}

void OnRow(png_structp png, png_bytep row, png_uint_32 y, int)
{
    Decoded& out = DecodedOf(png);
    if (!row || y >= png_uint_32(out.height))
        return;  // an interlace pass that adds nothing to this row
    if (out.interlaced) {
        // The passes arrive one after the other, each adding its pixels to the rows.
        png_progressive_combine_row(png, out.trueColour ? out.bytes.data() + y * out.rowBytes : out.image.Row8(int(y)), row);
        return;
    }
    if (out.trueColour)
        TakeRgbRow(row, out.image.Row32(int(y)), out.width);
    else {
        std::memcpy(out.image.Row8(int(y)), row, size_t(out.width));
    }
    out.rows = int(y) + 1;
}

void OnEnd(png_structp png, png_infop) { DecodedOf(png).ended = true; }

// Feeds the file to libpng until its end or the end of the PNG. Kept apart from anything with a
// destructor of its own between the setjmp and libpng's longjmp: all state lives in the caller's.
bool Decode(png_structp png, png_infop info, png_bytep signature, CBinaryFile& f, Decoded& out,
            std::vector<png_byte>& buffer)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_progressive_read_fn(png, &out, OnInfo, OnRow, OnEnd);
    // The progressive reader checks the signature itself, from the bytes it is given.
    png_process_data(png, info, signature, kSignatureBytes);
    for (int64_t left = f.Length() - f.Tell(); left > 0 && !out.ended;) {
        const int n = int(std::min<int64_t>(left, int64_t(buffer.size())));
        f.ReadBlock(buffer.data(), n);
        left -= n;
        png_process_data(png, info, buffer.data(), size_t(n));
    }
    return true;
}

// True colour of an interlaced picture, whole once its passes are: into the raster.
void TakeInterlacedColours(Decoded& out)
{
    for (int y = 0; y < out.height; ++y)
        TakeRgbRow(out.bytes.data() + size_t(y) * out.rowBytes, out.image.Row32(y), out.width);
}

// What the writer stores: an indexed picture with the entries its pixels use, or true colour.
struct Encoding {
    bool indexed = false;
    int depth = 8;
    int entries = 0;
};

bool Encode(png_structp png, png_infop info, PngIo& io, const CBitmapData& bitmap, const Encoding& e,
            std::vector<png_color>& palette, std::vector<png_byte>& row)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    const CCharacter& image = bitmap.image;
    png_set_write_fn(png, &io, WriteData, FlushData);
    png_set_IHDR(png, info, png_uint_32(image.sizex), png_uint_32(image.sizey), e.depth,
                 e.indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (e.indexed) {
        for (int i = 0; i < e.entries; ++i) {
            uint32_t c = bitmap.palette.ColourAt(i);
            palette[size_t(i)] = png_color{png_byte(c >> 16), png_byte(c >> 8), png_byte(c)};
        }
        png_set_PLTE(png, info, palette.data(), e.entries);
    }
    // Indexes of pixel art repeat in runs and gain nothing from a search for distant matches:
    // run-length deflate, unfiltered, compresses them about as well in a fraction of the time.
    if (e.indexed) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_strategy(png, Z_RLE);
    }
    png_write_info(png, info);
    if (e.indexed && e.depth < 8)
        png_set_packing(png);

    std::vector<uint8_t> indexes;
    std::vector<int32_t> values;
    for (int y = 0; y < image.sizey; ++y) {
        png_byte* d = row.data();
        if (e.indexed) {
            std::memcpy(d, IndexRow(image, y, indexes), size_t(image.sizex));
        } else {
            const int32_t* src = ValueRow(image, y, values);
            for (int x = 0; x < image.sizex; ++x, d += 3) {
                uint32_t c = image.HoldsColours() ? uint32_t(src[x]) : bitmap.palette.ColourAt(src[x]);
                d[0] = png_byte(c >> 16);
                d[1] = png_byte(c >> 8);
                d[2] = png_byte(c);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

HRESULT LoadPng(CBitmapData& bitmap, const CFilePath& path)
{
    CBinaryFile f;
    HRESULT hr = f.OpenRead(path.Join(), kBufferSize);
    if (FAILED(hr))
        return hr;
    png_byte signature[kSignatureBytes];
    f.ReadBlock(signature, kSignatureBytes);
    if (f.Length() < kSignatureBytes || png_sig_cmp(signature, 0, kSignatureBytes) != 0)
        return RefuseFile("it is not a PNG file");

    Decoded out;
    out.io.file = &f;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &out.io, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return RefuseFile("there is not enough memory to read PNG files");
    }
    std::vector<png_byte> buffer(kReadBlock);
    const bool decoded = Decode(png, info, signature, f, out, buffer);
    png_destroy_read_struct(&png, &info, nullptr);
    if (out.thrown)
        std::rethrow_exception(out.thrown);
    if (!decoded)
        return RefuseFile(!out.refusal.empty() ? out.refusal : "the PNG data is damaged (" + out.io.error + ")");

    // A file cut short opens with the rows it holds, as the other readers do; one that holds hardly
    // any of them claims far more than it holds. Interlaced passes leave no whole rows to keep.
    const int h = out.height;
    if (!out.started || (out.interlaced ? !out.ended : out.rows < std::min(h, h / kLeastShareHeld + 1)))
        return RefuseFile("the file ends before its pixels do");
    if (out.interlaced && out.trueColour)
        TakeInterlacedColours(out);
    if (out.rows < h && !out.interlaced) {
        CCharacter& image = out.image;
        for (int y = out.rows; y < h; ++y) {
            if (out.trueColour)
                std::fill_n(image.Row32(y), out.width, 0);
            else
                std::fill_n(image.Row8(y), out.width, uint8_t(0));
        }
        NoteEndsEarly(path, "the file ends before its pixels do; " + BlankRows(out.rows, h - 1));
    }

    if (!out.trueColour) {
        if (out.palette.empty())
            bitmap.palette.MakeDefault();
        else
            bitmap.palette.SetColours(int(out.palette.size()), out.palette.data());
    }
    bitmap.image.TakeRaster(out.image);
    return f.Close();
}

HRESULT SavePng(const CBitmapData& bitmap, const CFilePath& path)
{
    const CCharacter& image = bitmap.image;
    if (image.sizex <= 0 || image.sizey <= 0)
        return RefuseFile("the picture has no pixels");

    Encoding e;
    e.indexed = !image.HoldsColours() && bitmap.palette.count <= kMaxPaletteEntries;
    if (e.indexed) {
        // Every index a pixel holds gets its entry, or readers refuse or guess.
        const int highest = bitmap.palette.count >= kMaxPaletteEntries ? 0 : HighestIndex(image);
        e.entries = std::max(bitmap.palette.count, highest + 1);
        e.depth = e.entries <= 2 ? 1 : e.entries <= 4 ? 2 : e.entries <= 16 ? 4 : 8;
    }

    CBinaryFile f;
    HRESULT hr = f.OpenWrite(path.Join(), kBufferSize);
    if (FAILED(hr))
        return hr;
    PngIo io;
    io.file = &f;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &io, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        f.Abandon();
        return RefuseFile("there is not enough memory to write PNG files");
    }
    std::vector<png_color> palette(kMaxPaletteEntries);
    std::vector<png_byte> row(size_t(image.sizex) * (e.indexed ? 1 : 3));
    bool encoded = Encode(png, info, io, bitmap, e, palette, row);
    png_destroy_write_struct(&png, &info);
    if (!encoded) {
        f.Abandon();
        return RefuseFile("the PNG could not be written (" + io.error + ")");
    }
    return f.Close();
}

HRESULT LoadPngAlpha(const CFilePath& path, std::vector<uint8_t>* alpha, int* width, int* height)
{
    CBinaryFile file;
    if (FAILED(file.OpenRead(path.Join(), kBufferSize)))
        return E_FAIL;
    const int64_t length = file.Length();
    if (length <= 0 || length > int64_t(INT_MAX))
        return RefuseFile("the picture is not a PNG file");
    std::vector<uint8_t> bytes;
    bytes.resize(size_t(length));
    file.ReadBlock(bytes.data(), int(length));
    file.Close();
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return RefuseFile("the picture is not a PNG file");
    if (!SizeWithinLimits(image.width, image.height)) {
        png_image_free(&image);
        return RefuseFile("the picture is larger than Gesso opens");
    }
    // A picture without an alpha channel or a transparent colour gives no alpha at all.
    if (!(image.format & PNG_FORMAT_FLAG_ALPHA)) {
        png_image_free(&image);
        alpha->clear();
        *width = int(image.width);
        *height = int(image.height);
        return S_OK;
    }
    // Grey and alpha: the alpha channel comes through the simplified reader unchanged.
    image.format = PNG_FORMAT_GA;
    SpendOnLoad(int64_t(image.width) * image.height);
    std::vector<uint8_t> pixels(size_t(PNG_IMAGE_SIZE(image)));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return RefuseFile("the PNG picture cannot be decoded");
    }
    alpha->resize(size_t(image.width) * image.height);
    for (size_t i = 0; i < alpha->size(); ++i)
        (*alpha)[i] = pixels[2 * i + 1];
    *width = int(image.width);
    *height = int(image.height);
    return S_OK;
}
