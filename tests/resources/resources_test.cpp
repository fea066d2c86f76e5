// Consistency of the resource tables: menus, toolbars and accelerators against the strings, dialog layouts.
#include "resources/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Walks the menu tree depth first. A popup's own entry is not added, only the commands below it,
// and separators are dropped. Results are appended to what out already holds. The pointers refer
// to the entries of items, so they are good only while that table lives.
void CollectCommands(std::span<const MenuItem> items, std::vector<const MenuItem*>& out) {
    for (const MenuItem& item : items) {
        if (item.IsPopup())
            CollectCommands(item.popup, out);
        else if (!item.IsSeparator())
            out.push_back(&item);
    }
}

// An unknown menu id gives the same empty list as a menu without commands, so callers need a check
// of their own that something came back.
std::vector<const MenuItem*> MenuCommands(int menuId) {
    std::vector<const MenuItem*> out;
    const MenuResource* menu = FindMenu(menuId);
    if (menu) CollectCommands(menu->items, out);
    return out;
}

TEST(Resources, EveryMenuCommandHasAPrompt) {
    for (int menuId : {IDR_MAINFRAME, IDR_GESSOTYPE}) {
        const std::vector<const MenuItem*> commands = MenuCommands(menuId);
        // Without this the loop below would have nothing to visit and the test would pass for a
        // menu that was not found.
        ASSERT_FALSE(commands.empty()) << "menu " << menuId;
        for (const MenuItem* item : commands) {
            const char* text = LoadResString(item->id);
            ASSERT_NE(text, nullptr) << item->text << " (" << item->id << ")";
            // A string holds the prompt, then a newline and the tooltip, so a newline in first
            // place means the prompt part is empty.
            EXPECT_NE(text[0], '\n') << item->text << " has an empty prompt";
        }
    }
}

TEST(Resources, EveryStatusPaneHasAWidthString) {
    const std::span<const int> panes = StatusIndicators();
    // Seven counts the leading separator, so six panes need a string. The check has to stop the
    // test, because panes[0] and subspan(1) below are undefined on an empty span.
    ASSERT_EQ(panes.size(), 7u);
    EXPECT_EQ(panes[0], ID_SEPARATOR);
    for (int pane : panes.subspan(1)) EXPECT_NE(LoadResString(pane), nullptr) << pane;
    EXPECT_STREQ(LoadResString(AFX_IDS_IDLEMESSAGE), "For Help, press F1");
}

TEST(Resources, EveryToolbarButtonHasATooltipAndItsOwnPicture) {
    // Equal pictures collapse in this set while buttons counts every button, so the two totals at
    // the end agree only if no picture repeats. A command placed on two bars is counted twice too.
    std::set<std::vector<uint32_t>> pictures;
    int buttons = 0;
    for (int barId : {IDR_MAINFRAME, IDR_DRAWTOOLBAR, IDR_ANIMTOOLBAR}) {
        const ToolbarResource* bar = FindToolbar(barId);
        ASSERT_NE(bar, nullptr) << barId;
        for (int command : bar->buttons) {
            // A zero entry in a bar's list is no command and has neither string nor picture to
            // look up.
            if (command == 0) continue;
            ++buttons;
            const char* text = LoadResString(command);
            ASSERT_NE(text, nullptr) << command;
            const std::string s(text);
            const size_t nl = s.find('\n');
            ASSERT_NE(nl, std::string::npos) << s;
            // For "Open\n" the newline is at 4 and the size is 5, so 5 < 5 fails; one character
            // after the newline is enough to pass.
            EXPECT_LT(nl + 1, s.size()) << command << " has an empty tooltip";

            ButtonImage image{};
            ASSERT_TRUE(GetButtonImage(command, image)) << command;
            const auto opaque = std::count_if(image.begin(), image.end(),
                                              [](uint32_t p) { return p != kTransparentPixel; });
            // The picture must draw something visible, yet the next check wants at least one
            // transparent pixel left.
            EXPECT_GT(opaque, 20) << command;
            EXPECT_LT(opaque, static_cast<long>(image.size())) << command << " hides the bar entirely";
            // A pixel is either the transparent marker or a colour in the low 24 bits; any other
            // value with its top byte set is an error.
            for (uint32_t p : image) EXPECT_TRUE(p == kTransparentPixel || p <= 0xFFFFFFu);
            pictures.insert(std::vector<uint32_t>(image.begin(), image.end()));
        }
    }
    EXPECT_EQ(pictures.size(), static_cast<size_t>(buttons)) << "two buttons share a picture";
    ButtonImage untouched{};
    // A command without a toolbar picture has to be reported by a false result.
    EXPECT_FALSE(GetButtonImage(ID_EDIT_UNDO, untouched));
}

using Accel = std::tuple<AccelKey, uint8_t, int>;

