// Targa (.tga) reader and writer.
#pragma once

#include "io/filepath.h"
#include "io/result.h"

class CBitmapData;

HRESULT LoadTga(CBitmapData& bitmap, const CFilePath& path);
HRESULT SaveTga(const CBitmapData& bitmap, const CFilePath& path);
