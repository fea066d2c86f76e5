// Tiled-map files (.map, .blk) of the program's own IFF form.
#include "formats/mapfile.h"

HRESULT LoadMapFile(CMapAnimation&, const CFilePath&)
{
    return E_NOTIMPL;  // TODO: not written yet.
}

HRESULT SaveMapFile(const CMapAnimation&, const CFilePath&)
{
    return E_NOTIMPL;  // TODO: not written yet.
}
