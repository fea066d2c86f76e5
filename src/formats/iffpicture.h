// IFF ILBM and PBM pictures (.lbm, .pbm, .bbm).
#pragma once

#include "io/filepath.h"
#include "io/result.h"

class CBitmapData;

// Reads either form: FORM ILBM (interleaved bit planes) or FORM PBM (chunky).
HRESULT LoadIffPicture(CBitmapData& bitmap, const CFilePath& path);
HRESULT SaveIlbm(const CBitmapData& bitmap, const CFilePath& path);
HRESULT SavePbm(const CBitmapData& bitmap, const CFilePath& path);
