// Pictures exchanged with other tools, as one table of format x tool x script: files that ImageMagick,
// netpbm and Pillow write read here as the tool itself reads them back, and files written here read
// there with our pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/bitmap.h"
#include "support/interop.h"
#include "support/raster.h"
#include "support/scratchdir.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

enum class Tool { ImageMagick, Netpbm, Pillow };

const char* ToolName(Tool tool)
{
    return tool == Tool::ImageMagick ? "ImageMagick" : tool == Tool::Netpbm ? "Netpbm" : "Pillow";
}

// The tool's program (for netpbm, the one named), or "" when it is not installed.
std::string ToolPath(Tool tool, const std::string& netpbmProgram)
{
    switch (tool) {
    case Tool::ImageMagick: return interop::ImageMagick();
    case Tool::Netpbm: return interop::FindProgram(netpbmProgram);
    case Tool::Pillow: return interop::Pillow();
    }
    return {};
}

// A format as the exchange needs it: its extension, through which the picture's own LoadFile and
// SaveFile choose our reader and writer, and how each tool reads a file of it.
struct Format {
    const char* name;
    const char* extension;
    const char* magickReads;   // ImageMagick options after the file's name when it reads one
    const char* magickGives;   // the netpbm form ImageMagick writes what it read as
    const char* netpbmReader;  // the netpbm program that reads the format
};

// Debian's ImageMagick 6 takes Targa rows in the order the header gives only when told to orient
// the picture, and writes them in that order only when told the orientation; the others need neither.
const Format kBmp{"Bmp", "bmp", "", "pam", "bmptopnm"};
const Format kPcx{"Pcx", "pcx", "", "ppm", "pcxtoppm"};
const Format kTga{"Tga", "tga", "-auto-orient", "ppm", "tgatoppm"};
const Format kPng{"Png", "png", "", "pam", "pngtopam"};

// The picture a tool reads from a file of the format, through its own reader; scratch takes its output.
bool ReadWithTool(Tool tool, const Format& format, const fs::path& file, const fs::path& scratch,
                  interop::RgbaImage& out)
{
    using interop::Quote;
    switch (tool) {
    case Tool::Pillow:
        return interop::PillowToRaw(file, scratch) == 0 && interop::ReadRawRgba(scratch, out);
    case Tool::ImageMagick:
        return interop::Run(Quote(interop::ImageMagick()) + " " + Quote(file) + " " + format.magickReads +
                            " -depth 8 " + Quote(std::string(format.magickGives) + ":" + scratch.string())) == 0 &&
               interop::ReadPnm(scratch, out);
    case Tool::Netpbm:
        return interop::Run(Quote(interop::FindProgram(format.netpbmReader)) + " " + Quote(file) + " > " +
                            Quote(scratch)) == 0 &&
               interop::ReadPnm(scratch, out);
    }
    return false;
}

constexpr int kWidth = 13, kHeight = 7;  // odd: rows carry pad bytes in every format that pads

// --- Their files read here

// The picture given to the tool before it writes the format.
enum class Source {
    AllColours,   // every pixel different
    TwoColours,   // black and white
    Sixteen,      // the sixteen colours of interop::kSixteen
    Opaque,       // every pixel different, with an alpha channel that is all opaque
    Translucent,  // every pixel different, each with its own alpha
};

std::vector<uint32_t> SourcePixels(Source source)
{
    std::vector<uint32_t> p = interop::TestPattern(kWidth, kHeight);
    for (size_t i = 0; i < p.size(); ++i) {
        switch (source) {
        case Source::AllColours: break;
        case Source::TwoColours: p[i] = i * 7 % 3 ? 0xFFFFFF : 0x000000; break;
        case Source::Sixteen: p[i] = interop::kSixteen[(i * 5 + i / 7) % 16]; break;
        case Source::Opaque: p[i] |= 0xFF000000u; break;
        case Source::Translucent: p[i] |= uint32_t(i * 29 % 256) << 24; break;
        }
    }
    return p;
}

bool HasAlpha(Source source) { return source == Source::Opaque || source == Source::Translucent; }

