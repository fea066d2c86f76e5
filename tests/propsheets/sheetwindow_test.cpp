// A property sheet shown in real widgets offscreen: text typed into a page reaches the model
// unchanged, the palette's list shows its rows, and the format box rewrites them.
#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "support/standin.h"
#include "host/qt/qttestdrive.h"
#include "layers/bitmaplayer.h"
#include "propsheets/sheets.h"

namespace {

template <class W>
QList<W*> InPage(QDialog* dialog, int page)
{
    auto* tabs = dialog->findChild<QTabWidget*>();
    tabs->setCurrentIndex(page);
    return tabs->widget(page)->findChildren<W*>();
}

QPushButton* Button(QDialog* dialog, const char* text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text().remove('&') == text)
            return b;
    return nullptr;
}

TEST(SheetWindow, TypedCommentAndSizeReachTheBitmapAndThePaletteListFollowsItsFormat)
{
    AfxQtInitialize();
    CHeadlessServices answers;   // no real message box may wait for a click
    CHostServices* qt = AfxGetHostServices();
    AfxSetHostServices(&answers);

    CHeadlessDocument host;
    auto* layer = new CBitmapLayer(host.doc);
    host.doc->m_layers.push_back(layer);
    layer->m_bitmap.image.Resize(32, 8, 8);
    std::vector<uint32_t> colours(256, 0x102030);   // a full table fills its list at once
    colours[0] = 0xFF800A;
    layer->m_bitmap.palette.SetColours(256, colours.data());

    bool ran = false;
    AfxRunLater([&]() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ran = true;
        EXPECT_EQ(dialog->windowTitle(), "Bitmap Layer Properties");

        // Bitmap: the fields in tab order are Grid X, Grid Y, Offset X, Offset Y, Parallax X,
        // Parallax Y, Width, Height, Number of Planes.
        QList<QLineEdit*> fields = InPage<QLineEdit>(dialog, 0);
        ASSERT_EQ(fields.size(), 9);
        EXPECT_EQ(fields[6]->text(), "32");
        EXPECT_TRUE(fields[8]->isReadOnly());
        fields[6]->selectAll();
        fields[6]->insert("16");   // as typing does: setText would not count as an edit

        QTreeWidget* list = InPage<QTreeWidget>(dialog, 1).value(0);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->topLevelItemCount(), 256);
        EXPECT_EQ(list->topLevelItem(0)->text(1), "255");
        QComboBox* format = InPage<QComboBox>(dialog, 1).value(0);
        ASSERT_NE(format, nullptr);
        format->setCurrentIndex(2);
        EXPECT_EQ(list->topLevelItem(0)->text(1), "100%");
        EXPECT_EQ(list->topLevelItem(0)->text(2), "50%");

        QList<QPlainTextEdit*> texts = InPage<QPlainTextEdit>(dialog, 2);
        ASSERT_EQ(texts.size(), 2);
        texts[0]->setPlainText(QString::fromUtf16(u"\u00e9t\u00e9 \u263a"));
        Button(dialog, "OK")->click();
    });
    EXPECT_TRUE(ShowBitmapLayerSheet(*host.doc, *layer));
    EXPECT_TRUE(ran);
    EXPECT_EQ(layer->m_bitmap.image.sizex, 16);
    EXPECT_EQ(layer->m_bitmap.comment, u"\u00e9t\u00e9 \u263a");
    EXPECT_EQ(answers.m_nMessageCount, 0);
    AfxSetHostServices(qt);
}

}  // namespace
