// The three toolbars and the 16 x 15 pictures of their buttons, drawn as text a character per pixel.
#include "resources/resources.h"

#include <string_view>

namespace {

// The command ids of one toolbar, in button order. A 0 stands between two groups of buttons; it is
// no command and has no picture in kArt. Every other id in the three lists has its entry in kArt,
// and the two tables are joined by the id alone. So an id added here needs a picture there too, or
// GetButtonImage will answer false for it.
constexpr int kMainButtons[] = {
    ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0,
    ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0,
    ID_FILE_PRINT, ID_CONTEXT_HELP,
};

// Two groups with a single 0 between them: the drawing tools, then the display switches. The order
// is free to differ from the order of the id values and from that of kArt, because a picture is
// looked up by its id and not by its place in the list.
constexpr int kDrawButtons[] = {
    ID_DRAW_SELECT, ID_DRAW_DRAW, ID_DRAW_RECTANGLE, ID_DRAW_REPLACEALL, ID_DRAW_LASSO,
    ID_DRAW_SPRITE, ID_DRAW_BOX, ID_DRAW_BOXOFFSETS, ID_DRAW_PATH, 0,
    ID_DISPLAY_ATTRIBUTES, ID_DISPLAY_TEXT, ID_DISPLAY_GRID,
};

// One unbroken group, so there is no 0. The pictures of these eight commands stand at the end of
// kArt in the same order, which helps the reader but is nothing the lookup depends on.
constexpr int kAnimButtons[] = {
    ID_ANIM_GOTO, ID_ANIM_REWIND, ID_ANIM_REVIEW, ID_ANIM_PREVIOUS,
    ID_ANIM_PAUSE, ID_ANIM_NEXT, ID_ANIM_PLAY, ID_ANIM_FASTFORWARD,
};

// Ties the resource id of each toolbar to its list of buttons. FindToolbar searches this table and
// hands out pointers to its entries, so the entries must keep static storage. A new toolbar needs
// both a list above and a line here; without the line its id is simply not found.
constexpr ToolbarResource kToolbars[] = {
    {IDR_MAINFRAME, kMainButtons},
    {IDR_DRAWTOOLBAR, kDrawButtons},
    {IDR_ANIMTOOLBAR, kAnimButtons},
};

// The sixteen colours of the old toolbars; '.' shows the bar through.
constexpr uint32_t Colour(char c) {
    // Case matters. The upper-case letters give the dark shades with channels of 0x80, and r, y,
    // b, m and c in lower case give the bright ones with channels of 0xFF. The value is laid out
    // as 0xRRGGBB: 'C' gives 0x008080, no red and half green and blue. The function is constexpr
    // because the compile-time check of the pictures calls it through IsArtChar.
    switch (c) {
    // Black is 0 and a real colour, not an absence of one. kTransparentPixel therefore has to
    // differ from it, as from the other fifteen values: if the two were equal, IsArtChar would
    // refuse 'k' and the static_assert below would stop the build.
    case 'k': return 0x000000;  // black
    case 'R': return 0x800000;  // maroon
    case 'G': return 0x008000;  // green
    case 'Y': return 0x808000;  // olive
    case 'B': return 0x000080;  // navy
    case 'M': return 0x800080;  // purple
    case 'C': return 0x008080;  // teal
    // The lower-case g is grey, so it is not the bright partner of 'G'; bright green is 'l'.
    // Swapping the two still passes the check below, since both are known letters, and shows only
    // in the picture.
    case 'g': return 0x808080;  // grey
    case 's': return 0xC0C0C0;  // silver
    case 'r': return 0xFF0000;  // red
    case 'l': return 0x00FF00;  // lime
    case 'y': return 0xFFFF00;  // yellow
    case 'b': return 0x0000FF;  // blue
    case 'm': return 0xFF00FF;  // magenta
    case 'c': return 0x00FFFF;  // cyan
    case 'w': return 0xFFFFFF;  // white
    // Both '.' and a letter outside the palette end up here and get the same value. From the
    // result alone a mistyped letter looks like a transparent pixel, which is why IsArtChar asks
    // about '.' separately.
    default: return kTransparentPixel;
    }
}

// Tells an intended transparent pixel from a typing mistake. '.' passes by the first test; 'k'
// passes because Colour gives 0, which is not kTransparentPixel; 'x' falls to the default case of
// Colour, gets kTransparentPixel and is refused. A new colour letter needs only its case in Colour
// to be accepted here.
constexpr bool IsArtChar(char c) { return c == '.' || Colour(c) != kTransparentPixel; }

// One picture with the command it belongs to. The rows run from top to bottom, one string per row
// and one character per pixel from left to right. An entry with too many rows does not compile,
// while one with too few leaves null pointers at the end, which ArtIsWellFormed looks for.
struct ButtonArt {
    int command;
    const char* rows[kButtonHeight];
};

// GetButtonImage searches this table from the top and stops at the first entry with the wanted
// command, so a second entry for the same command would never be used. To read a row, take the
// second one of ID_FILE_NEW, "..kkkkkkkk......": two transparent pixels, eight black ones and six
// transparent ones, 16 in all. Changing kButtonWidth or kButtonHeight means redrawing every entry.
constexpr ButtonArt kArt[] = {
    {ID_FILE_NEW, {
        "................",
        "..kkkkkkkk......",
        "..kwwwwwwkk.....",
        "..kwwwwwwkwk....",
        "..kwwwwwwkkkk...",
        "..kwwwwwwwwwk...",
        "..kwwwwwwwwwk...",
        "..kwwwwwwwwwk...",
        "..kwwwwwwwwwk...",
        "..kwwwwwwwwwk...",
        "..kwwwwwwwwwk...",
        "..kwwwwwwwwwk...",
        "..kwwwwwwwwwk...",
        "..kkkkkkkkkkk...",
        "................"}},
    {ID_FILE_OPEN, {
        "................",
        "................",
        "..kkkkk.........",
        ".kyyyyyk........",
        "kyyyyyyykkkkkkk.",
        "kyyyyyyyyyyyyyk.",
        "kyykkkkkkkkkkkkk",
        "kykYYYYYYYYYYYk.",
        "kykYYYYYYYYYYk..",
        "kkYYYYYYYYYYYk..",
        "kkYYYYYYYYYYk...",
        "kkkkkkkkkkkkk...",
        "................",
        "................",
        "................"}},
    {ID_FILE_SAVE, {
        "................",
        ".kkkkkkkkkkkkkk.",
        ".kBkwwwwwwwwkBk.",
        ".kBkwwwwwwwwkBk.",
        ".kBkwwwwwwwwkBk.",
        ".kBkwwwwwwwwkBk.",
        ".kBBkkkkkkkkBBk.",
        ".kBBBBBBBBBBBBk.",
        ".kBBssssssssBBk.",
        ".kBBssskssssBBk.",
        ".kBBssskssssBBk.",
        ".kBBssskssssBBk.",
        "..kkkkkkkkkkkkk.",
        "................",
        "................"}},
    {ID_EDIT_CUT, {
        "................",
        "....k.....k.....",
        "....k.....k.....",
        "....kk...kk.....",
        ".....k...k......",
        ".....kk.kk......",
        "......kkk.......",
        ".......k........",
        "......bkb.......",
        "....bbb.bbb.....",
        "...b..b.b..b....",
        "...b..b.b..b....",
        "...b..b.b..b....",
        "....bb...bb.....",
        "................"}},
    {ID_EDIT_COPY, {
        "kkkkkkkkk.......",
        "kwwwwwwwk.......",
        "kwBBBBBwk.......",
        "kwwwwwwwk.......",
        "kwBBBBkkkkkkkkkk",
        "kwwwwwkwwwwwwwwk",
        "kwBBBBkwBBBBBBwk",
        "kwwwwwkwwwwwwwwk",
        "kwBBBBkwBBBBBBwk",
        "kwwwwwkwwwwwwwwk",
        "kkkkkkkwBBBBBBwk",
        "......kwwwwwwwwk",
        "......kwBBBBBBwk",
        "......kwwwwwwwwk",
        "......kkkkkkkkkk"}},
    {ID_EDIT_PASTE, {
        "....kkkk........",
        ".kkkkssskkkk....",
        "kYYksssskYYk....",
        "kYYkkkkkkYYk....",
        "kYYYYYYYYYYk....",
        "kYYYYYkkkkkkkkkk",
        "kYYYYYkwwwwwwwwk",
        "kYYYYYkwBBBBBBwk",
        "kYYYYYkwwwwwwwwk",
        "kYYYYYkwBBBBBBwk",
        "kYYYYYkwwwwwwwwk",
        "kYYYYYkwBBBBBBwk",
        "kYYYYYkwwwwwwwwk",
        "kkkkkkkwwwwwwwwk",
        "......kkkkkkkkkk"}},
    {ID_FILE_PRINT, {
        "................",
        "....kkkkkkkk....",
        "....kwwwwwwk....",
        "....kwBBBBwk....",
        "....kwwwwwwk....",
        "..kkkkkkkkkkkk..",
        ".kssssssssssssk.",
        ".ksssssssssslsk.",
        ".kggggggggggggk.",
        ".kssssssssssssk.",
        ".kkkkkkkkkkkkkk.",
        "...kwwwwwwwwk...",
        "...kwwwwwwwwk...",
        "...kkkkkkkkkk...",
        "................"}},
    {ID_CONTEXT_HELP, {
        "k...............",
        "kk........bbbb..",
        "kwk......bb..bb.",
        "kwwk.........bb.",
        "kwwwk.......bb..",
        "kwwwwk.....bb...",
        "kwwwwwk....bb...",
        "kwwwwwwk........",
        "kwwwkkkk...bb...",
        "kwwkwk..........",
        "kwk.kwk.........",
        "kk..kwk.........",
        "k....kwk........",
        ".....kwk........",
        "......kk........"}},

    {ID_DRAW_SELECT, {
        "................",
        "....k...........",
        "....kk..........",
        "....kwk.........",
        "....kwwk........",
        "....kwwwk.......",
        "....kwwwwk......",
        "....kwwwwwk.....",
        "....kwwwwwwk....",
        "....kwwwkkkkk...",
        "....kwwkwk......",
        "....kwk.kwk.....",
        "....kk...kwk....",
        "....k.....kwk...",
        "..........kk...."}},
    {ID_DRAW_DRAW, {
        "...........kkk..",
        "..........krrrk.",
        ".........ksssk..",
        "........kyyyk...",
        ".......kyyyk....",
        "......kyyyk.....",
        ".....kyyyk......",
        "....kyyyk.......",
        "...kyyyk........",
        "..kwwwk.........",
        "..kwwk..........",
        "..kkk...........",
        "..kk............",
        "................",
        "................"}},
    {ID_DRAW_RECTANGLE, {
        "................",
        "................",
        ".kkkkkkkkkkkkkk.",
        ".k............k.",
        ".k............k.",
        ".k............k.",
        ".k............k.",
        ".k............k.",
        ".k............k.",
        ".k............k.",
        ".k............k.",
        ".k............k.",
        ".kkkkkkkkkkkkkk.",
        "................",
        "................"}},
    {ID_DRAW_REPLACEALL, {
        "................",
        ".kkkkkk..kkkkkk.",
        ".krrrrk..kggggk.",
        ".krrrrk..kggggk.",
        ".krrrrk..kggggk.",
        ".krrrrk..kggggk.",
        ".kkkkkk..kkkkkk.",
        "................",
        ".kkkkkk..kkkkkk.",
        ".kggggk..krrrrk.",
        ".kggggk..krrrrk.",
        ".kggggk..krrrrk.",
        ".kggggk..krrrrk.",
        ".kkkkkk..kkkkkk.",
        "................"}},
    {ID_DRAW_LASSO, {
        "................",
        ".....kkkkk......",
        "...kk.....kk....",
        "..k.........k...",
        ".k...........k..",
        ".k...........k..",
        ".k...........k..",
        "..k.........k...",
        "...kk.....kk....",
        "....kkkkkk......",
        "....k...........",
        "...k............",
        "...k............",
        "..k.............",
        ".k.............."}},
    {ID_DRAW_SPRITE, {
        "................",
        "................",
        "................",
        "................",
        "....G.....G.....",
        ".....G...G......",
        "....GGGGGGG.....",
        "...GG.GGG.GG....",
        "..GGGGGGGGGGG...",
        "..G.GGGGGGG.G...",
        "..G.G.....G.G...",
        ".....GG.GG......",
        "................",
        "................",
        "................"}},
    {ID_DRAW_BOX, {
        "................",
        "....kkkkkkkkkk..",
        "...k........kk..",
        "..k........k.k..",
        ".kkkkkkkkkk..k..",
        ".kcccccccck..k..",
        ".kcccccccck..k..",
        ".kcccccccck..k..",
        ".kcccccccck..k..",
        ".kcccccccck..k..",
        ".kcccccccck..k..",
        ".kcccccccck.k...",
        ".kcccccccckk....",
        ".kkkkkkkkkk.....",
        "................"}},
    {ID_DRAW_BOXOFFSETS, {
        "................",
        "....kkkkkkkkkkk.",
        "....kccccccccck.",
        "....kccccccccck.",
        "....kccccccccck.",
        "....kccccccccck.",
        "....kccccccccck.",
        "....kccccccccck.",
        "....kccccccccck.",
        "....kccccccccck.",
        "..r.kkkkkkkkkkk.",
        "..rr............",
        "rrrrr...........",
        "..r.............",
        "..r............."}},
    {ID_DRAW_PATH, {
        "................",
        "................",
        "................",
        "......bbb.......",
        "......bbb.......",
        "......bbb.......",
        "......k..k......",
        ".....k....k.....",
        "....k......k....",
        "....k.......bbb.",
        "...k........bbb.",
        ".bbb........bbb.",
        ".bbb............",
        ".bbb............",
        "................"}},
    {ID_DISPLAY_ATTRIBUTES, {
        "................",
        ".gggggggggggggg.",
        ".g............g.",
        ".g.....rr.....g.",
        ".g....rrrr....g.",
        ".g...rr..rr...g.",
        ".g...rr..rr...g.",
        ".g...rrrrrr...g.",
        ".g...rr..rr...g.",
        ".g...rr..rr...g.",
        ".g...rr..rr...g.",
        ".g............g.",
        ".g............g.",
        ".gggggggggggggg.",
        "................"}},
    {ID_DISPLAY_TEXT, {
        "................",
        "..kkkkkkkkkkkk..",
        ".kwwwwwwwwwwwwk.",
        ".kwBBBBBBBBBBwk.",
        ".kwwwwwwwwwwwwk.",
        ".kwBBBBBBBwwwwk.",
        ".kwwwwwwwwwwwwk.",
        ".kwBBBBBBBBBwwk.",
        ".kwwwwwwwwwwwwk.",
        "..kkwwkkkkkkkk..",
        "...kwk..........",
        "...kk...........",
        "...k............",
        "................",
        "................"}},
    {ID_DISPLAY_GRID, {
        "................",
        ".bbbbbbbbbbbbb..",
        ".b...b...b...b..",
        ".b...b...b...b..",
        ".b...b...b...b..",
        ".bbbbbbbbbbbbb..",
        ".b...b...b...b..",
        ".b...b...b...b..",
        ".b...b...b...b..",
        ".bbbbbbbbbbbbb..",
        ".b...b...b...b..",
        ".b...b...b...b..",
        ".b...b...b...b..",
        ".bbbbbbbbbbbbb..",
        "................"}},

    {ID_ANIM_GOTO, {
        ".......rr.......",
        ".......rr.......",
        ".....rrrrrr.....",
        "......rrrr......",
        ".......rr.......",
        "..kkkkkkkkkkkk..",
        "..kwkwkwkwkwkk..",
        "..kkkkkkkkkkkk..",
        "..kcccccccccck..",
        "..kcccccccccck..",
        "..kcccccccccck..",
        "..kkkkkkkkkkkk..",
        "..kwkwkwkwkwkk..",
        "..kkkkkkkkkkkk..",
        "................"}},
    {ID_ANIM_REWIND, {
        "................",
        "................",
        "................",
        ".kk.....k....k..",
        ".kk....kk...kk..",
        ".kk...kkk..kkk..",
        ".kk..kkkk.kkkk..",
        ".kk.kkkkkkkkkk..",
        ".kk..kkkk.kkkk..",
        ".kk...kkk..kkk..",
        ".kk....kk...kk..",
        ".kk.....k....k..",
        "................",
        "................",
        "................"}},
    {ID_ANIM_REVIEW, {
        "................",
        "................",
        "................",
        ".........k......",
        "........kk......",
        ".......kkk......",
        "......kkkk......",
        ".....kkkkk......",
        "......kkkk......",
        ".......kkk......",
        "........kk......",
        ".........k......",
        "................",
        "................",
        "................"}},
    {ID_ANIM_PREVIOUS, {
        "................",
        "................",
        "................",
        "....kk.....k....",
        "....kk....kk....",
        "....kk...kkk....",
        "....kk..kkkk....",
        "....kk.kkkkk....",
        "....kk..kkkk....",
        "....kk...kkk....",
        "....kk....kk....",
        "....kk.....k....",
        "................",
        "................",
        "................"}},
    {ID_ANIM_PAUSE, {
        "................",
        "................",
        "................",
        "....kkk..kkk....",
        "....kkk..kkk....",
        "....kkk..kkk....",
        "....kkk..kkk....",
        "....kkk..kkk....",
        "....kkk..kkk....",
        "....kkk..kkk....",
        "....kkk..kkk....",
        "....kkk..kkk....",
        "................",
        "................",
        "................"}},
    {ID_ANIM_NEXT, {
        "................",
        "................",
        "................",
        "....k.....kk....",
        "....kk....kk....",
        "....kkk...kk....",
        "....kkkk..kk....",
        "....kkkkk.kk....",
        "....kkkk..kk....",
        "....kkk...kk....",
        "....kk....kk....",
        "....k.....kk....",
        "................",
        "................",
        "................"}},
    {ID_ANIM_PLAY, {
        "................",
        "................",
        "................",
        "......k.........",
        "......kk........",
        "......kkk.......",
        "......kkkk......",
        "......kkkkk.....",
        "......kkkk......",
        "......kkk.......",
        "......kk........",
        "......k.........",
        "................",
        "................",
        "................"}},
    {ID_ANIM_FASTFORWARD, {
        "................",
        "................",
        "................",
        "..k....k.....kk.",
        "..kk...kk....kk.",
        "..kkk..kkk...kk.",
        "..kkkk.kkkk..kk.",
        "..kkkkkkkkkk.kk.",
        "..kkkk.kkkk..kk.",
        "..kkk..kkk...kk.",
        "..kk...kk....kk.",
        "..k....k.....kk.",
        "................",
        "................",
        "................"}},
};

// Walks over every character of every picture while compiling, so the drawing code can index the
// strings without tests of its own. It gives false at the first missing row, row of the wrong
// length or unknown letter.
constexpr bool ArtIsWellFormed() {
    for (const ButtonArt& art : kArt) {
        for (const char* row : art.rows) {
            // Rows left out of an entry are null pointers. This test has to come before the
            // string_view is made, because building one from a null pointer is undefined.
            if (row == nullptr) return false;
            const std::string_view text(row);
            // GetButtonImage reads kButtonWidth characters from each row whatever its real length.
            // A row one character short would give it the terminating zero as the last pixel, and
            // a shorter one would have it read past the end of the string. A longer row would lose
            // its right end without notice. The cast makes both sides of the comparison unsigned.
            if (text.size() != static_cast<size_t>(kButtonWidth)) return false;
            // The length is right by now, so what remains is a wrong letter, which Colour would
            // turn into a transparent pixel without complaint.
            for (char c : text)
                if (!IsArtChar(c)) return false;
        }
    }
    return true;
}
// A badly drawn picture stops the build here. The check covers the shape and the letters of the
// pictures; it does not compare kArt with the button lists above.
static_assert(ArtIsWellFormed(), "every button is 16 x 15 pixels of known colours");

}  // namespace

