// Dialog templates: the About box, the property pages and the creation dialogs, in dialog units.
#include "resources/resources.h"

namespace {

// A label sits 2 units below the top of the field beside it so their texts share a baseline.
constexpr int kLabelDrop = 2;
// A label of 8 units, dropped by 2, ends 2 units above the bottom of a 12-unit field, so it is
// centred beside it. Changing this height means changing kLabelDrop too.
constexpr int kFieldHeight = 12;
constexpr int kLabelHeight = 8;
constexpr int kButtonCx = 50;
constexpr int kButtonCy = 14;

// Takes the y of the field beside it, not its own: for a field at 7 the text runs from 9 to 17.
// Callers pass the same row value to both. The labels all carry IDC_STATIC, so no single one can
// be picked out by id.
constexpr DialogControl Label(const char* text, int x, int fieldY, int cx) {
    return {IDC_STATIC, ControlKind::Static, text, x, fieldY + kLabelDrop, cx, kLabelHeight, kStyleNone, {}};
}
// Unlike Label, the y is used as given, with no drop. In the tables a group comes before the
// controls it encloses.
constexpr DialogControl Group(const char* text, int x, int y, int cx, int cy) {
    return {IDC_STATIC, ControlKind::GroupBox, text, x, y, cx, cy, kStyleNone, {}};
}
// The caller's style is added to the tab stop and horizontal scroll, so it can't take those two
// away.
constexpr DialogControl Edit(int id, int x, int y, int cx, uint32_t style = kStyleNone) {
    return {id, ControlKind::Edit, "", x, y, cx, kFieldHeight, style | kStyleTabStop | kStyleHScroll, {}};
}
// A read-only edit box, not a label. It goes through Edit, so it keeps the tab stop and has an id
// of its own through which code can set its text.
constexpr DialogControl Shown(int id, int x, int y, int cx) { return Edit(id, x, y, cx, kStyleReadOnly); }
// For whole numbers without a sign. Values that may be negative or fractional, such as a move
// offset or a speed of 0.1, use plain Edit.
constexpr DialogControl Unsigned(int id, int x, int y, int cx) { return Edit(id, x, y, cx, kStyleNumber); }
// Takes its height from the caller, where Edit fixes it at one line, and leaves out the horizontal
// scroll style.
constexpr DialogControl Text(int id, int x, int y, int cx, int cy) {
    return {id, ControlKind::MultiLineEdit, "", x, y, cx, cy, kStyleTabStop, {}};
}
// The height is 10, so beside a 12-unit field a check box belongs 1 unit lower: kConvertToMap puts
// one at 123 next to the field at 122.
constexpr DialogControl Check(int id, const char* text, int x, int y, int cx, uint32_t style = kStyleNone) {
    return {id, ControlKind::CheckBox, text, x, y, cx, 10, style | kStyleTabStop, {}};
}
// cy is the height of the closed box; the host sizes the list that drops down.
constexpr DialogControl DropList(int id, int x, int y, int cx, std::span<const char* const> items) {
    // The items come as a view, so the strings belong in arrays that last as long as the program,
    // like kShapes. An empty view gives a list that code has to fill.
    return {id, ControlKind::DropDownList, "", x, y, cx, kFieldHeight, kStyleTabStop, items};
}
// Carries only an id, a place and a size. Columns and rows are not part of the template, so the
// code that owns the list has to supply them.
constexpr DialogControl Report(int id, int x, int y, int cx, int cy) {
    return {id, ControlKind::ListView, "", x, y, cx, cy, kStyleTabStop, {}};
}
// Buttons are 2 units taller than fields, so one that stands beside a field starts 1 unit higher:
// a field at 7 has its Browse button at 6.
constexpr DialogControl Button(int id, const char* text, int x, int y, uint32_t style = kStyleNone) {
    return {id, ControlKind::Button, text, x, y, kButtonCx, kButtonCy, style | kStyleTabStop, {}};
}
// Has no style parameter, so a default button can't be disabled from the table. A dialog holds one
// at most, since it is the button that Enter presses.
constexpr DialogControl DefaultButton(int id, const char* text, int x, int y) {
    return {id, ControlKind::DefaultButton, text, x, y, kButtonCx, kButtonCy, kStyleTabStop, {}};
}

// Property pages: 250 x 126, rows 16 units apart.
constexpr int kPageCx = 250;
// Page gives this size to every property page, so a page that needs more room makes them all grow.
// The contents end at x 243 at the furthest, which leaves the same 7-unit margin on the right as
// on the left.
constexpr int kPageCy = 126;
// Row(0) is 7, Row(1) is 23 and Row(6) is 103. The pitch leaves 4 units between fields of 12.
// Row(6) is the last that fits: its field ends at 115, while one in Row(7) would run from 119 to
// 131, past the page height of 126.
constexpr int Row(int n) { return 7 + 16 * n; }

// Single column: label, then field.
constexpr int kLabelX = 7;
// Labels on these pages are 85 wide and end at 92, 8 units short of the field. The widest field
// that keeps the right margin is 143, as 100 + 143 = 243.
constexpr int kFieldX = 100;
// Two columns of label and field.
constexpr int kLeftLabelX = 7, kLeftFieldX = 64, kPairFieldCx = 50;
// The right-hand labels are 75 wide and end at 197, just before the field at 198, which itself
// ends at 243. The left column's labels have only 55 units, so a long label has to go on the
// right.
constexpr int kRightLabelX = 122, kRightFieldX = 198, kRightFieldCx = 45;

// ---- About box ----

constexpr DialogControl kAbout[] = {
    {IDC_STATIC, ControlKind::Icon, "", 11, 14, 20, 20, kStyleNone, {}},
    {IDC_STATIC, ControlKind::Static, "Gesso Version 1.0", 40, 10, 130, 8, kStyleNone, {}},
    {IDC_STATIC, ControlKind::Static, "Graphics for games on older consoles and computers", 40, 25, 130, 16,
     kStyleNone, {}},
    {IDOK, ControlKind::DefaultButton, "OK", 178, 7, 32, 14, kStyleTabStop | kStyleGroup, {}},
};

// ---- Property pages ----

constexpr DialogControl kComment[] = {
    Group("Comment", 7, 4, 236, 57),
    Text(IDC_COMMENT, 13, 15, 224, 40),
    Group("Script", 7, 64, 236, 57),
    Text(IDC_SCRIPT, 13, 75, 224, 40),
};

// All the edit fields are read-only and the Changed box is disabled, so Selected is the one
// control the user can set. The rows are closer than Row() gives, because the two groups need the
// space from 64 to 122.
constexpr DialogControl kGeneral[] = {
    Label("GUID:", 7, 5, 45),
    Shown(IDC_GUID, 55, 5, 188),
    Label("Type Name:", 7, 20, 45),
    Shown(IDC_TYPENAME, 55, 20, 188),
    Check(IDC_SELECTED, "Selected", 7, 36, 60),
    Check(IDC_CHANGED, "Changed since save", 75, 36, 90, kStyleDisabled),
    Label("File name:", 7, 49, 45),
    Shown(IDC_FILENAME, 55, 49, 188),
    Group("Created", 7, 64, 115, 58),
    // The dates take the room of the labels' column: "2026-12-30 05:40:37" shows whole.
    Label("Date:", 12, 75, 22),
    Shown(IDC_CREATED_DATE, 35, 75, 84),
    Label("Computer:", 12, 90, 36),
    Shown(IDC_CREATED_COMPUTER, 50, 90, 67),
    Label("User:", 12, 105, 36),
    Shown(IDC_CREATED_USER, 50, 105, 67),
    Group("Modified", 128, 64, 115, 58),
    Label("Date:", 133, 75, 22),
    Shown(IDC_MODIFIED_DATE, 156, 75, 84),
    Label("Computer:", 133, 90, 36),
    Shown(IDC_MODIFIED_COMPUTER, 171, 90, 67),
    Label("User:", 133, 105, 36),
    Shown(IDC_MODIFIED_USER, 171, 105, 67),
};

// Three values can be typed: block, attribute and palette offset. Each has a slash and its
// read-only maximum on the same row, and the first two show the matching name on the row below.
// Rows are 14 apart here, which leaves 2 units between fields and brings the last one to 116.
constexpr DialogControl kMapBlock[] = {
    Group("Position", 7, 2, 236, 29),
    Label("Column:", 13, 13, 30),
    Shown(IDC_CELL_COLUMN, 45, 13, 40),
    Label("Row:", 95, 13, 18),
    Shown(IDC_CELL_ROW, 115, 13, 40),
    Label("Frame:", 165, 13, 25),
    Shown(IDC_CELL_FRAME, 192, 13, 40),
    Check(IDC_HFLIP, "Horizontal flip", 7, 35, 70),
    Check(IDC_VFLIP, "Vertical flip", 85, 35, 70),
    Check(IDC_PRIORITY, "Priority", 163, 35, 70, kStyleDisabled),
    Label("Block value:", 7, 48, 70),
    Edit(IDC_BLOCKVALUE, 80, 48, 50),
    Label("/", 134, 48, 6),
    Shown(IDC_BLOCKMAX, 142, 48, 40),
    Label("Block Name:", 7, 62, 70),
    Shown(IDC_BLOCKNAME, 80, 62, 163),
    Label("Gameplay attribute:", 7, 76, 70),
    Edit(IDC_ATTRIBUTE, 80, 76, 50),
    Label("/", 134, 76, 6),
    Shown(IDC_ATTRMAX, 142, 76, 40),
    Label("Attr. Name:", 7, 90, 70),
    Shown(IDC_ATTRNAME, 80, 90, 163),
    Label("Palette offset:", 7, 104, 70),
    Edit(IDC_PALETTEOFFSET, 80, 104, 50),
    Label("/", 134, 104, 6),
    Shown(IDC_PALETTEMAX, 142, 104, 40),
};

// Several ids, such as IDC_HFLIP, IDC_ATTRIBUTE and IDC_PALETTEOFFSET, are also used by kMapBlock,
// so a control must be looked up within its own page. Here the position can be edited. The Z field
// is 25 wide where X and Y have 30, so that it ends at 238, inside the group's edge at 243.
constexpr DialogControl kSprite[] = {
    Group("Position", 7, 2, 236, 29),
    Label("X Position:", 13, 13, 40),
    Edit(IDC_XPOS, 55, 13, 30),
    Label("Y Position:", 93, 13, 40),
    Edit(IDC_YPOS, 135, 13, 30),
    Label("Z Position:", 173, 13, 38),
    Edit(IDC_ZPOS, 213, 13, 25),
    Check(IDC_HFLIP, "Horizontal flip", 7, 35, 70),
    Check(IDC_VFLIP, "Vertical flip", 85, 35, 70),
    Check(IDC_PRIORITY, "Priority", 163, 35, 70, kStyleDisabled),
    Label("Definition value:", 7, 48, 70),
    Edit(IDC_OBJDEFN, 80, 48, 50),
    Label("Definition Name:", 7, 62, 70),
    Shown(IDC_DEFNNAME, 80, 62, 163),
    Label("Gameplay attribute:", 7, 76, 70),
    Edit(IDC_ATTRIBUTE, 80, 76, 50),
    Label("Attribute Name:", 7, 90, 70),
    Shown(IDC_ATTRNAME, 80, 90, 163),
    Label("Palette offset:", 7, 104, 70),
    Edit(IDC_PALETTEOFFSET, 80, 104, 50),
    Label("Index:", 150, 104, 25),
    Shown(IDC_SPRITE_INDEX, 178, 104, 65),
};

// The order sets the list index: Normal is 0, Oblique 1 and Isometric 2. Code that reads the
// selection by index depends on it, so don't reorder these without checking that code.
constexpr const char* kShapes[] = {"Normal", "Oblique", "Isometric"};

// Three columns of label and field.
constexpr int kCol1Label = 7, kCol1Field = 50, kCol2Label = 88, kCol2Field = 131, kCol3Label = 169,
              kCol3Field = 211, kColLabelCx = 42, kColFieldCx = 32;

// The third column is the tightest: its label runs from 169 to 211, where the field begins, and
// the field ends at the margin, 243. Sizes are Unsigned, while positions and offsets are plain
// Edit so that they can take a minus sign.
constexpr DialogControl kBox[] = {
    Label("X Position:", kCol1Label, Row(0), kColLabelCx),
    Edit(IDC_XPOS, kCol1Field, Row(0), kColFieldCx),
    Label("Y Position:", kCol2Label, Row(0), kColLabelCx),
    Edit(IDC_YPOS, kCol2Field, Row(0), kColFieldCx),
    Label("Z Position:", kCol3Label, Row(0), kColLabelCx),
    Edit(IDC_ZPOS, kCol3Field, Row(0), kColFieldCx),
    Label("Width:", kCol1Label, Row(1), kColLabelCx),
    Unsigned(IDC_WIDTH, kCol1Field, Row(1), kColFieldCx),
    Label("Height:", kCol2Label, Row(1), kColLabelCx),
    Unsigned(IDC_HEIGHT, kCol2Field, Row(1), kColFieldCx),
    Label("Depth:", kCol3Label, Row(1), kColLabelCx),
    Unsigned(IDC_DEPTH, kCol3Field, Row(1), kColFieldCx),
    Label("X offset:", kCol1Label, Row(2), kColLabelCx),
    Edit(IDC_OFFSETX, kCol1Field, Row(2), kColFieldCx),
    Label("Y offset:", kCol2Label, Row(2), kColLabelCx),
    Edit(IDC_OFFSETY, kCol2Field, Row(2), kColFieldCx),
    Label("Z offset:", kCol3Label, Row(2), kColLabelCx),
    Edit(IDC_OFFSETZ, kCol3Field, Row(2), kColFieldCx),
    Label("Box Type:", kCol1Label, Row(3), kColLabelCx),
    Edit(IDC_BOXTYPE, kCol1Field, Row(3), kColFieldCx),
    Label("Shape:", kCol1Label, Row(4), kColLabelCx),
    DropList(IDC_SHAPE, kCol1Field, Row(4), 80, kShapes),
    Label("Index:", kCol1Label, Row(5), kColLabelCx),
    Shown(IDC_BOX_INDEX, kCol1Field, Row(5), 80),
};

// Every field is read-only, so this page reports and changes nothing. The first row reads as
// "current / count": the field ends at 140, the slash starts at 144 and the count at 152.
constexpr DialogControl kFrame[] = {
    Label("Current Frame:", kLabelX, Row(0), 85),
    Shown(IDC_CURRENTFRAME, kFieldX, Row(0), 40),
    Label("/", 144, Row(0), 6),
    Shown(IDC_FRAMECOUNT, 152, Row(0), 40),
    Label("Number of sprites:", kLabelX, Row(1), 85),
    Shown(IDC_NUMSPRITES, kFieldX, Row(1), 40),
    Label("Number of boxes:", kLabelX, Row(2), 85),
    Shown(IDC_NUMBOXES, kFieldX, Row(2), 40),
    Label("Number of paths:", kLabelX, Row(3), 85),
    Shown(IDC_NUMPATHS, kFieldX, Row(3), 40),
};

// Fills all seven rows a page has room for, so another field would need a second column. The two
// counts are read-only; the grid, parallax and speed fields can be edited.
constexpr DialogControl kAnimation[] = {
    Label("Number of frames:", kLabelX, Row(0), 85),
    Shown(IDC_NUMFRAMES, kFieldX, Row(0), 60),
    Label("Grid X:", kLabelX, Row(1), 85),
    Edit(IDC_GRIDX, kFieldX, Row(1), 60),
    Label("Grid Y:", kLabelX, Row(2), 85),
    Edit(IDC_GRIDY, kFieldX, Row(2), 60),
    Label("Parallax X:", kLabelX, Row(3), 85),
    Edit(IDC_PARALLAXX, kFieldX, Row(3), 60),
    Label("Parallax Y:", kLabelX, Row(4), 85),
    Edit(IDC_PARALLAXY, kFieldX, Row(4), 60),
    Label("Number of definitions:", kLabelX, Row(5), 85),
    Shown(IDC_NUMDEFNS, kFieldX, Row(5), 60),
    Label("Animation Speed:", kLabelX, Row(6), 85),
    Edit(IDC_ANIMSPEED, kFieldX, Row(6), 60),
};

// Entries run left to right and then down. A Windows dialog takes its tab order from the order of
// its controls, so moving an entry in the table changes the way Tab travels even when the
// coordinates stay the same.
constexpr DialogControl kBitmap[] = {
    Label("Grid X:", kLeftLabelX, Row(0), 55),
    Edit(IDC_GRIDX, kLeftFieldX, Row(0), kPairFieldCx),
    Label("Grid Y:", kRightLabelX, Row(0), 75),
    Edit(IDC_GRIDY, kRightFieldX, Row(0), kRightFieldCx),
    Label("Offset X:", kLeftLabelX, Row(1), 55),
    Edit(IDC_OFFSETX, kLeftFieldX, Row(1), kPairFieldCx),
    Label("Offset Y:", kRightLabelX, Row(1), 75),
    Edit(IDC_OFFSETY, kRightFieldX, Row(1), kRightFieldCx),
    Label("Parallax X:", kLeftLabelX, Row(2), 55),
    Edit(IDC_PARALLAXX, kLeftFieldX, Row(2), kPairFieldCx),
    Label("Parallax Y:", kRightLabelX, Row(2), 75),
    Edit(IDC_PARALLAXY, kRightFieldX, Row(2), kRightFieldCx),
    Label("Width:", kLeftLabelX, Row(3), 55),
    Edit(IDC_WIDTH, kLeftFieldX, Row(3), kPairFieldCx),
    Label("Height:", kRightLabelX, Row(3), 75),
    Edit(IDC_HEIGHT, kRightFieldX, Row(3), kRightFieldCx),
    // In the right-hand column, whose labels are wide enough for this one.
    Label("Number of Planes:", kRightLabelX, Row(4), 75),
    Shown(IDC_NUMPLANES, kRightFieldX, Row(4), kRightFieldCx),   // shown, never stored
};

// The definition is edited as a value and its name is shown read-only beneath. The name field is
// 143 wide, up to the right margin, where the others have 60.
constexpr DialogControl kPath[] = {
    Label("Number of points:", kLabelX, Row(0), 85),
    Shown(IDC_NUMPOINTS, kFieldX, Row(0), 60),
    Label("Sprite Definition:", kLabelX, Row(1), 85),
    Edit(IDC_OBJDEFN, kFieldX, Row(1), 60),
    Label("Sprite Name:", kLabelX, Row(2), 85),
    Shown(IDC_DEFNNAME, kFieldX, Row(2), 143),
    Label("Path Type:", kLabelX, Row(3), 85),
    Edit(IDC_PATHTYPE, kFieldX, Row(3), 60),
    Label("Animation Speed (Hz):", kLabelX, Row(4), 85),
    Edit(IDC_SPEED_HZ, kFieldX, Row(4), 60),
};

// The three position ids are the same as on the Sprite and Box pages. The index is for information
// only.
constexpr DialogControl kPoint[] = {
    Label("X Position:", kLabelX, Row(0), 85),
    Edit(IDC_XPOS, kFieldX, Row(0), 60),
    Label("Y Position:", kLabelX, Row(1), 85),
    Edit(IDC_YPOS, kFieldX, Row(1), 60),
    Label("Z Position:", kLabelX, Row(2), 85),
    Edit(IDC_ZPOS, kFieldX, Row(2), 60),
    Label("Index:", kLabelX, Row(3), 85),
    Shown(IDC_POINT_INDEX, kFieldX, Row(3), 60),
};

// The System field spans both columns: 198 + 45 - 64 gives a width of 179, so it ends at 243 like
// the right-hand fields. Block size, frame count and system are read-only. The speed stands on the
// right because its label needs the wider column.
constexpr DialogControl kMap[] = {
    Label("Grid X:", kLeftLabelX, Row(0), 55),
    Edit(IDC_GRIDX, kLeftFieldX, Row(0), kPairFieldCx),
    Label("Grid Y:", kRightLabelX, Row(0), 75),
    Edit(IDC_GRIDY, kRightFieldX, Row(0), kRightFieldCx),
    Label("Block X:", kLeftLabelX, Row(1), 55),
    Shown(IDC_BLOCKX, kLeftFieldX, Row(1), kPairFieldCx),
    Label("Block Y:", kRightLabelX, Row(1), 75),
    Shown(IDC_BLOCKY, kRightFieldX, Row(1), kRightFieldCx),
    Label("Parallax X:", kLeftLabelX, Row(2), 55),
    Edit(IDC_PARALLAXX, kLeftFieldX, Row(2), kPairFieldCx),
    Label("Parallax Y:", kRightLabelX, Row(2), 75),
    Edit(IDC_PARALLAXY, kRightFieldX, Row(2), kRightFieldCx),
    Label("Width:", kLeftLabelX, Row(3), 55),
    Edit(IDC_WIDTH, kLeftFieldX, Row(3), kPairFieldCx),
    Label("Height:", kRightLabelX, Row(3), 75),
    Edit(IDC_HEIGHT, kRightFieldX, Row(3), kRightFieldCx),
    Label("Frames:", kLeftLabelX, Row(4), 55),
    Shown(IDC_FRAMES, kLeftFieldX, Row(4), kPairFieldCx),
    Label("Animation Speed (Hz):", kRightLabelX, Row(4), 75),
    Edit(IDC_SPEED_HZ, kRightFieldX, Row(4), kRightFieldCx),
    Label("System:", kLeftLabelX, Row(5), 55),
    Shown(IDC_SYSTEM, kLeftFieldX, Row(5), kRightFieldX + kRightFieldCx - kLeftFieldX),
};

// The list index follows this order: 0 is Decimal, 1 Hex and 2 Percent. A new format is best added
// at the end, so that the existing indices keep their meaning.
constexpr const char* kNumberFormats[] = {"Decimal", "Hex", "Percent"};

// The Number fields show counts only: changing them would not change the palette, so they are read-only.
constexpr DialogControl kPalette[] = {
    Group("Colours", 7, 2, 118, 120),
    DropList(IDC_NUMFORMAT, 13, 13, 106, kNumberFormats),
    Label("Number:", 13, 29, 34),
    Shown(IDC_NUMCOLOURS, 50, 29, 69),
    Report(IDC_COLOURLIST, 13, 45, 106, 72),
    Group("Colour Ranges", 128, 2, 115, 120),
    Label("Number:", 134, 13, 34),
    Shown(IDC_NUMRANGES, 171, 13, 66),
    Report(IDC_RANGELIST, 134, 29, 103, 88),
};

// ---- Creation dialogs ----

constexpr const char* kDepths[] = {
    "1 bit", "2 bits", "4 bits (16 colours)", "8 bits (256 colours)", "16 bits", "32 bits (true colour)",
};

// The machines whose screen is one picture of a fixed size, after "Any size".
constexpr const char* kScreens[] = {"Any size", "ZX Spectrum: 256 x 192, 15 colours"};

// The entries of kDepths double each time, so index n means 1 << n bits: index 3 is 8 bits. In
// kScreens, index 0 is the choice that fixes no size. The screen list can be 140 wide because it
// lies below the buttons, which end at 38; the depth list has to stop at 144, short of the buttons
// at 150.
constexpr DialogControl kNewBitmap[] = {
    Label("Width:", 7, 7, 50),
    Unsigned(IDC_NEW_WIDTH, 60, 7, 40),
    Label("pixels.", 104, 7, 30),
    Label("Height:", 7, 23, 50),
    Unsigned(IDC_NEW_HEIGHT, 60, 23, 40),
    Label("pixels.", 104, 23, 30),
    Label("Colour Depth:", 7, 39, 50),
    DropList(IDC_NEW_DEPTH, 60, 39, 84, kDepths),
    Label("Screen:", 7, 55, 50),
    DropList(IDC_NEW_SCREEN, 60, 55, 140, kScreens),
    DefaultButton(IDOK, "OK", 150, 7),
    Button(IDCANCEL, "Cancel", 150, 24),
};

// The Browse buttons have no handler yet, so they stay disabled.
constexpr DialogControl kNewMap[] = {
    Label("Blocks:", 7, 7, 45),
    Edit(IDC_NEW_BLOCKS, 55, 7, 140),
    Button(IDC_BROWSE_BLOCKS, "Browse...", 200, 6, kStyleDisabled),
    Label("Width:", 7, 25, 45),
    Unsigned(IDC_NEW_WIDTH, 55, 25, 40),
    Label("blocks.", 99, 25, 30),
    Label("Height:", 7, 41, 45),
    Unsigned(IDC_NEW_HEIGHT, 55, 41, 40),
    Label("blocks.", 99, 41, 30),
    Label("Attributes:", 7, 59, 45),
    Edit(IDC_NEW_ATTRIBUTES, 55, 59, 140),
    Button(IDC_BROWSE_ATTRIBUTES, "Browse...", 200, 58, kStyleDisabled),
    DefaultButton(IDOK, "OK", 146, 79),
    Button(IDCANCEL, "Cancel", 200, 79),
};

// Laid out like kNewMap without the size rows. With both Browse buttons disabled, the two names
// have to be typed or set by code.
constexpr DialogControl kNewObjectMap[] = {
    Label("Backdrop:", 7, 7, 45),
    Edit(IDC_NEW_BACKDROP, 55, 7, 140),
    Button(IDC_BROWSE_BACKDROP, "Browse...", 200, 6, kStyleDisabled),
    Label("Sprites:", 7, 25, 45),
    Edit(IDC_NEW_SPRITES, 55, 25, 140),
    Button(IDC_BROWSE_SPRITES, "Browse...", 200, 24, kStyleDisabled),
    DefaultButton(IDOK, "OK", 146, 45),
    Button(IDCANCEL, "Cancel", 200, 45),
};

// There is no OK button: the id of the button pressed is itself the choice. The buttons are 18
// units apart, except that Cancel stands 6 further down to set it off from the four choices. The
// group style on the first one marks where the group begins.
constexpr DialogControl kNewFile[] = {
    Button(IDC_NEWFILE_PALETTE, "New Palette", 7, 7, kStyleGroup),
    Button(IDC_NEWFILE_BITMAP, "New Bitmap", 7, 25),
    Button(IDC_NEWFILE_MAP, "New Tiled Map", 7, 43),
    Button(IDC_NEWFILE_OBJECTMAP, "New Object Map", 7, 61),
    Button(IDCANCEL, "Cancel", 7, 85),
};

// Both offsets are plain Edit fields, not Unsigned, because a move to the left or upwards needs a
// negative number.
constexpr DialogControl kMoveObjects[] = {
    Label("X offset:", 7, 7, 40),
    Edit(IDC_MOVE_X, 50, 7, 50),
    Label("Y offset:", 7, 23, 40),
    Edit(IDC_MOVE_Y, 50, 23, 50),
    DefaultButton(IDOK, "OK", 110, 7),
    Button(IDCANCEL, "Cancel", 110, 24),
};

// Reads as one phrase across the row, such as "Frame: 3 of 12". The count is read-only, and
// nothing in the template keeps the typed number within it.
constexpr DialogControl kGotoFrame[] = {
    Label("Frame:", 7, 7, 30),
    Unsigned(IDC_GOTO_FRAME, 40, 7, 40),
    Label("of", 84, 7, 10),
    Shown(IDC_GOTO_FRAMECOUNT, 96, 7, 40),
    DefaultButton(IDOK, "OK", 146, 7),
    Button(IDCANCEL, "Cancel", 146, 24),
};

// The range under the field is only a label; the template doesn't enforce it. The field is a plain
// Edit because 0.1 needs a decimal point.
constexpr DialogControl kAnimationSpeed[] = {
    Label("Animation Speed (Hz):", 7, 7, 80),
    Edit(IDC_ANIM_RATE, 90, 7, 45),
    Label("0.1 to 100", 90, 23, 45),
    DefaultButton(IDOK, "OK", 146, 7),
    Button(IDCANCEL, "Cancel", 146, 24),
};

// The systems are the type registry's, so the combo box starts empty and the code fills it.
constexpr DialogControl kCheckSystem[] = {
    Label("Target system:", 7, 7, 55),
    DropList(IDC_CHECK_SYSTEM, 65, 7, 120, {}),
    Shown(IDC_CHECK_BUDGET, 7, 24, 286),
    {IDC_CHECK_PROBLEMS, ControlKind::ListBox, "", 7, 41, 286, 120, kStyleTabStop, {}},
    Button(IDC_CHECK_STOP, "Stop Checking", 189, 168),
    DefaultButton(IDOK, "Close", 243, 168),
};

// The systems are the registry's; the rule line says how the chosen one picks its colours.
constexpr DialogControl kReduceColours[] = {
    Label("Target system:", 7, 7, 55),
    DropList(IDC_REDUCE_SYSTEM, 65, 7, 120, {}),
    // Two lines: the fixed-colour rules are longer than the dialog is wide.
    {IDC_REDUCE_RULE, ControlKind::Static, "", 7, 24, 246, 17, kStyleNone, {}},
    DefaultButton(IDOK, "OK", 149, 42),
    Button(IDCANCEL, "Cancel", 203, 42),
};

// Both lists are given no items, so they stay empty until code fills them. The buttons are aligned
// to the right edge of the fields: Cancel runs from 165 to 215, as far as 65 + 150.
constexpr DialogControl kExport[] = {
    Label("Format:", 7, 7, 55),
    DropList(IDC_EXPORT_FORMAT, 65, 7, 150, {}),
    Label("Target system:", 7, 23, 55),
    DropList(IDC_EXPORT_SYSTEM, 65, 23, 150, {}),
    Label("Symbol:", 7, 39, 55),
    Edit(IDC_EXPORT_SYMBOL, 65, 39, 150),
    DefaultButton(IDOK, "OK", 111, 58),
    Button(IDCANCEL, "Cancel", 165, 58),
};

// The two groups use different units: characters are measured in pixels and blocks in characters.
// With characters 8 pixels wide, a block width of 2 means 16 pixels. The Browse buttons are
// enabled here, unlike those in kNewMap. The palette check box is 56 wide and ends at 63, just
// short of its field at 65.
constexpr DialogControl kConvertToMap[] = {
    Label("Target system:", 7, 7, 55),
    DropList(IDC_CONV_SYSTEM, 65, 7, 120, {}),
    Group("Characters", 7, 24, 120, 74),
    Label("Width:", 13, 36, 30),
    Unsigned(IDC_CONV_CHARWIDTH, 45, 36, 30),
    Label("pixels.", 79, 36, 30),
    Label("Height:", 13, 52, 30),
    Unsigned(IDC_CONV_CHARHEIGHT, 45, 52, 30),
    Label("pixels.", 79, 52, 30),
    Check(IDC_CONV_HFLIP, "Use horizontal flips", 13, 69, 105),
    Check(IDC_CONV_VFLIP, "Use vertical flips", 13, 82, 105),
    Group("Blocks", 133, 24, 120, 74),
    Label("Width:", 139, 36, 30),
    Unsigned(IDC_CONV_BLOCKWIDTH, 171, 36, 30),
    Label("chars.", 205, 36, 40),
    Label("Height:", 139, 52, 30),
    Unsigned(IDC_CONV_BLOCKHEIGHT, 171, 52, 30),
    Label("chars.", 205, 52, 40),
    Check(IDC_CONV_DUPLICATES, "Remove duplicates", 139, 69, 105),
    Label("Character set:", 7, 105, 55),
    Edit(IDC_CONV_CHARSET, 65, 105, 133),
    Button(IDC_CONV_BROWSE, "Browse...", 203, 104),
    Check(IDC_CONV_USEPALETTE, "Use the palette file:", 7, 123, 56),
    Edit(IDC_CONV_PALETTE, 65, 122, 133),
    Button(IDC_CONV_PALETTEBROWSE, "Browse...", 203, 121),
    DefaultButton(IDOK, "OK", 149, 143),
    Button(IDCANCEL, "Cancel", 203, 143),
};

// The span carries the length of the table, so a control added to an array needs no count changed.
// Dialog units on Windows scale with the dialog's font, so another typeface or point size would
// resize the whole layout.
constexpr DialogResource Page(int id, const char* caption, std::span<const DialogControl> controls) {
    return {id, caption, kPageCx, kPageCy, "MS Sans Serif", 8, kDialogPage, controls};
}
// The size is given by hand, not worked out from the controls. For kNewBitmap it is 150 + 50 + 7 =
// 207 wide and 55 + 12 + 7 = 74 high, so moving the outermost control means changing the entry in
// kDialogs as well.
constexpr DialogResource Modal(int id, const char* caption, int cx, int cy,
                               std::span<const DialogControl> controls) {
    return {id, caption, cx, cy, "MS Sans Serif", 8, kDialogModal, controls};
}

// Joins each table of controls to its id, caption and size. A table that isn't listed here can't
// be reached from outside, as the arrays are private to this file. Ids have to be unique, because
// FindDialog stops at the first match.
constexpr DialogResource kDialogs[] = {
    Modal(IDD_ABOUTBOX, "About Gesso", 217, 55, kAbout),
    Page(IDD_PROP_COMMENT, "Comment", kComment),
    Page(IDD_PROP_GENERAL, "General", kGeneral),
    Page(IDD_PROP_MAPBLOCK, "Map Block", kMapBlock),
    Page(IDD_PROP_SPRITE, "Sprite", kSprite),
    Page(IDD_PROP_BOX, "Box", kBox),
    Page(IDD_PROP_FRAME, "Frame", kFrame),
    Page(IDD_PROP_ANIMATION, "Animation", kAnimation),
    Page(IDD_PROP_BITMAP, "Bitmap", kBitmap),
    Page(IDD_PROP_PATH, "Path", kPath),
    Page(IDD_PROP_POINT, "Point", kPoint),
    Page(IDD_PROP_MAP, "Map", kMap),
    Page(IDD_PROP_PALETTE, "Palette", kPalette),
    Modal(IDD_MOVE_OBJECTS, "Move selected objects", 167, 44, kMoveObjects),
    Modal(IDD_NEW_BITMAP, "Create New Bitmap", 207, 74, kNewBitmap),
    Modal(IDD_NEW_MAP, "Create New Map using existing blocks.", 257, 100, kNewMap),
    Modal(IDD_NEW_FILE, "Create New File", 64, 106, kNewFile),
    Modal(IDD_NEW_OBJECTMAP, "Create New Object Map.", 257, 66, kNewObjectMap),
    Modal(IDD_CONVERT_TO_MAP, "Create New Map from a bitmap.", 260, 164, kConvertToMap),
    Modal(IDD_GOTO_FRAME, "Goto Frame", 203, 45, kGotoFrame),
    Modal(IDD_ANIMATION_SPEED, "Set Animation Speed", 203, 45, kAnimationSpeed),
    Modal(IDD_CHECK_SYSTEM, "Check for System", 300, 189, kCheckSystem),
    Modal(IDD_REDUCE_COLOURS, "Reduce to System Colours", 260, 61, kReduceColours),
    Modal(IDD_EXPORT, "Export", 222, 79, kExport),
};

}  // namespace

// Searches from the start, which is quick enough for a table this short. The pointer leads into
// kDialogs itself, so it stays valid for the whole run and must not be freed.
const DialogResource* FindDialog(int id) {
    for (const DialogResource& d : kDialogs)
        if (d.id == id) return &d;
    // No template has this id. Callers have to test for null before they use the result.
    return nullptr;
}

// A view of the same array FindDialog searches, with property pages and modal dialogs mixed; the
// style passed by Page or Modal tells them apart.
std::span<const DialogResource> AllDialogs() { return kDialogs; }
