// The layer kinds' table: every kind of document walked through every entry of its row, as the
// recognition test walks every format through every reader.
#include "document/layerkinds.h"

#include <gtest/gtest.h>

#include <string>

#include "document/gessodoc.h"
#include "layers/layer.h"
#include "model/dataobject.h"
#include "model/map.h"
#include "model/objectmap.h"
#include "model/systemcheck.h"
#include "model/typeregistry.h"
#include "support/standin.h"

namespace {

constexpr DocumentKind kKinds[] = {DocumentKind::Palette, DocumentKind::Bitmap, DocumentKind::Map,
                                   DocumentKind::ObjectMap};

class LayerKindRows : public ::testing::TestWithParam<DocumentKind> {};

TEST_P(LayerKindRows, EveryEntryAnswersForItsOwnKindAlone)
{
    const DocumentKind kind = GetParam();
    CHeadlessDocument host;
    CGessoDoc& doc = *host.doc;
    CLayer* layer = NewLayerOfKind(&doc, kind);
    ASSERT_NE(layer, nullptr);
    doc.m_layers.push_back(layer);
    doc.SelectLayer(layer);
    const CLayerKind* row = KindOfLayer(*layer);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->kind, kind);

    // Its model is its row's alone, and so is a new model of the kind.
    for (DocumentKind other : kKinds) {
        const std::unique_ptr<CDataObject> model = MakeDocumentModel(other);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(row->holds(*model), other == kind) << DocumentKindName(other);
    }

    // Undo: an action that changes nothing gives no step, whether the kind is kept or not.
    doc.BeginAction(layer, "Edit");
    doc.EndAction();
    EXPECT_FALSE(doc.GetHistory().CanUndo());
    const bool kept = kind != DocumentKind::Palette;   // a palette's colours have their own steps
    EXPECT_EQ(row->record != nullptr, kept);

    // The rate the document plays at is the model's own where it has one.
    const bool rated = kind == DocumentKind::Map || kind == DocumentKind::ObjectMap;
    ASSERT_EQ(doc.GetRateField() != nullptr, rated);
    if (rated) {
        EXPECT_TRUE(doc.SetPlaybackRate(25));
        EXPECT_EQ(*row->rate(*layer->m_pDataObject), 25);
        EXPECT_EQ(doc.GetPlaybackRate(), 25);
    }

    // Check for System: pictures and tiled maps.
    const bool checked = kind == DocumentKind::Bitmap || kind == DocumentKind::Map;
    EXPECT_EQ(doc.CanCheckForSystem(), checked);
    EXPECT_EQ(row->recheck != nullptr, checked);
    const CSystemRecord* system = TypeRegistry().Systems().front();
    EXPECT_EQ(doc.StartCheck(*system), checked);
    if (checked) {
        doc.UpdateCheck(CRect(0, 0, 1, 1));
        EXPECT_NE(doc.GetCheck(), nullptr);
        doc.StopCheck();
    }
    ASSERT_NE(row->drawAction, nullptr);
    EXPECT_EQ(std::string(row->drawAction), kind == DocumentKind::Bitmap ? "Stroke" : "Stamp");

    // What info tells: colours for every kind, the rest only where the kind has them.
    CDataObject& model = *layer->m_pDataObject;
    ASSERT_NE(row->noun, nullptr);
    ASSERT_NE(row->describe, nullptr);
    CKindInfo info;
    row->describe(model, info);
    EXPECT_TRUE(info.colours.has_value());
    EXPECT_EQ(info.frames.has_value(), kind != DocumentKind::Palette);
    EXPECT_EQ(info.width.has_value(), kind == DocumentKind::Bitmap || (kind == DocumentKind::Map && row->frames(model) > 0));
    EXPECT_EQ(info.block.has_value(), kind == DocumentKind::Map);
    EXPECT_EQ(info.sprites.has_value(), kind == DocumentKind::ObjectMap);

    // Checked alone as in the editor; only a map names its system and has frames to choose from.
    EXPECT_EQ(row->checkModel != nullptr, checked);
    EXPECT_EQ(row->namedSystem != nullptr, kind == DocumentKind::Map);
    EXPECT_EQ(row->frames != nullptr, kind == DocumentKind::Map);
    if (checked && (!row->frames || row->frames(model) > 0)) {
        CSystemCheck alone(*system);
        row->checkModel(alone, model, 0);
        ASSERT_TRUE(doc.StartCheck(*system));
        EXPECT_EQ(alone.Budget().Text(), doc.GetCheck()->Budget().Text());
        doc.StopCheck();
    }

    // A map editor's tile layer is chosen on a tiled map alone; every object selected on an object map alone.
    EXPECT_EQ(row->readLayer != nullptr, kind == DocumentKind::Map);
    if (auto* map = dynamic_cast<CMapAnimation*>(&model)) {
        row->readLayer(model, "Ground");
        EXPECT_EQ(map->layerName, "Ground");
    }
    EXPECT_EQ(row->selectEverything != nullptr, kind == DocumentKind::ObjectMap);
    if (auto* objects = dynamic_cast<CAnimation*>(&model)) {
        objects->frames.resize(2);
        objects->frames[1].sprites.resize(1);
        row->selectEverything(*layer);
        EXPECT_TRUE(objects->frames[1].sprites[0].selected);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, LayerKindRows, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(DocumentKindName(info.param)); });

TEST(LayerKinds, OneRowForEveryKindAndNoneForNone)
{
    EXPECT_EQ(LayerKinds().size(), std::size(kKinds));
    for (DocumentKind kind : kKinds) {
        int rows = 0;
        for (const CLayerKind& row : LayerKinds())
            rows += row.kind == kind;
        EXPECT_EQ(rows, 1) << DocumentKindName(kind);
    }
    EXPECT_EQ(NewLayerOfKind(nullptr, DocumentKind::None), nullptr);
    CLayer plain(nullptr);
    EXPECT_EQ(KindOfLayer(plain), nullptr);   // the Default layer holds no model
}

}  // namespace
