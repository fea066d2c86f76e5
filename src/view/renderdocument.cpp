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
    // The canvas draws straight into the picture's pixels (0x00RRGGBB words either way), so the
    // drawing costs one picture of memory, not two.
    picture->image.Resize(size.cx, size.cy, 24);
    std::vector<int32_t>& pixels = picture->image.pixels;
    canvas.CreateOver(reinterpret_cast<uint32_t*>(pixels.data()), size.cx, size.cy);
    const CPoint s = options.scroll;
    DrawDocument(doc, canvas, s, CRect(s.x, s.y, s.x + size.cx, s.y + size.cy), nullptr);
    canvas.Create(0, 0);  // lets go of the pixels, text included, before they are read
    for (int32_t& v : pixels)
        v &= 0xFFFFFF;
    return S_OK;
}
