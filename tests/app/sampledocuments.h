// Small documents of each kind with a palette, written for the editor tests to open: a picture, a
// map of its characters and an object map of one sprite cut from it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "io/wstring.h"
#include "layers/animationlayer.h"
#include "layers/bitmaplayer.h"
#include "layers/maplayer.h"
#include "model/bitmap.h"
#include "model/charset.h"
#include "model/map.h"
#include "model/objectmap.h"
#include "model/palette.h"
#include "model/tilemapconvert.h"

namespace sample {

// Eight colours, entry i being kBase + i * 0x111111.
constexpr uint32_t kBase = 0x102030;
inline uint32_t Entry(int i) { return kBase + uint32_t(i) * 0x111111u; }
inline void EightColours(CPaletteData& palette)
{
    uint32_t colours[8];
    for (int i = 0; i < 8; ++i)
        colours[i] = Entry(i);
    palette.SetColours(8, colours);
}

// A 16 x 16 picture of colour 3 with gridx and gridy 8.
inline CBitmapData Picture()
{
    CBitmapData picture;
    EightColours(picture.palette);
    picture.image.Resize(16, 16, 8);
    picture.image.Fill(3);
    picture.gridx = picture.gridy = 8;
    return picture;
}

inline std::string Save(CDataObject& object, const std::filesystem::path& path)
{
    CFilePath p;
    p.SetNarrow(path.string());
    EXPECT_EQ(object.SaveFile(p), S_OK) << path;
    return path.string();
}

inline std::string WriteBitmap(const std::filesystem::path& dir)
{
    CBitmapData picture = Picture();
    return Save(picture, dir / "picture.pcx");
}

// The picture cut into 8 x 8 characters of the system, and a map of them.
inline std::string WriteMap(const std::filesystem::path& dir, const GUID& system)
{
    CTileMapOptions options;
    options.systemtype = system;
    CMapAnimation map;
    CTileMapResult result;
    EXPECT_EQ(ConvertToTileMap(Picture(), options, &map, &result), S_OK);
    Save(*ConvertedCharSet(map), dir / "blocks.xml");
    return Save(map, dir / "map.xml");
}

// An object map whose one sprite is cut from the picture, at (0, 0).
inline std::string WriteObjectMap(const std::filesystem::path& dir)
{
    CBitmapData picture = Picture();
    const std::string sprites = Save(picture, dir / "sprites.pcx");
    CAnimation objects;
    objects.spriteFiles.emplace_back(Widen(sprites));
    objects.frames.resize(1);
    objects.frames[0].sprites.resize(1);
    return Save(objects, dir / "objects.xml");
}

inline CPaletteData* PaletteOf(CLayer* layer)
{
    if (auto* bitmap = dynamic_cast<CBitmapLayer*>(layer))
        return &bitmap->m_bitmap.palette;
    if (auto* map = dynamic_cast<CMapLayer*>(layer))
        return &map->m_map.palette;
    if (auto* objects = dynamic_cast<CAnimationLayer*>(layer))
        return &objects->m_animation.palette;
    return nullptr;
}

}  // namespace sample
