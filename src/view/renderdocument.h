// Drawing a whole document into a picture outside any window, as gesso-cli render does.
#pragma once

#include "canvas/geometry.h"
#include "io/result.h"

class CBitmapData;
class CGessoDoc;

struct CRenderOptions {
    int zoomNum = 1;
    int zoomDen = 1;
    CSize size;            // 0 x 0: the zoomed document size, a zero side taking 256
    CPoint scroll;         // scroll position in device units
    int frame = 0;         // every layer as if Next Frame had been given this many times
    int displayFlags = 0;  // display options switched on where a layer supports them
};

// Sets the options on doc's layers and draws the stack into a true-colour picture as a view of
// that size, zoom and scroll position would show it. E_FAIL for a picture beyond the size limits.
HRESULT RenderDocument(CGessoDoc& doc, const CRenderOptions& options, CBitmapData* picture);
