// Writes small files of every kind through the program's own writers, as seeds for the fuzz targets.
// Usage: gesso-fuzz-seeds FOLDER. Each file is named <target>/<name>; the charset target's files
// start with the byte that picks their layout.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "companions.h"
#include "io/filepath.h"
#include "io/wstring.h"
#include "model/bitmap.h"
#include "model/charset.h"
#include "model/map.h"
#include "model/objectmap.h"
#include "model/palette.h"
#include "model/typeregistry.h"

namespace fs = std::filesystem;

namespace {

// Set by main before it calls any writer; the paths of the seeds and of the scratch folder are all
// built on it.
fs::path g_root;

// Creates the target's folder as a side effect, so callers can open the path at once. A folder
// that can't be created throws, and nothing here catches it, so the run ends there.
CFilePath PathOf(const std::string& target, const std::string& name)
{
    fs::create_directories(g_root / target);
    CFilePath path;
    path.SetNarrow((g_root / target / name).string());
    return path;
}

// A failed write is reported on stderr and the run goes on, so main still returns 0 with that seed
// absent. T needs only a SaveFile that takes a path and gives a result FAILED can test.
template <class T>
void Save(T& object, const std::string& target, const std::string& name)
{
    if (FAILED(object.SaveFile(PathOf(target, name))))
        std::fprintf(stderr, "seed %s/%s not written\n", target.c_str(), name.c_str());
}

// Up to 8 planes the value is an index, kept below 1 << planes by the modulo. From 9 planes up it
// packs three 8-bit components: pixel (3, 2) gives 120, 100 and 30. Nothing clamps them, so x must
// stay at 6 or less and y at 5 or less; x = 7 would give 280 and spill into the next component.
void Picture(CBitmapData& b, int w, int h, int planes)
{
    b.palette.MakeDefault();
    b.image.Resize(w, h, planes);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.image.SetPixel(x, y, planes >= 9 ? (x * 40) << 16 | (y * 50) << 8 | (x ^ y) * 30 : (x + 3 * y) % (1 << planes));
}

void Pictures()
{
    // The widths 5, 7 and 3 don't fill whole 4-byte rows in a format such as BMP: 5 pixels of 8
    // bits take 5 bytes, padded to 8. The true-colour row needs no padding, at 4 x 3 = 12 bytes.
    const struct { int w, h, planes; const char* name; } kinds[] = {
        {5, 3, 8, "indexed"}, {7, 2, 1, "mono"}, {3, 4, 4, "sixteen"}, {4, 3, 24, "truecolour"}};
    // Two formats share the "iff" folder, so there the extension alone keeps the files of one
    // picture apart.
    const struct { const char* target; const char* ext; } formats[] = {
        {"bmp", ".bmp"}, {"pcx", ".pcx"}, {"tga", ".tga"}, {"iff", ".lbm"}, {"iff", ".pbm"},
        {"png", ".png"}, {"xml_bitmap", ".xml"}, {"json", ".json"}};
    for (const auto& k : kinds)
        for (const auto& f : formats) {
            if (k.planes > 8 && std::string_view(f.ext) == ".pbm")
                continue;  // PBM is chunky: at most 8 planes
            // Built afresh for each format, so nothing a writer changes in the object can reach
            // the next file.
            CBitmapData b;
            Picture(b, k.w, k.h, k.planes);
            Save(b, f.target, std::string(k.name) + f.ext);
        }
}

void Screens()
{
    // A screen of every colour in turn, two to a cell.
    CBitmapData b;
    b.palette.MakeDefault();
    b.image.Resize(256, 192, 4);
    // The first factor picks one colour for each 8 x 8 cell, and the second makes a chequerboard
    // of it with colour 0. In cell (1, 1) the colour is (1 + 3) % 16 = 4: pixel (9, 8) gets 4 and
    // pixel (8, 8) gets 0.
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x)
            b.image.SetPixel(x, y, (x / 8 + y / 8 * 3) % 16 * ((x ^ y) & 1));
    Save(b, "scr", "cells.scr");
}

