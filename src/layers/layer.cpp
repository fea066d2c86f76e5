// CLayer: the common fields and do-nothing operations of every layer, and the Default layer's test pattern.
#include "layers/layer.h"

#include "layers/layerdocument.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "layers/layerview.h"
#include "model/palette.h"
#include "resources/resource.h"

namespace {

// The bits do not rise with the menu order (Lasso, 32, follows BoxOffsets, 256), so an entry's
// position says nothing of its bit; the pair has to be read together.
constexpr CCommandBit kDrawModeCommands[] = {
    {ID_DRAW_SELECT, DrawMode::Select},         {ID_DRAW_DRAW, DrawMode::Draw},
    {ID_DRAW_RECTANGLE, DrawMode::Rectangle},   {ID_DRAW_REPLACEALL, DrawMode::ReplaceAll},
    {ID_DRAW_SPRITE, DrawMode::Sprite},         {ID_DRAW_BOX, DrawMode::Box},
    {ID_DRAW_BOXOFFSETS, DrawMode::BoxOffsets}, {ID_DRAW_LASSO, DrawMode::Lasso},
    {ID_DRAW_PATH, DrawMode::Path},         {ID_DRAW_FILL, DrawMode::Fill},
    {ID_DRAW_LINE, DrawMode::Line},         {ID_DRAW_ELLIPSE, DrawMode::Ellipse},
    {ID_DRAW_ERASER, DrawMode::Eraser},     {ID_DRAW_PICK, DrawMode::Pick},
};

constexpr CCommandBit kDisplayOptionCommands[] = {
    {ID_DISPLAY_ATTRIBUTES, DisplayOption::Attributes},
    {ID_DISPLAY_TEXT, DisplayOption::ShowText},
    {ID_DISPLAY_GRID, DisplayOption::Grid},
};

// Cut carries its own enabling bit here, although carrying it out reaches a layer as Copy and then
// Delete.
constexpr CCommandBit kEditCommandBits[] = {
    {ID_EDIT_CUT, EditCommand::Cut},
    {ID_EDIT_COPY, EditCommand::Copy},
    {ID_EDIT_PASTE, EditCommand::Paste},
    {ID_EDIT_DELETE, EditCommand::Delete},
    {ID_EDIT_SELECT_ALL, EditCommand::SelectAll},
    {ID_BRUSH_MIRROR, EditCommand::Mirror},
    {ID_BRUSH_FLIP, EditCommand::Flip},
    {ID_BRUSH_INCREMENT, EditCommand::Increment},
    {ID_BRUSH_DECREMENT, EditCommand::Decrement},
    {ID_FRAME_INSERT, EditCommand::InsertFrame},
    {ID_FRAME_DELETE, EditCommand::DeleteFrame},
    {ID_FRAME_PROPERTIES, EditCommand::FrameProperties},
    {ID_LAYER_PROPERTIES, EditCommand::LayerProperties},
    {ID_OBJECTS_ALIGN, EditCommand::AlignToGrid},
    {ID_OBJECTS_MOVE, EditCommand::MoveObjects},
    {ID_OBJECTS_PURGE, EditCommand::PurgeObjects},
    {ID_OBJECTS_SORT, EditCommand::SortObjects},
};

// A small rubber band is repainted whole; a larger one only along its one-pixel outline.
void InvalidateOutline(CLayerView* view, const CRect& r)
{
    // Both sides must exceed 16 pixels: a band 200 by 10 is still repainted whole, while one 100
    // by 50 repaints 100 + 100 + 48 + 48 = 296 pixels instead of 5000.
    if (r.Width() > 16 && r.Height() > 16) {
        // The top and bottom strips take the corners and the side strips start and end one row
        // further in, so no pixel is invalidated twice.
        const CRect edges[] = {
            {r.left, r.top, r.right, r.top + 1},
            {r.left, r.top + 1, r.left + 1, r.bottom - 1},
            {r.right - 1, r.top + 1, r.right, r.bottom - 1},
            {r.left, r.bottom - 1, r.right, r.bottom},
        };
        for (const CRect& e : edges)
            view->InvalidateClientRect(e, true);
    } else {
        view->InvalidateClientRect(r, true);
    }
}

}  // namespace

// The spans view constant tables of static lifetime, so callers may keep them.
std::span<const CCommandBit> DrawModeCommands() { return kDrawModeCommands; }
std::span<const CCommandBit> DisplayOptionCommands() { return kDisplayOptionCommands; }
std::span<const CCommandBit> EditCommandBits() { return kEditCommandBits; }

