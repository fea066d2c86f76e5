// The map editors' maps: ids and flips, every layer encoding, tilesets embedded and external with
// margins and spacing, infinite maps' chunks, refusals, and console maps written and read back.
#include "formats/tmx.h"

#include <gtest/gtest.h>
#include <zlib.h>
#include <zstd.h>

#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "model/bitmap.h"
#include "model/charset.h"
#include "model/loadcontext.h"
#include "model/loaderror.h"
#include "model/map.h"
#include "model/maplayers.h"
#include "model/objectmap.h"
#include "model/typeregistry.h"
#include "support/casename.h"
#include "support/scratchdir.h"

namespace {

// Works for any case struct with a name member. GoogleTest accepts letters, digits and underscores
// in the names of generated tests, so the case names keep to these.
template <class Case>
std::string NameOfCase(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// The flips are the top three bits of a 32-bit tile id: horizontal, vertical, diagonal. They are
// or-ed onto the id and must be masked off before the tile is looked up.
constexpr uint32_t kH = 0x80000000u, kV = 0x40000000u, kD = 0x20000000u;

// A tileset picture of `count` 4 x 4 tiles in one row, tile t filled with colour 0x101010 * (t + 1),
// with margin and spacing in magenta around them.
void WriteTilesPicture(const std::filesystem::path& p, int count, int margin, int spacing)
{
    CBitmapData b;
    // Three tiles with margin 2 and spacing 1 are 4 + 12 + 2 = 18 pixels wide and 8 high. No
    // spacing follows the last tile.
    const int w = 2 * margin + count * 4 + (count - 1) * spacing, h = 2 * margin + 4;
    b.image.Resize(w, h, 24);
    // Magenta is no tile's colour, so a tile cut one pixel off shows it at its edge.
    b.image.Fill(0xFF00FF);
    for (int t = 0; t < count; ++t)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                b.image.SetPixel(margin + t * (4 + spacing) + x, margin + y, int32_t(0x101010 * (t + 1)));
    // ASSERT_EQ returns from the function it stands in, so the helper must return void, and a
    // failure here does not stop the calling test by itself.
    ASSERT_EQ(b.SaveFile(PathOf(p)), S_OK);
}

std::string LittleEndian(const std::vector<uint32_t>& ids)
{
    // The low byte comes first, as the format wants on every host: 0x80000002 gives 02 00 00 80.
    std::string bytes;
    for (uint32_t v : ids)
        for (int k = 0; k < 4; ++k)
            bytes.push_back(char(v >> (8 * k)));
    return bytes;
}

std::string Base64(std::string_view bytes)
{
    static const char d[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Three bytes become four characters, and missing bytes at the end count as zero bits with '='
    // in their place. The id 1, bytes 01 00 00 00, gives "AQAAAA==", the text that two refusal
    // cases use.
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) v |= uint8_t(bytes[i + 2]);
        out += d[(v >> 18) & 63];
        out += d[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? d[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? d[v & 63] : '=';
    }
    return out;
}

std::string Deflate(std::string_view in, int windowBits)
{
    // The zeroed structure leaves the allocator pointers null, which makes zlib use its own;
    // deflateInit2 reads them. windowBits picks the wrapper: MAX_WBITS gives a zlib stream, 16
    // more gives gzip.
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // The 64 spare bytes hold the wrapper and leave room for small inputs that do not shrink. The
    // output must fit, because deflate is called once with Z_FINISH.
    std::string out(in.size() + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // total_out is read before deflateEnd, and the unused end of the buffer is cut off so that it
    // does not get into the Base64 text.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string Zstd(std::string_view in)
{
    // ZSTD_compressBound gives the worst case, so the single call has room enough; its result, the
    // real length, then trims the buffer.
    std::string out(ZSTD_compressBound(in.size()), '\0');
    out.resize(ZSTD_compress(out.data(), out.size(), in.data(), in.size(), 3));
    return out;
}

// The <data> element of ids in one of the encodings the map editors write.
std::string DataOf(const std::vector<uint32_t>& ids, const std::string& encoding)
{
    if (encoding == "xml") {
        std::string s = "<data>";
        for (uint32_t v : ids)
            s += "<tile gid=\"" + std::to_string(v) + "\"/>";
        return s + "</data>";
    }
    if (encoding == "csv") {
        std::string s;
        // The line break after each comma makes the reader cope with white space between the
        // numbers, as editors put one after each row.
        for (uint32_t v : ids)
            s += (s.empty() ? "" : ",\n") + std::to_string(v);
        return "<data encoding=\"csv\">" + s + "</data>";
    }
    const std::string raw = LittleEndian(ids);
    // The line breaks and spaces around the text are meant: they are not part of the Base64 data
    // and must be skipped.
    if (encoding == "base64")
        return "<data encoding=\"base64\">\n   " + Base64(raw) + "\n  </data>";
    // Any name other than those handled so far ends up as Zstandard, and the name itself is
    // written as the compression attribute, so callers must pass the exact word.
    const std::string packed = encoding == "zlib" ? Deflate(raw, MAX_WBITS)
                               : encoding == "gzip" ? Deflate(raw, 16 + MAX_WBITS)
                                                    : Zstd(raw);
    return "<data encoding=\"base64\" compression=\"" + encoding + "\">" + Base64(packed) + "</data>";
}

// firstgid is 1, so id n is tile n - 1. Neither a tile count nor a picture size is given, so the
// reader has to get the columns from the picture. Some tests edit this text by searching for "
// firstgid" and the first "/>", so a change of its form must keep those matches.
std::string Tileset(const std::string& image, int margin = 0, int spacing = 0)
{
    return "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"4\" tileheight=\"4\" margin=\"" + std::to_string(margin) +
           "\" spacing=\"" + std::to_string(spacing) + "\"><image source=\"" + image + "\"/></tileset>";
}

// The extra text goes inside the start tag after the last attribute, so it must begin with a
// space, as " infinite=\"1\"" does.
std::string Map(int w, int h, const std::string& inside, const std::string& extra = {})
{
    return "<?xml version=\"1.0\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" width=\"" + std::to_string(w) +
           "\" height=\"" + std::to_string(h) + "\" tilewidth=\"4\" tileheight=\"4\"" + extra + ">" + inside + "</map>";
}

std::string Layer(const std::string& name, int w, int h, const std::string& data)
{
    return "<layer name=\"" + name + "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\">" +
           data + "</layer>";
}

struct Opened {
    // The result starts as a failure, so an Opened that was not filled cannot pass for a
    // successful load.
    HRESULT hr = E_FAIL;
    std::string reason;
    CMapAnimation map;
    std::vector<std::string> warnings;
};

// The context collects the warnings and the scope belongs to the error reason, so both are made
// before the load. The results are copied into o because both objects end with this function.
void Open(const std::filesystem::path& p, Opened& o, const std::string& layer = {})
{
    CLoadContext context;
    CFileErrorScope scope;
    // The layer name must be set before LoadFile, which picks the layer by it. An empty name takes
    // the first tile layer.
    o.map.layerName = layer;
    o.hr = o.map.LoadFile(PathOf(p));
    o.reason = FileErrorReason();
    for (const CLoadContext::CWarning& w : context.warnings)
        o.warnings.push_back(w.text);
}

class TmxTest : public testing::Test {
protected:
    // Most maps here refer to tiles.png by its bare name. It lies in the folder that Write uses,
    // because a picture is looked up from the place of the file that names it.
    void SetUp() override { WriteTilesPicture(dir.path() / "tiles.png", 3, 0, 0); }
    std::filesystem::path Write(const std::string& name, const std::string& text)
    {
        WriteBytes(dir.path() / name, text);
        return dir.path() / name;
    }
    ScratchDir dir;
};

// ---- Ids and flips

struct IdCase {
    const char* name;
    // The id as it stands in the file, with its flip bits; block and flags are what must be left
    // of it.
    uint32_t gid;
    int32_t block;
    int32_t flags;
    bool warns;
};

class TmxIds : public TmxTest, public testing::WithParamInterface<IdCase> {};

TEST_P(TmxIds, GlobalIdGivesBlockAndFlips)
{
    const IdCase& c = GetParam();
    // The second cell is a plain 1, so a warning can come from the first cell alone, and the count
    // below is 0 or 1.
    const auto p = Write("m.tmx", Map(2, 1, Tileset("tiles.png") + Layer("L", 2, 1, DataOf({c.gid, 1}, "csv"))));
    Opened o;
    Open(p, o);
    ASSERT_EQ(o.hr, S_OK) << o.reason;
    EXPECT_EQ(o.map.maps[0].At(0, 0).block, c.block);
    EXPECT_EQ(o.map.maps[0].At(0, 0).flags, c.flags);
    EXPECT_EQ(o.warnings.size(), c.warns ? 1u : 0u);
    if (c.warns) {
        // The warning must name the layer and the cell, so that the user can find the tile.
        EXPECT_NE(o.warnings[0].find("\"L\" (0, 0)"), std::string::npos) << o.warnings[0];
    }
}

// 2 with the horizontal bit is 0x80000002: masked it is 2, less the first id 1 it is block 1. Id 0
// means no tile and becomes -1. A diagonal flip has no flag in a cell, so the tile stays unturned,
// its other flip is kept and a warning is given. The hexagonal bit 0x10000000 is cleared without
// one, which leaves 3 and so block 2.
INSTANTIATE_TEST_SUITE_P(Tmx, TmxIds,
                         testing::Values(IdCase{"EmptyCellIsNoBlock", 0, -1, 0, false},
                                         IdCase{"FirstTileIsBlockZero", 1, 0, 0, false},
                                         IdCase{"HorizontalFlip", 2 | kH, 1, CMapCell::kHFlip, false},
                                         IdCase{"VerticalFlip", 3 | kV, 2, CMapCell::kVFlip, false},
                                         IdCase{"BothFlips", 2 | kH | kV, 1, CMapCell::kHFlip | CMapCell::kVFlip, false},
                                         IdCase{"DiagonalIsKeptUnturnedAndNamed", 2 | kD | kH, 1, CMapCell::kHFlip, true},
                                         IdCase{"HexagonalTurnBitIsCleared", 3 | 0x10000000u, 2, 0, false}),
                         NameOfCase<IdCase>);

// ---- Every encoding and compression, in TMX and in TMJ

class TmxEncodings : public TmxTest, public testing::WithParamInterface<const char*> {};

TEST_P(TmxEncodings, LayerDataReadsTheSameCells)
{
    // The ids cover an empty cell and both flip bits, so an encoding that lost the top byte of an
    // id would show in the flags.
    const std::vector<uint32_t> ids = {1, 2 | kH, 3 | kV, 0, 1, 2};
    const auto p = Write("m.tmx", Map(3, 2, Tileset("tiles.png") + Layer("L", 3, 2, DataOf(ids, GetParam()))));
    Opened o;
    Open(p, o);
    ASSERT_EQ(o.hr, S_OK) << o.reason;
    const std::vector<int32_t> blocks = {0, 1, 2, -1, 0, 1};
    // The cell count is asserted first, since the loop indexes six cells.
    ASSERT_EQ(o.map.maps[0].cells.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(o.map.maps[0].cells[i].block, blocks[i]) << i;
    EXPECT_EQ(o.map.maps[0].cells[1].flags, CMapCell::kHFlip);
    EXPECT_EQ(o.map.maps[0].cells[2].flags, CMapCell::kVFlip);
}

INSTANTIATE_TEST_SUITE_P(Tmx, TmxEncodings, testing::Values("xml", "csv", "base64", "zlib", "gzip", "zstd"),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

TEST_F(TmxTest, JsonMapReadsArrayAndCompressedData)
{
    const std::vector<uint32_t> ids = {1, 2 | kH, 3, 0};
    const std::string tileset = R"("tilesets":[{"firstgid":1,"name":"t","tilewidth":4,"tileheight":4,"image":"tiles.png"}])";
    const std::string head = R"({"type":"map","orientation":"orthogonal","width":2,"height":2,"tilewidth":4,"tileheight":4,)";
    // The flipped id is written as the unsigned number 2147483650, which does not fit in a signed
    // 32-bit integer, so the JSON reader must keep the full value.
    const std::string array = head + tileset + R"(,"layers":[{"type":"tilelayer","name":"A","width":2,"height":2,"data":[1,)" +
                              std::to_string(2 | kH) + R"(,3,0]}]})";
    const std::string zlib = head + tileset + R"(,"layers":[{"type":"tilelayer","name":"A","width":2,"height":2,)"
                             R"("encoding":"base64","compression":"zlib","data":")" +
                             Base64(Deflate(LittleEndian(ids), MAX_WBITS)) + "\"}]}";
    // The same map is read with either extension. It is also given once as an array of numbers and
    // once as compressed text.
    for (const auto& [name, text] : {std::pair{"a.tmj", array}, {"b.json", zlib}}) {
        Opened o;
        Open(Write(name, text), o);
        ASSERT_EQ(o.hr, S_OK) << name << ": " << o.reason;
        EXPECT_EQ(o.map.maps[0].At(1, 0).block, 1) << name;
        EXPECT_EQ(o.map.maps[0].At(1, 0).flags, CMapCell::kHFlip) << name;
        EXPECT_EQ(o.map.maps[0].At(1, 1).block, -1) << name;
    }
}

TEST_F(TmxTest, JsonOfAnotherKindIsNoMap)
{
    // The extension .json says too little, so the contents decide. This one has the type "map" but
    // also a "schema" key, and must be left alone.
    EXPECT_FALSE(IsMapLayersFile(PathOf(Write("doc.json", R"({"schema":"gesso","type":"map"})"))));
    EXPECT_FALSE(IsMapLayersFile(PathOf(Write("other.json", R"({"type":"palette"})"))));
    // The spaces around the keys and colons must not matter, so a plain text search for
    // "type":"map" would not do.
    EXPECT_TRUE(IsMapLayersFile(PathOf(Write("map.json", R"({ "type" : "map" })"))));
}

// ---- Tilesets: embedded and external, margins and spacing, the colour key

struct TilesetCase {
    const char* name;
    int margin;
    int spacing;
    const char* form;   // "embedded", "tsx", "tsj"
};

class TmxTilesets : public TmxTest, public testing::WithParamInterface<TilesetCase> {};

TEST_P(TmxTilesets, TilesAreCutWhereTheTilesetSays)
{
    const TilesetCase& c = GetParam();
    WriteTilesPicture(dir.path() / "cut.png", 3, c.margin, c.spacing);
    std::string tileset;
    if (std::string(c.form) == "embedded") {
        tileset = Tileset("cut.png", c.margin, c.spacing);
    } else if (std::string(c.form) == "tsx") {
        std::filesystem::create_directory(dir.path() / "sets");
        // A picture named in an external tileset is looked up from the tileset's own folder, here
        // sets/, and not from the map's.
        WriteTilesPicture(dir.path() / "sets" / "cut.png", 3, c.margin, c.spacing);
        std::string inner = Tileset("cut.png", c.margin, c.spacing);
        // firstgid belongs to the map's reference and not to the external file. 13 is the length
        // of the removed text with its leading space.
        inner.replace(inner.find(" firstgid=\"1\""), 13, "");
        Write("sets/t.tsx", "<?xml version=\"1.0\"?>\n" + inner);
        tileset = "<tileset firstgid=\"1\" source=\"sets/t.tsx\"/>";
    } else {
        Write("t.tsj", R"({"name":"t","tilewidth":4,"tileheight":4,"image":"cut.png","margin":)" + std::to_string(c.margin) +
                           ",\"spacing\":" + std::to_string(c.spacing) + "}");
        tileset = "<tileset firstgid=\"1\" source=\"t.tsj\"/>";
    }
    // The tiles are asked for in the order 3, 1, 2, so drawing them simply as they lie in the
    // picture would fail.
    const auto p = Write("m.tmx", Map(3, 1, tileset + Layer("L", 3, 1, DataOf({3, 1, 2 | kH}, "csv"))));
    CMapLayers layers;
    CFileErrorScope scope;
    ASSERT_EQ(LoadMapLayers(layers, PathOf(p)), S_OK) << FileErrorReason();
    ASSERT_EQ(layers.tilesets->sets.size(), 1u);
    // With margin 2 and spacing 1 the picture is 2 + 4 + 1 + 4 + 1 + 4 + 2 = 18 pixels wide and
    // must still give three columns.
    EXPECT_EQ(layers.tilesets->sets[0].columns, 3);
    // The canvas draws straight into this buffer of 12 x 4 pixels, so the buffer has to outlive
    // it.
    std::vector<uint32_t> bits(12 * 4, 0x123456);
    CCanvas canvas;
    canvas.CreateOver(bits.data(), 12, 4);
    const CMapData& m = layers.layers[0].map->maps[0];
    for (int x = 0; x < 3; ++x)
        layers.tilesets->DrawBlock(canvas, 0, 0, 12, 4, x * 4, 0, m.At(x, 0), CPaletteData());
    // The first cell is id 3, tile 2, whose colour is 0x101010 * 3 = 0x303030. The mask drops the
    // top byte, which carries no colour.
    EXPECT_EQ(bits[0] & 0xFFFFFF, 0x303030u);
    // The index is 40, column 4 of row 3: the bottom left corner of the second cell. Looking at a
    // corner finds a cut that is off by a pixel.
    EXPECT_EQ(bits[4 + 4 * 12 - 12] & 0xFFFFFF, 0x101010u);
    // Index 44 is the bottom left corner of the third cell. Its tile is one colour throughout, so
    // the horizontal flip does not alter the result.
    EXPECT_EQ(bits[8 + 3 * 12] & 0xFFFFFF, 0x202020u);
}

INSTANTIATE_TEST_SUITE_P(Tmx, TmxTilesets,
                         testing::Values(TilesetCase{"EmbeddedPlain", 0, 0, "embedded"},
                                         TilesetCase{"EmbeddedMarginAndSpacing", 2, 1, "embedded"},
                                         TilesetCase{"ExternalTsxFromItsOwnFolder", 1, 3, "tsx"},
                                         TilesetCase{"ExternalTsj", 3, 2, "tsj"}),
                         NameOfCase<TilesetCase>);

TEST_F(TmxTest, ColourKeyAndAlphaAreClear)
{
    WriteTilesPicture(dir.path() / "keyed.png", 1, 0, 0);
    std::string tileset = Tileset("keyed.png");
    // The first "/>" closes the image element, which is where the trans attribute belongs. The key
    // is the colour of the only tile, so the whole tile must be clear.
    tileset.replace(tileset.find("/>"), 2, " trans=\"101010\"/>");
    const auto p = Write("m.tmx", Map(1, 1, tileset + Layer("L", 1, 1, DataOf({1}, "csv"))));
    CMapLayers layers;
    ASSERT_EQ(LoadMapLayers(layers, PathOf(p)), S_OK);
    std::vector<uint32_t> bits(16, 0x654321);
    CCanvas canvas;
    canvas.CreateOver(bits.data(), 4, 4);
    layers.tilesets->DrawBlock(canvas, 0, 0, 4, 4, 0, 0, layers.layers[0].map->maps[0].At(0, 0), CPaletteData());
    EXPECT_EQ(bits[5] & 0xFFFFFF, 0x808080u) << "CreateOver's grey stays where the key is";
}

// ---- Infinite maps

TEST_F(TmxTest, ChunksMakeTheirUnion)
{
    // The chunks cover columns -2 and -1 of row 0, and column 1 of rows 1 and 2. Their union runs
    // from -2 to 1 and from 0 to 2, which is 4 x 3 cells, and its top left corner becomes (0, 0).
    const std::string data = "<data encoding=\"csv\"><chunk x=\"-2\" y=\"0\" width=\"2\" height=\"1\">1,2</chunk>"
                             "<chunk x=\"1\" y=\"1\" width=\"1\" height=\"2\">3,1</chunk></data>";
    // The map's own size is 0 x 0 and the layer has none, so the size must come from the chunks.
    const auto p = Write("m.tmx", Map(0, 0, Tileset("tiles.png") + "<layer name=\"L\">" + data + "</layer>", " infinite=\"1\""));
    Opened o;
    Open(p, o);
    ASSERT_EQ(o.hr, S_OK) << o.reason;
    const CMapData& m = o.map.maps[0];
    ASSERT_EQ(m.sizex, 4);
    ASSERT_EQ(m.sizey, 3);
    EXPECT_EQ(m.At(0, 0).block, 0);
    EXPECT_EQ(m.At(1, 0).block, 1);
    // Column 1 moves by 2 to column 3, because the union starts at -2.
    EXPECT_EQ(m.At(3, 1).block, 2);
    EXPECT_EQ(m.At(3, 2).block, 0);
    // No chunk covers this cell, so it must be empty, not block 0.
    EXPECT_EQ(m.At(2, 0).block, -1);
}

// ---- Layers

TEST_F(TmxTest, LayerIsChosenByNameAndTheOthersAreNamed)
{
    const auto p = Write("m.tmx", Map(1, 1, Tileset("tiles.png") + Layer("Ground", 1, 1, DataOf({1}, "csv")) +
                                                Layer("Walls", 1, 1, DataOf({3}, "csv"))));
    Opened first, walls, none;
    Open(p, first);
    ASSERT_EQ(first.hr, S_OK);
    EXPECT_EQ(first.map.maps[0].At(0, 0).block, 0);
    // Loading one layer leaves the other out, and the warning names it so that the loss is
    // noticed.
    ASSERT_EQ(first.warnings.size(), 1u);
    EXPECT_NE(first.warnings[0].find("\"Walls\""), std::string::npos);
    Open(p, walls, "Walls");
    EXPECT_EQ(walls.map.maps[0].At(0, 0).block, 2);
    Open(p, none, "Roof");
    EXPECT_EQ(none.hr, E_FAIL);
    // A name that is not in the map is an error; the first layer is not taken in its place.
    EXPECT_EQ(none.reason, "the map has no tile layer \"Roof\"");
}

TEST_F(TmxTest, ObjectLayersGoBackWithEveryAttributeAndProperty)
{
    // One object of every kind a frame can take: the sized one becomes a box, the polyline a path,
    // the point a sprite.
    const std::string objects =
        "<objectgroup name=\"Things\" offsety=\"3\"><object id=\"5\" name=\"Exit\" type=\"exit\" x=\"16\" y=\"8\" "
        "width=\"4\" height=\"2\"><properties><property name=\"to\" value=\"level2\"/></properties></object>"
        "<object id=\"6\" x=\"1.5\" y=\"2\"><polyline points=\"0,0 4,4\"/></object>"
        "<object id=\"7\" x=\"9\" y=\"9\"><point/></object></objectgroup>";
    const auto p = Write("m.tmx", Map(2, 1, Tileset("tiles.png") + Layer("L", 2, 1, DataOf({1, 2}, "csv")) + objects));
    // The XML map is written in both formats, so the tmj pass also shows that attributes and
    // properties survive the change to JSON and back.
    for (const char* out : {"out.tmx", "out.tmj"}) {
        CMapLayers layers, back;
        ASSERT_EQ(LoadMapLayers(layers, PathOf(p)), S_OK);
        ASSERT_EQ(SaveMapLayers(layers, PathOf(dir.path() / out)), S_OK);
        CFileErrorScope scope;
        ASSERT_EQ(LoadMapLayers(back, PathOf(dir.path() / out)), S_OK) << FileErrorReason();
        // The layers keep their order: the tile layer is 0, the object group 1.
        ASSERT_EQ(back.layers.size(), 2u) << out;
        const CStackLayer& things = back.layers[1];
        EXPECT_EQ(things.name, "Things");
        EXPECT_EQ(things.offsety, 3);
        ASSERT_TRUE(things.objects);
        const CFrame& f = things.objects->frames.at(0);
        ASSERT_EQ(f.boxes.size(), 1u) << out;
        EXPECT_EQ(f.boxes[0].x, 16);
        EXPECT_EQ(f.boxes[0].sizex, 4);
        ASSERT_EQ(f.paths.size(), 1u) << out;
        EXPECT_EQ(f.paths[0].points.at(1).x, 6);  // 1.5 rounds to 2, and 4 on from there
        EXPECT_EQ(f.sprites.size(), 1u);
        // A box has no place for everything an object may carry, so the layer keeps its source
        // element. The name, type and properties must come back through it.
        const CXmlNode& exit = things.source->children.at(0);
        EXPECT_EQ(exit.Text("name"), "Exit") << out;
        EXPECT_EQ(exit.Text("type"), "exit") << out;
        ASSERT_NE(exit.Child("properties"), nullptr) << out;
        EXPECT_EQ(exit.Child("properties")->children.at(0).Text("value"), "level2") << out;
    }
}

TEST_F(TmxTest, ExternalTilesetStaysItsOwnFileAndGzipIsWrittenCompressed)
{
    Write("t.tsx", "<?xml version=\"1.0\"?>\n<tileset name=\"t\" tilewidth=\"4\" tileheight=\"4\"><image source=\"tiles.png\"/></tileset>");
    // The image layer cannot be held, so it is there to cause the one warning expected below.
    const auto p = Write("m.tmx", Map(2, 1, "<tileset firstgid=\"1\" source=\"t.tsx\"/>" + Layer("L", 2, 1, DataOf({1, 3}, "csv")) +
                                                "<imagelayer name=\"Sky\"><image source=\"tiles.png\"/></imagelayer>"));
    std::filesystem::create_directory(dir.path() / "out");
    CMapLayers layers;
    {
        // The context has a block of its own, so it holds the warnings of this load alone and is
        // gone before the saves and the later loads.
        CLoadContext context;
        ASSERT_EQ(LoadMapLayers(layers, PathOf(p)), S_OK);
        ASSERT_EQ(context.warnings.size(), 1u);
        EXPECT_EQ(context.warnings[0].text, "image layers are not read: \"Sky\"");
    }
    // Both files go into the folder out, one level below the tileset, so the reference to the
    // tileset must be rewritten to start from there.
    for (const char* name : {"out/m.tmx.gz", "out/m.tmj"}) {
        ASSERT_EQ(SaveMapLayers(layers, PathOf(dir.path() / name)), S_OK);
        std::string bytes = ReadBytes(dir.path() / name);
        if (std::string(name).ends_with(".gz")) {
            ASSERT_GE(bytes.size(), 2u);
            // 1F 8B are the first two bytes of every gzip file, so this tells compressed output
            // from plain XML under a .gz name.
            EXPECT_EQ(uint8_t(bytes[0]), 0x1F);
            EXPECT_EQ(uint8_t(bytes[1]), 0x8B);
        } else {
            EXPECT_NE(bytes.find("\"source\": \"../t.tsx\""), std::string::npos) << bytes;
        }
        Opened o;
        Open(dir.path() / name, o);
        ASSERT_EQ(o.hr, S_OK) << name << ": " << o.reason;
        // Id 3 gives block 2 only if the tileset was found again through the new relative path.
        EXPECT_EQ(o.map.maps[0].At(1, 0).block, 2);
    }
}

TEST_F(TmxTest, TileObjectsShowTheirTileFromItsBottomLeft)
{
    // The tile object has its position at the bottom left corner, so with y = 12 and a height of 4
    // it covers rows 8 to 11. The point has no id, to show a sprite without a picture.
    const std::string objects = "<objectgroup name=\"O\"><object id=\"1\" gid=\"" + std::to_string(3 | kH) +
                                "\" x=\"8\" y=\"12\" width=\"4\" height=\"4\"/><object id=\"2\" x=\"1\" y=\"1\"><point/></object></objectgroup>";
    const auto p = Write("m.tmx", Map(1, 1, Tileset("tiles.png") + Layer("L", 1, 1, DataOf({1}, "csv")) + objects));
    CMapLayers layers;
    ASSERT_EQ(LoadMapLayers(layers, PathOf(p)), S_OK);
    CAnimation& a = *layers.layers.at(1).objects;
    // This fills the definitions and the palette of the object map from the tilesets, so it must
    // come before the checks on the characters.
    MakeTileSprites(*layers.tilesets, a);
    const CFrame& f = a.frames.at(0);
    ASSERT_EQ(f.sprites.size(), 2u);
    // Id 3 less the first id 1 is character 2. All three tiles of the set become characters, so
    // the tile number serves as the index.
    EXPECT_EQ(f.sprites[0].objdefn, 2);
    EXPECT_EQ(f.sprites[0].special, 2);  // the horizontal flip
    EXPECT_EQ(f.sprites[1].objdefn, -1);  // a point has no picture
    ASSERT_EQ(a.definitions.characters.size(), 3u);
    const CCharacter& tile = a.definitions.characters[2];
    ASSERT_EQ(tile.sizex, 4);
    // The offset equals the tile's height and lifts the picture above its position: 12 - 4 = 8 is
    // the top of the rectangle below.
    EXPECT_EQ(tile.offsety, 4);
    EXPECT_EQ(SpriteRect(f.sprites[0], tile), CRect(8, 8, 12, 12));
    // The character holds palette indexes, so the colour is looked up in the palette that was made
    // along with it.
    EXPECT_EQ(a.palette.ColourAt(tile.Pixel(0, 0)) & 0xFFFFFF, 0x303030u);
}

// ---- Refusals

struct RefusalCase {
    const char* name;
    std::string text;   // the map, or empty for the one each case builds below
    const char* reason;
};

class TmxRefusals : public TmxTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(TmxRefusals, FileIsRefusedWithItsReason)
{
    const RefusalCase& c = GetParam();
    Opened o;
    Open(Write("m.tmx", c.text), o);
    EXPECT_EQ(o.hr, E_FAIL);
    // The whole text is compared, because a user sees it; a change of wording has to be made in
    // the table as well.
    EXPECT_EQ(o.reason, c.reason);
}

std::string Orientation(const std::string& o)
{
    std::string m = Map(1, 1, Tileset("tiles.png") + Layer("L", 1, 1, DataOf({1}, "csv")));
    // 10 is the length of "orthogonal", and its first occurrence is the attribute in the map's
    // start tag.
    m.replace(m.find("orthogonal"), 10, o);
    return m;
}

// The lzma case carries "AQAAAA==", the valid raw id 1, so its compression is the one thing wrong.
// The same four bytes are no zlib stream, which gives the next case. The huge map would need 16000
// * 16000 * 4 = 1,024,000,000 bytes, but its data unpack to two ids, so the count must come from
// the data. In the cut-off XML the first line takes 21 characters and a line break, so byte 22 is
// where the unfinished tag starts.
INSTANTIATE_TEST_SUITE_P(
    Tmx, TmxRefusals,
    testing::Values(
        RefusalCase{"BadBase64", Map(1, 1, Tileset("tiles.png") + Layer("L", 1, 1, "<data encoding=\"base64\">AA*A</data>")),
                    "the layer \"L\" holds data that is not base64"},
        RefusalCase{"ShortData", Map(2, 2, Tileset("tiles.png") + Layer("L", 2, 2, DataOf({1, 1, 1}, "zlib"))),
                    "the layer \"L\" ends after 3 of its 4 cells"},
        RefusalCase{"ShortCsv", Map(2, 2, Tileset("tiles.png") + Layer("L", 2, 2, DataOf({1}, "csv"))),
                    "the layer \"L\" ends after 1 of its 4 cells"},
        // A huge map claimed by a few bytes: refused by what the data holds, nothing made for the claim.
        RefusalCase{"HugeClaimWithLittleData",
                    Map(16000, 16000, Tileset("tiles.png") + Layer("L", 16000, 16000, DataOf({1, 2}, "gzip"))),
                    "the layer \"L\" ends after 2 of its 256000000 cells"},
        RefusalCase{"UnknownCompression",
                    Map(1, 1, Tileset("tiles.png") + Layer("L", 1, 1, "<data encoding=\"base64\" compression=\"lzma\">AQAAAA==</data>")),
                    "the layer \"L\" has the unknown compression \"lzma\""},
        RefusalCase{"CorruptZlib",
                    Map(1, 1, Tileset("tiles.png") + Layer("L", 1, 1, "<data encoding=\"base64\" compression=\"zlib\">AQAAAA==</data>")),
                    "the layer \"L\" holds zlib data that does not decompress"},
        RefusalCase{"MissingTilesetImage", Map(1, 1, Tileset("gone.png") + Layer("L", 1, 1, DataOf({1}, "csv"))),
                    "the picture \"gone.png\" of the tileset \"t\" is not there"},
        RefusalCase{"MissingExternalTileset",
                    Map(1, 1, "<tileset firstgid=\"1\" source=\"gone.tsx\"/>" + Layer("L", 1, 1, DataOf({1}, "csv"))),
                    "the tileset \"gone.tsx\" is not there"},
        RefusalCase{"ImageCollection",
                    Map(1, 1, "<tileset firstgid=\"1\" name=\"c\" tilewidth=\"4\" tileheight=\"4\"><tile id=\"0\"><image source=\"a.png\"/></tile></tileset>" +
                                  Layer("L", 1, 1, DataOf({1}, "csv"))),
                    "the tileset \"c\" is a collection of images; Gesso reads tilesets cut from one picture"},
        RefusalCase{"Isometric", Orientation("isometric"), "it is an isometric map; Gesso reads orthogonal maps only"},
        RefusalCase{"Staggered", Orientation("staggered"), "it is a staggered map; Gesso reads orthogonal maps only"},
        RefusalCase{"Hexagonal", Orientation("hexagonal"), "it is a hexagonal map; Gesso reads orthogonal maps only"},
        RefusalCase{"CutOffXml", "<?xml version=\"1.0\"?>\n<map orientation=\"orthogonal\" width=\"1\"",
                    "the XML breaks off at byte 22"}),
    NameOfCase<RefusalCase>);

TEST_F(TmxTest, LoadAllowanceHolds)
{
    // Two layers of a million cells each pass an allowance of a million.
    const std::vector<uint32_t> ids(1000 * 1000, 1);
    // A million equal ids compress to very little, so the file is small and the size appears only
    // when it is unpacked.
    const std::string data = DataOf(ids, "zstd");
    const auto p = Write("m.tmx", Map(1000, 1000, Tileset("tiles.png") + Layer("A", 1000, 1000, data) + Layer("B", 1000, 1000, data)));
    CLoadContext context;
    // The allowance must be set before the load. Together the layers have 2,000,000 cells against
    // the 1,500,000 set here, while one of them alone has 1,000,000.
    context.allowance = 1500 * 1000;
    CFileErrorScope scope;
    CMapAnimation map;
    EXPECT_EQ(map.LoadFile(PathOf(p)), E_FAIL);
    // E_FAIL could have other causes; this flag shows that the allowance was what ended the load.
    EXPECT_TRUE(context.passed);
}

// ---- Console maps written and read back

// A Megadrive map of 4 x 2 cells over a set of four 8 x 8 characters, two frames, with flips,
// palette offsets 0 and 16, priority and an attribute.
void MakeConsoleMap(const std::filesystem::path& folder, CMapAnimation& map)
{
    CCharSet set;
    set.systemtype = kSystemMegadrive;
    set.characters.resize(4);
    for (size_t i = 0; i < 4; ++i) {
        set.characters[i].Resize(8, 8, 4);
        // Character i starts its diagonal pattern at value i, so no two characters are alike and a
        // mixed-up tile is noticed. The remainder keeps the values within four planes.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                set.characters[i].SetPixel(x, y, int32_t((x + y + int(i)) % 16));
    }
    // The set has to be on disk before BuildFromFiles, which reads it by its path.
    ASSERT_EQ(set.SaveFile(PathOf(folder / "blocks.sch")), S_OK);
    ASSERT_EQ(map.BuildFromFiles(PathOf(folder / "blocks.sch"), CFilePath(), 1, 1), S_OK);
    std::vector<uint32_t> colours(32);
    // The colours are all different: the largest factor, 31, gives 217, 155 and 93 in the three
    // channels, so none runs over into the next.
    for (size_t i = 0; i < 32; ++i)
        colours[i] = 0xFF000000u | uint32_t(i * 0x070503);
    // 32 colours are needed because cells at offset 16 use the second sixteen.
    map.palette.SetColours(32, colours.data());
    map.speed = 12.5;
    map.maps.resize(2);
    for (size_t f = 0; f < 2; ++f) {
        map.maps[f].SetSize(4, 2);
        for (int i = 0; i < 8; ++i) {
            CMapCell& c = map.maps[f].cells[size_t(i)];
            // The second frame is shifted by one block, so a frame that was lost or written twice
            // would change the bytes.
            c.block = (i + int(f)) % 4;
            c.paletteOffset = i % 3 == 0 ? 16 : 0;
            // Odd cells flip horizontally, cells 1 and 5 vertically as well, and cell 5 also has
            // priority. Cells 0, 3 and 6 have offset 16, so flips and palettes meet in different
            // combinations.
            c.flags = (i % 2 ? CMapCell::kHFlip : 0) | (i % 4 == 1 ? CMapCell::kVFlip : 0) | (i == 5 ? CMapCell::kPriority : 0);
        }
    }
    // A single cell of the second frame has an attribute, so that a writer which looks at the
    // first frame alone is caught.
    map.maps[1].cells[2].attribute = 3;
}

TEST_F(TmxTest, ConsoleMapComesBackWithTheSameMapBytes)
{
    CMapAnimation map;
    MakeConsoleMap(dir.path(), map);
    ASSERT_EQ(map.SaveFile(PathOf(dir.path() / "level.map")), S_OK);
    // These bytes are the measure for both formats. They are taken from the saved file because the
    // map is loaded from it again for each pass.
    const std::string before = ReadBytes(dir.path() / "level.map");
    for (const char* name : {"level.tmx", "level.tmj"}) {
        CMapAnimation from, back;
        {
            // The context ends with this block, so the load of the written file further down
            // starts with a new one.
            CLoadContext context;
            ASSERT_EQ(from.LoadFile(PathOf(dir.path() / "level.map")), S_OK);
        }
        CFileErrorScope scope;
        ASSERT_EQ(from.SaveFile(PathOf(dir.path() / name)), S_OK) << FileErrorReason();
        // A tile picture has its colours fixed, so the set is written once for each palette offset
        // in use: this one for offset 0, the next for 16.
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "level-blocks.png"));
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "level-blocks+16.png"));
        {
            CLoadContext context;
            ASSERT_EQ(back.LoadFile(PathOf(dir.path() / name)), S_OK) << FileErrorReason();
        }
        ASSERT_EQ(back.maps.size(), 2u) << name;
        ASSERT_EQ(back.SaveFile(PathOf(dir.path() / "again.map")), S_OK);
        // Comparing whole files covers whatever the map format stores, so something the editors'
        // formats have no field for must have been carried along in another way.
        EXPECT_EQ(ReadBytes(dir.path() / "again.map"), before) << name;
    }
}

}  // namespace
