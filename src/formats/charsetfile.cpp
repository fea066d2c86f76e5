// The consoles' character-set files (.chr .set .gbc .sf2 .sf4 .mch .gch .sch .sf8 .sfb .cgb .4bpp .8bpp .pct).
#include "formats/charsetfile.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "io/binaryfile.h"
#include "model/charset.h"
#include "model/limits.h"
#include "model/loaderror.h"
#include "model/typeregistry.h"

namespace {

constexpr int kBufferSize = 4096;
constexpr int kSide = 8;  // every character of these files is 8 x 8 pixels

// How the bytes of one character hold its pixels. In a plane byte the top bit is the leftmost pixel.
enum class Layout {
    PlaneRows,        // all rows of plane 0, then all rows of plane 1, ... (.chr, .set)
    PairInterleaved,  // per pair of planes 16 bytes: each row's even plane, then its odd plane (.gbc .sf2 .sf4 .sf8)
    RowInterleaved,   // per row one byte of each plane in turn (.mch, .gch)
    Nibbles,          // per row 4 bytes of two pixels, the left one in the high nibble (.sch)
    LowNibbles,       // as Nibbles, the left pixel in the low nibble (.4bpp)
    Bytes,            // one byte per pixel (.sfb)
};

struct CharSetLayout {
    const char* extension;
    const GUID* system;  // set on reading
    int bytes;           // per character
    int planes;          // numplanes of a character read
    Layout layout;
};

constexpr CharSetLayout kLayouts[] = {
    {".chr", &kSystemCommodore64, 8, 1, Layout::PlaneRows},
    {".set", &kSystemNES, 16, 2, Layout::PlaneRows},
    {".gbc", &kSystemGameboy, 16, 2, Layout::PairInterleaved},
    {".sf2", &kSystemSuperNES, 16, 2, Layout::PairInterleaved},
    {".sf4", &kSystemSuperNES, 32, 4, Layout::PairInterleaved},
    {".mch", &kSystemMasterSystem, 32, 4, Layout::RowInterleaved},
    {".gch", &kSystemGameGear, 32, 4, Layout::RowInterleaved},
    {".sch", &kSystemMegadrive, 32, 4, Layout::Nibbles},
    {".sf8", &kSystemSuperNES, 64, 8, Layout::PairInterleaved},
    {".sfb", &kSystemSuperNESMode7, 64, 1, Layout::Bytes},
    // The Gameboy's tile bytes, for the Color (Pan Docs, VRAM Tile Data).
    {".cgb", &kSystemGameboyColor, 16, 2, Layout::PairInterleaved},
    // GBATEK, LCD VRAM Character Data: 4 bytes a row, the left pixel in the low nibble; or a byte a pixel.
    {".4bpp", &kSystemGameboyAdvance, 32, 4, Layout::LowNibbles},
    {".8bpp", &kSystemGameboyAdvance8, 64, 8, Layout::Bytes},
    // HuC6270: planes 0 and 1 of each row as one word, then planes 2 and 3, as the Super NES's.
    {".pct", &kSystemPCEngine, 32, 4, Layout::PairInterleaved},
};

const CharSetLayout* FindLayout(const CFilePath& path)
{
    for (const CharSetLayout& row : kLayouts)
        if (path.ExtensionIs(std::string_view(row.extension)))
            return &row;
    return nullptr;
}

// Where the plane-k byte of row y lies within a character of a planar layout.
int PlaneByteOffset(const CharSetLayout& f, int y, int k)
{
    switch (f.layout) {
    case Layout::PlaneRows:
        return k * kSide + y;
    case Layout::PairInterleaved:
        return (k / 2) * 2 * kSide + y * 2 + (k % 2);
    case Layout::RowInterleaved:
        return y * f.planes + k;
    default:
        return 0;
    }
}

void Decode(const CharSetLayout& f, const uint8_t* in, CCharacter& c)
{
    for (int y = 0; y < kSide; ++y) {
        int32_t values[kSide];
        int32_t* row = values;
        switch (f.layout) {
        case Layout::Nibbles:
        case Layout::LowNibbles: {
            const int left = f.layout == Layout::Nibbles ? 4 : 0;
            for (int i = 0; i < kSide / 2; ++i) {
                uint8_t b = in[y * 4 + i];
                row[2 * i] = (b >> left) & 0x0F;
                row[2 * i + 1] = (b >> (4 - left)) & 0x0F;
            }
            break;
        }
        case Layout::Bytes:
            for (int x = 0; x < kSide; ++x)
                row[x] = in[y * kSide + x];
            break;
        default:
            for (int x = 0; x < kSide; ++x)
                row[x] = 0;
            for (int k = 0; k < f.planes; ++k) {
                uint8_t b = in[PlaneByteOffset(f, y, k)];
                for (int x = 0; x < kSide; ++x)
                    row[x] |= ((b >> (7 - x)) & 1) << k;
            }
            break;
        }
        c.WriteRow(y, row);
    }
}

// Values that do not fit the format keep their low bits.
void Encode(const CharSetLayout& f, const CCharacter& c, uint8_t* out)
{
    for (int y = 0; y < kSide; ++y) {
        int32_t values[kSide];
        c.ReadRow(y, values);
        const int32_t* row = values;
        switch (f.layout) {
        case Layout::Nibbles:
        case Layout::LowNibbles: {
            const int left = f.layout == Layout::Nibbles ? 4 : 0;
            for (int i = 0; i < kSide / 2; ++i)
                out[y * 4 + i] = uint8_t((row[2 * i] & 0x0F) << left | (row[2 * i + 1] & 0x0F) << (4 - left));
            break;
        }
        case Layout::Bytes:
            for (int x = 0; x < kSide; ++x)
                out[y * kSide + x] = uint8_t(row[x]);
            break;
        default:
            for (int k = 0; k < f.planes; ++k) {
                uint8_t b = 0;
                for (int x = 0; x < kSide; ++x)
                    b |= uint8_t(((row[x] >> k) & 1) << (7 - x));
                out[PlaneByteOffset(f, y, k)] = b;
            }
            break;
        }
    }
}

bool SameExtension(std::string_view a, std::string_view b)
{
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

}  // namespace

HRESULT LoadCharSetFile(CCharSet& set, const CFilePath& path)
{
    const CharSetLayout* f = FindLayout(path);
    if (!f)
        return E_NOTIMPL;
    // The system is the format's even when the file cannot be read.
    set.systemtype = *f->system;

    CIffFile file;
    HRESULT hr = file.OpenRead(path.Join(), kBufferSize);
    if (FAILED(hr))
        return hr;
    // Trailing bytes that do not fill a character are not read.
    int64_t n = int64_t(file.Length()) / f->bytes;
    if (n <= 0)
        return RefuseFile("the file is shorter than one character");
    if (n > kMaxCharacters)
        return RefuseFile("the file holds more than " + std::to_string(kMaxCharacters) + " characters");

    std::vector<uint8_t> bytes(size_t(n) * size_t(f->bytes));
    file.ReadBlock(bytes.data(), int(bytes.size()));
    set.characters.resize(size_t(n));
    for (int64_t i = 0; i < n; ++i) {
        CCharacter& c = set.characters[size_t(i)];
        c.Resize(kSide, kSide, f->planes);
        Decode(*f, bytes.data() + size_t(i) * size_t(f->bytes), c);
    }
    return S_OK;
}

HRESULT CharSetFileBytes(const CCharSet& set, std::string_view extension, std::vector<uint8_t>* bytes)
{
    const CharSetLayout* f = nullptr;
    for (const CharSetLayout& row : kLayouts)
        if (SameExtension(extension, row.extension))
            f = &row;
    if (!f)
        return E_NOTIMPL;
    for (const CCharacter& c : set.characters)
        if (c.sizex != kSide || c.sizey != kSide)
            return RefuseFile("its characters are not all 8 x 8 pixels, as the format requires");
    bytes->assign(set.characters.size() * size_t(f->bytes), 0);
    for (size_t i = 0; i < set.characters.size(); ++i)
        Encode(*f, set.characters[i], bytes->data() + i * size_t(f->bytes));
    return S_OK;
}

const char* CharSetExtensionFor(const CCharSet& set, const GUID& system)
{
    int32_t highest = 0;
    for (const CCharacter& c : set.characters)
        if (c.HasPixels())
            for (int y = 0; y < c.sizey; ++y)
                for (int x = 0; x < c.sizex; ++x)
                    highest = std::max(highest, c.Pixel(x, y));
    int planes = 1;
    while (planes < 32 && (int64_t(1) << planes) <= highest)
        ++planes;
    const CharSetLayout* deepest = nullptr;
    for (const CharSetLayout& row : kLayouts) {
        if (*row.system != system)
            continue;
        if (row.planes >= planes || row.layout == Layout::Bytes)
            return row.extension;
        deepest = &row;
    }
    return deepest ? deepest->extension : nullptr;
}

HRESULT SaveCharSetFile(const CCharSet& set, const CFilePath& path)
{
    const CharSetLayout* f = FindLayout(path);
    if (!f)
        return E_NOTIMPL;
    // Refused before the file is opened, so that an existing file stays as it was.
    std::vector<uint8_t> bytes;
    if (HRESULT hr = CharSetFileBytes(set, f->extension, &bytes); FAILED(hr))
        return hr;

    CIffFile file;
    HRESULT hr = file.OpenWrite(path.Join(), kBufferSize);
    if (FAILED(hr))
        return hr;
    // Whole buffers at a time: a block of int size at most.
    for (size_t at = 0; at < bytes.size(); at += kBufferSize)
        file.WriteBlock(bytes.data() + at, int(std::min<size_t>(kBufferSize, bytes.size() - at)));
    return file.Close();
}
