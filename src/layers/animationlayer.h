// CAnimationLayer: shows the current frame of an object map over the layers below and edits its objects.
#pragma once

#include <cstdint>

#include "layers/layer.h"
#include "model/objectmap.h"

class CAnimationLayer : public CLayer {
public:
    static constexpr uint32_t kMarkColour = 0xFFFFFFFF;    // selection marks and the rubber band
    static constexpr uint32_t kLabelColour = 0xFFFFFF00;   // Show Text labels
    static constexpr int kLabelSize = 8;
    static constexpr int kLabelDrop = 9;                   // label baseline below an object's bottom edge
    // Colours of boxes and paths by type & 7: the outline, and the offset lines and point marks.
    static uint32_t LineColour(int32_t type);
    static uint32_t DarkColour(int32_t type);

    explicit CAnimationLayer(CLayerDocument* doc);

    // The current frame: sprites, boxes, labels, paths, then the rubber band; no background.
    void Draw(CCanvas& canvas, int left, int top, int right, int bottom) override;
    // Over the current frame's boxes and path points; sprites do not count.
    CSize GetSize() override;
    int GetFrameCount() override;
    // The first selected box, else a path's first selected point or the path, else a sprite.
    CDataObject* GetSelectedObject() override;
    bool OnLButtonDblClk(CLayerView* view, UINT flags, int x, int y) override;
    // Opens the property sheet of the sprite or box under the point.
    bool OnRButtonDblClk(CLayerView* view, UINT flags, int x, int y) override;
    bool OnLButtonDown(CLayerView* view, UINT flags, int x, int y) override;
    bool OnRButtonDown(CLayerView* view, UINT flags, int x, int y) override;
    bool OnMouseMove(CLayerView* view, UINT flags, int x, int y) override;
    bool OnLButtonUp(CLayerView* view, UINT flags, int x, int y) override;
    bool OnRButtonUp(CLayerView* view, UINT flags, int x, int y) override;
    // Backspace and '.' delete, '+' and '-' step numbers, 'x' mirrors, 'y' flips, Tab steps
    // the selection (Shift+Tab backwards).
    bool OnChar(CLayerView* view, UINT ch, UINT repeat) override;
    void DoCommand(UINT commandBit) override;

    // The current frame, or null when m_nFrame names none.
    CFrame* CurrentFrame();
    // Repaints, in every view, what the selected objects of the current frame cover.
    void RepaintSelection();
    // Repaints the Show Text label of an object whose bottom-left corner is (x, objectBottom).
    void RepaintLabel(int x, int objectBottom);

    // With Grid on, the nearest point of the object map's grid; otherwise p itself.
    CPoint SnapToGrid(CPoint p) const;
    // (gridx, gridy) with Grid on, (1, 1) otherwise; never below 1.
    CSize GridStep() const;

    // The edits of the current frame; none does anything without one. Those that change an
    // object mark the document modified and repaint the selection before and after.
    // Adds every sprite, box and path lying wholly inside the rectangle to the selection.
    void SelectInRect(const CRect& r);
    void MoveSelection(int dx, int dy);
    // Removes the selected objects, and the selected points of paths that are not selected.
    void DeleteSelection();
    // About the selection's reference points: sprites also toggle their flip bit, boxes keep
    // their reference point's place.
    void MirrorSelection(Axis axis);
    // The current mode's template number, then the selection's numbers, changed by amount,
    // never below 0.
    void StepNumbers(int amount);
    // A new object from its template, the only one selected.
    void CreateSprite(int x, int y);
    void CreateBox(const CRect& r);
    void SetBoxOffsets(CBox& box, int ox, int oy);

    CAnimation m_animation;    // the model, m_pDataObject
    CSprite m_spriteTemplate;  // what new sprites are made from
    CBox m_boxTemplate;        // what new boxes are made from
    CPath m_pathTemplate;      // a picked path's values

private:
    // The rubber band from the anchor to p, cells of step in size with both ends included.
    CRect DragRect(CPoint p, CSize step) const;
    void SetBand(CLayerView* view, const CRect& r);
    void SetAreaText(const CRect& r);
    void SetTypeText(const char* kind, int32_t number);
    // Picking: the object under the point becomes (or joins) the selection and fills its template.
    bool Pick(CLayerView* view, UINT flags, int x, int y);
    bool PickBox(int x, int y);
    void Modified();
};
