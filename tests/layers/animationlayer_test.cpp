// The object-map layer: drawing a frame, picking and dragging objects, its commands and its files.
#include <gtest/gtest.h>

#include <QApplication>

#include <functional>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "support/scratchdir.h"
#include "support/standin.h"
#include "host/hostservices.h"
#include "host/qt/canvastext_qt.h"
#include "layers/animationlayer.h"
#include "resources/resource.h"
#include "resources/resources.h"
#include "view/gessoview.h"
#include "support/casename.h"
#include "support/raster.h"

namespace {

constexpr uint32_t kGrey = 0x808080;   // a new canvas
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kSpriteColour = 0x00C01020;   // palette entry 1

// Definition 0: 4 x 4 of colour 1 whose top-left pixel is 0 (transparent); hot spot (0, 0).
// Definition 1: 16 x 16 of colour 1 with hot spot (8, 15).
void AddDefinitions(CAnimation& map)
{
    // The resize comes before the references are taken, since a later one could move the
    // characters and leave small and big dangling.
    map.definitions.characters.resize(2);
    CCharacter& small = map.definitions.characters[0];
    small.Resize(4, 4, 8);
    small.Fill(1);
    SetAt(small, 0, 0);
    CCharacter& big = map.definitions.characters[1];
    big.Resize(16, 16, 8);
    big.Fill(1);
    big.offsetx = 8;
    big.offsety = 15;
    const uint32_t colours[] = {0x000000, kSpriteColour};
    map.palette.SetColours(2, colours);
}

CSprite Sprite(int x, int y, int objdefn = 0, bool selected = false)
{
    CSprite s;
    s.x = x;
    s.y = y;
    s.objdefn = objdefn;
    s.selected = selected;
    return s;
}

CBox Box(int x, int y, int w, int h, int type = 0, bool selected = false)
{
    CBox b;
    b.x = x;
    b.y = y;
    b.sizex = w;
    b.sizey = h;
    b.type = type;
    b.selected = selected;
    return b;
}

CPath Path(std::vector<CPoint> points, int type = 0)
{
    CPath p;
    p.type = type;
    for (CPoint pt : points) {
        CPathPoint point;
        point.x = pt.x;
        point.y = pt.y;
        p.points.push_back(point);
    }
    return p;
}

// ---- Drawing. ----

struct DrawCase {
    const char* name;
    std::function<void(CFrame&)> fill;
    CPoint at;          // model pixel; the canvas holds (-20, -20) to (40, 40) at 100 %
    uint32_t colour;
    int displayFlags = 0;
};

class ObjectMapDrawing : public ::testing::TestWithParam<DrawCase> {};

TEST_P(ObjectMapDrawing, PaintsTheObjectsOverWhatLiesBelow)
{
    const DrawCase& c = GetParam();
    CAnimationLayer layer(nullptr);
    AddDefinitions(layer.m_animation);
    layer.m_animation.frames.resize(1);
    c.fill(layer.m_animation.frames[0]);
    layer.m_nDisplayFlags = c.displayFlags;
    const CRect window(-20, -20, 40, 40);
    CCanvas canvas;
    canvas.Create(window.Width(), window.Height());
    canvas.SetWindow(0, 0, window);
    layer.Draw(canvas, window.left, window.top, window.right, window.bottom);
    // The bits lie row by row from the window's corner, so the model pixel is first shifted by 20
    // each way: (2, -5) is column 22 of row 15, index 15 * 60 + 22 = 922.
    const uint32_t got = canvas.GetBits()[(c.at.y - window.top) * window.Width() + (c.at.x - window.left)];
    EXPECT_EQ(got & 0xFFFFFF, c.colour & 0xFFFFFF);
}

// Sprite(10, 10, 1) has its hot spot (8, 15) on (10, 10), so its image fills (2, -5) to (17, 10)
// and the selection marks sit around corners such as (18, 11) and (2, 11). Box type 9 counts as 9
// & 7 = 1, 0xFF0000. An outline runs through x + sizex, so a box of 8 reaches (8, 8); the second
// line of a selected one lies inside, at 1 and 7. An offset line has half the outline's
// brightness; at offset 8, the size itself, the edge keeps its own colour.
INSTANTIATE_TEST_SUITE_P(Objects, ObjectMapDrawing, ::testing::Values(
    DrawCase{"SpriteImageHangsFromItsHotSpot", [](CFrame& f) { f.sprites.push_back(Sprite(10, 10, 1)); }, {2, -5}, kSpriteColour},
    DrawCase{"SpriteImageEndsAboveItsPosition", [](CFrame& f) { f.sprites.push_back(Sprite(10, 10, 1)); }, {10, 11}, kGrey},
    DrawCase{"SelectedSpriteMarksItsFarCorner", [](CFrame& f) { f.sprites.push_back(Sprite(10, 10, 1, true)); }, {18, 11}, kWhite},
    DrawCase{"SelectedSpriteMarkStraddlesACorner", [](CFrame& f) { f.sprites.push_back(Sprite(10, 10, 1, true)); }, {1, 11}, kWhite},
    DrawCase{"ColourZeroOfASpriteIsTransparent", [](CFrame& f) { f.sprites.push_back(Sprite(0, 0)); }, {0, 0}, kGrey},
    DrawCase{"HorizontalFlipMovesTheClearPixel", [](CFrame& f) { f.sprites.push_back(Sprite(0, 0)); f.sprites[0].special = 2; }, {3, 0}, kGrey},
    DrawCase{"SpriteBeyondTheDefinitionsIsInvisible", [](CFrame& f) { f.sprites.push_back(Sprite(0, 0, 7, true)); }, {0, 0}, kGrey},
    DrawCase{"BoxTypeUsesItsLowThreeBits", [](CFrame& f) { f.boxes.push_back(Box(0, 0, 8, 8, 9)); }, {0, 0}, 0xFF0000},
    DrawCase{"BoxOutlineIsOnePixel", [](CFrame& f) { f.boxes.push_back(Box(0, 0, 8, 8)); }, {1, 1}, kGrey},
    DrawCase{"BoxOutlineIncludesTheFarEdge", [](CFrame& f) { f.boxes.push_back(Box(0, 0, 8, 8, 3)); }, {8, 8}, 0x0000FF},
    DrawCase{"SelectedBoxOutlineIsTwoPixels", [](CFrame& f) { f.boxes.push_back(Box(0, 0, 8, 8, 4, true)); }, {1, 1}, 0x00FF00},
    DrawCase{"SelectedBoxFarEdgeGrowsInwards", [](CFrame& f) { f.boxes.push_back(Box(0, 0, 8, 8, 4, true)); }, {7, 4}, 0x00FF00},
    DrawCase{"BoxesCoverSprites", [](CFrame& f) { f.sprites.push_back(Sprite(0, 0)); f.boxes.push_back(Box(1, 1, 4, 4, 2)); }, {1, 2}, 0xFFFFFF},
    DrawCase{"OffsetInsideTheBoxDrawsItsLine", [](CFrame& f) { f.boxes.push_back(Box(0, 0, 8, 8, 1)); f.boxes[0].offsetx = 3; }, {3, 4}, 0x800000},
    DrawCase{"OffsetOnTheEdgeDrawsNoLine", [](CFrame& f) { f.boxes.push_back(Box(0, 0, 8, 8, 1)); f.boxes[0].offsetx = 8; }, {8, 2}, 0xFF0000},
    DrawCase{"HorizontalOffsetLine", [](CFrame& f) { f.boxes.push_back(Box(0, 0, 8, 8, 1)); f.boxes[0].offsety = 5; }, {4, 5}, 0x800000},
    DrawCase{"PathJoinsItsPoints", [](CFrame& f) { f.paths.push_back(Path({{0, 0}, {10, 0}}, 4)); }, {5, 0}, 0x00FF00},
    DrawCase{"SelectedPathPointGetsADarkSquare", [](CFrame& f) { f.paths.push_back(Path({{0, 0}, {10, 0}}, 4)); f.paths[0].points[1].selected = true; }, {11, 1}, 0x008000},
    DrawCase{"PathOfOnePointIsInvisibleEvenSelected", [](CFrame& f) { f.paths.push_back(Path({{5, 5}})); f.paths[0].points[0].selected = true; f.paths[0].selected = true; }, {5, 5}, kGrey}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ObjectMapDrawing, FrameBeyondTheListDrawsNothingAndHasNoSize)
{
    CAnimationLayer layer(nullptr);
    layer.m_animation.frames.resize(1);
    layer.m_animation.frames[0].boxes.push_back(Box(0, 0, 8, 8));
    layer.m_nFrame = 1;
    CCanvas canvas;
    canvas.Create(10, 10);
    canvas.SetWindow(0, 0, CRect(0, 0, 10, 10));
    layer.Draw(canvas, 0, 0, 10, 10);
    EXPECT_EQ(canvas.GetBits()[0], kGrey);
    EXPECT_EQ(layer.GetSize(), CSize(0, 0));
}

// Each axis takes the largest far edge: x is max(10 + 30, 45) = 45 from the path, y is max(20 + 5,
// 7) = 25 from the box. The sprite at (500, 500) would dominate both if it counted.
TEST(ObjectMapDrawing, SizeCoversBoxesAndPathPointsButNotSprites)
{
    CAnimationLayer layer(nullptr);
    AddDefinitions(layer.m_animation);
    layer.m_animation.frames.resize(1);
    CFrame& f = layer.m_animation.frames[0];
    f.sprites.push_back(Sprite(500, 500, 1));
    f.boxes.push_back(Box(10, 20, 30, 5));
    f.paths.push_back(Path({{45, 3}, {2, 7}}));
    EXPECT_EQ(layer.GetSize(), CSize(45, 25));
}

// ---- Editing through the layer's mouse, key and command operations. ----

class ObjectMapEditing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed for each test and taken out again in TearDown, which runs while services still
        // exists; the fixture's members are destroyed after it.
        AfxSetHostServices(&services);
        layer = new CAnimationLayer(host.doc);
        host.doc->m_layers.push_back(layer);
        host.doc->SelectLayer(layer);
        AddDefinitions(layer->m_animation);
        layer->m_animation.frames.resize(1);
        view = host.AddView(200, 200);
        host.doc->SetModifiedFlag(false);
    }
    void TearDown() override { AfxSetHostServices(nullptr); }

