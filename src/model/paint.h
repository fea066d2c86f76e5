// Painting edits on a raster and on a map frame: stamping and repeating a brush, flood fill,
// Replace All, and mirroring a brush of cells. Each takes what it changes and returns the
// rectangle it changed (model pixels or cells), empty when nothing was touched, so that a
// caller repaints just that. Before it writes, each tells reach (when there is one) where it will
// write, so that an undo step keeps only that: the stamps and rectangles their rectangles,
// Replace All each row it changes, the fill the whole target.
#pragma once

#include <cstdint>
#include <span>

#include "canvas/geometry.h"
#include "model/character.h"
#include "model/editreach.h"
#include "model/map.h"

// Copies the whole brush with its top-left at (x, y), clipped to the picture; a negative
// position moves to 0, the brush is not cut there. A mask (one byte a brush unit, row by row;
// empty: all of the brush) leaves the target as it is where it is 0: a brush of irregular shape.
CRect Stamp(CCharacter& image, const CCharacter& brush, int x, int y, CEditReach* reach = nullptr,
            std::span<const uint8_t> mask = {});
// Stamps at every step of the straight line from `from` to `to`, both ends included, the steps
// being `step` apart in each direction (the snap grid; 1 x 1 without one), so that a stroke has
// no gaps. Returns the union of what the stamps changed.
CRect StampLine(CCharacter& image, const CCharacter& brush, CPoint from, CPoint to, CSize step, CEditReach* reach = nullptr,
                std::span<const uint8_t> mask = {});
// The pattern repeated over area clipped to the picture, anchored at the picture's origin.
CRect FillWithPattern(CCharacter& image, const CRect& area, const CCharacter& pattern, CEditReach* reach = nullptr);
// Fills the 4-connected area of pixels equal to the one at (x, y) with the pattern repeated
// from the picture's origin. Nothing for a point outside the picture or an empty pattern.
CRect FloodFill(CCharacter& image, int x, int y, const CCharacter& pattern, CEditReach* reach = nullptr);
// Every pixel equal to the one at (x, y) becomes value.
CRect ReplaceAll(CCharacter& image, int x, int y, int32_t value, CEditReach* reach = nullptr);

// The map forms: with attributes set only the cells' attributes are written.
CRect Stamp(CMapData& map, const CMapData& brush, int x, int y, bool attributes, CEditReach* reach = nullptr,
            std::span<const uint8_t> mask = {});
CRect StampLine(CMapData& map, const CMapData& brush, CPoint from, CPoint to, CSize step, bool attributes,
                CEditReach* reach = nullptr, std::span<const uint8_t> mask = {});
CRect FillWithPattern(CMapData& map, const CRect& area, const CMapData& pattern, bool attributes, CEditReach* reach = nullptr);
// Cells match when block, palette offset and flips are equal, and the attribute too when
// attributes is set. With attributes set only the attribute is written, as the brush tools do.
bool SameCell(const CMapCell& a, const CMapCell& b, bool attributes);
CRect FloodFill(CMapData& map, int x, int y, const CMapData& pattern, bool attributes, CEditReach* reach = nullptr);
CRect ReplaceAll(CMapData& map, int x, int y, const CMapCell& value, bool attributes, CEditReach* reach = nullptr);
// Reverses the cells along the axis and toggles each cell's flip bit for it (horizontal for
// LeftRight, vertical for TopBottom); twice gives the brush back.
CRect Mirror(CMapData& brush, Axis axis);
