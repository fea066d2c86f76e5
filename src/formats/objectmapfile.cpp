// Object-map files (.box, .frk) and sprite files (.pxp).
#include "formats/objectmapfile.h"

HRESULT LoadBoxFile(CAnimation&, const CFilePath&)
{
    return E_NOTIMPL;  // TODO: not written yet.
}

HRESULT SaveBoxFile(const CAnimation&, const CFilePath&)
{
    return E_NOTIMPL;  // TODO: not written yet.
}

HRESULT LoadFrkFile(CAnimation&, const CFilePath&)
{
    return E_NOTIMPL;  // TODO: not written yet.
}

HRESULT SaveFrkFile(const CAnimation&, const CFilePath&)
{
    return E_NOTIMPL;  // TODO: not written yet.
}

HRESULT LoadPxpFile(CCharSet&, const CFilePath&, CPaletteData*, bool)
{
    return E_NOTIMPL;  // TODO: not written yet.
}
