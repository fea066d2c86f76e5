// The Qt host: the application object's run, window peers, services, the profile in QSettings,
// and the help window.
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QPainter>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QSettings>
#include <QTextBrowser>
#include <QUrl>

#include "host/qt/canvastext_qt.h"
#include "host/qt/qtfont.h"
#include "host/qt/qtframe.h"
#include "host/qt/qthost.h"
#include "host/qt/qtpeer.h"

// Connects the framework to Qt: it creates the application object, hands the framework its window
// platform and host services, and runs the main loop. AfxWinMain goes through AfxQtInitialize, the
// profile store, InitInstance, the event loop and ExitInstance in that order. Platform, services
// and store are made once and kept in globals, so later calls find the same objects. A closing
// main frame reports back to the platform, which ends the loop. The services keep their printer,
// help window and progress dialog between calls, so a page set up in one call holds for the print
// that follows.
void QtPrintView(CView* view, bool preview, bool direct, QPrinter& printer);
void QtInstallDialogPlatform();

namespace {

class QtPlatform : public CWndPlatform {
public:
    // The window's class picks the widget. A scroll view gets a scroll area with the viewport as
    // client, so client coordinates leave out the bars; otherwise one widget is both window and
    // client. The style argument is not used.
    std::unique_ptr<CWndPeer> CreatePeer(CWnd* wnd, CWnd* parent, DWORD, const CRect& rect) override
    {
        QWidget* parentWidget = QtClientWidget(parent);
        QWidget* widget = nullptr;
        QWidget* client = nullptr;
        if (dynamic_cast<CScrollView*>(wnd)) {
            auto* area = new QtScrollWidget(wnd, parentWidget);
            area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            widget = area;
            client = area->viewport();
        } else {
            auto* w = new QtWndWidget(wnd, parentWidget);
            // StrongFocus lets a view take the keyboard by click as well as by Tab; other plain
            // windows are not given it here.
            if (dynamic_cast<CView*>(wnd))
                w->setFocusPolicy(Qt::StrongFocus);
            widget = client = w;
        }
        // A negative extent is clamped: left 10 and right 4 give a width of 0, not -6.
        widget->setGeometry(rect.left, rect.top, std::max(rect.Width(), 0), std::max(rect.Height(), 0));
        return std::make_unique<QtWndPeer>(wnd, widget, client, true);
    }
    std::unique_ptr<CWndPeer> CreateFramePeer(CFrameWnd* frame, FrameKind kind, CFrameWnd* mainFrame) override
    {
        return QtCreateFramePeer(frame, kind, mainFrame);
    }
    std::unique_ptr<CWndPeer> CreateBarPeer(CControlBar* bar, CFrameWnd* frame, bool statusBar) override
    {
        return QtCreateBarPeer(bar, frame, statusBar);
    }
    void MainFrameClosed() override
    {
        if (m_bMainLoopRunning)
            QCoreApplication::exit(0);
    }

