// CLayerDocument: what a layer asks of the document it belongs to. The document implements it, so
// the layers need nothing of the document's own header.
#pragma once

#include "host/cstring.h"

class CEditReach;
class CLayerSheets;
class CLayer;
class CPaletteData;

class CLayerDocument {
public:
    // The texts of the position and type panes.
    virtual void SetPositionText(const CString& text) = 0;
    virtual void SetTypeText(const CString& text) = 0;
    // The document has changes to save.
    virtual void MarkModified() = 0;
    // Repaints in every view the rectangle in document pixels, widened by pads in screen pixels.
    virtual void InvalidateLayerRect(int left, int top, int right, int bottom,
                                     int padLeft, int padTop, int padRight, int padBottom) = 0;
    // Repaints every view whole, without erasing.
    virtual void InvalidateAllViews() = 0;
    // Tells every view the document changed: a check that is on looks again, each view repaints.
    virtual void UpdateViews() = 0;
    // The frame text from the Active layer, then every view repainted.
    virtual void UpdateFrameStatus() = 0;
    // Colour index of palette through the colour dialog; true when the colour changed.
    virtual bool EditPaletteColour(CPaletteData& palette, int index) = 0;
    // The property sheets its layers and views open; null when none are given.
    virtual CLayerSheets* Sheets() = 0;
    // What an edit of layer's model tells before it writes, while the document records an action
    // on that layer for its undo history; null when none is recorded.
    virtual CEditReach* EditReach(const CLayer& layer) { (void)layer; return nullptr; }

protected:
    ~CLayerDocument() = default;
};
