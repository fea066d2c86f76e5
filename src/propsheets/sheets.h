// The property sheets that layers open: one function per sheet, each showing it modally and
// answering true when OK wrote the pages back.
#pragma once

class CAnimation;
class CAnimationLayer;
class CBitmapLayer;
class CBox;
class CDataObject;
class CGessoDoc;
class CLayerSheets;
class CMapLayer;
struct CMapCell;
class CPaletteData;
class CPath;
class CPathPoint;
class CSprite;

// "Bitmap Layer Properties": the layer, its bitmap and the bitmap's palette.
bool ShowBitmapLayerSheet(CGessoDoc& doc, CBitmapLayer& layer);
// "Palette Bar Properties": the palette of a palette document.
bool ShowPaletteBarSheet(CGessoDoc& doc, CPaletteData& palette);
// "Map Properties": the map layer and its tiled map.
bool ShowMapLayerSheet(CGessoDoc& doc, CMapLayer& layer);
// "Map Block Properties": one cell of the current frame's map.
bool ShowMapBlockSheet(CGessoDoc& doc, CMapCell& cell);
// "Sprite Properties": one sprite of an object map.
bool ShowSpriteSheet(CGessoDoc& doc, CSprite& sprite);
// "Box Properties": one box of an object map.
bool ShowBoxSheet(CGessoDoc& doc, CBox& box);
// "Frame Properties": frame number frame of an object map; frame is the layer's own index, which
// the sheet writes back.
bool ShowFrameSheet(CGessoDoc& doc, CAnimation& animation, int& frame);
// "Animation Layer Properties": the object-map layer and its object map.
bool ShowAnimationLayerSheet(CGessoDoc& doc, CAnimationLayer& layer);
// "Path Properties": one path of an object map.
bool ShowPathSheet(CGessoDoc& doc, CPath& path);
// "Point Properties": one point of a path.
bool ShowPointSheet(CGessoDoc& doc, CPathPoint& point);
// The view's Properties command: the Sprite or Box sheet for the selected object, by its type;
// any other object gets no sheet (false).
bool ShowObjectSheet(CGessoDoc& doc, CDataObject& object);

// The sheets above as the layers' opener: what the program gives CGessoDoc::SetSheets.
CLayerSheets& PropertySheets();
