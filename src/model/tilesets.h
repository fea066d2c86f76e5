// The tilesets of a map made in the map editors: pictures cut into tiles, numbered by global ids.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/blocksource.h"

// A name, a type ("" for a string, "int", "bool", "color", "file", ...) and a value, as the map
// editors attach to maps, layers, tilesets and objects.
struct CMapProperty {
    std::string name;
    std::string type;
    std::string value;
    friend bool operator==(const CMapProperty&, const CMapProperty&) = default;
};
// The value of the named property, or null.
const std::string* FindProperty(const std::vector<CMapProperty>& properties, std::string_view name);
// Sets (or adds) the named property.
void SetProperty(std::vector<CMapProperty>& properties, const std::string& name, const std::string& value,
                 const std::string& type = {});

struct CTileSet {
    std::string name;
    int32_t firstgid = 1;
    int32_t tilewidth = 0;
    int32_t tileheight = 0;
    int32_t spacing = 0;         // between tiles
    int32_t margin = 0;          // around them
    int32_t columns = 0;
    int32_t tilecount = 0;
    int32_t offsetx = 0;         // tileoffset: where every tile is drawn from its cell's bottom-left
    int32_t offsety = 0;
    std::string source;          // an external tileset's file as the map names it; empty when embedded
    std::string image;           // the picture as the tileset names it
    int32_t imagewidth = 0;
    int32_t imageheight = 0;
    std::string trans;           // the colour key, six hexadecimal digits; empty for none
    std::vector<CMapProperty> properties;
    // The picture's pixels, 0xAARRGGBB row by row; alpha 0 is clear. A picture without an alpha
    // channel (a colour key at most) blends into a layer of some opacity in one step.
    bool hasAlpha = false;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

// Every tileset of a map as one block source: block b is the tile of global id b + 1, so that a
// map of one tileset numbers its blocks as the tileset numbers its tiles; a negative block is an
// empty cell. A tile is drawn from its cell's bottom-left (grid2x x grid2y is the cell), moved by
// its tileset's offset, and only its opaque pixels are drawn.
class CTileSets : public CBlockSource {
public:
    CTileSets();
    HRESULT WriteXml(CXmlWriter& w) override;
    HRESULT ReadXml(CXmlReader& r) override;
    HRESULT SaveFile(const CFilePath&) override { return E_NOTIMPL; }
    HRESULT LoadFile(const CFilePath&) override { return E_NOTIMPL; }
    void DrawBlock(CCanvas& canvas, int left, int top, int right, int bottom, int x, int y, const CMapCell& cell,
                   const CPaletteData& palette) const override;
    void DrawBlockBlended(CCanvas& canvas, int left, int top, int right, int bottom, int x, int y,
                          const CMapCell& cell, const CPaletteData& palette, int alpha) const override;
    CBlockReach Reach() const override;

    // The tileset that holds global id gid, or null.
    const CTileSet* SetOf(int64_t gid) const;

    std::vector<CTileSet> sets;  // by firstgid, lowest first
};

// Cuts nothing: makes the pixels of a tileset from a picture file read by the bitmap readers, with
// the PNG's alpha and the colour key. E_FAIL with the reason left when the picture cannot be read.
HRESULT LoadTileSetImage(CTileSet& set, const CFilePath& picture);
