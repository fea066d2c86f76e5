// Fuzz target: Windows bitmaps opened as the editor opens a bitmap.
#include "fuzzinput.h"
#include "model/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBitmapData bitmap;
    bitmap.LoadFile(fuzzinput::Write(data, size, ".bmp"));
    return 0;
}
