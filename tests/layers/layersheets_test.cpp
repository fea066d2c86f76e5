// Layers open their property sheets only through the opener the program gives them, handing it
// their own document and the object the sheet edits; without an opener nothing opens.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/standin.h"
#include "host/hostservices.h"
#include "host/propsheet.h"
#include "layers/animationlayer.h"
#include "layers/bitmaplayer.h"
#include "layers/layersheets.h"
#include "layers/maplayer.h"
#include "layers/palettebarlayer.h"

namespace {

// Remembers each sheet asked for: its name, the document and the object it was given.
class RecordingSheets : public CLayerSheets {
public:
    // The subject is kept as a bare address, for comparing identity only; it is never read
    // through.
    struct Call {
        std::string sheet;
        const CLayerDocument* doc;
        const void* subject;
    };
    bool BitmapLayer(CLayerDocument& doc, CBitmapLayer& layer) override { return Record("BitmapLayer", doc, &layer); }
    bool PaletteBar(CLayerDocument& doc, CPaletteData& palette) override { return Record("PaletteBar", doc, &palette); }
    bool MapLayer(CLayerDocument& doc, CMapLayer& layer) override { return Record("MapLayer", doc, &layer); }
    bool MapBlock(CLayerDocument& doc, CMapCell& cell) override { return Record("MapBlock", doc, &cell); }
    bool Sprite(CLayerDocument& doc, CSprite& sprite) override { return Record("Sprite", doc, &sprite); }
    bool Box(CLayerDocument& doc, CBox& box) override { return Record("Box", doc, &box); }
    // The animation is recorded as the subject; the int& argument is neither recorded nor changed.
    bool Frame(CLayerDocument& doc, CAnimation& animation, int&) override { return Record("Frame", doc, &animation); }
    bool AnimationLayer(CLayerDocument& doc, CAnimationLayer& layer) override { return Record("AnimationLayer", doc, &layer); }
    bool Object(CLayerDocument& doc, CDataObject& object) override { return Record("Object", doc, &object); }

