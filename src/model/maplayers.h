// The layers of a map made in the map editors (TMX and TMJ files): tile layers as tiled maps,
// object layers as object maps, with what those files keep of each layer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "io/filepath.h"
#include "io/result.h"
#include "model/tilesets.h"
#include "xml/xmltree.h"

class CAnimation;
class CMapAnimation;

struct CStackLayer {
    enum class Kind { Tiles, Objects };
    Kind kind = Kind::Tiles;
    std::string name;
    bool visible = true;
    double opacity = 1.0;
    int32_t offsetx = 0;       // in pixels, the map editors' layer offset
    int32_t offsety = 0;
    std::string tint;          // not drawn; kept for writing back
    std::vector<CMapProperty> properties;
    std::shared_ptr<CMapAnimation> map;   // a tile layer; frames come from a group of "Frame N" layers
    std::shared_ptr<CAnimation> objects;  // an object layer
    // The object layer as the file held it, in the XML's shape: its objects are written back from
    // it, every attribute and property kept.
    std::shared_ptr<const CXmlNode> source;
};

// Bottom first, as the file lists them.
class CMapLayers {
public:
    int32_t width = 0;         // in tiles; an infinite map's is the union of its chunks
    int32_t height = 0;
    int32_t tilewidth = 0;
    int32_t tileheight = 0;
    std::string backgroundcolor;  // as the file writes it, "#rrggbb" or "#aarrggbb"; empty for none
    std::vector<CMapProperty> properties;
    std::shared_ptr<CTileSets> tilesets;
    std::vector<CStackLayer> layers;

    // The tile layer named name, or the first tile layer when name is empty; null when none is.
    const CStackLayer* TileLayer(const std::string& name) const;
};

// Whether the file is one of the map editors' maps: ".tmx", ".tmx.gz", ".tmj", or a ".json" whose
// root object is a map.
bool IsMapLayersFile(const CFilePath& path);
// Reads every layer of such a file; E_FAIL with the reason left for a file that is not one.
HRESULT LoadMapLayers(CMapLayers& layers, const CFilePath& path);
// Writes the layers, choosing TMX or TMJ by the extension, with each tileset's picture beside it.
HRESULT SaveMapLayers(const CMapLayers& layers, const CFilePath& path);
// Writes every layer of the map editors' file from to path as that file holds them, in path's form;
// E_FAIL with the reason left when from cannot be read. With objects, the object layer named
// layerName takes their first frame (in map pixels, the layer's offset included): objects not
// changed keep their element whole, changed ones keep theirs with the new place and size, new ones
// get elements of their own, deleted ones are left out.
HRESULT SaveMapLayersOf(const CFilePath& from, const CFilePath& path, const CAnimation* objects = nullptr,
                        const std::string& layerName = {});

// The pictures of an object layer's tile objects: definition n is the tile of global id n + 1, in
// colours that objects' palette holds (0 is clear; past 255 colours a pixel takes the nearest),
// for the sprites that show a tile.
void MakeTileSprites(const CTileSets& sets, CAnimation& objects);

// The layers one tiled map makes: its frames, priority, attributes, palette offsets and files.
CMapLayers MapLayersOf(const CMapAnimation& map, const std::string& layerName);
// The tiled map of one tile layer (empty name: the first), or E_FAIL with the reason left.
HRESULT MapOfLayer(const CMapLayers& layers, const std::string& name, CMapAnimation& map);
