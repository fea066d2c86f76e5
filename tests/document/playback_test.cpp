// Playing a document on a clock the test moves: frames at their times, late ticks, Review, Pause,
// the rate rule, Goto Frame, Set Animation Speed and the rate kept by every format that stores it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "support/standin.h"
#include "host/dialog.h"
#include "host/hostservices.h"
#include "layers/bitmaplayer.h"
#include "layers/maplayer.h"
#include "model/map.h"
#include "model/objectmap.h"
#include "resources/resource.h"
#include "support/scratchdir.h"

namespace fs = std::filesystem;

namespace {

// The clock of every play while it lives, standing where the test puts it.
struct CTestClock {
    int64_t now = 0;   // microseconds
    CTestClock() { CPlayback::SetClock([this] { return now; }); }
    ~CTestClock() { CPlayback::SetClock(nullptr); }
    void AtMs(double ms) { now = int64_t(std::llround(ms * 1000)); }
};

// A tiled-map layer of frames empty maps at rate hertz.
CMapLayer* MapOf(CGessoDoc* doc, int frames, double rate)
{
    auto* layer = new CMapLayer(doc);
    layer->m_map.maps.resize(size_t(frames));
    layer->m_map.speed = rate;
    return layer;
}

class Playback : public ::testing::Test {
protected:
    void SetUp() override { AfxSetHostServices(&services); }
    void TearDown() override
    {
        CDialog::SetModalHook(nullptr);
        AfxSetHostServices(nullptr);
    }

    // The stack [Default, layers...], the last current, and one view of it.
    void Stack(std::vector<CLayer*> layers)
    {
        CGessoDoc& doc = *host.doc;
        doc.DeleteLayers();
        doc.m_layers.push_back(new CLayer(&doc));
        doc.m_layers.front()->m_nState = CLayer::Hidden;
        for (CLayer* layer : layers)
            doc.m_layers.push_back(layer);
        doc.SelectLayer(doc.m_layers.back());
        doc.UpdateDocumentSize();
        if (host.views.empty())
            view = host.AddView(64, 48);
    }
    // What the view's play timer does when it fires at ms on the clock.
    void TickAt(double ms)
    {
        clock.AtMs(ms);
        view->OnTimer(CGessoView::kPlayTimerId);
    }
    bool PlayTimerRuns() const { return CHeadlessDocument::Peer(view).m_timers.count(CGessoView::kPlayTimerId) != 0; }
    bool Command(UINT id) { return AfxRouteCommand(view, id); }
    // A command whose dialog the test answers with fill.
    void CommandWithDialog(UINT id, std::function<int(CDialog&)> fill)
    {
        CDialog::SetModalHook(std::move(fill));
        Command(id);
        CDialog::SetModalHook(nullptr);
    }

