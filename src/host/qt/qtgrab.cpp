// Reading back a framework window's client area through the widget that shows it.
#include "host/qt/qtgrab.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "host/qt/qtpeer.h"

std::vector<uint32_t> AfxGrabClientArea(CWnd* wnd, int* width, int* height)
{
    *width = *height = 0;
    auto* peer = wnd ? dynamic_cast<QtWndPeer*>(wnd->GetPeer()) : nullptr;
    if (!peer || !peer->Client())
        return {};
    const QImage image = peer->Client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    *width = image.width();
    *height = image.height();
    std::vector<uint32_t> pixels(static_cast<size_t>(*width) * *height);
    for (int y = 0; y < *height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < *width; ++x)
            pixels[static_cast<size_t>(y) * *width + x] = row[x] & 0xFFFFFF;
    }
    return pixels;
}