void DrawTestPattern(CCanvas& canvas, int left, int top, int right, int bottom)
{
    uint32_t* bits = canvas.GetBits();
    if (!bits)
        return;
    // The window lies within the canvas as the view sets it; hold it there all the same.
    const CSize size = canvas.GetSize();
    // A zero or negative extent simply leaves the loops below without a pass.
    const int w = std::min(right - left, size.cx);
    const int h = std::min(bottom - top, size.cy);
    for (int j = 0; j < h; ++j) {
        // Red repeats every 256 rows: at top + j = 300 the low byte is 44, giving 0x2C0000.
        const uint32_t red = (static_cast<uint32_t>(top + j) & 0xFF) << 16;
        // Rows are a full canvas width apart, even when fewer than that many pixels are painted.
        uint32_t* row = bits + static_cast<size_t>(j) * size.cx;
        const uint32_t first = static_cast<uint32_t>(left) + red;
        int i = 0;
#if defined(__SSE2__)
        // Four rising values a store, four stores a step each from its own register: this pattern
        // fills every repaint without a picture, and one register stepped store after store holds
        // the stores to one a cycle.
        const __m128i step = _mm_set1_epi32(16);
        // The four registers start at first + 0, 4, 8 and 12, four consecutive values in each, so
        // together they cover 16 pixels.
        __m128i v0 = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(first)), _mm_setr_epi32(0, 1, 2, 3));
        __m128i v1 = _mm_add_epi32(v0, _mm_set1_epi32(4));
        __m128i v2 = _mm_add_epi32(v0, _mm_set1_epi32(8));
        __m128i v3 = _mm_add_epi32(v0, _mm_set1_epi32(12));
        // A row of 23 pixels takes one pass here, one pass of four below and three single pixels
        // at the end. The stores are unaligned because row may start at any pixel.
        for (; i + 16 <= w; i += 16) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), v0);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i + 4), v1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i + 8), v2);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i + 12), v3);
            v0 = _mm_add_epi32(v0, step);
            v1 = _mm_add_epi32(v1, step);
            v2 = _mm_add_epi32(v2, step);
            v3 = _mm_add_epi32(v3, step);
        }
        // v0 has moved on by 16 with every pass above, so it already holds the value for column i
        // and carries on alone.
        for (; i + 4 <= w; i += 4) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), v0);
            v0 = _mm_add_epi32(v0, _mm_set1_epi32(4));
        }
#endif
        // Finishes the last three pixels at most after the vector loops, or paints the whole row
        // where SSE2 is not compiled in.
        for (; i < w; ++i)
            row[i] = first + static_cast<uint32_t>(i);
    }
}

CLayer::CLayer(CLayerDocument* doc) : m_pDocument(doc) {}

// Defined here because destroying m_pCycled needs the complete CPaletteData, which the header only
// declares.
CLayer::~CLayer() = default;

// The result refers either to the caller's palette or to m_pCycled, which the next call during
// play overwrites, so it is for immediate use.
const CPaletteData& CLayer::DrawingPalette(const CPaletteData& palette)
{
    if (m_nCycleTime <= 0 || !HasCyclingRange(palette))
        return palette;
    // The copy is allocated the first time ranges play and then reused for later repaints.
    if (!m_pCycled)
        m_pCycled = std::make_unique<CPaletteData>();
    // Each call turns the unchanged palette by the whole time played, not the previous copy by a
    // step, so nothing accumulates between repaints.
    CycleColours(palette, m_nCycleTime, *m_pCycled);
    return *m_pCycled;
}

void CLayer::Draw(CCanvas& canvas, int left, int top, int right, int bottom)
{
    DrawTestPattern(canvas, left, top, right, bottom);
}

CSize CLayer::GetSize() { return {0, 0}; }
int CLayer::GetFrameCount() { return 1; }
CDataObject* CLayer::GetSelectedObject() { return nullptr; }
CPaletteData* CLayer::GetPalette() { return nullptr; }
// False tells the caller that the layer did not take the input; layers that handle it override
// these.
bool CLayer::OnLButtonDblClk(CLayerView*, UINT, int, int) { return false; }
bool CLayer::OnRButtonDblClk(CLayerView*, UINT, int, int) { return false; }
bool CLayer::OnLButtonDown(CLayerView*, UINT, int, int) { return false; }
bool CLayer::OnRButtonDown(CLayerView*, UINT, int, int) { return false; }
bool CLayer::OnMouseMove(CLayerView*, UINT, int, int) { return false; }
bool CLayer::OnLButtonUp(CLayerView*, UINT, int, int) { return false; }
bool CLayer::OnRButtonUp(CLayerView*, UINT, int, int) { return false; }
bool CLayer::OnTimer(CLayerView*, UINT) { return false; }
bool CLayer::OnChar(CLayerView*, UINT, UINT) { return false; }
void CLayer::DoCommand(UINT) {}

void CLayer::SetSelectionRect(CLayerView* view, int left, int top, int right, int bottom)
{
    // The old band has to be invalidated before m_rcSelection is overwritten, or its outline would
    // stay on screen.
    InvalidateOutline(view, view->DocumentToClient(m_rcSelection));
    m_rcSelection = {left, top, right, bottom};
    InvalidateOutline(view, view->DocumentToClient(m_rcSelection));
}

void DrawSelectionFrame(CCanvas& canvas, const CRect& r, uint32_t colour)
{
    // Without this an empty rectangle would still leave marks, since the edges below get their
    // thickness from the pixel offsets and not from r.
    if (r.IsRectEmpty())
        return;
    // Both y coordinates are r.top and the offset of 1 on the bottom edge alone gives the strip
    // its height; the other three edges work likewise, with -1 pulling the bottom and right strips
    // inside.
    canvas.FillRect(r.left, r.top, r.right, r.top, 0, 0, 0, 1, colour);
    canvas.FillRect(r.left, r.bottom, r.right, r.bottom, 0, -1, 0, 0, colour);
    canvas.FillRect(r.left, r.top, r.left, r.bottom, 0, 0, 1, 0, colour);
    canvas.FillRect(r.right, r.top, r.right, r.bottom, -1, 0, 0, 0, colour);
}

// Null both for a layer without a document and for a document without sheets, so callers need just
// one test before opening one.
CLayerSheets* CLayer::Sheets() const { return m_pDocument ? m_pDocument->Sheets() : nullptr; }
