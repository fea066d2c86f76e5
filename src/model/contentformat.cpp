// What a file holds by its first bytes: the signatures of the formats that have one.
#include "model/contentformat.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "io/hostfile.h"
#include "model/loadcontext.h"

namespace {

constexpr CContentFormat kPng{"PNG", ".png"};
constexpr CContentFormat kBmp{"BMP", ".bmp"};
constexpr CContentFormat kIlbm{"IFF ILBM", ".lbm"};
constexpr CContentFormat kPbm{"IFF PBM", ".pbm"};
constexpr CContentFormat kPcx{"PCX", ".pcx"};
constexpr CContentFormat kTga{"Targa", ".tga"};

constexpr size_t kHeadBytes = 32;
constexpr char kTargaFooter[] = "TRUEVISION-XFILE.";  // with its NUL: the last 18 bytes of a Targa 2 file

uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

const CContentFormat* ContentFormatOf(const CFilePath& path)
{
    int64_t length = 0;
    const int fd = hostfile::OpenRead(hostfile::OsName(path.Join()), &length);
    if (fd < 0)
        return nullptr;
    std::array<uint8_t, kHeadBytes> head{};
    const int n = hostfile::ReadAt(fd, head.data(), int(head.size()), 0);
    std::array<uint8_t, sizeof kTargaFooter> tail{};
    const bool hasTail = length >= int64_t(18 + sizeof tail) &&
                         hostfile::ReadAt(fd, tail.data(), int(tail.size()), length - int64_t(tail.size())) == int(tail.size());
    hostfile::Close(fd);
    const uint8_t* h = head.data();
    if (n >= 8 && std::memcmp(h, "\x89PNG\r\n\x1a\n", 8) == 0)
        return &kPng;
    // The info header's own size tells a BMP from text that starts "BM".
    if (n >= 18 && h[0] == 'B' && h[1] == 'M') {
        const uint32_t info = Le32(h + 14);
        if (info == 12 || info == 16 || info == 40 || info == 52 || info == 56 || info == 64 || info == 108 || info == 124)
            return &kBmp;
    }
    if (n >= 12 && std::memcmp(h, "FORM", 4) == 0) {
        if (std::memcmp(h + 8, "ILBM", 4) == 0)
            return &kIlbm;
        if (std::memcmp(h + 8, "PBM ", 4) == 0)
            return &kPbm;
    }
    // Manufacturer 10, a known version, run-length coding or none, and a pixel depth PCX has.
    if (n >= 4 && h[0] == 10 && (h[1] == 0 || (h[1] >= 2 && h[1] <= 5)) && h[2] <= 1 &&
        (h[3] == 1 || h[3] == 2 || h[3] == 4 || h[3] == 8))
        return &kPcx;
    if (hasTail && std::memcmp(tail.data(), kTargaFooter, sizeof kTargaFooter) == 0)
        return &kTga;
    return nullptr;
}

void NoteReadAsContent(const CFilePath& file, const CContentFormat& format)
{
    if (CLoadContext* c = CLoadContext::Current())
        c->readAs.push_back({file, std::string(format.name)});
}
