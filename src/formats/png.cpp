// PNG reader and writer, through libpng.
#include "formats/png.h"

HRESULT LoadPng(CBitmapData&, const CFilePath&)
{
    return E_NOTIMPL;  // TODO: not written yet.
}

HRESULT SavePng(const CBitmapData&, const CFilePath&)
{
    return E_NOTIMPL;  // TODO: not written yet.
}
