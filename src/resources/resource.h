// Every resource number of the program: menus, toolbars, strings, dialogs, commands and controls.
#pragma once

// ---- Shared resources ----------------------------------------------------------------------------
#define IDR_MAINFRAME               128   // main frame title, menu, icon, accelerators, main toolbar
// A number has to be unique only among resources of one kind, since menus, toolbars, accelerators,
// dialogs and strings each have a lookup function of their own. 129 is the document menu to
// FindMenu, the draw toolbar to FindToolbar and the document template string to LoadResString.
#define IDR_GESSOTYPE               129   // document template string and the document menu
#define IDR_DRAWTOOLBAR             129   // toolbar: draw modes and display options
// 130 is this toolbar, the status menu and the string IDS_OPEN_FAILED. The toolbar therefore
// cannot be given a string under its own number: the string table refuses a second row with 130.
#define IDR_ANIMTOOLBAR             130   // toolbar: frame stepping
#define IDR_STATUSMENU              130   // menu of the status panes, loaded by nothing

// ---- Strings -------------------------------------------------------------------------------------
#define IDS_OPEN_FAILED             130   // fallback text of the load-error report
// Strings and command prompts live in one table keyed by number, so these values must keep clear
// of commands that have a prompt. 1110 and 1111 sit in the gap between ID_EDIT_PROPERTIES (1109)
// and ID_LAYER_PROPERTIES (1112).
#define IDS_FRAME_PROPERTIES        1110
#define IDS_LAYER_PROPERTIES        1111
// Equal to ID_FILE_SAVE_AS_BITMAP, and the string stored under this name is also that command's
// prompt: LoadResString(ID_FILE_SAVE_AS_BITMAP) finds it through the shared 1119. Renumber one
// without the other and the command loses its prompt; add a row under the command's name and the
// build stops on a duplicate.
#define IDS_SAVE_AS_BITMAP          1119
#define IDS_NOT_IMPLEMENTED         1122
// The eight titles fill 1123 to 1130 without a gap, and 1131 is already ID_DRAW_FILL. A ninth
// title has to take a number from elsewhere, so code must not count on later titles following on.
#define IDS_COLUMN_INDEX            1123  // palette page column titles
#define IDS_COLUMN_RED              1124
#define IDS_COLUMN_GREEN            1125
#define IDS_COLUMN_BLUE             1126
#define IDS_COLUMN_FIRST            1127
#define IDS_COLUMN_LAST             1128
#define IDS_COLUMN_ACTIVE           1129
#define IDS_COLUMN_SPEED            1130
// This name and the next are MFC's, with MFC's values 0xE000 and 0xE001.
#define AFX_IDS_APP_TITLE           57344
#define AFX_IDS_IDLEMESSAGE         57345 // "For Help, press F1"

// ---- Dialogs -------------------------------------------------------------------------------------
#define IDD_ABOUTBOX                100
// AllDialogs lists the templates in order of id, so the number given to a new dialog also decides
// its place in that table. 105 to 116 are used without a gap.
#define IDD_PROP_COMMENT            105
#define IDD_PROP_GENERAL            106
#define IDD_PROP_MAPBLOCK           107
#define IDD_PROP_SPRITE             108
#define IDD_PROP_BOX                109
#define IDD_PROP_FRAME              110
#define IDD_PROP_ANIMATION          111
#define IDD_PROP_BITMAP             112
#define IDD_PROP_PATH               113
#define IDD_PROP_POINT              114
#define IDD_PROP_MAP                115
#define IDD_PROP_PALETTE            116
#define IDD_MOVE_OBJECTS            133
#define IDD_NEW_BITMAP              134
#define IDD_NEW_MAP                 135
// 136, 137 and 138 are also ID_ZOOM_800, ID_ZOOM_400 and ID_ZOOM_200. Nothing in the plain int
// tells a dialog from a command, so passing one where the other is meant compiles without
// complaint.
#define IDD_NEW_FILE                136
#define IDD_NEW_OBJECTMAP           137
#define IDD_CONVERT_TO_MAP          138
#define IDD_GOTO_FRAME              145
#define IDD_ANIMATION_SPEED         146
#define IDD_CHECK_SYSTEM            150
#define IDD_REDUCE_COLOURS          151
#define IDD_EXPORT                  158

