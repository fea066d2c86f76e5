// Tiled-map files (.map, .blk) of the program's own IFF form.
#pragma once

#include "io/filepath.h"
#include "io/result.h"

class CMapAnimation;

HRESULT LoadMapFile(CMapAnimation& map, const CFilePath& path);
HRESULT SaveMapFile(const CMapAnimation& map, const CFilePath& path);
