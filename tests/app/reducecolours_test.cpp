// Reduce to System Colours in the editor under the offscreen platform: offered wherever there is
// a palette, the dialog says how the chosen system picks its colours, OK moves every colour to
// the system's nearest and marks the document modified, Cancel changes nothing; Undo gives the
// colours back and Redo moves them again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <string>
#include <vector>

#include "editorwindow.h"
#include "sampledocuments.h"
#include "app/reducecolours.h"
#include "host/qt/qtgrab.h"
#include "layers/layer.h"
#include "model/palette.h"
#include "model/typeregistry.h"

namespace {

class ReduceColours : public EditorWindowTest {
protected:
    std::vector<uint32_t> Colours(const CPaletteData& p) { return {p.colours.get(), p.colours.get() + p.count}; }
    std::pair<std::string, bool> Item(UINT id)
    {
        AfxIdleUpdate();
        const auto state = main->GetMenuItemState(id);
        return {state.text, state.enabled};
    }
    // The colour the active view shows at its client point (2, 2).
    uint32_t Shown()
    {
        ActiveView()->Invalidate(false);
        AfxPumpMessages(20);
        int w = 0, h = 0;
        const std::vector<uint32_t> shot = AfxGrabClientArea(ActiveView(), &w, &h);
        return w > 2 && h > 2 ? shot[size_t(2 * w + 2)] & 0xFFFFFFu : 0xFFFFFFFFu;
    }