// ---- Commands of the framework -------------------------------------------------------------------
#define ID_SEPARATOR                0
// The file and edit commands here carry MFC's standard numbers, which start at 0xE100. The
// program's own commands lie well below, at 136 to 142 and 1002 to 1199, so the two groups cannot
// meet.
#define ID_FILE_NEW                 57600
#define ID_FILE_OPEN                57601
#define ID_FILE_CLOSE               57602
#define ID_FILE_SAVE                57603
#define ID_FILE_SAVE_AS             57604
#define ID_FILE_PRINT_SETUP         57606
#define ID_FILE_PRINT               57607
#define ID_FILE_PRINT_PREVIEW       57609
// The four recent-file ids are consecutive, so entry n, counted from 0, is ID_FILE_MRU_FILE1 + n:
// entry 2 is 57618, ID_FILE_MRU_FILE3. Each of the four has a string row; a fifth entry would need
// both a define and a row.
#define ID_FILE_MRU_FILE1           57616
#define ID_FILE_MRU_FILE2           57617
#define ID_FILE_MRU_FILE3           57618
#define ID_FILE_MRU_FILE4           57619
#define ID_EDIT_COPY                57634
#define ID_EDIT_CUT                 57635
#define ID_EDIT_PASTE               57637
#define ID_EDIT_SELECT_ALL          57642
#define ID_EDIT_UNDO                57643
#define ID_EDIT_REDO                57644
#define ID_WINDOW_NEW               57648
#define ID_WINDOW_ARRANGE           57649
#define ID_WINDOW_CASCADE           57650
#define ID_WINDOW_TILE_HORZ         57651
#define ID_WINDOW_SPLIT             57653
#define ID_WINDOW_CLOSE             57654   // Ctrl+F4: the active window only
#define ID_WINDOW_NEXT              57655   // Ctrl+Tab
#define ID_WINDOW_PREV              57656   // Ctrl+Shift+Tab
// Window n, counted from 0, gets 65280 + n, so the third is 65282. That leaves 256 numbers up to
// 65535, the largest 16-bit value. Only the first id has a row in the string table, so the prompt
// for any other window must be looked up under this one.
#define ID_WINDOW_FIRST_CHILD       65280   // the Window menu's list of windows, one id each
#define ID_APP_ABOUT                57664
#define ID_APP_EXIT                 57665
#define ID_HELP_FINDER              57667
#define ID_CONTEXT_HELP             57669
#define ID_HELP                     57670
#define ID_DEFAULT_HELP             57671
#define ID_NEXT_PANE                57680
#define ID_PREV_PANE                57681
#define ID_VIEW_TOOLBAR             59392
#define ID_VIEW_STATUS_BAR          59393

// ---- Commands of the program ---------------------------------------------------------------------
#define ID_ZOOM_800                 136
// The zoom ids are consecutive and each step halves the scale, rounding down: 800 >> (id - 136)
// gives 400 here and 800 >> 6 = 12 for ID_ZOOM_12. A new level put between two others would break
// that pattern.
#define ID_ZOOM_400                 137
#define ID_ZOOM_200                 138
#define ID_ZOOM_100                 139
#define ID_ZOOM_50                  140
#define ID_ZOOM_25                  141
#define ID_ZOOM_12                  142

// The drawing tools are not one range. 1002 to 1008 run together, but replace-all, lasso, fill,
// line, ellipse, eraser and pick are at 1120, 1121, 1131 and 1141 to 1144. A test such as id >=
// ID_DRAW_SELECT && id <= ID_DRAW_PATH misses those seven.
#define ID_DRAW_SELECT              1002
#define ID_DRAW_DRAW                1003
#define ID_DRAW_RECTANGLE           1004
#define ID_DRAW_SPRITE              1005
#define ID_DRAW_BOX                 1006
#define ID_DRAW_BOXOFFSETS          1007
#define ID_DRAW_PATH                1008
#define ID_DISPLAY_TEXT             1009
#define ID_DISPLAY_GRID             1010
#define ID_DISPLAY_ATTRIBUTES       1011
#define ID_ANIM_GOTO                1012
#define ID_ANIM_PAUSE               1014
#define ID_ANIM_NEXT                1015
#define ID_ANIM_PLAY                1016
#define ID_ANIM_REWIND              1017
#define ID_ANIM_REVIEW              1019
#define ID_ANIM_PREVIOUS            1020
#define ID_ANIM_FASTFORWARD         1021
#define ID_ANIM_SPEED               1024

// A pane's id is also the number of its sample string, so the two must change together. The sample
// sets the room: "FRAME 000/000" is wide enough for three digits on either side of the slash.
#define ID_INDICATOR_LAYER          1050
#define ID_INDICATOR_FRAME          1051
#define ID_INDICATOR_POSITION       1052
#define ID_INDICATOR_TYPE           1053
#define ID_INDICATOR_ZOOM           1054
#define ID_INDICATOR_CHECK          1055

