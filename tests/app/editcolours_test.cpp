// Editing a palette's colours in the editor under the offscreen platform: a double-click on a
// palette document's colour bar, or on a colour row of the Palette page of a bitmap's, a map's
// or an object map's sheet, opens the colour dialog; OK writes the colour, marks the document
// modified, repaints every view, and the save writes it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

#include "editorwindow.h"
#include "listclicks.h"
#include "qtservices.h"
#include "sampledocuments.h"
#include "host/qt/qtgrab.h"
#include "layers/animationlayer.h"
#include "layers/bitmaplayer.h"
#include "layers/maplayer.h"
#include "layers/palettebarlayer.h"
#include "model/bitmap.h"
#include "model/charset.h"
#include "model/map.h"
#include "model/objectmap.h"
#include "model/palette.h"
#include "model/tilemapconvert.h"
#include "model/typeregistry.h"

namespace {

using namespace sample;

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

// ---- Through the Palette page of the layer's own sheet, with the framework's colour dialog ----

// Headless answers for everything but the colour dialog, which is the framework's own.
class RealColourDialog : public CHeadlessServices {
public:
    bool ChooseColour(const char* title, uint32_t& colour, const std::function<uint32_t(uint32_t)>& snap) override
    {
        m_strColourTitle = title ? title : "";
        ++m_nColourDialogs;
        return g_qtServices->ChooseColour(title, colour, snap);
    }
};

// A modal dialog of the given class, once it is up.
template <class Dialog>
Dialog* ModalOf()
{
    return qobject_cast<Dialog*>(QApplication::activeModalWidget());
}

// The palette a file reads back with, through the same document kinds.
CPaletteData Reloaded(const std::string& path)
{
    CFilePath p;
    p.SetNarrow(path);
    if (path.ends_with(".pcx")) {
        CBitmapData bitmap;
        EXPECT_EQ(bitmap.LoadFile(p), S_OK);
        return bitmap.palette;
    }
    if (path.ends_with("map.xml")) {
        CMapAnimation map;
        EXPECT_EQ(map.LoadFile(p), S_OK);
        return map.palette;
    }
    CAnimation objects;
    EXPECT_EQ(objects.LoadFile(p), S_OK);
    return objects.palette;
}

struct SheetCase {
    const char* name;
    std::function<std::string(const std::filesystem::path&)> write;
    // What colour 0's row says; a document without a system of its own follows the last one
    // checked, which an earlier case may have left.
    const char* colour0;
};

class PalettePageColours : public EditColours, public ::testing::WithParamInterface<SheetCase> {
protected:
    void SetUp() override
    {
        EditColours::SetUp();
        AfxSetHostServices(&dialogs);
    }

    // Opens the layer's sheet, double-clicks colour row on its Palette page and picks pick in the
    // colour dialog; returns what the dialog showed after the pick and what the row 0 and row
    // said, and closes the sheet with OK.
    struct Seen {
        QString colour0, colour0Tip, row;
        uint32_t shown = 0;
        bool sheet = false, dialog = false;
    };
    Seen EditOnPalettePage(int row, uint32_t pick)
    {
        Seen seen;
        AfxRunLater([&] {
            auto* sheet = ModalOf<QDialog>();
            ASSERT_NE(sheet, nullptr);
            seen.sheet = true;
            auto* tabs = sheet->findChild<QTabWidget*>();
            ASSERT_NE(tabs, nullptr);
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i).remove('&') == "Palette")
                    tabs->setCurrentIndex(i);
            ASSERT_EQ(tabs->tabText(tabs->currentIndex()).remove('&'), "Palette");
            QTreeWidget* list = tabs->currentWidget()->findChild<QTreeWidget*>();
            ASSERT_NE(list, nullptr);
            ASSERT_GT(list->topLevelItemCount(), row);
            seen.colour0 = list->topLevelItem(0)->text(0);
            // A note longer than its column is read whole where the mouse rests on it.
            if (list->fontMetrics().horizontalAdvance(seen.colour0) + 8 > list->columnWidth(0))
                seen.colour0Tip = list->topLevelItem(0)->toolTip(0);
            else
                seen.colour0Tip = seen.colour0;
            AfxRunLater([&] {
                auto* dialog = ModalOf<QColorDialog>();
                ASSERT_NE(dialog, nullptr);
                seen.dialog = true;
                dialog->setCurrentColor(QColor::fromRgb(QRgb(pick)));
                seen.shown = uint32_t(dialog->currentColor().rgb()) & 0xFFFFFFu;
                dialog->accept();
            });
            DoubleClickRow(list, row);
            seen.row = list->topLevelItem(row)->text(1) + "," + list->topLevelItem(row)->text(2) + "," +
                       list->topLevelItem(row)->text(3);
            for (QPushButton* b : sheet->findChildren<QPushButton*>())
                if (b->text().remove('&') == "OK")
                    b->click();
        });
        main->SendCommand(ID_LAYER_PROPERTIES);
        AfxPumpMessages(20);
        return seen;
    }

    RealColourDialog dialogs;
};

