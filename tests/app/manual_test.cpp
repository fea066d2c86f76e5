// The user's manual: Help Topics and F1 show its contents page in the help window, and every page,
// link and picture of it is there.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTextBrowser>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/gessoapp.h"
#include "app/mainfrm.h"
#include "host/qt/qttestdrive.h"
#include "qtservices.h"
#include "support/scratchdir.h"

namespace {

namespace fs = std::filesystem;

// The manual's folder in the source tree. The fixture hands it to the program through GESSO_DOCS,
// and the page test reads it directly without starting the editor.
const fs::path kDocs = fs::path(GESSO_SOURCE_DIR) / "docs";

// Finds a visible top-level text browser and passes over a hidden one. Hiding the window is
// therefore enough for a later find to prove that a command showed it again.
QTextBrowser* HelpWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* browser = qobject_cast<QTextBrowser*>(w); browser && browser->isVisible())
            return browser;
    return nullptr;
}

// Starts the editor with the Qt host's own services, unlike EditorWindowTest, which installs
// headless ones.
class Manual : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(g_qtServices, nullptr);
        AfxSetHostServices(g_qtServices);
        setenv("GESSO_DOCS", kDocs.c_str(), 1);
        ASSERT_TRUE(app.InitInstance());
        main = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
        ASSERT_NE(main, nullptr);
        AfxPumpMessages();
    }
    void TearDown() override
    {
        // The help window is a top-level widget apart from the main frame, so it is hidden here;
        // left visible, it would satisfy HelpWindow in a later test.
        if (QTextBrowser* help = HelpWindow())
            help->hide();
        if (app.m_pMainWnd)
            app.m_pMainWnd->DestroyWindow();
        AfxPumpMessages();
        AfxSetHostServices(nullptr);
        unsetenv("GESSO_DOCS");
    }

    CGessoApp app;
    CMainFrame* main = nullptr;
};

void ExpectContentsShown(UINT how)
{
    QTextBrowser* help = HelpWindow();
    ASSERT_NE(help, nullptr) << how;
    // Both paths are made canonical so that a symbolic link or a ".." in either one cannot make
    // the same file compare unequal.
    EXPECT_EQ(fs::canonical(help->source().toLocalFile().toStdString()), fs::canonical(kDocs / "index.html")) << how;
    EXPECT_EQ(help->documentTitle().toStdString(), "Gesso user's manual") << how;
}

TEST_F(Manual, HelpTopicsAndF1ShowTheContentsPage)
{
    for (UINT command : {static_cast<UINT>(ID_HELP_FINDER), static_cast<UINT>(ID_HELP)}) {
        if (QTextBrowser* open = HelpWindow())
            open->hide();
        EXPECT_TRUE(main->SendCommand(command)) << command;
        AfxPumpMessages();
        ExpectContentsShown(command);
    }
    // The action the F1 key triggers.
    HelpWindow()->hide();
    // The shortcut is looked up among the actions of each top-level widget, so the test fails if
    // F1 is bound to none of them.
    QAction* f1 = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        for (QAction* action : w->findChildren<QAction*>())
            if (action->shortcuts().contains(QKeySequence(Qt::Key_F1)))
                f1 = action;
    ASSERT_NE(f1, nullptr);
    f1->trigger();
    AfxPumpMessages();
    ExpectContentsShown(VK_F1);
}

TEST(ManualPages, EveryLinkAndPictureIsThereAndEveryPageIsLinked)
{
    // Group 1 stops at a quote, hash or colon: "page.html#part" yields page.html, while "#part"
    // alone and a target with a scheme do not match.
    const std::regex reference(R"re((?:href|src)="([^"#:]+)(#[^"]*)?")re");
    // The contents page starts out as linked, since Help opens it directly.
    std::set<std::string> pages, linked{"index.html"};
    for (const fs::directory_entry& e : fs::directory_iterator(kDocs)) {
        if (e.path().extension() != ".html")
            continue;
        pages.insert(e.path().filename().string());
        const std::string text = ReadBytes(e.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), reference); it != std::sregex_iterator(); ++it) {
            const std::string target = (*it)[1];
            EXPECT_TRUE(fs::exists(kDocs / target)) << e.path().filename() << " refers to " << target;
            linked.insert(target);
        }
    }
    EXPECT_TRUE(pages.count("index.html"));
    for (const std::string& page : pages)
        EXPECT_TRUE(linked.count(page)) << page << " is linked from no page";
}

}  // namespace
