// Fuzz target: ".pxp" sprite files, read into sprite definitions as an object map reads them.
#include "formats/objectmapfile.h"
#include "fuzzinput.h"
#include "model/charset.h"
#include "model/palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CCharSet definitions;
    CPaletteData palette;
    LoadPxpFile(definitions, fuzzinput::Write(data, size, ".pxp"), &palette, false);
    return 0;
}
