// Fuzz target: the program's own XML read into palettes.
#include "fuzzinput.h"
#include "model/palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CPaletteData object;
    object.LoadXml(fuzzinput::Write(data, size, ".xml"));
    return 0;
}