    // Runs the event loop until the application's main frame is gone.
    void RunUntilMainFrameCloses(CWinApp& app)
    {
        // InitInstance may leave no main frame or ask to exit; a loop entered then would wait for
        // a MainFrameClosed that has no frame to come from.
        if (!app.m_pMainWnd || app.m_bExitRequested)
            return;
        // Set before exec because MainFrameClosed reads it from inside the loop. It is cleared
        // afterwards, so a frame destroyed later, as AfxWinMain may do, no longer ends any loop.
        m_bMainLoopRunning = true;
        QApplication::exec();
        m_bMainLoopRunning = false;
    }

private:
    // Set while the application's event loop runs; ending a loop that is not running would end
    // the next modal loop at once instead.
    bool m_bMainLoopRunning = false;
};

class QtSettingsStore : public CProfileStore {
public:
    QtSettingsStore() : m_settings("Gesso", "Gesso") {}
    bool Read(const std::string& section, const std::string& entry, std::string& value) override
    {
        QVariant v = m_settings.value(Key(section, entry));
        // A missing entry leaves value untouched, so a default the caller put there stands. An
        // entry stored as empty text still counts as found.
        if (!v.isValid()) return false;
        value = v.toString().toStdString();
        return true;
    }
    void Write(const std::string& section, const std::string& entry, const std::string& value) override
    {
        m_settings.setValue(Key(section, entry), QString::fromStdString(value));
    }
    void Remove(const std::string& section, const std::string& entry) override { m_settings.remove(Key(section, entry)); }

private:
    // Section "View" and entry "Zoom" become the key "View/Zoom". QSettings reads the slash as a
    // group separator, so a slash inside either name nests deeper.
    static QString Key(const std::string& section, const std::string& entry)
    {
        return QString::fromStdString(section) + "/" + QString::fromStdString(entry);
    }
    QSettings m_settings;
};

// The first candidate holding an index.html wins: the environment variable, then the folders
// around the program, then the current directory. A variable naming a folder without that page is
// passed over. With no match the result is empty, which ShowHelp answers with a message.
QString HelpDirectory()
{
    QStringList candidates;
    QByteArray env = qgetenv("GESSO_DOCS");
    if (!env.isEmpty()) candidates << QString::fromLocal8Bit(env);
    QString exe = QCoreApplication::applicationDirPath();
    candidates << exe + "/docs" << exe + "/../docs" << exe + "/../share/gesso/docs" << QDir::currentPath() + "/docs";
    for (const QString& c : candidates)
        if (QFileInfo(c + "/index.html").exists())
            return QDir(c).absolutePath();
    return {};
}

class QtServices : public CHostServices {
public:
    // A window-modal progress dialog, shown only once the work has taken half a second.
    bool Progress(const char* text, double share) override
    {
        // A share of 1 or more ends the job and destroys the dialog, so the next job starts with a
        // fresh one. Until such a call a cancelled dialog stays cancelled, and further calls keep
        // returning false.
        if (share >= 1.0) {
            m_progress.reset();
            return true;
        }
        if (!m_progress) {
            m_progress = std::make_unique<QProgressDialog>(QString::fromUtf8(text), QStringLiteral("Cancel"), 0, 1000,
                                                           QtDialogParent());
            m_progress->setWindowModality(Qt::WindowModal);
            m_progress->setMinimumDuration(500);
        }
        m_progress->setLabelText(QString::fromUtf8(text));
        // A share below 1 is cut to less than the maximum of 1000, for example 0.9996 to 999. At
        // the maximum Qt would reset and hide the dialog by itself.
        m_progress->setValue(int(share * 1000));
        // Lets the click on Cancel and repaints through while the caller's work holds the thread.
        // Timers and other pending events run here too, so the caller must bear its own code being
        // entered again in the middle of the work.
        QCoreApplication::processEvents();
        return !m_progress->wasCanceled();
    }

    int MessageBox(const char* text, const char* caption, UINT type) override
    {
        QMessageBox box(QtDialogParent());
        box.setWindowTitle(QString::fromUtf8(caption));
        box.setText(QString::fromUtf8(text));
        // The type packs the icon and the button set into separate bit fields, so each is masked
        // out before it is compared.
        switch (type & MB_ICONMASK) {
        case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
        default: box.setStandardButtons(QMessageBox::Ok); break;
        }
        // Escape or the title bar's close counts as the button Qt takes for escape: Cancel, or No
        // where there is no Cancel. A yes/no question dismissed that way returns IDNO.
        switch (box.exec()) {
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        case QMessageBox::Cancel: return IDCANCEL;
        default: return IDOK;
        }
    }

    bool PromptFileName(bool open, const char* title, CString& path) override
    {
        QWidget* parent = QtDialogParent();
        QString start = QString::fromUtf8(path.c_str());
        QString chosen = open ? QFileDialog::getOpenFileName(parent, QString::fromUtf8(title), start, "All Files (*)")
                              : QFileDialog::getSaveFileName(parent, QString::fromUtf8(title), start, "All Files (*)");
        // An empty name means the dialog was cancelled; path then keeps the value that served as
        // the starting point.
        if (chosen.isEmpty()) return false;
        path = chosen.toUtf8().toStdString();
        return true;
    }

    void SetWaitCursor(bool on) override
    {
        // Qt stacks override cursors, so each on needs its own off: after two ons and one off the
        // wait cursor still shows. The check makes a surplus off do nothing.
        if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
        else if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    }

