// The editor's canvas text for gesso-cli, loaded from the Qt module beside the executable.
#pragma once

#include <string>

// Name of the module, looked for in the executable's own directory.
inline constexpr const char* kCanvasTextModule = "gesso-qttext.so";

// Loads the module once and installs its text renderer into every canvas. False, with the reason
// in *error, when there is no such module or it does not start; canvases then draw no glyphs.
bool LoadCanvasText(std::string* error);
