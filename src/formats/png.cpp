// PNG: read through libpng; written here, the rows deflated in blocks on the thread pool.
#include "formats/png.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <csetjmp>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "canvas/pixelrows.h"
#include "formats/rasterrows.h"
#include "io/binaryfile.h"
#include "io/threadpool.h"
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

// Entry i of the grey ramp of a depth of 1 to 8 bits.
uint32_t GreyLevel(int i, int depth)
{
    const uint32_t levels = (1u << depth) - 1;
    return (uint32_t(i) * 255 / levels) * 0x010101u;
}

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
        for (int i = 0; i < 1 << out.planes; ++i)
            out.palette.push_back(GreyLevel(i, out.planes));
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

// --- Writing. The container is written here; the rows are filtered and deflated in blocks on the
// program's thread pool and joined into the one zlib stream of the IDAT chunks.

constexpr int kWindow = 32768;                 // deflate's window: the dictionary of each block
constexpr size_t kBlockBytes = 128 * 1024;     // whole rows of about this many filtered bytes a block
constexpr size_t kBlocksAhead = 64;            // blocks deflated ahead of the one joined next, at most
constexpr size_t kMostRunBlocks = 64;          // small blocks joined into one piece, at most
constexpr size_t kIdatBytes = 1 << 18;         // the data of one IDAT chunk at most
// A block that deflates to less than this pays more than a hundredth for its own end and Huffman
// tables: runs of them are deflated again as one piece.
constexpr size_t kSmallPiece = 16 * 1024;
constexpr size_t kDeflateStep = 16 * 1024;  // input given to deflate at a time
constexpr int kLevel = 6;
constexpr int kMemLevel = 8;

enum RowFilter : uint8_t { kFilterNone, kFilterSub, kFilterUp, kFilterAverage, kFilterPaeth };

// What the writer stores: an indexed picture with the entries its pixels use, or true colour.
struct Encoding {
    bool indexed = false;
    bool grey = false;  // indexed over the grey ramp of its depth: stored as grey, without a palette
    int depth = 8;
    int entries = 0;
    size_t rowBytes = 0;    // a row's bytes before its filter byte
    size_t pixelBytes = 1;  // the distance the filters look back, a whole byte at least
};

// The two ways a block of rows is compressed, each the better one for some of the pictures of this
// field. Console pictures (flat colours, tiles repeating to the left and above) deflate best
// unfiltered, where the repeats stay byte for byte; gradients, scaled and photographic pictures
// best with libpng's choice of filter for each row and the deflate strategy made for filtered
// data. Each block is compressed both ways and keeps the smaller.
enum Way : uint8_t { kUnfiltered, kFiltered };

// Row y as the file stores it before filtering: indexes packed at the depth, or RGB bytes.
class CRowPacker {
public:
    CRowPacker(const CBitmapData& bitmap, const Encoding& e) : bitmap(bitmap), e(e) {}

    void Pack(int y, uint8_t* out)
    {
        const CCharacter& image = bitmap.image;
        if (e.indexed) {
            const uint8_t* row = IndexRow(image, y, indexes);
            if (e.depth == 8) {
                std::memcpy(out, row, size_t(image.sizex));
                return;
            }
            std::memset(out, 0, e.rowBytes);
            const int perByte = 8 / e.depth;
            for (int x = 0; x < image.sizex; ++x)
                out[x / perByte] |= uint8_t(row[x] << (8 - e.depth * (x % perByte + 1)));
            return;
        }
        const int32_t* src = ValueRow(image, y, values);
        const bool colours = image.HoldsColours();
        for (int x = 0; x < image.sizex; ++x, out += 3) {
            const uint32_t c = colours ? uint32_t(src[x]) : bitmap.palette.ColourAt(src[x]);
            out[0] = uint8_t(c >> 16);
            out[1] = uint8_t(c >> 8);
            out[2] = uint8_t(c);
        }
    }

private:
    const CBitmapData& bitmap;
    const Encoding& e;
    std::vector<uint8_t> indexes;
    std::vector<int32_t> values;
};

