// The layer kinds' table: every kind of document walked through every entry of its row, as the
// recognition test walks every format through every reader.
#include "document/layerkinds.h"

#include <gtest/gtest.h>

#include <string>

#include "document/gessodoc.h"
#include "layers/layer.h"
#include "model/dataobject.h"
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
