// Property pages as Qt shows them: fields hold their whole contents. The General page's dates show
// all of "2026-12-30 05:40:37", and the Palette page's range list shows every column's heading,
// its last one ("Speed") included, without scrolling.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>

#include <ctime>
#include <string>
#include <vector>

#include "host/framework.h"
#include "host/qt/qttestdrive.h"
#include "model/bitmap.h"
#include "propsheets/propdlgs.h"

namespace {

// Runs check on the sheet's page while Qt shows it.
void WhileShown(CPropertyPage& page, const std::function<void(QWidget*)>& check)
{
    AfxQtInitialize();
    bool ran = false;
    AfxRunLater([&]() {
        ran = true;
        QWidget* shown = QApplication::activeModalWidget();
        ASSERT_NE(shown, nullptr);
        check(shown);
        shown->close();
    });
    CPropertySheet sheet("Properties");
    sheet.AddPage(&page);
    sheet.DoModal();
    EXPECT_TRUE(ran);
}

TEST(PageFields, GeneralDatesShowTheWholeDateAndTime)
{
    CBitmapData bitmap;
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 30;
    local.tm_hour = 5;
    local.tm_min = 40;
    local.tm_sec = 37;
    local.tm_isdst = -1;
    bitmap.created.microseconds = int64_t(std::mktime(&local)) * 1000000;
    bitmap.modified = bitmap.created;
    ASSERT_EQ(bitmap.created.Format(), "2026-12-30 05:40:37");
    CPropDlgGeneral page(&bitmap);
    page.Load();
    WhileShown(page, [](QWidget* shown) {
        int dates = 0;
        for (QLineEdit* edit : shown->findChildren<QLineEdit*>()) {
            if (edit->text() != "2026-12-30 05:40:37")
                continue;
            ++dates;
            // The room for text inside the frame and Qt's own margins of a line edit.
            const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
            const QMargins margins = edit->textMargins();
            const int room = edit->width() - 2 * frame - 4 - margins.left() - margins.right();
            EXPECT_GE(room, edit->fontMetrics().horizontalAdvance(edit->text()));
        }
        EXPECT_EQ(dates, 2);
    });
}

TEST(PageFields, PaletteRangeListShowsEveryHeadingWithoutScrolling)
{
    CPaletteData palette;
    const uint32_t colours[] = {0xFF800A, 0x000000, 0x123456};
    palette.SetColours(3, colours);
    palette.ranges = {{1, 5, 100, 1}, {0, 255, 7, 1}};
    CPropDlgPalette page(palette);
    WhileShown(page, [](QWidget* shown) {
        int lists = 0;
        for (QTreeWidget* tree : shown->findChildren<QTreeWidget*>()) {
            ++lists;
            QHeaderView* header = tree->header();
            const int last = header->count() - 1;
            const QString heading = tree->headerItem()->text(last);
            EXPECT_LE(header->sectionPosition(last) + header->sectionSize(last), tree->viewport()->width())
                << heading.toStdString();
            for (int c = 0; c <= last; ++c)
                EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << tree->headerItem()->text(c).toStdString();
            EXPECT_FALSE(tree->horizontalScrollBar()->isVisible());
        }
        EXPECT_EQ(lists, 2);   // colours, then ranges ending in "Speed"
    });
}

}  // namespace
