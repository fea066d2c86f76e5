// CPaletteBarLayer: a palette document's layer, every colour a bar across the window.
#pragma once

#include <cstdint>

#include "layers/layer.h"
#include "model/palette.h"

class CPaletteBarLayer : public CLayer {
public:
    static constexpr uint32_t kSurroundColour = 0xFF505050;   // below the last colour

    explicit CPaletteBarLayer(CLayerDocument* doc);

    // Zoomed row y shows colour y * den / num across the whole drawn width.
    void Draw(CCanvas& canvas, int left, int top, int right, int bottom) override;
    // No width of its own, one pixel of height per colour.
    CSize GetSize() override;
    CPaletteData* GetPalette() override;
    // A double-click on a bar edits that colour through the colour dialog.
    bool OnLButtonDblClk(CLayerView* view, UINT flags, int x, int y) override;
    // Layer Properties opens the "Palette Bar Properties" sheet; any other bit says it is not there.
    void DoCommand(UINT commandBit) override;

    CPaletteData m_palette;   // the model, m_pDataObject
};
