// Every dialog and property page of the resources as Qt shows it: a one-line label, check box or
// radio button shows its whole text within its own width, whatever the interface font. ctest runs
// these cases again under font configurations of one font folder each (host/fontconfigs.cmake),
// each naming the interface family the editor must choose there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/framework.h"
#include "host/qt/qtfont.h"
#include "host/qt/qttestdrive.h"
#include "resources/resources.h"

namespace {

// The labels of the modal widget up now that need more room than they have, as "text (needs n, has m)".
std::vector<std::string> CutLabels()
{
    std::vector<std::string> cut;
    QWidget* shown = QApplication::activeModalWidget();
    if (!shown)
        return {"no dialog shown"};
    for (QLabel* label : shown->findChildren<QLabel*>()) {
        const QString text = label->text();
        if (text.isEmpty())
            continue;
        const QFontMetrics fm(label->font());
        const bool oneLine = label->height() < 2 * fm.height();
        const int needs = fm.horizontalAdvance(text);
        if (oneLine && needs > label->width())
            cut.push_back(text.toStdString() + " (needs " + std::to_string(needs) + ", has " +
                          std::to_string(label->width()) + ")");
    }
    for (QAbstractButton* button : shown->findChildren<QAbstractButton*>()) {
        if (!qobject_cast<QCheckBox*>(button) && !qobject_cast<QRadioButton*>(button))
            continue;
        const int needs = button->sizeHint().width();
        if (needs > button->width())
            cut.push_back(button->text().toStdString() + " (needs " + std::to_string(needs) + ", has " +
                          std::to_string(button->width()) + ")");
    }
    return cut;
}

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A monospace interface only where no proportional font is installed; under a font configuration
// of ctest's, the family it names.
TEST(DialogLayout, InterfaceFontIsProportionalWhereOneIsInstalled)
{
    ASSERT_EQ(Env("GESSO_FONTS_MISSING"), "") << "font files to test with are not installed";
    AfxQtInitialize();
    const QFont font = QApplication::font();
    // Qt lists fontconfig's aliases ("Sans Serif") among the families: only a family that
    // resolves to itself is installed.
    bool proportionalInstalled = false;
    for (const QString& family : QFontDatabase::families()) {
        const QFont installed(family);
        if (QFontInfo(installed).family() == family && !QtIsMonospace(installed))
            proportionalInstalled = true;
    }
    if (proportionalInstalled) {
        EXPECT_FALSE(QtIsMonospace(font)) << QFontInfo(font).family().toStdString();
    }
    const std::string expected = Env("GESSO_INTERFACE_FAMILY");
    if (!expected.empty()) {
        EXPECT_EQ(QFontInfo(font).family().toStdString(), expected);
    }
}

TEST(DialogLayout, OneLineLabelsShowTheirWholeText)
{
    AfxQtInitialize();
    for (const DialogResource& resource : AllDialogs()) {
        std::vector<std::string> cut;
        AfxRunLater([&]() {
            cut = CutLabels();
            QApplication::activeModalWidget()->close();
        });
        if (resource.style & kDialogPage) {
            CPropertyPage page(static_cast<UINT>(resource.id));
            CPropertySheet sheet("Sheet");
            sheet.AddPage(&page);
            sheet.DoModal();
        } else {
            CDialog dialog(static_cast<UINT>(resource.id));
            dialog.DoModal();
        }
        EXPECT_TRUE(cut.empty()) << resource.id << ": " << ::testing::PrintToString(cut);
    }
}

}  // namespace
