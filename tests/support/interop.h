// Helpers for exchanging pictures with other tools: find ImageMagick, netpbm and Pillow, run them,
// and read their PPM/PGM/PAM output or a raw RGBA dump back for comparison.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "model/bitmap.h"
#include "support/scratchdir.h"

namespace interop {

namespace fs = std::filesystem;

// A picture as other tools see it: 0xAARRGGBB per pixel, rows from the top, alpha 0xFF when opaque.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    // The colours without alpha, as the model holds true colour (0x00RRGGBB).
    std::vector<uint32_t> Rgb() const
    {
        std::vector<uint32_t> out(pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i)
            out[i] = pixels[i] & 0xFFFFFFu;
        return out;
    }
};

// The colours a bitmap shows, 0x00RRGGBB per pixel: palette entries for indexed images.
inline std::vector<uint32_t> ShownColours(const CBitmapData& bitmap)
{
    const CCharacter& im = bitmap.image;
    const std::vector<int32_t> values = im.Values();
    std::vector<uint32_t> out(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        uint32_t v = uint32_t(values[i]);
        out[i] = (im.HoldsColours() ? v : bitmap.palette.ColourAt(int64_t(v))) & 0xFFFFFFu;
    }
    return out;
}

// Single-quoted for the shell.
inline std::string Quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

inline std::string Quote(const fs::path& p) { return Quote(p.string()); }

