// The consoles' character-set files (.chr .set .gbc .sf2 .sf4 .mch .gch .sch .sf8 .sfb .cgb .4bpp .8bpp .pct).
#pragma once

#include "io/filepath.h"
#include "io/result.h"

class CCharSet;

// The layout and the target system follow the extension.
HRESULT LoadCharSetFile(CCharSet& set, const CFilePath& path);
HRESULT SaveCharSetFile(const CCharSet& set, const CFilePath& path);
