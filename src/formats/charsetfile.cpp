// The consoles' character-set files (.chr .set .gbc .sf2 .sf4 .mch .gch .sch .sf8 .sfb).
#include "formats/charsetfile.h"

HRESULT LoadCharSetFile(CCharSet&, const CFilePath&)
{
    return E_NOTIMPL;  // TODO: not written yet.
}

HRESULT SaveCharSetFile(const CCharSet&, const CFilePath&)
{
    return E_NOTIMPL;  // TODO: not written yet.
}
