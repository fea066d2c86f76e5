// CLayerView: what a layer asks of the view its input comes from. The view implements it, so the
// layers need nothing of the view's own header.
#pragma once

#include "canvas/geometry.h"

class CLayerView {
public:
    // The rectangle of document pixels as the view shows it now: zoomed, then moved by minus the
    // scroll position, in client coordinates.
    virtual CRect DocumentToClient(const CRect& pixels) const = 0;
    // Repaints that part of the client area; erase clears it first.
    virtual void InvalidateClientRect(const CRect& client, bool erase) = 0;
    // A drag at the document point (x, y): the view scrolls toward it while it lies outside.
    virtual void UpdateAutoScroll(int x, int y) = 0;

protected:
    ~CLayerView() = default;
};
