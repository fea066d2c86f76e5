// CLayerSheets: the property sheets that layers and the view open, each shown modally and
// answering true when OK wrote the pages back. The sheets sit in a room above the layers: a layer
// asks its document for them (CLayerDocument::Sheets), which the program gives them; until it
// does, no sheet opens.
#pragma once

class CAnimation;
class CAnimationLayer;
class CBitmapLayer;
class CBox;
class CDataObject;
class CLayerDocument;
class CMapLayer;
struct CMapCell;
class CPaletteData;
class CSprite;

class CLayerSheets {
public:
    virtual ~CLayerSheets() = default;
    // "Bitmap Layer Properties": the layer, its bitmap and the bitmap's palette.
    virtual bool BitmapLayer(CLayerDocument& doc, CBitmapLayer& layer) = 0;
    // "Palette Bar Properties": the palette of a palette document.
    virtual bool PaletteBar(CLayerDocument& doc, CPaletteData& palette) = 0;
    // "Map Properties": the map layer and its tiled map.
    virtual bool MapLayer(CLayerDocument& doc, CMapLayer& layer) = 0;
    // "Map Block Properties": one cell of the current frame's map.
    virtual bool MapBlock(CLayerDocument& doc, CMapCell& cell) = 0;
    // "Sprite Properties" and "Box Properties": one object of an object map.
    virtual bool Sprite(CLayerDocument& doc, CSprite& sprite) = 0;
    virtual bool Box(CLayerDocument& doc, CBox& box) = 0;
    // "Frame Properties": frame number frame, the layer's own index, which the sheet writes back.
    virtual bool Frame(CLayerDocument& doc, CAnimation& animation, int& frame) = 0;
    // "Animation Layer Properties": the object-map layer and its object map.
    virtual bool AnimationLayer(CLayerDocument& doc, CAnimationLayer& layer) = 0;
    // The view's Properties command: the Sprite or Box sheet by the object's type; any other
    // object gets none (false).
    virtual bool Object(CLayerDocument& doc, CDataObject& object) = 0;
};
