// The one opener of property sheets the program gives the layers.
#include "layers/layersheets.h"

namespace {
CLayerSheets* g_sheets = nullptr;
}

CLayerSheets* LayerSheets() { return g_sheets; }

void SetLayerSheets(CLayerSheets* sheets) { g_sheets = sheets; }