    // m_nFrame must be a valid index, for nothing is checked here. With no frame left, or with
    // m_nFrame moved past the end, a test has to go to the frames list itself.
    CFrame& Frame() { return layer->m_animation.frames[size_t(layer->m_nFrame)]; }
    // The release repeats the place of the press, so nothing is dragged, and leaves out MK_RBUTTON
    // because the button is up by then.
    void RightClick(int x, int y, UINT keys = 0)
    {
        layer->OnRButtonDown(view, MK_RBUTTON | keys, x, y);
        layer->OnRButtonUp(view, keys, x, y);
    }
    std::vector<bool> SpritesSelected()
    {
        std::vector<bool> flags;
        for (const CSprite& s : Frame().sprites)
            flags.push_back(s.selected);
        return flags;
    }

    // Declared before host and therefore destroyed after it, as members go in reverse order.
    CHeadlessServices services;
    CHeadlessDocument host;
    CAnimationLayer* layer = nullptr;
    CGessoView* view = nullptr;
};

// (7, 7) lies in both boxes. The first click takes the first box, the next passes on from the
// selected box to the other, and the third starts over. The types 1 and 2 are chosen to match the
// boxes' order, so the status text tells which one was picked.
TEST_F(ObjectMapEditing, RepeatedClicksCycleThroughOverlappingBoxes)
{
    Frame().boxes = {Box(0, 0, 10, 10, 1), Box(5, 5, 10, 10, 2)};
    for (int expected : {1, 2, 1}) {
        RightClick(7, 7);
        EXPECT_EQ(host.doc->m_strTypeText, "Box: " + std::to_string(expected));
        EXPECT_EQ(Frame().boxes[0].selected, expected == 1);
        EXPECT_EQ(Frame().boxes[1].selected, expected == 2);
    }
    EXPECT_TRUE(layer->m_rcSelection.IsRectEmpty());
}