inline uint8_t Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// out[0] = the filter, out[1..n] the row under it; `above` is the row before (zeros above the first).
void FilterRow(RowFilter f, const uint8_t* row, const uint8_t* above, size_t n, size_t bpp, uint8_t* out)
{
    out[0] = f;
    uint8_t* d = out + 1;
    const size_t lead = std::min(bpp, n);
    switch (f) {
    case kFilterNone:
        std::memcpy(d, row, n);
        break;
    case kFilterSub:
        std::memcpy(d, row, lead);
        for (size_t i = bpp; i < n; ++i)
            d[i] = uint8_t(row[i] - row[i - bpp]);
        break;
    case kFilterUp:
        for (size_t i = 0; i < n; ++i)
            d[i] = uint8_t(row[i] - above[i]);
        break;
    case kFilterAverage:
        for (size_t i = 0; i < lead; ++i)
            d[i] = uint8_t(row[i] - (above[i] >> 1));
        for (size_t i = bpp; i < n; ++i)
            d[i] = uint8_t(row[i] - ((row[i - bpp] + above[i]) >> 1));
        break;
    case kFilterPaeth:
        for (size_t i = 0; i < lead; ++i)
            d[i] = uint8_t(row[i] - above[i]);
        for (size_t i = bpp; i < n; ++i)
            d[i] = uint8_t(row[i] - Paeth(row[i - bpp], above[i], above[i - bpp]));
        break;
    }
}

// How far from zero a filtered row is, its bytes taken as signed: libpng's and Pillow's measure.
uint64_t Distance(const uint8_t* d, size_t n)
{
    uint64_t sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += uint64_t(std::abs(int(int8_t(d[i]))));
    return sum;
}

// The row filtered the way given: unfiltered, or by the filter that leaves it nearest zero.
void FilterRowWay(Way way, const Encoding& e, const uint8_t* row, const uint8_t* above, uint8_t* out,
                  std::vector<uint8_t>& trial)
{
    const size_t n = e.rowBytes;
    if (way == kUnfiltered) {
        FilterRow(kFilterNone, row, above, n, e.pixelBytes, out);
        return;
    }
    trial.resize(n + 1);
    uint64_t best = UINT64_MAX;
    for (RowFilter f : {kFilterNone, kFilterSub, kFilterUp, kFilterAverage, kFilterPaeth}) {
        FilterRow(f, row, above, n, e.pixelBytes, trial.data());
        if (const uint64_t d = Distance(trial.data() + 1, n); d < best) {
            best = d;
            std::memcpy(out, trial.data(), n + 1);
        }
    }
}

// A run of rows deflated on its own: raw deflate ending on a byte boundary (or the stream's end),
// and the Adler-32 of the filtered bytes it holds.
struct Piece {
    int first = 0, last = 0;  // rows [first, last)
    std::vector<uint8_t> bytes;
    uLong adler = 1;
    size_t filteredBytes = 0;
};

// Rows [first, last) filtered `way`, after the rows that give the 32 KB of dictionary before them
// filtered `wayBefore` (as the block before them was): what a reader's window holds there. The rows
// before are filtered again here, so every piece stands alone and its bytes do not depend on which
// thread made them.
struct FilteredRows {
    std::vector<uint8_t> bytes;
    size_t lead = 0;  // the dictionary's rows, before the piece's own
};

void FilterRows(const CBitmapData& bitmap, const Encoding& e, int first, int last, Way way, Way wayBefore,
                FilteredRows& out)
{
    const size_t stride = e.rowBytes + 1;
    const int before = std::min(first, int((kWindow + stride - 1) / stride));
    const int top = first - before;
    out.bytes.resize(size_t(last - top) * stride);
    out.lead = size_t(before) * stride;
    std::vector<uint8_t> above(e.rowBytes, 0), row(e.rowBytes), trial;
    CRowPacker packer(bitmap, e);
    if (top > 0)
        packer.Pack(top - 1, above.data());
    for (int y = top; y < last; ++y) {
        packer.Pack(y, row.data());
        FilterRowWay(y < first ? wayBefore : way, e, row.data(), above.data(), out.bytes.data() + size_t(y - top) * stride,
                     trial);
        std::swap(row, above);
    }
}

