// Undo steps of pixels, cells and frames: each keeps what changed and puts it back exactly.
#include "model/editsteps.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A picture filled with a pattern, so that undo has something to restore.
CCharacter Picture(int w, int h, int planes = 8)
{
    CCharacter c;
    c.Resize(w, h, planes);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c.SetPixel(x, y, (x * 7 + y * 3) & 0xFF);
    return c;
}

std::vector<int32_t> Values(const CCharacter& c) { return c.Values(); }

TEST(PixelSteps, AStrokeOfOverlappingStampsIsOneStepOfWhatChanged)
{
    CCharacter pic = Picture(300, 200);
    const auto opened = Values(pic);
    CCharacter brush;
    brush.Resize(16, 16, 8);
    brush.Fill(200);
    CPixelRecorder rec([&] { return &pic; });
    // A stroke across tile borders, stamp overlapping stamp.
    for (int i = 0; i < 40; ++i) {
        const CRect r(50 + i * 2, 40 + i, 66 + i * 2, 56 + i);
        rec.Touch(r);
        pic.CopyBlock(brush, 0, 0, 16, 16, r.left, r.top);
    }
    const auto stroked = Values(pic);
    auto step = rec.Finish();
    ASSERT_NE(step, nullptr);
    // Only the changed pixels' bounds within each tile, one byte a pixel before and after.
    EXPECT_LT(step->Bytes(), 2u * 96 * 56 + 2u * 64 * 64);
    EXPECT_EQ(step->Bounds(), CRect(50, 40, 144, 95));
    step->Undo();
    EXPECT_EQ(Values(pic), opened);
    step->Redo();
    EXPECT_EQ(Values(pic), stroked);
    EXPECT_FALSE(rec.Touched());
}

TEST(PixelSteps, NothingChangedMakesNoStep)
{
    CCharacter pic = Picture(40, 40);
    CPixelRecorder rec([&] { return &pic; });
    rec.Touch(CRect(-10, -10, 100, 100));
    rec.Touch(CRect(200, 200, 300, 300));   // outside: nothing kept
    EXPECT_EQ(rec.Finish(), nullptr);
}

TEST(PixelSteps, UndoOfAValueThatWidenedThePictureGivesTheOldValuesBack)
{
    CCharacter pic = Picture(70, 70, 8);
    ASSERT_TRUE(pic.IsCompact());
    const auto opened = Values(pic);
    CPixelRecorder rec([&] { return &pic; });
    rec.TouchAll();
    pic.SetPixel(65, 3, 0x12345);   // does not fit a byte: the storage widens
    auto step = rec.Finish();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->Bounds(), CRect(65, 3, 66, 4));
    step->Undo();
    EXPECT_EQ(Values(pic), opened);
    step->Redo();
    EXPECT_EQ(pic.Pixel(65, 3), 0x12345);
}

TEST(CellSteps, RandomEditsOfAMapUndoAndRedoExactly)
{
    CMapData map;
    map.SetSize(150, 90);
    std::mt19937 rng(17);
    for (CMapCell& c : map.cells)
        c.block = int32_t(rng() % 50);
    std::vector<std::vector<CMapCell>> states{map.cells};
    std::vector<std::unique_ptr<CCellStep>> steps;
    for (int s = 0; s < 30; ++s) {
        CCellRecorder rec([&] { return &map; });
        const int x = int(rng() % 160) - 5, y = int(rng() % 100) - 5, w = int(rng() % 20) + 1, h = int(rng() % 20) + 1;
        rec.Touch(CRect(x, y, x + w, y + h));
        for (int j = std::max(y, 0); j < std::min(y + h, 90); ++j)
            for (int i = std::max(x, 0); i < std::min(x + w, 150); ++i)
                map.At(i, j) = CMapCell{int32_t(rng() % 50), 0, int32_t(rng() % 4), 0};
        if (auto step = rec.Finish()) {
            steps.push_back(std::move(step));
            states.push_back(map.cells);
        }
    }
    ASSERT_GT(steps.size(), 20u);
    for (size_t i = steps.size(); i-- > 0;) {
        steps[i]->Undo();
        ASSERT_EQ(map.cells, states[i]) << i;
    }
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i]->Redo();
        ASSERT_EQ(map.cells, states[i + 1]) << i;
    }
}

TEST(FrameSteps, ObjectsAndTheFrameListComeBack)
{
    CAnimation a;
    a.frames.resize(2);
    CSprite s;
    s.x = 5;
    a.frames[1].sprites.push_back(s);
    const CFrame before = a.frames[1];
    EXPECT_EQ(FrameEditStep(a, 1, before), nullptr);   // no change, no step
    a.frames[1].SetSelection(true, true, true);
    EXPECT_EQ(FrameEditStep(a, 1, before), nullptr);   // the selection alone is no edit
    a.frames[1].sprites[0].x = 9;
    a.frames[1].boxes.emplace_back();
    auto step = FrameEditStep(a, 1, before);
    ASSERT_NE(step, nullptr);

    // A frame inserted in front moves frame 1 to 2; undone, the objects step finds it at 1 again.
    a.frames.insert(a.frames.begin(), CFrame());
    CFrameListStep<CFrame> insert(&a.frames, 0, a.frames[0], true, FrameBytes(a.frames[0]));
    insert.Undo();
    ASSERT_EQ(a.frames.size(), 2u);
    step->Undo();
    EXPECT_EQ(a.frames[1].sprites[0].x, 5);
    EXPECT_TRUE(a.frames[1].boxes.empty());
    step->Redo();
    insert.Redo();
    EXPECT_EQ(a.frames.size(), 3u);
    EXPECT_EQ(a.frames[2].sprites[0].x, 9);

    // A deleted frame comes back with its objects at its place.
    CFrameListStep<CFrame> erase(&a.frames, 2, a.frames[2], false, FrameBytes(a.frames[2]));
    a.frames.erase(a.frames.begin() + 2);
    erase.Undo();
    ASSERT_EQ(a.frames.size(), 3u);
    EXPECT_EQ(a.frames[2].boxes.size(), 1u);
    erase.Redo();
    EXPECT_EQ(a.frames.size(), 2u);
}

}  // namespace