// The bar toggles are scattered: this one is 1100, the animation bar 1132, and the main toolbar
// and status bar 59392 and 59393. List them by name rather than by range.
#define ID_VIEW_DRAWTOOLBAR         1100
#define ID_BRUSH_MIRROR             1101
#define ID_BRUSH_FLIP               1102
#define ID_FRAME_INSERT             1104
#define ID_FRAME_DELETE             1105
// Not interchangeable with IDS_FRAME_PROPERTIES (1110): each number has its own row, with a
// differently worded prompt. The same holds for ID_LAYER_PROPERTIES (1112) and
// IDS_LAYER_PROPERTIES (1111).
#define ID_FRAME_PROPERTIES         1106
#define ID_BRUSH_INCREMENT          1107
#define ID_BRUSH_DECREMENT          1108
#define ID_EDIT_PROPERTIES          1109
#define ID_LAYER_PROPERTIES         1112
#define ID_LAYER_TOP                1113
#define ID_EDIT_DELETE              1114
#define ID_OBJECTS_ALIGN            1115
#define ID_OBJECTS_MOVE             1116
#define ID_OBJECTS_PURGE            1117
#define ID_OBJECTS_SORT             1118
#define ID_FILE_SAVE_AS_BITMAP      1119
#define ID_DRAW_REPLACEALL          1120
#define ID_DRAW_LASSO               1121
#define ID_DRAW_FILL                1131
// Also the value of IDC_NEW_WIDTH. Command and control numbers overlap in places, so an id coming
// from a dialog must be read as a control of that dialog: LoadResString(IDC_NEW_WIDTH) would
// return this toolbar's prompt.
#define ID_VIEW_ANIMTOOLBAR         1132
#define ID_FILE_NEW_BITMAP          1133
#define ID_FILE_NEW_MAP             1134
#define ID_FILE_CONVERT_BITMAP      1135
#define ID_FILE_CONVERT_MAP         1136
#define ID_FILE_NEW_PALETTE         1137
#define ID_FILE_NEW_OBJECTMAP       1138
#define ID_FILE_CONVERT_PALETTE     1139
#define ID_FILE_CREATE_INDEXMAP     1140
#define ID_DRAW_LINE                1141
#define ID_DRAW_ELLIPSE             1142
#define ID_DRAW_ERASER              1143
#define ID_DRAW_PICK                1144
// From 1166 up, commands and controls interleave without sharing a value: 1188 and 1190 on either
// side are controls. Search both groups before taking a number in this stretch.
#define ID_VIEW_ZOOMIN              1189
#define ID_VIEW_ZOOMOUT             1193
#define ID_EDIT_CHECK_SYSTEM        1170
#define ID_EDIT_REDUCE_COLOURS      1171
#define ID_FILE_EXPORT              1199

// ---- Controls ------------------------------------------------------------------------------------
// Pages reuse numbers for different fields, so several names share a value.
#define IDC_STATIC                  (-1)
// IDOK and IDCANCEL have the values Windows gives them.
#define IDOK                        1
#define IDCANCEL                    2

