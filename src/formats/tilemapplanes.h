// Gameboy Color map planes (.tilemap and .attrmap): the tile numbers and the attribute bytes of a
// map's cells, one byte a cell each, in two files of one name, as the console converters write them.
#pragma once

#include "io/filepath.h"
#include "io/result.h"

class CMapAnimation;

// `path` is the ".tilemap" file; its ".attrmap" is beside it.
HRESULT LoadTileMapPlanes(CMapAnimation& map, const CFilePath& path);
HRESULT SaveTileMapPlanes(const CMapAnimation& map, const CFilePath& path);
