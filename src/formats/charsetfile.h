// The consoles' character-set files (.chr .set .gbc .sf2 .sf4 .mch .gch .sch .sf8 .sfb .cgb .4bpp .8bpp .pct).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "io/filepath.h"
#include "io/guid.h"
#include "io/result.h"

class CCharSet;

// The layout and the target system follow the extension.
HRESULT LoadCharSetFile(CCharSet& set, const CFilePath& path);
HRESULT SaveCharSetFile(const CCharSet& set, const CFilePath& path);

// The bytes SaveCharSetFile writes in the layout of `extension` (".sch"); E_FAIL with the reason left
// for characters that are not all 8 x 8, E_NOTIMPL for an extension of no layout.
HRESULT CharSetFileBytes(const CCharSet& set, std::string_view extension, std::vector<uint8_t>* bytes);
// The extension of the system's character-set file that holds every value of the set: of the
// system's layouts the first with planes enough, else its deepest; null for a system with none.
const char* CharSetExtensionFor(const CCharSet& set, const GUID& system);
