// The new-document commands under the offscreen platform: their dialogs' values and validation, the
// documents they make, Convert to Palette's enabling, and a new bitmap painted, saved and reopened.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "editorwindow.h"
#include "app/newdocuments.h"
#include "host/dialogdata.h"
#include "layers/animationlayer.h"
#include "layers/bitmaplayer.h"
#include "layers/maplayer.h"
#include "layers/palettebarlayer.h"
#include "model/systemcolours.h"
#include "support/casename.h"

namespace {

namespace fs = std::filesystem;

// What MakeDefault gives colour 1: (47, 123, 197).
constexpr uint32_t kGeneratedColour1 = 0x2F7BC5;

class NewDocuments : public EditorWindowTest {
protected:
    // A dialog hook that types the texts into their controls and presses OK.
    static std::function<int(CDialog&)> TypeAndOK(std::initializer_list<std::pair<UINT, const char*>> texts)
    {
        // The hook owns copies of the texts. The list's array and a pointer such as a temporary
        // string's c_str() last only as long as the calling expression, while the returned
        // function may be kept longer.
        std::vector<std::pair<UINT, std::string>> typed(texts.begin(), texts.end());
        return [typed](CDialog& dlg) {
            for (const auto& [id, text] : typed)
                dlg.SetItemText(id, text.c_str());
            dlg.OnOK();
            return IDOK;
        };
    }
};

TEST_F(NewDocuments, NewBitmapWithTheDefaultsIsA256By256BitmapOfDepth8)
{
    // The dialog exists only while the command runs, so the hook copies its values out here and
    // they are checked after Run returns.
    CString width, height, depthText;
    int depth = -1;
    Run(ID_FILE_NEW_BITMAP, [&](CDialog& dlg) {
        width = dlg.GetItemText(IDC_NEW_WIDTH);
        height = dlg.GetItemText(IDC_NEW_HEIGHT);
        depth = dlg.GetItemSel(IDC_NEW_DEPTH);
        depthText = dlg.GetItemString(IDC_NEW_DEPTH, depth);
        dlg.OnOK();
        return IDOK;
    });
    EXPECT_EQ(width, "256");
    EXPECT_EQ(height, "256");
    EXPECT_EQ(depthText, "8 bits (256 colours)");

    CGessoDoc* doc = ActiveDocument();
    ASSERT_NE(doc, nullptr);
    // Layer 0 lies under every new document's content, so the bitmap is the second layer and the
    // status text, which counts from 0, calls it Layer 1.
    ASSERT_EQ(doc->m_layers.size(), 2u);
    auto* layer = TopLayer<CBitmapLayer>();
    ASSERT_NE(layer, nullptr);
    const CCharacter& image = layer->m_bitmap.image;
    EXPECT_EQ(image.sizex, 256);
    EXPECT_EQ(image.sizey, 256);
    EXPECT_EQ(image.numplanes, 8);
    const std::vector<int32_t> values = image.Values();
    EXPECT_EQ(std::count(values.begin(), values.end(), 0), 256 * 256);
    EXPECT_EQ(layer->m_bitmap.palette.ColourAt(1), kGeneratedColour1);
    EXPECT_EQ(doc->m_strLayerText, "Layer 1: Bitmap");
    EXPECT_EQ(layer->m_nState, CLayer::Active);
    EXPECT_EQ(doc->m_sizeDocument, CSize(256, 256));
    // Making the document does not count as a change to it. Its path stays empty too, which is
    // what later makes Save ask for a name.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(doc->GetPathName().empty());
    EXPECT_TRUE(layer->m_bitmap.filePath.IsEmpty());
    EXPECT_EQ(main->GetMenuItemState(ID_FILE_CONVERT_PALETTE).enabled, true);
}

// The Spectrum's screen from the "Screen:" list: its size and depth in the fields, its 16 colours,
// its attribute cells as the grid; saved as a screen of 6912 bytes.
TEST_F(NewDocuments, NewBitmapOffersTheSpectrumScreenInItsColours)
{
    CString width, height, depthText;
    Run(ID_FILE_NEW_BITMAP, [&](CDialog& dlg) {
        EXPECT_EQ(dlg.GetItemSel(IDC_NEW_SCREEN), 0);
        dlg.SetItemSel(IDC_NEW_SCREEN, 1);
        // Reports the choice to the dialog as a pick by the user would. The size and depth are
        // read only after this, because they are expected to follow the chosen screen.
        dlg.NotifyControl(IDC_NEW_SCREEN, CBN_SELCHANGE);
        width = dlg.GetItemText(IDC_NEW_WIDTH);
        height = dlg.GetItemText(IDC_NEW_HEIGHT);
        depthText = dlg.GetItemString(IDC_NEW_DEPTH, dlg.GetItemSel(IDC_NEW_DEPTH));
        dlg.OnOK();
        return IDOK;
    });
    EXPECT_EQ(width, "256");
    EXPECT_EQ(height, "192");
    EXPECT_EQ(depthText, "4 bits (16 colours)");
    auto* layer = TopLayer<CBitmapLayer>();
    ASSERT_NE(layer, nullptr);
    const CBitmapData& bitmap = layer->m_bitmap;
    EXPECT_EQ(bitmap.image.sizex, 256);
    EXPECT_EQ(bitmap.image.sizey, 192);
    EXPECT_EQ(bitmap.image.numplanes, 4);
    ASSERT_EQ(bitmap.palette.count, 16);
    // The mask drops the top byte, so only the 24 colour bits are compared.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(bitmap.palette.ColourAt(i) & 0xFFFFFF, ZxSpectrumColours()[size_t(i)]) << i;
    EXPECT_EQ(bitmap.gridx, 8);
    const CFilePath path = PathOf(dir / "screen.scr");
    EXPECT_EQ(layer->m_bitmap.SaveFile(path), S_OK);
    // The screen holds 256 x 192 pixels at one bit each, 6144 bytes, followed by one attribute
    // byte for each of the 32 x 24 cells, 768 bytes: 6912 together.
    EXPECT_EQ(fs::file_size(dir / "screen.scr"), 6912u);
}

// The dialog as the user sees it: typed values, the depth list, a refused width, then OK.
TEST_F(NewDocuments, TheNewBitmapWindowTakesWhatIsTypedAndRefusesAWidthOf0)
{
    // Set once the queued function has found the dialog. Without the check on it at the end, a
    // function that never ran would leave the checks inside it silently skipped.
    bool ran = false;
    // Queued before the command is sent, because SendCommand does not return until the dialog
    // closes; the function runs inside the dialog's own event loop. No modal hook is set here, so
    // the real window appears.
    AfxRunLater([&]() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ran = true;
        EXPECT_EQ(dialog->windowTitle(), "Create New Bitmap");
        QList<QLineEdit*> fields = dialog->findChildren<QLineEdit*>();
        QComboBox* depth = dialog->findChild<QComboBox*>();
        QPushButton* ok = nullptr;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == "OK") ok = b;
        ASSERT_EQ(fields.size(), 2);
        ASSERT_NE(depth, nullptr);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(fields[0]->text(), "256");
        EXPECT_EQ(depth->count(), 6);
        EXPECT_EQ(depth->currentText(), "8 bits (256 colours)");

        // Selecting the whole text first makes the insert replace it; otherwise "0" would be added
        // to the 256 already there.
        fields[0]->selectAll();
        fields[0]->insert("0");
        ok->click();
        EXPECT_TRUE(dialog->isVisible());
        // The headless services answer the refusal's message at once, so click returns and the
        // test can go on typing in the same dialog.
        EXPECT_EQ(services.m_nMessageCount, 1);

        fields[0]->selectAll();
        fields[0]->insert("48");
        // The last of the six depths, 32 bits per pixel. The height is never typed, so the bitmap
        // comes out 48 by the default 256.
        depth->setCurrentIndex(5);
        ok->click();
    });
    main->SendCommand(ID_FILE_NEW_BITMAP);
    AfxPumpMessages();
    EXPECT_TRUE(ran);
    auto* layer = TopLayer<CBitmapLayer>();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(CSize(layer->m_bitmap.image.sizex, layer->m_bitmap.image.sizey), CSize(48, 256));
    EXPECT_EQ(layer->m_bitmap.image.numplanes, 32);
}