struct TheirCase {
    const char* name;
    const Format* format;
    Tool tool;
    Source source;
    // ImageMagick: options between the source and the output; netpbm: the command that turns the
    // source on its input into the format on its output; Pillow: code that saves `im`, the source,
    // as sys.argv[2].
    std::string script;
    std::vector<std::pair<size_t, int>> header;  // bytes the tool's file must hold, by offset
    const char* magickOutput = "";  // ImageMagick's format before the output's name
    uint32_t compared = 0xFF;       // the bits of each channel both readers must agree on
    bool keepsColours = false;      // the file holds the source's colours exactly
};
void PrintTo(const TheirCase& c, std::ostream* os) { *os << c.name; }

class TheirFile : public ::testing::TestWithParam<TheirCase> {};

TEST_P(TheirFile, ReadsAsTheToolReadsIt)
{
    const TheirCase& c = GetParam();
    const Format& format = *c.format;
    INTEROP_REQUIRE(ToolPath(c.tool, c.script.substr(0, c.script.find(' '))), ToolName(c.tool));
    ScratchDir dir;
    const std::vector<uint32_t> source = SourcePixels(c.source);
    const fs::path file = dir / (std::string("theirs.") + format.extension);
    using interop::Quote;
    int rc = -1;
    if (c.tool == Tool::Pillow) {
        // Pillow reads no PAM: colours with alpha go as a raw dump.
        std::string open = "im = Image.open(sys.argv[1])\n";
        fs::path in = dir / "source.ppm";
        if (HasAlpha(c.source)) {
            open = std::string(interop::kPillowOpenRaw) + "im = open_raw(sys.argv[1])\n";
            in = dir / "source.raw";
            interop::WriteRawRgba(in, kWidth, kHeight, source);
        } else {
            interop::WritePpm(in, kWidth, kHeight, source);
        }
        rc = interop::RunPillow(open + c.script + "\n", {in.string(), file.string()});
    } else {
        const fs::path in = dir / (HasAlpha(c.source) ? "source.pam" : "source.ppm");
        if (HasAlpha(c.source))
            interop::WritePam(in, kWidth, kHeight, source);
        else
            interop::WritePpm(in, kWidth, kHeight, source);
        rc = c.tool == Tool::ImageMagick
                 ? interop::Run(Quote(interop::ImageMagick()) + " " + Quote(in) + " " + c.script + " " +
                                Quote(c.magickOutput + file.string()))
                 : interop::Run("(" + c.script + ") < " + Quote(in) + " > " + Quote(file));
    }
    ASSERT_EQ(rc, 0) << "the tool wrote no file";
    const Bytes bytes = ReadBytes<Bytes>(file);
    for (const auto& [at, value] : c.header) {
        ASSERT_GT(bytes.size(), at);
        ASSERT_EQ(bytes[at], value) << "the tool wrote another form: byte " << at;
    }

    interop::RgbaImage theirs;
    ASSERT_TRUE(ReadWithTool(c.tool, format, file, dir / "theirs.pnm", theirs));
    CBitmapData ours;
    ASSERT_EQ(ours.LoadFile(PathOf(file)), S_OK);
    ASSERT_EQ(ours.image.sizex, kWidth);
    ASSERT_EQ(ours.image.sizey, kHeight);
    const uint32_t mask = c.compared * 0x010101u & 0xFFFFFFu;
    std::vector<uint32_t> mine = interop::ShownColours(ours), seen = theirs.Rgb(), given = source;
    for (std::vector<uint32_t>* v : {&mine, &seen, &given})
        for (uint32_t& px : *v)
            px &= mask;
    EXPECT_EQ(mine, seen);
    if (c.keepsColours) {
        EXPECT_EQ(mine, given) << "the source's colours";
    }
}

// Pillow scripts start from `im`, the source picture.
std::string PillowSaves(const std::string& expression, const std::string& options = "")
{
    return "(" + expression + ").save(sys.argv[2]" + (options.empty() ? "" : ", " + options) + ")";
}

const Tool IM = Tool::ImageMagick, NP = Tool::Netpbm, PIL = Tool::Pillow;
using S = Source;

