// Fuzz target: the map editors' TMJ (JSON) maps, with a tileset picture beside them.
#include "companions.h"
#include "fuzzinput.h"
#include "model/map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzinput::Companions();
    CMapAnimation map;
    map.LoadFile(fuzzinput::Write(data, size, ".tmj"));
    return 0;
}