// The clicks go one pixel in from a sprite's corner because pixel (0, 0) of definition 0 is
// transparent and would not be hit. The last click lands on a sprite that is already selected and
// still drops the other one. Selecting alone does not count as a change to the document.
TEST_F(ObjectMapEditing, ShiftClickAddsToTheSelectionAndAPlainClickReplacesIt)
{
    Frame().sprites = {Sprite(0, 0, 0), Sprite(20, 0, 0)};
    RightClick(1, 1);
    EXPECT_EQ(SpritesSelected(), (std::vector<bool>{true, false}));
    EXPECT_EQ(host.doc->m_strTypeText, "Sprite: 0");
    RightClick(21, 1, MK_SHIFT);
    EXPECT_EQ(SpritesSelected(), (std::vector<bool>{true, true}));
    RightClick(21, 1);
    EXPECT_EQ(SpritesSelected(), (std::vector<bool>{false, true}));
    EXPECT_FALSE(host.doc->IsModified());
}

TEST_F(ObjectMapEditing, ClickOnAClearSpritePixelStartsARubberBand)
{
    Frame().sprites = {Sprite(0, 0, 0, true)};
    // The press misses although it is inside the sprite's 4 x 4 square, since picking goes by the
    // image's pixels. Without Shift a miss also clears the selection, and the band begins as the
    // one pixel pressed.
    EXPECT_TRUE(layer->OnRButtonDown(view, MK_RBUTTON, 0, 0));
    EXPECT_EQ(SpritesSelected(), (std::vector<bool>{false}));
    EXPECT_EQ(layer->m_rcSelection, CRect(0, 0, 1, 1));
    EXPECT_EQ(host.doc->m_strPositionText, "(0,0) [1,1]");
}

TEST_F(ObjectMapEditing, RubberBandSelectsOnlyWhatLiesWhollyInside)
{
    // Nothing covers (5, 5), where the band starts; the second of each reaches beyond (6, 6).
    Frame().sprites = {Sprite(2, 1, 0), Sprite(4, -1, 0)};
    Frame().boxes = {Box(1, 1, 5, 4), Box(1, 1, 6, 4)};
    Frame().paths = {Path({{2, 2}, {5, 5}}), Path({{2, 2}, {7, 5}}), Path({})};
    layer->OnRButtonDown(view, MK_RBUTTON, 5, 5);
    // The band from (5, 5) back to (1, 1) is put in order and takes in both end pixels, so its
    // right and bottom are 5 + 1 = 6. Sprite(2, 1) fills (2, 1) to (5, 4) and fits; Box(1, 1, 6,
    // 4) ends at 1 + 6 = 7 and does not. The second path fails by its one point at x = 7, and a
    // path without points is not taken.
    layer->OnMouseMove(view, MK_RBUTTON, 1, 1);
    EXPECT_EQ(layer->m_rcSelection, CRect(1, 1, 6, 6));
    EXPECT_EQ(host.doc->m_strPositionText, "(1,1) [5,5]");
    layer->OnRButtonUp(view, 0, 1, 1);
    EXPECT_TRUE(layer->m_rcSelection.IsRectEmpty());
    EXPECT_EQ(SpritesSelected(), (std::vector<bool>{true, false}));
    EXPECT_TRUE(Frame().boxes[0].selected);
    EXPECT_FALSE(Frame().boxes[1].selected);
    EXPECT_TRUE(Frame().paths[0].selected);
    EXPECT_FALSE(Frame().paths[1].selected);
    EXPECT_FALSE(Frame().paths[2].selected);
}

struct CreateCase {
    const char* name;
    int grid;           // gridx and gridy, with Grid on
    CPoint press, release;
    CPoint sprite;      // where a click at press puts a sprite
    CRect box;          // the box a drag from press to release makes
};

