// Reading back a framework window's client area through the widget that shows it.
#include "host/qt/qtgrab.h"

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "host/qt/qtpeer.h"

namespace {

// Turns a window's Qt client widget into plain pixel words by two routes that share one lookup and
// one conversion. One has the widget paint itself afresh; the other copies what the screen already
// holds. Both report 0 x 0 first, so a window with no Qt peer yields an empty result.
std::vector<uint32_t> Pixels(const QImage& shot, int* width, int* height)
{
    const QImage image = shot.convertToFormat(QImage::Format_RGB32);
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

QWidget* ClientOf(CWnd* wnd)
{
    auto* peer = wnd ? dynamic_cast<QtWndPeer*>(wnd->GetPeer()) : nullptr;
    return peer ? peer->Client() : nullptr;
}

}  // namespace

std::vector<uint32_t> AfxGrabClientArea(CWnd* wnd, int* width, int* height)
{
    *width = *height = 0;
    QWidget* client = ClientOf(wnd);
    if (!client)
        return {};
    return Pixels(client->grab().toImage(), width, height);
}

std::vector<uint32_t> AfxGrabScreenArea(CWnd* wnd, int* width, int* height)
{
    *width = *height = 0;
    QWidget* client = ClientOf(wnd);
    if (!client || !client->window() || !client->window()->screen())
        return {};
    QWidget* top = client->window();
    const QPoint at = client->mapTo(top, QPoint(0, 0));
    // The rectangle is relative to the top-level window whose id is passed, hence the mapping: a
    // client 10 right and 40 down in it is read from (10, 40).
    const QPixmap shot = top->screen()->grabWindow(top->winId(), at.x(), at.y(), client->width(), client->height());
    return Pixels(shot.toImage(), width, height);
}
