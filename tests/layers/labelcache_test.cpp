// Labels from the cache of their rendered text: the same pixels as the canvas's own text drawing.
#include "layers/labelcache.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "host/qt/canvastext_qt.h"

namespace {


// A background of every kind of pixel under the text, so that blending shows wherever it differs.
void Paint(CCanvas& canvas, uint32_t seed)
{
    const CSize size = canvas.GetSize();
    for (int i = 0; i < size.cx * size.cy; ++i) {
        seed = seed * 1103515245u + 12345u;
        canvas.GetBits()[i] = seed >> 4 & 0xFFFFFF;
    }
}

struct LabelCase {
    const char* name;
    std::u16string text;
    int x, y;        // baseline in document pixels
    int num, den;    // zoom
};

// The labels of the program's own text renderer, which needs an application for its fonts.
class QtLabels {
protected:
    static void MakeApplication()
    {
        // One application for the whole test program, whoever makes it first.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "layers_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
    void Install()
    {
        m_before = GetCanvasTextRenderer();
        InstallQtCanvasText();
    }
    void Restore() { SetCanvasTextRenderer(m_before); }
    CCanvasTextRenderer* m_before = nullptr;
};

class LabelCache : public ::testing::TestWithParam<LabelCase>, protected QtLabels {
protected:
    static void SetUpTestSuite() { MakeApplication(); }
    void SetUp() override { Install(); }
    void TearDown() override { Restore(); }
};

class LabelCacheKeeps : public ::testing::Test, protected QtLabels {
protected:
    static void SetUpTestSuite() { MakeApplication(); }
    void SetUp() override { Install(); }
    void TearDown() override { Restore(); }
};

TEST_P(LabelCache, DrawsThePixelsTheCanvasTextDraws)
{
    const LabelCase& c = GetParam();
    for (const CLabelBlend& way : CLabelCache::Blends()) {
        SCOPED_TRACE(way.name);
        CLabelCache cache;
        cache.UseBlend(way);
        // The first draw renders, the second comes from the cache, the third in another colour.
        for (int pass = 0; pass < 3; ++pass) {
            const uint32_t colour = pass < 2 ? 0xFFFFFF00 : 0xFF00FFFF;
            CCanvas direct, cached;
            for (CCanvas* canvas : {&direct, &cached}) {
                canvas->SetZoom(c.num, c.den);
                canvas->Create(160, 48);
                canvas->BeginDraw();
                canvas->SetWindow(0, 0, CRect(8, 4, 168, 52));
                Paint(*canvas, 99);
            }
            direct.DrawString(c.x, c.y, 8, colour, c.text);
            direct.EndText();
            cache.Draw(cached, c.x, c.y, 8, colour, c.text);
            cached.EndText();
            int differ = 0, drawn = 0;
            CCanvas background;
            background.Create(160, 48);
            Paint(background, 99);
            for (int i = 0; i < 160 * 48; ++i) {
                differ += direct.GetBits()[i] != cached.GetBits()[i];
                drawn += (direct.GetBits()[i] & 0xFFFFFF) != (background.GetBits()[i] & 0xFFFFFF);
            }
            EXPECT_EQ(differ, 0) << "pass " << pass;
            if (c.x > 0 && c.x < 100 && c.y > 10 && c.y < 40 && c.text.find_first_not_of(u' ') != std::u16string::npos) {
                EXPECT_GT(drawn, 10) << "pass " << pass;   // the case does draw text
            }
        }
        EXPECT_LE(cache.Size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Labels, LabelCache,
    ::testing::Values(LabelCase{"Word", u"Hero", 20, 30, 1, 1},
                      LabelCase{"Descenders", u"jumpy Wq,g", 30, 30, 1, 1},
                      LabelCase{"BeyondLatin1", u"\u00c5ngstr\u00f6m \u0416\u4e2d", 20, 30, 1, 1},
                      LabelCase{"CutAtTheLeftAndTop", u"Door", 6, 14, 1, 1},
                      LabelCase{"CutAtTheRightAndBottom", u"A long label here", 140, 50, 1, 1},
                      LabelCase{"Zoomed", u"Box 12", 4, 5, 4, 1},
                      LabelCase{"Reduced", u"Far", 200, 160, 1, 4},
                      LabelCase{"OneCharacter", u"x", 50, 30, 1, 1},
                      LabelCase{"Spaces", u"   ", 50, 30, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Every way of blending gives the plain way's pixels, over runs about each way's width and its
// remainders, at no, full and every other coverage of each channel.
TEST(LabelBlend, EveryWayGivesThePlainWaysPixels)
{
    const std::span<const CLabelBlend> ways = CLabelCache::Blends();
    ASSERT_FALSE(ways.empty());
    uint32_t seed = 5;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16 | seed << 16;
    };
    for (size_t n = 0; n <= 40; ++n) {
        std::vector<uint32_t> canvas(n + 2), source(n), inverse(n);
        for (size_t i = 0; i < n; ++i) {
            // A channel's part of the colour is at most its coverage, as in a label.
            const uint32_t pick = next() % 4;
            const uint32_t coverage = pick == 0 ? 0 : pick == 1 ? 0xFFFFFFFF : next();
            inverse[i] = ~coverage;
            for (int shift = 0; shift < 32; shift += 8)
                source[i] |= next() % ((coverage >> shift & 0xFF) + 1) << shift;
        }
        for (uint32_t& p : canvas)
            p = next();
        std::vector<uint32_t> plain = canvas;
        ways.front().blend(plain.data() + 1, source.data(), inverse.data(), n);
        for (const CLabelBlend& way : ways) {
            std::vector<uint32_t> blended = canvas;
            way.blend(blended.data() + 1, source.data(), inverse.data(), n);
            EXPECT_EQ(blended, plain) << way.name << ", " << n << " pixels";
        }
    }
}

TEST_F(LabelCacheKeeps, OneEntryATextAndNoneForTheEmpty)
{
    CLabelCache cache;
    CCanvas canvas;
    canvas.Create(64, 32);
    for (int i = 0; i < 3; ++i) {
        cache.Draw(canvas, 2, 20, 8, 0xFFFFFF00, u"Hero");
        cache.Draw(canvas, 9, 20, 8, 0xFFFF0000, u"Door");
    }
    cache.Draw(canvas, 2, 20, 8, 0xFFFFFF00, WString());
    EXPECT_EQ(cache.Size(), 2u);
}

}  // namespace