    CTestClock clock;
    CHeadlessServices services;
    CHeadlessDocument host;
    CGessoView* view = nullptr;
};

TEST_F(Playback, PlayShowsEachFrameOfAFourFrameMapAt12_5HzAtItsTime)
{
    CMapLayer* map = MapOf(host.doc, 4, 12.5);
    Stack({map});
    ASSERT_TRUE(Command(ID_ANIM_PLAY));
    EXPECT_TRUE(host.doc->IsPlaying());
    EXPECT_TRUE(PlayTimerRuns());
    EXPECT_EQ(host.doc->m_playback.UntilNextChange(host.doc->m_layers), 80u);

    struct Step {
        double ms;
        int frame;
        const char* text;
    } steps[] = {
        {0, 0, "Frame 1/4"},   {79.999, 0, "Frame 1/4"}, {80, 1, "Frame 2/4"}, {160, 2, "Frame 3/4"},
        {240, 3, "Frame 4/4"}, {320, 0, "Frame 1/4"},   {400, 1, "Frame 2/4"},
    };
    for (const Step& s : steps) {
        TickAt(s.ms);
        EXPECT_EQ(map->m_nFrame, s.frame) << s.ms << " ms";
        EXPECT_EQ(host.doc->m_strFrameText, s.text) << s.ms << " ms";
        EXPECT_TRUE(PlayTimerRuns()) << s.ms << " ms";
    }
    // Each tick waits for the next frame's time: from 400 ms, 80 more.
    EXPECT_EQ(host.doc->m_playback.UntilNextChange(host.doc->m_layers), 80u);
    clock.AtMs(430);
    EXPECT_EQ(host.doc->m_playback.UntilNextChange(host.doc->m_layers), 50u);
}

TEST_F(Playback, ALateTickLandsOnTheFrameOfTheClockAndRepaintsEveryView)
{
    CMapLayer* map = MapOf(host.doc, 4, 12.5);
    Stack({map});
    CGessoView* second = host.AddView(30, 20);
    ASSERT_TRUE(Command(ID_ANIM_PLAY));
    TickAt(80);
    ASSERT_EQ(map->m_nFrame, 1);
    for (CGessoView* v : host.views)
        CHeadlessDocument::Peer(v).m_calls.clear();
    // The repaint of frame 2 came 90 ms late: the next tick shows frame 3, not 2.
    TickAt(250);
    EXPECT_EQ(map->m_nFrame, 3);
    EXPECT_EQ(host.doc->m_strFrameText, "Frame 4/4");
    for (CGessoView* v : {view, second})
        EXPECT_FALSE(CHeadlessDocument::Peer(v).m_calls.empty());
    // And the play keeps to the clock after it: frame 0 is due at 320 ms.
    EXPECT_EQ(host.doc->m_playback.UntilNextChange(host.doc->m_layers), 70u);
    TickAt(330);
    EXPECT_EQ(map->m_nFrame, 0);
    // A second view's tick at the same moment finds nothing to do.
    CHeadlessDocument::Peer(view).m_calls.clear();
    second->OnTimer(CGessoView::kPlayTimerId);
    EXPECT_TRUE(CHeadlessDocument::Peer(view).m_calls.empty());
}

TEST_F(Playback, ReviewRunsBackwardsAndPauseStopsWhereItIs)
{
    CMapLayer* map = MapOf(host.doc, 4, 12.5);
    Stack({map});
    ASSERT_TRUE(Command(ID_ANIM_REVIEW));
    const int expected[] = {0, 3, 2, 1, 0, 3};
    for (int i = 0; i < 6; ++i) {
        TickAt(80.0 * i);
        EXPECT_EQ(map->m_nFrame, expected[i]) << 80 * i << " ms";
    }
    // Play from there turns it round at the frame it stands on.
    ASSERT_TRUE(Command(ID_ANIM_PLAY));
    TickAt(480);
    EXPECT_EQ(map->m_nFrame, 0);

    ASSERT_TRUE(Command(ID_ANIM_PAUSE));
    EXPECT_FALSE(host.doc->IsPlaying());
    EXPECT_FALSE(PlayTimerRuns());
    TickAt(2000);   // a tick already on its way changes nothing
    EXPECT_EQ(map->m_nFrame, 0);
    EXPECT_EQ(host.doc->PlaybackTick(), 0u);
    EXPECT_FALSE(PlayTimerRuns());
}

TEST_F(Playback, EveryLayerWithFramesStepsAgainstItsOwnCount)
{
    CStandInLayer* three = new CStandInLayer(host.doc, DocumentKind::Map);
    three->m_nFrames = 3;
    CStandInLayer* one = new CStandInLayer(host.doc, DocumentKind::Bitmap);
    CMapLayer* map = MapOf(host.doc, 4, 12.5);   // on top: its rate plays them all
    Stack({three, one, map});
    ASSERT_TRUE(Command(ID_ANIM_PLAY));
    TickAt(400);   // five frames on
    EXPECT_EQ(map->m_nFrame, 1);
    EXPECT_EQ(three->m_nFrame, 2);
    EXPECT_EQ(one->m_nFrame, 0);
    // A frame command while playing plays on from the frames it leaves.
    ASSERT_TRUE(Command(ID_ANIM_REWIND));
    EXPECT_TRUE(host.doc->IsPlaying());
    TickAt(480);
    EXPECT_EQ(map->m_nFrame, 1);
    EXPECT_EQ(three->m_nFrame, 1);
}

TEST_F(Playback, TheCurrentLayersModelGivesTheRateAndZeroOrNotANumberPlaysAt10Hz)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        DocumentKind kind;
        double speed;
        double frameMs;   // the time of frame 1
    } cases[] = {
        {DocumentKind::Map, 12.5, 80},     {DocumentKind::Map, 0, 100},
        {DocumentKind::Map, nan, 100},     {DocumentKind::Map, -4, 100},
        {DocumentKind::ObjectMap, 40, 25}, {DocumentKind::ObjectMap, 0, 100},
        {DocumentKind::Bitmap, 0, 100},    // no rate of its own
    };
    for (const Case& c : cases) {
        auto* layer = new CStandInLayer(host.doc, c.kind);
        layer->m_nFrames = 5;
        if (auto* map = dynamic_cast<CMapAnimation*>(layer->m_pDataObject))
            map->speed = c.speed;
        if (auto* objects = dynamic_cast<CAnimation*>(layer->m_pDataObject))
            objects->speed = c.speed;
        Stack({layer});
        clock.AtMs(0);
        host.doc->Play(CPlayback::Forward);
        TickAt(c.frameMs - 0.5);
        EXPECT_EQ(layer->m_nFrame, 0) << int(c.kind) << " " << c.speed;
        TickAt(c.frameMs);
        EXPECT_EQ(layer->m_nFrame, 1) << int(c.kind) << " " << c.speed;
        host.doc->Pause();
    }
    EXPECT_EQ(PlayingRate(1e9), CPlayback::kMaxRate);
}

