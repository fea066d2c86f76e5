// Object-map files (.box, .frk) and sprite files (.pxp).
#pragma once

#include "io/filepath.h"
#include "io/result.h"

class CAnimation;
class CCharSet;
class CPaletteData;

HRESULT LoadBoxFile(CAnimation& animation, const CFilePath& path);
HRESULT SaveBoxFile(const CAnimation& animation, const CFilePath& path);
HRESULT LoadFrkFile(CAnimation& animation, const CFilePath& path);
HRESULT SaveFrkFile(const CAnimation& animation, const CFilePath& path);
// Adds (append) or replaces the characters of a sprite file; palette, if given, receives its colours.
HRESULT LoadPxpFile(CCharSet& definitions, const CFilePath& path, CPaletteData* palette, bool append);
