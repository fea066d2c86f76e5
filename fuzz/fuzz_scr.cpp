// Fuzz target: ZX Spectrum screens opened as the editor opens a bitmap.
#include "fuzzinput.h"
#include "model/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBitmapData bitmap;
    bitmap.LoadFile(fuzzinput::Write(data, size, ".scr"));
    return 0;
}
