// Fuzz target: ".cop" palette files.
#include "fuzzinput.h"
#include "model/palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CPaletteData palette;
    palette.LoadFile(fuzzinput::Write(data, size, ".cop"));
    return 0;
}
