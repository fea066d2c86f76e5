// Small files beside the fuzz input for the files a binary map or object map names: block and
// attribute sets, sprite files and backgrounds. The seed writer names them the same way.
#pragma once

#include <string>

#include "fuzzinput.h"
#include "model/bitmap.h"
#include "model/charset.h"

namespace fuzzinput {

// "a.chr": four 8 x 8 characters; "b.bmp": a 16 x 16 picture.
inline void WriteCompanions(const std::string& folder)
{
    CFilePath path;
    CCharSet set;
    set.characters.resize(4);
    for (size_t i = 0; i < set.characters.size(); ++i) {
        set.characters[i].Resize(8, 8, 1);
        set.characters[i].SetPixel(int(i), 0, 1);
    }
    path.SetNarrow(folder + "/a.chr");
    set.SaveFile(path);

    CBitmapData picture;
    picture.palette.MakeDefault();
    picture.image.Resize(16, 16, 8);
    for (size_t i = 0; i < picture.image.PixelCount(); ++i)
        picture.image.SetPixel(int(i % 16), int(i / 16), int32_t(i % 7));
    path.SetNarrow(folder + "/b.bmp");
    picture.SaveFile(path);
}

// The input's folder with the companions in it, written once.
inline void Companions()
{
    static const bool written = (WriteCompanions(Folder()), true);
    (void)written;
}

}  // namespace fuzzinput
