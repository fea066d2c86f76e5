// Undo steps of pixels, cells and frames: each keeps what changed and puts it back exactly.
#include "model/editsteps.h"

#include "model/paint.h"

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

// An edit that changes the size says so (TouchAll) after some writes it told tile by tile; its
// step gives back the size and every value on each side.
TEST(PixelSteps, AnEditThatChangesThePicturesSizeIsOneStep)
{
    CCharacter pic = Picture(70, 50, 8);
    const auto opened = Values(pic);
    CPixelRecorder rec([&] { return &pic; });
    rec.Touch(CRect(0, 0, 4, 4));
    pic.SetPixel(1, 1, 9);
    rec.TouchAll();
    pic.ResizeKeeping(100, 20);
    pic.SetPixel(90, 10, 7);
    const auto after = Values(pic);
    auto step = rec.Finish();
    ASSERT_NE(step, nullptr);
    step->Undo();
    EXPECT_EQ(CSize(pic.sizex, pic.sizey), CSize(70, 50));
    EXPECT_EQ(Values(pic), opened);
    step->Redo();
    EXPECT_EQ(CSize(pic.sizex, pic.sizey), CSize(100, 20));
    EXPECT_EQ(Values(pic), after);

    CMapData map;
    map.SetSize(5, 5);
    map.At(2, 2).block = 3;
    CCellRecorder cells([&] { return &map; });
    cells.TouchAll();
    map.Resize(8, 2);
    auto mapStep = cells.Finish();
    ASSERT_NE(mapStep, nullptr);
    mapStep->Undo();
    EXPECT_EQ(CSize(map.sizex, map.sizey), CSize(5, 5));
    EXPECT_EQ(map.At(2, 2).block, 3);
    mapStep->Redo();
    EXPECT_EQ(CSize(map.sizex, map.sizey), CSize(8, 2));
}

// Actions of several edits each, fills told as runs and stamps as tiles in any order (a stamp
// before a fill over its pixels, a fill before a stamp over its runs, a value that widens the
// picture), the steps undone back to the start and redone to the end.
TEST(PixelSteps, RandomActionsOfStampsAndFillsUndoAndRedoExactly)
{
    std::mt19937 rng(29);
    CCharacter pic;
    pic.Resize(150, 130, 8);
    for (int y = 0; y < pic.sizey; ++y)
        for (int x = 0; x < pic.sizex; ++x)
            pic.SetPixel(x, y, (x / 9 + y / 7) % 3);
    std::vector<std::vector<int32_t>> states{Values(pic)};
    std::vector<std::unique_ptr<CPixelStep>> steps;
    for (int a = 0; a < 40; ++a) {
        CPixelRecorder rec([&] { return &pic; });
        for (int e = int(rng() % 3) + 1; e > 0; --e) {
            CCharacter brush;
            brush.Resize(int(rng() % 6) + 1, int(rng() % 6) + 1, 8);
            for (int y = 0; y < brush.sizey; ++y)
                for (int x = 0; x < brush.sizex; ++x)
                    brush.SetPixel(x, y, a == 31 && x == 0 ? 0x4567 : int32_t(rng() % 4));
            const int x = int(rng() % 160) - 5, y = int(rng() % 140) - 5;
            if (rng() % 2)
                FloodFill(pic, x, y, brush, &rec);
            else
                Stamp(pic, brush, x, y, &rec);
        }
        if (auto step = rec.Finish()) {
            steps.push_back(std::move(step));
            states.push_back(Values(pic));
        }
    }
    ASSERT_GT(steps.size(), 30u);
    for (size_t i = steps.size(); i-- > 0;) {
        steps[i]->Undo();
        ASSERT_EQ(Values(pic), states[i]) << "undoing step " << i;
    }
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i]->Redo();
        ASSERT_EQ(Values(pic), states[i + 1]) << "redoing step " << i;
    }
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
