// A map of the map editors opens as its stack of layers, and Save over it keeps the layers not edited.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/standin.h"
#include "host/hostservices.h"
#include "layers/animationlayer.h"
#include "layers/maplayer.h"
#include "model/bitmap.h"
#include "model/loadcontext.h"
#include "model/loaderror.h"
#include "model/maplayers.h"
#include "support/scratchdir.h"

namespace fs = std::filesystem;

namespace {

class MapEditorStack : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxSetHostServices(&services);
        // Two 4 x 4 tiles side by side. The maps name this picture by a relative path, so it goes
        // in the same directory.
        CBitmapData tiles;
        tiles.image.Resize(8, 4, 24);
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 4; ++y)
                tiles.image.SetPixel(x, y, x < 4 ? 0x112233 : 0x445566);
        ASSERT_EQ(tiles.SaveFile(PathOf(dir.path() / "tiles.png")), S_OK);
        // The % stands for the layer's name and the # for further attributes. The cells 1,2 count
        // from firstgid 1, so they load as blocks 0 and 1.
        const std::string layer = "<layer name=\"%\" width=\"2\" height=\"1\"#><data encoding=\"csv\">1,2</data></layer>";
        auto named = [&](const std::string& name, const std::string& extra) {
            std::string l = layer;
            l.replace(l.find('%'), 1, name);
            l.replace(l.find('#'), 1, extra);
            return l;
        };
        WriteBytes(dir.path() / "level.tmx",
                   "<?xml version=\"1.0\"?>\n<map orientation=\"orthogonal\" width=\"2\" height=\"1\" tilewidth=\"4\" "
                   "tileheight=\"4\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"4\" tileheight=\"4\"><image "
                   "source=\"tiles.png\"/></tileset>" +
                       named("Ground", "") + named("Shadows", " visible=\"0\" offsetx=\"2\"") +
                       "<objectgroup name=\"Things\"><object id=\"1\" name=\"door\" x=\"1\" y=\"2\" width=\"3\" "
                       "height=\"4\"/></objectgroup>" +
                       named("Top", " opacity=\"0.5\"") + "</map>");
        // The same map with an object layer on top, which then is the current layer.
        std::string onTop = ReadText(dir.path() / "level.tmx");
        // 14 is the length of the closing tag, so the cut takes the whole element.
        const size_t from = onTop.find("<objectgroup"), to = onTop.find("</objectgroup>") + 14;
        const std::string objects = onTop.substr(from, to - from);
        onTop.erase(from, to - from);
        // The position of the map's closing tag is looked up after the erase, which has shifted
        // it.
        onTop.insert(onTop.find("</map>"), objects);
        WriteBytes(dir.path() / "objects.tmx", onTop);
    }
    static std::string ReadText(const fs::path& file)
    {
        // Binary mode keeps the bytes as they are on disk, which the check of the compressed
        // file's first two bytes relies on.
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The services object is a member and dies with the fixture, so the global pointer to it is
    // cleared first.
    void TearDown() override { AfxSetHostServices(nullptr); }

    ScratchDir dir;
    CHeadlessServices services;
    CHeadlessDocument host;
    // Bound to host's document, so host has to be declared before it.
    CGessoDoc& doc = *host.doc;
};

TEST_F(MapEditorStack, EveryLayerOpensInItsPlaceWithItsVisibility)
{
    const fs::path file = dir.path() / "level.tmx";
    ASSERT_TRUE(doc.OnOpenDocument(file.c_str()));
    ASSERT_EQ(doc.m_layers.size(), 5u);  // the Default layer under the file's four
    std::vector<std::string> names;
    for (const CLayer* layer : doc.m_layers)
        names.push_back(std::string(layer->m_strName) + "/" + std::to_string(layer->m_nState));
    // After the slash is the layer's state: 0 hidden, 2 shown, 3 shown and current. Shadows gets
    // its 0 from visible="0" in the file.
    EXPECT_EQ(names, (std::vector<std::string>{"Default/0", "Ground/2", "Shadows/0", "Things/2", "Top/3"}));
    auto* shadows = dynamic_cast<CMapLayer*>(doc.m_layers[2]);
    ASSERT_NE(shadows, nullptr);
    EXPECT_EQ(shadows->m_map.offsetx, 2);
    auto* top = dynamic_cast<CMapLayer*>(doc.m_layers[4]);
    ASSERT_NE(top, nullptr);
    EXPECT_DOUBLE_EQ(top->m_map.opacity, 0.5);
    auto* things = dynamic_cast<CAnimationLayer*>(doc.m_layers[3]);
    ASSERT_NE(things, nullptr);
    ASSERT_EQ(things->m_animation.frames.at(0).boxes.size(), 1u);
    // The width is two cells of 4 pixels. The height comes from the door, whose y of 2 plus height
    // of 4 reaches below the 4-pixel row of tiles. Hidden Shadows, shifted by 2, would reach 10
    // but does not widen the document.
    EXPECT_EQ(doc.m_sizeDocument, CSize(8, 6));
}

