// CMapLayer: shows one frame of a tiled map as blocks and edits its cells with a brush of cells.
#pragma once

#include <cstdint>
#include <optional>

#include "layers/layer.h"
#include "model/map.h"

class CMapLayer : public CLayer {
public:
    static constexpr uint32_t kSurroundColour = 0xFF505050;   // beyond the map
    static constexpr uint32_t kSelectionColour = 0xFFFFFFFF;  // the selection frame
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
    bool OnLButtonDown(CLayerView* view, UINT flags, int x, int y) override;
    bool OnRButtonDown(CLayerView* view, UINT flags, int x, int y) override;
    bool OnMouseMove(CLayerView* view, UINT flags, int x, int y) override;
    bool OnLButtonUp(CLayerView* view, UINT flags, int x, int y) override;
    bool OnRButtonUp(CLayerView* view, UINT flags, int x, int y) override;
    // '+' and '-' add and subtract the repeat count, 'x' mirrors and 'y' flips the brush.
    bool OnChar(CLayerView* view, UINT ch, UINT repeat) override;
    // Mirror, Flip, Increment, Decrement, Insert Frame, Delete Frame and Layer Properties.
    void DoCommand(UINT commandBit) override;

    // The edits, in cells of the current frame's map; with no current frame they do nothing.
    // With Attributes on, stamping and filling write only the attributes of the cells.
    // Copies the whole brush with its top-left at cell (cx, cy); a negative cell moves to 0.
    void StampBrush(int cx, int cy);
    // Stamps at every step (step apart, the snap grid) of the straight line from one cell to the
    // other, both included, with one repaint of all it changed.
    void StampBrushAlong(CPoint from, CPoint to, CSize step);
    // The brush repeated over the rectangle, the pattern anchored at the map's origin.
    void FillWithBrush(int x1, int y1, int x2, int y2);
    // In the current frame, Fill mode fills the connected cells like the one at (cx, cy) with
    // the brush, anchored as above; Replace All gives every such cell the brush's top-left cell.
    void FillOrReplace(int cx, int cy);
    // The brush becomes a copy of the cells, all four fields; outside the map it becomes empty.
    void PickUpBrush(int x1, int y1, int x2, int y2);
    // Adds amount to every brush cell's attribute (Attributes on) or block, no lower than 0.
    void AddToBrush(int amount);

    // The frame shown and edited, or null when m_nFrame names none.
    CMapData* CurrentMap();

    CMapAnimation m_map;   // the model, m_pDataObject
    CMapData m_brush;      // cells picked up from the map; 0 x 0 at first

private:
    // The working cell of a mouse position and the snap step, both in cells.
    struct CCellSnap {
        CPoint cell;
        CSize step;
    };
    CSize BlockSize() const;   // at least 1 x 1
    CCellSnap Snap(int x, int y) const;
    // From the anchor cell to the working cell, both snap cells included, in cells.
    CRect DragRect(const CCellSnap& s) const;
    CRect CellsToPixels(const CRect& cells) const;
    bool IsAttributes() const { return (m_nDisplayFlags & DisplayOption::Attributes) != 0; }
    void Select(CLayerView* view, const CRect& pixels);
    void SetPositionText(CPoint cell);
    void SetAreaText(const CRect& cells);
    void ShowFootprint(CLayerView* view, CPoint cell);
    bool BeginArea(CLayerView* view, const CCellSnap& s);
    // A Draw-mode stamp at the snapped cell: alone, or with line set the line on from the last
    // stamp; it becomes the last stamp and the anchor.
    void DrawTo(CLayerView* view, const CCellSnap& s, bool line);
    // Marks the document modified and repaints the cells, when an edit changed any.
    void Changed(const CRect& cells);
    void InsertFrame();
    void DeleteFrame();

    std::optional<CPoint> m_lastStamp;   // the cell where the left button last stamped in Draw mode
};