class ObjectCreation : public ObjectMapEditing, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(ObjectCreation, NewObjectsLandOnTheGrid)
{
    const CreateCase& c = GetParam();
    layer->m_nDisplayFlags = DisplayOption::Grid;
    layer->m_animation.gridx = layer->m_animation.gridy = c.grid;
    layer->m_spriteTemplate.objdefn = 1;

    // A sprite exists as soon as the button goes down and takes its definition from
    // m_spriteTemplate. No release is sent before the box is drawn.
    layer->m_nDrawMode = DrawMode::Sprite;
    layer->OnLButtonDown(view, MK_LBUTTON, c.press.x, c.press.y);
    ASSERT_EQ(Frame().sprites.size(), 1u);
    EXPECT_EQ(CPoint(Frame().sprites[0].x, Frame().sprites[0].y), c.sprite);
    EXPECT_EQ(Frame().sprites[0].objdefn, 1);
    EXPECT_TRUE(Frame().sprites[0].selected);
    EXPECT_TRUE(host.doc->IsModified());

    layer->m_nDrawMode = DrawMode::Box;
    layer->OnLButtonDown(view, MK_LBUTTON, c.press.x, c.press.y);
    layer->OnMouseMove(view, MK_LBUTTON, c.release.x, c.release.y);
    EXPECT_EQ(layer->m_rcSelection, c.box);
    EXPECT_TRUE(layer->OnLButtonUp(view, 0, c.release.x, c.release.y));
    ASSERT_EQ(Frame().boxes.size(), 1u);
    const CBox& b = Frame().boxes[0];
    EXPECT_EQ(CRect(b.x, b.y, b.x + b.sizex, b.y + b.sizey), c.box);
    EXPECT_TRUE(b.selected);
    EXPECT_FALSE(Frame().sprites[0].selected);   // the new box alone is selected
    EXPECT_TRUE(layer->m_rcSelection.IsRectEmpty());
}