// Deflates the rows after their dictionary into the piece, to a byte boundary or, at the last
// row, to the stream's end. Gives up, leaving the piece as it was, once the output passes `most`
// bytes: it can only grow from there. True when the piece was made.
bool DeflateRows(const FilteredRows& rows, Way way, bool finish, size_t most, Piece& piece)
{
    z_stream z{};
    if (deflateInit2(&z, kLevel, Z_DEFLATED, -15, kMemLevel, way == kFiltered ? Z_FILTERED : Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    if (rows.lead > 0) {
        const size_t dictionary = std::min<size_t>(rows.lead, kWindow);
        deflateSetDictionary(&z, rows.bytes.data() + rows.lead - dictionary, uInt(dictionary));
    }
    const uint8_t* in = rows.bytes.data() + rows.lead;
    const size_t n = rows.bytes.size() - rows.lead;
    // Left uninitialised: only what deflate writes is touched.
    size_t room = deflateBound(&z, uLong(n)) + 64;
    std::unique_ptr<uint8_t[]> out(new uint8_t[room]);
    z.next_in = const_cast<uint8_t*>(in);
    z.next_out = out.get();
    z.avail_out = uInt(room);
    size_t fed = 0;
    for (;;) {
        // The input a step at a time, so that a way that has lost stops early.
        if (z.avail_in == 0 && fed < n) {
            const size_t step = std::min(kDeflateStep, n - fed);
            fed += step;
            z.avail_in = uInt(step);
        }
        const bool all = fed == n;
        const int status = deflate(&z, !all ? Z_NO_FLUSH : finish ? Z_FINISH : Z_SYNC_FLUSH);
        if (status == Z_STREAM_END)
            break;
        if (status != Z_OK && status != Z_BUF_ERROR) {
            deflateEnd(&z);
            throw std::bad_alloc();
        }
        if (z.total_out > most) {
            deflateEnd(&z);
            return false;
        }
        if (z.avail_out == 0) {
            const size_t used = room;
            std::unique_ptr<uint8_t[]> more(new uint8_t[room * 2]);
            std::memcpy(more.get(), out.get(), used);
            out = std::move(more);
            room *= 2;
            z.next_out = out.get() + used;
            z.avail_out = uInt(room - used);
        } else if (all && !finish) {
            break;  // the flush is done: it left room
        }
    }
    deflateEnd(&z);
    if (z.total_out > most)
        return false;
    piece.bytes.assign(out.get(), out.get() + (room - z.avail_out));
    piece.filteredBytes = n;
    piece.adler = adler32_z(adler32(0, nullptr, 0), in, n);
    return true;
}

// The piece of rows [piece.first, piece.last) filtered `way`, after a block filtered `wayBefore`;
// given up (false) once it passes `most` bytes.
bool MakePiece(const CBitmapData& bitmap, const Encoding& e, Way way, Way wayBefore, Piece& piece,
               size_t most = SIZE_MAX)
{
    FilteredRows rows;
    FilterRows(bitmap, e, piece.first, piece.last, way, wayBefore, rows);
    return DeflateRows(rows, way, piece.last == bitmap.image.sizey, most, piece);
}

// The file's chunks, each with its CRC.
class CChunkWriter {
public:
    explicit CChunkWriter(CBinaryFile& f) : f(f) {}

    void Chunk(const char* type, const uint8_t* data, size_t n)
    {
        uint8_t head[8];
        PutU32(head, uint32_t(n));
        std::memcpy(head + 4, type, 4);
        f.WriteBlock(head, 8);
        uLong crc = crc32(crc32(0, nullptr, 0), head + 4, 4);
        if (n > 0) {
            f.WriteBlock(data, int(n));
            crc = crc32_z(crc, data, n);
        }
        uint8_t tail[4];
        PutU32(tail, uint32_t(crc));
        f.WriteBlock(tail, 4);
    }

    // Image data, gathered into IDAT chunks of kIdatBytes.
    void Data(const uint8_t* data, size_t n)
    {
        while (n > 0) {
            const size_t k = std::min(n, kIdatBytes - idat.size());
            idat.insert(idat.end(), data, data + k);
            data += k;
            n -= k;
            if (idat.size() == kIdatBytes)
                EndData();
        }
    }

    void EndData()
    {
        if (!idat.empty())
            Chunk("IDAT", idat.data(), idat.size());
        idat.clear();
    }

    static void PutU32(uint8_t* p, uint32_t v)
    {
        p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
    }

private:
    CBinaryFile& f;
    std::vector<uint8_t> idat;
};

void WriteHeader(CChunkWriter& out, const CBitmapData& bitmap, const Encoding& e)
{
    uint8_t ihdr[13] = {};
    CChunkWriter::PutU32(ihdr, uint32_t(bitmap.image.sizex));
    CChunkWriter::PutU32(ihdr + 4, uint32_t(bitmap.image.sizey));
    ihdr[8] = uint8_t(e.depth);
    ihdr[9] = e.grey ? 0 : e.indexed ? 3 : 2;  // grey, palette or RGB; compression, filter and interlace 0
    out.Chunk("IHDR", ihdr, sizeof ihdr);
    if (e.indexed && !e.grey) {
        std::vector<uint8_t> plte;
        for (int i = 0; i < e.entries; ++i) {
            const uint32_t c = bitmap.palette.ColourAt(i);
            plte.insert(plte.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        }
        out.Chunk("PLTE", plte.data(), plte.size());
    }
}

// A block of rows deflated the smaller way.
struct Block {
    Piece piece;
    Way way = kUnfiltered;
    Way dictionaryWay = kUnfiltered;  // how the rows of its dictionary were filtered
};

Block DeflateBlock(const CBitmapData& bitmap, const Encoding& e, int first, int last)
{
    // Unfiltered first, the more often smaller here: the filtered way gives up once it is larger.
    Block b;
    b.piece.first = first;
    b.piece.last = last;
    MakePiece(bitmap, e, kUnfiltered, kUnfiltered, b.piece);
    Piece filtered;
    filtered.first = first;
    filtered.last = last;
    if (MakePiece(bitmap, e, kFiltered, kFiltered, filtered, b.piece.bytes.size() - 1)) {
        b.piece = std::move(filtered);
        b.way = b.dictionaryWay = kFiltered;
    }
    return b;
}

// Takes the blocks in order and writes the zlib stream they make: runs of blocks that deflate
// small the same way become one piece (their ends would cost a hundredth or more). Every choice
// follows from the blocks alone, never from the threads.
class CBlockJoiner {
public:
    CBlockJoiner(CChunkWriter& out, const CBitmapData& bitmap, const Encoding& e) : out(out), bitmap(bitmap), e(e)
    {
        // CMF and FLG of a 32 KB window at the default level: 0x78 0x9C.
        const uint8_t header[2] = {0x78, 0x9C};
        out.Data(header, 2);
    }

    void Add(Block b)
    {
        const bool small = b.piece.bytes.size() < kSmallPiece;
        if (!run.empty() && (!small || b.way != run.front().way || run.size() == kMostRunBlocks))
            EndRun();
        if (small)
            run.push_back(std::move(b));
        else
            Emit(b);
    }

    void Finish()
    {
        EndRun();
        uint8_t tail[4];
        CChunkWriter::PutU32(tail, uint32_t(adler));
        out.Data(tail, 4);
        out.EndData();
    }

private:
    void EndRun()
    {
        if (run.size() == 1) {
            Emit(run.front());
        } else if (run.size() > 1) {
            Block joined;
            joined.way = run.front().way;
            joined.piece.first = run.front().piece.first;
            joined.piece.last = run.back().piece.last;
            MakePiece(bitmap, e, joined.way, wayBefore, joined.piece);
            Write(joined);
        }
        run.clear();
    }

    void Emit(Block& b)
    {
        // Deflated again already where the block before went the other way; this holds it.
        if (b.piece.first > 0 && b.dictionaryWay != wayBefore)
            MakePiece(bitmap, e, b.way, wayBefore, b.piece);
        Write(b);
    }

    void Write(const Block& b)
    {
        out.Data(b.piece.bytes.data(), b.piece.bytes.size());
        adler = adler32_combine(adler, b.piece.adler, z_off_t(b.piece.filteredBytes));
        wayBefore = b.way;
    }

    CChunkWriter& out;
    const CBitmapData& bitmap;
    const Encoding& e;
    std::vector<Block> run;        // small blocks of one way, waiting to be joined
    Way wayBefore = kUnfiltered;   // of the last piece written
    uLong adler = adler32(0, nullptr, 0);
};

// The zlib stream of the picture's rows: blocks of whole rows, cut at fixed row counts, deflated on
// the pool and handed to the joiner in order by whichever thread finishes the next one. A block
// whose dictionary the block before filtered the other way is deflated again by its own thread,
// with the dictionary as the file has it. A block starts only within kBlocksAhead of the next to
// join, so that only so many are held.
void WriteImageData(CChunkWriter& out, const CBitmapData& bitmap, const Encoding& e)
{
    const int h = bitmap.image.sizey;
    const size_t stride = e.rowBytes + 1;
    const int blockRows = int(std::clamp<size_t>(kBlockBytes / stride, 1, size_t(h)));
    const size_t blocks = size_t((h + blockRows - 1) / blockRows);
    CBlockJoiner joiner(out, bitmap, e);

    std::mutex mutex;
    std::condition_variable joined;  // `next` moved on, or a block failed
    std::vector<std::optional<Block>> done(kBlocksAhead);
    std::vector<int8_t> wayOf(blocks, -1);  // each block's way, once chosen
    size_t next = 0;       // the block to join next
    bool joining = false;  // a thread is handing blocks to the joiner
    bool failed = false;
    ParallelFor(blocks, [&](size_t i) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            joined.wait(lock, [&] { return failed || i < next + kBlocksAhead; });
            if (failed)
                return;
        }
        std::unique_lock<std::mutex> lock(mutex, std::defer_lock);
        try {
            const int first = int(i) * blockRows;
            Block b = DeflateBlock(bitmap, e, first, std::min(h, first + blockRows));
            lock.lock();
            wayOf[i] = int8_t(b.way);
            joined.notify_all();
            if (i > 0) {
                // The block before was taken first and is being deflated: its way comes soon.
                joined.wait(lock, [&] { return failed || wayOf[i - 1] >= 0; });
                const Way before = Way(wayOf[i - 1]);
                if (!failed && before != b.dictionaryWay) {
                    lock.unlock();
                    MakePiece(bitmap, e, b.way, before, b.piece);
                    b.dictionaryWay = before;
                    lock.lock();
                }
            }
            done[i % kBlocksAhead] = std::move(b);
            if (joining)
                return;  // the thread joining takes it in its turn
            joining = true;
            while (!failed && done[next % kBlocksAhead]) {
                Block ready = std::move(*done[next % kBlocksAhead]);
                done[next % kBlocksAhead].reset();
                lock.unlock();
                joiner.Add(std::move(ready));
                lock.lock();
                ++next;
                joined.notify_all();
            }
            joining = false;
        } catch (...) {
            if (!lock.owns_lock())
                lock.lock();
            failed = true;
            joined.notify_all();
            throw;
        }
    });
    joiner.Finish();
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
        e.rowBytes = (size_t(image.sizex) * size_t(e.depth) + 7) / 8;
        // The reader gives a grey picture back as indexes over the same ramp.
        e.grey = e.entries == 1 << e.depth;
        for (int i = 0; i < e.entries && e.grey; ++i)
            e.grey = bitmap.palette.ColourAt(i) == GreyLevel(i, e.depth);
    } else {
        e.rowBytes = size_t(image.sizex) * 3;
        e.pixelBytes = 3;
    }

    CBinaryFile f;
    HRESULT hr = f.OpenWrite(path.Join(), kBufferSize);
    if (FAILED(hr))
        return hr;
    static constexpr uint8_t kSignature[kSignatureBytes] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    f.WriteBlock(kSignature, kSignatureBytes);
    CChunkWriter out(f);
    try {
        WriteHeader(out, bitmap, e);
        WriteImageData(out, bitmap, e);
    } catch (const std::bad_alloc&) {
        f.Abandon();
        return RefuseFile("there is not enough memory to write the PNG file");
    }
    out.Chunk("IEND", nullptr, 0);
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
