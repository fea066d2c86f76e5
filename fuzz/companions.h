// Small files beside the fuzz input for the files a binary map or object map names: block and
// attribute sets, sprite files and backgrounds. The seed writer names them the same way.
#pragma once

#include <fstream>
#include <string>

#include "fuzzinput.h"
#include "model/bitmap.h"
#include "model/charset.h"
#include "model/objectmap.h"

namespace fuzzinput {

// The bytes of an IFF chunk: id, big-endian length, body and pad byte.
inline std::string IffChunk(const char* id, const std::string& body)
{
    const uint32_t n = uint32_t(body.size());
    std::string s = std::string(id, 4) + char(n >> 24) + char(n >> 16) + char(n >> 8) + char(n) + body;
    if (n & 1)
        s.push_back('\0');
    return s;
}

// "a.chr": four 8 x 8 characters; "b.bmp": a 16 x 16 picture; "c.pxp": one 256 x 256 sprite image;
// "d.box": one box of 32767 x 8192 pixels over "b.bmp".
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

    const std::string header = {0, 1, 0, 8, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0};  // 1 image of 256 x 256
    std::ofstream(folder + "/c.pxp", std::ios::binary)
        << IffChunk("FORM", "PXXP" + IffChunk("BODY", header + std::string(256 * 256, '\1')));

    CAnimation boxes;
    boxes.background = path;
    boxes.frames.resize(1);
    boxes.frames[0].boxes.resize(1);
    boxes.frames[0].boxes[0].sizex = 32767;
    boxes.frames[0].boxes[0].sizey = 8192;
    path.SetNarrow(folder + "/d.box");
    boxes.SaveFile(path);
}

// The input's folder with the companions in it, written once.
inline void Companions()
{
    static const bool written = (WriteCompanions(Folder()), true);
    (void)written;
}

}  // namespace fuzzinput
