// Fuzz target: tiled-map files, with the block files they name.
#include "companions.h"
#include "fuzzinput.h"
#include "model/map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzinput::Companions();
    CMapAnimation map;
    map.LoadFile(fuzzinput::Write(data, size, ".map"));
    return 0;
}
