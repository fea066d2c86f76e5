// The string table: titles, command prompts and tooltips ("prompt\ntooltip"), pane widths and messages.
#include "resources/resources.h"

namespace {

// One row of the table. It holds a pointer to a string literal, which lives as long as the
// program, so a row owns nothing and nothing is ever freed.
struct StringEntry {
    // Taken from several families of defines: IDR_, IDS_, AFX_IDS_ and ID_. They all compete for
    // the same numbers here, even where the names suggest separate groups.
    int id;
    // No row holds a null pointer, which lets LoadResString use nullptr for "not found" alone. A
    // command's text splits at the newline: "Create a new document\nNew" gives the status prompt
    // and then the tooltip "New". Some, such as "Open this document", have no newline and so no
    // tooltip; code that splits must allow for that. Several texts contain a bare '%', as in "Zoom
    // 100%", so print them as data and never as a printf format.
    const char* text;
};

// Rows are grouped for reading only; the lookup does not depend on their order, so a new one may
// go anywhere. It must stay constexpr, because the duplicate check reads it during compilation.
// The IDR_GESSOTYPE row is not a prompt and tooltip: its six newlines make seven fields in the
// layout of MFC's document template strings, where position gives the meaning. "Gesso.Document" is
// the sixth field, and dropping a newline before it would shift it into the fifth.
constexpr StringEntry kStrings[] = {
    // Frame and document template
    {IDR_MAINFRAME, "gesso"},
    {IDR_GESSOTYPE, "\nGesso\nGesso\n\n\nGesso.Document\nGesso Document"},
    {AFX_IDS_APP_TITLE, "Gesso"},
    {AFX_IDS_IDLEMESSAGE, "For Help, press F1"},
    {IDS_OPEN_FAILED, "Gesso could not open this document."},

    // Status panes: each text is the width its pane is given
    {ID_INDICATOR_LAYER, "LAYER 00: 0000000"},
    {ID_INDICATOR_FRAME, "FRAME 000/000"},
    {ID_INDICATOR_POSITION, "(999,999)__[999,999]_"},
    {ID_INDICATOR_TYPE, "BOX 00000"},
    {ID_INDICATOR_ZOOM, "100%"},
    // No width of its own: the budget pane fits its text and takes no room while no check is on.
    {ID_INDICATOR_CHECK, ""},

    // File
    {ID_FILE_NEW, "Create a new document\nNew"},
    {ID_FILE_OPEN, "Open an existing document\nOpen"},
    {ID_FILE_CLOSE, "Close the active document\nClose"},
    {ID_FILE_SAVE, "Save the active document\nSave"},
    {ID_FILE_SAVE_AS, "Save the active document with a new name\nSave As"},
    {ID_FILE_PRINT_SETUP, "Change the printer and printing options\nPrint Setup"},
    {ID_FILE_PRINT, "Print the active document\nPrint"},
    {ID_FILE_PRINT_PREVIEW, "Display full pages\nPrint Preview"},
    {ID_FILE_MRU_FILE1, "Open this document"},
    {ID_FILE_MRU_FILE2, "Open this document"},
    {ID_FILE_MRU_FILE3, "Open this document"},
    {ID_FILE_MRU_FILE4, "Open this document"},
    {ID_APP_EXIT, "Quit the application; prompts to save documents\nExit"},
    {ID_FILE_NEW_PALETTE, "Create a new palette bar\nNew Palette"},
    {ID_FILE_NEW_BITMAP, "Create a new bitmap.\nNew Bitmap"},
    {ID_FILE_NEW_MAP, "Create a new tiled map\nNew Tiled Map"},
    {ID_FILE_NEW_OBJECTMAP, "Create a new object map\nNew Object Map"},
    {ID_FILE_EXPORT, "Writes the current document's bytes for a tool chain as C, assembler source or a binary file\nExport"},
    {ID_FILE_CONVERT_PALETTE, "Converts the palette of the current document to palette bars.\nConvert to palette"},
    {ID_FILE_CONVERT_BITMAP, "Convert the current document to a bitmap.\nConvert to bitmap"},
    {ID_FILE_CONVERT_MAP, "Converts the current document to a tiled map.\nConvert to tiled map"},
    {ID_FILE_CREATE_INDEXMAP, "Create an Index of the current document.\nNew Index Map"},
    {IDS_SAVE_AS_BITMAP, "Save the active document as a bitmap\nSave As Bitmap"},

    // Edit
    {ID_EDIT_UNDO, "Undo the last action\nUndo"},
    {ID_EDIT_REDO, "Redo the previously undone action\nRedo"},
    {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard\nCut"},
    {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy"},
    {ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"},
    {ID_EDIT_DELETE, "Delete the selection\nDelete"},
    {ID_EDIT_SELECT_ALL, "Select all the objects\nSelect All"},
    {ID_EDIT_PROPERTIES, "Properties for the selected object\nProperties"},
    {ID_EDIT_REDUCE_COLOURS, "Moves every colour of the palette to the nearest colour a target system can show\nReduce to system colours"},
    {ID_EDIT_CHECK_SYSTEM, "Checks the picture or map against what a target system can hold\nCheck for system"},

    // Draw modes and display options
    {ID_DRAW_SELECT, "Select an object\nSelect"},
    {ID_DRAW_DRAW, "Draw using the current brush\nDraw"},
    {ID_DRAW_RECTANGLE, "Draw a rectangle using the current brush\nRectangle"},
    {ID_DRAW_FILL, "Fill the connected area of the clicked colour with the brush\nFill"},
    {ID_DRAW_SPRITE, "Create a sprite\nSprite"},
    {ID_DRAW_BOX, "Create a box\nBox"},
    {ID_DRAW_BOXOFFSETS, "Adjust box offsets\nBox Offsets"},
    {ID_DRAW_PATH, "Create a path\nPath"},
    {ID_DRAW_REPLACEALL, "Replace all objects similar to the clicked one with the brush\nReplace All"},
    {ID_DRAW_LASSO, "Select a contiguous bitmap\nLasso"},
    {ID_VIEW_ZOOMIN, "Zoom in one step\nZoom In"},
    {ID_VIEW_ZOOMOUT, "Zoom out one step\nZoom Out"},
    {ID_DRAW_LINE, "Draw a straight line with the brush\nLine"},
    {ID_DRAW_ELLIPSE, "Draw an ellipse with the brush; Shift at release fills it\nEllipse"},
    {ID_DRAW_ERASER, "Paint with colour 0 (cell 0 on a map)\nEraser"},
    {ID_DRAW_PICK, "Pick up the brush from the picture\nPick"},
    {ID_DISPLAY_TEXT, "Enable display of text messages\nText"},
    {ID_DISPLAY_GRID, "Constrain movements to a grid\nGrid"},
    {ID_DISPLAY_ATTRIBUTES, "Display map attributes\nAttributes"},

    // Brush, frames, layers, objects
    {ID_BRUSH_MIRROR, "Flip the brush horizontally\nMirror"},
    {ID_BRUSH_FLIP, "Flip the brush vertically\nFlip"},
    {ID_BRUSH_INCREMENT, "Add one to the brush contents\nIncrement"},
    {ID_BRUSH_DECREMENT, "Subtract one from the brush contents\nDecrement"},
    {ID_FRAME_INSERT, "Insert a frame\nInsert Frame"},
    {ID_FRAME_DELETE, "Delete the current frame\nDelete Frame"},
    {ID_FRAME_PROPERTIES, "Edit the frame properties\nFrame Properties"},
    {IDS_FRAME_PROPERTIES, "Properties for the current frame\nFrame Properties"},
    {IDS_LAYER_PROPERTIES, "Properties for the current layer\nLayer Properties"},
    {ID_LAYER_PROPERTIES, "Shows the properties for the currently selected layer\nLayer Properties"},
    {ID_LAYER_TOP, "Select this layer"},
    {ID_OBJECTS_ALIGN, "Align the selected objects to the grid\nAlign"},
    {ID_OBJECTS_MOVE, "Move selected objects by a specified amount\nMove"},
    {ID_OBJECTS_PURGE, "Purge objects which are not desirable\nPurge"},
    {ID_OBJECTS_SORT, "Sort objects in a specified way\nSort"},

    // View
    {ID_VIEW_TOOLBAR, "Show or hide the main toolbar\nToggle Main ToolBar"},
    {ID_VIEW_DRAWTOOLBAR, "Show or hide the drawing toolbar\nToggle Drawing ToolBar"},
    {ID_VIEW_ANIMTOOLBAR, "Show or hide the animation toolbar\nToggle Animation Toolbar"},
    {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar"},
    {ID_ANIM_REWIND, "Rewind the animation\nRewind"},
    {ID_ANIM_PREVIOUS, "Go to the previous frame\nPrevious"},
    {ID_ANIM_NEXT, "Go to the next frame\nNext"},
    {ID_ANIM_FASTFORWARD, "Fast forward the animation\nFast Forward"},
    {ID_ANIM_GOTO, "Goto a specified frame\nGoto Frame"},
    {ID_ANIM_PAUSE, "Pause the animation\nPause"},
    {ID_ANIM_PLAY, "Play the animation\nPlay"},
    {ID_ANIM_REVIEW, "Play the animation in reverse\nReview"},
    {ID_ANIM_SPEED, "Set the speed of the animation\nSet Speed"},
    {ID_ZOOM_800, "Set the zoom of the selected window to 800%\nZoom 800%"},
    {ID_ZOOM_400, "Set the zoom of the selected window to 400%\nZoom 400%"},
    {ID_ZOOM_200, "Set the zoom of the selected window to 200%\nZoom 200%"},
    {ID_ZOOM_100, "Set the zoom of the selected window to 100%\nZoom 100%"},
    {ID_ZOOM_50, "Set the zoom of the selected window to 50%\nZoom 50%"},
    {ID_ZOOM_25, "Set the zoom of the selected window to 25%\nZoom 25%"},
    {ID_ZOOM_12, "Set the zoom of the selected window to 12%\nZoom 12%"},

    // Window
    {ID_WINDOW_NEW, "Open another window for the active document\nNew Window"},
    {ID_WINDOW_CASCADE, "Arrange windows so they overlap\nCascade Windows"},
    {ID_WINDOW_TILE_HORZ, "Arrange windows as non-overlapping tiles\nTile Windows"},
    {ID_WINDOW_ARRANGE, "Arrange icons at the bottom of the window\nArrange Icons"},
    {ID_WINDOW_SPLIT, "Split the active window into panes\nSplit"},
    {ID_WINDOW_CLOSE, "Close the active window\nClose Window"},
    {ID_WINDOW_NEXT, "Activate the next window\nNext Window"},
    {ID_WINDOW_PREV, "Activate the previous window\nPrevious Window"},
    {ID_WINDOW_FIRST_CHILD, "Activate this window\nWindow"},
    {ID_NEXT_PANE, "Switch to the next window pane\nNext Pane"},
    {ID_PREV_PANE, "Switch back to the previous window pane\nPrevious Pane"},

    // Help
    {ID_HELP_FINDER, "List Help topics\nHelp Topics"},
    {ID_HELP, "Display help for current task or command\nHelp"},
    {ID_CONTEXT_HELP, "Display help for clicked on buttons, menus and windows\nHelp"},
    {ID_DEFAULT_HELP, "Display help for current task or command\nHelp"},
    {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},

    // Messages and column titles
    {IDS_NOT_IMPLEMENTED, "This function is not implemented in Gesso. Ask Pellam to put it in."},
    {IDS_COLUMN_INDEX, "#"},
    {IDS_COLUMN_RED, "Red"},
    {IDS_COLUMN_GREEN, "Green"},
    {IDS_COLUMN_BLUE, "Blue"},
    {IDS_COLUMN_FIRST, "First"},
    {IDS_COLUMN_LAST, "Last"},
    {IDS_COLUMN_ACTIVE, "Active"},
    {IDS_COLUMN_SPEED, "Speed"},
};

// Compares values, not names, so it also catches two defines that happen to share a number.
// IDS_SAVE_AS_BITMAP and ID_FILE_SAVE_AS_BITMAP are both 1119, for example, and only one of them
// may have a row.
constexpr bool IdsAreUnique() {
    // Starting j at i + 1 visits each pair once and never compares a row with itself; four rows
    // would take 3 + 2 + 1 = 6 comparisons. On the last i the inner loop does not run. The work
    // grows with the square of the table, but the compiler does it, so the running program pays
    // nothing.
    for (size_t i = 0; i < std::size(kStrings); ++i)
        for (size_t j = i + 1; j < std::size(kStrings); ++j)
            if (kStrings[i].id == kStrings[j].id) return false;
    // Reached only when no pair matched, since the first match returns at once.
    return true;
}
// Without this, a second row with a used id would compile and never be shown, because
// LoadResString stops at the first match. The message does not say which rows collide; compare the
// value of the row just added with the numbers in resource.h, strings and commands alike.
static_assert(IdsAreUnique(), "two strings share an id");

}  // namespace

// Returns the table's own pointer rather than a copy: callers may keep it for the life of the
// program but must not free it or write to it. The table is constant, so calls need no setup and
// no locking.
const char* LoadResString(int id) {
    // A plain scan from the top, since the rows are not sorted by id. LoadResString(1119) walks
    // down to the IDS_SAVE_AS_BITMAP row and returns its whole text, newline included; splitting
    // off the tooltip is left to the caller.
    for (const StringEntry& s : kStrings)
        if (s.id == id) return s.text;
    // Ids without a row end here, among them 0, the id of separators and toolbar gaps. Test the
    // result before building a std::string from it. A non-null result does not prove that the id
    // was meant as a string: IDR_DRAWTOOLBAR is 129 and yields the document template text.
    return nullptr;
}
