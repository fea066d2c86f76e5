// The layer each document kind opens as: one row per kind.
#include "document/gessodoc.h"
#include "layers/animationlayer.h"
#include "layers/bitmaplayer.h"
#include "layers/layer.h"
#include "layers/maplayer.h"
#include "layers/palettebarlayer.h"

CLayer* NewLayerOfKind(CGessoDoc* doc, DocumentKind kind)
{
    // Each kind's layer makes its own model and sets m_pDataObject to it.
    switch (kind) {
    case DocumentKind::Palette:
        return new CPaletteBarLayer(doc);
    case DocumentKind::ObjectMap:
        return new CAnimationLayer(doc);
    case DocumentKind::Map:
        return new CMapLayer(doc);
    case DocumentKind::Bitmap:
        return new CBitmapLayer(doc);
    case DocumentKind::None:
        break;
    }
    return nullptr;
}