TEST_F(Playback, GotoFrameMovesEveryLayerToTheFrameAfterCheckingItsNumber)
{
    CStandInLayer* five = new CStandInLayer(host.doc, DocumentKind::Map);
    five->m_nFrames = 5;
    CStandInLayer* two = new CStandInLayer(host.doc, DocumentKind::Map);
    two->m_nFrames = 2;
    CMapLayer* map = MapOf(host.doc, 4, 12.5);
    Stack({five, two, map});
    map->m_nFrame = 1;

    // 0 and 6 are refused with a message and the dialog stays open; 3 is taken.
    struct Case {
        const char* text;
        bool accepted;
    } cases[] = {{"0", false}, {"6", false}, {"x", false}, {"3", true}};
    for (const Case& c : cases) {
        services.m_nMessageCount = 0;
        CString shown, count;
        bool closed = false;
        CommandWithDialog(ID_ANIM_GOTO, [&](CDialog& d) {
            shown = d.GetDlgItemText(IDC_GOTO_FRAME);
            count = d.GetDlgItemText(IDC_GOTO_FRAMECOUNT);
            d.SetDlgItemText(IDC_GOTO_FRAME, c.text);
            d.OnOK();
            closed = !d.IsModalRunning();
            if (!closed)
                d.OnCancel();
            return IDCANCEL;
        });
        EXPECT_EQ(shown, "2") << c.text;   // the current layer's frame, counted from 1
        EXPECT_EQ(count, "5") << c.text;   // the largest frame count
        EXPECT_EQ(closed, c.accepted) << c.text;
        EXPECT_EQ(services.m_nMessageCount, c.accepted ? 0 : 1) << c.text;
    }
    EXPECT_EQ(map->m_nFrame, 2);
    EXPECT_EQ(five->m_nFrame, 2);
    EXPECT_EQ(two->m_nFrame, 0);
    EXPECT_EQ(host.doc->m_strFrameText, "Frame 3/4");
}

