// Reading back what a framework window shows on the screen, for tests under the offscreen platform.
#pragma once

#include <cstdint>
#include <vector>

#include "host/wnd.h"

// The client area of wnd as it paints now: 0x00RRGGBB words, rows top-down. Empty, with a size
// of 0 x 0, for a window without a Qt widget.
std::vector<uint32_t> AfxGrabClientArea(CWnd* wnd, int* width, int* height);
// The client area of wnd as the screen shows it now, without painting it again: what earlier
// repaints left there. Same form as AfxGrabClientArea.
std::vector<uint32_t> AfxGrabScreenArea(CWnd* wnd, int* width, int* height);
