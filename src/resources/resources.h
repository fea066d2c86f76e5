// The program's resources as plain tables: menus, accelerators, toolbars with their button images,
// the string table and the dialog templates, which the host turns into widgets.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "resources/resource.h"

// ---- Menus ---------------------------------------------------------------------------------------

// One menu entry. A separator has id 0 and no text; a popup has children and id 0.
struct MenuItem {
    int id = 0;                          // command id, 0 for a separator or a popup
    const char* text = nullptr;          // "&Save\tCtrl+S": '&' marks the mnemonic, '\t' the shortcut text
    bool greyed = false;                 // disabled in the resource itself, whatever the handlers say
    std::span<const MenuItem> popup{};   // children of a popup

    constexpr bool IsSeparator() const { return id == 0 && text == nullptr; }
    constexpr bool IsPopup() const { return !popup.empty(); }
};

struct MenuResource {
    int id = 0;
    std::span<const MenuItem> items;     // the menu bar's top-level popups
};

// nullptr when there is no menu of that id.
const MenuResource* FindMenu(int id);

// ---- Accelerators --------------------------------------------------------------------------------

// A key independent of any window system. Digits and letters stand for their upper-case ASCII code
// (use AccelChar('A')); the other keys have codes of their own.
enum class AccelKey : uint16_t {
    None = 0,
    Backspace = 0x08,
    Tab = 0x09,
    Enter = 0x0D,
    Escape = 0x1B,
    Space = 0x20,
    Insert = 0x100,
    Delete,
    Home,
    End,
    PageUp,
    PageDown,
    Left,
    Up,
    Right,
    Down,
    F1 = 0x120, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

constexpr AccelKey AccelChar(char c) {
    return static_cast<AccelKey>((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c);
}

enum AccelModifier : uint8_t {
    kAccelNone = 0,
    kAccelCtrl = 1,
    kAccelShift = 2,
    kAccelAlt = 4,
};

struct Accelerator {
    AccelKey key = AccelKey::None;
    uint8_t modifiers = kAccelNone;      // AccelModifier bits
    int command = 0;
};

struct AcceleratorTable {
    int id = 0;
    std::span<const Accelerator> entries;
};

// nullptr when there is no accelerator table of that id.
const AcceleratorTable* FindAccelerators(int id);

// ---- Toolbars ------------------------------------------------------------------------------------

constexpr int kButtonWidth = 16;
constexpr int kButtonHeight = 15;

// A button pixel is 0x00RRGGBB; this value marks a pixel through which the bar shows.
constexpr uint32_t kTransparentPixel = 0xFF000000u;

struct ToolbarResource {
    int id = 0;
    std::span<const int> buttons;        // command ids in order, 0 for a gap
};

// nullptr when there is no toolbar of that id.
const ToolbarResource* FindToolbar(int id);

// A button's picture: kButtonHeight rows of kButtonWidth pixels, rows top-down.
using ButtonImage = std::array<uint32_t, kButtonWidth * kButtonHeight>;

// The picture of the button of this command; false (and out untouched) when it has none.
bool GetButtonImage(int command, ButtonImage& out);

// ---- Icons ---------------------------------------------------------------------------------------

// The application's icon is IDR_MAINFRAME, shown on the main window; the document's is
// IDR_GESSOTYPE, shown on each document window. Each is drawn at these sizes.
constexpr int kIconSizes[] = {32, 16};

// The icon of this id: size x size pixels, rows top-down, each 0x00RRGGBB or kTransparentPixel as
// a button's are; empty when there is no icon of that id and size.
std::vector<uint32_t> GetIconImage(int id, int size);

// ---- Status bar ----------------------------------------------------------------------------------

// The main frame's status panes in order; 0 is the stretchable message pane. Each other pane is
// sized to the width of the string of its number.
std::span<const int> StatusIndicators();

// ---- String table --------------------------------------------------------------------------------

// The UTF-8 text of a string, or nullptr when the table has none of that id. Command strings hold
// "prompt\ntooltip".
const char* LoadResString(int id);

// ---- Dialog templates ----------------------------------------------------------------------------

enum class ControlKind : uint8_t {
    Static,          // a label, left-aligned
    Edit,            // one-line text field
    MultiLineEdit,   // several lines, with a vertical scroll bar, Enter makes a new line
    CheckBox,
    Radio,
    GroupBox,        // a frame with its label at the top left
    DropDownList,    // combo box whose text is one of its items
    ComboBox,        // combo box whose text may also be typed
    ListBox,
    ListView,        // report-style list control with columns
    Button,
    DefaultButton,   // the button Enter presses
    Icon,            // the application's icon; text empty
};

enum ControlStyle : uint32_t {
    kStyleNone = 0,
    kStyleReadOnly = 1u << 0,   // shown, not edited
    kStyleDisabled = 1u << 1,
    kStyleNumber = 1u << 2,     // an edit that takes digits only
    kStyleTabStop = 1u << 3,    // reached with Tab; the order is the order of the controls
    kStyleGroup = 1u << 4,      // starts a group of radio buttons or of controls moved by arrows
    kStyleRight = 1u << 5,      // text aligned right
    kStyleHScroll = 1u << 6,    // the text scrolls sideways instead of wrapping
};

struct DialogControl {
    int id = IDC_STATIC;                  // IDC_STATIC for labels and frames nobody addresses
    ControlKind kind = ControlKind::Static;
    const char* text = "";                // label with '&' mnemonic, or the initial text
    int x = 0, y = 0, cx = 0, cy = 0;     // dialog units from the client top left; a combo box's cy is
                                          // its closed height, the host sizes the list that drops
    uint32_t style = kStyleNone;          // ControlStyle bits
    std::span<const char* const> items{}; // initial items of a combo box or list box
};

enum DialogStyle : uint32_t {
    kDialogModal = 0,         // a window of its own with caption and close box
    kDialogPage = 1u << 0,    // a property page: the caption is its tab's title
};

struct DialogResource {
    int id = 0;
    const char* caption = "";
    int cx = 0, cy = 0;                   // size of the client area in dialog units
    const char* fontName = "MS Sans Serif";
    int fontSize = 8;                     // points; also the base of the dialog units
    uint32_t style = kDialogModal;        // DialogStyle bits
    std::span<const DialogControl> controls;  // in tab order
};

// nullptr when there is no dialog of that id.
const DialogResource* FindDialog(int id);

// Every dialog template, in order of id.
std::span<const DialogResource> AllDialogs();
