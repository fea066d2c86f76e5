// Printing a document through the framework's print path into a PDF file and into the preview:
// the page shows the file name as a header and the document's exact pixels on white paper, fitted
// to the page (whole printer dots a pixel, centred, keeping the aspect) or at the view's zoom.
#include <gtest/gtest.h>

#include <QAction>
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
#include "support/interop.h"
#include "support/raster.h"
#include "support/scratchdir.h"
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
    interop::RgbaImage image;
    if (!interop::ReadPnm(file, image))
        return {};
    return Page{image.width, image.height, image.Rgb()};
}

class Print : public viewtest::ViewWindow {
protected:
    void SetUp() override
    {
        ViewWindow::SetUp();
        CBitmapData picture;
        picture.image.Resize(kWidth, kHeight, 24);
        for (int i = 0; i < kWidth * kHeight; ++i)
            SetAt(picture.image, size_t(i), int32_t(kColours[i]));
        ASSERT_EQ(picture.SaveFile(dir.Path("picture.bmp")), S_OK);
        ASSERT_TRUE(Open(dir.Name("picture.bmp").c_str()));
    }
    ScratchDir dir;
};

// The box of the pixels that are not the paper's white at or below row top; empty when none.
struct Box {
    int left = -1, top = -1, right = -1, bottom = -1;   // right and bottom one past the last
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};
Box InkBelow(const Page& page, int top)
{
    Box box;
    for (int y = top; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.At(x, y) != 0xFFFFFF) {
                if (box.left < 0 || x < box.left) box.left = x;
                if (box.top < 0) box.top = y;
                box.right = std::max(box.right, x + 1);
                box.bottom = y + 1;
            }
    return box;
}

// The whole first page drawn back into pixels at dpi dots an inch.
Page RenderPage(const std::string& pdf, const std::string& dir, int dpi)
{
    const std::string command = "pdftoppm -r " + std::to_string(dpi) + " -singlefile '" + pdf + "' '" + dir +
                                "/page' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return {};
    return ReadPpm(dir + "/page.ppm");
}

std::string PdfText(const std::string& pdf)
{
    const std::string command = "pdftotext '" + pdf + "' - 2>/dev/null";
    std::string text;
    if (FILE* out = popen(command.c_str(), "r")) {
        char bytes[256];
        for (size_t n; (n = fread(bytes, 1, sizeof bytes, out)) > 0;)
            text.append(bytes, n);
        pclose(out);
    }
    return text;
}

// The picture of a page: the ink below the header's rule, the first rows black over more than half
// the page's width.
Box PictureOf(const Page& page)
{
    auto ruled = [&](int y) {
        int black = 0;
        for (int x = 0; x < page.width; ++x)
            black += page.At(x, y) == 0x000000;
        return black > page.width / 2;
    };
    int y = 0;
    while (y < page.height && !ruled(y))
        ++y;
    while (y < page.height && ruled(y))
        ++y;
    return InkBelow(page, y);
}

TEST_F(Print, PageFitsTheDocumentCentredOnWhiteUnderItsFileName)
{
    view->SetViewZoom(1, 4);
    const std::string pdf = dir.Name("page.pdf");
    ASSERT_TRUE(QtPrintViewToPdf(view, pdf));
    EXPECT_EQ(view->m_canvas.GetZoomNum(), 1);
    EXPECT_EQ(view->m_canvas.GetZoomDen(), 4);
    ASSERT_EQ(ReadBytes(pdf).substr(0, 5), "%PDF-");

    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftoppm is not installed";
    EXPECT_NE(PdfText(pdf).find("picture.bmp"), std::string::npos) << "no file name on the page";
    const Page page = RenderPage(pdf, dir.path().string(), 72);
    ASSERT_GT(page.width, 0);
    const Box header = InkBelow(page, 0);
    const Box picture = PictureOf(page);
    ASSERT_GT(picture.Width(), 0) << "nothing printed";
    // The header's text and rule at the top of the page, the picture below them.
    EXPECT_LT(header.top, page.height / 8);
    EXPECT_GT(picture.top, header.top);
    // Fitted to the printable width, centred both ways (the header moves it down a little), two to
    // one as the picture is, each pixel a block of one colour.
    EXPECT_GT(picture.Width(), page.width * 3 / 4);
    EXPECT_NEAR(picture.left, page.width - picture.right, 2);
    EXPECT_NEAR((picture.top + picture.bottom) / 2, page.height / 2, page.height / 20);
    EXPECT_NEAR(picture.Width(), 2 * picture.Height(), 4);
    const double side = picture.Width() / double(kWidth);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (double fx : {0.2, 0.5, 0.8})
                EXPECT_EQ(page.At(picture.left + int((x + fx) * side), picture.top + int((y + fx) * side)),
                          kColours[y * kWidth + x])
                    << x << ", " << y;
    // No grey surround: below the picture and beside it the page is white.
    EXPECT_EQ(InkBelow(page, picture.bottom).left, -1);
}