    short GetKeyState(int virtKey) override
    {
        // The modifiers are asked of the system as they are now, while the mouse buttons are as of
        // the events Qt has handled so far.
        Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
        Qt::MouseButtons b = QGuiApplication::mouseButtons();
        bool down = false;
        switch (virtKey) {
        case VK_SHIFT: down = m & Qt::ShiftModifier; break;
        case VK_CONTROL: down = m & Qt::ControlModifier; break;
        case VK_MENU: down = m & Qt::AltModifier; break;
        case VK_LBUTTON: down = b & Qt::LeftButton; break;
        case VK_RBUTTON: down = b & Qt::RightButton; break;
        default: break;
        }
        // The high bit means down, as in Windows' GetKeyState, and makes the short negative. The
        // toggle bit is not reported, and keys other than these five read as up.
        return down ? static_cast<short>(0x8000) : 0;
    }

    CPoint GetCursorPos() override
    {
        QPoint p = QCursor::pos();
        return {p.x(), p.y()};
    }

    CWnd* WindowFromPoint(CPoint screen) override { return QtWndFromWidget(QApplication::widgetAt(screen.x, screen.y)); }

    void PrintView(CView* view, bool preview, bool direct) override { QtPrintView(view, preview, direct, Printer()); }

    void PrintSetup() override
    {
        QPageSetupDialog dialog(&Printer(), QtDialogParent());
        dialog.exec();
    }

    void ShowHelp(const char* topic) override
    {
        QString dir = HelpDirectory();
        // The window has no parent, and closing it only hides it, so the next call shows the same
        // one again. Should it be deleted after all, the QPointer becomes null and a new one is
        // made.
        if (!m_help) {
            m_help = new QTextBrowser();
            m_help->setAttribute(Qt::WA_DeleteOnClose, false);
            m_help->setOpenExternalLinks(false);
            m_help->resize(640, 480);
            m_help->setWindowTitle("Gesso Help");
        }
        if (dir.isEmpty()) {
            m_help->setHtml("<p>The user's manual was not found.</p>");
        } else {
            m_help->setSearchPaths({dir});
            // With no topic the start page opens, the one page HelpDirectory has checked for.
            QString page = topic && *topic ? QString::fromUtf8(topic) : QString("index.html");
            m_help->setSource(QUrl::fromLocalFile(dir + "/" + page));
        }
        m_help->show();
        m_help->raise();
    }

