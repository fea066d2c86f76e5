// Fuzz target: console character sets, opened as the editor opens one (a sheet of its characters).
#include <iterator>

#include "fuzzinput.h"
#include "model/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the layout; the rest is the file.
    static const char* const kExtensions[] = {".chr", ".set", ".gbc", ".sf2", ".sf4", ".mch", ".gch",
                                              ".sch", ".sf8", ".sfb", ".cgb", ".4bpp", ".8bpp", ".pct"};
    if (size == 0)
        return 0;
    CBitmapData bitmap;
    bitmap.LoadFile(fuzzinput::Write(data + 1, size - 1, kExtensions[data[0] % std::size(kExtensions)]));
    return 0;
}
