// Fuzz target: IFF ILBM and PBM pictures opened as the editor opens a bitmap.
#include "fuzzinput.h"
#include "model/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader tells ILBM from PBM by the form type, whatever the extension.
    CBitmapData bitmap;
    bitmap.LoadFile(fuzzinput::Write(data, size, ".lbm"));
    return 0;
}
