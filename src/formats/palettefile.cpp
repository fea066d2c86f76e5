// IFF palette files (.cop), and the CMAP and CRNG chunks every IFF format of ours carries.
#include "formats/palettefile.h"

#include <vector>

#include "formats/iffreader.h"
#include "model/limits.h"
#include "model/loaderror.h"
#include "model/palette.h"

namespace {

constexpr uint32_t kCmap = MakeId("CMAP");
constexpr uint32_t kCrng = MakeId("CRNG");
constexpr uint32_t kPaletteForm = MakeId("ILBM");  // a palette file is a picture form without a picture
constexpr uint32_t kChunkyForm = MakeId("PBM ");
constexpr uint32_t kCrngBytes = 8;                 // pad, rate, flags, low, high
constexpr int kBufferSize = 4096;

}  // namespace

void WritePaletteChunks(CIffFile& file, const CPaletteData& palette)
{
    if (palette.count > 0) {
        std::vector<uint8_t> rgb;
        rgb.reserve(size_t(palette.count) * 3);
        for (int i = 0; i < palette.count; ++i) {
            uint32_t c = palette.colours[i];
            rgb.push_back(uint8_t(c >> 16));
            rgb.push_back(uint8_t(c >> 8));
            rgb.push_back(uint8_t(c));
        }
        file.BeginChunk(kCmap);
        file.WriteBlock(rgb.data(), int(rgb.size()));
        file.EndChunk();
    }
    for (const CColourRange& range : palette.ranges) {
        file.BeginChunk(kCrng);
        WriteU16BE(file, 0);
        WriteU16BE(file, uint32_t(range.rate));
        WriteU16BE(file, uint32_t(range.active));
        file.PutByte(range.first);
        file.PutByte(range.last);
        file.EndChunk();
    }
}

HRESULT ReadCmapChunk(CIffReader& reader, CPaletteData& palette)
{
    uint32_t n = reader.Current().length / 3;
    if (!ColourCountWithinLimits(n))
        return E_FAIL;
    std::vector<uint8_t> rgb;
    if (!reader.ReadBody(rgb))
        return E_FAIL;
    std::vector<uint32_t> colours(n);
    for (uint32_t i = 0; i < n; ++i)
        colours[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    palette.SetColours(int(n), colours.data());
    return S_OK;
}

void ReadCrngChunk(CIffReader& reader, CPaletteData& palette)
{
    if (reader.Current().length < kCrngBytes)
        return;
    CColourRange range;
    ReadU16BE(reader);  // pad
    range.rate = int32_t(ReadU16BE(reader));
    range.active = int32_t(ReadU16BE(reader));
    range.first = reader.GetByte();
    range.last = reader.GetByte();
    palette.ranges.push_back(range);
}

HRESULT ReadPaletteChunk(CIffReader& reader, CPaletteData& palette, bool* handled)
{
    uint32_t id = reader.Current().id;
    if (handled)
        *handled = id == kCmap || id == kCrng;
    if (id == kCmap)
        return ReadCmapChunk(reader, palette);
    if (id == kCrng)
        ReadCrngChunk(reader, palette);
    return S_OK;
}

HRESULT SavePaletteFile(const CPaletteData& palette, const CFilePath& path)
{
    CIffFile file;
    HRESULT hr = file.OpenWrite(path.Join(), kBufferSize);
    if (FAILED(hr))
        return hr;
    file.BeginForm(kPaletteForm);
    WritePaletteChunks(file, palette);
    file.EndChunk();
    return file.Close();
}

HRESULT LoadPaletteFile(CPaletteData& palette, const CFilePath& path)
{
    CIffForm form;
    HRESULT hr = form.OpenRead(path);
    if (FAILED(hr))
        return hr;
    uint32_t type = 0;
    if (!form.Enter(type))
        return E_FAIL;  // not an IFF file at all
    CIffReader& reader = form.Reader();
    // Read into a copy so that a refused file leaves the palette as it was.
    CPaletteData read;
    read = palette;
    read.SetSize(0);
    CIffChunk chunk;
    bool colours = false;
    while (reader.Next(chunk)) {
        bool handled = false;
        hr = ReadPaletteChunk(reader, read, &handled);
        if (FAILED(hr))
            return hr;
        colours = colours || handled;
    }
    // Any form may carry colours (pictures, maps, object maps do). A picture form without them is an
    // empty palette, as we write one; another kind of file without them is not a palette at all.
    if (!colours && type != kPaletteForm && type != kChunkyForm)
        return RefuseFile("it holds no colours: an IFF FORM of type \"" + IdText(type) + "\" has no CMAP chunk");
    palette = read;
    return S_OK;
}
