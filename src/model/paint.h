// Painting edits on a raster and on a map frame: flood fill and Replace All. Each returns the
// rectangle it changed (model pixels or cells), empty when nothing was touched.
#pragma once

#include <cstdint>

#include "canvas/geometry.h"
#include "model/character.h"
#include "model/map.h"

// Fills the 4-connected area of pixels equal to the one at (x, y) with the pattern repeated
// from the picture's origin. Nothing for a point outside the picture or an empty pattern.
CRect FloodFill(CCharacter& image, int x, int y, const CCharacter& pattern);
// Every pixel equal to the one at (x, y) becomes value.
CRect ReplaceAll(CCharacter& image, int x, int y, int32_t value);

// Cells match when block, palette offset and flips are equal, and the attribute too when
// attributes is set. With attributes set only the attribute is written, as the brush tools do.
bool SameCell(const CMapCell& a, const CMapCell& b, bool attributes);
CRect FloodFill(CMapData& map, int x, int y, const CMapData& pattern, bool attributes);
CRect ReplaceAll(CMapData& map, int x, int y, const CMapCell& value, bool attributes);