TEST_P(PalettePageColours, ColourEditedOnThePalettePageReachesEveryViewAndTheSave)
{
    const SheetCase& c = GetParam();
    const std::string path = c.write(dir.path());
    ASSERT_NE(app.OpenDocumentFile(path.c_str()), nullptr);
    CGessoView* first = ActiveView();
    ASSERT_NE(first, nullptr);
    CGessoDoc* doc = first->GetDocument();
    CPaletteData* palette = PaletteOf(doc->GetActiveLayer());
    ASSERT_NE(palette, nullptr);
    auto* child = dynamic_cast<CChildFrame*>(first->GetParentFrame());
    ASSERT_NE(child, nullptr);
    child->SendCommand(ID_WINDOW_SPLIT);
    AfxPumpMessages(20);
    ASSERT_EQ(doc->GetViews().size(), 4u);

    // What every pane shows at document pixel (2, 2), left there by the repaints so far.
    auto shown = [&] {
        AfxPumpMessages(30);
        std::vector<uint32_t> colours;
        for (CView* v : doc->GetViews()) {
            auto* view = dynamic_cast<CGessoView*>(v);
            const CPoint at = CPoint(2, 2) - view->GetDeviceScrollPosition();
            int w = 0, h = 0;
            const std::vector<uint32_t> screen = AfxGrabScreenArea(view, &w, &h);
            colours.push_back(at.x >= 0 && at.y >= 0 && at.x < w && at.y < h ? screen[size_t(at.y) * size_t(w) + size_t(at.x)] & 0xFFFFFFu
                                                                             : 0xDEADBEEFu);
        }
        return colours;
    };
    const std::vector<uint32_t> before = shown();
    int index = -1;
    for (int i = 0; i < palette->count; ++i)
        if ((palette->colours[i] & 0xFFFFFFu) == before[0])
            index = i;
    ASSERT_GE(index, 1) << std::hex << before[0];
    EXPECT_EQ(before, std::vector<uint32_t>(4, before[0]));
    ASSERT_FALSE(doc->IsModified());

    constexpr uint32_t kNew = 0xC0FFEE;
    const Seen seen = EditOnPalettePage(index, kNew);
    EXPECT_TRUE(seen.sheet);
    EXPECT_TRUE(seen.dialog);
    EXPECT_EQ(dialogs.m_nColourDialogs, 1);
    if (c.colour0) {
        EXPECT_EQ(seen.colour0.toStdString(), c.colour0);
        EXPECT_EQ(seen.colour0Tip.toStdString(), c.colour0) << "the whole note, cut or not";
    }
    EXPECT_EQ(seen.row.toStdString(), "192,255,238");
    EXPECT_EQ(palette->colours[index] & 0xFFFFFFu, kNew);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(shown(), std::vector<uint32_t>(4, kNew));

    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    const CPaletteData back = Reloaded(path);
    ASSERT_GT(back.count, index);
    EXPECT_EQ(back.colours[index] & 0xFFFFFFu, kNew);
    for (int i = 0; i < back.count; ++i)
        if (i != index) {
            EXPECT_EQ(back.colours[i] & 0xFFFFFFu, palette->colours[i] & 0xFFFFFFu) << i;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, PalettePageColours,
    ::testing::Values(SheetCase{"Bitmap", WriteBitmap, nullptr},
                      SheetCase{"MegadriveMap", [](const auto& d) { return WriteMap(d, kSystemMegadrive); },
                                "0 (transparent on Megadrive)"},
                      SheetCase{"MasterSystemMap", [](const auto& d) { return WriteMap(d, kSystemMasterSystem); }, "0"},
                      SheetCase{"ObjectMap", WriteObjectMap, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// While a system is checked the dialog keeps every colour picked to one the system shows, and
// says which system; without a check a colour stays as picked.
TEST_F(PalettePageColours, WhileASystemIsCheckedTheColourDialogSnapsToItsColours)
{
    const std::string path = WriteMap(dir.path(), kSystemMegadrive);
    ASSERT_NE(app.OpenDocumentFile(path.c_str()), nullptr);
    CGessoDoc* doc = ActiveDocument();
    ASSERT_NE(doc, nullptr);
    CPaletteData* palette = PaletteOf(doc->GetActiveLayer());
    ASSERT_NE(palette, nullptr);
    const CSystemRecord& megadrive = *TypeRegistry().FindSystem(kSystemMegadrive);

    constexpr uint32_t kPick = 0x204060;
    Seen seen = EditOnPalettePage(1, kPick);
    EXPECT_EQ(seen.shown, kPick);
    EXPECT_EQ(dialogs.m_strColourTitle, "Colour 1");
    EXPECT_EQ(palette->colours[1] & 0xFFFFFFu, kPick);

    ASSERT_TRUE(doc->StartCheck(megadrive));
    seen = EditOnPalettePage(2, kPick);
    EXPECT_EQ(dialogs.m_strColourTitle, "Colour 2 (Megadrive colours)");
    // 3 bits a channel: 0x20 and 0x40 lie nearest 0x24 and 0x49, 0x60 nearest 0x6D.
    EXPECT_EQ(seen.shown, 0x24496Du);
    EXPECT_EQ(palette->colours[2] & 0xFFFFFFu, 0x24496Du);
}

}  // namespace
