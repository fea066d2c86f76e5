// The application's and the document's icons at 32 x 32 and 16 x 16, drawn as text a character
// per pixel: a framed picture of sky, hills and bricks, and a page that holds such a picture.
#include <string_view>

#include "resources/pixelart.h"
#include "resources/resources.h"

namespace {

// The rows are a bare pointer, so the array's length is lost. The size stands for both the number
// of rows and the width of each, and the static_asserts below keep that true.
struct IconArt {
    int id;
    int size;
    const char* const* rows;
};

// Case matters: R and r are two different colours, and so are G and g. The bricks are 4 pixels
// wide and 2 rows high, and R and r swap places between the courses.
constexpr const char* kApp32[] = {
    "................................",
    "................................",
    "................................",
    "...kkkkkkkkkkkkkkkkkkkkkkkkkk...",
    "...kcccccccccccccccccccccccckg..",
    "...kcccccccccccccccccccccccckg..",
    "...kcccccccccccccccccyyycccckg..",
    "...kcccccccccccccccyyyyycccckg..",
    "...kcccwwwcccccccccyyyyycccckg..",
    "...kccwwwwwwcccccccyyyyycccckg..",
    "...kcwwwwwwwwccccccyyyyycccckg..",
    "...kcccccccccccccccccyyycccckg..",
    "...kcccccccccccccccccccccccckg..",
    "...kccccccccccccwwwwcccccccckg..",
    "...kcccccccccccwwwwwwwcccccckg..",
    "...kcccccccccccccccccccccccckg..",
    "...klllcccccccccccccccccccllkg..",
    "...kllllccccccccccccccccllllkg..",
    "...kllllllccccccccccccllllllkg..",
    "...kllllllllccccccccclllllllkg..",
    "...kGGGlllllllccccllllllllGGkg..",
    "...kGGGGllllllllllllllllGGGGkg..",
    "...kGGGGGGllllllllllllGGGGGGkg..",
    "...kGGGGGGGGlllllllllGGGGGGGkg..",
    "...kRRRRrrrrRRRRrrrrRRRRrrrrkg..",
    "...kRRRRrrrrRRRRrrrrRRRRrrrrkg..",
    "...krrrrRRRRrrrrRRRRrrrrRRRRkg..",
    "...krrrrRRRRrrrrRRRRrrrrRRRRkg..",
    "...kkkkkkkkkkkkkkkkkkkkkkkkkkg..",
    "....gggggggggggggggggggggggggg..",
    "................................",
    "................................",
};

// A drawing of its own, not a reduction of the large one: the bricks shrink to 2 pixels by 1 row,
// and the shadow takes the last column and the last row.
constexpr const char* kApp16[] = {
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kcccccccccccckg",
    ".kcccccccyyccckg",
    ".kcwwwccyyyycckg",
    ".kcccccccyyccckg",
    ".kcccccccccccckg",
    ".kcccccccccccckg",
    ".kllccccccccllkg",
    ".klllcccccclllkg",
    ".kGGllllllllGGkg",
    ".kGGGllllllGGGkg",
    ".kRRrrRRrrRRrrkg",
    ".krrRRrrRRrrRRkg",
    ".kkkkkkkkkkkkkkg",
    "..gggggggggggggg",
};

// The picture takes up 16 columns and 14 rows of the page, starting at column 8. The stepped edge
// at the top right is the folded corner.
constexpr const char* kDocument32[] = {
    "................................",
    ".....kkkkkkkkkkkkkkkk...........",
    ".....kwwwwwwwwwwwwwwkk..........",
    ".....kwwwwwwwwwwwwwwksk.........",
    ".....kwwwwwwwwwwwwwwkssk........",
    ".....kwwwwwwwwwwwwwwksssk.......",
    ".....kwwwwwwwwwwwwwwkssssk......",
    ".....kwwwwwwwwwwwwwwkkkkkkk.....",
    ".....kwwwwwwwwwwwwwwwwwwwwk.....",
    ".....kwwwwwwwwwwwwwwwwwwwwk.....",
    ".....kwwwwwwwwwwwwwwwwwwwwk.....",
    ".....kwwccccccccccccccccwwk.....",
    ".....kwwcccccccccccyyyccwwk.....",
    ".....kwwccwwwccccccyyyccwwk.....",
    ".....kwwcwwwwwcccccyyyccwwk.....",
    ".....kwwccccccccccccccccwwk.....",
    ".....kwwlllcccccccccclllwwk.....",
    ".....kwwllllllccccllllllwwk.....",
    ".....kwwGGllllllllllllGGwwk.....",
    ".....kwwGGGGllllllllGGGGwwk.....",
    ".....kwwGGGGGGGGGGGGGGGGwwk.....",
    ".....kwwRRRRrrrrRRRRrrrrwwk.....",
    ".....kwwRRRRrrrrRRRRrrrrwwk.....",
    ".....kwwrrrrRRRRrrrrRRRRwwk.....",
    ".....kwwrrrrRRRRrrrrRRRRwwk.....",
    ".....kwwwwwwwwwwwwwwwwwwwwk.....",
    ".....kwwwwwwwwwwwwwwwwwwwwk.....",
    ".....kwwwggggggggggggggwwwk.....",
    ".....kwwwwwwwwwwwwwwwwwwwwk.....",
    ".....kwwwggggggggggwwwwwwwk.....",
    ".....kkkkkkkkkkkkkkkkkkkkkk.....",
    "................................",
};

// The picture is only 7 columns by 6 rows here, so the last brick in each course is cut to a
// single pixel.
constexpr const char* kDocument16[] = {
    "..kkkkkkkkk.....",
    "..kwwwwwwwkk....",
    "..kwwwwwwwksk...",
    "..kwwwwwwwkkkk..",
    "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..",
    "..kwcccccyywwk..",
    "..kwcwwccyywwk..",
    "..kwlccccclwwk..",
    "..kwlllllllwwk..",
    "..kwRRrrRRrwwk..",
    "..kwrrRRrrRwwk..",
    "..kwwwwwwwwwwk..",
    "..kwggggggggwk..",
    "..kwwwwwwwwwwk..",
    "..kkkkkkkkkkkk..",
};

// An id appears once for each size, so only id and size together name one icon.
constexpr IconArt kIcons[] = {
    {IDR_MAINFRAME, 32, kApp32},
    {IDR_MAINFRAME, 16, kApp16},
    {IDR_GESSOTYPE, 32, kDocument32},
    {IDR_GESSOTYPE, 16, kDocument16},
};

// Run by the compiler in the static_assert below, so a row one character short, or a letter
// outside the palette, stops the build instead of spoiling an icon at run time.
constexpr bool IconsAreWellFormed()
{
    for (const IconArt& icon : kIcons)
        for (int y = 0; y < icon.size; ++y) {
            // The view measures the string up to its terminator, which catches a row of the wrong
            // length before anything indexes it.
            const std::string_view row(icon.rows[y]);
            if (row.size() != static_cast<size_t>(icon.size))
                return false;
            for (char c : row)
                if (!pixelart::IsArtChar(c))
                    return false;
        }
    return true;
}
// Counts the rows from the arrays themselves, as the pointers in kIcons no longer know them.
// IconsAreWellFormed reads rows up to the size and relies on this.
static_assert(std::size(kApp32) == 32 && std::size(kApp16) == 16 && std::size(kDocument32) == 32 &&
              std::size(kDocument16) == 16, "every icon has as many rows as it is wide");
// This is why GetIconImage can index rows and columns without checking them.
static_assert(IconsAreWellFormed(), "every icon row is as wide as its icon, of known colours");

}  // namespace

// Returns the pixels from the top row down, left to right, so pixel (x, y) is at y * size + x: in
// a 16-pixel icon, (3, 2) is element 35.
std::vector<uint32_t> GetIconImage(int id, int size)
{
    for (const IconArt& icon : kIcons) {
        if (icon.id != id || icon.size != size)
            continue;
        std::vector<uint32_t> pixels;
        // Reached only when the size has matched an entry, 16 or 32, so the casts never see a
        // negative number.
        pixels.reserve(static_cast<size_t>(size) * static_cast<size_t>(size));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                pixels.push_back(pixelart::Colour(icon.rows[y][x]));
        return pixels;
    }
    // An unknown id or a size that wasn't drawn gives an empty vector. Nothing is scaled: asking
    // for 24 finds no icon.
    return {};
}
