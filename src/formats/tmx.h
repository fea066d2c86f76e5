// The map editors' maps and tilesets: TMX and TSX (XML), TMJ and TSJ (JSON), read and written.
#pragma once

#include "io/filepath.h"
#include "io/result.h"

class CMapLayers;

HRESULT LoadTmx(CMapLayers& layers, const CFilePath& path);
HRESULT SaveTmx(const CMapLayers& layers, const CFilePath& path);
HRESULT LoadTmj(CMapLayers& layers, const CFilePath& path);
HRESULT SaveTmj(const CMapLayers& layers, const CFilePath& path);
