// Undo through the view, one table of edits per layer kind: undone one by one the model saves as
// it did before each step, byte for byte; redone, as after each. Random edits fully undone give
// the model as opened and fully redone the model after them. The modified flag follows.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/standin.h"
#include "host/propsheet.h"
#include "layers/animationlayer.h"
#include "layers/bitmaplayer.h"
#include "layers/layersheets.h"
#include "layers/maplayer.h"
#include "propsheets/sheets.h"
#include "resources/resource.h"
#include "support/scratchdir.h"

namespace {

class UndoFixture {
public:
    // The members are built before this body runs, so the host, its view and the services exist by
    // the time the services are installed. The previous services are read first, in the
    // initialiser list, which is what lets the destructor put them back.
    UndoFixture() : m_pOtherServices(AfxGetHostServices())
    {
        AfxSetHostServices(&services);
        // Answers each modal sheet in place of a user. sheetAct is looked up when a sheet opens,
        // not when the hook is set, so Sheet() can supply an action for a single command; with
        // none set, the sheet is cancelled instead of waiting for input.
        CPropertySheet::SetModalHook([this](CPropertySheet& sheet) {
            if (sheetAct)
                sheetAct(sheet);
            else
                sheet.PressButton(PSBTN_CANCEL);
            return IDCANCEL;
        });
    }
    ~UndoFixture()
    {
        // The hook captures this and the installed services are a member, so both are taken out
        // here, before the members are destroyed. The members then go in reverse order of
        // declaration: host before services and m_sheets.
        CPropertySheet::SetModalHook(nullptr);
        AfxSetHostServices(m_pOtherServices);   // the next test of this program finds the services it had
    }

    // Makes the layer the selected one and takes this state as the model as opened. Clearing the
    // modified flag comes last, so that a later IsModified() speaks of the edits and not of this
    // setup.
    void Add(CLayer* layer)
    {
        host.doc->m_layers.push_back(layer);
        host.doc->SelectLayer(layer);
        host.doc->UpdateDocumentSize();
        host.doc->SetModifiedFlag(false);
        m_pLayer = layer;
    }
    // The model as its XML file holds it.
    std::string Saved()
    {
        // Each call overwrites the same file and returns its bytes. It is the layer's data object
        // that is saved, not the document, so the modified flag goes on following the edits.
        // EXPECT is used because a fatal ASSERT needs a function returning void.
        const CFilePath path = dir.Path("model.xml");
        EXPECT_EQ(m_pLayer->m_pDataObject->SaveXml(path), S_OK);
        return dir.Read("model.xml");
    }
    // Sets the mode on the layer directly, with no command routed, so it can't move the selection
    // to another layer.
    void Mode(int mode) { m_pLayer->m_nDrawMode = mode; }
    // A left-button drag through the points, as the mouse makes it.
    void Drag(std::vector<CPoint> points, bool right = false)
    {
        // Needs at least one point, as front() and back() are taken unchecked. The first point is
        // pressed, each later one is a move with the button held, and the release comes at the
        // last point with no button flag. A single point gives a press and a release with no move.
        const UINT button = right ? MK_RBUTTON : MK_LBUTTON;
        right ? view->OnRButtonDown(button, points.front()) : view->OnLButtonDown(button, points.front());
        for (size_t i = 1; i < points.size(); ++i)
            view->OnMouseMove(button, points[i]);
        right ? view->OnRButtonUp(0, points.back()) : view->OnLButtonUp(0, points.back());
    }
    void Click(CPoint p) { Drag({p}); }
    void Command(UINT id) { AfxRouteCommand(view, id); }
    // The sheet a command opens: text into control id of page page, then OK.
    void Sheet(UINT command, int page, UINT id, const char* text)
    {
        // The captures are copies, so the action owns what it needs except the characters of text,
        // which must outlive the command; the tables pass literals. The action is cleared after
        // the command, so a later sheet is cancelled again.
        sheetAct = [=](CPropertySheet& sheet) {
            sheet.GetPage(page)->SetItemText(id, text);
            sheet.PressButton(PSBTN_OK);
        };
        Command(command);
        sheetAct = nullptr;
    }
    std::string NextUndo() const
    {
        // With nothing to undo the name is empty, which matches no step named in the tables.
        const CUndoStep* step = host.doc->GetHistory().NextUndo();
        return step ? step->m_strName : "";
    }