TEST_F(Playback, SetAnimationSpeedWritesTheRateIntoTheCurrentModelAndMarksTheDocument)
{
    CMapLayer* map = MapOf(host.doc, 4, 12.5);
    Stack({map});
    struct Case {
        const char* text;
        bool accepted;
        double rate;   // the model's rate after it
    } cases[] = {
        {"0.09", false, 12.5}, {"100.01", false, 12.5}, {"fast", false, 12.5}, {"nan", false, 12.5},
        {"25", true, 25},      {"33.333", true, 33.33}, {"0.1", true, 0.1},    {"100", true, 100},
    };
    for (const Case& c : cases) {
        host.doc->SetModifiedFlag(false);
        services.m_nMessageCount = 0;
        CString shown;
        CommandWithDialog(ID_ANIM_SPEED, [&](CDialog& d) {
            shown = d.GetDlgItemText(IDC_ANIM_RATE);
            d.SetDlgItemText(IDC_ANIM_RATE, c.text);
            d.OnOK();
            if (d.IsModalRunning())
                d.OnCancel();
            return IDCANCEL;
        });
        EXPECT_DOUBLE_EQ(map->m_map.speed, c.rate) << c.text;
        EXPECT_EQ(host.doc->IsModified(), c.accepted) << c.text;
        EXPECT_EQ(services.m_nMessageCount, c.accepted ? 0 : 1) << c.text;
        if (!c.accepted) {
            EXPECT_EQ(shown, "12.50") << c.text;
        }
    }

    // While playing, the new rate takes over from the frame shown.
    map->m_map.speed = 12.5;
    clock.AtMs(0);
    ASSERT_TRUE(Command(ID_ANIM_PLAY));
    TickAt(80);
    ASSERT_EQ(map->m_nFrame, 1);
    EXPECT_TRUE(host.doc->SetPlaybackRate(50));
    TickAt(100);
    EXPECT_EQ(map->m_nFrame, 2);
}

TEST_F(Playback, SetAnimationSpeedIsOneUndoStepAndUndoPutsThePlayBackOnTheOldRate)
{
    CMapLayer* map = MapOf(host.doc, 8, 10);
    Stack({map});
    host.doc->SetModifiedFlag(false);
    auto setSpeed = [&](const char* text) {
        CommandWithDialog(ID_ANIM_SPEED, [&](CDialog& d) {
            d.SetDlgItemText(IDC_ANIM_RATE, text);
            d.OnOK();
            return IDOK;
        });
    };
    setSpeed("50");
    ASSERT_DOUBLE_EQ(map->m_map.speed, 50);
    EXPECT_TRUE(host.doc->IsModified());
    ASSERT_NE(host.doc->GetHistory().NextUndo(), nullptr);
    EXPECT_EQ(host.doc->GetHistory().NextUndo()->m_strName, "Animation Speed");
    // The same rate again changes nothing and adds no step.
    setSpeed("50");
    EXPECT_EQ(host.doc->GetHistory().Count(), 1u);

    // Undo stops a play; the next one runs at the rate restored.
    clock.AtMs(0);
    ASSERT_TRUE(Command(ID_ANIM_PLAY));
    ASSERT_TRUE(Command(ID_EDIT_UNDO));
    EXPECT_DOUBLE_EQ(map->m_map.speed, 10);
    EXPECT_FALSE(host.doc->IsModified());
    EXPECT_FALSE(host.doc->IsPlaying());
    ASSERT_TRUE(Command(ID_ANIM_PLAY));
    TickAt(50);
    EXPECT_EQ(map->m_nFrame, 0);   // at 50 Hz it would be frame 2
    TickAt(100);
    EXPECT_EQ(map->m_nFrame, 1);

    ASSERT_TRUE(Command(ID_EDIT_REDO));
    EXPECT_DOUBLE_EQ(map->m_map.speed, 50);
    EXPECT_TRUE(host.doc->IsModified());
    const int shown = map->m_nFrame;
    ASSERT_TRUE(Command(ID_ANIM_PLAY));
    TickAt(140);
    EXPECT_EQ(map->m_nFrame, shown + 2);   // two frames in 40 ms
    host.doc->Pause();
}

// ---- The rate in the files ----

