// CBitmapLayer: shows one bitmap and paints it with a brush picked up from the picture.
#pragma once

#include <cstdint>
#include <optional>

#include "host/hostservices.h"
#include "layers/layer.h"
#include "model/bitmap.h"

class CBitmapLayer : public CLayer {
public:
    static constexpr uint32_t kSurroundColour = 0xFF505050;   // beyond the picture
    static constexpr uint32_t kSelectionColour = 0xFFFFFFFF;  // the selection frame
    static constexpr uint32_t kNoColour = 0xFFFF00FF;         // an index past the colour table

    explicit CBitmapLayer(CLayerDocument* doc);

    void Draw(CCanvas& canvas, int left, int top, int right, int bottom) override;
    CSize GetSize() override;
    CPaletteData* GetPalette() override;
    bool OnLButtonDown(CLayerView* view, UINT flags, int x, int y) override;
    bool OnRButtonDown(CLayerView* view, UINT flags, int x, int y) override;
    bool OnMouseMove(CLayerView* view, UINT flags, int x, int y) override;
    bool OnLButtonUp(CLayerView* view, UINT flags, int x, int y) override;
    bool OnRButtonUp(CLayerView* view, UINT flags, int x, int y) override;
    // '+' adds the repeat count to the brush, '-' subtracts it; never claims the key.
    bool OnChar(CLayerView* view, UINT ch, UINT repeat) override;
    // Layer Properties opens the "Bitmap Layer Properties" sheet; Copy puts the brush on the
    // system clipboard as a picture, Paste makes the clipboard's picture the brush; any other
    // bit says it is not there.
    void DoCommand(UINT commandBit) override;

    // The edits, in model pixels. Each clips to the picture; those that change it mark the
    // document modified and repaint what changed.
    // Copies the whole brush with its top-left at (x, y); a negative position moves to 0.
    void StampBrush(int x, int y);
    // Stamps at every step (step apart, the snap grid) of the straight line from one position
    // to the other, both included, with one repaint of all it changed.
    void StampBrushAlong(CPoint from, CPoint to, CSize step);
    // The brush repeated over the rectangle, the pattern anchored at the picture's origin.
    void FillWithBrush(int x1, int y1, int x2, int y2);
    // The 4-connected area of the pixel at (x, y) filled with the brush, anchored as above.
    void FillArea(int x, int y);
    // Every pixel equal to the one at (x, y) becomes the brush's top-left value.
    void ReplaceAllLike(int x, int y);
    // The brush becomes a copy of the rectangle; outside the picture it becomes empty.
    void PickUpBrush(int x1, int y1, int x2, int y2);
    // Adds amount to every brush value: to an index, limited to 0..255, or to each of a
    // colour's three bytes on its own.
    void AddToBrush(int amount);
    // The brush as colours, rows top-down (empty for an empty brush).
    CClipboardImage BrushImage() const;
    // The brush becomes the picture: its colours as they are in a true-colour bitmap, else each
    // the nearest colour of the palette. False, the brush untouched, for a picture too large.
    bool SetBrushFromImage(const CClipboardImage& image);

    CBitmapData m_bitmap;   // the model, m_pDataObject
    CCharacter m_brush;     // values of the picture's kind; empty at first

private:
    // Position and step after grid snapping.
    struct CSnap {
        CPoint pos;
        CSize step;
    };
    CSnap Snap(int x, int y) const;
    // From the anchor to the working position, both grid cells included.
    CRect DragRect(const CSnap& s) const;
    void Select(CLayerView* view, const CRect& r);
    void SetPositionText(CPoint p);
    void SetAreaText(const CRect& r);
    // Marks the document modified and repaints r, when an edit changed anything.
    void Repaint(const CRect& r);
    // Anchor, selection and area text at the start of a drag that picks up or fills.
    bool BeginArea(CLayerView* view, const CSnap& s);
    bool DragArea(CLayerView* view, const CSnap& s, int x, int y);
    // The brush's footprint at p when the brush holds anything.
    void ShowFootprint(CLayerView* view, CPoint p);
    // A Draw-mode stamp at the snapped position: alone, or with line set the line on from the
    // last stamp; it becomes the last stamp and the anchor.
    void DrawTo(CLayerView* view, const CSnap& s, bool line);

    std::optional<CPoint> m_lastStamp;   // where the left button last stamped in Draw mode
};
