/*
 * Fills a dialog's list from the registry and finds a system's index there; both walk Systems() in
 * order, so the positions agree.
 */
#include "app/systemlist.h"

#include "model/typeregistry.h"

void ListSystems(CDialog& dlg, UINT id)
{
    dlg.ResetItemStrings(id);
    for (const CSystemRecord* system : TypeRegistry().Systems())
        dlg.AddItemString(id, system->name.c_str());
}

int SystemIndex(const CSystemRecord* system)
{
    const auto& systems = TypeRegistry().Systems();
    for (size_t i = 0; i < systems.size(); ++i)
        if (systems[i] == system)
            return int(i);
    return 0;
}