// At the view's zoom the picture has the size the window shows it: at 4/1 a pixel is 4 screen
// pixels of 1/96 inch, 8 page pixels at 192 an inch.
TEST_F(Print, PageAtTheViewZoomShowsTheWindowsSize)
{
    view->SetViewZoom(4, 1);
    view->m_bPrintAtViewZoom = true;
    const std::string pdf = dir.Name("page.pdf");
    ASSERT_TRUE(QtPrintViewToPdf(view, pdf));
    EXPECT_TRUE(view->m_bPrintAtViewZoom);
    EXPECT_EQ(view->m_canvas.GetZoomNum(), 4);
    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftoppm is not installed";
    const Page page = RenderPage(pdf, dir.path().string(), 192);
    ASSERT_GT(page.width, 0);
    const Box picture = PictureOf(page);
    EXPECT_NEAR(picture.Width(), 8 * kWidth, 1);
    EXPECT_NEAR(picture.Height(), 8 * kHeight, 1);
    EXPECT_NEAR(picture.left, page.width - picture.right, 2);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            EXPECT_EQ(page.At(picture.left + 8 * x + 4, picture.top + 8 * y + 4), kColours[y * kWidth + x])
                << x << ", " << y;
}

// Where the picture goes on the page, as a table: size, area, dots an inch, view zoom and choice,
// then the zoom drawn at, dots a pixel and the picture's rectangle.
TEST(PrintLayout, FitsWholeDotsCentredOrKeepsTheViewZoomWhereItFits)
{
    struct Case {
        const char* name;
        CSize size;
        CRect area;
        int dpi, num, den;
        bool atViewZoom;
        int zoomNum, zoomDen;
        double scale;
        CRect picture;
    } cases[] = {
        {"WidthDecides", {6, 3}, {0, 0, 960, 960}, 96, 1, 1, false, 1, 1, 160, {0, 240, 960, 720}},
        {"WholeDotsAPixel", {7, 3}, {10, 20, 110, 120}, 96, 1, 1, false, 1, 1, 14, {11, 49, 109, 91}},
        {"HeightDecides", {3, 6}, {0, 0, 1000, 500}, 96, 1, 1, false, 1, 1, 83, {375, 1, 624, 499}},
        {"LargerThanThePage", {1000, 10}, {0, 0, 100, 100}, 96, 1, 1, false, 1, 1, 0.1, {0, 49, 100, 50}},
        {"AtViewZoom", {6, 3}, {0, 0, 960, 960}, 192, 4, 1, true, 4, 1, 2, {456, 468, 504, 492}},
        {"AtViewZoomTooLargeIsFitted", {100, 100}, {0, 0, 100, 100}, 96, 8, 1, true, 1, 1, 1, {0, 0, 100, 100}},
        {"AtZoomOutTruncates", {7, 5}, {0, 0, 10, 10}, 96, 1, 2, true, 1, 2, 1, {3, 4, 6, 6}},
        {"ViewZoomIgnoredWhenNotChosen", {6, 3}, {0, 0, 960, 960}, 192, 4, 1, false, 1, 1, 160, {0, 240, 960, 720}},
    };
    for (const Case& c : cases) {
        const CPrintLayout layout = LayOutPrintedPicture(c.size, c.area, c.dpi, c.num, c.den, c.atViewZoom);
        EXPECT_EQ(layout.zoomNum, c.zoomNum) << c.name;
        EXPECT_EQ(layout.zoomDen, c.zoomDen) << c.name;
        EXPECT_DOUBLE_EQ(layout.scale, c.scale) << c.name;
        EXPECT_EQ(layout.picture, c.picture) << c.name;
    }
}