TEST_F(MapEditorStack, SaveOverTheFileKeepsTheLayersNotEdited)
{
    const fs::path file = dir.path() / "level.tmx";
    ASSERT_TRUE(doc.OnOpenDocument(file.c_str()));
    auto* top = dynamic_cast<CMapLayer*>(doc.GetActiveLayer());
    ASSERT_NE(top, nullptr);
    // The cell held block 0, so the change is visible after reloading. The next cell keeps its
    // block and gains a flip.
    top->m_map.maps[0].At(0, 0).block = 1;
    top->m_map.maps[0].At(1, 0).flags = CMapCell::kHFlip;
    // The cells were changed directly in the model, with no action of the document around them, so
    // the flag is set by hand.
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(doc.OnSaveDocument(file.c_str()));
    EXPECT_EQ(services.m_nMessageCount, 0);

    // Read back through the stack loader instead of a document, which gives access to each layer's
    // source node as well as its map.
    CMapLayers back;
    CLoadContext context;
    ASSERT_EQ(LoadMapLayers(back, PathOf(file)), S_OK);
    ASSERT_EQ(back.layers.size(), 4u);
    EXPECT_EQ(back.layers[0].name, "Ground");
    EXPECT_EQ(back.layers[0].map->maps[0].At(0, 0).block, 0);
    EXPECT_FALSE(back.layers[1].visible);
    EXPECT_EQ(back.layers[2].source->children.at(0).Text("name"), "door");
    EXPECT_EQ(back.layers[3].map->maps[0].At(0, 0).block, 1);
    EXPECT_EQ(back.layers[3].map->maps[0].At(1, 0).flags, CMapCell::kHFlip);
    EXPECT_DOUBLE_EQ(back.layers[3].opacity, 0.5);
}

