// The benchmarks' scratch folder and test pictures.
#include "benchutil.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace bench {

namespace {

// The path is fixed once in the constructor, either a fresh unique folder or, when that cannot be
// made, the shared temporary folder itself.
struct CScratch {
    std::string path;
    CScratch()
    {
        // mkdtemp writes the unique name over the six X's in place, so the pattern has to be a
        // writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "gesso-bench-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data()))
            path = made;
        else
            path = std::filesystem::temp_directory_path().string();
    }
    ~CScratch()
    {
        std::error_code ec;
        // The name test spares the fallback path, the system's own temporary folder, from being
        // emptied. The error code overload keeps a failed removal from throwing out of the
        // destructor.
        if (path.find("gesso-bench-") != std::string::npos)
            std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

const std::string& ScratchDir()
{
    static CScratch scratch;
    return scratch.path;
}

CFilePath ScratchPath(const std::string& name)
{
    CFilePath p;
    p.SetNarrow(ScratchDir() + "/" + name);
    return p;
}

void RemoveFile(const CFilePath& path)
{
    std::remove(Narrow(path.Join()).c_str());
}

const CBitmapData& TestPicture(bool trueColour)
{
    static const CBitmapData* pictures[2] = {};
    const CBitmapData*& made = pictures[trueColour ? 1 : 0];
    if (made)
        return *made;
    auto* b = new CBitmapData;
    b->palette.MakeDefault();
    b->image.Resize(kPictureSide, kPictureSide, trueColour ? 24 : 8);
    uint32_t noise = 12345;
    for (int y = 0; y < kPictureSide; ++y) {
        std::vector<int32_t> row(kPictureSide);
        for (int x = 0; x < kPictureSide; ++x) {
            // Unsigned arithmetic wraps, and the fixed seed makes the same picture on each run.
            // Unchanged pixels take their band number: x = 40, y = 70 gives 1 + 2 = 3.
            noise = noise * 1103515245u + 12345u;
            // Bands of 32 pixels with one pixel in eight changed: runs and literals both.
            int v = ((x >> 5) + (y >> 5)) & 0xFF;
            if (((noise >> 16) & 7) == 0)
                v = (noise >> 20) & 0xFF;
            row[size_t(x)] = trueColour ? int32_t(b->palette.colours[v] & 0xFFFFFF) : v;
        }
        b->image.WriteRow(y, row.data());
    }
    made = b;
    return *made;
}

}  // namespace bench
