// Reduce to System Colours in the editor under the offscreen platform: offered wherever there is
// a palette, the dialog says how the chosen system picks its colours, OK moves every colour to
// the system's nearest and marks the document modified, Cancel changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editorwindow.h"
#include "app/reducecolours.h"
#include "layers/layer.h"
#include "model/palette.h"
#include "model/typeregistry.h"

namespace {

int SystemIndex(const GUID& system)
{
    const auto& systems = TypeRegistry().Systems();
    for (size_t i = 0; i < systems.size(); ++i)
        if (systems[i]->guid == system)
            return int(i);
    return -1;
}

class ReduceColours : public EditorWindowTest {
protected:
    std::vector<uint32_t> Colours(const CPaletteData& p) { return {p.colours.get(), p.colours.get() + p.count}; }

    // Runs the command, choosing system and answering with button; returns the rule line shown.
    std::string Reduce(const GUID& system, int button)
    {
        std::string rule;
        Run(ID_EDIT_REDUCE_COLOURS, [&](CDialog& dlg) {
            dlg.SetItemSel(IDC_REDUCE_SYSTEM, SystemIndex(system));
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

}  // namespace
