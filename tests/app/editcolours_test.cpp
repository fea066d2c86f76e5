// Editing a palette's colours in the editor under the offscreen platform: a double-click on a
// palette document's colour bar opens the colour dialog, OK writes the colour, marks the
// document modified and the save writes it.
#include <gtest/gtest.h>

#include <string>

#include "editorwindow.h"
#include "layers/palettebarlayer.h"
#include "host/qt/qtgrab.h"
#include "model/palette.h"

namespace {

class EditColours : public EditorWindowTest {};

TEST_F(EditColours, DoubleClickOnABarEditsThatColourAndTheSaveWritesIt)
{
    const std::string path = (dir / "colours.xml").string();
    CFilePath p;
    p.SetNarrow(path);
    {
        CPaletteData palette;
        uint32_t colours[16];
        for (int i = 0; i < 16; ++i)
            colours[i] = uint32_t(i) * 0x101010u;
        palette.SetColours(16, colours);
        ASSERT_EQ(palette.SaveFile(p), S_OK);
    }
    ASSERT_NE(app.OpenDocumentFile(path.c_str()), nullptr);
    CGessoView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    CGessoDoc* doc = view->GetDocument();
    auto* layer = TopLayer<CPaletteBarLayer>();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(main->SendCommand(ID_ZOOM_800));   // colour k covers rows 8k to 8k + 7
    AfxPumpMessages(20);

    services.m_nColourAnswer = 0xC0FFEE;
    const CPoint bar(40, 5 * 8 + 3 - view->GetDeviceScrollPosition().y);
    AfxSendMouseEvent(view, MouseEventKind::LButtonDown, bar);
    AfxSendMouseEvent(view, MouseEventKind::LButtonUp, bar);
    AfxSendMouseEvent(view, MouseEventKind::LButtonDblClk, bar);
    AfxSendMouseEvent(view, MouseEventKind::LButtonUp, bar);
    AfxPumpMessages(20);
    EXPECT_EQ(services.m_nColourDialogs, 1);
    EXPECT_EQ(services.m_uColourShown, 0x505050u);
    EXPECT_EQ(layer->m_palette.colours[5] & 0xFFFFFFu, 0xC0FFEEu);
    EXPECT_EQ(layer->m_palette.colours[4] & 0xFFFFFFu, 0x404040u);
    EXPECT_TRUE(doc->IsModified());

    // The bar shows the new colour.
    view->Invalidate(false);
    AfxPumpMessages(20);
    int w = 0, h = 0;
    const std::vector<uint32_t> shot = AfxGrabClientArea(view, &w, &h);
    ASSERT_GT(h, bar.y);
    EXPECT_EQ(shot[size_t(bar.y) * size_t(w) + size_t(bar.x)] & 0xFFFFFFu, 0xC0FFEEu);

    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    CPaletteData back;
    ASSERT_EQ(back.LoadFile(p), S_OK);
    EXPECT_EQ(back.colours[5] & 0xFFFFFFu, 0xC0FFEEu);
}

}  // namespace