TEST_F(NewDocuments, EachColourDepthOfTheListGivesItsBitsPerPixel)
{
    // Bits per pixel by place in the dialog's depth list: place 0 gives 1 bit, place 3 the default
    // 8, and place 5 gives 32.
    const int expected[] = {1, 2, 4, 8, 16, 32};
    for (int index = 0; index < 6; ++index) {
        Run(ID_FILE_NEW_BITMAP, [&](CDialog& dlg) {
            // A width of 17 does not fill whole bytes at 1 bit per pixel, so a size rounded up to
            // storage units would show as something other than 17 by 3.
            dlg.SetItemText(IDC_NEW_WIDTH, "17");
            dlg.SetItemText(IDC_NEW_HEIGHT, "3");
            dlg.SetItemSel(IDC_NEW_DEPTH, index);
            dlg.OnOK();
            return IDOK;
        });
        auto* layer = TopLayer<CBitmapLayer>();
        ASSERT_NE(layer, nullptr) << index;
        EXPECT_EQ(layer->m_bitmap.image.numplanes, expected[index]) << index;
        EXPECT_EQ(ActiveDocument()->m_sizeDocument, CSize(17, 3)) << index;
    }
    // Each pass leaves its document open, so six passes leave six child windows.
    EXPECT_EQ(main->GetChildFrames().size(), 6u);
}

