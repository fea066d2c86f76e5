// CBlockSource: the target system and grids every source of map blocks carries.
#include "model/blocksource.h"

#include "model/typeregistry.h"

CBlockSource::CBlockSource(const GUID& guid, const GUID& typeGuid)
    : CDataObject(guid, typeGuid), systemtype(kSystemUnknown)
{
}
