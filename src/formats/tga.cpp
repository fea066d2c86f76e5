// Targa (.tga) reader and writer.
#include "formats/tga.h"

HRESULT LoadTga(CBitmapData&, const CFilePath&)
{
    return E_NOTIMPL;  // TODO: not written yet.
}

HRESULT SaveTga(const CBitmapData&, const CFilePath&)
{
    return E_NOTIMPL;  // TODO: not written yet.
}