// Runs a shell command with its output kept out of the test log unless it fails; returns its exit
// status (-1 when it could not run or was killed).
inline int Run(const std::string& command)
{
    std::string full = "(" + command + ") >/dev/null 2>/tmp/gesso-interop-stderr.$$ ; rc=$?; "
                       "[ $rc -ne 0 ] && cat /tmp/gesso-interop-stderr.$$ >&2; "
                       "rm -f /tmp/gesso-interop-stderr.$$; exit $rc";
    int status = std::system(full.c_str());
    if (status == -1 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The first of the candidates that is an executable file, or "".
inline std::string FindTool(std::initializer_list<const char*> candidates)
{
    for (const char* c : candidates) {
        if (::access(c, X_OK) == 0)
            return c;
    }
    return {};
}

// An executable of that name in the usual system folders, or "".
inline std::string FindProgram(const std::string& name)
{
    for (const char* dir : {"/usr/bin/", "/bin/", "/usr/local/bin/"}) {
        std::string p = dir + name;
        if (::access(p.c_str(), X_OK) == 0)
            return p;
    }
    return {};
}

// ImageMagick's convert. Debian's own comes first: /usr/local/bin/convert may be something else.
inline std::string ImageMagick()
{
    return FindTool({"/usr/bin/convert", "/usr/bin/magick", "/usr/local/bin/magick"});
}

// A Python with Pillow (Debian's own first), or "".
inline std::string Pillow()
{
    static const std::string found = [] {
        for (const char* py : {"/usr/bin/python3", "/usr/local/bin/python3"}) {
            if (::access(py, X_OK) == 0 && Run(Quote(std::string(py)) + " -c 'import PIL.Image'") == 0)
                return std::string(py);
        }
        return std::string();
    }();
    return found;
}

// Runs a Python script under the Pillow interpreter; the script sees its arguments in sys.argv[1:].
inline int RunPillow(const std::string& script, std::initializer_list<std::string> args)
{
    std::string cmd = Quote(Pillow()) + " -c " + Quote("import sys\nfrom PIL import Image\n" + script);
    for (const std::string& a : args)
        cmd += " " + Quote(a);
    return Run(cmd);
}

// Pillow opens argv[1] and writes its pixels as "width height\n" and RGBA bytes to argv[2]; read it
// back with ReadRawRgba.
inline int PillowToRaw(const fs::path& in, const fs::path& out)
{
    return RunPillow("im = Image.open(sys.argv[1]); im.load()\n"
                     "rgba = im.convert('RGBA')\n"
                     "f = open(sys.argv[2], 'wb')\n"
                     "f.write(b'%d %d\\n' % rgba.size); f.write(rgba.tobytes()); f.close()\n",
                     {in.string(), out.string()});
}

// Writes 0xAARRGGBB pixels as "width height\n" and RGBA bytes, the dump Pillow reads with kPillowOpenRaw
// (Pillow reads no PAM).
inline void WriteRawRgba(const fs::path& p, int w, int h, const std::vector<uint32_t>& argb)
{
    std::string s = std::to_string(w) + " " + std::to_string(h) + "\n";
    std::vector<uint8_t> b(s.begin(), s.end());
    for (uint32_t v : argb)
        b.insert(b.end(), {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), uint8_t(v >> 24)});
    WriteBytes(p, b);
}

// Python for a RunPillow script: open_raw(path) gives the RGBA image of a WriteRawRgba dump.
inline constexpr const char* kPillowOpenRaw =
    "def open_raw(p):\n"
    "    d = open(p, 'rb').read(); n = d.index(b'\\n'); w, h = map(int, d[:n].split())\n"
    "    return Image.frombytes('RGBA', (w, h), d[n + 1:])\n";

// Reads a dump written by PillowToRaw.
inline bool ReadRawRgba(const fs::path& p, RgbaImage& out)
{
    std::vector<uint8_t> b = ReadBytes<std::vector<uint8_t>>(p);
    size_t nl = 0;
    while (nl < b.size() && b[nl] != '\n')
        ++nl;
    if (nl >= b.size())
        return false;
    std::istringstream head(std::string(b.begin(), b.begin() + std::ptrdiff_t(nl)));
    int w = 0, h = 0;
    if (!(head >> w >> h) || w <= 0 || h <= 0 || b.size() - nl - 1 != size_t(w) * size_t(h) * 4)
        return false;
    out.width = w;
    out.height = h;
    out.pixels.resize(size_t(w) * size_t(h));
    const uint8_t* q = b.data() + nl + 1;
    for (size_t i = 0; i < out.pixels.size(); ++i, q += 4)
        out.pixels[i] = (uint32_t(q[3]) << 24) | (uint32_t(q[0]) << 16) | (uint32_t(q[1]) << 8) | q[2];
    return true;
}

// Reads a binary netpbm file: P4 (bits), P5 (grey), P6 (colour) or P7 (PAM with 1 to 4 channels),
// 8- or 16-bit samples (16-bit ones keep their high byte).
inline bool ReadPnm(const fs::path& p, RgbaImage& out)
{
    std::vector<uint8_t> b = ReadBytes<std::vector<uint8_t>>(p);
    size_t pos = 0;
    auto token = [&]() -> std::string {
        for (;;) {
            while (pos < b.size() && std::isspace(b[pos]))
                ++pos;
            if (pos < b.size() && b[pos] == '#') {
                while (pos < b.size() && b[pos] != '\n')
                    ++pos;
                continue;
            }
            break;
        }
        std::string t;
        while (pos < b.size() && !std::isspace(b[pos]))
            t += char(b[pos++]);
        return t;
    };
    std::string magic = token();
    int w = 0, h = 0, depth = 0, maxval = 1;
    if (magic == "P7") {
        for (std::string t = token(); t != "ENDHDR"; t = token()) {
            if (t.empty())
                return false;
            if (t == "WIDTH") w = std::atoi(token().c_str());
            else if (t == "HEIGHT") h = std::atoi(token().c_str());
            else if (t == "DEPTH") depth = std::atoi(token().c_str());
            else if (t == "MAXVAL") maxval = std::atoi(token().c_str());
            else if (t == "TUPLTYPE") token();
        }
    } else if (magic == "P4" || magic == "P5" || magic == "P6") {
        w = std::atoi(token().c_str());
        h = std::atoi(token().c_str());
        if (magic != "P4")
            maxval = std::atoi(token().c_str());
        depth = magic == "P6" ? 3 : 1;
    } else {
        return false;
    }
    ++pos;  // the one whitespace byte before the samples
    if (w <= 0 || h <= 0 || depth < 1 || depth > 4 || maxval < 1 || maxval > 65535)
        return false;
    out.width = w;
    out.height = h;
    out.pixels.assign(size_t(w) * size_t(h), 0);
    if (magic == "P4") {
        size_t rowBytes = (size_t(w) + 7) / 8;
        if (b.size() < pos + rowBytes * size_t(h))
            return false;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                bool black = (b[pos + size_t(y) * rowBytes + size_t(x) / 8] >> (7 - x % 8)) & 1;
                out.pixels[size_t(y) * size_t(w) + size_t(x)] = black ? 0xFF000000u : 0xFFFFFFFFu;
            }
        }
        return true;
    }
    size_t sampleBytes = maxval > 255 ? 2 : 1;
    if (b.size() < pos + size_t(w) * size_t(h) * size_t(depth) * sampleBytes)
        return false;
    const uint8_t* q = b.data() + pos;
    auto sample = [&]() -> uint32_t {
        uint32_t v = sampleBytes == 2 ? (uint32_t(q[0]) << 8 | q[1]) : q[0];
        q += sampleBytes;
        return maxval == 255 ? v : maxval == 65535 ? v >> 8 : (v * 255 + uint32_t(maxval) / 2) / uint32_t(maxval);
    };
    for (uint32_t& px : out.pixels) {
        uint32_t s[4] = {0, 0, 0, 255};
        for (int c = 0; c < depth; ++c)
            s[c] = sample();
        if (depth <= 2)
            px = (depth == 2 ? s[1] << 24 : 0xFF000000u) | (s[0] << 16) | (s[0] << 8) | s[0];
        else
            px = (s[3] << 24) | (s[0] << 16) | (s[1] << 8) | s[2];
    }
    return true;
}

