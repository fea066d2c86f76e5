// Tests of the canvas's text drawn through Qt into the canvas memory.
#include "host/qt/canvastext_qt.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kGrey = 0x808080;

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1; // right and bottom inclusive
    int count = 0;
    void Add(int x, int y)
    {
        left = std::min(left, x); top = std::min(top, y);
        right = std::max(right, x); bottom = std::max(bottom, y);
        ++count;
    }
};

// Bounds of the pixels that are no longer grey, and of those that are clearly red.
struct Ink {
    Box changed;
    Box red;
};

Ink FindInk(const CCanvas& canvas)
{
    Ink ink;
    const CSize size = canvas.GetSize();
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            const uint32_t p = canvas.GetBits()[y * size.cx + x] & 0xFFFFFF;
            if (p == kGrey) continue;
            ink.changed.Add(x, y);
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (r > 200 && g < 60 && b < 60) ink.red.Add(x, y);
        }
    return ink;
}

class QtCanvasText : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One application for the whole test program, whoever makes it first.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "host_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
    void SetUp() override { InstallQtCanvasText(); }
    void TearDown() override { SetCanvasTextRenderer(nullptr); }
};

} // namespace

TEST(QtCanvasTextSize, PointTenthsBecomePixelsAt96Dpi)
{
    EXPECT_EQ(CQtCanvasText::PixelSize(120), 16); // size 10: 12 points
    EXPECT_EQ(CQtCanvasText::PixelSize(96), 13);  // size 8: 9.6 points
    EXPECT_EQ(CQtCanvasText::PixelSize(0), 16);
}

TEST_F(QtCanvasText, RedTextLandsOnItsBaselineAndNowhereElse)
{
    CCanvas canvas;
    canvas.Create(160, 60);
    canvas.BeginDraw();
    canvas.SetWindow(0, 0, {0, 0, 160, 60});
    canvas.DrawString(10, 30, 10, 0x00FF0000, u"Hello");
    canvas.EndDraw({0, 0, 160, 60}, nullptr);

    const Ink ink = FindInk(canvas);
    ASSERT_GT(ink.red.count, 20);
    // "Hello" at 16 pixels: capitals rise about 12 above the baseline, nothing descends.
    EXPECT_GE(ink.changed.left, 10);
    EXPECT_LE(ink.changed.right, 10 + 60);
    EXPECT_GE(ink.changed.top, 30 - 16);
    EXPECT_LE(ink.changed.bottom, 30 + 1);
    EXPECT_LE(ink.red.left, 13);
    EXPECT_GE(ink.red.bottom, 28);
    EXPECT_LE(ink.red.top, 20);
}

TEST_F(QtCanvasText, TextBeyondLatin1DrawsItsOwnGlyphs)
{
    // Omega and its low byte, the copyright sign, must not come out the same.
    auto draw = [](const WString& text) {
        CCanvas canvas;
        canvas.Create(40, 30);
        canvas.SetWindow(0, 0, {0, 0, 40, 30});
        canvas.DrawString(4, 22, 10, 0x00FF0000, text);
        canvas.EndText();
        EXPECT_GT(FindInk(canvas).red.count, 10);
        return std::vector<uint32_t>(canvas.GetBits(), canvas.GetBits() + 40 * 30);
    };
    EXPECT_NE(draw(u"\u03A9"), draw(u"\u00A9"));
}

TEST_F(QtCanvasText, DrawsIntoTheNewPictureAfterCreate)
{
    CCanvas canvas;
    canvas.Create(80, 40);
    canvas.SetWindow(0, 0, {0, 0, 80, 40});
    canvas.DrawString(4, 25, 10, 0x00FF0000, u"A");
    // The painter on the old memory must go before the memory does.
    canvas.Create(120, 50);
    EXPECT_EQ(FindInk(canvas).changed.count, 0);
    canvas.SetWindow(0, 0, {0, 0, 120, 50});
    canvas.DrawString(60, 30, 10, 0x00FF0000, u"A");
    canvas.EndText();
    const Ink ink = FindInk(canvas);
    EXPECT_GT(ink.red.count, 5);
    EXPECT_GE(ink.changed.left, 60);
}
