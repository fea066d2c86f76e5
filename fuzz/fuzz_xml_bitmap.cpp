// Fuzz target: the program's own XML read into bitmaps.
#include "fuzzinput.h"
#include "model/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBitmapData object;
    object.LoadXml(fuzzinput::Write(data, size, ".xml"));
    return 0;
}
