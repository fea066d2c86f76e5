// IFF palette files (.cop).
#pragma once

#include "io/filepath.h"
#include "io/result.h"

class CPaletteData;

HRESULT LoadPaletteFile(CPaletteData& palette, const CFilePath& path);
HRESULT SavePaletteFile(const CPaletteData& palette, const CFilePath& path);
