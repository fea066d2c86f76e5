// Fuzz target: ".frk" object maps, with the sprite files and background they name.
#include "companions.h"
#include "fuzzinput.h"
#include "model/objectmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzinput::Companions();
    CAnimation animation;
    animation.LoadFile(fuzzinput::Write(data, size, ".frk"));
    return 0;
}
