// PNG reader (through libpng) and writer (the rows deflated in blocks on the thread pool).
#pragma once

#include "io/filepath.h"
#include <cstdint>
#include <vector>

#include "io/result.h"

class CBitmapData;

HRESULT LoadPng(CBitmapData& bitmap, const CFilePath& path);
HRESULT SavePng(const CBitmapData& bitmap, const CFilePath& path);
// The alpha of every pixel, row by row, or none when the picture has no alpha channel and no
// transparent colour: what a tileset of the map editors draws as clear. E_FAIL with the reason left for a file that is not a PNG.
HRESULT LoadPngAlpha(const CFilePath& path, std::vector<uint8_t>* alpha, int* width, int* height);
