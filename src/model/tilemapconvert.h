// Cutting a picture into a target system's characters and a tiled map that shows them.
#pragma once

#include <span>
#include <string>

#include "io/filepath.h"
#include "io/guid.h"
#include "io/result.h"
#include "model/typeregistry.h"

class CBitmapData;
class CCharSet;
class CMapAnimation;

struct CTileMapOptions {
    GUID systemtype = kSystemUnknown;
    int charWidth = 8;     // pixels of one character
    int charHeight = 8;
    bool hflip = true;     // a mirrored character may be reused, where the system has the bit
    bool vflip = true;
    bool dedupe = true;    // off: every position keeps a character of its own
    int blockWidth = 1;    // the map's grid, in characters (metatiles)
    int blockHeight = 1;
};

struct CTileMapResult {
    int characters = 0;    // kept in the set
    int cells = 0;         // of the map
    int mirrored = 0;      // cells that show a kept character flipped
    int spanning = 0;      // characters whose colours lie in no one sub-palette
    int32_t largest = 0;   // the largest value of a kept character, sub-palette offsets taken off
    std::string problem;   // why the conversion was refused
};

// What a system's masks let a map cell say.
struct CSystemTraits {
    bool hflip = false;
    bool vflip = false;
    int subPaletteSize = 0;  // colours of one sub-palette; 0 when cells carry no palette offset
    int subPalettes = 1;
    int64_t blocks = 0;      // block numbers a packed cell holds
};
CSystemTraits TraitsOf(const CSystemRecord* system);

// The character-set files a system's tool chain uses: a set written as one of them reopens
// with that system, so a map built on it packs its cells the same way.
struct CCharSetTarget {
    const char* extension;
    const GUID* system;
    int bits;  // per pixel the file keeps
};
std::span<const CCharSetTarget> CharSetTargets();

// Cuts the picture into characters of the options' size, reading columns and rows that do not
// fill a whole character as colour 0 of the character's sub-palette. The map becomes one frame
// of one cell per character position, with the picture's palette, the chosen system and a new
// character set as its block source; the hex-digit set shows attributes. E_FAIL, with the
// reason in result->problem, for an empty picture, a size out of range or too many characters.
HRESULT ConvertToTileMap(const CBitmapData& picture, const CTileMapOptions& options, CMapAnimation* map,
                         CTileMapResult* result);

// The character set a conversion made, or null.
CCharSet* ConvertedCharSet(CMapAnimation& map);

// Why the map's set may not be written to setPath: "" when it may. The set must be ".xml" or a
// file of the system's own (a set file of another system would reopen the map as that system),
// and such files hold only 8 x 8 characters.
std::string CharSetTargetProblem(const CTileMapOptions& options, const CFilePath& setPath);

// Why the converted map would not survive being written to the files: "" when it would. Cells of
// a ".map" or ".blk" file keep only the block numbers the system packs, and a set file only its bits.
std::string ConvertedFilesProblem(const CTileMapOptions& options, const CTileMapResult& result,
                                  const CFilePath& setPath, const CFilePath& mapPath);