TEST_F(MapEditorStack, SaveFromAnObjectLayerOnTopWritesEveryLayer)
{
    // The first name saves the file over itself. The other two write new files in other forms, and
    // they too must hold the whole stack and raise no message.
    for (const char* name : {"objects.tmx", "again.tmj", "again.tmx.gz"}) {
        SCOPED_TRACE(name);
        {
            CHeadlessDocument opened;
            ASSERT_TRUE(opened.doc->OnOpenDocument((dir.path() / "objects.tmx").c_str()));
            ASSERT_NE(dynamic_cast<CAnimationLayer*>(opened.doc->GetActiveLayer()), nullptr);
            // The services are shared by all three rounds, so the count starts again in each.
            services.m_nMessageCount = 0;
            ASSERT_TRUE(opened.doc->OnSaveDocument((dir.path() / name).c_str())) << services.m_strLastMessage;
            EXPECT_EQ(services.m_nMessageCount, 0) << services.m_strLastMessage;
            EXPECT_FALSE(opened.doc->IsModified());
        }
        CHeadlessDocument back;
        ASSERT_TRUE(back.doc->OnOpenDocument((dir.path() / name).c_str()));
        std::vector<std::string> names;
        for (const CLayer* layer : back.doc->m_layers)
            names.push_back(std::string(layer->m_strName) + "/" + std::to_string(layer->m_nState));
        EXPECT_EQ(names, (std::vector<std::string>{"Default/0", "Ground/2", "Shadows/0", "Top/2", "Things/3"}));
        auto* things = dynamic_cast<CAnimationLayer*>(back.doc->m_layers[4]);
        ASSERT_NE(things, nullptr);
        ASSERT_EQ(things->m_animation.frames.at(0).boxes.size(), 1u);
        EXPECT_EQ(things->m_animation.frames[0].boxes[0].x, 1);
        auto* top = dynamic_cast<CMapLayer*>(back.doc->m_layers[3]);
        ASSERT_NE(top, nullptr);
        EXPECT_DOUBLE_EQ(top->m_map.opacity, 0.5);
        EXPECT_EQ(top->m_map.maps[0].At(1, 0).block, 1);
    }
    // These two bytes open every gzip stream, so the file really is compressed and not plain XML
    // under a .gz name.
    EXPECT_EQ(ReadText(dir.path() / "again.tmx.gz").substr(0, 2), "\x1f\x8b");

    // An object map of the program's own has no map to be a layer of: refused with the reason.
    CAnimation own;
    // Stands before the failing save so that the reason is still there for Message, which is
    // passed just the general E_FAIL.
    CFileErrorScope saving;
    EXPECT_TRUE(FAILED(own.SaveFile(PathOf(dir.path() / "own.tmx"))));
    EXPECT_NE(saving.Message(E_FAIL, FileOperation::Save, PathOf(dir.path() / "own.tmx")).find("only as a layer"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(dir.path() / "own.tmx"));
}

TEST_F(MapEditorStack, EditedObjectsAreWrittenBackKeepingWhatTheyHeld)
{
    std::string text = ReadText(dir.path() / "objects.tmx");
    // Things is replaced by a group offset by 10, with three rectangles, a point and a polyline.
    // The highest id, 9, is neither last nor equal to the number of objects.
    const size_t from = text.find("<objectgroup"), to = text.find("</objectgroup>") + 14;
    text.replace(from, to - from,
                 "<objectgroup name=\"Things\" offsetx=\"10\">"
                 "<object id=\"1\" name=\"door\" x=\"1\" y=\"2\" width=\"3\" height=\"4\" kind=\"oak\">"
                 "<properties><property name=\"locked\" type=\"bool\" value=\"true\"/></properties></object>"
                 "<object id=\"2\" name=\"wall\" x=\"5\" y=\"5\" width=\"1\" height=\"1\"/>"
                 "<object id=\"3\" name=\"post\" x=\"7\" y=\"0\" width=\"2\" height=\"2\" kind=\"stone\"/>"
                 "<object id=\"9\" name=\"spawn\" x=\"4\" y=\"4\" kind=\"start\"><point/></object>"
                 "<object id=\"5\" x=\"0\" y=\"0\"><polyline points=\"0,0 4,1\"/></object>"
                 "</objectgroup>");
    WriteBytes(dir.path() / "objects.tmx", text);
    {
        CHeadlessDocument opened;
        ASSERT_TRUE(opened.doc->OnOpenDocument((dir.path() / "objects.tmx").c_str()));
        auto* things = dynamic_cast<CAnimationLayer*>(opened.doc->GetActiveLayer());
        ASSERT_NE(things, nullptr);
        CFrame& frame = things->m_animation.frames.at(0);
        // The three rectangles are boxes; the point and the polyline are held elsewhere in the
        // frame.
        ASSERT_EQ(frame.boxes.size(), 3u);
        frame.boxes[0].x += 5;                        // the door moves, in map pixels
        // Post moves from index 1 + 1 to index 1, the wall's old place. It must still be written
        // with its own id and kind, so matching boxes to objects by index would fail here.
        frame.boxes.erase(frame.boxes.begin() + 1);   // the wall goes
        CSprite added;
        // In map pixels, which include the group's offset of 10, so the file gets x = 20 - 10 =
        // 10.
        added.x = 20;
        added.y = 8;
        added.objdefn = 1;                            // the second tile
        added.special = 2;
        frame.sprites.push_back(added);
        opened.doc->SetModifiedFlag(true);
        ASSERT_TRUE(opened.doc->OnSaveDocument((dir.path() / "objects.tmx").c_str())) << services.m_strLastMessage;
    }
    CMapLayers back;
    CLoadContext context;
    ASSERT_EQ(LoadMapLayers(back, PathOf(dir.path() / "objects.tmx")), S_OK);
    ASSERT_EQ(back.layers.size(), 4u);
    const CStackLayer& things = back.layers[3];
    ASSERT_TRUE(things.source);
    std::vector<std::string> seen;
    for (const CXmlNode& o : things.source->children)
        if (o.name == "object")
            seen.push_back(o.Text("id") + ":" + o.Text("name") + "@" + o.Text("x") + "," + o.Text("y") + ":" +
                           o.Text("kind") + ":" + o.Text("gid"));
    // The door's x is 1 + 5 = 6, and the offset does not creep into it. Kept objects stay in file
    // order, the wall's id 2 is not reused, and the added sprite comes last with id 9 + 1 = 10.
    // Its gid is tile 1 plus firstgid 1, with the top bit, TMX's horizontal flip, coming from
    // special 2.
    EXPECT_EQ(seen, (std::vector<std::string>{"1:door@6,2:oak:", "3:post@7,0:stone:", "9:spawn@4,4:start:",
                                              "5:@0,0::", "10:@10,8::" + std::to_string(2u | 0x80000000u)}));
    // The box was edited, yet the properties nested in the door's element come through the save.
    const CXmlNode& door = things.source->children.at(0);
    ASSERT_NE(door.Child("properties"), nullptr);
    EXPECT_EQ(door.Child("properties")->Child("property")->Text("value"), "true");
    ASSERT_EQ(things.objects->frames.at(0).boxes.size(), 2u);
    // The added tile and the spawn point, which loads as a sprite.
    EXPECT_EQ(things.objects->frames[0].sprites.size(), 2u);
    EXPECT_EQ(things.objects->frames[0].paths.size(), 1u);
}

TEST_F(MapEditorStack, SaveAsAnotherFileSaysTheOtherLayersAreNotWritten)
{
    const fs::path file = dir.path() / "level.tmx";
    ASSERT_TRUE(doc.OnOpenDocument(file.c_str()));
    // The answer has to be in place before the save, which asks during the call. Cancelling makes
    // the save return false and leaves no file behind.
    services.m_nAnswer = IDCANCEL;
    EXPECT_FALSE(doc.OnSaveDocument((dir.path() / "top.map").c_str()));
    ASSERT_EQ(services.m_nMessageCount, 1);
    // The other three are Ground, Shadows and Things; the Default layer is not counted.
    EXPECT_NE(services.m_strLastMessage.find("only the layer \"Top\" is written; the other 3 layers of"), std::string::npos)
        << services.m_strLastMessage;
    EXPECT_FALSE(fs::exists(dir.path() / "top.map"));
}

}  // namespace