    void SetClipboardImage(const CClipboardImage& image) override
    {
        // Fewer pixels than the size claims would send the copy past the end of the vector; such
        // an image leaves the clipboard as it was. The product is taken in size_t because 50000 by
        // 50000 no longer fits an int.
        if (image.width <= 0 || image.height <= 0 ||
            image.pixels.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
            return;
        QImage picture(image.width, image.height, QImage::Format_RGB32);
        for (int y = 0; y < image.height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(picture.scanLine(y));
            // Format_RGB32 expects an alpha byte of FF, so 0x00123456 is stored as 0xFF123456.
            for (int x = 0; x < image.width; ++x)
                row[x] = 0xFF000000u | (image.pixels[static_cast<size_t>(y) * image.width + x] & 0xFFFFFF);
        }
        QGuiApplication::clipboard()->setImage(picture);
    }

    bool ChooseColour(const char* title, uint32_t& colour, const std::function<uint32_t(uint32_t)>& snap) override
    {
        QColorDialog dlg(QColor::fromRgb(QRgb(colour & 0xFFFFFFu)), QtDialogParent());
        dlg.setWindowTitle(QString::fromUtf8(title));
        // Without a snap function only the alpha byte is cut off. The lambda and the handler below
        // hold references to locals, which is sound because the dialog runs and ends inside this
        // call.
        auto snapped = [&snap](const QColor& c) { return snap ? snap(uint32_t(c.rgb()) & 0xFFFFFFu) : uint32_t(c.rgb()) & 0xFFFFFFu; };
        if (snap)
            // Every colour picked jumps to the nearest the system shows; the nearest of a nearest
            // is itself, so the change stops there.
            QObject::connect(&dlg, &QColorDialog::currentColorChanged, &dlg, [&dlg, &snapped](const QColor& c) {
                const uint32_t s = snapped(c);
                if (s != (uint32_t(c.rgb()) & 0xFFFFFFu))
                    dlg.setCurrentColor(QColor::fromRgb(QRgb(s)));
            });
        if (dlg.exec() != QDialog::Accepted)
            return false;
        // Snapped here too, because a starting colour accepted without a change never passed
        // through the handler. On cancel colour stays as it was.
        colour = snapped(dlg.selectedColor());
        return true;
    }

    bool GetClipboardImage(CClipboardImage& image) override
    {
        const QImage shared = QGuiApplication::clipboard()->image();
        if (shared.isNull() || shared.width() <= 0 || shared.height() <= 0)
            return false;
        // A see-through picture shows as it would over white, as other programs paste it.
        QImage flat(shared.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels of flat are read.
            QPainter painter(&flat);
            painter.drawImage(0, 0, shared);
        }
        image.width = flat.width();
        image.height = flat.height();
        image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
        for (int y = 0; y < image.height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(flat.constScanLine(y));
            for (int x = 0; x < image.width; ++x)
                image.pixels[static_cast<size_t>(y) * image.width + x] = row[x] & 0xFFFFFF;
        }
        return true;
    }

    QPrinter& Printer()
    {
        // Made on first use and then shared by PrintSetup and PrintView, which is how the chosen
        // paper and margins reach the print.
        if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        return *m_printer;
    }

private:
    std::unique_ptr<QPrinter> m_printer;
    QPointer<QTextBrowser> m_help;

private:
    std::unique_ptr<QProgressDialog> m_progress;
};

QtPlatform* g_platform = nullptr;
QtServices* g_services = nullptr;
QtSettingsStore* g_store = nullptr;
// Arguments for an application made without a command line. QApplication keeps referring to the
// count and the array, so they have to outlive it and be writable.
int g_argc = 1;
char g_arg0[] = "gesso";
char* g_argv[] = {g_arg0, nullptr};

QtMessageHandler g_nextMessageHandler = nullptr;

// The offscreen platform warns each time a window's size limits change, which every dialog and
// frame does; the note says nothing about the program, so it is dropped and the rest passed on.
void DropPlatformNoise(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support propagateSizeHints")))
        return;
    if (g_nextMessageHandler)
        g_nextMessageHandler(type, context, message);
}

}  // namespace

void AfxQtInitialize(int argc, char** argv)
{
    // Installed before the application object, so messages from its start are filtered too.
    // Installing twice would return DropPlatformNoise as its own next handler, and each message
    // passed on would recurse without end.
    if (!g_nextMessageHandler)
        g_nextMessageHandler = qInstallMessageHandler(DropPlatformNoise);
    // An application object that already exists is used as it is and keeps its font.
    if (!QApplication::instance()) {
        if (argc > 0 && argv) {
            // Static because QApplication holds a reference to the count for its whole life, while
            // the parameter ends with this call.
            static int s_argc = argc;
            new QApplication(s_argc, argv);
        } else {
            new QApplication(g_argc, g_argv);
        }
        QtChooseInterfaceFont();
    }
    if (!g_platform) {
        g_platform = new QtPlatform;
        g_services = new QtServices;
        AfxSetWndPlatform(g_platform);
        AfxSetHostServices(g_services);
        QtInstallDialogPlatform();
        InstallQtCanvasText();
    }
}

int AfxWinMain(CWinApp& app, int argc, char** argv)
{
    AfxQtInitialize(argc, argv);
    if (!g_store) g_store = new QtSettingsStore;
    app.SetProfileStore(g_store);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    app.SetCommandLine(std::move(args));
    int code = 0;
    if (app.InitInstance() && app.m_pMainWnd && !app.m_bExitRequested) {
        // MainFrameClosed is meant to end the loop; with Qt's default, the closing of the last
        // visible window could end it too.
        QApplication::setQuitOnLastWindowClosed(false);
        g_platform->RunUntilMainFrameCloses(app);
    }
    // Runs even when InitInstance failed or asked to exit, and gives the exit code. A main frame
    // that still exists is destroyed only after it, so ExitInstance can still reach it.
    code = app.ExitInstance();
    if (app.m_pMainWnd)
        app.m_pMainWnd->DestroyWindow();
    return code;
}

// Works without AfxWinMain: the first call does the set-up itself, so the result is not null. The
// profile store is not set this way.
CHostServices* AfxQtServices()
{
    AfxQtInitialize();
    return g_services;
}

