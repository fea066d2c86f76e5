// The palette-bar layer: a bar per colour at every zoom, grey below the last, and opening palettes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "support/scratchdir.h"
#include "support/standin.h"
#include "host/hostservices.h"
#include "host/propsheet.h"
#include "layers/layersheets.h"
#include "layers/palettebarlayer.h"
#include "propsheets/sheets.h"
#include "resources/resource.h"
#include "resources/resources.h"
#include "view/gessoview.h"

namespace {

// Draws palettes as horizontal bars and compares canvas pixels with colours worked out from the
// palette index. Colour and MakeColours fill a palette so that a pixel tells which entry it came
// from. The BarCase table drives Draw directly at several zooms, while the document test goes from
// a saved file through BuildFromFile to DrawDocument. The last test installs host services and a
// modal hook that outlive a single call, and takes both out again.
constexpr uint32_t kGrey = 0xFF505050;

// Gives a different colour for each index used here, none of them 0 or kGrey: index 0 is
// 0x00010203 and index 15 is 0x00102030.
uint32_t Colour(int i) { return 0x00010203u * uint32_t(i + 1); }

void MakeColours(CPaletteData& palette, int n)
{
    std::vector<uint32_t> colours;
    for (int i = 0; i < n; ++i)
        colours.push_back(Colour(i));
    palette.SetColours(n, colours.data());
}

struct BarCase {
    const char* name;
    int colours;
    int num, den;
    int top;           // first zoomed row of the window
    int row;           // canvas row
    uint32_t colour;
};

class PaletteBars : public ::testing::TestWithParam<BarCase> {};

TEST_P(PaletteBars, RowShowsColourRowTimesDenOverNumAcrossTheWholeWidth)
{
    const BarCase& c = GetParam();
    CPaletteBarLayer layer(nullptr);
    MakeColours(layer.m_palette, c.colours);
    const CRect window(40, c.top, 45, c.top + 80);   // the bars ignore the document's width
    CCanvas canvas;
    canvas.Create(window.Width(), window.Height());
    canvas.SetZoom(c.num, c.den);
    canvas.SetWindow(0, 0, window);
    layer.Draw(canvas, window.left, window.top, window.right, window.bottom);
    const uint32_t* row = canvas.GetBits() + c.row * window.Width();
    // Compares all five pixels of the row at once, so a bar that stops short of either edge fails.
    EXPECT_EQ(std::vector<uint32_t>(row, row + window.Width()), std::vector<uint32_t>(size_t(window.Width()), c.colour));
}

// The expected index is (top + row) * den / num, cut to a whole number: row 15 at 4/1 gives 3, row
// 5 at 1/8 gives 40, and row 8 at 1/2 gives 16, one past the last of 16 colours and so grey.
INSTANTIATE_TEST_SUITE_P(Zooms, PaletteBars, ::testing::Values(
    BarCase{"At400Colour3FirstRow", 16, 4, 1, 0, 12, Colour(3)},
    BarCase{"At400Colour3LastRow", 16, 4, 1, 0, 15, Colour(3)},
    BarCase{"At400LastColour", 16, 4, 1, 0, 63, Colour(15)},
    BarCase{"At400GreyBelow", 16, 4, 1, 0, 64, kGrey},
    BarCase{"At100Scrolled", 16, 1, 1, 10, 0, Colour(10)},
    BarCase{"At12EveryEighth", 256, 1, 8, 0, 5, Colour(40)},
    BarCase{"At50GreyPastTheEnd", 16, 1, 2, 0, 8, kGrey},
    BarCase{"EmptyPaletteIsGrey", 0, 1, 1, 0, 0, kGrey}),
    [](const ::testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

TEST(PaletteBarLayer, SizeIsOnePixelOfHeightPerColour)
{
    CPaletteBarLayer layer(nullptr);
    EXPECT_EQ(layer.GetSize(), CSize(0, 0));
    MakeColours(layer.m_palette, 16);
    EXPECT_EQ(layer.GetSize(), CSize(0, 16));
    EXPECT_EQ(layer.GetPalette(), &layer.m_palette);
}

TEST(PaletteDocument, PaletteFileOpensAsBarsAndDrawsThemAt400Percent)
{
    ScratchDir dir;
    CPaletteData saved;
    MakeColours(saved, 16);
    ASSERT_GE(saved.SaveFile(dir.Path("colours.xml")), 0);

    CHeadlessDocument host;
    ASSERT_GE(host.doc->BuildFromFile(dir.Path("colours.xml")), 0);
    auto* layer = dynamic_cast<CPaletteBarLayer*>(host.doc->m_layers.back());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->m_strName, "Palette Bars");
    EXPECT_EQ(host.doc->m_strLayerText, "Layer 1: Palette Bars");

    CCanvas canvas;
    canvas.Create(6, 70);
    canvas.SetZoom(4, 1);
    DrawDocument(*host.doc, canvas, {0, 0}, {0, 0, 6, 70}, nullptr);
    // Row 4k + 3 is the last of bar k's four rows and column 5 the last of six: k = 7 reads row
    // 31.
    for (int k : {0, 7, 15})
        EXPECT_EQ(canvas.GetBits()[(4 * k + 3) * 6 + 5], Colour(k)) << k;
    // Sixteen bars of four rows fill rows 0 to 63, so row 64 is the first below them.
    EXPECT_EQ(canvas.GetBits()[64 * 6], kGrey);
}

TEST(PaletteBarLayer, LayerPropertiesOpensTheSheetAndOtherBitsSayNotImplemented)
{
    CHeadlessServices services;
    AfxSetHostServices(&services);
    CHeadlessDocument host;
    auto* layer = new CPaletteBarLayer(host.doc);
    host.doc->m_layers.push_back(layer);
    std::vector<std::string> sheets;
    const CSheetsGiven given(&PropertySheets());
    // The hook notes the caption and answers IDCANCEL in place of a user.
    CPropertySheet::SetModalHook([&](CPropertySheet& sheet) {
        sheets.push_back(sheet.GetCaption());
        return IDCANCEL;
    });
    layer->DoCommand(EditCommand::LayerProperties);
    // The hook holds a reference to the local list, so it must not outlast this test.
    CPropertySheet::SetModalHook(nullptr);
    EXPECT_EQ(sheets, std::vector<std::string>{"Palette Bar Properties"});
    EXPECT_EQ(services.m_nMessageCount, 0);
    layer->DoCommand(EditCommand::Delete);
    EXPECT_EQ(services.m_strLastMessage, LoadResString(IDS_NOT_IMPLEMENTED));
    AfxSetHostServices(nullptr);
}

}  // namespace
