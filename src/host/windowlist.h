// The titles and places of a multiple-document frame's windows, and the Window menu's list of
// them: plain logic, so that it is tested without a display.
#pragma once

#include <cstddef>
#include <vector>

#include "canvas/geometry.h"
#include "host/cstring.h"

// The most windows the Window menu lists; their commands run from ID_WINDOW_FIRST_CHILD.
constexpr size_t kMaxWindowListEntries = 64;

// The title of the number-th window (from 1) of a document with windows windows: "level.map",
// "level.map:2" while it has more than one, then "*" while the document is modified.
CString DocumentWindowTitle(const CString& title, size_t number, size_t windows, bool modified);

// The main frame's title: its own name, then " - " and the active window's title when there is one.
CString MainFrameTitle(const CString& name, const CString& activeWindowTitle);

// The Window menu's entry for the index-th open window (from 0): "&1 level.map" to "&9 ...", then
// "10 ..." without a mnemonic; an '&' of the title is doubled so that it shows.
CString WindowMenuText(size_t index, const CString& title);

// Where a new window of size window opens in an area: step pixels down and right of the top left
// of the last window opened (null: none), or back at the top left when it would not fit there.
CPoint NextWindowPosition(const CRect* last, CSize window, CSize area, int step);

// Cascade: count windows, each step pixels down and right of the one before, so that every title
// bar (step pixels high) stays in sight. They are as large as the area less the steps, but not
// below minimum; when the area is too small for that many, they start again at the top.
std::vector<CRect> CascadeWindows(size_t count, CSize area, CSize minimum, int step);