// Writes 0x00RRGGBB pixels as a binary PPM, the neutral input for making foreign files.
inline void WritePpm(const fs::path& p, int w, int h, const std::vector<uint32_t>& rgb)
{
    std::string s = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    std::vector<uint8_t> b(s.begin(), s.end());
    for (uint32_t v : rgb) {
        b.push_back(uint8_t(v >> 16));
        b.push_back(uint8_t(v >> 8));
        b.push_back(uint8_t(v));
    }
    WriteBytes(p, b);
}

// Writes 0xAARRGGBB pixels as a PAM of type RGB_ALPHA.
inline void WritePam(const fs::path& p, int w, int h, const std::vector<uint32_t>& argb)
{
    std::string s = "P7\nWIDTH " + std::to_string(w) + "\nHEIGHT " + std::to_string(h) +
                    "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    std::vector<uint8_t> b(s.begin(), s.end());
    for (uint32_t v : argb) {
        b.push_back(uint8_t(v >> 16));
        b.push_back(uint8_t(v >> 8));
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 24));
    }
    WriteBytes(p, b);
}

// The sixteen colours of the Windows palette, for indexed pictures of up to 4 planes.
inline const std::vector<uint32_t> kSixteen = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                               0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                               0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// A small picture with every pixel different in each channel, for exchanges that must keep pixels.
inline std::vector<uint32_t> TestPattern(int w, int h)
{
    std::vector<uint32_t> rgb(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgb[size_t(y) * size_t(w) + size_t(x)] =
                (uint32_t(x * 37 + y * 11) & 0xFF) << 16 | (uint32_t(y * 53 + 7) & 0xFF) << 8 | (uint32_t(x * y * 5 + 3) & 0xFF);
    return rgb;
}

}  // namespace interop

// Skips the current test when a tool is missing (an empty path).
#define INTEROP_REQUIRE(tool, what)                          \
    do {                                                     \
        if ((tool).empty())                                  \
            GTEST_SKIP() << what << " is not installed";     \
    } while (0)
