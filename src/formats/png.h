// PNG reader and writer, through libpng.
#pragma once

#include "io/filepath.h"
#include "io/result.h"

class CBitmapData;

HRESULT LoadPng(CBitmapData& bitmap, const CFilePath& path);
HRESULT SavePng(const CBitmapData& bitmap, const CFilePath& path);
