// Drawing a whole document into a true-colour picture through the view's repaint.
#include "view/renderdocument.h"

#include <vector>

#include "canvas/canvas.h"
#include "document/gessodoc.h"
#include "layers/layer.h"
#include "model/bitmap.h"
#include "model/limits.h"
#include "view/gessoview.h"

namespace {

int ZoomedSide(int side, float zoom)
{
    const int zoomed = static_cast<int>(zoom * static_cast<float>(side));
    return zoomed > 0 ? zoomed : 256;   // a document without extent still gives a picture
}

}  // namespace

HRESULT RenderDocument(CGessoDoc& doc, const CRenderOptions& options, CBitmapData* picture)
{
    if (options.zoomNum <= 0 || options.zoomDen <= 0 || options.frame < 0)
        return E_FAIL;
    for (CLayer* layer : doc.m_layers) {
        if (!layer)
            continue;
        layer->m_nDisplayFlags |= options.displayFlags & layer->m_nDisplayOptions;
        // Each layer wraps at its own frame count, as the frame commands step it.
        const int count = layer->GetFrameCount();
        layer->m_nFrame = count > 0 ? options.frame % count : 0;
    }
    CCanvas canvas;
    canvas.SetZoom(options.zoomNum, options.zoomDen);
    CSize size = options.size;
    if (size.cx <= 0 || size.cy <= 0)
        size = {ZoomedSide(doc.m_sizeDocument.cx, canvas.GetZoom()), ZoomedSide(doc.m_sizeDocument.cy, canvas.GetZoom())};
    if (!SizeWithinLimits(size.cx, size.cy))
        return E_FAIL;
    // The canvas draws straight into the picture's own four-byte rows: no second copy of it.
    picture->image.Allocate(size.cx, size.cy, 24);
    if (!picture->image.HasPixels() || picture->image.IsCompact())
        return E_FAIL;
    int32_t* values = picture->image.Row32(0);
    canvas.CreateOver(reinterpret_cast<uint32_t*>(values), size.cx, size.cy);
    const CPoint s = options.scroll;
    // A picture of the document, not of a window: a check's marks are not part of it.
    DrawDocument(doc, canvas, s, CRect(s.x, s.y, s.x + size.cx, s.y + size.cy), nullptr, false);
    canvas.Create(0, 0);  // ends text drawing into the picture
    const size_t n = size_t(size.cx) * size_t(size.cy);
    for (size_t i = 0; i < n; ++i)
        values[i] &= 0xFFFFFF;
    return S_OK;
}
