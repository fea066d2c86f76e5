// CLayer: one layer of a document's stack, the base of every layer kind and itself the Default layer.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "canvas/canvas.h"
#include "canvas/geometry.h"
#include "host/afx.h"
#include "host/cstring.h"

class CCanvas;
class CDataObject;
class CLayerDocument;
class CLayerSheets;
class CLayerView;
class CPaletteData;

// Draw modes: m_nDrawMode holds one of these bits, m_nDrawModes those a layer supports.
namespace DrawMode {
constexpr int Select = 1;
constexpr int Draw = 2;
constexpr int Rectangle = 4;
constexpr int ReplaceAll = 16;   // 8 is not used
constexpr int Lasso = 32;
constexpr int Sprite = 64;
constexpr int Box = 128;
constexpr int BoxOffsets = 256;
constexpr int Path = 512;
constexpr int Fill = 1024;
constexpr int Line = 2048;
constexpr int Ellipse = 4096;
constexpr int Eraser = 8192;
constexpr int Pick = 16384;
}  // namespace DrawMode

// Display options: m_nDisplayFlags holds those switched on, m_nDisplayOptions those supported.
namespace DisplayOption {
constexpr int Grid = 1;
constexpr int ShowText = 2;
constexpr int Attributes = 4;
}  // namespace DisplayOption

// Edit-command bits: m_nCommands holds those a layer carries out; DoCommand gets one at a time.
namespace EditCommand {
constexpr int Cut = 1;   // enables Cut only; Cut itself sends Copy, then Delete
constexpr int Copy = 2;
constexpr int Paste = 4;
constexpr int Delete = 8;
constexpr int SelectAll = 16;
constexpr int Mirror = 32;
constexpr int Flip = 64;
constexpr int AlignToGrid = 128;
constexpr int MoveObjects = 256;
constexpr int PurgeObjects = 512;
constexpr int SortObjects = 1024;
constexpr int Increment = 2048;
constexpr int Decrement = 4096;
constexpr int FrameProperties = 8192;
constexpr int InsertFrame = 0x4000;
constexpr int DeleteFrame = 0x8000;
constexpr int LayerProperties = 0x10000;
}  // namespace EditCommand

// A menu command and the layer bit it stands for.
struct CCommandBit {
    UINT command;
    int bit;
};
// The draw-mode, display-option and edit commands with their bits, in menu order.
std::span<const CCommandBit> DrawModeCommands();
std::span<const CCommandBit> DisplayOptionCommands();
std::span<const CCommandBit> EditCommandBits();   // Cut is listed with bit 1, its enabling bit

class CLayer {
public:
    // States in the stack: a Hidden layer is neither drawn nor given input; only the Active one
    // gets mouse, keyboard and commands. 1 is not used.
    enum State { Hidden = 0, Normal = 2, Active = 3 };

    explicit CLayer(CLayerDocument* doc);
    virtual ~CLayer();
    CLayer(const CLayer&) = delete;
    CLayer& operator=(const CLayer&) = delete;

    // Paints the rectangle of the zoomed layer plane the canvas window holds; canvas pixel
    // (0, 0) is (left, top). The Default layer paints its test pattern.
    virtual void Draw(CCanvas& canvas, int left, int top, int right, int bottom);
    // Extent in document pixels.
    virtual CSize GetSize();
    virtual int GetFrameCount();
    // The object Properties edits, or null.
    virtual CDataObject* GetSelectedObject();
    // The palette Convert to Palette copies, or null.
    virtual CPaletteData* GetPalette();
    // Mouse input in document pixels (client point plus scroll position over the zoom, truncated
    // toward zero; the layer offset not applied). True when the layer took it.
    virtual bool OnLButtonDblClk(CLayerView* view, UINT flags, int x, int y);
    virtual bool OnRButtonDblClk(CLayerView* view, UINT flags, int x, int y);
    virtual bool OnLButtonDown(CLayerView* view, UINT flags, int x, int y);
    virtual bool OnRButtonDown(CLayerView* view, UINT flags, int x, int y);
    virtual bool OnMouseMove(CLayerView* view, UINT flags, int x, int y);
    virtual bool OnLButtonUp(CLayerView* view, UINT flags, int x, int y);
    virtual bool OnRButtonUp(CLayerView* view, UINT flags, int x, int y);
    virtual bool OnTimer(CLayerView* view, UINT timerId);
    virtual bool OnChar(CLayerView* view, UINT ch, UINT repeat);
    // Called only with a bit that m_nCommands holds.
    virtual void DoCommand(UINT commandBit);

    // The property sheets, through the document; null without them.
    CLayerSheets* Sheets() const;

    // Replaces the rubber band (document pixels) and repaints the old and the new one in view.
    void SetSelectionRect(CLayerView* view, int left, int top, int right, int bottom);

    // The colours to draw with: palette itself, or while the document plays its colour ranges
    // (m_nCycleTime above 0) a copy with every range that turns turned that far. The model's
    // colours never change, so a pause shows them and a save writes them as they were.
    const CPaletteData& DrawingPalette(const CPaletteData& palette);

    CLayerDocument* m_pDocument;             // owning document
    CString m_strName = "Default";           // title shown in the layer pane
    CDataObject* m_pDataObject = nullptr;    // the model the layer owns; null for the Default layer
    bool m_bOpaque = true;                   // covers everything below it
    int m_nDrawMode = DrawMode::Select;      // current draw mode, 0 for none
    int m_nDrawModes = DrawMode::Select;     // draw modes supported
    int m_nDisplayFlags = 0;                 // display options switched on
    int m_nDisplayOptions = 0;               // display options supported
    int m_nCommands = 0;                     // edit commands supported
    CPoint m_ptAnchor;                       // where the current drag began (document pixels)
    CPoint m_ptLast;                         // last point of the current drag
    CRect m_rcSelection;                     // rubber band in document pixels; empty at (0, 0) at first
    double m_dParallaxX = 1.0;               // scroll factors: 1.0 scrolls with the view
    double m_dParallaxY = 1.0;
    int m_nState = Normal;
    int m_nOffsetX = 0;                      // set by the view before each Draw
    int m_nOffsetY = 0;
    int m_nFrame = 0;                        // current frame
    const CPaletteData* m_pCyclePalette = nullptr;   // the palette Draw uses, whose ranges play
    int64_t m_nCycleTime = 0;                // microseconds the colour ranges have played; 0 at rest

private:
    std::unique_ptr<CPaletteData> m_pCycled;  // DrawingPalette's turned copy
};

// The Default layer's test pattern over the canvas window (left, top, right, bottom) of the
// zoomed plane: x runs through blue and green, the low eight bits of y through red. The bitmap
// layer paints it too while its picture is empty.
void DrawTestPattern(CCanvas& canvas, int left, int top, int right, int bottom);

// The frame of a selection rectangle r of the zoomed plane: one canvas pixel just inside it on
// each side; nothing for an empty one.
void DrawSelectionFrame(CCanvas& canvas, const CRect& r, uint32_t colour);
