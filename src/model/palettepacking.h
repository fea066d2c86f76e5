// Palettes made for a machine from any picture: its colours moved to the nearest the machine shows
// and packed into the sub-palettes its cells choose from, each character given one of them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "canvas/geometry.h"
#include "io/guid.h"
#include "io/result.h"
#include "model/tilemapconvert.h"
#include "model/typeregistry.h"

class CBitmapData;
class CPaletteData;
class CSystemCheck;

struct CPackOptions {
    GUID systemtype = kSystemUnknown;
    int charWidth = 8;   // pixels of one character
    int charHeight = 8;
    bool hflip = true;   // mirrored characters count as one when a sub-palette is chosen for reuse
    bool vflip = true;
    std::optional<uint32_t> colourZero;   // 0xRRGGBB for slot 0 of every sub-palette
    const CPaletteData* fixed = nullptr;  // colours that keep their places; null: the packing makes them
    // Called now and then with the share done, 0 to 1; false stops the packing (E_ABORT).
    std::function<bool(double)> progress;
};

// A character (or an area of characters that must share a sub-palette) that fits no sub-palette.
struct CUnplacedCharacter {
    CPoint cell;                    // column and row of its first character
    CSize cells{1, 1};              // characters across and down that share its sub-palette
    CRect pixels;                   // what it covers in the picture
    std::vector<uint32_t> colours;  // its colours (as the machine shows them), darkest first
    // With fixed colours: the first pixel whose colour the best sub-palette for the rest lacks,
    // its colour, and that sub-palette (-1 when no sub-palette has the colour at all).
    CPoint pixel{-1, -1};
    uint32_t colour = 0;
    int subPalette = -1;
};

struct CPackResult {
    int subPalettes = 0;   // made (or, with fixed colours, in use)
    int capacity = 0;      // colours a sub-palette holds for a character beside a shared slot 0
    int colours = 0;       // different colours of the picture, as the machine shows them
    int snapped = 0;       // of the picture's colours, those moved to the nearest the machine shows
    bool keptIndexes = false;  // fixed colours: the picture's own indexes already fitted them
    std::optional<uint32_t> colourZero;  // the colour slot 0 of every sub-palette took, if one did
    std::string method;    // the packing that gave the fewest sub-palettes
    std::vector<CUnplacedCharacter> unplaced;  // row by row, when the picture does not fit
    std::string problem;   // why nothing was packed, as a phrase without its full stop
};

// Characters across and down of the areas whose cells share one sub-palette on this machine.
CSize AttributeArea(const CSystemRecord& system);

// The packing of a tile-map conversion: its system, character size and flips, with the colours
// that keep their places (null: the packing makes them).
CPackOptions PackOptionsFor(const CTileMapOptions& options, const CPaletteData* fixed);

// Packs the picture for the system: `packed` becomes the picture indexed through the new
// palette, every character's indexes within one sub-palette (the sub-palette's first index
// added), so that ConvertToTileMap turns it into cells with palette offsets. Pixels of a partial
// character at the right or bottom are packed with it. Where a character could take more than one
// sub-palette, it takes one under which an equal character (flips allowed) is already used.
// E_FAIL with result->unplaced when some character fits no sub-palette, or with result->problem
// for a picture or system that cannot be packed; E_ABORT when progress said stop.
HRESULT PackPicture(const CBitmapData& picture, const CPackOptions& options, CBitmapData* packed,
                    CPackResult* result);

// Whether tilemap and Convert to Tiled Map pack the picture for the system: true colour, or indexes
// past the palette, across sub-palettes or an attribute area, or too many in a character.
bool NeedsPacking(const CBitmapData& picture, const CSystemRecord& system, bool flips);
// The same from a check of the picture already made.
bool NeedsPacking(const CBitmapData& picture, const CSystemCheck& check);

// One line for a character that fits no sub-palette, "character (1, 2) at pixels 8,16: ...";
// fixedName names the file of fixed colours, empty when the packing made them.
std::string UnplacedText(const CUnplacedCharacter& u, const CSystemRecord& system, const CPackResult& packing,
                         const std::string& fixedName);
// "3 characters fit no Megadrive sub-palette" (attribute areas where the system has them).
std::string UnplacedHeading(const CPackResult& packing, const CSystemRecord& system);

// Turns a true-colour picture into 8-bit indexes of palette when every pixel is one of its first
// 256 colours (the first entry of a colour that appears twice); false, and the picture as it
// was, otherwise.
bool IndexWithPalette(CBitmapData& picture, const CPaletteData& palette);
