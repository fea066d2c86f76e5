// Fuzz target: the program's own XML read into character sets.
#include "fuzzinput.h"
#include "model/charset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CCharSet object;
    object.LoadXml(fuzzinput::Write(data, size, ".xml"));
    return 0;
}
