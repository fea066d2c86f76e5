// Fuzz target: the program's own XML read into tiled maps.
#include "fuzzinput.h"
#include "model/map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMapAnimation object;
    object.LoadXml(fuzzinput::Write(data, size, ".xml"));
    return 0;
}
