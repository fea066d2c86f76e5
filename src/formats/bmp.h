// Windows bitmap (.bmp) reader and writer.
#pragma once

#include "io/filepath.h"
#include "io/result.h"

class CBitmapData;

HRESULT LoadBmp(CBitmapData& bitmap, const CFilePath& path);
HRESULT SaveBmp(const CBitmapData& bitmap, const CFilePath& path);
