// The JSON form: every kind through JSON and back to the same XML, the fixtures byte for byte,
// both forms of cells, recognition by content, and malformed files refused with their place.
#include "formats/jsonform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/bitmap.h"
#include "model/charset.h"
#include "model/documentkind.h"
#include "model/loaderror.h"
#include "model/map.h"
#include "model/objectmap.h"
#include "model/palette.h"
#include "model/typeregistry.h"
#include "support/casename.h"
#include "support/scratchdir.h"

namespace {

std::string Fixture(const std::string& name) { return std::string(GESSO_FIXTURES) + "/json/" + name; }

CFilePath FixturePath(const std::string& name) { return PathOf(Fixture(name)); }

// Saves `model` as XML, reads that back, goes through JSON into a fresh model and writes XML again.
template <class T>
void ExpectSameXmlThroughJson(T& model, const ScratchDir& dir)
{
    // The XML text is the yardstick. The models are not compared member by member, so a member
    // that the XML form does not hold would go unnoticed. A failing ASSERT leaves this helper and
    // not the calling test, so the bitmap loop goes on with its next depth.
    ASSERT_EQ(model.SaveFile(dir.Path("a.xml")), S_OK);
    T first;
    ASSERT_EQ(first.LoadFile(dir.Path("a.xml")), S_OK);
    ASSERT_EQ(first.SaveFile(dir.Path("b.json")), S_OK);
    T second;
    CFileErrorScope scope;
    ASSERT_EQ(second.LoadFile(dir.Path("b.json")), S_OK) << FileErrorReason();
    ASSERT_EQ(second.SaveFile(dir.Path("c.xml")), S_OK);
    EXPECT_EQ(dir.Read("c.xml"), dir.Read("a.xml")) << dir.Read("b.json");
}

TEST(JsonForm, PalettesGoThroughJsonToTheSameXml)
{
    ScratchDir dir;
    CPaletteData palette;
    // 0x12345678 has bits set above the low 24, which six hexadecimal digits could not carry; the
    // other three colours fit in them.
    const uint32_t colours[] = {0x000000, 0xFF8000, 0x12345678, 0xFFFFFF};
    palette.SetColours(4, colours);
    palette.ranges = {{1, 3, 4096, 1}, {0, 2, 0, 2}};
    ExpectSameXmlThroughJson(palette, dir);
}

TEST(JsonForm, BitmapsOfIndexesAndOfColoursGoThroughJsonToTheSameXml)
{
    ScratchDir dir;
    // Up to 8 planes a pixel holds an index and at 24 a colour, so the loop covers both kinds of
    // pixel.
    for (int planes : {4, 8, 24}) {
        CBitmapData b;
        b.gridx = 3, b.gridy = 5;
        b.palette.MakeDefault();
        b.image.Resize(5, 3, planes);
        b.image.offsetx = -2, b.image.offsety = 7;
        // The pixels of one image all differ, so a moved one shows. An index is x + 5 * y, at most
        // 4 + 10 = 14, which fits 4 planes without wrapping. The largest colour is 0x102030 * 5 +
        // 2 = 0x50A0F2, within 24 bits.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                b.image.SetPixel(x, y, planes > 8 ? int32_t(0x102030 * (x + 1) + y) : (x + 5 * y) % (1 << planes));
        ExpectSameXmlThroughJson(b, dir);
    }
}

TEST(JsonForm, MapsWithTheirBlockFileGoThroughJsonToTheSameXml)
{
    ScratchDir dir;
    CCharSet set;
    set.characters.resize(2);
    for (CCharacter& c : set.characters)
        c.Resize(8, 8, 4);
    ASSERT_EQ(set.SaveFile(dir.Path("tiles.sch")), S_OK);
    CMapAnimation map;
    ASSERT_EQ(map.BuildFromFiles(dir.Path("tiles.sch"), CFilePath(), 1, 1), S_OK);
    map.systemtype = kSystemMegadrive;
    map.speed = 12.5;
    map.palette.MakeDefault();
    map.maps.resize(2);
    // The frames differ in size, 6 cells and 4, and each has to keep its own. A .map file would
    // bring both back at the largest size.
    map.maps[0].SetSize(3, 2);
    map.maps[1].SetSize(1, 4);
    // The values change from cell to cell. Cell 5 of the first frame gets block 15, then 16, then
    // 25 & 0x10F = 9, then 2.
    for (CMapData& frame : map.maps)
        for (size_t i = 0; i < frame.cells.size(); ++i)
            frame.cells[i] = {int32_t(i * 3), int32_t(i % 2) * 16, int32_t(i * 5) & 0x10F, int32_t(i % 3)};
    ExpectSameXmlThroughJson(map, dir);
}

TEST(JsonForm, ObjectMapsGoThroughJsonToTheSameXml)
{
    ScratchDir dir;
    CAnimation a;
    a.gridx = 16, a.gridy = 4, a.speed = 7.25;
    const uint32_t colours[] = {0x000000, 0xFFFF00};
    a.palette.SetColours(2, colours);  // edited here, so saved with the map
    // Frame 1 gets no objects: an empty frame has to keep its place between the other two.
    a.frames.resize(3);
    CSprite s;
    s.x = -5, s.y = 40, s.z = 2, s.objdefn = 7, s.paletteoffset = 16, s.special = 3, s.attribute = 9;
    // The three characters outside ASCII take two, three and four bytes in UTF-8. The last is a
    // surrogate pair in char16_t, so a conversion unit by unit would break it.
    s.comment = u"h\u00E9llo \u2603 \U0001F600";
    s.script = u"go(\"left\")\n";
    // The members from x to type hold nine different values, so that two exchanged ones change the
    // XML.
    CBox b;
    b.x = 1, b.y = 2, b.z = 3, b.sizex = 4, b.sizey = 5, b.sizez = 6, b.offsetx = -7, b.offsety = 8, b.type = 9,
    b.shape = 2;
    CPath p;
    p.type = 4, p.objdefn = 1, p.speed = 1.5;
    p.points.resize(2);
    p.points[1].x = 30, p.points[1].y = -3, p.points[1].z = 1;
    a.frames[0].sprites = {s, s};
    a.frames[0].boxes = {b};
    a.frames[2].paths = {p};
    ExpectSameXmlThroughJson(a, dir);
}

// A small file of each kind, read and written again: the form stays as it is.
TEST(JsonForm, FixturesOfEveryKindAreWrittenBackByteForByte)
{
    ScratchDir dir;
    const std::pair<const char*, DocumentKind> kinds[] = {
        {"palette.json", DocumentKind::Palette}, {"bitmap.json", DocumentKind::Bitmap},
        {"map.json", DocumentKind::Map},         {"objectmap.json", DocumentKind::ObjectMap}};
    for (const auto& [name, kind] : kinds) {
        ASSERT_EQ(ChooseDocumentKind(FixturePath(name)), kind) << name;
        std::unique_ptr<CDataObject> model = MakeDocumentModel(kind);
        CFileErrorScope scope;
        ASSERT_EQ(model->LoadFile(FixturePath(name)), S_OK) << name << ": " << FileErrorReason();
        ASSERT_EQ(model->SaveFile(dir.Path(name)), S_OK) << name;
        // The fixture must have the writer's own layout down to spaces and line ends; one edited
        // by hand into another layout fails here even if it loads.
        EXPECT_EQ(dir.Read(name), ReadBytes(Fixture(name))) << name;
    }
    // What the files say is what the models hold.
    CMapAnimation map;
    // Equal bytes would not reveal a reader and a writer that exchange the same two members, so
    // some values are checked in the models.
    ASSERT_EQ(map.LoadFile(FixturePath("map.json")), S_OK);
    EXPECT_EQ(map.systemtype, kSystemMegadrive);
    ASSERT_EQ(map.maps.size(), 2u);
    // At takes the column first: this is the second cell of the top row, which the compact form
    // writes as [2, 0, 5, 3], the two flags making 5.
    EXPECT_EQ(map.maps[0].At(1, 0), (CMapCell{2, 0, CMapCell::kVFlip | CMapCell::kPriority, 3}));
    EXPECT_EQ(map.maps[0].At(1, 1), (CMapCell{7, 32, 256, 1}));
    EXPECT_EQ(map.maps[0].At(0, 1).flags, CMapCell::kTransparent);
    CAnimation objects;
    ASSERT_EQ(objects.LoadFile(FixturePath("objectmap.json")), S_OK);
    ASSERT_EQ(objects.frames.size(), 2u);
    EXPECT_EQ(objects.frames[0].sprites.at(0).script, u"caf\u00E9");
    EXPECT_EQ(objects.frames[0].boxes.at(0).offsety, -4);
    EXPECT_EQ(objects.frames[0].paths.at(0).points.at(1).x, 32);
    CPaletteData palette;
    ASSERT_EQ(palette.LoadFile(FixturePath("palette.json")), S_OK);
    EXPECT_EQ(palette.count, 4);
    EXPECT_EQ(palette.colours[1], 0xFF8000u);
    EXPECT_EQ(palette.colours[3], 0x12345678u);
}

TEST(JsonForm, CompactCellsReadAsTheSameCells)
{
    ScratchDir dir;
    CMapAnimation map;
    ASSERT_EQ(map.LoadFile(FixturePath("map.json")), S_OK);
    // The cell form is a setting that outlasts this test. The result of the save is checked after
    // the form is set back, because a failing ASSERT returns at once and would leave arrays on for
    // the test that compares fixture bytes.
    SetJsonCellForm(JsonCellForm::Arrays);
    const HRESULT saved = map.SaveFile(dir.Path("compact.json"));
    SetJsonCellForm(JsonCellForm::Objects);
    ASSERT_EQ(saved, S_OK);
    EXPECT_NE(dir.Read("compact.json").find("[[1, 16, 2, 0], [2, 0, 5, 3]],"), std::string::npos)
        << dir.Read("compact.json");
    CMapAnimation compact;
    // The form is back at Objects by now, so the reader has to tell arrays from objects by itself.
    ASSERT_EQ(compact.LoadFile(dir.Path("compact.json")), S_OK);
    ASSERT_EQ(compact.maps.size(), map.maps.size());
    for (size_t f = 0; f < map.maps.size(); ++f)
        EXPECT_EQ(compact.maps[f].cells, map.maps[f].cells);
}

TEST(JsonForm, OnlyTheFormIsRecognisedByContent)
{
    ScratchDir dir;
    const std::pair<const char*, DocumentKind> cases[] = {
        {R"({"schema": 1, "kind": "palette", "colours": []})", DocumentKind::Palette},
        {R"({"kind": "objectmap", "frames": [], "schema": 1})", DocumentKind::ObjectMap},
        // A Tiled map is JSON of another form, and a map all the same.
        {R"({"type": "map", "tiledversion": "1.10.1", "layers": [], "width": 4})", DocumentKind::Map},
        {R"({"type": "tileset", "name": "ground"})", DocumentKind::None},
        {R"({"schema": 1, "kind": "sprite"})", DocumentKind::None},
        {"not json", DocumentKind::None},
    };
    for (const auto& [text, kind] : cases) {
        // Each text goes under the same name, so the name cannot give the kind away.
        dir.Write("x.json", text);
        EXPECT_EQ(ChooseDocumentKind(dir.Path("x.json")), kind) << text;
    }
}

// One file that has to be refused. The name becomes part of the test's name, and the reason is the
// whole message, compared word for word.
struct CMalformed {
    const char* name;
    std::string text;
    const char* reason;
};

std::string MapOf(const std::string& frame)
{
    return R"({"schema": 1, "kind": "map", "frames": [)" + frame + "]}";
}

// A place is the path to the member, so cells[0][1] is row 0, cell 1. 4294967296 needs 33 bits and
// would become 0 if cut to 32. 1e30 is read as a number and refused by its range, while 1e999
// overflows in the parser and gets a line and column. In DeepNesting 44 characters stand before
// the first bracket and the object around them is level 1, so the 64th bracket, at column 44 + 64
// = 108, opens level 65.
const CMalformed kMalformed[] = {
    {"WrongType", MapOf(R"({"width": 2, "height": 1, "cells": [[{"block": 1}, {"block": "x"}]]})"),
     "frames[0].cells[0][1].block: a whole number from -2147483648 to 2147483647 is wanted, not the text \"x\""},
    {"MissingMember", MapOf(R"({"width": 1, "cells": []})"), "frames[0]: the member \"height\" is missing"},
    {"HugeNumber", R"({"schema": 1, "kind": "palette", "colours": [], "ranges": [{"first": 4294967296}]})",
     "ranges[0].first: a whole number from -2147483648 to 2147483647 is wanted, not 4294967296"},
    {"NumberPastEveryInteger", R"({"schema": 1, "kind": "palette", "colours": [], "ranges": [{"rate": 1e30}]})",
     "ranges[0].rate: a whole number from -2147483648 to 2147483647 is wanted, not 1e+30"},
    {"NumberPastEveryDouble", R"({"schema": 1, "kind": "palette", "colours": [], "ranges": [{"rate": 1e999}]})",
     "it is not JSON: line 1, column 73: number overflow parsing '1e999'"},
    {"TooWide", MapOf(R"({"width": 40000, "height": 1, "cells": [[]]})"),
     "frames[0].width: a whole number from 0 to 32768 is wanted, not 40000"},
    {"RowsShort", MapOf(R"({"width": 1, "height": 2, "cells": [[{"block": 0}]]})"),
     "frames[0].cells: the map is 2 rows high, not 1"},
    {"BadColour", R"({"schema": 1, "kind": "palette", "colours": ["#12345"]})",
     "colours[0]: a colour \"#RRGGBB\" is wanted, not the text \"#12345\""},
    {"NotAnObject", R"({"schema": 1, "kind": "bitmap", "image": [1, 2]})", "image: an object is wanted, not a list"},
    {"NewerSchema", R"({"schema": 2, "kind": "palette", "colours": []})",
     "schema: the form's version 2 is newer than this program reads (1)"},
    {"DeepNesting", R"({"schema": 1, "kind": "palette", "colours": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
     "line 1, column 108: lists and objects nest deeper than 64"},
    {"CutShort", R"({"schema": 1, "kind": "palette", "colours": ["#000000")",
     "it is not JSON: parse error at line 1, column 55: syntax error while parsing array - unexpected end of input; "
     "expected ']'"},
};

class JsonMalformed : public testing::TestWithParam<CMalformed> {};

TEST_P(JsonMalformed, IsRefusedNamingThePlace)
{
    ScratchDir dir;
    dir.Write("bad.json", GetParam().text);
    const CFilePath path = dir.Path("bad.json");
    CFileErrorScope scope;
    // Even a text that is cut short or holds 1e999 has to be recognised first, since a null model
    // ends the test. The refusal is then LoadFile's own.
    std::unique_ptr<CDataObject> model = MakeDocumentModel(ChooseDocumentKind(path));
    ASSERT_NE(model, nullptr) << FileErrorReason();
    EXPECT_EQ(model->LoadFile(path), E_FAIL);
    EXPECT_EQ(FileErrorReason(), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Files, JsonMalformed, testing::ValuesIn(kMalformed),
                         [](const testing::TestParamInfo<CMalformed>& info) { return std::string(info.param.name); });

TEST(JsonForm, TheWrongKindIsRefused)
{
    CMapAnimation map;
    CFileErrorScope scope;
    EXPECT_EQ(map.LoadFile(FixturePath("palette.json")), E_FAIL);
    EXPECT_EQ(FileErrorReason(), "kind: it holds a palette, not a map");
}

}  // namespace