// BMP: bits a pixel at 28, compression at 30 (a 40-byte header) or the header's size at 14.
const TheirCase kTheirBmp[] = {
    {"BmpImageMagickOneBit", &kBmp, IM, S::TwoColours, "-type Palette -colors 2", {{28, 1}, {30, 0}}, "BMP3:"},
    {"BmpImageMagickFourBits", &kBmp, IM, S::Sixteen, "-type Palette", {{28, 4}, {30, 0}}, "BMP3:"},
    {"BmpImageMagickEightBits", &kBmp, IM, S::AllColours, "-type Palette -colors 200 -compress None", {{28, 8}, {30, 0}}, "BMP3:"},
    {"BmpImageMagickEightBitRunLength", &kBmp, IM, S::AllColours, "-type Palette -colors 30 -compress RLE", {{28, 8}, {30, 1}}, "BMP3:"},
    {"BmpImageMagickTrueColour", &kBmp, IM, S::AllColours, "-type TrueColor", {{28, 24}, {30, 0}}, "BMP3:"},
    {"BmpImageMagickThirtyTwoBits", &kBmp, IM, S::AllColours, "-alpha on -define bmp3:alpha=true", {{28, 32}, {30, 0}}, "BMP3:"},
    // With alpha ImageMagick writes a 124-byte header and bit fields.
    {"BmpImageMagickVersionFiveHeader", &kBmp, IM, S::Opaque, "", {{14, 124}, {30, 3}}, "", 0xFF, true},
    {"BmpNetpbmOneBit", &kBmp, NP, S::TwoColours, "ppmtobmp -bpp=1", {{14, 40}, {28, 1}}, "", 0xFF, true},
    {"BmpNetpbmFourBits", &kBmp, NP, S::Sixteen, "ppmtobmp -bpp=4", {{14, 40}, {28, 4}}, "", 0xFF, true},
    {"BmpNetpbmEightBits", &kBmp, NP, S::AllColours, "ppmtobmp", {{14, 40}, {28, 8}}, "", 0xFF, true},
    {"BmpNetpbmTrueColour", &kBmp, NP, S::AllColours, "ppmtobmp -bpp=24", {{14, 40}, {28, 24}}, "", 0xFF, true},
    // OS/2's 12-byte header: 16-bit sizes, bits a pixel at 24, three-byte palette entries.
    {"BmpNetpbmOs2Header", &kBmp, NP, S::AllColours, "ppmtobmp -os2", {{14, 12}, {24, 8}}, "", 0xFF, true},
    {"BmpPillowOneBit", &kBmp, PIL, S::TwoColours, PillowSaves("im.convert('1')"), {{28, 1}, {30, 0}}},
    {"BmpPillowEightBitGrey", &kBmp, PIL, S::AllColours, PillowSaves("im.convert('L')"), {{28, 8}, {30, 0}}},
    {"BmpPillowEightBitPalette", &kBmp, PIL, S::Sixteen, PillowSaves("im.convert('RGB').quantize(256)"), {{28, 8}, {30, 0}}},
    {"BmpPillowTrueColour", &kBmp, PIL, S::AllColours, PillowSaves("im.convert('RGB')"), {{28, 24}, {30, 0}}, "", 0xFF, true},
    {"BmpPillowThirtyTwoBits", &kBmp, PIL, S::AllColours, PillowSaves("im.convert('RGBA')"), {{28, 32}, {30, 0}}},
};

// PCX: bits a pixel at 3, planes at 65.
const TheirCase kTheirPcx[] = {
    {"PcxImageMagickEightBit", &kPcx, IM, S::AllColours, "-colors 60 -type Palette", {{3, 8}, {65, 1}}},
    {"PcxImageMagickTrueColour", &kPcx, IM, S::AllColours, "-type TrueColor", {{3, 8}, {65, 3}}},
    {"PcxNetpbmEightBit", &kPcx, NP, S::AllColours, "ppmtopcx", {{3, 8}, {65, 1}}, "", 0xFF, true},
    {"PcxNetpbmTrueColour", &kPcx, NP, S::AllColours, "ppmtopcx -24bit", {{3, 8}, {65, 3}}, "", 0xFF, true},
    {"PcxNetpbmFourPlanes", &kPcx, NP, S::Sixteen, "ppmtopcx", {{3, 1}, {65, 4}}, "", 0xFF, true},
    {"PcxNetpbmFourBitsPacked", &kPcx, NP, S::Sixteen, "ppmtopcx -packed", {{3, 4}, {65, 1}}, "", 0xFF, true},
    {"PcxNetpbmOneBit", &kPcx, NP, S::TwoColours, "ppmtopcx", {{3, 1}, {65, 1}}, "", 0xFF, true},
    {"PcxPillowEightBit", &kPcx, PIL, S::AllColours, PillowSaves("im.convert('P', palette=Image.ADAPTIVE, colors=50)"), {{3, 8}, {65, 1}}},
    {"PcxPillowTrueColour", &kPcx, PIL, S::AllColours, PillowSaves("im"), {{3, 8}, {65, 3}}, "", 0xFF, true},
    {"PcxPillowOneBit", &kPcx, PIL, S::AllColours, PillowSaves("im.convert('1')"), {{3, 1}, {65, 1}}},
};

