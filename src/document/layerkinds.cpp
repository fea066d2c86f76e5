// The layer each document kind opens as: one row per kind.
#include "document/gessodoc.h"
#include "layers/layer.h"

CLayer* NewLayerOfKind(CGessoDoc* doc, DocumentKind kind)
{
    (void)doc;
    // Each kind's layer makes its own model and sets m_pDataObject to it.
    switch (kind) {
    case DocumentKind::Palette:    // CPaletteBarLayer
    case DocumentKind::ObjectMap:  // CAnimationLayer
    case DocumentKind::Map:        // CMapLayer
    case DocumentKind::Bitmap:     // CBitmapLayer
    case DocumentKind::None:
        break;
    }
    return nullptr;
}
