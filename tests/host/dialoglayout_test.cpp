// Every dialog and property page of the resources as Qt shows it: a one-line label shows its
// whole text within its own width.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>

#include <string>
#include <vector>

#include "host/framework.h"
#include "host/qt/qthost.h"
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
    return cut;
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
