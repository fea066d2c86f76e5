// Fuzz target: the JSON form, recognised and read as the editor opens a ".json" file.
#include "fuzzinput.h"
#include "model/documentkind.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CFilePath path = fuzzinput::Write(data, size, ".json");
    if (std::unique_ptr<CDataObject> model = MakeDocumentModel(ChooseDocumentKind(path)))
        model->LoadFile(path);
    return 0;
}
