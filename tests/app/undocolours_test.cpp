// A colour edited through the colour dialog is one undo step: by a double-click on a palette
// document's colour bar, and on a colour row of a sheet's Palette page (closed with OK or with
// Cancel, which keeps the colour as it always has). Undo and Redo give the colours before and
// after, the views with them, and the modified flag as saved; with no document open Undo and
// Redo name no step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "editorwindow.h"
#include "listclicks.h"
#include "host/qt/qtgrab.h"
#include "layers/bitmaplayer.h"
#include "layers/palettebarlayer.h"
#include "model/bitmap.h"
#include "model/palette.h"
#include "resources/resource.h"

namespace {

constexpr uint32_t kNew = 0xC0FFEE;

std::vector<uint32_t> Colours(const CPaletteData& p)
{
    std::vector<uint32_t> c;
    for (int i = 0; i < p.count; ++i)
        c.push_back(p.colours[i] & 0xFFFFFFu);
    return c;
}

void SixteenGreys(CPaletteData& palette)
{
    uint32_t colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = uint32_t(i) * 0x101010u;
    palette.SetColours(16, colours);
}

class UndoColours : public EditorWindowTest {
public:
    using Texts = std::pair<std::string, bool>;
    Texts Item(UINT id)
    {
        AfxIdleUpdate();
        const auto state = main->GetMenuItemState(id);
        return {state.text, state.enabled};
    }
    void Send(UINT command)
    {
        main->SendCommand(command);
        AfxPumpMessages(20);
    }
    // What the active view shows at document pixel at, repainted by what the edits asked for.
    uint32_t Shown(CPoint at)
    {
        AfxPumpMessages(20);
        CGessoView* view = ActiveView();
        at = at - view->GetDeviceScrollPosition();
        int w = 0, h = 0;
        const std::vector<uint32_t> shot = AfxGrabScreenArea(view, &w, &h);
        return at.x >= 0 && at.y >= 0 && at.x < w && at.y < h ? shot[size_t(at.y) * size_t(w) + size_t(at.x)] & 0xFFFFFFu
                                                              : 0xDEADBEEFu;
    }

    // A palette document of sixteen greys at 800 %: colour k covers document rows 8k to 8k + 7.
    CPaletteData* OpenPaletteDocument()
    {
        CPaletteData palette;
        SixteenGreys(palette);
        const std::string path = (dir / "colours.xml").string();
        CFilePath p;
        p.SetNarrow(path);
        EXPECT_EQ(palette.SaveFile(p), S_OK);
        if (!app.OpenDocumentFile(path.c_str()))
            return nullptr;
        auto* layer = TopLayer<CPaletteBarLayer>();
        if (!layer)
            return nullptr;
        main->SendCommand(ID_ZOOM_800);
        AfxPumpMessages(20);
        return &layer->m_palette;
    }
    // A double-click on colour k of the bar, through the mouse.
    void DoubleClickBar(int k)
    {
        CGessoView* view = ActiveView();
        const CPoint bar = CPoint(40, k * 8 + 3) - view->GetDeviceScrollPosition();
        for (MouseEventKind kind : {MouseEventKind::LButtonDown, MouseEventKind::LButtonUp,
                                    MouseEventKind::LButtonDblClk, MouseEventKind::LButtonUp})
            AfxSendMouseEvent(view, kind, bar);
        AfxPumpMessages(20);
    }
    void EditOnBar(bool) { DoubleClickBar(5); }

    // A 16 x 16 picture of colour 5 of sixteen greys.
    CPaletteData* OpenPicture()
    {
        CBitmapData picture;
        SixteenGreys(picture.palette);
        picture.image.Resize(16, 16, 8);
        picture.image.Fill(5);
        const std::string path = (dir / "picture.pcx").string();
        CFilePath p;
        p.SetNarrow(path);
        EXPECT_EQ(picture.SaveFile(p), S_OK);
        if (!app.OpenDocumentFile(path.c_str()))
            return nullptr;
        AfxPumpMessages(20);
        auto* layer = TopLayer<CBitmapLayer>();
        return layer ? &layer->m_bitmap.palette : nullptr;
    }
    // The picture's sheet opened, colour 5 double-clicked on its Palette page and answered with
    // the colour dialog's answer, then the sheet closed with OK or Cancel.
    void EditOnPalettePage(bool ok)
    {
        bool done = false;
        AfxRunLater([&] {
            auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            auto* tabs = sheet->findChild<QTabWidget*>();
            ASSERT_NE(tabs, nullptr);
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i).remove('&') == "Palette")
                    tabs->setCurrentIndex(i);
            QTreeWidget* list = tabs->currentWidget()->findChild<QTreeWidget*>();
            ASSERT_NE(list, nullptr);
            DoubleClickRow(list, 5);
            for (QPushButton* b : sheet->findChildren<QPushButton*>())
                if (b->text().remove('&') == (ok ? "OK" : "Cancel"))
                    b->click();
            done = true;
        });
        Send(ID_LAYER_PROPERTIES);
        EXPECT_TRUE(done);
    }
};

