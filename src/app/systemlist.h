// The system choice the editor's dialogs share: the registry's systems in a drop-down list.
#pragma once

#include "host/dialog.h"

class CSystemRecord;

// Fills the list `id` of `dlg` with the registry's systems, in the registry's order.
void ListSystems(CDialog& dlg, UINT id);
// The place of `system` in that list; 0 (the first) for one the registry does not hold.
int SystemIndex(const CSystemRecord* system);