void CharSets()
{
    // Must keep the same entries in the same order as the table in fuzz_charset.cpp: the index
    // here becomes the seed's first byte, which the target uses to choose the extension. Were an
    // entry moved in one table only, seeds would be read as another layout.
    static const char* const kExtensions[] = {".chr", ".set", ".gbc", ".sf2", ".sf4", ".mch", ".gch",
                                              ".sch", ".sf8", ".sfb", ".cgb", ".4bpp", ".8bpp", ".pct"};
    CCharSet set;
    set.characters.resize(3);
    for (size_t i = 0; i < set.characters.size(); ++i) {
        CCharacter& c = set.characters[i];
        c.Resize(8, 8, 4);
        // Each character steps through the 16 values at its own pace: pixel 10 is 10 in the first,
        // 20 % 16 = 4 in the second and 30 % 16 = 14 in the third.
        for (size_t p = 0; p < c.PixelCount(); ++p)
            c.SetPixel(int(p % 8), int(p / 8), int32_t((p * (i + 1)) % 16));
    }
    Save(set, "xml_font", "three.xml");
    for (int e = 0; e < int(std::size(kExtensions)); ++e) {
        // The set is first saved as a plain file, since the writer knows nothing of the leading
        // byte. Its bytes are then read back, the plain file is removed, and "set<extension>" is
        // written with the index in front.
        const CFilePath raw = PathOf("charset", std::string("raw") + kExtensions[e]);
        if (FAILED(set.SaveFile(raw)))
            continue;  // a layout that is read but not written
        const std::string name = Narrow(raw.Join());
        std::ifstream in(name, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        fs::remove(name);
        std::ofstream out((g_root / "charset" / (std::string("set") + kExtensions[e])).string(), std::ios::binary);
        // The target strips this byte and hands the rest to the reader, so ".gbc" is stored as 2
        // followed by the file as saved.
        out.put(char(e));
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
}

void Maps()
{
    CMapAnimation map;
    map.maps.resize(2);
    for (CMapData& frame : map.maps) {
        frame.SetSize(3, 2);
        // The 3 x 2 frame has six cells: blocks 0 to 5, with flags 0, 1, 2, 3, 0, 1.
        for (size_t i = 0; i < frame.cells.size(); ++i) {
            frame.cells[i].block = int32_t(i);
            frame.cells[i].flags = int32_t(i % 4);
        }
    }
    map.palette.MakeDefault();
    Save(map, "map", "two-frames.map");
    Save(map, "xml_map", "two-frames.xml");
    // Pictures, maps, palettes and object maps share the "json" folder, hence the longer name: a
    // plain "two-frames.json" here and in ObjectMaps would overwrite one another.
    Save(map, "json", "two-frames-map.json");
    // The Color's planes hold one frame; the fuzz target reads the tile plane alone.
    map.maps.resize(1);
    // Set only after the three saves above, which therefore keep the map's initial system type and
    // both frames.
    map.systemtype = kSystemGameboyColor;
    Save(map, "tilemap", "one-frame.tilemap");
}

void Palettes()
{
    CPaletteData palette;
    palette.MakeDefault();
    // Gives the saved range list at least one entry.
    palette.ranges.push_back({2, 9, 4000, 1});
    Save(palette, "cop", "default.cop");
    Save(palette, "xml_palette", "default.xml");
    Save(palette, "json", "default-palette.json");
}

void ObjectMaps()
{
    CAnimation a;
    a.frames.resize(2);
    // The frames differ only in the first sprite's x, 10 and then 11; fields not set here keep
    // their initial values.
    for (int f = 0; f < 2; ++f) {
        CFrame& frame = a.frames[size_t(f)];
        frame.sprites.resize(2);
        frame.sprites[0].x = 10 + f;
        frame.sprites[1].objdefn = 1;
        frame.sprites[1].special = 3;
        frame.boxes.resize(1);
        frame.boxes[0].sizex = 16;
        frame.boxes[0].sizey = 8;
        frame.boxes[0].comment = Widen(std::string("door"));
        frame.paths.resize(1);
        frame.paths[0].points.resize(2);
        frame.paths[0].points[1].x = 5;
    }
    Save(a, "box", "two-frames.box");
    Save(a, "frk", "two-frames.frk");
    Save(a, "xml_animation", "two-frames.xml");
    Save(a, "json", "two-frames-objects.json");
}

// Files that name the companions beside them, written in a scratch folder with the companions and
// moved to their targets' seeds.
void Linked()
{
    // Lies under the root, so that the renames in move normally stay on one file system; a rename
    // can't cross to another.
    const fs::path scratch = g_root / "scratch";
    fs::create_directories(scratch);
    // Called directly, not through Companions(), which would put the files in the process's own
    // temporary folder.
    fuzzinput::WriteCompanions(scratch.string());
    auto inScratch = [&](const char* name) {
        CFilePath path;
        path.SetNarrow((scratch / name).string());
        return path;
    };
    // A file that was not written is passed over without a message. The "linked-" prefix keeps
    // these apart from the plain seeds in the same folder.
    auto move = [&](const char* name, const char* target) {
        fs::create_directories(g_root / target);
        if (fs::exists(scratch / name))
            fs::rename(scratch / name, g_root / target / (std::string("linked-") + name));
    };

    CMapAnimation map;
    map.BuildFromFiles(inScratch("a.chr"), inScratch("b.bmp"), 1, 1);
    map.maps.resize(1);
    map.maps[0].SetSize(4, 2);
    // Stays within the four characters of "a.chr": the eight cells hold 0, 1, 2, 3 twice.
    for (size_t i = 0; i < map.maps[0].cells.size(); ++i)
        map.maps[0].cells[i].block = int32_t(i % 4);
    map.SaveFile(inScratch("blocks.map"));
    move("blocks.map", "map");

    // The map editors' maps over the picture beside them, in each encoding, and a console map's.
    const std::string tileset = "<tileset firstgid=\"1\" name=\"b\" tilewidth=\"4\" tileheight=\"4\" margin=\"1\" "
                                "spacing=\"2\"><tileoffset x=\"-1\" y=\"2\"/><image source=\"b.bmp\" trans=\"000000\"/></tileset>";
    // The extra text lands inside the map tag, so it must start with a space. The stream is a
    // temporary, closed at the end of its statement, so the file is complete before move renames
    // it.
    auto tmx = [&](const std::string& name, const std::string& data, const std::string& extra) {
        std::ofstream(scratch / name) << "<?xml version=\"1.0\"?>\n<map orientation=\"orthogonal\" width=\"3\" "
                                         "height=\"2\" tilewidth=\"4\" tileheight=\"4\"" + extra + ">" + tileset +
                                             "<layer name=\"A\" width=\"3\" height=\"2\" opacity=\"0.5\" offsetx=\"3\">" +
                                             data + "</layer><objectgroup name=\"O\"><object x=\"1\" y=\"2\" width=\"3\" "
                                             "height=\"4\"/><object x=\"1\" y=\"1\"><polygon points=\"0,0 3,4\"/></object>"
                                             "</objectgroup></map>\n";
        move(name.c_str(), "tmx");
    };
    // TMX keeps flips in the top bits of a tile number: 2147483651 is 2^31 + 3, tile 3 flipped
    // horizontally, and 1073741829 is 2^30 + 5, tile 5 flipped vertically. With margin 1 and
    // spacing 2 only 2 x 2 whole tiles fit the 16 x 16 picture, numbers 1 to 4, so 5 is one past
    // the last; 0 is an empty cell.
    tmx("csv.tmx", "<data encoding=\"csv\">1,2,2147483651,0,4,1073741829</data>", "");
    tmx("xml.tmx", "<data><tile gid=\"1\"/><tile gid=\"2\"/><tile/><tile gid=\"3\"/><tile/><tile/></data>", "");
    tmx("zlib.tmx", "<data encoding=\"base64\" compression=\"zlib\">eJxjZGBgYAJiZgYIYGRgaGAB0gADIACM</data>", "");
    // The chunks start at a negative x and leave a gap: together they span x from -2 to 1 and y
    // from 0 to 1, 4 x 2 cells, against the 3 x 2 the map states.
    tmx("chunks.tmx", "<data encoding=\"csv\"><chunk x=\"-2\" y=\"0\" width=\"2\" height=\"1\">1,2</chunk>"
                      "<chunk x=\"1\" y=\"1\" width=\"1\" height=\"1\">3</chunk></data>", " infinite=\"1\"");
    // The second tile layer sits inside a group, so it is reached only by descending into the
    // nested layers.
    std::ofstream(scratch / "map.tmj")
        << R"({"type":"map","orientation":"orthogonal","width":2,"height":2,"tilewidth":4,"tileheight":4,)"
           R"("tilesets":[{"firstgid":1,"name":"b","tilewidth":4,"tileheight":4,"image":"b.bmp"}],)"
           R"("layers":[{"type":"tilelayer","name":"A","width":2,"height":2,"data":[1,2,3,0]},)"
           R"({"type":"group","name":"G","layers":[{"type":"tilelayer","name":"Frame 1","width":2,"height":2,)"
           R"("encoding":"base64","data":"AQAAAAIAAAADAAAAAAAAAA=="}]}]})";
    move("map.tmj", "tmj");

    CAnimation a;
    a.background = inScratch("b.bmp");
    a.spriteFiles = {inScratch("b.bmp")};
    a.frames.resize(1);
    a.frames[0].sprites.resize(1);
    a.frames[0].boxes.resize(1);
    a.frames[0].boxes[0].sizex = 8;
    a.SaveFile(inScratch("sprites.box"));
    a.SaveFile(inScratch("sprites.frk"));
    move("sprites.box", "box");
    move("sprites.frk", "frk");
    // Also drops the companions, so it has to follow the last save and move.
    fs::remove_all(scratch);
}

// Small files that ask for gigabytes or minutes: maps without their data, files named hundreds of
// times, boxes far larger than their picture, pictures that decode to 2^28 pixels. The names in them
// are the companions' and the input's own.
void Hostile()
{
    auto write = [](const std::string& target, const std::string& name, const std::string& bytes) {
        fs::create_directories(g_root / target);
        std::ofstream(g_root / target / name, std::ios::binary) << bytes;
    };
    using fuzzinput::IffChunk;
    // Big-endian, as IFF stores numbers, while l32 below is little-endian for BMP. The braces make
    // a string of exactly those bytes, zeros included: u16(14) is 0 and 14.
    auto u16 = [](uint32_t v) { return std::string{char(v >> 8), char(v)}; };
    auto l32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    // The separator goes between copies only, not after the last.
    auto repeat = [](const std::string& s, int n, const std::string& sep) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += (i ? sep : "") + s;
        return out;
    };
    // States a size for each map but gives no cells: one side of 16384 asks for 2^28 cells, and
    // twenty of them for over 5 billion, from a few kilobytes of text.
    auto frames = [](int n, int side) {
        std::string maps;
        for (int i = 0; i < n; ++i)
            maps += "<Map><sizex>" + std::to_string(side) + "</sizex><sizey>" + std::to_string(side) + "</sizey></Map>";
        return "<?xml version=\"1.0\" ?><MapAnimation><Maps>" + maps + "</Maps></MapAnimation>";
    };
    write("xml_map", "hostile-no-data.xml", frames(1, 16384));
    write("xml_map", "hostile-forty-frames.xml", frames(40, 4096));
    write("xml_map", "hostile-twenty-huge-frames.xml", frames(20, 16384));
    write("xml_bitmap", "hostile-no-data.xml",
          "<?xml version=\"1.0\" ?><Bitmap><Character><sizex>16384</sizex><sizey>16384</sizey>"
          "<numplanes>8</numplanes></Character></Bitmap>");
    write("xml_font", "hostile-no-data.xml",
          "<?xml version=\"1.0\" ?><Font><Characters>" +
              repeat("<Character><sizex>16384</sizex><sizey>16384</sizey><numplanes>8</numplanes></Character>", 20, "") +
              "</Characters></Font>");

    // Braces matter here: std::string{1, 0} is the two bytes 1 and 0, while the parenthesised form
    // on the next line is a count and a character.
    const std::string thdr = IffChunk("THDR", u16(1) + u16(1) + u16(1) + u16(1) + std::string{1, 0});
    const std::string body = IffChunk("BODY", std::string(1, '\0'));
    auto kids = [&](const std::string& block, const std::string& attribute) {
        return IffChunk("KIDS", block + "\r\r" + attribute + "\r" + std::string(1, '\0'));
    };
    // Each KIDS chunk takes 8 + 14 = 22 bytes, so 800 file names fit in under 9 KB.
    write("map", "hostile-kids-400.map", IffChunk("FORM", "TMAP" + thdr + repeat(kids("B.BMP", "B.BMP"), 400, "") + body));
    // The target writes its input as "input.map", so this file names itself as both block and
    // attribute file; following both names at each level would double the opens every time.
    write("map", "hostile-self-twice.map", IffChunk("FORM", "TMAP" + thdr + kids("INPUT.MAP", "INPUT.MAP") + body));

    auto frk = [&](const std::string& dkid) {
        return IffChunk("FORM", "FRAK" + IffChunk("KIDS", std::string(1, '\0')) +
                                    IffChunk("DKID", dkid + std::string(1, '\0')) + IffChunk("POSN", u16(0) + u16(10) + u16(0)));
    };
    write("frk", "hostile-pxp-300.frk", frk(repeat("C.PXP", 300, "\r")));
    // One box of "d.box" covers 32767 x 8192 = 268,427,264 pixels, so the twelve mentions add up
    // to over 3 billion.
    write("frk", "hostile-box-12.frk", frk(repeat("D.BOX", 12, "\r")));
    write("frk", "hostile-missing-2000.frk", frk(repeat("MISSING.PXP", 2000, "\r")));
    write("box", "hostile-huge-box.box",
          IffChunk("FORM", "BOXS" + IffChunk("KIDS", "B.BMP" + std::string(1, '\0')) +
                               IffChunk("POSN", u16(1) + u16(14) + u16(0) + u16(0) + u16(0) + u16(32767) + u16(8192) +
                                                    u16(0) + u16(0) + u16(0))));

    // 16384 x 16384 pixels of 8-bit run-length data that is only its end mark: 1 GB from 1080 bytes.
    std::string palette;
    // A grey ramp of 256 four-byte entries, 1024 bytes: entry 5 is 5, 5, 5, 0.
    for (uint32_t i = 0; i < 256; ++i)
        palette += l32(i * 0x010101u);
    // File header, info header and palette: 14 + 40 + 1024 = 1078, where the pixel data starts.
    // The two bytes of data make the 1080.
    const uint32_t offset = 14 + 40 + uint32_t(palette.size());
    write("bmp", "hostile-rle-16384.bmp",
          "BM" + l32(offset + 2) + l32(0) + l32(offset) + l32(40) + l32(16384) + l32(16384) + std::string{1, 0, 8, 0} +
              l32(1) + l32(2) + l32(0) + l32(0) + l32(256) + l32(0) + palette + std::string{0, 1});
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // Has to come before the calls below, which build their paths from it.
    g_root = argv[1];
    Pictures();
    Screens();
    CharSets();
    Maps();
    Palettes();
    ObjectMaps();
    Linked();
    Hostile();
    return 0;
}