struct ColourCase {
    const char* name;
    CPaletteData* (UndoColours::*open)();
    void (UndoColours::*edit)(bool ok);
    bool ok;
    CPoint pixel;   // a document pixel drawn in colour 5
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class UndoEachColourEdit : public UndoColours, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(UndoEachColourEdit, IsOneStepThatUndoAndRedoWalkWithTheViewsAndTheFlag)
{
    const ColourCase& c = GetParam();
    CPaletteData* palette = (this->*c.open)();
    ASSERT_NE(palette, nullptr);
    CGessoDoc* doc = ActiveDocument();
    const std::vector<uint32_t> before = Colours(*palette);
    std::vector<uint32_t> after = before;
    after[5] = kNew;
    ASSERT_EQ(Shown(c.pixel), 0x505050u);

    services.m_nColourAnswer = kNew;
    (this->*c.edit)(c.ok);
    EXPECT_EQ(services.m_nColourDialogs, 1);
    EXPECT_EQ(Colours(*palette), after);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Shown(c.pixel), kNew);
    EXPECT_EQ(Item(ID_EDIT_UNDO), Texts("&Undo Colour\tCtrl+Z", true));

    Send(ID_EDIT_UNDO);
    EXPECT_EQ(Colours(*palette), before);
    EXPECT_FALSE(doc->IsModified()) << "back at the colours as opened";
    EXPECT_EQ(Shown(c.pixel), 0x505050u);
    EXPECT_FALSE(Item(ID_EDIT_UNDO).second) << "the colour was the only step; the sheet added none";
    EXPECT_EQ(Item(ID_EDIT_REDO), Texts("Re&do Colour\tCtrl+Y", true));

    Send(ID_EDIT_REDO);
    EXPECT_EQ(Colours(*palette), after);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Shown(c.pixel), kNew);

    // Saved with the new colour: undoing it is a change, redoing it is the saved state again.
    ASSERT_TRUE(doc->OnSaveDocument(doc->GetPathName().c_str()));
    EXPECT_FALSE(doc->IsModified());
    Send(ID_EDIT_UNDO);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Colours(*palette), before);
    Send(ID_EDIT_REDO);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(Colours(*palette), after);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, UndoEachColourEdit,
    ::testing::Values(
        ColourCase{"PaletteBar", &UndoColours::OpenPaletteDocument, &UndoColours::EditOnBar, true, CPoint(40, 5 * 8 + 3)},
        ColourCase{"PalettePageThenOK", &UndoColours::OpenPicture, &UndoColours::EditOnPalettePage, true, CPoint(2, 2)},
        ColourCase{"PalettePageThenCancel", &UndoColours::OpenPicture, &UndoColours::EditOnPalettePage, false,
                   CPoint(2, 2)}),
    [](const auto& info) { return std::string(info.param.name); });

// A dialog cancelled changes nothing and adds no step.
TEST_F(UndoColours, ACancelledColourDialogAddsNoStep)
{
    CPaletteData* palette = OpenPaletteDocument();
    ASSERT_NE(palette, nullptr);
    const std::vector<uint32_t> before = Colours(*palette);
    services.m_nColourAnswer = kNew;
    DoubleClickBar(5);
    services.m_nColourAnswer = -1;
    DoubleClickBar(2);
    EXPECT_EQ(services.m_nColourDialogs, 2);
    Send(ID_EDIT_UNDO);
    EXPECT_EQ(Colours(*palette), before) << "one Undo takes back the one colour edited";
    EXPECT_FALSE(Item(ID_EDIT_UNDO).second);
}

// The items of the last document's steps go back to their plain texts once no document is open.
TEST_F(UndoColours, WithNoDocumentUndoAndRedoNameNoStep)
{
    CPaletteData* palette = OpenPaletteDocument();
    ASSERT_NE(palette, nullptr);
    CGessoDoc* doc = ActiveDocument();
    services.m_nColourAnswer = kNew;
    DoubleClickBar(5);
    ASSERT_TRUE(doc->OnSaveDocument(doc->GetPathName().c_str()));
    services.m_nColourAnswer = 0x123456;
    DoubleClickBar(5);
    Send(ID_EDIT_UNDO);
    ASSERT_FALSE(doc->IsModified());
    EXPECT_EQ(Item(ID_EDIT_UNDO), Texts("&Undo Colour\tCtrl+Z", true));
    EXPECT_EQ(Item(ID_EDIT_REDO), Texts("Re&do Colour\tCtrl+Y", true));

    Send(ID_FILE_CLOSE);
    AfxIdleUpdate();
    ASSERT_EQ(ActiveDocument(), nullptr);
    EXPECT_EQ(Item(ID_EDIT_UNDO), Texts("&Undo\tCtrl+Z", false));
    EXPECT_EQ(Item(ID_EDIT_REDO), Texts("Re&do\tCtrl+Y", false));
}

}  // namespace