// A coordinate goes to the nearest grid line, a half upwards: 13 and 12 become 16, 17 becomes 16
// and 9 becomes 8. A box runs from the smaller snapped values to the larger ones plus one cell,
// here from (16, 8) to (16 + 8, 16 + 8), so it has a width even though both x values fall on 16.
// With a step of 1 the far corner is (17 + 1, 9 + 1).
INSTANTIATE_TEST_SUITE_P(Grids, ObjectCreation, ::testing::Values(
    CreateCase{"EightByEight", 8, {13, 12}, {17, 9}, {16, 16}, {16, 8, 24, 24}},
    CreateCase{"BoxFromThreeThree", 8, {3, 3}, {17, 9}, {0, 0}, {0, 0, 24, 16}},
    // A grid of 0 from a file snaps to every pixel instead of dividing by zero.
    CreateCase{"ZeroGridSnapsToPixels", 0, {3, 3}, {17, 9}, {3, 3}, {3, 3, 18, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

// The press point is kept unsnapped while the mouse is snapped on each move, so the first step is
// 16 - 3 = 13 by 48 - 50 = -2 and the next is a whole cell of the map's default grid, 24 - 16 = 8.
// The sprite ends at 16 + 13 + 8 = 37: the steps follow the grid, its position does not.
TEST_F(ObjectMapEditing, DraggingMovesTheSelectionByWholeGridStepsAfterTheFirst)
{
    layer->m_nDisplayFlags = DisplayOption::Grid;
    Frame().sprites = {Sprite(16, 16, 1, true)};
    Frame().paths = {Path({{0, 0}})};
    Frame().paths[0].selected = true;
    layer->OnRButtonDown(view, MK_RBUTTON | MK_SHIFT, 3, 50);   // nothing there: the selection stays
    layer->OnMouseMove(view, MK_RBUTTON, 18, 50);              // to (16, 48): by (13, -2)
    layer->OnMouseMove(view, MK_RBUTTON, 27, 50);              // to (24, 48): by one step
    EXPECT_EQ(CPoint(Frame().sprites[0].x, Frame().sprites[0].y), CPoint(37, 14));
    EXPECT_EQ(CPoint(Frame().paths[0].points[0].x, Frame().paths[0].points[0].y), CPoint(21, -2));
    EXPECT_TRUE(host.doc->IsModified());
}

// The offsets are the mouse position less the box's corner: (12, 13) - (10, 10) = (2, 3), then
// (30, 5) - (10, 10) = (20, -5). They are not clamped to the 8 x 8 box, so code that reads them
// must expect negative and oversized values.
TEST_F(ObjectMapEditing, BoxOffsetsFollowTheDragEvenOutsideTheBox)
{
    layer->m_nDrawMode = DrawMode::BoxOffsets;
    Frame().boxes = {Box(10, 10, 8, 8)};
    layer->OnLButtonDown(view, MK_LBUTTON, 12, 13);
    EXPECT_TRUE(Frame().boxes[0].selected);
    EXPECT_EQ(Frame().boxes[0].offsetx, 2);
    EXPECT_EQ(Frame().boxes[0].offsety, 3);
    layer->OnMouseMove(view, MK_LBUTTON, 30, 5);
    EXPECT_EQ(Frame().boxes[0].offsetx, 20);
    EXPECT_EQ(Frame().boxes[0].offsety, -5);
}

// With two sprites selected, each x is reflected within their common extent, 10 + 30 - x, so the
// positions trade places. The value 2 in special is the horizontal flip; it is toggled in both
// sprites and in the template, while the unselected sprite keeps its place and its 0.
TEST_F(ObjectMapEditing, MirrorSwapsTwoSpritesAndTogglesTheirFlip)
{
    Frame().sprites = {Sprite(10, 0, 0, true), Sprite(30, 4, 0, true), Sprite(50, 0)};
    layer->OnChar(view, 'x', 1);
    EXPECT_EQ(Frame().sprites[0].x, 30);
    EXPECT_EQ(Frame().sprites[1].x, 10);
    EXPECT_EQ(Frame().sprites[2].x, 50);
    EXPECT_EQ(Frame().sprites[0].special, 2);
    EXPECT_EQ(Frame().sprites[1].special, 2);
    EXPECT_EQ(Frame().sprites[2].special, 0);
    EXPECT_EQ(layer->m_spriteTemplate.special, 2);
    EXPECT_TRUE(host.doc->IsModified());
}

struct ReflectCase {
    const char* name;
    UINT command;
    CPoint position, offset;   // the box's after the command; it starts at (10, 20), 4 x 6, offset (1, 2)
};

class BoxReflection : public ObjectMapEditing, public ::testing::WithParamInterface<ReflectCase> {};

// The reference point, position plus offset, has to stay at (11, 22). Mirror measures the offset
// from the other side, 4 - 1 = 3, and moves x to 11 - 3 = 8; Flip does the same in y, with 6 - 2 =
// 4 and 22 - 4 = 18.
TEST_P(BoxReflection, ALoneBoxTurnsAboutItsReferencePoint)
{
    const ReflectCase& c = GetParam();
    CBox b = Box(10, 20, 4, 6, 0, true);
    b.offsetx = 1;
    b.offsety = 2;
    Frame().boxes = {b};
    layer->DoCommand(c.command);
    const CBox& after = Frame().boxes[0];
    EXPECT_EQ(CPoint(after.x, after.y), c.position);
    EXPECT_EQ(CPoint(after.offsetx, after.offsety), c.offset);
    EXPECT_EQ(CPoint(after.x + after.offsetx, after.y + after.offsety), CPoint(11, 22));
}

INSTANTIATE_TEST_SUITE_P(Commands, BoxReflection, ::testing::Values(
    ReflectCase{"Mirror", EditCommand::Mirror, {8, 20}, {3, 2}},
    ReflectCase{"Flip", EditCommand::Flip, {10, 18}, {1, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjectMapEditing, MirrorWithNothingSelectedOnlyTogglesTheTemplate)
{
    Frame().sprites = {Sprite(10, 0)};
    Frame().boxes = {Box(3, 3, 4, 4)};
    layer->DoCommand(EditCommand::Mirror);
    layer->DoCommand(EditCommand::Flip);
    EXPECT_EQ(Frame().sprites[0].x, 10);
    EXPECT_EQ(Frame().sprites[0].special, 0);
    EXPECT_EQ(Frame().boxes[0].x, 3);
    // Mirror toggles 2 and Flip toggles 1, which together make 3. A change to the template alone
    // does not mark the document as modified.
    EXPECT_EQ(layer->m_spriteTemplate.special, 3);
    EXPECT_FALSE(host.doc->IsModified());
}

TEST_F(ObjectMapEditing, TabWrapsAroundTheSpritesBothWays)
{
    Frame().sprites = {Sprite(0, 0), Sprite(10, 0), Sprite(20, 0, 0, true)};
    EXPECT_TRUE(layer->OnChar(view, '\t', 1));
    EXPECT_EQ(SpritesSelected(), (std::vector<bool>{true, false, false}));
    // OnChar is given no key state, so Shift reaches the layer through the host services. Going
    // back from the first sprite leads to the last.
    services.m_bShiftDown = true;
    layer->OnChar(view, '\t', 1);
    EXPECT_EQ(SpritesSelected(), (std::vector<bool>{false, false, true}));
}

TEST_F(ObjectMapEditing, DeleteRemovesSelectedObjectsAndSelectedPointsOfOtherPaths)
{
    Frame().sprites = {Sprite(0, 0, 0, true), Sprite(9, 9)};
    Frame().boxes = {Box(0, 0, 2, 2, 0, true)};
    Frame().paths = {Path({{0, 0}, {1, 1}, {2, 2}}), Path({{5, 5}})};
    // Path 0 is not selected itself and loses just the marked point, going from 3 points to 2;
    // path 1 is selected as a whole and disappears.
    Frame().paths[0].points[1].selected = true;
    Frame().paths[1].selected = true;
    layer->OnChar(view, '.', 1);
    ASSERT_EQ(Frame().sprites.size(), 1u);
    EXPECT_EQ(Frame().sprites[0].x, 9);
    EXPECT_TRUE(Frame().boxes.empty());
    ASSERT_EQ(Frame().paths.size(), 1u);
    EXPECT_EQ(Frame().paths[0].points.size(), 2u);
    EXPECT_TRUE(host.doc->IsModified());
}

// One key steps two things: the number shown for the current draw mode and the type of the
// selected box, whatever the mode. Each stops at 0 by itself: on the first '-' the sprite number
// is already there while the box still goes from 1 to 0.
TEST_F(ObjectMapEditing, StepNumbersNeverGoesBelowZero)
{
    layer->m_nDrawMode = DrawMode::Sprite;
    Frame().boxes = {Box(0, 0, 2, 2, 1, true)};
    layer->OnChar(view, '-', 1);
    EXPECT_EQ(layer->m_spriteTemplate.objdefn, 0);
    EXPECT_EQ(host.doc->m_strTypeText, "Sprite: 0");
    EXPECT_EQ(Frame().boxes[0].type, 0);
    layer->OnChar(view, '-', 1);
    EXPECT_EQ(Frame().boxes[0].type, 0);
    layer->m_nDrawMode = DrawMode::Box;
    layer->OnChar(view, '+', 1);
    EXPECT_EQ(host.doc->m_strTypeText, "Box: 1");
    EXPECT_EQ(Frame().boxes[0].type, 1);
}

struct FrameCase {
    const char* name;
    int frames, current;
    UINT command;
    int framesAfter, currentAfter;
    const char* text;
};

class ObjectMapFrameCommands : public ObjectMapEditing, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(ObjectMapFrameCommands, ChangeTheFramesButNotTheModifiedFlag)
{
    const FrameCase& c = GetParam();
    layer->m_animation.frames.assign(size_t(c.frames), CFrame());
    for (int i = 0; i < c.frames; ++i)
        layer->m_animation.frames[size_t(i)].boxes.push_back(Box(i, 0, 1, 1));
    layer->m_nFrame = c.current;
    layer->DoCommand(c.command);
    EXPECT_EQ(layer->GetFrameCount(), c.framesAfter);
    EXPECT_EQ(layer->m_nFrame, c.currentAfter);
    EXPECT_EQ(host.doc->m_strFrameText, c.text);
    EXPECT_FALSE(host.doc->IsModified());
    if (c.command == EditCommand::InsertFrame) {
        EXPECT_TRUE(Frame().boxes.empty());
    }
}

// Deleting keeps the index, so the following frame moves into view; when the last of three goes,
// index 2 no longer exists and drops to 1. With no frame left the index stays at 0, and the text,
// which counts from 1, reads 1/0. An inserted frame takes the current index and starts empty.
INSTANTIATE_TEST_SUITE_P(Commands, ObjectMapFrameCommands, ::testing::Values(
    FrameCase{"DeleteLastOfThree", 3, 2, EditCommand::DeleteFrame, 2, 1, "Frame 2/2"},
    FrameCase{"DeleteMiddle", 3, 1, EditCommand::DeleteFrame, 2, 1, "Frame 2/2"},
    FrameCase{"DeleteOnlyFrame", 1, 0, EditCommand::DeleteFrame, 0, 0, "Frame 1/0"},
    FrameCase{"InsertOnSecondOfThree", 3, 1, EditCommand::InsertFrame, 4, 1, "Frame 2/4"},
    // Without any frame the object map could never be edited again.
    FrameCase{"InsertIntoNoFrames", 0, 0, EditCommand::InsertFrame, 1, 0, "Frame 1/1"}),
    [](const auto& info) { return std::string(info.param.name); });

class ObjectMapUnbuiltCommands : public ObjectMapEditing, public ::testing::WithParamInterface<UINT> {};

TEST_P(ObjectMapUnbuiltCommands, SayTheyAreNotImplementedAndChangeNothing)
{
    Frame().sprites = {Sprite(13, 5, 0, true)};
    layer->DoCommand(GetParam());
    EXPECT_EQ(services.m_nMessageCount, 1);
    EXPECT_EQ(services.m_strLastMessage, LoadResString(IDS_NOT_IMPLEMENTED));
    EXPECT_EQ(Frame().sprites[0].x, 13);
    EXPECT_FALSE(host.doc->IsModified());
}

INSTANTIATE_TEST_SUITE_P(Commands, ObjectMapUnbuiltCommands, ::testing::Values(
    EditCommand::AlignToGrid, EditCommand::MoveObjects, EditCommand::PurgeObjects, EditCommand::SortObjects),
    [](const ::testing::TestParamInfo<UINT>& info) -> std::string {
        // The results become parts of the test names. The lambda spells out its return type
        // because the branches return literals and the last line a std::string, from which no
        // single type could be deduced.
        switch (info.param) {
        case EditCommand::AlignToGrid: return "AlignToGrid";
        case EditCommand::MoveObjects: return "MoveObjects";
        case EditCommand::PurgeObjects: return "PurgeObjects";
        case EditCommand::SortObjects: return "SortObjects";
        }
        return std::to_string(info.param);
    });

TEST_F(ObjectMapEditing, WithoutAFrameNothingIsPickedOrMade)
{
    Frame().boxes = {Box(0, 0, 10, 10)};
    // Index 1 is one past the single frame, so Frame() must not be called from here on and the
    // checks go to frames[0] directly.
    layer->m_nFrame = 1;
    EXPECT_FALSE(layer->OnRButtonDown(view, MK_RBUTTON, 5, 5));
    layer->m_nDrawMode = DrawMode::Sprite;
    layer->OnLButtonDown(view, MK_LBUTTON, 5, 5);
    layer->DoCommand(EditCommand::SelectAll);
    EXPECT_EQ(layer->GetSelectedObject(), nullptr);
    EXPECT_FALSE(layer->m_animation.frames[0].boxes[0].selected);
    EXPECT_TRUE(layer->m_animation.frames[0].sprites.empty());
    // A press records its place even when it picks and makes nothing.
    EXPECT_EQ(layer->m_ptAnchor, CPoint(5, 5));
}

TEST_F(ObjectMapEditing, SelectedObjectPrefersBoxesThenPathPointsThenSprites)
{
    Frame().sprites = {Sprite(0, 0, 0, true)};
    Frame().paths = {Path({{1, 1}, {2, 2}})};
    Frame().paths[0].points[1].selected = true;
    // The pointer leads to the element in the frame itself, not to a copy, so it holds only until
    // that vector is changed. The path is not selected here, just one of its points.
    EXPECT_EQ(layer->GetSelectedObject(), &Frame().paths[0].points[1]);
    Frame().boxes = {Box(0, 0, 1, 1), Box(0, 0, 1, 1, 0, true)};
    EXPECT_EQ(layer->GetSelectedObject(), &Frame().boxes[1]);
}

// ---- Whole documents: an object map over its background, saved and opened again. ----

constexpr uint32_t kBackground = 0x204060;
constexpr uint32_t kSpriteFileColour = 0xA0B0C0;

class ObjectMapDocument : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One application for the whole test program, whoever makes it first; labels need its fonts.
        if (!QCoreApplication::instance()) {
            // QApplication keeps a reference to argc and needs argv for as long as it lives, so
            // both are static. The application is not deleted here and stays for later suites.
            static int argc = 1;
            static char name[] = "layers_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
    void SetUp() override
    {
        AfxSetHostServices(&services);
        // A 40 x 30 backdrop, and one 16 x 16 sprite definition cut from a picture of its own.
        CBitmapData backdrop;
        backdrop.image.Resize(40, 30, 24);
        backdrop.image.Fill(int32_t(kBackground));
        // If one of these writes fails, the ASSERT ends SetUp and GoogleTest skips the test body,
        // so no test opens a half-made level.
        ASSERT_EQ(backdrop.SaveFile(dir.Path("backdrop.bmp")), S_OK);
        CBitmapData sprites;
        sprites.image.Resize(16, 16, 24);
        sprites.image.Fill(int32_t(kSpriteFileColour));
        ASSERT_EQ(sprites.SaveFile(dir.Path("sprites.bmp")), S_OK);

        CAnimation map;
        map.background = dir.Path("backdrop.bmp");
        map.spriteFiles = {dir.Path("sprites.bmp")};
        map.frames.resize(1);
        CFrame& f = map.frames[0];
        f.sprites = {Sprite(4, 4)};
        f.sprites[0].script = Widen("Hero");
        f.boxes = {Box(24, 4, 10, 8, 1)};
        f.boxes[0].offsetx = 3;
        f.boxes[0].offsety = 5;
        f.paths = {Path({{2, 26}, {30, 26}}, 4)};
        ASSERT_EQ(map.SaveXml(dir.Path("level.xml")), S_OK);
    }
    void TearDown() override
    {
        // Just one test installs a renderer, but it is cleared after each of them, so it is gone
        // even when an ASSERT left that test early.
        SetCanvasTextRenderer(nullptr);
        AfxSetHostServices(nullptr);
    }

    // Needs at least one layer, since back() on an empty list is undefined. Null means that the
    // top layer is of another kind, so callers check the result before they use it.
    static CAnimationLayer* Top(CGessoDoc& doc) { return dynamic_cast<CAnimationLayer*>(doc.m_layers.back()); }
    // The XML form keeps no names of boxes and paths: they are given as the property sheets would.
    static void NameBoxAndPath(CAnimationLayer& layer)
    {
        layer.m_animation.frames[0].boxes[0].script = Widen("Door");
        layer.m_animation.frames[0].paths[0].script = Widen("Patrol");
    }

    CHeadlessServices services;
    ScratchDir dir;
};

TEST_F(ObjectMapDocument, DrawsSelectedObjectsAndLabelsOverItsBackground)
{
    InstallQtCanvasText();
    CGessoDoc doc;
    ASSERT_EQ(doc.BuildFromFile(dir.Path("level.xml")), S_OK);
    ASSERT_EQ(doc.m_layers.size(), 3u);
    EXPECT_EQ(doc.m_strLayerText, "Layer 2: Animation");
    CAnimationLayer* layer = Top(doc);
    ASSERT_NE(layer, nullptr);
    NameBoxAndPath(*layer);
    layer->m_nDisplayFlags |= DisplayOption::ShowText;
    layer->DoCommand(EditCommand::SelectAll);

    CCanvas canvas;
    canvas.Create(80, 40);
    DrawDocument(doc, canvas, CPoint(0, 0), CRect(0, 0, 80, 40), nullptr);
    auto at = [&](int x, int y) { return canvas.GetBits()[y * 80 + x] & 0xFFFFFF; };
    // Counts pure yellow, the labels' colour, within r but without its right and bottom edges. The
    // checks ask for more than 0 instead of an exact number because glyph shapes depend on the
    // fonts at hand.
    auto yellowIn = [&](const CRect& r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += at(x, y) == 0xFFFF00;
        return n;
    };
    // The points follow from SetUp: the 16 x 16 sprite at (4, 4) ends at corner (20, 20); the box
    // at (24, 4) has its inner outline at (25, 5) and its offset line at x = 24 + 3 = 27; (16, 26)
    // is midway along the path, clear of any marks at its ends.
    EXPECT_EQ(at(38, 1), kBackground);
    EXPECT_EQ(at(10, 10), kSpriteFileColour);
    EXPECT_EQ(at(20, 20), 0xFFFFFFu);      // mark at the sprite's far corner
    EXPECT_EQ(at(25, 5), 0xFF0000u);       // the selected box's double outline
    EXPECT_EQ(at(27, 8), 0x800000u);       // its offset line
    EXPECT_EQ(at(16, 26), 0x00FF00u);      // the path
    // The box ends at 4 + 8 = 12, which puts the baseline at 12 + 9 = 21, so the letters are
    // looked for in rows 13 to 21.
    EXPECT_GT(yellowIn({24, 13, 80, 22}), 0);   // "Door" above the baseline 9 below the box
    EXPECT_GT(yellowIn({4, 21, 24, 30}), 0);    // "Hero" below the sprite's image
}

TEST_F(ObjectMapDocument, SavedAsFrkReopensWithItsObjectsAndNames)
{
    CGessoDoc doc;
    ASSERT_EQ(doc.BuildFromFile(dir.Path("level.xml")), S_OK);
    CAnimationLayer* layer = Top(doc);
    ASSERT_NE(layer, nullptr);
    // These two names exist in memory alone so far; finding them after reopening shows that the
    // .frk file holds what the XML form leaves out. "Hero" has to come through both forms.
    NameBoxAndPath(*layer);
    layer->m_nDrawMode = DrawMode::Sprite;
    // The click works with a null view. The new sprite lands exactly on (50, 20), as grid snapping
    // is not on.
    layer->OnLButtonDown(nullptr, MK_LBUTTON, 50, 20);
    const std::string saved = dir.Name("level.frk");
    ASSERT_TRUE(doc.OnSaveDocument(saved.c_str()));

    CGessoDoc reopened;
    ASSERT_EQ(reopened.BuildFromFile(dir.Path("level.frk")), S_OK);
    ASSERT_EQ(reopened.m_layers.size(), 3u);   // the backdrop came back too
    EXPECT_EQ(reopened.m_strLayerText, "Layer 2: Animation");
    CAnimationLayer* again = Top(reopened);
    ASSERT_NE(again, nullptr);
    const CAnimation& map = again->m_animation;
    EXPECT_EQ(map.definitions.characters.size(), 1u);
    ASSERT_EQ(map.frames.size(), 1u);
    const CFrame& f = map.frames[0];
    ASSERT_EQ(f.sprites.size(), 2u);
    EXPECT_EQ(CPoint(f.sprites[0].x, f.sprites[0].y), CPoint(4, 4));
    EXPECT_EQ(Narrow(f.sprites[0].script), "Hero");
    EXPECT_EQ(CPoint(f.sprites[1].x, f.sprites[1].y), CPoint(50, 20));
    ASSERT_EQ(f.boxes.size(), 1u);
    const CBox& b = f.boxes[0];
    EXPECT_EQ(CRect(b.x, b.y, b.x + b.sizex, b.y + b.sizey), CRect(24, 4, 34, 12));
    EXPECT_EQ(CPoint(b.offsetx, b.offsety), CPoint(3, 5));
    EXPECT_EQ(b.type, 1);
    EXPECT_EQ(Narrow(b.script), "Door");
    ASSERT_EQ(f.paths.size(), 1u);
    ASSERT_EQ(f.paths[0].points.size(), 2u);
    EXPECT_EQ(CPoint(f.paths[0].points[1].x, f.paths[0].points[1].y), CPoint(30, 26));
    EXPECT_EQ(f.paths[0].type, 4);
    EXPECT_EQ(Narrow(f.paths[0].script), "Patrol");
}

TEST_F(ObjectMapDocument, ChoosingDrawOverATiledMapMakesTheMapLayerCurrent)
{
    CAnimation map;
    // GESSO_FIXTURES must be a string literal, since it is joined to the rest of the path by
    // literal concatenation at compile time.
    map.background = CFilePath(Widen(GESSO_FIXTURES "/map/cell-size-1.map"));
    map.frames.resize(1);
    ASSERT_EQ(map.SaveXml(dir.Path("over-map.xml")), S_OK);
    CHeadlessDocument host;
    ASSERT_EQ(host.doc->BuildFromFile(dir.Path("over-map.xml")), S_OK);
    ASSERT_EQ(host.doc->m_layers.size(), 3u);
    CLayer* mapLayer = host.doc->m_layers[1];
    CLayer* objects = host.doc->m_layers[2];
    EXPECT_EQ(mapLayer->m_strName, "Map");
    CGessoView* view = host.AddView(100, 100);

    // The command enters at the view and ends up switching layers: the map layer becomes active in
    // Draw mode, and the object layer above it falls back to mode 0 and Normal. Both sides are
    // checked, so a switch that left the object layer active as well would fail.
    AfxRouteCommand(view, ID_DRAW_DRAW);
    EXPECT_EQ(objects->m_nDrawMode, 0);
    EXPECT_EQ(objects->m_nState, CLayer::Normal);
    EXPECT_EQ(mapLayer->m_nState, CLayer::Active);
    EXPECT_EQ(mapLayer->m_nDrawMode, DrawMode::Draw);
    EXPECT_EQ(host.doc->m_strLayerText, "Layer 1: Map");
}

}  // namespace
