// Windows bitmap (.bmp) reader and writer.
#include "formats/bmp.h"

HRESULT LoadBmp(CBitmapData&, const CFilePath&)
{
    return E_NOTIMPL;  // TODO: not written yet.
}

HRESULT SaveBmp(const CBitmapData&, const CFilePath&)
{
    return E_NOTIMPL;  // TODO: not written yet.
}