// One size the dialogs must refuse. The sides are kept as text, so that a case can hold what is
// not a number at all, such as "wide".
struct RefusedSize {
    UINT dialog;
    const char* width;
    const char* height;
    UINT focused;   // the control the refusal puts the focus on
};

// GoogleTest finds this overload by the argument's type and uses it to print a case, for example
// "Bitmap 0 x 256", instead of dumping the structure's bytes.
void PrintTo(const RefusedSize& c, std::ostream* os)
{
    *os << (c.dialog == IDD_NEW_BITMAP ? "Bitmap " : "Map ") << c.width << " x " << c.height;
}

// NewDocuments already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RefusedSizes : public NewDocuments, public ::testing::WithParamInterface<RefusedSize> {};

// OK stays in the dialog with a message; Cancel then leaves no new document.
TEST_P(RefusedSizes, OKKeepsTheDialogOpenAndCancelMakesNoDocument)
{
    const RefusedSize& c = GetParam();
    const UINT command = c.dialog == IDD_NEW_BITMAP ? ID_FILE_NEW_BITMAP : ID_FILE_NEW_MAP;
    bool stayedOpen = false;
    UINT focus = 0;
    Run(command, [&](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateID(), c.dialog);
        dlg.SetItemText(IDC_NEW_WIDTH, c.width);
        dlg.SetItemText(IDC_NEW_HEIGHT, c.height);
        dlg.OnOK();
        // Read between OnOK and OnCancel: still running here means that OK was refused, and the
        // focus is the one the refusal set, before Cancel ends the dialog.
        stayedOpen = dlg.IsModalRunning();
        focus = dlg.GetImpl()->focusId;
        dlg.OnCancel();
        return IDCANCEL;
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(focus, c.focused);
    EXPECT_EQ(services.m_nMessageCount, 1);
    EXPECT_TRUE(main->GetChildFrames().empty());
}

// The focus tells which side was blamed. With one bad side it is that side, as the height for a
// map of 32 by 0. A bitmap of 20000 by 20000, which is 400,000,000 pixels, blames the height,
// while a map of 99999 by 99999 blames the width.
INSTANTIATE_TEST_SUITE_P(NewDocuments, RefusedSizes, ::testing::Values(
    RefusedSize{IDD_NEW_BITMAP, "0", "256", IDC_NEW_WIDTH},
    RefusedSize{IDD_NEW_BITMAP, "100000", "256", IDC_NEW_WIDTH},
    RefusedSize{IDD_NEW_BITMAP, "256", "0", IDC_NEW_HEIGHT},
    RefusedSize{IDD_NEW_BITMAP, "-5", "256", IDC_NEW_WIDTH},
    RefusedSize{IDD_NEW_BITMAP, "wide", "256", IDC_NEW_WIDTH},
    // Within the typed range but more than any picture holds.
    RefusedSize{IDD_NEW_BITMAP, "256", "40000", IDC_NEW_HEIGHT},
    RefusedSize{IDD_NEW_BITMAP, "20000", "20000", IDC_NEW_HEIGHT},
    RefusedSize{IDD_NEW_MAP, "100000", "32", IDC_NEW_WIDTH},
    RefusedSize{IDD_NEW_MAP, "32", "0", IDC_NEW_HEIGHT},
    RefusedSize{IDD_NEW_MAP, "99999", "99999", IDC_NEW_WIDTH}),
    PrintedCaseName());

TEST_F(NewDocuments, TheLargestSidesInRangeAreTakenWhenThePictureHoldsThem)
{
    // A height of 32768 passes with a width of 1, yet 20000 by 20000 is refused above although its
    // height is smaller: the two sides are judged together as well as singly.
    Run(ID_FILE_NEW_BITMAP, TypeAndOK({{IDC_NEW_WIDTH, "1"}, {IDC_NEW_HEIGHT, "32768"}}));
    auto* layer = TopLayer<CBitmapLayer>();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(services.m_nMessageCount, 0);
    EXPECT_EQ(ActiveDocument()->m_sizeDocument, CSize(1, 32768));
}

TEST_F(NewDocuments, NewPaletteShowsTheGeneratedColoursAsBars)
{
    Run(ID_FILE_NEW_PALETTE);
    CGessoDoc* doc = ActiveDocument();
    ASSERT_NE(doc, nullptr);
    auto* layer = TopLayer<CPaletteBarLayer>();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(doc->m_layers.size(), 2u);
    EXPECT_EQ(doc->m_strLayerText, "Layer 1: Palette Bars");
    EXPECT_EQ(layer->m_palette.count, 256);
    EXPECT_EQ(layer->m_palette.ColourAt(1), kGeneratedColour1);
    // The bars give the document no width of its own, and its height is one unit for each of the
    // 256 colours.
    EXPECT_EQ(doc->m_sizeDocument, CSize(0, 256));
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(NewDocuments, ConvertToPaletteFollowsTheCurrentLayersPalette)
{
    // Each case opens one more document on top of the earlier ones, which stay open, so the menu
    // item has to follow the active document and go from enabled to greyed as it changes.
    struct Case {
        const char* what;
        std::function<void()> make;
        bool enabled;
    } cases[] = {
        {"bitmap", [&] { Run(ID_FILE_NEW_BITMAP, [](CDialog& d) { d.OnOK(); return IDOK; }); }, true},
        {"palette", [&] { Run(ID_FILE_NEW_PALETTE); }, true},
        // A true-colour picture read from a file keeps no table of colours to copy.
        {"true-colour picture", [&] { app.OpenDocumentFile(GESSO_FIXTURES "/png/rgba.png"); }, false},
        {"object map", [&] {
             Run(ID_FILE_NEW);
             BuildNewObjectMap(*ActiveDocument(), "", "");
         }, false},
        {"no current layer", [&] { Run(ID_FILE_NEW); }, false},
    };
    for (const Case& c : cases) {
        c.make();
        ASSERT_NE(ActiveDocument(), nullptr) << c.what;
        // The menu state is refreshed on idle. Opening the picture does not go through Run, and
        // the object map is built after its Run has ended, so the refresh is needed here.
        AfxIdleUpdate();
        EXPECT_EQ(main->GetMenuItemState(ID_FILE_CONVERT_PALETTE).enabled, c.enabled) << c.what;
    }
}

TEST_F(NewDocuments, ConvertToPaletteCopiesTheColoursAndRangesIntoANewDocument)
{
    Run(ID_FILE_NEW_BITMAP, TypeAndOK({{IDC_NEW_WIDTH, "8"}, {IDC_NEW_HEIGHT, "8"}}));
    CGessoDoc* source = ActiveDocument();
    auto* bitmap = TopLayer<CBitmapLayer>();
    ASSERT_NE(bitmap, nullptr);
    // Written straight into the palette, which does not mark the document modified. The check at
    // the end can therefore tell whether the conversion itself touched the source.
    bitmap->m_bitmap.palette.colours[2] = 0x123456;
    // Gives the palette a known range, so that the comparison of ranges below cannot pass merely
    // because both lists are empty.
    bitmap->m_bitmap.palette.ranges.push_back({4, 9, 1000, 1});

    Run(ID_FILE_CONVERT_PALETTE);
    CGessoDoc* made = ActiveDocument();
    // Stops the test if no new document became active, since the checks below would otherwise look
    // at the source itself.
    ASSERT_NE(made, source);
    auto* bars = TopLayer<CPaletteBarLayer>();
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(made->m_strLayerText, "Layer 1: Palette Bars");
    EXPECT_EQ(bars->m_palette.count, 256);
    EXPECT_EQ(bars->m_palette.ColourAt(2), 0x123456u);
    EXPECT_EQ(bars->m_palette.ranges, bitmap->m_bitmap.palette.ranges);

    // The copy is the new document's own; the source is left as it was.
    bars->m_palette.colours[2] = 0;
    EXPECT_EQ(bitmap->m_bitmap.palette.ColourAt(2), 0x123456u);
    EXPECT_FALSE(source->IsModified());
    EXPECT_EQ(source->m_layers.size(), 2u);
}

TEST_F(NewDocuments, ANewBitmapIsPaintedSavedUnderTheChosenNameAndReopened)
{
    Run(ID_FILE_NEW_BITMAP, TypeAndOK({{IDC_NEW_WIDTH, "20"}, {IDC_NEW_HEIGHT, "10"}}));
    CGessoDoc* doc = ActiveDocument();
    auto* layer = TopLayer<CBitmapLayer>();
    ASSERT_NE(layer, nullptr);
    layer->m_brush.Resize(2, 2, 8);
    layer->m_brush.Fill(7);
    // The 2 by 2 brush has its top left pixel at (3, 4), so it covers columns 3 and 4 of rows 4
    // and 5.
    layer->StampBrush(3, 4);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->GetPathName().empty());

    const fs::path file = dir / "painted.bmp";
    // The answer the headless services give to the file dialog; it has to be in place before Save
    // runs.
    services.m_strFileAnswer = file.string();
    Run(ID_FILE_SAVE);   // no path yet, so Save asks for one
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(services.m_nMessageCount, 0) << services.m_strLastMessage;
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), file.string());

    // A separate document built directly from the file, outside the application, so the pixels
    // checked come from what was written and not from the document still open.
    CGessoDoc reopened;
    CFilePath path;
    path.SetNarrow(file.string());
    ASSERT_GE(reopened.BuildFromFile(path), 0);
    auto* back = dynamic_cast<CBitmapLayer*>(reopened.m_layers.back());
    ASSERT_NE(back, nullptr);
    const CCharacter& image = back->m_bitmap.image;
    ASSERT_EQ(CSize(image.sizex, image.sizey), CSize(20, 10));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            // The four stamped pixels hold 7, and the other 196 of the 20 by 10 picture must still
            // be 0.
            const bool painted = x >= 3 && x < 5 && y >= 4 && y < 6;
            EXPECT_EQ(image.Pixel(x, y), painted ? 7 : 0) << x << "," << y;
        }
    EXPECT_EQ(back->m_bitmap.palette.ColourAt(7), layer->m_bitmap.palette.ColourAt(7));
}

