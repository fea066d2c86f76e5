// Check for System in the editor under the offscreen platform: the dialog lists a map's
// problems, a row scrolls the view to its cell and frames it, and the budget pane follows an
// edit made with real mouse and key events.
#include <gtest/gtest.h>

#include <string>

#include "editorwindow.h"
#include "app/checkcommand.h"
#include "host/qt/qtframe.h"
#include "host/qt/qtgrab.h"
#include "layers/maplayer.h"
#include "model/bitmap.h"
#include "model/charset.h"
#include "model/map.h"
#include "model/objectmap.h"
#include "model/tilemapconvert.h"
#include "model/typeregistry.h"

namespace {

class CheckForSystem : public EditorWindowTest {
protected:
    // An NES map of 32 x 64 cells of 8 x 8 characters: cells 0 to 199 each a character of its own,
    // the rest showing character 199 again; ten more characters in the set that no cell shows; cell
    // (5, 60) flipped across, which the NES cannot do.
    std::string WriteMap()
    {
        const CSystemRecord& nes = *TypeRegistry().FindSystem(kSystemNES);
        CBitmapData picture;
        uint32_t colours[16];
        for (int i = 0; i < 16; ++i)
            colours[i] = nes.limits.colours.fixed[size_t(i) * 3];
        picture.palette.SetColours(16, colours);
        picture.image.Resize(256, 512, 8);
        for (int i = 0; i < 32 * 64; ++i)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    picture.image.SetPixel(i % 32 * 8 + x, i / 32 * 8 + y,
                                           y == 0 ? (x == 0 ? 2 : 0) : (y > 4 ? 0 : (std::min(i, 199) >> ((y - 1) * 8 + x)) & 1));
        CTileMapOptions options;
        options.systemtype = kSystemNES;
        CMapAnimation map;
        CTileMapResult result;
        EXPECT_EQ(ConvertToTileMap(picture, options, &map, &result), S_OK);
        CCharSet& set = *ConvertedCharSet(map);
        EXPECT_EQ(set.characters.size(), 200u);
        for (int k = 0; k < 10; ++k) {
            CCharacter c = set.characters[0];
            c.SetPixel(7, 7, 1 + k % 2);
            c.SetPixel(6, 7, k / 2 % 4);
            set.characters.push_back(c);
        }
        const std::string setPath = (dir / "level-set.xml").string(), mapPath = (dir / "level.xml").string();
        CFilePath p;
        p.SetNarrow(setPath);
        EXPECT_EQ(set.SaveFile(p), S_OK);
        map.maps[0].At(5, 60).flags = CMapCell::kHFlip;
        p.SetNarrow(mapPath);
        EXPECT_EQ(map.SaveFile(p), S_OK);
        return mapPath;
    }

    CString Pane(UINT id)
    {
        AfxIdleUpdate();
        return main->m_wndStatusBar.GetPaneText(main->m_wndStatusBar.CommandToIndex(id));
    }