    CHostServices* m_pOtherServices;
    CSheetsGiven m_sheets{&PropertySheets()};   // as the program gives the layers their sheets
    CHeadlessServices services;
    ScratchDir dir;
    CHeadlessDocument host;
    // Made from host, so it has to stay declared after it.
    CGessoView* view = host.AddView(400, 400);
    CLayer* m_pLayer = nullptr;
    std::function<void(CPropertySheet&)> sheetAct;
};

// ---- The layers, each over a model with something in it ----

CBitmapLayer* PictureLayer(CGessoDoc* doc)
{
    auto* layer = new CBitmapLayer(doc);
    CCharacter& image = layer->m_bitmap.image;
    image.Resize(96, 80, 8);
    // Tiles of 8 x 8 pixels in colours 0 to 4. The tests pick brushes by this pattern: (8, 0) lies
    // in tile 1 + 0, colour 1, and (33, 2) to (35, 4) lies wholly in tile 4 + 0, colour 4.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 96; ++x)
            image.SetPixel(x, y, (x / 8 + y / 8) % 5);
    return layer;
}

CMapLayer* MapLayer(CGessoDoc* doc)
{
    auto* layer = new CMapLayer(doc);
    CMapAnimation& m = layer->m_map;
    // Cells of 8 pixels, 12 by 10 of them, cover 96 x 80 pixels, the size of the picture layer, so
    // the same range of mouse points suits both.
    m.grid1x = m.grid1y = m.grid2x = m.grid2y = 8;
    m.maps.resize(2);
    for (size_t f = 0; f < 2; ++f) {
        m.maps[f].SetSize(12, 10);
        // The frame number shifts the pattern, so the two frames differ in each cell: cell 0 holds
        // block 0 in the first and block 1 in the second. An edit or an undo that lands in the
        // wrong frame therefore shows in the saved model.
        for (size_t i = 0; i < m.maps[f].cells.size(); ++i)
            m.maps[f].cells[i].block = int32_t((i + f) % 7);
    }
    return layer;
}

CAnimationLayer* ObjectMapLayer(CGessoDoc* doc)
{
    auto* layer = new CAnimationLayer(doc);
    CAnimation& a = layer->m_animation;
    a.definitions.characters.resize(3);
    for (CCharacter& c : a.definitions.characters) {
        c.Resize(8, 8, 8);
        c.Fill(1);
    }
    a.gridx = a.gridy = 1;
    // The objects all go in the first frame; the second stays empty. The sprite at (40, 40) and
    // the box over 100 to 115 by 20 to 35 lie apart, so a selection drag from (0, 0) to (50, 50)
    // encloses the sprite and leaves the box out.
    a.frames.resize(2);
    CSprite s;
    s.x = 40;
    s.y = 40;
    a.frames[0].sprites.push_back(s);
    CBox b;
    b.x = 100;
    b.y = 20;
    b.sizex = b.sizey = 16;
    a.frames[0].boxes.push_back(b);
    return layer;
}

// ---- One table per layer kind ----

struct Edit {
    // Compared exactly with the name of the history's next undo step, right after act has run.
    const char* step;   // what the Undo menu names
    std::function<void(UndoFixture&)> act;
};

// The name becomes the suffix of the test's name, so it must be unique in the table and made of
// letters, digits or underscores. make is a function because a layer needs the document of the
// test that uses it.
struct KindCase {
    const char* name;
    std::function<CLayer*(CGessoDoc*)> make;
    std::vector<Edit> edits;
};

void PickBrush(UndoFixture& f, CPoint from, CPoint to)
{
    // Leaves the layer in Select mode, so a caller sets its draw mode after picking, not before.
    // On the object map the same right drag moves the selection instead.
    f.Mode(DrawMode::Select);
    f.Drag({from, to}, true);
}

// The order of the edits matters, as each works on what the ones before it left: Fill and Ellipse
// pick no brush and use the last one, and Mirror, Increment and Delete act on the sprites that
// Move selected. An act may do more than its step names, as long as the rest records nothing: the
// map's Delete Frame first goes to the next frame.
const KindCase kKinds[] = {
    {"Bitmap", [](CGessoDoc* d) -> CLayer* { return PictureLayer(d); },
     {
         {"Stroke", [](UndoFixture& f) { PickBrush(f, {0, 0}, {5, 3}); f.Mode(DrawMode::Draw); f.Drag({{10, 10}, {14, 12}, {30, 20}, {70, 60}}); }},
         {"Rectangle", [](UndoFixture& f) { PickBrush(f, {8, 0}, {9, 1}); f.Mode(DrawMode::Rectangle); f.Drag({{40, 5}, {60, 30}}); }},
         {"Stroke", [](UndoFixture& f) { PickBrush(f, {33, 2}, {35, 4}); f.Mode(DrawMode::Draw); f.Click({50, 50}); }},
         {"Fill", [](UndoFixture& f) { f.Mode(DrawMode::Fill); f.Click({90, 75}); }},
         {"Replace All", [](UndoFixture& f) { PickBrush(f, {8, 0}, {8, 0}); f.Mode(DrawMode::ReplaceAll); f.Click({20, 70}); }},
         {"Line", [](UndoFixture& f) { PickBrush(f, {8, 0}, {8, 0}); f.Mode(DrawMode::Line); f.Drag({{3, 70}, {40, 41}, {90, 52}}); }},
         {"Ellipse", [](UndoFixture& f) { f.Mode(DrawMode::Ellipse); f.Drag({{10, 10}, {60, 47}}); }},
         {"Erase", [](UndoFixture& f) { f.Mode(DrawMode::Eraser); f.Drag({{12, 3}, {30, 40}, {80, 45}}); }},
         {"Bitmap Layer Properties", [](UndoFixture& f) { f.Sheet(ID_LAYER_PROPERTIES, 0, IDC_WIDTH, "50"); }},
     }},
    {"Map", [](CGessoDoc* d) -> CLayer* { return MapLayer(d); },
     {
         {"Stamp", [](UndoFixture& f) { PickBrush(f, {0, 0}, {15, 7}); f.Mode(DrawMode::Draw); f.Drag({{20, 20}, {30, 22}, {60, 70}}); }},
         {"Rectangle", [](UndoFixture& f) { PickBrush(f, {16, 0}, {16, 0}); f.Mode(DrawMode::Rectangle); f.Drag({{8, 40}, {50, 70}}); }},
         {"Insert Frame", [](UndoFixture& f) { f.Command(ID_FRAME_INSERT); }},
         {"Stamp", [](UndoFixture& f) { PickBrush(f, {24, 0}, {24, 0}); f.Mode(DrawMode::Draw); f.Click({5, 5}); }},
         {"Delete Frame", [](UndoFixture& f) { f.Command(ID_ANIM_NEXT); f.Command(ID_FRAME_DELETE); }},
         {"Fill", [](UndoFixture& f) { f.Mode(DrawMode::Fill); f.Click({90, 75}); }},
         {"Line", [](UndoFixture& f) { PickBrush(f, {24, 0}, {24, 0}); f.Mode(DrawMode::Line); f.Drag({{3, 70}, {90, 12}}); }},
         {"Ellipse", [](UndoFixture& f) { f.Mode(DrawMode::Ellipse); f.Drag({{0, 0}, {40, 30}}); }},
         {"Erase", [](UndoFixture& f) { f.Mode(DrawMode::Eraser); f.Drag({{12, 3}, {30, 40}, {80, 45}}); }},
         {"Map Properties", [](UndoFixture& f) { f.Sheet(ID_LAYER_PROPERTIES, 0, IDC_WIDTH, "9"); }},
     }},
    {"ObjectMap", [](CGessoDoc* d) -> CLayer* { return ObjectMapLayer(d); },
     {
         {"New Sprite", [](UndoFixture& f) { f.Mode(DrawMode::Sprite); f.Click({10, 12}); }},
         {"New Box", [](UndoFixture& f) { f.Mode(DrawMode::Box); f.Drag({{60, 60}, {70, 66}, {80, 90}}); }},
         {"Box Offset", [](UndoFixture& f) { f.Mode(DrawMode::BoxOffsets); f.Drag({{104, 24}, {108, 27}, {110, 30}}); }},
         {"Move", [](UndoFixture& f) { f.Mode(DrawMode::Select); f.Drag({{0, 0}, {50, 50}}); f.Drag({{44, 44}, {60, 50}, {64, 58}}, true); }},
         {"Mirror", [](UndoFixture& f) { f.Command(ID_BRUSH_MIRROR); }},
         {"Increment", [](UndoFixture& f) { f.Command(ID_BRUSH_INCREMENT); }},
         {"Delete", [](UndoFixture& f) { f.Command(ID_EDIT_DELETE); }},
         {"Insert Frame", [](UndoFixture& f) { f.Command(ID_FRAME_INSERT); }},
         {"New Sprite", [](UndoFixture& f) { f.Mode(DrawMode::Sprite); f.Click({30, 30}); }},
         {"Sprite Properties", [](UndoFixture& f) { f.Sheet(ID_EDIT_PROPERTIES, 0, IDC_XPOS, "77"); }},
         {"Delete Frame", [](UndoFixture& f) { f.Command(ID_FRAME_DELETE); }},
     }},
};

class EditsOfEachKind : public testing::TestWithParam<KindCase> {};

TEST_P(EditsOfEachKind, UndoneOneByOneSaveAsBeforeEachStepAndRedoneAsAfter)
{
    UndoFixture f;
    f.Add(GetParam().make(f.host.doc));
    // states[0] is the model as opened and states[i] the model after edit i, so there is one state
    // more than there are edits.
    std::vector<std::string> states{f.Saved()};
    for (const Edit& e : GetParam().edits) {
        e.act(f);
        ASSERT_EQ(f.NextUndo(), e.step) << "after " << states.size() << " edits";
        states.push_back(f.Saved());
        // Without this check an edit that did nothing would pass both loops below, since the
        // states on either side of it would be equal. Comparing inside ASSERT_TRUE keeps whole XML
        // files out of a failure's message.
        ASSERT_TRUE(states.back() != states[states.size() - 2]) << e.step << " changed nothing";
    }
    // One step for each edit: a stroke of several moves counts once, and picking its brush counts
    // for nothing.
    EXPECT_EQ(f.host.doc->GetHistory().Count(), GetParam().edits.size());
    EXPECT_TRUE(f.host.doc->IsModified());
    // Step i - 1 led from states[i - 1] to states[i], so undoing it must give states[i - 1]. The
    // map's 10 edits make 11 states, and i runs from 10 down to 1.
    for (size_t i = states.size() - 1; i > 0; --i) {
        f.Command(ID_EDIT_UNDO);
        ASSERT_TRUE(f.Saved() == states[i - 1]) << "undo of " << GetParam().edits[i - 1].step;
    }
    EXPECT_FALSE(f.host.doc->IsModified());
    for (size_t i = 1; i < states.size(); ++i) {
        f.Command(ID_EDIT_REDO);
        ASSERT_TRUE(f.Saved() == states[i]) << "redo of " << GetParam().edits[i - 1].step;
    }
    EXPECT_TRUE(f.host.doc->IsModified());
}

INSTANTIATE_TEST_SUITE_P(Undo, EditsOfEachKind, testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Undo, BrushChangesAndFrameSteppingAreNoSteps)
{
    UndoFixture f;
    CMapLayer* layer = MapLayer(f.host.doc);
    f.Add(layer);
    // Two by two cells of 8 pixels. With no edit of the model, the commands that follow change the
    // brush and the frame shown.
    PickBrush(f, {0, 0}, {15, 15});
    f.Command(ID_BRUSH_MIRROR);
    f.Command(ID_BRUSH_INCREMENT);
    f.Command(ID_ANIM_NEXT);
    EXPECT_EQ(f.host.doc->GetHistory().Count(), 0u);
    EXPECT_FALSE(f.host.doc->IsModified());

    // Undo shows the frame the step was made in and leaves the brush and the draw mode alone.
    f.Mode(DrawMode::Draw);
    f.Click({8, 8});
    // The click went into the second frame; going back to the first lets the undo show that it
    // returns to the frame of its step.
    f.Command(ID_ANIM_REWIND);
    const int32_t brushBlock = layer->m_brush.cells.at(0).block;
    f.Command(ID_EDIT_UNDO);
    EXPECT_EQ(layer->m_nFrame, 1);
    EXPECT_EQ(layer->m_nDrawMode, DrawMode::Draw);
    EXPECT_EQ(layer->m_brush.cells.at(0).block, brushBlock);
}

TEST(Undo, RepaintsWhatTheStepChangedInEveryView)
{
    UndoFixture f;
    f.Add(PictureLayer(f.host.doc));
    CGessoView* second = f.host.AddView(300, 300);
    PickBrush(f, {33, 2}, {35, 4});   // 3 x 3 of colour 4
    f.Mode(DrawMode::Draw);
    f.Click({20, 30});
    // Drops the repaints of the stamping itself, so that what is recorded from here on comes from
    // the undo.
    for (CGessoView* v : {f.view, second})
        CHeadlessDocument::Peer(v).m_calls.clear();
    f.Command(ID_EDIT_UNDO);
    for (CGessoView* v : {f.view, second}) {
        const auto& calls = CHeadlessDocument::Peer(v).m_calls;
        // With no repaint at all the loop below would check nothing and pass.
        ASSERT_FALSE(calls.empty());
        for (const auto& c : calls)
            EXPECT_TRUE(c.rect.Width() <= 3 && c.rect.Height() <= 3 && c.rect.left >= 20 && c.rect.top >= 30)
                << c.rect.left << "," << c.rect.top << " " << c.rect.Width() << "x" << c.rect.Height();
    }
}

TEST(Undo, APressAfterALostReleaseStartsANewStep)
{
    UndoFixture f;
    f.Add(PictureLayer(f.host.doc));
    PickBrush(f, {33, 2}, {35, 4});
    f.Mode(DrawMode::Draw);
    f.view->OnLButtonDown(MK_LBUTTON, {10, 10});   // the release never comes (the capture was lost)
    f.Click({52, 60});
    // The second press closes the step left open by the first and starts its own, and its release
    // closes that one too, so two steps are recorded and no edit is left open.
    EXPECT_EQ(f.host.doc->GetHistory().Count(), 2u);
    EXPECT_FALSE(f.host.doc->IsEditing());
}

// ---- Random edits ----

struct RandomCase {
    const char* name;
    std::function<CLayer*(CGessoDoc*)> make;
    std::function<void(UndoFixture&, std::mt19937&)> edit;
};

// x runs to 99 and y to 83, a little past the 96 x 80 pixels of the picture and the map, so some
// points fall outside them.
CPoint Somewhere(std::mt19937& rng) { return {int(rng() % 100), int(rng() % 84)}; }

const RandomCase kRandom[] = {
    {"Bitmap", [](CGessoDoc* d) -> CLayer* { return PictureLayer(d); },
     [](UndoFixture& f, std::mt19937& rng) {
         switch (rng() % 5) {
         case 0: PickBrush(f, Somewhere(rng), Somewhere(rng)); break;
         case 1: f.Mode(DrawMode::Draw); f.Drag({Somewhere(rng), Somewhere(rng), Somewhere(rng)}); break;
         case 2: f.Mode(DrawMode::Rectangle); f.Drag({Somewhere(rng), Somewhere(rng)}); break;
         case 3: f.Mode(DrawMode::Fill); f.Click(Somewhere(rng)); break;
         default: f.Mode(DrawMode::ReplaceAll); f.Click(Somewhere(rng)); break;
         }
     }},
    {"Map", [](CGessoDoc* d) -> CLayer* { return MapLayer(d); },
     [](UndoFixture& f, std::mt19937& rng) {
         switch (rng() % 7) {
         case 0: PickBrush(f, Somewhere(rng), Somewhere(rng)); break;
         case 1: f.Mode(DrawMode::Draw); f.Drag({Somewhere(rng), Somewhere(rng)}); break;
         case 2: f.Mode(DrawMode::Rectangle); f.Drag({Somewhere(rng), Somewhere(rng)}); break;
         case 3: f.Mode(DrawMode::Fill); f.Click(Somewhere(rng)); break;
         case 4: {
             // The last frame stays: a map without frames takes no more edits.
             const bool insert = rng() % 2 || f.m_pLayer->GetFrameCount() < 2;
             // With two frames, an odd draw inserts a third and an even one deletes; with one
             // frame both insert.
             f.Command(insert ? ID_FRAME_INSERT : ID_FRAME_DELETE);
             break;
         }
         // Records no step, but sends the edits that follow into another frame.
         case 5: f.Command(ID_ANIM_NEXT); break;
         default: f.Command(rng() % 2 ? ID_BRUSH_MIRROR : ID_BRUSH_INCREMENT); break;
         }
     }},
    {"ObjectMap", [](CGessoDoc* d) -> CLayer* { return ObjectMapLayer(d); },
     [](UndoFixture& f, std::mt19937& rng) {
         static const UINT kCommands[] = {ID_BRUSH_MIRROR, ID_BRUSH_FLIP, ID_BRUSH_INCREMENT, ID_BRUSH_DECREMENT,
                                          ID_EDIT_DELETE, ID_FRAME_INSERT, ID_FRAME_DELETE, ID_ANIM_NEXT};
         switch (rng() % 5) {
         case 0: f.Mode(DrawMode::Sprite); f.Click(Somewhere(rng)); break;
         case 1: f.Mode(DrawMode::Box); f.Drag({Somewhere(rng), Somewhere(rng)}); break;
         case 2: f.Mode(DrawMode::Select); f.Drag({Somewhere(rng), Somewhere(rng)}); break;
         // Moves what an earlier left drag selected. If that caught nothing, this edit may leave
         // no step, which the test allows for.
         case 3: f.Mode(DrawMode::Select); f.Drag({Somewhere(rng), Somewhere(rng), Somewhere(rng)}, true); break;
         default: f.Command(kCommands[rng() % std::size(kCommands)]); break;
         }
     }},
};

class RandomEdits : public testing::TestWithParam<RandomCase> {};

TEST_P(RandomEdits, FullyUndoneGiveTheModelAsOpenedAndFullyRedoneAsAfter)
{
    UndoFixture f;
    f.Add(GetParam().make(f.host.doc));
    // The limit on steps lies well above the 300 edits: if the oldest steps were dropped, undoing
    // could not get back to the model as opened.
    f.host.doc->GetHistory().SetLimits(1000, CHistory::kDefaultBytes);
    // A fixed seed, so a failing sequence comes again on the next run.
    std::mt19937 rng(1717);
    const std::string opened = f.Saved();
    for (int i = 0; i < 300; ++i)
        GetParam().edit(f, rng);
    const std::string edited = f.Saved();
    ASSERT_TRUE(edited != opened);
    // Some edits change nothing or record no step; this makes sure that enough of the 300 did.
    ASSERT_GT(f.host.doc->GetHistory().Count(), 50u);
    while (f.host.doc->GetHistory().CanUndo())
        f.Command(ID_EDIT_UNDO);
    EXPECT_TRUE(f.Saved() == opened);
    EXPECT_FALSE(f.host.doc->IsModified());
    while (f.host.doc->GetHistory().CanRedo())
        f.Command(ID_EDIT_REDO);
    EXPECT_TRUE(f.Saved() == edited);
    EXPECT_TRUE(f.host.doc->IsModified());
}

INSTANTIATE_TEST_SUITE_P(Undo, RandomEdits, testing::ValuesIn(kRandom),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
