// Object-map files (.box, .frk) and sprite files (.pxp).
#pragma once

#include <cstdint>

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
// A path's speed in hertz as the files' word of 1/40 Hz: truncated toward zero, its low 16 bits.
uint32_t SpeedWord(double speed);
