// Fuzz target: the program's own XML read into object maps.
#include "fuzzinput.h"
#include "model/objectmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CAnimation object;
    object.LoadXml(fuzzinput::Write(data, size, ".xml"));
    return 0;
}
