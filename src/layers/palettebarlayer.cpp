// CPaletteBarLayer: the palette's colours as horizontal bars, colour 0 at the top.
#include "layers/palettebarlayer.h"

#include <algorithm>

#include "canvas/canvas.h"
#include "host/hostservices.h"
#include "layers/layerdocument.h"
#include "layers/layersheets.h"
#include "resources/resource.h"

// Shows m_palette as one bar per colour and passes edits of it on to the document or the property
// sheets. The base's data object and cycle palette pointers both lead to this member. Draw turns
// each canvas row back into a colour index through the zoom, while a double-click's y already is
// the index.
CPaletteBarLayer::CPaletteBarLayer(CLayerDocument* doc) : CLayer(doc)
{
    m_strName = "Palette Bars";
    m_pDataObject = &m_palette;
    m_pCyclePalette = &m_palette;
    m_nCommands = EditCommand::LayerProperties;
}

CSize CPaletteBarLayer::GetSize() { return {0, std::max(m_palette.count, 0)}; }

CPaletteData* CPaletteBarLayer::GetPalette() { return &m_palette; }

void CPaletteBarLayer::Draw(CCanvas& canvas, int left, int top, int right, int bottom)
{
    uint32_t* bits = canvas.GetBits();
    if (!bits)
        return;
    const CSize size = canvas.GetSize();
    const int width = std::min(right - left, size.cx);
    const int height = std::min(bottom - top, size.cy);
    if (width <= 0)
        return;
    const int num = canvas.GetZoomNum();
    const int den = canvas.GetZoomDen();
    const CPaletteData& palette = DrawingPalette(m_palette);
    // No colour table counts as no colours, and a count above the capacity is cut, so k stays
    // inside the array.
    const int64_t count = palette.colours ? std::clamp(palette.count, 0, palette.capacity) : 0;
    for (int r = 0; r < height; ++r) {
        const int64_t y = int64_t(top) + r;
        // At zoom 8:1, rows 16 to 23 give colour 2; 64 bits keep the product from overflowing.
        const int64_t k = y * den / num;
        // Division truncates towards zero, so row -3 at 8:1 also gives k = 0; testing y keeps it
        // grey.
        const uint32_t colour = y >= 0 && k < count ? palette.colours[k] : kSurroundColour;
        uint32_t* out = bits + size_t(r) * size_t(size.cx);
        FillPixels(out, width, colour);
    }
}

bool CPaletteBarLayer::OnLButtonDblClk(CLayerView*, UINT, int, int y)
{
    // One document pixel of height per colour.
    if (!m_pDocument || y < 0 || y >= std::min(m_palette.count, m_palette.capacity))
        return false;
    m_pDocument->EditPaletteColour(m_palette, y);
    return true;
}

void CPaletteBarLayer::DoCommand(UINT commandBit)
{
    if (commandBit == static_cast<UINT>(EditCommand::LayerProperties) && m_pDocument) {
        if (CLayerSheets* sheets = Sheets())
            sheets->PaletteBar(*m_pDocument, m_palette);
        return;
    }
    AfxMessageBox(IDS_NOT_IMPLEMENTED, MB_OK);
}
