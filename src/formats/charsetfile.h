// The consoles' character-set files (.chr .set .gbc .sf2 .sf4 .mch .gch .sch .sf8 .sfb).
#pragma once

#include "io/filepath.h"
#include "io/result.h"

class CCharSet;

// The layout and the target system follow the extension.
HRESULT LoadCharSetFile(CCharSet& set, const CFilePath& path);
HRESULT SaveCharSetFile(const CCharSet& set, const CFilePath& path);
