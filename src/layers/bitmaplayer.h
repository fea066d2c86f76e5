// CBitmapLayer: shows one bitmap and paints it with a brush picked up from the picture.
#pragma once

#include <cstdint>

#include "host/hostservices.h"
#include "layers/brushtool.h"
#include "model/bitmap.h"

class CBitmapLayer : public CBrushLayer {
public:
    static constexpr uint32_t kNoColour = 0xFFFF00FF;   // an index past the colour table

    explicit CBitmapLayer(CLayerDocument* doc);

    void Draw(CCanvas& canvas, int left, int top, int right, int bottom) override;
    CSize GetSize() override;
    CPaletteData* GetPalette() override;
    // '+' adds the repeat count to the brush, '-' subtracts it; never claims the key.
    bool OnChar(CLayerView* view, UINT ch, UINT repeat) override;
    // Layer Properties opens the "Bitmap Layer Properties" sheet; Copy puts the brush on the
    // system clipboard as a picture, Paste makes the clipboard's picture the brush; any other
    // bit says it is not there.
    void DoCommand(UINT commandBit) override;

    // The brush edits of CBrushLayer work in model pixels and clip to the picture.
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
    std::vector<uint8_t> m_brushMask;   // the brush's units kept when stamped; empty: all

protected:
    // The surface the brush tool paints: model pixels, the snap grid of the picture's grid.
    CSize UnitSize() const override { return {1, 1}; }
    CSize GridStep() const override;
    CSize BrushSize() const override;
    CRect Paint(const CBrushEdit& edit, CEditReach* reach) override;
    void PickUp(const CRect& area) override;
    void MaskBrush(std::vector<uint8_t> mask) override { m_brushMask = std::move(mask); }
    // The mask when it is the brush's own (the brush may have changed size since).
    std::span<const uint8_t> BrushMask() const;
};