    // Client point of the middle of map cell (x, y) at 100 %.
    CPoint Cell(CGessoView* view, int x, int y)
    {
        const CPoint scroll = view->GetDeviceScrollPosition();
        return {x * 8 + 4 - scroll.x, y * 8 + 4 - scroll.y};
    }
};

TEST_F(CheckForSystem, ListsAMapsProblemsShowsTheirPlaceAndFollowsEdits)
{
    ASSERT_NE(app.OpenDocumentFile(WriteMap().c_str()), nullptr);
    // At 100 % in a window shorter than the map, so that choosing a place scrolls.
    main->SendCommand(ID_ZOOM_100);
    QtSubWindowOf(main->MDIGetActive())->resize(400, 300);
    AfxPumpMessages();
    CGessoView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    CGessoDoc* doc = view->GetDocument();
    AfxIdleUpdate();
    EXPECT_TRUE(main->GetMenuItemState(ID_EDIT_CHECK_SYSTEM).enabled);
    EXPECT_EQ(Pane(ID_INDICATOR_CHECK), " ");

    int chosen = -1, rows = 0;
    std::string row, budget;
    CPoint scrolled;
    Run(ID_EDIT_CHECK_SYSTEM, [&](CDialog& dlg) {
        chosen = dlg.GetItemSel(IDC_CHECK_SYSTEM);
        rows = dlg.GetItemCount(IDC_CHECK_PROBLEMS);
        row = dlg.GetItemString(IDC_CHECK_PROBLEMS, 0);
        budget = dlg.GetItemText(IDC_CHECK_BUDGET);
        dlg.SetItemSel(IDC_CHECK_PROBLEMS, 0);
        dlg.NotifyControl(IDC_CHECK_PROBLEMS, CBN_SELCHANGE);
        scrolled = view->GetDeviceScrollPosition();
        dlg.OnOK();
        return IDOK;
    });
    EXPECT_EQ(chosen, RegistryPlace(kSystemNES));  // the map's own system
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(row, "cell (5, 60): flipped horizontally: NES cells have no horizontal flip bit");
    EXPECT_EQ(budget, "200/256 chars · 1/4 palettes · 1 problem");

    // The row brought cell (5, 60) into the window, framed in the selection colour.
    EXPECT_GT(scrolled.y, 0);
    view->Invalidate(false);
    AfxPumpMessages(20);
    const CRect client = view->GetClientRect();
    const CPoint at(5 * 8 - view->GetDeviceScrollPosition().x, 60 * 8 - view->GetDeviceScrollPosition().y);
    EXPECT_TRUE(at.y >= 0 && at.y + 8 <= client.Height()) << at.y << " in " << client.Height();
    EXPECT_EQ(doc->m_rcCheckPlace, CRect(40, 480, 48, 488));
    int w = 0, h = 0;
    const std::vector<uint32_t> shot = AfxGrabClientArea(view, &w, &h);
    ASSERT_GT(w, at.x + 4);
    EXPECT_EQ(shot[size_t(at.y) * size_t(w) + size_t(at.x + 4)] & 0xFFFFFF, 0xFFFFFFu);   // top edge
    EXPECT_EQ(shot[size_t(at.y + 4) * size_t(w) + size_t(at.x)] & 0xFFFFFF, 0xFFFFFFu);   // left edge

    // The check stays on after Close: the budget pane, then an edit that shows a new character.
    EXPECT_EQ(Pane(ID_INDICATOR_CHECK), "200/256 chars · 1/4 palettes · 1 problem");
    view->ScrollToPosition(CPoint(0, 0));
    AfxPumpMessages(20);
    ASSERT_TRUE(main->SendCommand(ID_DRAW_DRAW));
    AfxSendMouseEvent(view, MouseEventKind::RButtonDown, Cell(view, 7, 6));   // block 199
    AfxSendMouseEvent(view, MouseEventKind::RButtonUp, Cell(view, 7, 6));
    AfxSendKeyEvent(view, VK_ADD, "+");                                       // block 200, shown nowhere yet
    AfxSendMouseEvent(view, MouseEventKind::LButtonDown, Cell(view, 10, 10));
    AfxSendMouseEvent(view, MouseEventKind::LButtonUp, Cell(view, 10, 10));
    AfxPumpMessages(20);
    auto* layer = dynamic_cast<CMapLayer*>(doc->GetActiveLayer());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->m_map.maps[0].At(10, 10).block, 200);
    EXPECT_EQ(Pane(ID_INDICATOR_CHECK), "201/256 chars · 1/4 palettes · 1 problem");

    // A property sheet's Apply says no place: the check looks again at all of the map.
    layer->m_map.maps[0].At(5, 60).flags = 0;
    doc->UpdateAllViews(nullptr);
    EXPECT_EQ(Pane(ID_INDICATOR_CHECK), "201/256 chars · 1/4 palettes · 0 problems");
    EXPECT_TRUE(doc->CheckMarks().empty());

    // Stop Checking ends it: no pane text, no marks.
    Run(ID_EDIT_CHECK_SYSTEM, [&](CDialog& dlg) {
        dlg.NotifyControl(IDC_CHECK_STOP, BN_CLICKED);
        return IDCANCEL;
    });
    EXPECT_EQ(doc->GetCheck(), nullptr);
    EXPECT_TRUE(doc->CheckMarks().empty());
    EXPECT_EQ(Pane(ID_INDICATOR_CHECK), " ");
}

TEST_F(CheckForSystem, OfferedForPicturesAndMapsOnly)
{
    Run(ID_FILE_NEW_PALETTE);
    AfxIdleUpdate();
    EXPECT_FALSE(main->GetMenuItemState(ID_EDIT_CHECK_SYSTEM).enabled);
    Run(ID_FILE_NEW_BITMAP, [](CDialog& dlg) {
        dlg.OnOK();
        return IDOK;
    });
    AfxIdleUpdate();
    EXPECT_TRUE(main->GetMenuItemState(ID_EDIT_CHECK_SYSTEM).enabled);
}

// Pictures that would have ended the program: a grid of 2^31 - 1 on a system without characters,
// and a picture with a problem in each of its 65,536 characters, whose list stops at 1000 rows.
TEST_F(CheckForSystem, HostilePicturesAreCheckedAndTheirListIsCut)
{
    struct Case { int side; int32_t grid; uint32_t colour0; const GUID* system; int rows; std::string last, budget; } cases[] = {
        {1, INT32_MAX, 0x000000, &kSystemAmiga, 0, "", "0 problems · It fits Amiga."},
        {2048, 8, 0x123457, &kSystemNES, 1001, "and 64536 more", "1/256 chars · 1/4 palettes · 65536 problems"},
    };
    for (const Case& c : cases) {
        CBitmapData picture;
        const uint32_t colours[] = {c.colour0, 0xFFFFFF};
        picture.palette.SetColours(2, colours);
        picture.image.Resize(c.side, c.side, 8);
        picture.gridx = picture.gridy = c.grid;
        const std::string path = (dir / ("hostile" + std::to_string(c.side) + ".xml")).string();
        CFilePath p;
        p.SetNarrow(path);
        ASSERT_EQ(picture.SaveFile(p), S_OK);
        ASSERT_NE(app.OpenDocumentFile(path.c_str()), nullptr);
        int rows = -1;
        std::string last, budget;
        services.m_nMessageCount = 0;
        Run(ID_EDIT_CHECK_SYSTEM, [&](CDialog& dlg) {
            dlg.SetItemSel(IDC_CHECK_SYSTEM, RegistryPlace(*c.system));
            dlg.NotifyControl(IDC_CHECK_SYSTEM, CBN_SELCHANGE);
            rows = dlg.GetItemCount(IDC_CHECK_PROBLEMS);
            last = rows > 0 ? dlg.GetItemString(IDC_CHECK_PROBLEMS, rows - 1) : "";
            budget = dlg.GetItemText(IDC_CHECK_BUDGET);
            dlg.OnOK();
            return IDOK;
        });
        EXPECT_EQ(services.m_nMessageCount, 0) << services.m_strLastMessage;
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(budget, c.budget);
        EXPECT_EQ(ActiveView()->GetDocument()->CheckMarks().size(), c.rows ? 4096u : 0u);
    }
}

