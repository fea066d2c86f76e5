// Printing a document through the framework's print path into a PDF file and into the preview:
// the page shows the document's exact pixels at 2/1, at the size the window shows them, from the
// top-left of the printable area.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPrintPreviewWidget>

#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/qt/qtprintpdf.h"
#include "io/wstring.h"
#include "model/bitmap.h"
#include "viewwindow.h"

namespace {

constexpr int kWidth = 6, kHeight = 3;
const uint32_t kColours[kWidth * kHeight] = {
    0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0x000000, 0x808080, 0x102030,
    0x405060, 0x708090, 0xA0B0C0, 0xC00000, 0x00C000, 0x0000C0, 0x604020, 0x206040, 0x402060,
};

// The page's pixels as pdftoppm draws them, rows top-down as 0xRRGGBB.
struct Page {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Reads the binary PPM pdftoppm writes; an empty page when the file is not one.
Page ReadPpm(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    Page page;
    in >> magic >> page.width >> page.height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255 || page.width <= 0 || page.height <= 0)
        return {};
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (bytes.size() < size_t(page.width) * size_t(page.height) * 3)
        return {};
    for (size_t i = 0; i < size_t(page.width) * size_t(page.height); ++i)
        page.pixels.push_back(uint32_t(uint8_t(bytes[3 * i])) << 16 | uint32_t(uint8_t(bytes[3 * i + 1])) << 8 |
                              uint8_t(bytes[3 * i + 2]));
    return page;
}

class Print : public viewtest::ViewWindow {
protected:
    void SetUp() override
    {
        ViewWindow::SetUp();
        std::string pattern = testing::TempDir() + "gesso-print-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        CBitmapData picture;
        picture.image.Resize(kWidth, kHeight, 24);
        for (int i = 0; i < kWidth * kHeight; ++i)
            picture.image.pixels[size_t(i)] = int32_t(kColours[i]);
        ASSERT_EQ(picture.SaveFile(CFilePath(Widen(dir + "/picture.bmp"))), S_OK);
        ASSERT_TRUE(Open((dir + "/picture.bmp").c_str()));
    }
    void TearDown() override
    {
        ViewWindow::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
};

TEST_F(Print, PdfPageShowsTheDocumentAtTwoToOneAndKeepsTheViewZoom)
{
    view->SetViewZoom(1, 4);
    const std::string pdf = dir + "/page.pdf";
    ASSERT_TRUE(QtPrintViewToPdf(view, pdf));
    EXPECT_EQ(view->m_canvas.GetZoomNum(), 1);
    EXPECT_EQ(view->m_canvas.GetZoomDen(), 4);
    std::ifstream in(pdf, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    ASSERT_EQ(head, "%PDF-");

    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftoppm is not installed";
    // The page shows the window's pixels at 96 an inch: a document pixel, two of them wide at
    // 2/1, covers 50 x 50 page pixels drawn at 2400 an inch. Only the top-left of the page is drawn.
    constexpr int kSide = 50;
    const std::string command = "pdftoppm -r 2400 -x 0 -y 0 -W 1600 -H 1600 -singlefile '" + pdf + "' '" + dir +
                                "/page' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Page page = ReadPpm(dir + "/page.ppm");
    ASSERT_GT(page.width, 0);

    // The picture starts at the first pixel that is not the paper's white.
    int ox = -1, oy = -1;
    for (int y = 0; y < page.height && oy < 0; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.At(x, y) != 0xFFFFFF) {
                ox = x;
                oy = y;
                break;
            }
    ASSERT_GE(ox, 0) << "nothing printed";
    ASSERT_LT(ox + kSide * kWidth + kSide, page.width);
    ASSERT_LT(oy + kSide * kHeight + kSide, page.height);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            EXPECT_EQ(page.At(ox + kSide * x + kSide / 2, oy + kSide * y + kSide / 2), kColours[y * kWidth + x])
                << x << ", " << y;
    // Beyond the picture the page is the grey surround.
    EXPECT_EQ(page.At(ox + kSide * kWidth + kSide / 2, oy + kSide / 2), 0x505050u);
    EXPECT_EQ(page.At(ox + kSide / 2, oy + kSide * kHeight + kSide / 2), 0x505050u);
}

// The preview shows the red picture at the top-left, opaque, and not the grey of the page's last
// block of canvas in its place.
TEST_F(Print, PreviewShowsThePicture)
{
    CBitmapData red;
    const uint32_t colour = 0xFF0000;
    red.palette.SetColours(1, &colour);
    red.image.Resize(64, 64, 8);
    ASSERT_EQ(red.SaveFile(CFilePath(Widen(dir + "/red.bmp"))), S_OK);
    ASSERT_TRUE(Open((dir + "/red.bmp").c_str()));
    int redPixels = -1;
    AfxRunLater([&]() {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* preview = dialog->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(preview, nullptr);
        const QImage shown = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
        redPixels = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb p = shown.pixel(x, y);
                redPixels += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
            }
        dialog->close();
    }, 200);
    services->m_pReal->PrintView(view, true, false);
    EXPECT_GT(redPixels, 100);
}

}  // namespace
