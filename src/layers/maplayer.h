// CMapLayer: shows one frame of a tiled map as blocks and edits its cells with a brush of cells.
#pragma once

#include <cstdint>

#include "layers/brushtool.h"
#include "model/map.h"

class CMapLayer : public CBrushLayer {
public:
    static constexpr uint32_t kNoBlockColour = 0xFFFF00FF;    // a block number the set does not hold

    explicit CMapLayer(CLayerDocument* doc);

    // The current frame's blocks with their attributes over them, the grey beyond the map and
    // the selection; nothing at all without a current frame or a block set. A cell whose block
    // the set does not hold is magenta, so that every pixel of the map is painted.
    void Draw(CCanvas& canvas, int left, int top, int right, int bottom) override;
    // The current frame's map in pixels; 0 x 0 without a current frame.
    CSize GetSize() override;
    int GetFrameCount() override;
    // The block set's own palette: a character set brings none.
    CPaletteData* GetPalette() override;
    // In Select mode, as the right double-click.
    bool OnLButtonDblClk(CLayerView* view, UINT flags, int x, int y) override;
    // Selects the cell under the mouse and opens its properties.
    bool OnRButtonDblClk(CLayerView* view, UINT flags, int x, int y) override;
    // '+' and '-' add and subtract the repeat count, 'x' mirrors and 'y' flips the brush.
    bool OnChar(CLayerView* view, UINT ch, UINT repeat) override;
    // Mirror, Flip, Increment, Decrement, Insert Frame, Delete Frame and Layer Properties.
    void DoCommand(UINT commandBit) override;

    // The brush edits of CBrushLayer work in cells of the current frame's map; with no current
    // frame they do nothing. With Attributes on, stamping and filling write only the attributes
    // of the cells, and Fill and Replace All match them too.
    // Adds amount to every brush cell's attribute (Attributes on) or block, no lower than 0.
    void AddToBrush(int amount);

    // The frame shown and edited, or null when m_nFrame names none.
    CMapData* CurrentMap();

    CMapAnimation m_map;   // the model, m_pDataObject
    CMapData m_brush;      // cells picked up from the map; 0 x 0 at first
    std::vector<uint8_t> m_brushMask;   // the brush's cells kept when stamped; empty: all

protected:
    // The surface the brush tool paints: cells of the current frame, the block their unit.
    CSize UnitSize() const override;
    CSize GridStep() const override;
    CSize BrushSize() const override { return {m_brush.sizex, m_brush.sizey}; }
    CRect Paint(const CBrushEdit& edit, CEditReach* reach) override;
    void PickUp(const CRect& area) override;
    void MaskBrush(std::vector<uint8_t> mask) override { m_brushMask = std::move(mask); }
    // The mask when it is the brush's own (the brush may have changed size since).
    std::span<const uint8_t> BrushMask() const;

private:
    bool IsAttributes() const { return (m_nDisplayFlags & DisplayOption::Attributes) != 0; }
    void InsertFrame();
    void DeleteFrame();
};
