// Every reader given a file of another format, under the reader's own extension, refuses it and
// says why in the one sentence the user reads: no reader takes another's file for its own.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "formats/bmp.h"
#include "formats/charsetfile.h"
#include "formats/iffpicture.h"
#include "formats/mapfile.h"
#include "formats/objectmapfile.h"
#include "formats/palettefile.h"
#include "formats/pcx.h"
#include "formats/png.h"
#include "formats/tga.h"
#include "formats/zxscreen.h"
#include "formats/tmx.h"
#include "model/bitmap.h"
#include "model/charset.h"
#include "model/loaderror.h"
#include "model/map.h"
#include "model/maplayers.h"
#include "model/objectmap.h"
#include "model/palette.h"
#include "model/systemcolours.h"
#include "support/bytes.h"
#include "support/casename.h"
#include "support/raster.h"
#include "support/scratchdir.h"

namespace {

// A picture of four colours, the model of every sample picture.
CBitmapData Picture()
{
    CBitmapData b;
    const uint32_t colours[4] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    b.palette.SetColours(4, colours);
    b.image.Resize(5, 3, 8);
    for (size_t i = 0; i < 15; ++i)
        SetAt(b.image, i, int32_t(i % 4));
    return b;
}

// One small file of each format, as our writer of it lays it out; the sprite file, which nothing
// here writes, as the one its reader takes.
const std::map<std::string, std::function<HRESULT(const CFilePath&)>>& Samples()
{
    using namespace testbytes;
    static const std::map<std::string, std::function<HRESULT(const CFilePath&)>> samples = {
        {"picture.bmp", [](const CFilePath& p) { return SaveBmp(Picture(), p); }},
        {"picture.pcx", [](const CFilePath& p) { return SavePcx(Picture(), p); }},
        {"picture.tga", [](const CFilePath& p) { return SaveTga(Picture(), p); }},
        {"picture.png", [](const CFilePath& p) { return SavePng(Picture(), p); }},
        {"picture.lbm", [](const CFilePath& p) { return SaveIlbm(Picture(), p); }},
        {"picture.pbm", [](const CFilePath& p) { return SavePbm(Picture(), p); }},
        {"picture.xml", [](const CFilePath& p) { return Picture().SaveFile(p); }},
        {"colours.cop", [](const CFilePath& p) { return SavePaletteFile(Picture().palette, p); }},
        {"level.map", [](const CFilePath& p) {
             CMapAnimation map;
             map.maps.resize(1);
             map.maps[0].SetSize(2, 2);
             return SaveMapFile(map, p);
         }},
        // The map editors' maps of a map of no blocks: nothing but the map's own file.
        {"level.tmx", [](const CFilePath& p) {
             CMapAnimation map;
             map.maps.resize(1);
             map.maps[0].SetSize(2, 2);
             return SaveTmx(MapLayersOf(map, "Map"), p);
         }},
        {"level.tmj", [](const CFilePath& p) {
             CMapAnimation map;
             map.maps.resize(1);
             map.maps[0].SetSize(2, 2);
             return SaveTmj(MapLayersOf(map, "Map"), p);
         }},
        {"scene.frk", [](const CFilePath& p) {
             CAnimation a;
             a.frames.resize(1);
             return SaveFrkFile(a, p);
         }},
        {"scene.box", [](const CFilePath& p) {
             CAnimation a;
             a.frames.resize(1);
             return SaveBoxFile(a, p);
         }},
        {"sprites.pxp", [](const CFilePath& p) {
             // One image of 1 x 1 pixel: a count, the image header's size and a gap, then the image.
             WriteBytes(Narrow(p.Join()), Form("PXXP", Chunk("BODY", Be16(1) + Be16(8) + Be16(0) + Be16(1) + Be16(1) +
                                                                      Be16(0) + Be16(0) + B({1}))));
             return S_OK;
         }},
        {"screen.scr", [](const CFilePath& p) {
             CBitmapData b;
             b.palette.SetColours(16, ZxSpectrumColours().data());
             b.image.Resize(256, 192, 4);
             for (int i = 0; i < 256; ++i)
                 b.image.SetPixel(i, i % 192, 9);
             return SaveZxScreen(b, p);
         }},
        {"tiles.chr", [](const CFilePath& p) {
             CCharSet set;
             set.characters.resize(2);
             for (CCharacter& c : set.characters)
                 c.Resize(8, 8, 4);
             return SaveCharSetFile(set, p);
         }},
    };
    return samples;
}

// A reader, the samples it takes, and the reason it gives for the others: `reason` of the
// sample's bytes, or `refusal` when it is the same for every file.
struct Reader {
    const char* name;
    const char* extension;
    std::function<HRESULT(const CFilePath&)> read;
    std::set<std::string> takes;
    std::string refusal;
    std::function<std::string(const std::string& sample, const std::string& bytes)> reason = nullptr;
};

const std::string kNotIff = "it is not a file of that kind";  // the message's own words: the file showed nothing

bool IsIff(const std::string& bytes) { return bytes.compare(0, 4, "FORM") == 0; }

const std::vector<Reader>& Readers()
{
    static const std::vector<Reader> readers = {
        {"Bmp", "bmp", [](const CFilePath& p) { CBitmapData b; return LoadBmp(b, p); }, {"picture.bmp"}, "it is not a BMP file"},
        {"Pcx", "pcx", [](const CFilePath& p) { CBitmapData b; return LoadPcx(b, p); }, {"picture.pcx"}, "",
         [](const std::string&, const std::string& bytes) {
             return bytes.size() < 128 ? "the file is too short for a PCX header" : "it is not a PCX file";
         }},
        // Targa has no mark of its own: the third byte is read as the image type.
        {"Tga", "tga", [](const CFilePath& p) { CBitmapData b; return LoadTga(b, p); }, {"picture.tga"}, "",
         [](const std::string& sample, const std::string& bytes) -> std::string {
             if (sample == "picture.pcx")
                 return "colour-mapped Targa of 0-bit indexes is not read";  // PCX's run-length mark 1 reads as type 1
             if (sample == "tiles.chr")
                 return "the file is too short for a Targa header";
             if (sample == "screen.scr")
                 return "the Targa file holds no picture";  // type 0, no image data  // its first byte gives an image id longer than the file
             return "Targa image type " + std::to_string(uint8_t(bytes[2])) + " is not read";
         }},
        {"Png", "png", [](const CFilePath& p) { CBitmapData b; return LoadPng(b, p); }, {"picture.png"}, "it is not a PNG file"},
        {"IffPicture", "lbm", [](const CFilePath& p) { CBitmapData b; return LoadIffPicture(b, p); },
         {"picture.lbm", "picture.pbm"}, "",
         [](const std::string& sample, const std::string& bytes) -> std::string {
             if (!IsIff(bytes))
                 return "it is not an IFF file";
             if (sample == "colours.cop")
                 return "it holds no picture: there is no BMHD chunk";
             return "an IFF FORM of type \"" + bytes.substr(8, 4) + "\" is not a picture";
         }},
        // Colours are read from any FORM, as pictures and maps carry them; a FORM of another kind
        // without colours is not a palette (the map and object-map samples have none).
        {"PaletteFile", "cop", [](const CFilePath& p) { CPaletteData c; return LoadPaletteFile(c, p); },
         {"colours.cop", "picture.lbm", "picture.pbm"}, "",
         [](const std::string&, const std::string& bytes) -> std::string {
             if (!IsIff(bytes))
                 return kNotIff;
             return "it holds no colours: an IFF FORM of type \"" + bytes.substr(8, 4) + "\" has no CMAP chunk";
         }},
        {"MapFile", "map", [](const CFilePath& p) { CMapAnimation m; return LoadMapFile(m, p); }, {"level.map"},
         "it is not a tiled-map file (an IFF FORM of type TMAP)"},
        {"FrkFile", "frk", [](const CFilePath& p) { CAnimation a; return LoadFrkFile(a, p); }, {"scene.frk"},
         "it is not an object-map file (an IFF FORM of type FRAK)"},
        {"BoxFile", "box", [](const CFilePath& p) { CAnimation a; return LoadBoxFile(a, p); }, {"scene.box"},
         "it is not a box file (an IFF FORM of type BOXS)"},
        {"PxpFile", "pxp", [](const CFilePath& p) { CCharSet s; return LoadPxpFile(s, p, nullptr, false); },
         {"sprites.pxp"}, "it is not a sprite file (an IFF FORM of type PXXP)"},
        // A screen has no mark but its length.
        {"ZxScreen", "scr", [](const CFilePath& p) { CBitmapData b; return LoadZxScreen(b, p); }, {"screen.scr"}, "",
         [](const std::string&, const std::string& bytes) {
             return "a ZX Spectrum screen is 6912 bytes, and this file is " + std::to_string(bytes.size());
         }},
        {"Tmx", "tmx", [](const CFilePath& p) { CMapLayers m; return LoadTmx(m, p); }, {"level.tmx"}, "",
         [](const std::string& sample, const std::string&) -> std::string {
             return sample == "picture.xml" ? "it is not a map of the map editors (its root is not a map)"
                                            : "it is not an XML file";
         }},
        {"Tmj", "tmj", [](const CFilePath& p) { CMapLayers m; return LoadTmj(m, p); }, {"level.tmj"}, "it is not JSON"},
        // The Gameboy Color's map planes are raw bytes too, read as cells whatever they hold.
        // Character sets are raw bytes with no mark: any file of a character or more reads as one,
        // so that reader is no row here; its files are samples for the others.
    };
    return readers;
}

struct Pair {
    const Reader* reader;
    std::string sample;
};
void PrintTo(const Pair& p, std::ostream* os) { *os << p.reader->name << " given " << p.sample; }

class ForeignFile : public ::testing::TestWithParam<Pair> {};

TEST_P(ForeignFile, IsRefusedWithItsReason)
{
    const Reader& reader = *GetParam().reader;
    const std::string& sample = GetParam().sample;
    ScratchDir dir;
    ASSERT_EQ(Samples().at(sample)(dir.Path(sample)), S_OK) << "the sample is not written";
    const std::string bytes = dir.Read(sample);
    const std::string name = sample + "." + reader.extension;  // the other format under the reader's extension
    dir.Write(name, bytes);

    CFileErrorScope scope;
    const HRESULT hr = reader.read(dir.Path(name));
    EXPECT_TRUE(FAILED(hr)) << reader.name << " takes " << sample;
    const std::string reason = reader.reason ? reader.reason(sample, bytes) : reader.refusal;
    EXPECT_EQ(scope.Message(hr, FileOperation::Open, dir.Path(name)),
              "Cannot open \"" + DisplayName(dir.Path(name)) + "\": " + reason + ".");
}

std::vector<Pair> ForeignPairs()
{
    std::vector<Pair> pairs;
    for (const Reader& r : Readers())
        for (const auto& [sample, write] : Samples())
            if (!r.takes.count(sample))
                pairs.push_back({&r, sample});
    return pairs;
}

INSTANTIATE_TEST_SUITE_P(Readers, ForeignFile, ::testing::ValuesIn(ForeignPairs()), PrintedCaseName());

// The samples are files of their formats: each reader takes the ones it names.
TEST(ForeignFile, EveryReaderTakesItsOwnSamples)
{
    ScratchDir dir;
    for (const Reader& r : Readers()) {
        for (const std::string& sample : r.takes) {
            ASSERT_EQ(Samples().at(sample)(dir.Path(sample)), S_OK) << sample;
            CFileErrorScope scope;
            EXPECT_EQ(r.read(dir.Path(sample)), S_OK) << r.name << " refuses " << sample;
        }
    }
}

}  // namespace
