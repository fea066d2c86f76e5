// gesso-qttext: the editor's canvas text for gesso-cli, loaded only when a drawing needs labels.
// The tool itself links no Qt, so that convert, info and tilemap start without it; render loads
// this module, which brings up Qt on the offscreen platform and installs the Qt canvas text into
// the tool's canvas (the tool exports SetCanvasTextRenderer for it).
#include <QGuiApplication>
#include <QtGlobal>

#include <cstdio>

#include "host/qt/canvastext_qt.h"

namespace {

// The tool prints its own messages; Qt's notes about the session (no runtime directory, no
// display) are noise there. Errors still reach stderr.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)
        return;
    std::fprintf(stderr, "gesso-cli: Qt: %s\n", message.toLocal8Bit().constData());
}

}  // namespace

// Returns 0 once canvases draw their text through Qt.
extern "C" __attribute__((visibility("default"))) int GessoStartQtCanvasText()
{
    if (!QGuiApplication::instance()) {
        qInstallMessageHandler(QuietMessages);
        // Qt keeps argc and argv for the application's life; the offscreen platform needs no display.
        static int argc = 3;
        static char name[] = "gesso-cli", option[] = "-platform", platform[] = "offscreen";
        static char* argv[] = {name, option, platform, nullptr};
        // Lives to the end of the process, as the renderer it serves does.
        new QGuiApplication(argc, argv);
    }
    InstallQtCanvasText();
    return 0;
}
