// gesso-icons OUTDIR: the program's icon, as its resources draw it, written in the shape desktops
// look for: OUTDIR/NxN/apps/gesso.png at the usual sizes and OUTDIR/scalable/apps/gesso.svg.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "resources/resources.h"

namespace {

// Turns the icon resource into a tree of picture files: a PNG for each size here and one SVG. main
// makes each directory and calls WritePng, which gets its bytes from Rgba, while WriteSvg reads
// the 32-pixel art itself. Both writers answer false on failure, and main then stops with exit
// code 1, leaving the files already written where they are.
constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};

// The art of 32 pixels, or of 16 for sizes it divides and 32 does not, each pixel a square block.
std::vector<uint8_t> Rgba(int size)
{
    // 64 takes the 32-pixel art at scale 2; 48 leaves a remainder of 16, so it takes the 16-pixel
    // art at scale 3.
    const int art = size % 32 == 0 ? 32 : 16;
    const std::vector<uint32_t> pixels = GetIconImage(IDR_MAINFRAME, art);
    std::vector<uint8_t> rgba;
    // An empty result is how WritePng learns of missing art; the test also keeps the index below
    // in range.
    if (pixels.size() != size_t(art) * size_t(art))
        return rgba;
    const int scale = size / art;
    rgba.reserve(size_t(size) * size_t(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Integer division repeats each art pixel: at size 48, x = 47 reads column 47 / 3 =
            // 15, the last one.
            const uint32_t p = pixels[size_t(y / scale) * size_t(art) + size_t(x / scale)];
            const bool clear = p == kTransparentPixel;
            rgba.insert(rgba.end(), {uint8_t(clear ? 0 : p >> 16), uint8_t(clear ? 0 : p >> 8), uint8_t(clear ? 0 : p),
                                     uint8_t(clear ? 0 : 255)});
        }
    return rgba;
}

bool WritePng(const std::filesystem::path& file, int size)
{
    const std::vector<uint8_t> rgba = Rgba(size);
    if (rgba.empty())
        return false;
    // libpng's simplified interface needs the structure zeroed and the version set before the
    // write.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(size);
    image.height = png_uint_32(size);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 means tightly packed rows, as Rgba builds them.
    return png_image_write_to_file(&image, file.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

// The 32-pixel art as squares, a rectangle for each run of one colour in a row.
bool WriteSvg(const std::filesystem::path& file)
{
    const std::vector<uint32_t> pixels = GetIconImage(IDR_MAINFRAME, 32);
    if (pixels.size() != 32 * 32)
        return false;
    FILE* out = std::fopen(file.c_str(), "w");
    if (!out)
        return false;
    std::fprintf(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 32 32\" "
                      "shape-rendering=\"crispEdges\">\n");
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32;) {
            const uint32_t p = pixels[size_t(y) * 32 + size_t(x)];
            int end = x + 1;
            // The run stops at the row's end or at another colour; x then jumps to end, so a run
            // from 4 up to 9 gives one rectangle of width 5.
            while (end < 32 && pixels[size_t(y) * 32 + size_t(end)] == p)
                ++end;
            if (p != kTransparentPixel)
                std::fprintf(out, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"#%06x\"/>\n", x, y, end - x,
                             unsigned(p & 0xFFFFFF));
            x = end;
        }
    std::fprintf(out, "</svg>\n");
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gesso-icons OUTDIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code error;
    for (int size : kSizes) {
        const std::filesystem::path apps = dir / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        // With an error code this does not throw; a directory that could not be made shows up as a
        // failed write below.
        std::filesystem::create_directories(apps, error);
        if (!WritePng(apps / "gesso.png", size)) {
            std::fprintf(stderr, "gesso-icons: cannot write %s\n", (apps / "gesso.png").c_str());
            return 1;
        }
    }
    const std::filesystem::path scalable = dir / "scalable" / "apps";
    std::filesystem::create_directories(scalable, error);
    if (!WriteSvg(scalable / "gesso.svg")) {
        std::fprintf(stderr, "gesso-icons: cannot write %s\n", (scalable / "gesso.svg").c_str());
        return 1;
    }
    return 0;
}