// Compares whole sets, so a missing shortcut and an extra one both fail, while the order of the
// table does not matter. A new accelerator has to be added to this list as well.
TEST(Resources, MainAcceleratorsAreExactlyTheShortcutList) {
    const std::set<Accel> expected = {
        {AccelChar('A'), kAccelCtrl, ID_EDIT_SELECT_ALL},  {AccelChar('C'), kAccelCtrl, ID_EDIT_COPY},
        {AccelChar('G'), kAccelCtrl, ID_ANIM_GOTO},        {AccelChar('N'), kAccelCtrl, ID_FILE_NEW},
        {AccelChar('O'), kAccelCtrl, ID_FILE_OPEN},        {AccelChar('P'), kAccelCtrl, ID_FILE_PRINT},
        {AccelChar('S'), kAccelCtrl, ID_FILE_SAVE},        {AccelChar('V'), kAccelCtrl, ID_EDIT_PASTE},
        {AccelKey::Backspace, kAccelAlt, ID_EDIT_UNDO},    {AccelKey::Delete, kAccelShift, ID_EDIT_CUT},
        {AccelKey::F1, kAccelNone, ID_HELP},               {AccelKey::F1, kAccelShift, ID_CONTEXT_HELP},
        {AccelKey::F6, kAccelNone, ID_NEXT_PANE},          {AccelKey::F6, kAccelShift, ID_PREV_PANE},
        {AccelKey::Insert, kAccelCtrl, ID_EDIT_COPY},      {AccelKey::Insert, kAccelShift, ID_EDIT_PASTE},
        {AccelKey::Enter, kAccelAlt, ID_EDIT_PROPERTIES},  {AccelChar('X'), kAccelCtrl, ID_EDIT_CUT},
        {AccelChar('Z'), kAccelCtrl, ID_EDIT_UNDO},
        {AccelChar('Y'), kAccelCtrl, ID_EDIT_REDO},        {AccelChar('Z'), kAccelCtrl | kAccelShift, ID_EDIT_REDO},
        // The window keys of multiple-document editors.
        {AccelKey::F4, kAccelCtrl, ID_WINDOW_CLOSE},       {AccelKey::Tab, kAccelCtrl, ID_WINDOW_NEXT},
        {AccelKey::Tab, kAccelCtrl | kAccelShift, ID_WINDOW_PREV},
        // Zoom a step; Ctrl++ for keyboards with a + key of its own.
        {AccelChar('='), kAccelCtrl, ID_VIEW_ZOOMIN},      {AccelChar('+'), kAccelCtrl, ID_VIEW_ZOOMIN},
        {AccelChar('-'), kAccelCtrl, ID_VIEW_ZOOMOUT},
    };
    const AcceleratorTable* table = FindAccelerators(IDR_MAINFRAME);
    ASSERT_NE(table, nullptr);
    std::set<Accel> actual;
    for (const Accelerator& a : table->entries) actual.insert({a.key, a.modifiers, a.command});
    // The set swallows exact repeats, so a table with one entry listed twice comes out one larger
    // than the set.
    EXPECT_EQ(actual.size(), table->entries.size()) << "an accelerator is listed twice";
    EXPECT_EQ(actual, expected);
}

// A menu's "\tCtrl+X" must be what the accelerator table does; the plain keys (Del, x, +) go to the view.
TEST(Resources, MenuShortcutTextsMatchTheAccelerators) {
    const AcceleratorTable* table = FindAccelerators(IDR_MAINFRAME);
    ASSERT_NE(table, nullptr);
    // Modifiers are compared for equality, not as a mask: an entry for Ctrl+Shift+Z does not
    // satisfy a search for Ctrl+Z.
    auto hasAccel = [&](AccelKey key, uint8_t mods, int command) {
        return std::any_of(table->entries.begin(), table->entries.end(), [&](const Accelerator& a) {
            return a.key == key && a.modifiers == mods && a.command == command;
        });
    };
    int checked = 0;
    for (const MenuItem* item : MenuCommands(IDR_GESSOTYPE)) {
        const std::string text(item->text);
        const size_t tab = text.find('\t');
        if (tab == std::string::npos) continue;
        const std::string shortcut = text.substr(tab + 1);
        // "Ctrl+" is five characters, so a size of six means exactly one key character, at index
        // 5. "Ctrl+C" is looked up as C; longer names such as "Ctrl+Ins" match neither branch and
        // are passed over.
        if (shortcut.rfind("Ctrl+", 0) == 0 && shortcut.size() == 6) {
            EXPECT_TRUE(hasAccel(AccelChar(shortcut[5]), kAccelCtrl, item->id)) << text;
            ++checked;
        } else if (shortcut == "Alt+Enter") {
            EXPECT_TRUE(hasAccel(AccelKey::Enter, kAccelAlt, item->id)) << text;
            ++checked;
        }
    }
    // Guards against a pass in which no menu text had a form the loop recognises.
    EXPECT_GT(checked, 0);
    const MenuItem& newPopup = FindMenu(IDR_GESSOTYPE)->items[0].popup[0];
    EXPECT_STREQ(newPopup.text, "&New...\tCtrl+N");
    EXPECT_TRUE(hasAccel(AccelChar('N'), kAccelCtrl, ID_FILE_NEW));
}