TEST_F(NewDocuments, NewTiledMapAndNewObjectMapAreGreyedYetBuildTheirDocumentsWhenRun)
{
    // The menu state is brought up to date first. SendCommand then runs both commands although
    // their items are greyed.
    AfxIdleUpdate();
    EXPECT_FALSE(main->GetMenuItemState(ID_FILE_NEW_MAP).enabled);
    EXPECT_FALSE(main->GetMenuItemState(ID_FILE_NEW_OBJECTMAP).enabled);

    // Without block files the map is all there is of the document.
    Run(ID_FILE_NEW_MAP, TypeAndOK({{IDC_NEW_WIDTH, "5"}, {IDC_NEW_HEIGHT, "3"}}));
    auto* map = TopLayer<CMapLayer>();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->m_map.maps.size(), 1u);
    EXPECT_EQ(map->m_map.maps[0].sizex, 5);
    EXPECT_EQ(map->m_map.maps[0].sizey, 3);
    EXPECT_EQ(ActiveDocument()->m_strLayerText, "Layer 1: Map");

    // The object map lies over its backdrop, as one opened from a file does.
    CBitmapData backdrop;
    backdrop.image.Resize(40, 30, 8);
    backdrop.palette.MakeDefault();
    const fs::path backdropFile = dir / "backdrop.bmp";
    CFilePath backdropPath;
    backdropPath.SetNarrow(backdropFile.string());
    // The backdrop has to be on disk before the command runs, because the dialog is given only its
    // file name.
    ASSERT_GE(backdrop.SaveFile(backdropPath), 0);
    Run(ID_FILE_NEW_OBJECTMAP, TypeAndOK({{IDC_NEW_BACKDROP, backdropFile.string().c_str()}}));
    CGessoDoc* doc = ActiveDocument();
    ASSERT_NE(doc, nullptr);
    // From the bottom up: the hidden layer 0, the backdrop as an ordinary layer, and the object
    // map on top as the active one, which the status text therefore calls Layer 2.
    ASSERT_EQ(doc->m_layers.size(), 3u);
    EXPECT_EQ(doc->m_layers[0]->m_nState, CLayer::Hidden);
    auto* picture = dynamic_cast<CBitmapLayer*>(doc->m_layers[1]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->m_nState, CLayer::Normal);
    auto* objects = dynamic_cast<CAnimationLayer*>(doc->m_layers[2]);
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(objects->m_nState, CLayer::Active);
    EXPECT_EQ(objects->m_animation.frames.size(), 1u);
    EXPECT_EQ(objects->m_animation.background.Join(), backdropPath.Join());
    EXPECT_EQ(doc->m_strLayerText, "Layer 2: Animation");
    // The document takes the 40 by 30 size of its backdrop.
    EXPECT_EQ(doc->m_sizeDocument, CSize(40, 30));
}

}  // namespace
