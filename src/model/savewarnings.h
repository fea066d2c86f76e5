// What a file format cannot hold of a model about to be saved in it, said before writing.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "io/filepath.h"

class CDataObject;

// The sentences, and whether any of them loses something rather than changing only its form.
class CSaveWarnings {
public:
    void Lost(std::string sentence)
    {
        sentences.push_back(std::move(sentence));
        loses = true;
    }
    void Changed(std::string sentence) { sentences.push_back(std::move(sentence)); }

    std::vector<std::string> sentences;
    bool loses = false;
};

// One sentence (without its full stop) for each thing the format chosen by path's extension
// would lose or change of the model: an object map's sprite flips, palette offsets and
// attributes in a ".frk" file, its sprites in a ".box" file; pixels past a picture's planes; a
// palette longer than the format keeps; map cells that the system's packing or the attribute byte
// of a ".map" or ".blk" file cannot hold; the set and colours a ".tilemap" file leaves out; a ZX Spectrum screen's colour clash and colours not the
// Spectrum's. Empty when the file keeps everything. loses, when
// given, says whether the file would lack something of the model, not only hold it in another
// form (a 4-bit picture with pixels past 15 written at 8 bits loses nothing).
std::vector<std::string> SaveWarnings(const CDataObject& model, const CFilePath& path, bool* loses = nullptr);
