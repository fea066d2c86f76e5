// IFF palette files (.cop).
#include "formats/palettefile.h"

HRESULT LoadPaletteFile(CPaletteData&, const CFilePath&)
{
    return E_NOTIMPL;  // TODO: not written yet.
}

HRESULT SavePaletteFile(const CPaletteData&, const CFilePath&)
{
    return E_NOTIMPL;  // TODO: not written yet.
}
