// PCX reader and writer.
#pragma once

#include "io/filepath.h"
#include "io/result.h"

class CBitmapData;

// Pixel data that ends early can still load, its missing pixels 0.
HRESULT LoadPcx(CBitmapData& bitmap, const CFilePath& path);
HRESULT SavePcx(const CBitmapData& bitmap, const CFilePath& path);
