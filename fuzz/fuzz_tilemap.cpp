// Fuzz target: Gameboy Color map planes (.tilemap, with no ".attrmap" beside it) opened as the editor
// opens a tiled map.
#include "fuzzinput.h"
#include "model/map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMapAnimation map;
    map.LoadFile(fuzzinput::Write(data, size, ".tilemap"));
    return 0;
}
