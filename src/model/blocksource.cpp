// CBlockSource: the target system and grids every source of map blocks carries.
#include "model/blocksource.h"

#include "model/typeregistry.h"
#include "xml/xmlreader.h"
#include "xml/xmlwriter.h"

// Keeps the target system and both grids of a block source and carries them to and from XML for
// derived classes.
CBlockSource::CBlockSource(const GUID& guid, const GUID& typeGuid)
    : CDataObject(guid, typeGuid), systemtype(kSystemUnknown)
{
}

void CBlockSource::WriteSourceValues(CXmlWriter& w) const
{
    w.WriteGuid("systemtype", systemtype);
    w.WriteInt("grid1x", grid1x);
    w.WriteInt("grid1y", grid1y);
    w.WriteInt("grid2x", grid2x);
    w.WriteInt("grid2y", grid2y);
}

// Overwrites the constructed grids of 8 and 16; a side read as 0 must be checked before dividing
// by it.
void CBlockSource::ReadSourceValues(CXmlReader& r)
{
    systemtype = r.ReadGuid("systemtype");
    grid1x = r.ReadInt("grid1x", 0);
    grid1y = r.ReadInt("grid1y", 0);
    grid2x = r.ReadInt("grid2x", 0);
    grid2y = r.ReadInt("grid2y", 0);
}
