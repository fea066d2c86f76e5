// IFF palette files (.cop), and the CMAP and CRNG chunks every IFF format of ours carries.
#pragma once

#include "io/filepath.h"
#include "io/result.h"

class CPaletteData;
class CIffFile;
class CIffReader;

HRESULT LoadPaletteFile(CPaletteData& palette, const CFilePath& path);
HRESULT SavePaletteFile(const CPaletteData& palette, const CFilePath& path);

// Into the FORM being written: CMAP when the palette has colours, then one CRNG per range.
void WritePaletteChunks(CIffFile& file, const CPaletteData& palette);
// The cursor's current chunk, a CMAP, becomes the colour table (length / 3 colours). A table
// beyond the colour limit is refused with E_FAIL and the palette left as it was.
HRESULT ReadCmapChunk(CIffReader& reader, CPaletteData& palette);
// The cursor's current chunk, a CRNG, is appended to the ranges; one too short for a range is skipped.
void ReadCrngChunk(CIffReader& reader, CPaletteData& palette);
// Handles the current chunk when it is a CMAP or a CRNG: sets *handled and gives the CMAP result.
HRESULT ReadPaletteChunk(CIffReader& reader, CPaletteData& palette, bool* handled = nullptr);