// Targa: image type at 2 (1 mapped, 2 true colour, 3 grey, +8 run-length), bits a pixel at 16.
// ImageMagick writes rows in the header's order only when told the orientation.
const TheirCase kTheirTga[] = {
    {"TgaImageMagickTwentyFourBit", &kTga, IM, S::AllColours, "-orient TopLeft", {{2, 2}, {16, 24}}},
    {"TgaImageMagickThirtyTwoBit", &kTga, IM, S::AllColours, "-alpha set -channel A -evaluate set 60% +channel -orient TopLeft", {{2, 2}, {16, 32}}},
    // Five bits a channel: tools widen them differently, the five bits themselves must agree.
    {"TgaImageMagickSixteenBit", &kTga, IM, S::AllColours, "-depth 5 -orient TopLeft", {{2, 2}, {16, 16}}, "", 0xF8},
    {"TgaImageMagickRunLength", &kTga, IM, S::AllColours, "-compress RLE -orient TopLeft", {{2, 10}, {16, 24}}},
    {"TgaImageMagickColourMapped", &kTga, IM, S::AllColours, "-colors 50 -type Palette -orient TopLeft", {{2, 1}, {16, 8}}},
    {"TgaImageMagickColourMappedRunLength", &kTga, IM, S::AllColours, "-colors 50 -type Palette -compress RLE -orient TopLeft", {{2, 9}, {16, 8}}},
    {"TgaNetpbmColourMapped", &kTga, NP, S::AllColours, "pamtotga -cmap -norle", {{2, 1}, {16, 8}}, "", 0xFF, true},
    {"TgaNetpbmColourMappedRunLength", &kTga, NP, S::AllColours, "pamtotga -cmap", {{2, 9}, {16, 8}}, "", 0xFF, true},
    {"TgaNetpbmTrueColour", &kTga, NP, S::AllColours, "pamtotga -rgb -norle", {{2, 2}, {16, 24}}, "", 0xFF, true},
    {"TgaNetpbmTrueColourRunLength", &kTga, NP, S::AllColours, "pamtotga -rgb", {{2, 10}, {16, 24}}, "", 0xFF, true},
    {"TgaNetpbmGrey", &kTga, NP, S::AllColours, "ppmtopgm | pamtotga -norle", {{2, 3}, {16, 8}}},
    {"TgaNetpbmGreyRunLength", &kTga, NP, S::AllColours, "ppmtopgm | pamtotga", {{2, 11}, {16, 8}}},
    {"TgaPillowTwentyFourBit", &kTga, PIL, S::AllColours, PillowSaves("im"), {{2, 2}, {16, 24}}, "", 0xFF, true},
    {"TgaPillowThirtyTwoBitRunLength", &kTga, PIL, S::AllColours,
     "im = im.convert('RGBA'); im.putalpha(160)\n" + PillowSaves("im", "compression='tga_rle'"), {{2, 10}, {16, 32}}},
    {"TgaPillowColourMapped", &kTga, PIL, S::AllColours, PillowSaves("im.convert('P', palette=Image.ADAPTIVE, colors=40)"), {{2, 1}, {16, 8}}},
    {"TgaPillowGrey", &kTga, PIL, S::AllColours, PillowSaves("im.convert('L')"), {{2, 3}, {16, 8}}},
};

