// CBrushTool: the tools of a layer painted with a brush picked up from its own model (a picture's
// pixels, a tiled map's cells), over the small surface each such layer gives it; CBrushLayer, the
// base of those layers, hands the tool its mouse.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "canvas/geometry.h"
#include "host/afx.h"
#include "layers/layer.h"

class CEditReach;
class CLayerView;

// One paint edit of the brush, in units.
struct CBrushEdit {
    enum Kind {
        Stamp,        // the whole brush with its top-left at at; a negative position moves to 0
        Line,         // stamps at every step of the line from at to to, both ends included
        Rectangle,    // the brush repeated over area, anchored at the origin
        Fill,         // the connected units like the one at at, filled as Rectangle fills
        ReplaceAll,   // every unit like the one at at becomes the brush's top-left unit
        Erase,        // as Line, with one unit of value 0 (cell 0 on a map) in place of the brush
    } kind;
    CPoint at;
    CPoint to;
    CSize step{1, 1};
    CRect area;
};

// What the brush tool paints on: a grid of units (pixels or cells), the brush and the paint
// edits of the model, each in units and returning the units it changed (empty: none). Each edit
// says what it will write through reach (may be null) before it writes.
class CBrushSurface {
public:
    // Document pixels of one unit, at least 1 x 1.
    virtual CSize UnitSize() const = 0;
    // The snap step in units while the grid is on, at least 1 x 1.
    virtual CSize GridStep() const = 0;
    // The brush's size in units; 0 x 0 when it holds nothing.
    virtual CSize BrushSize() const = 0;
    // Paints the edit with the brush; returns the units it changed.
    virtual CRect Paint(const CBrushEdit& edit, CEditReach* reach) = 0;
    // The brush becomes a copy of area, clipped to the model, all of it kept.
    virtual void PickUp(const CRect& area) = 0;
    // Keeps of the brush only the units where mask (one a unit, row by row) is set: the others
    // leave the model as it is when the brush is stamped.
    virtual void MaskBrush(std::vector<uint8_t> mask) = 0;

protected:
    ~CBrushSurface() = default;
};

class CBrushTool {
public:
    // The working unit of a mouse position and the snap step, both in units.
    struct CSnap {
        CPoint unit;
        CSize step;
    };
    // One tool: the draw mode that chooses it and what the left button does with it. down gets
    // the snapped unit and the unit under the mouse itself; drag is called with the button held
    // (null: dragging adds nothing); up gets the keys held at release, the snapped unit there and
    // the dragged area (null: nothing at release).
    struct CTool {
        int mode;
        void (*down)(CBrushTool& tool, CLayerView* view, UINT flags, const CSnap& s, CPoint unit);
        void (*drag)(CBrushTool& tool, CLayerView* view, const CSnap& s);
        void (*up)(CBrushTool& tool, UINT flags, const CSnap& s, const CRect& area);
        bool footprint;   // the brush's footprint follows the mouse while no button is held
    };
    // Every tool, one row each.
    static std::span<const CTool> Tools();
    // The draw modes of all the tools: what a brush layer supports.
    static int DrawModes();

    CBrushTool(CLayer& layer, CBrushSurface& surface) : m_layer(layer), m_surface(surface) {}

    bool OnLButtonDown(CLayerView* view, UINT flags, int x, int y);
    bool OnRButtonDown(CLayerView* view, UINT flags, int x, int y);
    bool OnMouseMove(CLayerView* view, UINT flags, int x, int y);
    bool OnLButtonUp(CLayerView* view, UINT flags, int x, int y);
    bool OnRButtonUp(CLayerView* view, UINT flags, int x, int y);