    std::vector<Call> calls;

private:
    // Returns false for each sheet, so a caller sees the same answer whichever sheet it asked for.
    // The subject becomes a void pointer from the type in the override's signature; a case's act
    // must return its pointer from that same type, because a base class pointer to the same object
    // may hold another address.
    bool Record(const char* sheet, CLayerDocument& doc, const void* subject)
    {
        calls.push_back({sheet, &doc, subject});
        return false;
    }
};

// An object map of one frame: a 4 x 4 sprite at (0, 0) and a 4 x 4 box at (10, 10).
CAnimationLayer* ObjectMap(CHeadlessDocument& host)
{
    auto* layer = new CAnimationLayer(host.doc);
    host.doc->m_layers.push_back(layer);
    CAnimation& map = layer->m_animation;
    map.definitions.characters.resize(1);
    map.definitions.characters[0].Resize(4, 4, 8);
    map.definitions.characters[0].Fill(1);
    map.frames.resize(1);
    // The sprite keeps its default values, which must place it at (0, 0) with character 0 for the
    // sprite case to hit it at (1, 1).
    CSprite sprite;
    map.frames[0].sprites.push_back(sprite);
    CBox box;
    box.x = 10;
    box.y = 10;
    box.sizex = 4;
    box.sizey = 4;
    map.frames[0].boxes.push_back(box);
    return layer;
}

struct SheetCase {
    // Becomes the test name's suffix, so it must be unique and hold only letters and digits.
    const char* name;
    // Makes the layer on the document, does the gesture and answers the object the sheet edits.
    std::function<const void*(CHeadlessDocument&)> act;
    const char* sheet;
};

class LayerSheets : public ::testing::TestWithParam<SheetCase> {
protected:
    // Installs the counting services and a modal hook before each test. A sheet that bypasses the
    // opener is counted and cancelled at once, so it can't hold up the run.
    void SetUp() override
    {
        m_pOldServices = AfxGetHostServices();
        AfxSetHostServices(&services);
        CPropertySheet::SetModalHook([this](CPropertySheet&) {
            ++shownDirectly;
            return IDCANCEL;
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture, and the services object is its member, so both must be
        // taken out before the fixture is destroyed.
        CPropertySheet::SetModalHook(nullptr);
        AfxSetHostServices(m_pOldServices);
    }
    CHeadlessServices services;
    int shownDirectly = 0;   // sheets that opened without the opener
    CHostServices* m_pOldServices = nullptr;
};

// Exactly one sheet must be asked for, with the case's name, document and object. The last two
// checks make sure that the layer didn't also open a sheet itself or show a message.
TEST_P(LayerSheets, AskTheGivenOpenerWithTheirOwnDocument)
{
    RecordingSheets sheets;
    // Declared after sheets, so it is destroyed first and the opener it was given outlives it.
    const CSheetsGiven given(&sheets);
    CHeadlessDocument host;
    const void* subject = GetParam().act(host);
    ASSERT_EQ(sheets.calls.size(), 1u);
    EXPECT_EQ(sheets.calls[0].sheet, GetParam().sheet);
    EXPECT_EQ(sheets.calls[0].doc, static_cast<CLayerDocument*>(host.doc));
    EXPECT_EQ(sheets.calls[0].subject, subject);
    EXPECT_EQ(shownDirectly, 0);
    EXPECT_EQ(services.m_nMessageCount, 0);
}

// Runs the same gestures with no CSheetsGiven in scope. The returned object is ignored: what
// counts is that the layer copes with having no opener, showing neither a sheet nor a message.
TEST_P(LayerSheets, OpenNothingWithoutAnOpener)
{
    CHeadlessDocument host;
    GetParam().act(host);
    EXPECT_EQ(shownDirectly, 0);
    EXPECT_EQ(services.m_nMessageCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Gestures, LayerSheets, ::testing::Values(
    SheetCase{"PaletteBarLayerProperties", [](CHeadlessDocument& host) -> const void* {
        // Built on host.doc, since that is the document the test expects the opener to receive.
        auto* layer = new CPaletteBarLayer(host.doc);
        host.doc->m_layers.push_back(layer);
        layer->DoCommand(EditCommand::LayerProperties);
        // The subject is the palette inside the layer, not the layer, as PaletteBar takes a
        // CPaletteData.
        return &layer->m_palette;
    }, "PaletteBar"},
    SheetCase{"BitmapLayerProperties", [](CHeadlessDocument& host) -> const void* {
        auto* layer = new CBitmapLayer(host.doc);
        host.doc->m_layers.push_back(layer);
        layer->DoCommand(EditCommand::LayerProperties);
        return layer;
    }, "BitmapLayer"},
    SheetCase{"MapLayerProperties", [](CHeadlessDocument& host) -> const void* {
        auto* layer = new CMapLayer(host.doc);
        host.doc->m_layers.push_back(layer);
        layer->DoCommand(EditCommand::LayerProperties);
        return layer;
    }, "MapLayer"},
    SheetCase{"MapBlockDoubleClick", [](CHeadlessDocument& host) -> const void* {
        auto* layer = new CMapLayer(host.doc);
        host.doc->m_layers.push_back(layer);
        // With 8-pixel blocks, the double-click at (17, 9) falls in column 17 / 8 = 2 and row 9 /
        // 8 = 1, the last cell of the 3 x 2 map.
        layer->m_map.grid1x = layer->m_map.grid1y = 8;
        layer->m_map.maps.resize(1);
        layer->m_map.maps[0].SetSize(3, 2);
        layer->OnRButtonDblClk(host.AddView(64, 64), 0, 17, 9);
        return &layer->m_map.maps[0].At(2, 1);
    }, "MapBlock"},
    SheetCase{"ObjectMapLayerProperties", [](CHeadlessDocument& host) -> const void* {
        CAnimationLayer* layer = ObjectMap(host);
        layer->DoCommand(EditCommand::LayerProperties);
        return layer;
    }, "AnimationLayer"},
    SheetCase{"FrameProperties", [](CHeadlessDocument& host) -> const void* {
        CAnimationLayer* layer = ObjectMap(host);
        layer->DoCommand(EditCommand::FrameProperties);
        // The Frame sheet receives the whole animation, so that is the address to expect, not
        // frames[0].
        return &layer->m_animation;
    }, "Frame"},
    SheetCase{"SpriteDoubleClick", [](CHeadlessDocument& host) -> const void* {
        CAnimationLayer* layer = ObjectMap(host);
        // (1, 1) is inside the sprite and outside the box. The view is null here, so the object
        // layer's double-click must not need one.
        layer->OnRButtonDblClk(nullptr, 0, 1, 1);
        return &layer->m_animation.frames[0].sprites[0];
    }, "Sprite"},
    SheetCase{"BoxDoubleClick", [](CHeadlessDocument& host) -> const void* {
        CAnimationLayer* layer = ObjectMap(host);
        // (12, 10) is on the top row of the box, which covers 10 to 13 each way, and clear of the
        // sprite at 0 to 3.
        layer->OnRButtonDblClk(nullptr, 0, 12, 10);
        return &layer->m_animation.frames[0].boxes[0];
    }, "Box"}),
    [](const ::testing::TestParamInfo<SheetCase>& info) { return std::string(info.param.name); });

}  // namespace