// The letter after a lone '&', upper case; 0 when the text has none ("&&" is an ampersand).
char Mnemonic(const char* text) {
    // Stops at the tab, so the shortcut text is never searched: "&New...\tCtrl+N" gives N. A null
    // text gives 0.
    for (const char* p = text; p && *p && *p != '\t'; ++p) {
        if (*p != '&') continue;
        // Steps over both characters of the pair, so "Cut && &Paste" gives P. A '&' at the very
        // end returns the terminator, which is again 0.
        if (p[1] == '&') { ++p; continue; }
        return p[1] >= 'a' && p[1] <= 'z' ? char(p[1] - 'a' + 'A') : p[1];
    }
    return 0;
}

// With two items on one letter, the letter only moves the highlight between them: each menu bar
// and each menu in it, at every depth, gives each of its letters to one item.
void ExpectOneItemALetter(std::span<const MenuItem> items, const std::string& where) {
    // A fresh map for each call keeps the levels apart: a letter used in the menu bar may be used
    // again inside a popup.
    std::map<char, std::string> taken;
    for (const MenuItem& item : items) {
        if (item.IsSeparator()) continue;
        if (const char letter = Mnemonic(item.text)) {
            // emplace leaves an existing entry alone, so on a clash at still points to the earlier
            // item and the message can name both.
            auto [at, fresh] = taken.emplace(letter, item.text);
            EXPECT_TRUE(fresh) << where << ": \"" << at->second << "\" and \"" << item.text << "\" share " << letter;
        }
        if (item.IsPopup()) ExpectOneItemALetter(item.popup, where + " > " + item.text);
    }
}

TEST(Resources, NoTwoItemsOfAMenuShareAMnemonic) {
    for (int menuId : {IDR_MAINFRAME, IDR_GESSOTYPE, IDR_STATUSMENU}) {
        const MenuResource* menu = FindMenu(menuId);
        ASSERT_NE(menu, nullptr) << menuId;
        ExpectOneItemALetter(menu->items, "menu " + std::to_string(menuId));
    }
}

// The comparisons are strict, so controls that only touch do not overlap: one at x 10 with width
// 20 ends at 30, and a neighbour starting at 30 is clear of it.
bool Overlap(const DialogControl& a, const DialogControl& b) {
    return a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
}

TEST(Resources, DialogControlsHaveTheirOwnIdsAndPlacesInsideTheDialog) {
    for (const DialogResource& dialog : AllDialogs()) {
        SCOPED_TRACE(dialog.caption);
        ASSERT_GT(dialog.cx, 0);
        ASSERT_GT(dialog.cy, 0);
        std::set<int> ids;
        for (const DialogControl& c : dialog.controls) {
            SCOPED_TRACE(c.id);
            // IDC_STATIC may repeat within a dialog; any other id may occur once. The set is made
            // anew for each dialog, so different dialogs can reuse an id.
            if (c.id != IDC_STATIC) {
                EXPECT_TRUE(ids.insert(c.id).second) << "id used twice";
            }
            EXPECT_GT(c.cx, 0);
            EXPECT_GT(c.cy, 0);
            EXPECT_GE(c.x, 0);
            EXPECT_GE(c.y, 0);
            // The far edge may coincide with the dialog's: x 200 with width 50 fits a dialog 250
            // wide.
            EXPECT_LE(c.x + c.cx, dialog.cx);
            EXPECT_LE(c.y + c.cy, dialog.cy);
        }
        // Frames hold other controls; nothing else may sit on another control.
        for (size_t i = 0; i < dialog.controls.size(); ++i)
            for (size_t j = i + 1; j < dialog.controls.size(); ++j) {
                const DialogControl& a = dialog.controls[i];
                const DialogControl& b = dialog.controls[j];
                if (a.kind == ControlKind::GroupBox || b.kind == ControlKind::GroupBox) continue;
                EXPECT_FALSE(Overlap(a, b)) << a.text << " " << a.id << " and " << b.text << " " << b.id;
            }
    }
}

TEST(Resources, PropertyPagesShareOneSizeAndFont) {
    // Counts through the ids, so every number from IDD_PROP_COMMENT to IDD_PROP_PALETTE must be a
    // page; a gap stops the test at the null check.
    for (int id = IDD_PROP_COMMENT; id <= IDD_PROP_PALETTE; ++id) {
        const DialogResource* page = FindDialog(id);
        ASSERT_NE(page, nullptr) << id;
        EXPECT_EQ(page->cx, 250) << id;
        EXPECT_EQ(page->cy, 126) << id;
        EXPECT_STREQ(page->fontName, "MS Sans Serif");
        EXPECT_EQ(page->fontSize, 8);
        EXPECT_TRUE(page->style & kDialogPage) << id;
    }
    for (int id : {IDD_ABOUTBOX, IDD_NEW_BITMAP, IDD_NEW_MAP, IDD_NEW_OBJECTMAP, IDD_CONVERT_TO_MAP})
        EXPECT_NE(FindDialog(id), nullptr) << id;
    // An unknown id must give null, which holds here only while no dialog uses 999.
    EXPECT_EQ(FindDialog(999), nullptr);
}

}  // namespace