// Each new machine chosen in the dialog: its figures in the dialog and in the budget pane. Two
// characters of black, white and red, the colours every one of them shows; the second of three
// colours, which only the Spectrum's cells cannot take.
TEST_F(CheckForSystem, BudgetOfEachNewMachine)
{
    CBitmapData picture;
    const uint32_t colours[3] = {0x000000, 0xFFFFFF, 0xFF0000};
    picture.palette.SetColours(3, colours);
    picture.image.Resize(16, 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            picture.image.SetPixel(x, y, x >= 8 && y == 7 ? 2 : (x + y) % 2);
    const std::string path = (dir / "two.bmp").string();
    CFilePath p;
    p.SetNarrow(path);
    ASSERT_EQ(picture.SaveFile(p), S_OK);
    ASSERT_NE(app.OpenDocumentFile(path.c_str()), nullptr);
    const struct {
        GUID system;
        const char* budget;
    } cases[] = {
        {kSystemGameboyColor, "2/512 chars · 1/8 palettes · 0 problems"},
        {kSystemGameboyAdvance, "2/1024 chars · 1/16 palettes · 0 problems"},
        {kSystemGameboyAdvance8, "2/1024 chars · 0 problems"},
        {kSystemPCEngine, "2/4096 chars · 1/16 palettes · 0 problems"},
        {kSystemZXSpectrum, "1 problem"},
    };
    for (const auto& c : cases) {
        std::string budget, row;
        Run(ID_EDIT_CHECK_SYSTEM, [&](CDialog& dlg) {
            dlg.SetItemSel(IDC_CHECK_SYSTEM, RegistryPlace(c.system));
            dlg.NotifyControl(IDC_CHECK_SYSTEM, CBN_SELCHANGE);
            budget = dlg.GetItemText(IDC_CHECK_BUDGET);
            row = dlg.GetItemCount(IDC_CHECK_PROBLEMS) > 0 ? dlg.GetItemString(IDC_CHECK_PROBLEMS, 0) : "";
            dlg.OnOK();
            return IDOK;
        });
        const std::string name = TypeRegistry().FindSystem(c.system)->name;
        EXPECT_EQ(budget, std::string(c.budget) + (c.system == kSystemZXSpectrum ? "" : " · It fits " + name + "."));
        EXPECT_EQ(Pane(ID_INDICATOR_CHECK), c.budget);
        EXPECT_EQ(row, c.system == kSystemZXSpectrum
                           ? "character (1, 0): 3 colours in one 8 x 8 cell; ZX Spectrum shows two a cell"
                           : "");
    }
}

// Save As through the editor: the question comes before anything is written, and only when the
// ".frk" file would lose something.
TEST_F(CheckForSystem, SaveAsFrkWarnsOfAFlippedSpriteOnly)
{
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flipped sprite" : "plain sprites");
        CAnimation objects;
        objects.frames.resize(1);
        objects.frames[0].sprites.resize(2);
        objects.frames[0].sprites[1].special = flipped ? CMapCell::kHFlip : 0;
        const std::string in = (dir / (flipped ? "flipped.xml" : "plain.xml")).string();
        CFilePath p;
        p.SetNarrow(in);
        ASSERT_EQ(objects.SaveFile(p), S_OK);
        ASSERT_NE(app.OpenDocumentFile(in.c_str()), nullptr);
        const std::filesystem::path out = dir / (flipped ? "flipped.frk" : "plain.frk");
        services.m_nMessageCount = 0;
        services.m_nAnswer = IDCANCEL;  // a question is answered with Cancel
        services.m_strFileAnswer = out.string();
        main->SendCommand(ID_FILE_SAVE_AS);
        AfxPumpMessages();
        EXPECT_EQ(services.m_nMessageCount, flipped ? 1 : 0);
        EXPECT_EQ(std::filesystem::exists(out), !flipped);
        if (flipped) {
            EXPECT_NE(services.m_strLastMessage.find("sprite has flips, palette offsets or attributes"), std::string::npos)
                << services.m_strLastMessage;
        }
        services.m_nAnswer = 0;
    }
}

}  // namespace
