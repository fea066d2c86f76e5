// CAnimationLayer: drawing an object map's current frame, picking and dragging its objects, and its commands.
#include "layers/animationlayer.h"

#include <algorithm>
#include <climits>
#include <string>

#include "canvas/canvas.h"
#include "host/hostservices.h"
#include "layers/labelcache.h"
#include "layers/layerdocument.h"
#include "layers/layersheets.h"
#include "layers/layerview.h"
#include "model/mapcell.h"
#include "model/typeregistry.h"
#include "resources/resource.h"

namespace {

// Shows and edits one frame of an object map, the one m_nFrame selects. The mouse handlers act by
// m_nDrawMode: they select objects, drag the selection, set a box's offsets or create a sprite or
// box, with m_ptAnchor holding where the button went down and m_ptLast where the last drag step
// ended. Keys that edit go through DoCommand. An edit calls RepaintSelection before and after the
// change, because that method goes by the selected flags of the moment, and then Modified. Picked
// objects are copied into templates that supply the values of the next new sprite or box.
constexpr uint32_t kLineColours[8] = {0xFF00FFFF, 0xFFFF0000, 0xFFFFFFFF, 0xFF0000FF,
                                      0xFF00FF00, 0xFF00FFFF, 0xFFFF0000, 0xFFFFFFFF};
// The line colours with each full channel halved, entry for entry, so both tables must be changed
// together. Entries 5 to 7 repeat 0 to 2: a box of type 5 looks like one of type 0.
constexpr uint32_t kDarkColours[8] = {0xFF008080, 0xFF800000, 0xFF808080, 0xFF000080,
                                      0xFF008000, 0xFF008080, 0xFF800000, 0xFF808080};

// A label's area about its baseline in screen pixels: its text is drawn at one size whatever the
// zoom (13 pixels high), while the baseline lies kLabelDrop document pixels below the object.
constexpr int kLabelWidth = 200;
// With kLabelBelow this makes a strip of 21 pixels around the baseline, which leaves some room
// about text 13 pixels high.
constexpr int kLabelAbove = 16;
constexpr int kLabelBelow = 5;

// Model values come from files unchecked: sums are formed in 64 bits and held to an int.
int Clamp32(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

}  // namespace

// The mask keeps any type from a file inside the table: type 9 takes entry 1, and type -1 takes
// entry 7.
uint32_t CAnimationLayer::LineColour(int32_t type) { return kLineColours[type & 7]; }
uint32_t CAnimationLayer::DarkColour(int32_t type) { return kDarkColours[type & 7]; }

CAnimationLayer::CAnimationLayer(CLayerDocument* doc) : CLayer(doc)
{
    m_strName = "Animation";
    // The base class gets pointers into this object's own m_animation, so they are good exactly as
    // long as the layer stays where it is.
    m_pDataObject = &m_animation;
    m_pCyclePalette = &m_animation.palette;
    m_bOpaque = false;
    m_nDrawModes = DrawMode::Select | DrawMode::Sprite | DrawMode::Box | DrawMode::BoxOffsets;
    m_nDrawMode = DrawMode::Select;
    // These are the layer's options; whether one is in effect is read from m_nDisplayFlags by the
    // code below.
    m_nDisplayOptions = DisplayOption::Grid | DisplayOption::ShowText;
    m_nCommands = 0x1FFF8;   // Delete up to Layer Properties; no Cut, Copy or Paste
}

// Null when m_nFrame names no frame, as when the map has none, so callers test the result before
// each use. The pointer leads into m_animation.frames, and the methods here fetch it anew on each
// call instead of keeping it across frame insertions and deletions.
CFrame* CAnimationLayer::CurrentFrame()
{
    if (m_nFrame < 0 || static_cast<size_t>(m_nFrame) >= m_animation.frames.size())
        return nullptr;
    return &m_animation.frames[static_cast<size_t>(m_nFrame)];
}

int CAnimationLayer::GetFrameCount() { return static_cast<int>(m_animation.frames.size()); }

// ---- Drawing. ----

void CAnimationLayer::Draw(CCanvas& canvas, int left, int top, int right, int bottom)
{
    const CFrame* frame = CurrentFrame();
    if (!frame)
        return;

    // Paints in layers, later ones on top: sprites, boxes, labels, paths, and last the selection
    // frame.
    const CPaletteData& palette = DrawingPalette(m_animation.palette);
    CCharSetSpritePainter sprites(m_animation.definitions, palette);
    for (const CSprite& s : frame->sprites) {
        // A sprite without an image has no rectangle either, so it gets no marks and no label, and
        // RepaintSelection passes over it too.
        const CCharacter* image = SpriteImage(m_animation.definitions, s);
        if (!image)
            continue;
        const CRect r = SpriteRect(s, *image);
        // A sprite is drawn as a single map cell placed at its own position, which lets it share
        // the block painter with its palette offset and flip flags.
        CMapCell cell;
        cell.block = s.objdefn;
        cell.paletteOffset = s.paletteoffset;
        cell.flags = s.special | CMapCell::kTransparent;   // colour 0 of a sprite never shows
        sprites.DrawBlock(canvas, left, top, right, bottom, r.left, r.top, cell);
        // Marks the four corners with small squares. Each starts from a rectangle of no size at
        // the corner, and the offsets of 1 to each side give it its extent.
        if (s.selected)
            for (CPoint corner : {r.TopLeft(), CPoint(r.left, r.bottom), CPoint(r.right, r.top), r.BottomRight()})
                canvas.FillRect(corner.x, corner.y, corner.x, corner.y, -1, -1, 1, 1, kMarkColour);
    }

    for (const CBox& b : frame->boxes) {
        const CRect r = BoxRect(b);
        const uint32_t line = LineColour(b.type);
        // The second line grows inwards. The top edge runs from offset 0 to w and the bottom edge
        // from 1 - w to 1, so w = 2 gives 0 to 2 and -1 to 1, and the outer outline stays where it
        // was.
        const int w = b.selected ? 2 : 1;   // a selected box has a double outline
        canvas.FillRect(r.left, r.top, r.right, r.top, 0, 0, 0, w, line);
        canvas.FillRect(r.left, r.bottom, r.right, r.bottom, 0, 1 - w, 0, 1, line);
        canvas.FillRect(r.left, r.top, r.left, r.bottom, 0, 0, w, 1, line);
        canvas.FillRect(r.right, r.top, r.right, r.bottom, 1 - w, 0, 1, 1, line);
        const uint32_t dark = DarkColour(b.type);
        // The offset lines show only strictly inside the box: with sizex 16, offsets 1 to 15 are
        // drawn, while 0 and 16 would fall on the outline.
        if (b.offsetx > 0 && b.offsetx < b.sizex) {
            const int x = Clamp32(int64_t(b.x) + b.offsetx);
            canvas.FillRect(x, r.top, x, r.bottom, 0, 0, 1, 0, dark);
        }
        if (b.offsety > 0 && b.offsety < b.sizey) {
            const int y = Clamp32(int64_t(b.y) + b.offsety);
            canvas.FillRect(r.left, y, r.right, y, 0, 0, 0, 1, dark);
        }
    }

    if (m_nDisplayFlags & DisplayOption::ShowText) {
        // Every object map draws its labels from one cache of their rendered text.
        static CLabelCache labels;
        // The same test for an image as above, since the label hangs from the sprite's rectangle.
        for (const CSprite& s : frame->sprites)
            if (const CCharacter* image = SpriteImage(m_animation.definitions, s); image && !s.script.empty()) {
                const CRect r = SpriteRect(s, *image);
                labels.Draw(canvas, r.left, Clamp32(int64_t(r.bottom) + kLabelDrop), kLabelSize, kLabelColour, s.script);
            }
        for (const CBox& b : frame->boxes)
            if (!b.script.empty())
                labels.Draw(canvas, b.x, Clamp32(int64_t(BoxRect(b).bottom) + kLabelDrop), kLabelSize, kLabelColour,
                            b.script);
        canvas.EndText();
    }

    // A path needs two points to have a line; n points give n - 1 segments.
    for (const CPath& p : frame->paths) {
        if (p.points.size() < 2)
            continue;
        const uint32_t line = LineColour(p.type), dark = DarkColour(p.type);
        for (size_t i = 1; i < p.points.size(); ++i)
            canvas.DrawLine(p.points[i - 1].x, p.points[i - 1].y, p.points[i].x, p.points[i].y, line);
        // Marks come after all the segments of the path, so that its own lines do not cover them.
        for (const CPathPoint& pt : p.points)
            if (pt.selected)
                canvas.FillRect(Clamp32(int64_t(pt.x) - 1), Clamp32(int64_t(pt.y) - 1), Clamp32(int64_t(pt.x) + 1),
                                Clamp32(int64_t(pt.y) + 1), -1, -1, 1, 1, dark);
    }

    DrawSelectionFrame(canvas, m_rcSelection, kMarkColour);
}

// The right and bottom extent of the current frame's boxes and path points; sprites do not count.
// Starting from 0 keeps the size from going negative when everything lies left of or above the
// origin.
CSize CAnimationLayer::GetSize()
{
    CSize size{0, 0};
    const CFrame* frame = CurrentFrame();
    if (!frame)
        return size;
    for (const CBox& b : frame->boxes) {
        const CRect r = BoxRect(b);
        size.cx = std::max(size.cx, r.right);
        size.cy = std::max(size.cy, r.bottom);
    }
    for (const CPath& p : frame->paths)
        for (const CPathPoint& pt : p.points) {
            size.cx = std::max(size.cx, pt.x);
            size.cy = std::max(size.cy, pt.y);
        }
    return size;
}

// The first selected object in a fixed order: boxes, then paths, then sprites. Within a path a
// selected point wins over the path itself, so a point can be reached even when its whole path is
// selected. The pointer leads to the frame's own object, not to a copy.
CDataObject* CAnimationLayer::GetSelectedObject()
{
    CFrame* frame = CurrentFrame();
    if (!frame)
        return nullptr;
    for (CBox& b : frame->boxes)
        if (b.selected)
            return &b;
    for (CPath& p : frame->paths) {
        for (CPathPoint& pt : p.points)
            if (pt.selected)
                return &pt;
        if (p.selected)
            return &p;
    }
    for (CSprite& s : frame->sprites)
        if (s.selected)
            return &s;
    return nullptr;
}

// Invalidates the areas of whatever is selected now. Call it before a change to clear the old
// place or marks, and again after it to show the new ones; with the first call left out, the old
// picture would stay on the screen.
void CAnimationLayer::RepaintSelection()
{
    CFrame* frame = CurrentFrame();
    if (!frame || !m_pDocument)
        return;
    const bool labels = (m_nDisplayFlags & DisplayOption::ShowText) != 0;
    for (const CSprite& s : frame->sprites) {
        const CCharacter* image = SpriteImage(m_animation.definitions, s);
        if (!s.selected || !image)
            continue;
        const CRect r = SpriteRect(s, *image);
        // The margins match what Draw adds around the object: 1 on each side for a sprite's corner
        // marks, and 1 to the right and below for a box's outline.
        m_pDocument->InvalidateLayerRect(r.left, r.top, r.right, r.bottom, -1, -1, 1, 1);
        if (labels)
            RepaintLabel(r.left, r.bottom);
    }
    for (const CBox& b : frame->boxes) {
        if (!b.selected)
            continue;
        const CRect r = BoxRect(b);
        m_pDocument->InvalidateLayerRect(r.left, r.top, r.right, r.bottom, 0, 0, 1, 1);
        if (labels)
            RepaintLabel(r.left, r.bottom);
    }
    for (const CPath& p : frame->paths) {
        CRect r;
        if (!p.selected || !PointBounds(p, &r))
            continue;
        // Draw marks a selected point from 1 before it to 1 after it and a little beyond, hence
        // the margin of 2 around the bounds of the points.
        m_pDocument->InvalidateLayerRect(Clamp32(int64_t(r.left) - 2), Clamp32(int64_t(r.top) - 2),
                                         Clamp32(int64_t(r.right) + 2), Clamp32(int64_t(r.bottom) + 2), 0, 0, 0, 0);
    }
}

// The baseline point is in document pixels and the extent around it in screen pixels, so the strip
// keeps the label's size at every zoom.
void CAnimationLayer::RepaintLabel(int x, int objectBottom)
{
    const int baseline = Clamp32(int64_t(objectBottom) + kLabelDrop);
    m_pDocument->InvalidateLayerRect(x, baseline, x, baseline, -1, -kLabelAbove, kLabelWidth, kLabelBelow);
}

// ---- Grid, band and texts. ----

CSize CAnimationLayer::GridStep() const
{
    if (!(m_nDisplayFlags & DisplayOption::Grid))
        return {1, 1};
    // A grid below 1 from a file would divide by zero: it snaps to every pixel.
    return {std::max<int32_t>(1, m_animation.gridx), std::max<int32_t>(1, m_animation.gridy)};
}

// Rounds to the nearest grid line by adding half a step before the division. With a step of 8, 11
// gives 15 / 8 = 1 and so 8, while 13 gives 17 / 8 = 2 and so 16.
CPoint CAnimationLayer::SnapToGrid(CPoint p) const
{
    if (!(m_nDisplayFlags & DisplayOption::Grid))
        return p;
    const CSize g = GridStep();
    auto snap = [](int v, int step) { return Clamp32(int64_t(step) * ((step / 2 + int64_t(v)) / step)); };
    return {snap(p.x, g.cx), snap(p.y, g.cy)};
}

// The rectangle between the anchor and p, whichever way the drag went. The step is added on the
// right and bottom so that the cell under the pointer is included: anchor 16, p 32 and step 8 give
// 16 to 40, and a press without a move gives one full step.
CRect CAnimationLayer::DragRect(CPoint p, CSize step) const
{
    return {std::min(m_ptAnchor.x, p.x), std::min(m_ptAnchor.y, p.y),
            Clamp32(int64_t(std::max(m_ptAnchor.x, p.x)) + step.cx), Clamp32(int64_t(std::max(m_ptAnchor.y, p.y)) + step.cy)};
}

// Without a view there is nothing to repaint through, so only the stored rectangle changes.
void CAnimationLayer::SetBand(CLayerView* view, const CRect& r)
{
    if (view)
        SetSelectionRect(view, r.left, r.top, r.right, r.bottom);
    else
        m_rcSelection = r;
}

// Shows the corner and the size: a band from (8,8) to (24,16) reads "(8,8) [16,8]". The
// differences are taken in 64 bits because edges at opposite ends of the int range would overflow.
void CAnimationLayer::SetAreaText(const CRect& r)
{
    if (m_pDocument)
        m_pDocument->SetPositionText("(" + std::to_string(r.left) + "," + std::to_string(r.top) + ") [" +
                                     std::to_string(int64_t(r.right) - r.left) + "," +
                                     std::to_string(int64_t(r.bottom) - r.top) + "]");
}

void CAnimationLayer::SetTypeText(const char* kind, int32_t number)
{
    if (m_pDocument)
        m_pDocument->SetTypeText(std::string(kind) + ": " + std::to_string(number));
}

void CAnimationLayer::Modified()
{
    if (m_pDocument)
        m_pDocument->MarkModified();
}

// ---- Mouse. ----

bool CAnimationLayer::Pick(CLayerView* view, UINT flags, int x, int y)
{
    CFrame* frame = CurrentFrame();
    if (!frame)
        return false;
    CDataObject* hit = frame->HitTest(m_animation.definitions, x, y, false);
    if (!(flags & (MK_SHIFT | MK_CONTROL))) {
        // Must come before SetSelection clears the flags, or the old marks would not be found for
        // repainting.
        RepaintSelection();
        frame->SetSelection(false, false, false);
    }
    if (hit) {
        hit->selected = true;
        RepaintSelection();
        // typeGuid decides the cast, so it has to agree with the object's real class. An object of
        // another kind is selected but leaves the templates and the type text alone.
        if (hit->typeGuid == kTypeSprite) {
            m_spriteTemplate = *static_cast<CSprite*>(hit);
            SetTypeText("Sprite", m_spriteTemplate.objdefn);
        } else if (hit->typeGuid == kTypeBox) {
            m_boxTemplate = *static_cast<CBox*>(hit);
            SetTypeText("Box", m_boxTemplate.type);
        } else if (hit->typeGuid == kTypePath) {
            m_pathTemplate = *static_cast<CPath*>(hit);
            SetTypeText("Path", m_pathTemplate.type);
        }
    } else {
        const CRect band(x, y, Clamp32(int64_t(x) + 1), Clamp32(int64_t(y) + 1));
        SetBand(view, band);
        SetAreaText(band);
    }
    return true;
}

// Unlike Pick it ignores Shift and Control, always replaces the selection, starts no band and
// leaves the templates as they are. A miss therefore just clears the selection.
bool CAnimationLayer::PickBox(int x, int y)
{
    CFrame* frame = CurrentFrame();
    if (!frame)
        return false;
    CDataObject* hit = frame->HitTest(m_animation.definitions, x, y, true);
    RepaintSelection();
    frame->SetSelection(false, false, false);
    if (hit)
        hit->selected = true;
    RepaintSelection();
    return true;
}

bool CAnimationLayer::OnRButtonDown(CLayerView* view, UINT flags, int x, int y)
{
    // Both points are set before the mode is looked at, because moves and releases measure from
    // them.
    m_ptAnchor = m_ptLast = {x, y};
    switch (m_nDrawMode) {
    case DrawMode::Select:
    case DrawMode::Sprite:
    case DrawMode::Box:
        return Pick(view, flags, x, y);
    case DrawMode::BoxOffsets:
        return PickBox(x, y);
    default:
        return false;
    }
}

bool CAnimationLayer::OnLButtonDown(CLayerView* view, UINT flags, int x, int y)
{
    m_ptAnchor = m_ptLast = {x, y};
    switch (m_nDrawMode) {
    case DrawMode::Select:
        return OnRButtonDown(view, flags, x, y);
    case DrawMode::Sprite: {
        const CPoint p = SnapToGrid({x, y});
        CreateSprite(p.x, p.y);
        return false;
    }
    case DrawMode::Box:
        // The anchor is snapped here so that the new box starts on the grid; its other corner is
        // snapped in OnMouseMove and OnLButtonUp.
        m_ptAnchor = SnapToGrid({x, y});
        return false;
    case DrawMode::BoxOffsets:
        // Selects the box first and then runs the move code at the same point, so a plain click
        // already sets the offsets, without waiting for a drag.
        OnRButtonDown(view, flags, x, y);
        return OnMouseMove(view, flags, x, y);
    default:
        return false;
    }
}

bool CAnimationLayer::OnMouseMove(CLayerView* view, UINT flags, int x, int y)
{
    CFrame* frame = CurrentFrame();
    if (!frame)
        return false;
    const CPoint raw(x, y);
    auto autoScroll = [view](CPoint p) {
        if (view)
            view->UpdateAutoScroll(p.x, p.y);
    };
    // Moves by the difference from the last snapped position. Steps within one grid cell come out
    // as 0, 0, which MoveSelection ignores, so the objects jump from line to line.
    auto dragSelection = [&] {
        const CPoint p = SnapToGrid(raw);
        autoScroll(p);
        MoveSelection(p.x - m_ptLast.x, p.y - m_ptLast.y);
        m_ptLast = p;
    };
    auto followBand = [&](CPoint p, CSize step) {
        const CRect band = DragRect(p, step);
        SetBand(view, band);
        SetAreaText(band);
    };

    // The right button is tested first and wins when both are down.
    if (flags & MK_RBUTTON) {
        if (m_nDrawMode != DrawMode::Select && m_nDrawMode != DrawMode::Sprite && m_nDrawMode != DrawMode::Box)
            return false;
        // The press has already settled what the drag means: if it left something selected, that
        // is moved, otherwise the band follows.
        if (frame->FirstSelected()) {
            dragSelection();
        } else {
            autoScroll(raw);
            followBand(raw, {1, 1});
        }
        return true;
    }
    if (!(flags & MK_LBUTTON))
        return false;
    switch (m_nDrawMode) {
    case DrawMode::Select:
        autoScroll(raw);
        followBand(raw, {1, 1});
        return true;
    case DrawMode::Box: {
        const CPoint p = SnapToGrid(raw);
        autoScroll(p);
        followBand(p, GridStep());
        return true;
    }
    case DrawMode::BoxOffsets:
        // FirstSelected may be another kind of object, so the type is checked before the cast. The
        // offsets are relative to the box: with its left edge at 40 and the pointer snapped to 48,
        // offsetx becomes 8.
        if (CDataObject* first = frame->FirstSelected(); first && first->typeGuid == kTypeBox) {
            auto* box = static_cast<CBox*>(first);
            const CPoint p = SnapToGrid(raw);
            autoScroll(p);
            SetBoxOffsets(*box, Clamp32(int64_t(p.x) - box->x), Clamp32(int64_t(p.y) - box->y));
        }
        return false;
    case DrawMode::Sprite:
        if (frame->FirstSelected()) {
            dragSelection();
        } else {
            autoScroll(raw);
            m_ptLast = raw;
        }
        return true;
    default:
        return false;
    }
}

bool CAnimationLayer::OnRButtonUp(CLayerView* view, UINT, int x, int y)
{
    // The band goes before the mode is tested, so that it disappears in every mode.
    SetBand(view, CRect());
    if (m_nDrawMode != DrawMode::Select || !CurrentFrame())
        return false;
    if (view)
        view->UpdateAutoScroll(x, y);
    // Uses the unsnapped release point, so that the area selected is the one the band showed. A
    // click without movement gives a rectangle of 1 by 1.
    SelectInRect(DragRect({x, y}, {1, 1}));
    // Show what the band took at once rather than at the next repaint.
    RepaintSelection();
    return true;
}

bool CAnimationLayer::OnLButtonUp(CLayerView* view, UINT flags, int x, int y)
{
    if (m_nDrawMode == DrawMode::Select)
        return OnRButtonUp(view, flags, x, y);
    // Left drags make an object only in Box mode, but the band is removed first in the others too.
    SetBand(view, CRect());
    if (m_nDrawMode != DrawMode::Box || !CurrentFrame())
        return false;
    const CPoint p = SnapToGrid({x, y});
    if (view)
        view->UpdateAutoScroll(p.x, p.y);
    // Same snapping and step as the band in OnMouseMove, so the box gets the size last shown.
    CreateBox(DragRect(p, GridStep()));
    return true;
}

bool CAnimationLayer::OnLButtonDblClk(CLayerView* view, UINT flags, int x, int y)
{
    // In the other modes the left button places or changes objects, so there the property sheet
    // opens by the right button alone.
    return m_nDrawMode == DrawMode::Select && OnRButtonDblClk(view, flags, x, y);
}

bool CAnimationLayer::OnRButtonDblClk(CLayerView*, UINT, int x, int y)
{
    if (m_nDrawMode != DrawMode::Select && m_nDrawMode != DrawMode::Sprite && m_nDrawMode != DrawMode::Box)
        return false;
    CFrame* frame = CurrentFrame();
    if (!frame)
        return false;
    CDataObject* hit = frame->HitTest(m_animation.definitions, x, y, false);
    if (!hit || !m_pDocument)
        return false;
    // The sheet is for one object, so the selection is reduced to it, and the views are updated
    // before the sheet opens to show which one it is.
    frame->SetSelection(false, false, false);
    hit->selected = true;
    m_pDocument->UpdateViews();
    CLayerSheets* sheets = Sheets();
    // Objects other than sprites and boxes are selected but open no sheet.
    if (sheets && hit->typeGuid == kTypeSprite)
        sheets->Sprite(*m_pDocument, *static_cast<CSprite*>(hit));
    else if (sheets && hit->typeGuid == kTypeBox)
        sheets->Box(*m_pDocument, *static_cast<CBox*>(hit));
    return false;
}

// ---- Keys and commands. ----

bool CAnimationLayer::OnChar(CLayerView*, UINT ch, UINT)
{
    CFrame* frame = CurrentFrame();
    if (!frame)
        return false;
    switch (ch) {
    case 8:
    case '.': DoCommand(EditCommand::Delete); return false;
    case '+': DoCommand(EditCommand::Increment); return false;
    case '-': DoCommand(EditCommand::Decrement); return false;
    case 'x': DoCommand(EditCommand::Mirror); return false;
    case 'y': DoCommand(EditCommand::Flip); return false;
    case '\t': {
        // The old selection is repainted while its flags still stand. When there is no object to
        // step to, the selection is left unchanged.
        RepaintSelection();
        CDataObject* next = GetKeyState(VK_SHIFT) < 0 ? frame->SelectPrevious() : frame->SelectNext();
        if (next) {
            frame->SetSelection(false, false, false);
            next->selected = true;
            RepaintSelection();
        }
        return true;
    }
    default:
        return false;
    }
}

void CAnimationLayer::DoCommand(UINT commandBit)
{
    switch (commandBit) {
    case EditCommand::Delete:
        DeleteSelection();
        break;
    case EditCommand::SelectAll:
        if (CFrame* frame = CurrentFrame()) {
            frame->SetSelection(true, true, true);
            RepaintSelection();
        }
        break;
    case EditCommand::Mirror:
        MirrorSelection(Axis::LeftRight);
        // The template is flipped whether or not anything is selected, so sprites created next
        // follow the command. XOR makes a second Mirror undo the first.
        m_spriteTemplate.special ^= CMapCell::kHFlip;
        break;
    case EditCommand::Flip:
        MirrorSelection(Axis::TopBottom);
        m_spriteTemplate.special ^= CMapCell::kVFlip;
        break;
    case EditCommand::Increment:
        StepNumbers(1);
        break;
    case EditCommand::Decrement:
        StepNumbers(-1);
        break;
    case EditCommand::FrameProperties:
        if (CurrentFrame() && m_pDocument) {
            if (CLayerSheets* sheets = Sheets())
                sheets->Frame(*m_pDocument, m_animation, m_nFrame);
            // The sheet is handed the whole animation and not just the selection, so every view is
            // redrawn.
            m_pDocument->InvalidateAllViews();
        }
        break;
    case EditCommand::InsertFrame:
        // An object map whose last frame was deleted gets a first frame again, or it could
        // never be edited any more.
        if (int at = m_animation.InsertFrame(m_animation.frames.empty() ? 0 : m_nFrame); at >= 0) {
            m_nFrame = at;
            if (m_pDocument)
                m_pDocument->UpdateFrameStatus();
        }
        break;
    case EditCommand::DeleteFrame:
        // The result is the frame to show next; a negative one leaves m_nFrame and the status
        // display unchanged.
        if (int current = m_animation.DeleteFrame(m_nFrame); current >= 0) {
            m_nFrame = current;
            if (m_pDocument)
                m_pDocument->UpdateFrameStatus();
        }
        break;
    case EditCommand::LayerProperties:
        if (CLayerSheets* sheets = Sheets(); sheets && m_pDocument)
            sheets->AnimationLayer(*m_pDocument, *this);
        break;
    case EditCommand::AlignToGrid:
    case EditCommand::MoveObjects:
    case EditCommand::PurgeObjects:
    case EditCommand::SortObjects:
        AfxMessageBox(IDS_NOT_IMPLEMENTED, MB_OK);
        break;
    default:
        break;
    }
}

// ---- The edits. ----

void CAnimationLayer::SelectInRect(const CRect& r)
{
    if (CFrame* frame = CurrentFrame())
        frame->SelectInRect(m_animation.definitions, r);
}

void CAnimationLayer::MoveSelection(int dx, int dy)
{
    CFrame* frame = CurrentFrame();
    // A drag calls this for each mouse message, so a zero step returns early and costs no repaint.
    if (!frame || (dx == 0 && dy == 0))
        return;
    RepaintSelection();
    const CRect changed = frame->MoveSelection(m_animation.definitions, dx, dy);
    RepaintSelection();
    // An empty rectangle means that nothing moved, and the document is then not marked as
    // modified.
    if (!changed.IsRectEmpty())
        Modified();
}

void CAnimationLayer::DeleteSelection()
{
    CFrame* frame = CurrentFrame();
    if (!frame)
        return;
    // Counts the points of all paths. A changed total after the deletion reveals that single
    // points went, even from paths that were not selected themselves.
    auto points = [&] {
        size_t n = 0;
        for (const CPath& p : frame->paths)
            n += p.points.size();
        return n;
    };
    const size_t pointsBefore = points();
    RepaintSelection();
    const CRect changed = frame->DeleteSelection(m_animation.definitions);
    RepaintSelection();
    // A path that is not selected has no area of its own to repaint.
    if (points() != pointsBefore && m_pDocument)
        m_pDocument->InvalidateAllViews();
    if (!changed.IsRectEmpty())
        Modified();
}

void CAnimationLayer::MirrorSelection(Axis axis)
{
    CFrame* frame = CurrentFrame();
    // Tested first because nothing reports afterwards whether anything was mirrored: without a
    // selection, Modified would mark an unchanged document.
    if (!frame || !frame->FirstSelected())
        return;
    RepaintSelection();
    frame->MirrorSelection(m_animation.definitions, axis);
    RepaintSelection();
    Modified();
}

void CAnimationLayer::StepNumbers(int amount)
{
    // The mode's template steps first, so the number of the next new object changes even with
    // nothing selected; the selected objects follow below. In the remaining modes the type text is
    // cleared, as it belongs to no template.
    if (m_nDrawMode == DrawMode::Sprite) {
        m_spriteTemplate.objdefn = StepNumber(m_spriteTemplate.objdefn, amount);
        SetTypeText("Sprite", m_spriteTemplate.objdefn);
    } else if (m_nDrawMode == DrawMode::Box) {
        m_boxTemplate.type = StepNumber(m_boxTemplate.type, amount);
        SetTypeText("Box", m_boxTemplate.type);
    } else if (m_pDocument) {
        m_pDocument->SetTypeText(CString());
    }
    CFrame* frame = CurrentFrame();
    if (!frame)
        return;
    RepaintSelection();
    const CRect changed = frame->StepSelectedNumbers(m_animation.definitions, amount);
    RepaintSelection();
    if (!changed.IsRectEmpty())
        Modified();
}

void CAnimationLayer::CreateSprite(int x, int y)
{
    CFrame* frame = CurrentFrame();
    if (!frame)
        return;
    RepaintSelection();
    // Values are taken from the template one by one rather than by copying it whole, so its
    // position and its selected flag, set when it was picked, do not come along.
    CSprite s;
    s.comment = m_spriteTemplate.comment;
    s.script = m_spriteTemplate.script;
    s.changedSinceSave = true;
    s.x = x;
    s.y = y;
    s.z = m_spriteTemplate.z;
    s.objdefn = m_spriteTemplate.objdefn;
    s.paletteoffset = m_spriteTemplate.paletteoffset;
    s.special = m_spriteTemplate.special;
    s.attribute = m_spriteTemplate.attribute;
    // The repaint before covers the selection as it was, and the one after covers whatever is
    // selected once the sprite is in the frame.
    frame->AddSprite(m_animation.definitions, std::move(s));
    RepaintSelection();
    Modified();
}

void CAnimationLayer::CreateBox(const CRect& r)
{
    CFrame* frame = CurrentFrame();
    if (!frame)
        return;
    RepaintSelection();
    CBox b;
    b.comment = m_boxTemplate.comment;
    b.script = m_boxTemplate.script;
    b.changedSinceSave = true;
    // Place and size in x and y come from the dragged rectangle; depth, type, shape and texts come
    // from the template.
    b.x = r.left;
    b.y = r.top;
    b.sizex = static_cast<int32_t>(int64_t(r.right) - r.left);
    b.sizey = static_cast<int32_t>(int64_t(r.bottom) - r.top);
    b.z = m_boxTemplate.z;
    b.sizez = m_boxTemplate.sizez;
    b.type = m_boxTemplate.type;
    b.shape = m_boxTemplate.shape;
    frame->AddBox(m_animation.definitions, std::move(b));
    RepaintSelection();
    Modified();
}

// Any offsets are stored, even negative ones or ones beyond the box; Draw simply shows no line for
// those.
void CAnimationLayer::SetBoxOffsets(CBox& box, int ox, int oy)
{
    RepaintSelection();
    box.offsetx = ox;
    box.offsety = oy;
    RepaintSelection();
    Modified();
}