// Where the red of a preview lies, and the paper's white either side of it on its middle row.
struct RedOnPaper {
    int left = -1, right = -1, top = -1, bottom = -1;   // the red, inclusive
    int paperLeft = -1, paperRight = -1;
};
RedOnPaper FindRed(const QImage& shown)
{
    RedOnPaper r;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60) {
                if (r.left < 0 || x < r.left) r.left = x;
                if (r.top < 0) r.top = y;
                r.right = std::max(r.right, x);
                r.bottom = y;
            }
        }
    if (r.left < 0)
        return r;
    const int middle = (r.top + r.bottom) / 2;
    r.paperLeft = r.left;
    r.paperRight = r.right;
    while (r.paperLeft > 0 && shown.pixel(r.paperLeft - 1, middle) == qRgb(255, 255, 255))
        --r.paperLeft;
    while (r.paperRight + 1 < shown.width() && shown.pixel(r.paperRight + 1, middle) == qRgb(255, 255, 255))
        ++r.paperRight;
    return r;
}

// The preview shows the same page: the red square picture fitted to the page's width and centred
// on white, not the window's grey surround beside it; its toolbar's choice of the view's zoom
// shows the picture at the window's size, still centred.
TEST_F(Print, PreviewShowsTheSamePage)
{
    CBitmapData red;
    const uint32_t colour = 0xFF0000;
    red.palette.SetColours(1, &colour);
    red.image.Resize(64, 64, 8);
    ASSERT_EQ(red.SaveFile(dir.Path("red.bmp")), S_OK);
    ASSERT_TRUE(Open(dir.Name("red.bmp").c_str()));
    QImage fitted, atZoom;
    AfxRunLater([&]() {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* preview = dialog->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(preview, nullptr);
        preview->setZoomMode(QPrintPreviewWidget::FitInView);
        AfxPumpMessages(50);
        fitted = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (QAction* action : dialog->findChildren<QAction*>())
            if (action->text().startsWith("Print at the view's zoom (100%)"))
                action->trigger();
        AfxPumpMessages(50);
        atZoom = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
        dialog->close();
    }, 200);
    services->m_pReal->PrintView(view, true, false);
    ASSERT_FALSE(fitted.isNull());
    const RedOnPaper r = FindRed(fitted);
    ASSERT_GE(r.right, 0) << "no red on the preview";
    EXPECT_NEAR(r.right - r.left, r.bottom - r.top, 2);
    EXPECT_GT(r.left - r.paperLeft, 0) << "no white paper beside the picture";
    EXPECT_NEAR(r.left - r.paperLeft, r.paperRight - r.right, 3) << "the picture is not centred";
    EXPECT_GT(r.right - r.left, (r.paperRight - r.paperLeft) * 3 / 4) << "the picture is not fitted to the page";

    // 64 pixels at 96 an inch on paper about 8.3 inches wide: a twelfth of its width.
    const RedOnPaper z = FindRed(atZoom);
    ASSERT_GE(z.right, 0) << "no red at the view's zoom";
    EXPECT_LT(z.right - z.left, (z.paperRight - z.paperLeft) / 8);
    EXPECT_GT(z.right - z.left, (z.paperRight - z.paperLeft) / 16);
    EXPECT_NEAR(z.left - z.paperLeft, z.paperRight - z.right, 3) << "the picture is not centred";
    EXPECT_TRUE(view->m_bPrintAtViewZoom) << "the choice is not kept for the next print";
}

}  // namespace
