// ZX Spectrum screens (.scr): the display file as the machine holds it, read and written as a
// picture of the Spectrum's 16 colours.
#pragma once

#include "io/filepath.h"
#include "io/result.h"

class CBitmapData;

HRESULT LoadZxScreen(CBitmapData& bitmap, const CFilePath& path);
HRESULT SaveZxScreen(const CBitmapData& bitmap, const CFilePath& path);
