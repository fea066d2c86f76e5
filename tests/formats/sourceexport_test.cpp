// Source exports: symbols, the bytes each kind of document gives, and the text of the assemblers
// that the tests cannot run.
#include "formats/sourceexport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/charset.h"
#include "model/loaderror.h"
#include "model/map.h"
#include "model/objectmap.h"
#include "model/palette.h"
#include "model/typeregistry.h"
#include "support/scratchdir.h"

namespace {

TEST(SourceExport, SymbolsAreValidInEveryTarget)
{
    // The names show two rules. A byte that is not a letter, digit or underscore becomes one
    // underscore, so " (" in the third name gives two. An underscore goes in front when the result
    // is empty, starts with a digit, or is a word that some target reserves; "level.map" needs
    // none, and "_x" gets no second one.
    const std::pair<const char*, const char*> cases[] = {
        {"1-level.map", "_1_level_map"},
        {"level.map", "level_map"},
        {"my tiles (v2).chr", "my_tiles__v2__chr"},
        {"caf\xC3\xA9.cop", "caf___cop"},  // each byte of a non-ASCII letter
        {"", "_"},
        {"a", "_a"},        // the 6502's and Z80's accumulator
        {"HL", "_HL"},
        {"d0", "_d0"},      // a 68000 register
        {"static", "_static"},
        {"db", "_db"},      // RGBASM's keyword
        {"lda", "_lda"},    // an instruction
        {"ld", "_ld"},
        {"_x", "_x"},
    };
    for (const auto& [name, symbol] : cases)
        EXPECT_EQ(ExportSymbol(name), symbol) << name;
}

// Two lookups are tested: one by the name of a format, the other by the extension of the output
// file. Both return a pointer to a table row, or null when nothing matches.
TEST(SourceExport, FormatsAreChosenByNameOrByExtension)
{
    EXPECT_EQ(FindExportFormat("CA65")->format, ExportFormat::Ca65);
    EXPECT_EQ(FindExportFormat("z80"), nullptr);
    const std::pair<const char*, std::optional<ExportFormat>> cases[] = {
        {"a.c", ExportFormat::C},     {"a.S", ExportFormat::Ca65}, {"a.asm", ExportFormat::Wla},
        {"a.inc", ExportFormat::Gas}, {"a.bin", ExportFormat::Bin}, {"a.txt", std::nullopt},
    };
    for (const auto& [file, format] : cases) {
        CFilePath path;
        path.SetNarrow(file);
        const CExportFormatRow* row = ExportFormatFor(path);
        // A null row is turned into nullopt, so that the unknown extension .txt can stand in the
        // same table as the known ones. The capital S of "a.S" must match too.
        EXPECT_EQ(row ? std::optional(row->format) : std::nullopt, format) << file;
    }
}

// The chunks of an IFF file's FORM with this id, one after another.
std::vector<uint8_t> ChunkBodies(const std::string& file, const char* id)
{
    std::vector<uint8_t> out;
    // The walk starts at 12, past the "FORM" id, its length and the form type, four bytes each. It
    // goes on while a whole eight-byte chunk header is left.
    for (size_t p = 12; p + 8 <= file.size();) {
        // The length is big-endian. Each char goes through uint8_t first, since a signed char of
        // 0x80 or more would otherwise spread its sign bit over the higher bytes.
        const uint32_t n = uint32_t(uint8_t(file[p + 4])) << 24 | uint32_t(uint8_t(file[p + 5])) << 16 |
                           uint32_t(uint8_t(file[p + 6])) << 8 | uint8_t(file[p + 7]);
        if (file.compare(p, 4, id) == 0)
            out.insert(out.end(), file.begin() + long(p + 8), file.begin() + long(p + 8 + n));
        // A chunk of odd length is followed by a pad byte that its length does not count: n = 5
        // moves on by 8 + 5 + 1 = 14. Without this the next header would be read one byte early.
        p += 8 + n + (n & 1);
    }
    return out;
}

// The frames differ in size, 3 x 2 and 2 x 1, so a test can tell whose size an export states and
// whether the second frame follows the first without padding.
void MakeTwoFrames(CMapAnimation& map)
{
    map.maps.resize(2);
    map.maps[0].SetSize(3, 2);
    map.maps[1].SetSize(2, 1);
    for (CMapData& frame : map.maps)
        for (size_t i = 0; i < frame.cells.size(); ++i) {
            // Cell i gets block 1, 38, 75 and so on, flags 0, 1, 2 in turn and palette offset 0 or
            // 16, so a swapped cell or a lost field changes the exported words.
            frame.cells[i].block = int32_t(i * 37 + 1);
            frame.cells[i].flags = int32_t(i % 3);
            frame.cells[i].paletteOffset = 16 * int32_t(i % 2);
        }
}

TEST(SourceExport, MapCellsAreTheMapFilesCellsInTheMachinesByteOrder)
{
    ScratchDir dir;
    // One system of either byte order: the Megadrive's words are big-endian, the Super NES's
    // little-endian.
    for (const GUID* system : {&kSystemMegadrive, &kSystemSuperNES}) {
        CMapAnimation map;
        MakeTwoFrames(map);
        map.systemtype = *system;
        ASSERT_EQ(map.SaveFile(dir.Path("level.map")), S_OK);
        // Both frames have their cells in BODY chunks, and ChunkBodies joins these in file order,
        // which is the order the export must have.
        std::vector<uint8_t> body = ChunkBodies(dir.Read("level.map"), "BODY");
        CExportData data;
        ASSERT_EQ(MakeExportData(map, nullptr, &data), S_OK);
        const bool bigEndian = *system == kSystemMegadrive;
        EXPECT_EQ(data.bigEndian, bigEndian);
        // The map file holds big-endian words for both systems, so for the Super NES the two bytes
        // of every word are exchanged before the comparison.
        if (!bigEndian)
            for (size_t i = 0; i + 1 < body.size(); i += 2)
                std::swap(body[i], body[i + 1]);
        EXPECT_EQ(data.bytes, body) << data.systemName;
        // The width and height are those of the 3 x 2 frame; the 2 x 1 frame shows up in the frame
        // count alone.
        EXPECT_EQ(data.constants, (std::vector<std::pair<std::string, int64_t>>{
                                      {"_width", 3}, {"_height", 2}, {"_frames", 2}}));
    }
}

// The Color's map is its two VRAM planes: the tile bytes of every cell, then their attribute bytes,
// each array under its own symbol and size; the binary export holds the one after the other.
TEST(SourceExport, GameboyColorMapIsTwoArraysOfItsPlanes)
{
    CMapAnimation map;
    map.systemtype = kSystemGameboyColor;
    map.maps.resize(1);
    map.maps[0].SetSize(3, 1);
    // The second field is a palette offset in colours, four to a palette: 12 is palette 3, and
    // with the X flip bit 0x20 this makes 0x23.
    map.maps[0].At(0, 0) = CMapCell{5, 12, CMapCell::kHFlip, 0};                        // tile 5, attribute 0x23
    map.maps[0].At(1, 0) = CMapCell{256, 0, 0, 0};                                      // bank 1: 0x08
    // Tile 511 is 255 in bank 1, so its tile byte is 0xFF. Its attribute is priority 0x80, Y flip
    // 0x40, bank 0x08 and palette 28 / 4 = 7, together 0xCF.
    map.maps[0].At(2, 0) = CMapCell{511, 28, CMapCell::kVFlip | CMapCell::kPriority, 0};  // 0xCF
    // The path is there for the symbol, room_tilemap; no such file is on disk.
    map.filePath.SetNarrow("/x/room.tilemap");
    CExportData data;
    ASSERT_EQ(MakeExportData(map, nullptr, &data), S_OK);
    EXPECT_EQ(data.bytes, (std::vector<uint8_t>{0x05, 0x00, 0xFF, 0x23, 0x08, 0xCF}));
    EXPECT_EQ(data.wordBytes, 1);
    // splitAt is the index in bytes where the second array starts: three cells give three tile
    // bytes, then three attribute bytes.
    EXPECT_EQ(data.splitAt, 3u);

    const std::string c = ExportSource(data, ExportFormat::C, "room.h");
    EXPECT_NE(c.find("const unsigned char room_tilemap[room_tilemap_size] = {\n    0x05, 0x00, 0xFF,\n};\n"
                     "const unsigned char room_tilemap_attributes[room_tilemap_attributes_size] = {\n"
                     "    0x23, 0x08, 0xCF,\n};\n"),
              std::string::npos)
        << c;
    const std::string h = ExportCHeader(data);
    EXPECT_NE(h.find("#define room_tilemap_size 3\n#define room_tilemap_attributes_size 3\n"), std::string::npos) << h;
    EXPECT_NE(h.find("extern const unsigned char room_tilemap_attributes[room_tilemap_attributes_size];"),
              std::string::npos)
        << h;
    const std::string rgbasm = ExportSource(data, ExportFormat::Rgbasm);
    EXPECT_NE(rgbasm.find("room_tilemap::\n    db $05,$00,$FF\nroom_tilemap_attributes::\n    db $23,$08,$CF\n"),
              std::string::npos)
        << rgbasm;
    const std::string sdas = ExportSource(data, ExportFormat::Sdas);
    EXPECT_NE(sdas.find("    .globl room_tilemap_attributes\n"), std::string::npos) << sdas;
    // Another system's map stays one array of words.
    ASSERT_EQ(MakeExportData(map, TypeRegistry().FindSystem(kSystemGameboyAdvance), &data), S_OK);
    // The system passed in wins over the map's own. 0 stands for no split, and three cells of two
    // bytes each give the 6 bytes below.
    EXPECT_EQ(data.splitAt, 0u);
    EXPECT_EQ(data.bytes.size(), 6u);
}

TEST(SourceExport, CharacterSetsAreTheirSystemsFileAndWhatCannotBeMadeIsRefused)
{
    ScratchDir dir;
    CCharSet set;
    set.characters.resize(2);
    for (CCharacter& c : set.characters) {
        c.Resize(8, 8, 8);
        // The diagonal holds the values 1 to 8. The 8 does not fit in three bits, which is what
        // calls for the fourth plane.
        for (int x = 0; x < 8; ++x)
            c.SetPixel(x, x, 1 + x);  // values up to 8: four planes
    }
    set.systemtype = kSystemSuperNES;
    ASSERT_EQ(set.SaveFile(dir.Path("tiles.sf4")), S_OK);
    set.filePath = dir.Path("tiles.sf4");
    CExportData data;
    ASSERT_EQ(MakeExportData(set, nullptr, &data), S_OK);
    // With no system given, the set's own is used, and the export must equal the saved file byte
    // for byte.
    EXPECT_EQ(data.bytes, ReadBytes<std::vector<uint8_t>>(dir / "tiles.sf4"));
    EXPECT_EQ(data.symbol, "tiles_sf4");

    CFileErrorScope scope;
    // The Amiga passed here overrides the set's Super NES, so the same set that was just exported
    // is now refused.
    EXPECT_EQ(MakeExportData(set, TypeRegistry().FindSystem(kSystemAmiga), &data), E_FAIL);
    EXPECT_EQ(FileErrorReason(), "the Amiga has no character-set format; choose another system");
    CPaletteData empty;
    EXPECT_EQ(MakeExportData(empty, nullptr, &data), E_FAIL);
    EXPECT_EQ(FileErrorReason(), "it holds nothing to export");
}

TEST(SourceExport, ObjectMapBoxesAreTheBoxFilesRecords)
{
    ScratchDir dir;
    CAnimation a;
    a.frames.resize(1);
    CBox b;
    // The negative y and offsetx make sure that signed values keep their two's complement form in
    // the records.
    b.x = 10, b.y = -1, b.sizex = 6, b.sizey = 20, b.type = 3, b.offsetx = -4, b.offsety = 2;
    a.frames[0].boxes = {b, b};
    ASSERT_EQ(a.SaveFile(dir.Path("boxes.box")), S_OK);
    // POSN: count, record size 14, 0 spare bytes, then the records.
    const std::vector<uint8_t> posn = ChunkBodies(dir.Read("boxes.box"), "POSN");
    // Three words of header and two records of 14 bytes come to 34 bytes. The size is asserted
    // because the header is skipped by position further down.
    ASSERT_EQ(posn.size(), 6u + 2 * 14);
    CExportData data;
    // The Megadrive is chosen because its words are big-endian like the file's, so the records can
    // be compared without swapping.
    ASSERT_EQ(MakeExportData(a, TypeRegistry().FindSystem(kSystemMegadrive), &data), S_OK);
    // Frames 1, sprites 0, boxes 2 and the records, paths 0.
    std::vector<uint8_t> expected = {0, 1, 0, 0, 0, 2};
    expected.insert(expected.end(), posn.begin() + 6, posn.end());
    expected.insert(expected.end(), {0, 0});
    EXPECT_EQ(data.bytes, expected);
}

// A Master System palette of two colours, as each assembler the tests cannot run is given it.
TEST(SourceExport, WlaAndRgbasmSourceIsAsWritten)
{
    CPaletteData palette;
    // Red comes out as $000F and blue as $0F00: four bits a channel, with red lowest. The table is
    // filled up with zeros to 16 colours, which is 32 bytes.
    const uint32_t colours[] = {0xFF0000, 0x0000FF};
    palette.SetColours(2, colours);
    palette.filePath.SetNarrow("/x/sea.cop");
    CExportData data;
    ASSERT_EQ(MakeExportData(palette, TypeRegistry().FindSystem(kSystemGameGear), &data), S_OK);
    const std::string comment =
        "; Gesso export of \"sea.cop\": palette for the GameGear, 32 bytes of little-endian words, as its binary "
        "export holds them.\n";
    EXPECT_EQ(ExportSource(data, ExportFormat::Wla),
              comment +
                  ".DEFINE sea_cop_colours 16\n.EXPORT sea_cop_colours\n.DEFINE sea_cop_size 32\n.EXPORT sea_cop_size\n"
                  ".SECTION \"sea_cop\" FREE\nsea_cop:\n"
                  "    .dw $000F,$0F00,$0000,$0000,$0000,$0000,$0000,$0000\n"
                  "    .dw $0000,$0000,$0000,$0000,$0000,$0000,$0000,$0000\n.ENDS\n");
    EXPECT_EQ(ExportSource(data, ExportFormat::Rgbasm),
              comment +
                  "DEF sea_cop_colours EQU 16\nEXPORT sea_cop_colours\nDEF sea_cop_size EQU 32\nEXPORT sea_cop_size\n"
                  "SECTION \"sea_cop\", ROM0\nsea_cop::\n"
                  "    dw $000F,$0F00,$0000,$0000,$0000,$0000,$0000,$0000\n"
                  "    dw $0000,$0000,$0000,$0000,$0000,$0000,$0000,$0000\n");
}

TEST(SourceExport, BigEndianWordsGoAsBytesToAnAssemblerOfLittleEndianWords)
{
    CPaletteData palette;
    const uint32_t red = 0xFF0000;
    palette.SetColours(1, &red);
    CExportData data;
    ASSERT_EQ(MakeExportData(palette, TypeRegistry().FindSystem(kSystemMegadrive), &data), S_OK);
    const std::string source = ExportSource(data, ExportFormat::Ca65);
    // Red is the word $000E here. A .word would store it as $0E,$00, so the bytes are written in
    // the machine's order; the second pair is a colour of padding.
    EXPECT_NE(source.find("    .byte $00,$0E,$00,$00"), std::string::npos) << source;
    EXPECT_EQ(source.find(".word"), std::string::npos) << source;
}

TEST(SourceExport, ACExportNamedForItsHeaderWritesBoth)
{
    ScratchDir dir;
    CPaletteData palette;
    const uint32_t black = 0;
    palette.SetColours(1, &black);
    palette.filePath.SetNarrow("/x/sea.cop");
    CExportData data;
    ASSERT_EQ(MakeExportData(palette, nullptr, &data), S_OK);
    ASSERT_EQ(WriteExport(data, ExportFormat::C, dir.Path("sea.h")), S_OK);
    EXPECT_EQ(dir.Read("sea.h"), ExportCHeader(data));
    // The source must include the header under the name it was written with, so "sea.h" is passed
    // to get the same text.
    EXPECT_EQ(dir.Read("sea.c"), ExportSource(data, ExportFormat::C, "sea.h"));
}

TEST(SourceExport, ALineBreakInTheFileNameCannotEndTheHeaderComment)
{
    CPaletteData palette;
    const uint32_t black = 0;
    palette.SetColours(1, &black);
    // The line break must become a question mark, while the star may stay, as no slash follows it.
    palette.filePath.SetNarrow("/x/b\nc*.cop");
    CExportData data;
    ASSERT_EQ(MakeExportData(palette, nullptr, &data), S_OK);
    for (ExportFormat format : {ExportFormat::C, ExportFormat::Ca65, ExportFormat::Gas}) {
        const std::string source = ExportSource(data, format, "a.h");
        const std::string first = source.substr(0, source.find('\n'));
        EXPECT_NE(first.find("\"b?c*.cop\""), std::string::npos) << source;
        EXPECT_EQ(first.find("*/"), format == ExportFormat::Ca65 ? std::string::npos : first.size() - 2) << source;
    }
}

}  // namespace