// The result points into the constant table, so it stays valid for the whole run of the program
// and must not be freed. A plain search is enough for a table this short.
const ToolbarResource* FindToolbar(int id) {
    for (const ToolbarResource& t : kToolbars)
        if (t.id == id) return &t;
    // An id that names none of the toolbars gives null, so the caller has to test the result
    // before using it.
    return nullptr;
}

// Turns the text picture of a command into pixel values, row after row from the top, in the layout
// of Colour. Pixels drawn as '.' come out as kTransparentPixel, and it is left to the caller to
// let the background show there. When the result is false, out has not been touched and still
// holds what it held before.
bool GetButtonImage(int command, ButtonImage& out) {
    for (const ButtonArt& art : kArt) {
        if (art.command != command) continue;
        // The pixel at column x of row y goes to y * kButtonWidth + x. For ID_FILE_NEW, row 2 and
        // column 3 hold a 'w', so element 2 * 16 + 3 = 35 becomes 0xFFFFFF. All kButtonWidth *
        // kButtonHeight elements are written, so nothing of an earlier picture in out remains.
        for (int y = 0; y < kButtonHeight; ++y)
            for (int x = 0; x < kButtonWidth; ++x)
                out[y * kButtonWidth + x] = Colour(art.rows[y][x]);
        return true;
    }
    // Reached for a command without a picture, which includes the 0 that stands between groups in
    // the button lists.
    return false;
}
