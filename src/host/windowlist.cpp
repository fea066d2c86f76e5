// Window titles, the Window menu's entries, and where new and cascaded windows go.
#include "host/windowlist.h"

#include <algorithm>
#include <string>

CString DocumentWindowTitle(const CString& title, size_t number, size_t windows, bool modified)
{
    std::string text = title;
    if (windows > 1)
        text += ":" + std::to_string(number);
    if (modified)
        text += "*";
    return CString(text);
}

CString MainFrameTitle(const CString& name, const CString& activeWindowTitle)
{
    if (activeWindowTitle.empty())
        return name;
    if (name.empty())
        return activeWindowTitle;
    return CString(name + " - " + activeWindowTitle);
}

CString WindowMenuText(size_t index, const CString& title)
{
    std::string escaped;
    for (char c : title) {
        if (c == '&')
            escaped += '&';
        escaped += c;
    }
    const std::string number = std::to_string(index + 1);
    return CString((index < 9 ? "&" + number : number) + " " + escaped);
}

CPoint NextWindowPosition(const CRect* last, CSize window, CSize area, int step)
{
    if (!last)
        return {0, 0};
    const CPoint next(last->left + step, last->top + step);
    // A window that would reach past the area's bottom or right edge starts again at the top left.
    if (next.x < 0 || next.y < 0 || next.x + window.cx > area.cx || next.y + window.cy > area.cy)
        return {0, 0};
    return next;
}

std::vector<CRect> CascadeWindows(size_t count, CSize area, CSize minimum, int step)
{
    std::vector<CRect> rects;
    if (count == 0)
        return rects;
    step = std::max(step, 1);
    const CSize least(std::min(minimum.cx, area.cx), std::min(minimum.cy, area.cy));
    // How many steps fit above a window of the least size; more windows start a new round.
    const size_t perRound = static_cast<size_t>(std::max(1, std::min((area.cx - least.cx) / step,
                                                                     (area.cy - least.cy) / step) + 1));
    const size_t inRound = std::min(count, perRound);
    const int shift = static_cast<int>(inRound - 1) * step;
    const CSize size(std::max(area.cx - shift, least.cx), std::max(area.cy - shift, least.cy));
    for (size_t i = 0; i < count; ++i) {
        const int at = static_cast<int>(i % perRound) * step;
        rects.emplace_back(CPoint(at, at), size);
    }
    return rects;
}
