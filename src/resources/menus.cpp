// The menu bars, the accelerator table and the status-bar panes of the main frame.
#include "resources/resources.h"

namespace {

// The text after the tab only displays a shortcut. The key itself works through kMainAccelerators
// or through code elsewhere, so the two have to be kept in step by hand.
constexpr MenuItem Item(int id, const char* text, bool greyed = false) { return {id, text, greyed, {}}; }
// An entry with all its members left at their defaults; it has no command to send.
constexpr MenuItem Separator() { return {}; }
// The id is 0 because opening a submenu sends no command. The children are a view of another
// array, which has to be defined first; that is why the tables run from the innermost menus out to
// the bars.
constexpr MenuItem Popup(const char* text, std::span<const MenuItem> children) { return {0, text, false, children}; }

// ---- Menu 128: no document open ----

constexpr MenuItem kNewShort[] = {
    Item(ID_FILE_NEW_PALETTE, "New Palette"),
    Item(ID_FILE_NEW_BITMAP, "New Bitmap..."),
    Item(ID_FILE_NEW_MAP, "New Tiled Map..."),
    Item(ID_FILE_NEW_OBJECTMAP, "New Object Map..."),
};

// Ctrl+N doesn't choose an item of the New submenu: the accelerator sends ID_FILE_NEW, which is
// separate from the four ids listed there.
constexpr MenuItem kFileShort[] = {
    Popup("&New...\tCtrl+N", kNewShort),
    Item(ID_FILE_OPEN, "&Open...\tCtrl+O"),
    Separator(),
    Item(ID_FILE_PRINT_SETUP, "P&rint Setup..."),
    Separator(),
    Item(ID_FILE_MRU_FILE1, "Recent File", true),  // the framework puts the recent files here
    Separator(),
    Item(ID_APP_EXIT, "E&xit"),
};

// Repeats the first four items of kViewFull, so a change to a toolbar item has to be made in both.
constexpr MenuItem kViewShort[] = {
    Item(ID_VIEW_TOOLBAR, "Main &Toolbar"),
    Item(ID_VIEW_DRAWTOOLBAR, "&Drawing Toolbar"),
    Item(ID_VIEW_ANIMTOOLBAR, "&Animation Toolbar"),
    Item(ID_VIEW_STATUS_BAR, "&Status Bar"),
};

// Both menu bars use this one array, so an edit here shows up with or without a document open.
constexpr MenuItem kHelp[] = {
    Item(ID_HELP_FINDER, "&Help Topics"),
    Separator(),
    Item(ID_APP_ABOUT, "&About Gesso..."),
};

// Has no Edit or Window menu, since those act on an open document; kDocumentBar adds them.
constexpr MenuItem kMainFrameBar[] = {
    Popup("&File", kFileShort),
    Popup("&View", kViewShort),
    Popup("&Help", kHelp),
};

// ---- Menu 129: a document window is active ----

constexpr MenuItem kNewFull[] = {
    Item(ID_FILE_NEW_PALETTE, "New Palette"),
    Item(ID_FILE_NEW_BITMAP, "New Bitmap..."),
    Item(ID_FILE_NEW_MAP, "New Tiled Map..."),
    Item(ID_FILE_NEW_OBJECTMAP, "New Object Map..."),
    Item(ID_FILE_CONVERT_PALETTE, "Convert to Palette"),
    Item(ID_FILE_CONVERT_BITMAP, "Convert to Bitmap"),
    Item(ID_FILE_CONVERT_MAP, "Convert to Tiled Map..."),
    Item(ID_FILE_CREATE_INDEXMAP, "Create Index Map"),
};

// Holds everything in kFileShort as well as the commands that need a document. The shared items
// are written out twice and must be changed together.
constexpr MenuItem kFileFull[] = {
    Popup("&New...\tCtrl+N", kNewFull),
    Item(ID_FILE_OPEN, "&Open...\tCtrl+O"),
    Item(ID_FILE_CLOSE, "&Close"),
    Item(ID_FILE_SAVE, "&Save\tCtrl+S"),
    Item(ID_FILE_SAVE_AS, "Save &As..."),
    Item(ID_FILE_EXPORT, "&Export..."),
    Separator(),
    Item(ID_FILE_PRINT, "&Print...\tCtrl+P"),
    Item(ID_FILE_PRINT_PREVIEW, "Print Pre&view"),
    Item(ID_FILE_PRINT_SETUP, "P&rint Setup..."),
    Separator(),
    Item(ID_FILE_MRU_FILE1, "Recent File", true),
    Separator(),
    Item(ID_APP_EXIT, "E&xit"),
};

// The single-letter keys shown here, and Shift+U, have no entry in kMainAccelerators, so editing
// that table doesn't change them. The last three items have display ids, not drawing modes.
constexpr MenuItem kDrawMode[] = {
    Item(ID_DRAW_SELECT, "&Select\tS"),
    Item(ID_DRAW_DRAW, "&Draw\tB"),
    Item(ID_DRAW_RECTANGLE, "&Rectangle\tU"),
    Item(ID_DRAW_FILL, "&Fill\tG"),
    Item(ID_DRAW_REPLACEALL, "R&eplace All"),
    Item(ID_DRAW_SPRITE, "Spri&te"),
    Item(ID_DRAW_BOX, "&Box"),
    Item(ID_DRAW_BOXOFFSETS, "Box &offsets"),
    Item(ID_DRAW_LASSO, "&Lasso\tQ"),
    Item(ID_DRAW_PATH, "&Path"),
    Item(ID_DRAW_LINE, "L&ine\tL"),
    Item(ID_DRAW_ELLIPSE, "Ellipse\tShift+U"),
    Item(ID_DRAW_ERASER, "Eraser\tE"),
    Item(ID_DRAW_PICK, "Pic&k\tI"),
    Separator(),
    Item(ID_DISPLAY_ATTRIBUTES, "&Attributes"),
    Item(ID_DISPLAY_TEXT, "Show Te&xt"),
    Item(ID_DISPLAY_GRID, "&Grid"),
};

// These keys are not in the accelerator table either. Plus and minus appear there only with Ctrl,
// where they zoom.
constexpr MenuItem kBrush[] = {
    Item(ID_BRUSH_MIRROR, "Mirror Horizontally\tx"),
    Item(ID_BRUSH_FLIP, "Flip vertically\ty"),
    Item(ID_BRUSH_INCREMENT, "&Increment\t+"),
    Item(ID_BRUSH_DECREMENT, "&Decrement\t-"),
};

// The dialog templates also have a kFrame and a kAnimation; the unnamed namespaces keep the names
// from clashing.
constexpr MenuItem kFrame[] = {
    Item(ID_FRAME_INSERT, "&Insert Frame"),
    Item(ID_FRAME_DELETE, "&Delete Frame"),
    Item(ID_FRAME_PROPERTIES, "Frame &Properties"),
};

// Top Layer starts greyed, so it can't be chosen until code enables it.
constexpr MenuItem kLayer[] = {
    Item(ID_LAYER_PROPERTIES, "Layer &Properties"),
    Separator(),
    Item(ID_LAYER_TOP, "Top Layer", true),
};

constexpr MenuItem kObjects[] = {
    Item(ID_OBJECTS_ALIGN, "&Align to grid..."),
    Item(ID_OBJECTS_MOVE, "&Move objects..."),
    Item(ID_OBJECTS_PURGE, "Purge Objects..."),
    Item(ID_OBJECTS_SORT, "Sort Objects..."),
};

// Some commands have more keys than the text shows: Alt+Backspace also undoes, Shift+Delete cuts,
// and Ctrl+Shift+Z redoes. Look in kMainAccelerators before giving one of these keys to something
// else.
constexpr MenuItem kEdit[] = {
    Item(ID_EDIT_UNDO, "&Undo\tCtrl+Z"),
    Item(ID_EDIT_REDO, "Re&do\tCtrl+Y"),
    Separator(),
    Item(ID_EDIT_CUT, "Cu&t\tCtrl+X"),
    Item(ID_EDIT_COPY, "&Copy\tCtrl+C"),
    Item(ID_EDIT_PASTE, "&Paste\tCtrl+V"),
    Item(ID_EDIT_DELETE, "De&lete\tDel"),
    Item(ID_EDIT_SELECT_ALL, "&Select All\tCtrl+A"),
    Separator(),
    Popup("Draw &Mode", kDrawMode),
    Popup("&Brush", kBrush),
    Popup("&Frame", kFrame),
    Popup("L&ayer", kLayer),
    Popup("&Objects", kObjects),
    Separator(),
    Item(ID_EDIT_CHECK_SYSTEM, "Check for S&ystem..."),
    Item(ID_EDIT_REDUCE_COLOURS, "R&educe to System Colours..."),
    Item(ID_EDIT_PROPERTIES, "P&roperties\tAlt+Enter"),
};

// Only Goto Frame has an accelerator; the other commands here show no key.
constexpr MenuItem kAnimation[] = {
    Item(ID_ANIM_GOTO, "&Goto Frame\tCtrl+G"),
    Item(ID_ANIM_REWIND, "Re&wind"),
    Item(ID_ANIM_REVIEW, "&Review"),
    Item(ID_ANIM_PREVIOUS, "Pre&vious Frame"),
    Item(ID_ANIM_PAUSE, "Pau&se"),
    Item(ID_ANIM_NEXT, "&Next Frame"),
    Item(ID_ANIM_PLAY, "&Play"),
    Item(ID_ANIM_FASTFORWARD, "&Fast Forward"),
    Item(ID_ANIM_SPEED, "Set &Animation Speed"),
};

// Each step halves the one before, from 800 down to 25. The last is half of 25, shown without its
// fraction.
constexpr MenuItem kZoom[] = {
    Item(ID_VIEW_ZOOMIN, "Zoom &In\tCtrl+="),
    Item(ID_VIEW_ZOOMOUT, "Zoom &Out\tCtrl+-"),
    Separator(),
    Item(ID_ZOOM_800, "Zoom in 800%"),
    Item(ID_ZOOM_400, "Zoom in 400%"),
    Item(ID_ZOOM_200, "Zoom in 200%"),
    Item(ID_ZOOM_100, "Normal 100%"),
    Item(ID_ZOOM_50, "Zoom out 50%"),
    Item(ID_ZOOM_25, "Zoom out 25%"),
    Item(ID_ZOOM_12, "Zoom out 12%"),
};

constexpr MenuItem kViewFull[] = {
    Item(ID_VIEW_TOOLBAR, "Main &Toolbar"),
    Item(ID_VIEW_DRAWTOOLBAR, "&Drawing Toolbar"),
    Item(ID_VIEW_ANIMTOOLBAR, "&Animation Toolbar"),
    Item(ID_VIEW_STATUS_BAR, "&Status Bar"),
    Separator(),
    Popup("A&nimation", kAnimation),
    Popup("&Zoom", kZoom),
};

// Closing a window and moving to the next or previous one are not listed here; in these tables
// they can be reached only by Ctrl+F4, Ctrl+Tab and Ctrl+Shift+Tab.
constexpr MenuItem kWindow[] = {
    Item(ID_WINDOW_NEW, "&New Window"),
    Item(ID_WINDOW_CASCADE, "&Cascade"),
    Item(ID_WINDOW_TILE_HORZ, "&Tile"),
    Item(ID_WINDOW_ARRANGE, "&Arrange Icons"),
    Item(ID_WINDOW_SPLIT, "S&plit"),
    Separator(),
    Item(ID_WINDOW_FIRST_CHILD, "Window"),  // the framework lists the open windows here
};

// The order here is the order across the bar, with Window and Help last as is usual on Windows.
constexpr MenuItem kDocumentBar[] = {
    Popup("&File", kFileFull),
    Popup("&Edit", kEdit),
    Popup("&View", kViewFull),
    Popup("&Window", kWindow),
    Popup("&Help", kHelp),
};

// ---- Menu 130: the status panes, loaded by nothing ----

constexpr MenuItem kStatusPanes[] = {
    Item(ID_INDICATOR_LAYER, "&Layer"),
    Item(ID_INDICATOR_FRAME, "&Frame"),
    Item(ID_INDICATOR_POSITION, "&Position"),
    Item(ID_INDICATOR_TYPE, "&Type"),
    Item(ID_INDICATOR_ZOOM, "&Zoom"),
};

constexpr MenuItem kStatusBar[] = {
    Popup("&Status", kStatusPanes),
};

// Pairs each bar with the id it is looked up by. A bar left out of this list can't be found by
// FindMenu.
constexpr MenuResource kMenus[] = {
    {IDR_MAINFRAME, kMainFrameBar},
    {IDR_GESSOTYPE, kDocumentBar},
    {IDR_STATUSMENU, kStatusBar},
};

// ---- Accelerator table 128 ----

constexpr Accelerator kMainAccelerators[] = {
    {AccelChar('A'), kAccelCtrl, ID_EDIT_SELECT_ALL},
    {AccelChar('C'), kAccelCtrl, ID_EDIT_COPY},
    {AccelChar('G'), kAccelCtrl, ID_ANIM_GOTO},
    {AccelChar('N'), kAccelCtrl, ID_FILE_NEW},
    {AccelChar('O'), kAccelCtrl, ID_FILE_OPEN},
    {AccelChar('P'), kAccelCtrl, ID_FILE_PRINT},
    {AccelChar('S'), kAccelCtrl, ID_FILE_SAVE},
    {AccelChar('V'), kAccelCtrl, ID_EDIT_PASTE},
    {AccelKey::Backspace, kAccelAlt, ID_EDIT_UNDO},
    {AccelKey::Delete, kAccelShift, ID_EDIT_CUT},
    {AccelKey::F1, kAccelNone, ID_HELP},
    {AccelKey::F4, kAccelCtrl, ID_WINDOW_CLOSE},
    {AccelKey::Tab, kAccelCtrl, ID_WINDOW_NEXT},
    {AccelKey::Tab, kAccelCtrl | kAccelShift, ID_WINDOW_PREV},
    {AccelKey::F1, kAccelShift, ID_CONTEXT_HELP},
    {AccelKey::F6, kAccelNone, ID_NEXT_PANE},
    {AccelKey::F6, kAccelShift, ID_PREV_PANE},
    {AccelKey::Insert, kAccelCtrl, ID_EDIT_COPY},
    {AccelKey::Insert, kAccelShift, ID_EDIT_PASTE},
    {AccelKey::Enter, kAccelAlt, ID_EDIT_PROPERTIES},
    {AccelChar('X'), kAccelCtrl, ID_EDIT_CUT},
    {AccelChar('Z'), kAccelCtrl, ID_EDIT_UNDO},
    {AccelChar('Y'), kAccelCtrl, ID_EDIT_REDO},
    {AccelChar('Z'), kAccelCtrl | kAccelShift, ID_EDIT_REDO},
    {AccelChar('='), kAccelCtrl, ID_VIEW_ZOOMIN},
    {AccelChar('+'), kAccelCtrl, ID_VIEW_ZOOMIN},
    {AccelChar('-'), kAccelCtrl, ID_VIEW_ZOOMOUT},
    // Delete alone has no entry: the view takes it as a key press.
};

// There is one table, under IDR_MAINFRAME, though there are two document states. Asking for
// IDR_GESSOTYPE gives null, so the keys do not change with the menu bar.
constexpr AcceleratorTable kAcceleratorTables[] = {
    {IDR_MAINFRAME, kMainAccelerators},
};

// The position in this array is the pane's index: messages are 0, the layer 1 and the zoom 3. Code
// that addresses panes by index breaks if they are reordered. The order differs from that of
// kStatusPanes, which also has no entry for the check pane.
constexpr int kIndicators[] = {
    ID_SEPARATOR,  // messages and prompts
    ID_INDICATOR_LAYER,
    ID_INDICATOR_FRAME,
    ID_INDICATOR_ZOOM,
    ID_INDICATOR_POSITION,
    ID_INDICATOR_TYPE,
    ID_INDICATOR_CHECK,  // the budget while a check for a system is on
};

}  // namespace

// Hands out a pointer into the constant table, valid for the whole run and not the caller's to
// free.
const MenuResource* FindMenu(int id) {
    for (const MenuResource& m : kMenus)
        if (m.id == id) return &m;
    // Reached for an id that has no menu, so the result needs a null test before use.
    return nullptr;
}

// Works like FindMenu but searches its own table, so the same id can name both a menu and a set of
// keys, as IDR_MAINFRAME does.
const AcceleratorTable* FindAccelerators(int id) {
    for (const AcceleratorTable& t : kAcceleratorTables)
        if (t.id == id) return &t;
    // Null means that there are no keys under this id, not that the table is empty.
    return nullptr;
}

// A view of the constant array, in pane order; its size is the number of panes to create.
std::span<const int> StatusIndicators() { return kIndicators; }