class PlaybackFiles : public Playback {
protected:
    // Opens path in the test's document, sets the rate through the dialog, saves as saveAs and
    // returns the rate a fresh document reads back from it; -1 when a step failed.
    double RoundTrip(const fs::path& path, const char* rate, const fs::path& saveAs)
    {
        EXPECT_EQ(host.doc->BuildFromFile(PathOf(path)), S_OK) << path;
        if (!view)
            view = host.AddView(64, 48);
        CommandWithDialog(ID_ANIM_SPEED, [&](CDialog& d) {
            d.SetDlgItemText(IDC_ANIM_RATE, rate);
            d.OnOK();
            return IDOK;
        });
        EXPECT_TRUE(host.doc->IsModified());
        if (!host.doc->OnSaveDocument(saveAs.string().c_str()))
            return -1;
        EXPECT_FALSE(host.doc->IsModified());
        CHeadlessDocument reopened;
        if (FAILED(reopened.doc->BuildFromFile(PathOf(saveAs))))
            return -1;
        reopened.doc->SelectLayer(reopened.doc->m_layers.back());
        const double* field = reopened.doc->GetRateField();
        return field ? *field : -1;
    }

    ScratchDir dir;
};

TEST_F(PlaybackFiles, TheRateSurvivesSaveAndReopenInEveryFormatThatStoresIt)
{
    CMapAnimation map;
    map.maps.resize(3);
    for (CMapData& frame : map.maps)
        frame.SetSize(2, 2);
    ASSERT_EQ(map.SaveFile(PathOf(dir / "level.xml")), S_OK);
    ASSERT_EQ(map.SaveFile(PathOf(dir / "level.map")), S_OK);
    CAnimation objects;
    objects.frames.resize(2);
    ASSERT_EQ(objects.SaveFile(PathOf(dir / "sprites.xml")), S_OK);
    ASSERT_EQ(objects.SaveFile(PathOf(dir / "sprites.frk")), S_OK);

    struct Case {
        const char* from;
        const char* to;
        const char* typed;
        double read;   // what comes back, within the format's precision
    } cases[] = {
        {"level.xml", "level-2.xml", "12.34", 12.34},
        {"level.map", "level-2.map", "12.34", 12.325},    // 1/40 Hz: 493 steps
        {"level.map", "level-3.map", "37.5", 37.5},
        {"sprites.xml", "sprites-2.xml", "0.1", 0.1},
        {"sprites.frk", "sprites-2.frk", "99.99", 99.975},  // 3999 / 40
        {"sprites.frk", "sprites-3.frk", "2.5", 2.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RoundTrip(dir / c.from, c.typed, dir / c.to), c.read) << c.from << " -> " << c.to;
}

// ---- Colour cycling ----

TEST_F(PlaybackFiles, ColourRangesTurnOneStepEverySixtiethWhileTheSavedPaletteStaysAsOpened)
{
    // A 4 x 1 picture of the indexes 1 to 4, a forward range over 1 to 4 and a reversed one
    // over 5 to 6 (not shown), both at 60 steps a second.
    const uint32_t colours[] = {0x000000, 0xAA0000, 0x00BB00, 0x0000CC, 0xDDDDDD, 0x111111, 0x222222};
    CBitmapData picture;
    picture.image.Resize(4, 1, 8);
    for (int x = 0; x < 4; ++x)
        picture.image.SetPixel(x, 0, x + 1);
    picture.palette.SetColours(7, colours);
    picture.palette.ranges = {{1, 4, 16384, 1}, {5, 6, 16384, 1 | kRangeReverse}, {0, 6, 16384, 0}};
    const fs::path opened = dir / "water.lbm";
    ASSERT_EQ(picture.SaveFile(PathOf(opened)), S_OK);
    ASSERT_EQ(host.doc->BuildFromFile(PathOf(opened)), S_OK);
    view = host.AddView(4, 1);
    auto* layer = dynamic_cast<CBitmapLayer*>(host.doc->m_layers.back());
    ASSERT_NE(layer, nullptr);

    // One frame, but something to play: Play, Review and Pause are enabled, Goto Frame is not.
    for (auto [id, enabled] : {std::pair{ID_ANIM_PLAY, true}, {ID_ANIM_REVIEW, true}, {ID_ANIM_PAUSE, true},
                               {ID_ANIM_GOTO, false}, {ID_ANIM_SPEED, false}}) {
        CCmdUI ui(id);
        ui.DoUpdate(view);
        EXPECT_EQ(ui.m_bEnabled, enabled) << id;
    }

    auto shown = [&] {
        CImageDC dc(4, 1);
        view->OnPaint(&dc);
        std::vector<uint32_t> pixels;
        for (int x = 0; x < 4; ++x)
            pixels.push_back(dc.Pixel(x, 0) & 0xFFFFFF);
        return pixels;
    };
    const std::vector<uint32_t> still{0xAA0000, 0x00BB00, 0x0000CC, 0xDDDDDD};
    EXPECT_EQ(shown(), still);
    ASSERT_TRUE(Command(ID_ANIM_PLAY));
    EXPECT_EQ(host.doc->m_playback.UntilNextChange(host.doc->m_layers), 17u);
    struct Step {
        int64_t us;
        std::vector<uint32_t> pixels;
        uint32_t reversed[2];   // entries 5 and 6 of the colours drawn
    } steps[] = {
        {16666, still, {0x111111, 0x222222}},
        {16667, {0xDDDDDD, 0xAA0000, 0x00BB00, 0x0000CC}, {0x222222, 0x111111}},
        {33334, {0x0000CC, 0xDDDDDD, 0xAA0000, 0x00BB00}, {0x111111, 0x222222}},
        {50001, {0x00BB00, 0x0000CC, 0xDDDDDD, 0xAA0000}, {0x222222, 0x111111}},
    };
    for (const Step& s : steps) {
        clock.now = s.us;
        view->OnTimer(CGessoView::kPlayTimerId);
        EXPECT_EQ(shown(), s.pixels) << s.us;
        const CPaletteData& drawn = layer->DrawingPalette(layer->m_bitmap.palette);
        EXPECT_EQ(drawn.colours[5], s.reversed[0]) << s.us;
        EXPECT_EQ(drawn.colours[6], s.reversed[1]) << s.us;
        EXPECT_EQ(layer->m_bitmap.palette.colours[1], 0xAA0000u) << "the model's colours stay";
    }

    // Saved while the colours are turned: the file keeps the palette it was opened with.
    const fs::path saved = dir / "saved.lbm";
    ASSERT_TRUE(host.doc->OnSaveDocument(saved.string().c_str()));
    CBitmapData reread;
    ASSERT_EQ(reread.LoadFile(PathOf(saved)), S_OK);
    ASSERT_EQ(reread.palette.count, 7);
    EXPECT_TRUE(std::equal(colours, colours + 7, reread.palette.colours.get()));
    EXPECT_EQ(reread.palette.ranges, picture.palette.ranges);

    // Pause shows the picture as it is.
    ASSERT_TRUE(Command(ID_ANIM_PAUSE));
    EXPECT_EQ(shown(), still);
    EXPECT_EQ(layer->m_nCycleTime, 0);
}

TEST_F(Playback, NothingToPlayLeavesPlayReviewPauseAndGotoFrameDisabled)
{
    struct Case {
        const char* name;
        int frames;
        bool plays;
    } cases[] = {{"no frames", 0, false}, {"one frame", 1, false}, {"three frames", 3, true}};
    for (const Case& c : cases) {
        Stack({MapOf(host.doc, c.frames, 12.5)});
        for (UINT id : {ID_ANIM_PLAY, ID_ANIM_REVIEW, ID_ANIM_PAUSE, ID_ANIM_GOTO}) {
            CCmdUI ui(id);
            ui.DoUpdate(view);
            EXPECT_EQ(ui.m_bEnabled, c.plays) << c.name << " " << id;
        }
        CCmdUI speed(ID_ANIM_SPEED);
        speed.DoUpdate(view);
        EXPECT_TRUE(speed.m_bEnabled) << c.name;   // every tiled map has a rate
        EXPECT_EQ(Command(ID_ANIM_PLAY) && host.doc->IsPlaying(), c.plays) << c.name;
        host.doc->Pause();
    }
}

}  // namespace