    // The edits, in units. Each that changes the model marks the document modified and repaints
    // what changed.
    void StampBrush(int x, int y);
    void StampBrushAlong(CPoint from, CPoint to, CSize step);
    void FillWithBrush(int x1, int y1, int x2, int y2);
    void FillArea(int x, int y);
    void ReplaceAllLike(int x, int y);
    void PickUpBrush(int x1, int y1, int x2, int y2);
    // Value 0 along the line, both ends included.
    void EraseAlong(CPoint from, CPoint to);
    // The brush stamped round the ellipse inside area (filled: over it, row by row), as one edit
    // of the action.
    void EllipseWithBrush(const CRect& area, bool filled);
    // The units of the outline of the ellipse inside area, each once; within 16384 units a side.
    static std::vector<CPoint> EllipseOutline(const CRect& area);
    // The brush becomes the units inside the closed path of units (and those on it), the rest of
    // their bounding box transparent.
    void LassoBrush(const std::vector<CPoint>& path);
    // The path Lasso's drag has made so far.
    std::vector<CPoint>& LassoPath() { return m_lasso; }
    // Chooses another of the tools.
    void SetDrawMode(int mode) { m_layer.m_nDrawMode = mode; }

    // What the tools are made of.
    CSnap Snap(int x, int y) const;
    // The unit under document pixel (x, y), unsnapped.
    CPoint UnitAt(int x, int y) const;
    // From the anchor to the working unit, both snap cells included, in units.
    CRect DragRect(const CSnap& s) const;
    CRect UnitsToPixels(const CRect& units) const;
    // Shows the rectangle of units as the layer's selection frame (none: empty).
    void Select(CLayerView* view, const CRect& units);
    void SetPositionText(CPoint unit);
    void SetAreaText(const CRect& units);
    // Anchor, selection and area text at the start of a drag over an area.
    void BeginArea(CLayerView* view, const CSnap& s);
    void DragArea(CLayerView* view, const CSnap& s);
    // A stamp at the snapped unit: alone, or with line set the line on from the last stamp; it
    // becomes the last stamp and the anchor.
    void DrawTo(CLayerView* view, const CSnap& s, bool line);
    void ShowFootprint(CLayerView* view, CPoint unit);
    // The unit the mouse last reached, kept by the tool between events.
    CPoint Anchor() const { return m_layer.m_ptAnchor; }
    void SetAnchor(CPoint unit) { m_layer.m_ptAnchor = unit; }

private:
    const CTool* Current() const;
    // What an edit will write is told to the document's record of the action, if any.
    CEditReach* Reach() const;
    // Marks the document modified and repaints the units, when an edit changed any.
    void Changed(const CRect& units);

    CLayer& m_layer;
    CBrushSurface& m_surface;
    int m_nLastX = 0, m_nLastY = 0;        // the mouse position of the last drag event
    std::optional<CPoint> m_lastStamp;     // where the left button last stamped in Draw mode
    std::vector<CPoint> m_lasso;           // the units Lasso's drag has passed
};

// The base of the layers painted with a brush: it gives the tool its mouse and draws the
// selection frame; a layer of this kind implements the surface and draws its model.
class CBrushLayer : public CLayer, protected CBrushSurface {
public:
    static constexpr uint32_t kSurroundColour = 0xFF505050;   // beyond the model
    static constexpr uint32_t kSelectionColour = 0xFFFFFFFF;  // the selection frame

    explicit CBrushLayer(CLayerDocument* doc);

    bool OnLButtonDown(CLayerView* view, UINT flags, int x, int y) override;
    bool OnRButtonDown(CLayerView* view, UINT flags, int x, int y) override;
    bool OnMouseMove(CLayerView* view, UINT flags, int x, int y) override;
    bool OnLButtonUp(CLayerView* view, UINT flags, int x, int y) override;
    bool OnRButtonUp(CLayerView* view, UINT flags, int x, int y) override;

    // The edits, in units (model pixels or cells), as the tools make them.
    void StampBrush(int x, int y) { m_tool.StampBrush(x, y); }
    void StampBrushAlong(CPoint from, CPoint to, CSize step) { m_tool.StampBrushAlong(from, to, step); }
    void FillWithBrush(int x1, int y1, int x2, int y2) { m_tool.FillWithBrush(x1, y1, x2, y2); }
    void FillArea(int x, int y) { m_tool.FillArea(x, y); }
    void ReplaceAllLike(int x, int y) { m_tool.ReplaceAllLike(x, y); }
    void PickUpBrush(int x1, int y1, int x2, int y2) { m_tool.PickUpBrush(x1, y1, x2, y2); }

protected:
    // The selection frame over what Draw painted.
    void DrawSelection(CCanvas& canvas) const;

    CBrushTool m_tool;
};
