// Driving the Qt host offscreen, for the tests: events pumped, the idle update run, real input sent
// to windows, windows sized. Only tests include this; the editor itself never drives its windows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/framework.h"
#include "host/qt/qthost.h"

// Handles pending events for about ms milliseconds (0: what is pending now).
void AfxPumpMessages(int ms = 0);

// Asks the routing chain for the state of every menu item, button and pane now, as the idle
// timer does.
void AfxIdleUpdate();

// Real input events sent to a window's widget, as a user would make them.
enum class MouseEventKind { LButtonDown, LButtonUp, LButtonDblClk, RButtonDown, RButtonUp, RButtonDblClk, MouseMove };
void AfxSendMouseEvent(CWnd* wnd, MouseEventKind kind, CPoint client, UINT keyFlags = 0);
// count > 1: a held key's auto-repeats delivered as one event, as Qt's key compression does.
void AfxSendKeyEvent(CWnd* wnd, UINT virtKey, const char* text = "", UINT keyFlags = 0, int count = 1);
// A turn of the mouse wheel by delta (WHEEL_DELTA a notch, positive away from the user) with the
// cursor at client point and the keys of keyFlags (MK_CONTROL, MK_SHIFT) held.
void AfxSendMouseWheel(CWnd* wnd, CPoint client, int delta, UINT keyFlags = 0);
// Files dragged from a file manager and dropped on wnd at client point: enter, move and drop.
// Returns whether the window took the drop.
bool AfxSendDropEvent(CWnd* wnd, CPoint client, const std::vector<std::string>& paths);
// Resizes a top-level window (frame or main frame) so that tests know its size.
void AfxResizeWindow(CWnd* wnd, int cx, int cy);

// Runs fn once from the event loop, for example while a modal dialog runs.
void AfxRunLater(std::function<void()> fn, int delayMs = 0);
