// IFF ILBM and PBM pictures (.lbm, .pbm, .bbm).
#include "formats/iffpicture.h"

HRESULT LoadIffPicture(CBitmapData&, const CFilePath&)
{
    return E_NOTIMPL;  // TODO: not written yet.
}

HRESULT SaveIlbm(const CBitmapData&, const CFilePath&)
{
    return E_NOTIMPL;  // TODO: not written yet.
}

HRESULT SavePbm(const CBitmapData&, const CFilePath&)
{
    return E_NOTIMPL;  // TODO: not written yet.
}