// General page
#define IDC_CREATED_DATE            1000
#define IDC_CREATED_COMPUTER        1001
#define IDC_CREATED_USER            1002
#define IDC_MODIFIED_DATE           1003
#define IDC_MODIFIED_COMPUTER       1004
#define IDC_MODIFIED_USER           1005
#define IDC_CHANGED                 1006
#define IDC_SELECTED                1007
#define IDC_GUID                    1008
#define IDC_TYPENAME                1009
#define IDC_FILENAME                1010
// Comment page
#define IDC_COMMENT                 1011
// Same value as IDC_SELECTED on the General page. Such pairs work only while the two controls stay
// in different dialogs; placed in one, they could not be told apart by id.
#define IDC_SCRIPT                  1007
// Map Block and Sprite pages
#define IDC_HFLIP                   1011
#define IDC_VFLIP                   1012
#define IDC_PRIORITY                1013
#define IDC_BLOCKNAME               1014
#define IDC_ATTRNAME                1015
#define IDC_CELL_COLUMN             1016
#define IDC_CELL_FRAME              1017
#define IDC_CELL_ROW                1018
#define IDC_BLOCKVALUE              1019
#define IDC_PALETTEOFFSET           1020
#define IDC_ATTRIBUTE               1021
#define IDC_BLOCKMAX                1022
#define IDC_ATTRMAX                 1023
#define IDC_PALETTEMAX              1024
// Equal to IDC_BLOCKMAX. A single switch with both names as cases does not compile, so code
// serving several pages has to branch on the page first.
#define IDC_SPRITE_INDEX            1022
#define IDC_OBJDEFN                 1037
#define IDC_DEFNNAME                1038
// Sizes, offsets and positions (Bitmap, Box, Map, Sprite, Point pages)
#define IDC_WIDTH                   1023
#define IDC_HEIGHT                  1024
#define IDC_DEPTH                   1025
// IDC_DEPTH and IDC_FRAMES are both 1025, as IDC_OFFSETZ and IDC_NUMPLANES are both 1029. Reading
// a field through the wrong name of a pair still finds a control wherever the other one is
// present.
#define IDC_FRAMES                  1025
#define IDC_SHAPE                   1026
#define IDC_OFFSETX                 1027
#define IDC_OFFSETY                 1028
#define IDC_OFFSETZ                 1029
#define IDC_NUMPLANES               1029
#define IDC_XPOS                    1030
#define IDC_YPOS                    1031
#define IDC_ZPOS                    1032
#define IDC_BOXTYPE                 1033
#define IDC_BOX_INDEX               1034
// Frame page
#define IDC_CURRENTFRAME            1035
#define IDC_FRAMECOUNT              1036
// 1037 and 1038 are also IDC_OBJDEFN and IDC_DEFNNAME, listed with the Map Block and Sprite pages.
#define IDC_NUMSPRITES              1037
#define IDC_NUMBOXES                1038
#define IDC_NUMPATHS                1039
// Animation, Map and Path pages
#define IDC_NUMDEFNS                1040
#define IDC_NUMFRAMES               1041
#define IDC_SPEED_HZ                1041
#define IDC_PARALLAXY               1042
#define IDC_GRIDX                   1043
#define IDC_GRIDY                   1044
#define IDC_PARALLAXX               1045
#define IDC_ANIMSPEED               1046
#define IDC_NUMPOINTS               1046
#define IDC_PATHTYPE                1047
#define IDC_POINT_INDEX             1048
#define IDC_BLOCKX                  1051
#define IDC_BLOCKY                  1052
#define IDC_SYSTEM                  1053
// Palette page
#define IDC_NUMCOLOURS              1049
#define IDC_COLOURLIST              1050
// 1051 and 1052 double as IDC_BLOCKX and IDC_BLOCKY.
#define IDC_RANGELIST               1051
#define IDC_NUMRANGES               1052
#define IDC_NUMFORMAT               1055
// Creation dialogs
#define IDC_NEW_WIDTH               1132
#define IDC_NEW_HEIGHT              1133
#define IDC_NEW_DEPTH               1134
// Outside the run of its neighbours and equal to IDC_EXPORT_SYMBOL, so the control ids of a dialog
// cannot be walked as a range.
#define IDC_NEW_SCREEN              1198
#define IDC_NEW_SPRITES             1136
#define IDC_NEW_BACKDROP            1138
#define IDC_NEW_BLOCKS              1145
#define IDC_NEW_ATTRIBUTES          1146
#define IDC_BROWSE_BLOCKS           1147
#define IDC_BROWSE_ATTRIBUTES       1148
#define IDC_BROWSE_BACKDROP         1149
#define IDC_BROWSE_SPRITES          1150
// Create New Map from a bitmap
#define IDC_CONV_SYSTEM             1151
#define IDC_CONV_CHARWIDTH          1152
#define IDC_CONV_CHARHEIGHT         1153
#define IDC_CONV_HFLIP              1154
#define IDC_CONV_VFLIP              1155
#define IDC_CONV_DUPLICATES         1156
#define IDC_CONV_BLOCKWIDTH         1157
#define IDC_CONV_BLOCKHEIGHT        1158
#define IDC_CONV_CHARSET            1159
#define IDC_CONV_BROWSE             1160
#define IDC_CONV_USEPALETTE         1186
#define IDC_CONV_PALETTE            1187
#define IDC_CONV_PALETTEBROWSE      1188
// Create New File
#define IDC_NEWFILE_PALETTE         1162
#define IDC_NEWFILE_BITMAP          1163
#define IDC_NEWFILE_MAP             1164
#define IDC_NEWFILE_OBJECTMAP       1165
// Move selected objects
#define IDC_MOVE_X                  1166
#define IDC_MOVE_Y                  1167
// Goto Frame and Set Animation Speed
#define IDC_GOTO_FRAME              1190
#define IDC_GOTO_FRAMECOUNT         1191
#define IDC_ANIM_RATE               1192
// Check for System
#define IDC_CHECK_SYSTEM            1180
#define IDC_CHECK_PROBLEMS          1181
#define IDC_CHECK_BUDGET            1182
#define IDC_CHECK_STOP              1183
// Reduce to System Colours
#define IDC_REDUCE_SYSTEM           1184
#define IDC_REDUCE_RULE             1185
// Export
#define IDC_EXPORT_FORMAT           1196
#define IDC_EXPORT_SYSTEM           1197
#define IDC_EXPORT_SYMBOL           1198
