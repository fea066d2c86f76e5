// PCX reader and writer.
#include "formats/pcx.h"

HRESULT LoadPcx(CBitmapData&, const CFilePath&)
{
    return E_NOTIMPL;  // TODO: not written yet.
}

HRESULT SavePcx(const CBitmapData&, const CFilePath&)
{
    return E_NOTIMPL;  // TODO: not written yet.
}