// PNG: bit depth at 24, colour type at 25 (0 grey, 2 RGB, 3 palette, 6 RGBA), interlace at 28.
const TheirCase kTheirPng[] = {
    {"PngImageMagickPalette", &kPng, IM, S::Translucent, "-alpha off -colors 40", {{24, 8}, {25, 3}, {28, 0}}, "PNG8:"},
    {"PngImageMagickGrey", &kPng, IM, S::Translucent, "-alpha off -colorspace Gray -define png:color-type=0", {{24, 8}, {25, 0}, {28, 0}}},
    {"PngImageMagickSixteenBitGrey", &kPng, IM, S::Translucent,
     "-alpha off -colorspace Gray -define png:color-type=0 -define png:bit-depth=16", {{24, 16}, {25, 0}, {28, 0}}},
    {"PngImageMagickSixteenBitColour", &kPng, IM, S::Translucent, "-alpha off", {{24, 16}, {25, 2}, {28, 0}}, "PNG48:"},
    {"PngImageMagickColourWithAlpha", &kPng, IM, S::Translucent, "-alpha on", {{24, 8}, {25, 6}, {28, 0}}, "PNG32:"},
    {"PngImageMagickInterlaced", &kPng, IM, S::Translucent, "-alpha off -interlace PNG", {{24, 8}, {25, 2}, {28, 1}}, "PNG24:"},
    {"PngNetpbmPalette", &kPng, NP, S::AllColours, "pnmtopng", {{24, 8}, {25, 3}, {28, 0}}, "", 0xFF, true},
    {"PngNetpbmFourBitPalette", &kPng, NP, S::Sixteen, "pnmtopng", {{24, 4}, {25, 3}, {28, 0}}, "", 0xFF, true},
    {"PngNetpbmOneBitPalette", &kPng, NP, S::TwoColours, "pnmtopng", {{24, 1}, {25, 3}, {28, 0}}, "", 0xFF, true},
    {"PngNetpbmInterlacedPalette", &kPng, NP, S::AllColours, "pnmtopng -interlace", {{24, 8}, {25, 3}, {28, 1}}, "", 0xFF, true},
    {"PngNetpbmGrey", &kPng, NP, S::AllColours, "ppmtopgm | pnmtopng", {{24, 8}, {25, 0}, {28, 0}}},
    {"PngNetpbmColour", &kPng, NP, S::AllColours, "pamtopng", {{24, 8}, {25, 2}, {28, 0}}, "", 0xFF, true},
    {"PngNetpbmColourWithAlpha", &kPng, NP, S::Translucent, "pamtopng", {{24, 8}, {25, 6}, {28, 0}}},
    {"PngPillowPalette", &kPng, PIL, S::Translucent, PillowSaves("im.convert('RGB').quantize(50)"), {{24, 8}, {25, 3}, {28, 0}}},
    {"PngPillowGrey", &kPng, PIL, S::Translucent, PillowSaves("im.convert('L')"), {{24, 8}, {25, 0}, {28, 0}}},
    {"PngPillowColour", &kPng, PIL, S::Translucent, PillowSaves("im.convert('RGB')"), {{24, 8}, {25, 2}, {28, 0}}},
    {"PngPillowColourWithAlpha", &kPng, PIL, S::Translucent, PillowSaves("im"), {{24, 8}, {25, 6}, {28, 0}}},
};

std::string TheirName(const ::testing::TestParamInfo<TheirCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Bmp, TheirFile, ::testing::ValuesIn(kTheirBmp), TheirName);
INSTANTIATE_TEST_SUITE_P(Pcx, TheirFile, ::testing::ValuesIn(kTheirPcx), TheirName);
INSTANTIATE_TEST_SUITE_P(Tga, TheirFile, ::testing::ValuesIn(kTheirTga), TheirName);
INSTANTIATE_TEST_SUITE_P(Png, TheirFile, ::testing::ValuesIn(kTheirPng), TheirName);

// --- Our files read there

// The pictures we write: indexed of each depth the writers choose between, and true colour.
enum class Picture {
    TwoColours,      // 1 plane, two of the sixteen colours
    SixteenColours,  // 4 planes, the sixteen colours
    SixteenOfEight,  // 8 planes holding sixteen colours
    FullPalette,     // 8 planes, 256 colours of a ramp, count-looking values among the pixels
    DefaultPalette,  // 8 planes over the default palette
    TrueColour,
    GreyRamp,        // 8 planes over the grey ramp, which PNG stores as grey
    // Pictures of many blocks for the PNG writer, which deflates them apart and joins them.
    MixedTrueColour,
    MixedIndexed,
};

const char* PictureName(Picture p)
{
    switch (p) {
    case Picture::TwoColours: return "TwoColours";
    case Picture::SixteenColours: return "SixteenColours";
    case Picture::SixteenOfEight: return "SixteenOfEight";
    case Picture::FullPalette: return "FullPalette";
    case Picture::DefaultPalette: return "DefaultPalette";
    case Picture::TrueColour: return "TrueColour";
    case Picture::GreyRamp: return "GreyRamp";
    case Picture::MixedTrueColour: return "MixedTrueColour";
    case Picture::MixedIndexed: return "MixedIndexed";
    }
    return "";
}