    // Runs the command, choosing system and answering with button; returns the rule line shown.
    std::string Reduce(const GUID& system, int button)
    {
        std::string rule;
        Run(ID_EDIT_REDUCE_COLOURS, [&](CDialog& dlg) {
            dlg.SetItemSel(IDC_REDUCE_SYSTEM, RegistryPlace(system));
            dlg.NotifyControl(IDC_REDUCE_SYSTEM, CBN_SELCHANGE);
            rule = dlg.GetItemText(IDC_REDUCE_RULE);
            if (button == IDOK)
                dlg.OnOK();
            else
                dlg.OnCancel();
            return button;
        });
        return rule;
    }
};

TEST_F(ReduceColours, MovesEveryColourOfAPaletteDocumentAndOfABitmap)
{
    AfxIdleUpdate();
    EXPECT_FALSE(main->GetMenuItemState(ID_EDIT_REDUCE_COLOURS).enabled);  // no document

    Run(ID_FILE_NEW_PALETTE);
    CGessoDoc* doc = ActiveDocument();
    ASSERT_NE(doc, nullptr);
    CPaletteData* palette = doc->GetActiveLayer()->GetPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(main->GetMenuItemState(ID_EDIT_REDUCE_COLOURS).enabled);
    const std::vector<uint32_t> before = Colours(*palette);
    ASSERT_FALSE(before.empty());
    doc->SetModifiedFlag(false);

    EXPECT_EQ(Reduce(kSystemAmiga, IDCANCEL), "Each channel to the nearest of 16 levels (4 bits).");
    EXPECT_EQ(Colours(*palette), before);
    EXPECT_FALSE(doc->IsModified());

    Reduce(kSystemAmiga, IDOK);
    const CColourSpace& amiga = TypeRegistry().FindSystem(kSystemAmiga)->limits.colours;
    std::vector<uint32_t> expected;
    for (uint32_t c : before)
        expected.push_back((c & 0xFF000000u) | amiga.Nearest(c));
    EXPECT_EQ(Colours(*palette), expected);
    EXPECT_TRUE(doc->IsModified());

    // A bitmap's own palette; the fixed tables say how they are searched.
    Run(ID_FILE_NEW_BITMAP, [](CDialog& dlg) {
        dlg.OnOK();
        return IDOK;
    });
    CGessoDoc* picture = ActiveDocument();
    ASSERT_NE(picture, doc);
    CPaletteData* own = picture->GetActiveLayer()->GetPalette();
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(main->GetMenuItemState(ID_EDIT_REDUCE_COLOURS).enabled);
    picture->SetModifiedFlag(false);
    EXPECT_EQ(Reduce(kSystemNES, IDOK), "The nearest of the NES's 64 colours by the redmean perceptual distance.");
    const CColourSpace& nes = TypeRegistry().FindSystem(kSystemNES)->limits.colours;
    for (uint32_t c : Colours(*own))
        EXPECT_TRUE(nes.Holds(c)) << std::hex << c;
    EXPECT_TRUE(picture->IsModified());
    EXPECT_EQ(Colours(*palette), expected);  // the other document's palette is its own
}

// The rule line of every system is read whole in the dialog as it is shown, not cut at either end.
TEST_F(ReduceColours, TheRuleOfEverySystemIsShownWhole)
{
    Run(ID_FILE_NEW_PALETTE);
    std::vector<std::string> cut;
    int systems = 0;
    AfxRunLater([&] {
        QWidget* shown = QApplication::activeModalWidget();
        ASSERT_NE(shown, nullptr);
        auto* combo = shown->findChild<QComboBox*>();
        ASSERT_NE(combo, nullptr);
        systems = combo->count();
        for (int i = 0; i < combo->count(); ++i) {
            combo->setCurrentIndex(i);
            const std::string rule = ColourRuleText(*TypeRegistry().Systems()[size_t(i)]);
            bool found = false;
            for (QLabel* label : shown->findChildren<QLabel*>())
                if (label->text().toStdString() == rule) {
                    found = true;
                    const int needs = label->wordWrap() ? label->heightForWidth(label->width())
                                                        : QFontMetrics(label->font()).height();
                    const bool fits = label->wordWrap() ? needs <= label->height()
                                                        : QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width();
                    if (!fits)
                        cut.push_back(rule);
                }
            for (QLineEdit* edit : shown->findChildren<QLineEdit*>())
                if (edit->text().toStdString() == rule) {
                    found = true;
                    if (QFontMetrics(edit->font()).horizontalAdvance(edit->text()) > edit->contentsRect().width() - 4)
                        cut.push_back(rule);
                }
            if (!found)
                cut.push_back("not shown: " + rule);
        }
        shown->close();
    });
    main->SendCommand(ID_EDIT_REDUCE_COLOURS);
    AfxPumpMessages();
    EXPECT_EQ(systems, int(TypeRegistry().Systems().size()));
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
}

struct KindCase {
    const char* name;
    std::function<std::string(const std::filesystem::path&)> write;
};

class ReduceEachKind : public ReduceColours, public ::testing::WithParamInterface<KindCase> {};

// The palette the document is drawn with is the one reduced; Undo gives every colour back, the
// view with them, and clears the mark of changes; Redo reduces again.
TEST_P(ReduceEachKind, ReducesTheColoursShownInOneStepThatUndoGivesBack)
{
    ASSERT_NE(app.OpenDocumentFile(GetParam().write(dir.path()).c_str()), nullptr);
    CGessoDoc* doc = ActiveDocument();
    ASSERT_NE(doc, nullptr);
    CPaletteData* palette = sample::PaletteOf(doc->GetActiveLayer());
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(Item(ID_EDIT_REDUCE_COLOURS).second) << "offered for every document with colours";
    const std::vector<uint32_t> before = Colours(*palette);
    const uint32_t shown = Shown();
    const uint32_t gameboy = TypeRegistry().FindSystem(kSystemGameboy)->limits.colours.Nearest(shown);
    ASSERT_NE(shown, gameboy);

    Reduce(kSystemGameboy, IDOK);
    const std::vector<uint32_t> reduced = Colours(*palette);
    EXPECT_NE(reduced, before);
    EXPECT_EQ(Shown(), gameboy);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Item(ID_EDIT_UNDO), std::make_pair(std::string("&Undo Reduce to System Colours\tCtrl+Z"), true));

    main->SendCommand(ID_EDIT_UNDO);
    AfxPumpMessages();
    EXPECT_EQ(Colours(*palette), before);
    EXPECT_FALSE(doc->IsModified()) << "undone back to the colours as opened";
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(Item(ID_EDIT_REDO), std::make_pair(std::string("Re&do Reduce to System Colours\tCtrl+Y"), true));

    main->SendCommand(ID_EDIT_REDO);
    AfxPumpMessages();
    EXPECT_EQ(Colours(*palette), reduced);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Shown(), gameboy);

    // Reducing colours the system already shows changes nothing and adds no step.
    Reduce(kSystemGameboy, IDOK);
    main->SendCommand(ID_EDIT_UNDO);
    AfxPumpMessages();
    EXPECT_EQ(Colours(*palette), before) << "one Undo takes back the one reduction";
}

INSTANTIATE_TEST_SUITE_P(Documents, ReduceEachKind,
                         ::testing::Values(KindCase{"Bitmap", sample::WriteBitmap},
                                           KindCase{"Map", [](const auto& d) { return sample::WriteMap(d, kSystemMegadrive); }},
                                           KindCase{"ObjectMap", sample::WriteObjectMap}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