CBitmapData MakePicture(Picture p)
{
    CBitmapData b;
    const std::vector<uint32_t> rgb = interop::TestPattern(kWidth, kHeight);
    switch (p) {
    case Picture::TwoColours:
    case Picture::SixteenColours:
    case Picture::SixteenOfEight:
        b.palette.SetColours(16, interop::kSixteen.data());
        b.image.Resize(kWidth, kHeight, p == Picture::TwoColours ? 1 : p == Picture::SixteenColours ? 4 : 8);
        for (size_t i = 0; i < rgb.size(); ++i)
            SetAt(b.image, i, int32_t(i * 3 % (p == Picture::TwoColours ? 2 : 16)));
        break;
    case Picture::FullPalette:
        b.palette.SetSize(256);
        for (int i = 0; i < 256; ++i)
            b.palette.colours[size_t(i)] = uint32_t(i * 0x010203 + 0x102030) & 0xFFFFFF;
        b.image.Resize(kWidth, kHeight, 8);
        for (size_t i = 0; i < rgb.size(); ++i)
            SetAt(b.image, i, int32_t(i * 37 % 256));
        break;
    case Picture::DefaultPalette:
        b.palette.MakeDefault();
        b.image.Resize(kWidth, kHeight, 8);
        for (size_t i = 0; i < rgb.size(); ++i)
            SetAt(b.image, i, int32_t(i * 37 % 256));
        break;
    case Picture::TrueColour:
        b.image.Resize(kWidth, kHeight, 24);
        b.image.SetValues(std::vector<int32_t>(rgb.begin(), rgb.end()));
        break;
    case Picture::GreyRamp:
        b.palette.SetSize(256);
        for (int i = 0; i < 256; ++i)
            b.palette.colours[size_t(i)] = uint32_t(i) * 0x010101u;
        b.image.Resize(kWidth, kHeight, 8);
        for (size_t i = 0; i < rgb.size(); ++i)
            SetAt(b.image, i, int32_t(i * 37 % 256));
        break;
    case Picture::MixedTrueColour:
        return MixedPicture(1000, 1500, false);  // over one wave of blocks
    case Picture::MixedIndexed:
        return MixedPicture(1000, 1500, true);
    }
    return b;
}

struct OurCase {
    const Format* format;
    Tool tool;
    Picture picture;
};
void PrintTo(const OurCase& c, std::ostream* os) { *os << c.format->name << ToolName(c.tool) << PictureName(c.picture); }

class OurFile : public ::testing::TestWithParam<OurCase> {};

TEST_P(OurFile, ReadsWithOurPixelsThere)
{
    const OurCase& c = GetParam();
    INTEROP_REQUIRE(ToolPath(c.tool, c.format->netpbmReader), ToolName(c.tool));
    ScratchDir dir;
    CBitmapData bitmap = MakePicture(c.picture);
    const fs::path file = dir / (std::string("ours.") + c.format->extension);
    ASSERT_EQ(bitmap.SaveFile(PathOf(file)), S_OK);
    interop::RgbaImage theirs;
    ASSERT_TRUE(ReadWithTool(c.tool, *c.format, file, dir / "theirs.pnm", theirs));
    ASSERT_EQ(theirs.width, bitmap.image.sizex);
    ASSERT_EQ(theirs.height, bitmap.image.sizey);
    EXPECT_EQ(theirs.Rgb(), interop::ShownColours(bitmap));
}

std::vector<OurCase> OurCases()
{
    std::vector<OurCase> cases;
    for (const Format* f : {&kBmp, &kPcx, &kTga, &kPng})
        for (Tool t : {Tool::ImageMagick, Tool::Netpbm, Tool::Pillow})
            for (Picture p : {Picture::TwoColours, Picture::SixteenColours, Picture::SixteenOfEight,
                              Picture::FullPalette, Picture::DefaultPalette, Picture::TrueColour, Picture::GreyRamp,
                              Picture::MixedTrueColour, Picture::MixedIndexed})
                if (f == &kPng || (p != Picture::MixedTrueColour && p != Picture::MixedIndexed))
                    cases.push_back({f, t, p});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Tools, OurFile, ::testing::ValuesIn(OurCases()), [](const auto& info) {
    return std::string(info.param.format->name) + ToolName(info.param.tool) + PictureName(info.param.picture);
});

}  // namespace
