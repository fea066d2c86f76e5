// Exports for the tool chains: a document's bytes as C, assembler source (ca65, WLA-DX, sdas, GNU as,
// RGBASM) or a binary file, the same bytes in every form.
#include "formats/sourceexport.h"

#include <algorithm>
#include <cstdio>

#include "formats/charsetfile.h"
#include "formats/objectmapfile.h"
#include "io/binaryfile.h"
#include "model/bitmap.h"
#include "model/charset.h"
#include "model/colourwords.h"
#include "model/loaderror.h"
#include "model/map.h"
#include "model/objectmap.h"
#include "model/palette.h"
#include "model/typeregistry.h"

namespace {

// Turns a document in memory into a flat run of bytes with a symbol and some counts, then prints
// it as C or assembler text or writes it raw. MakeExportData picks the target system and a builder
// by the document's class, and the builder fills one CExportData; the writing half works from that
// structure alone. The bytes are already in their final order by then, so a printer just decides
// whether to show them singly or as words. The printers share Arrays and AllConstants, which keeps
// each array's symbol, length and "_size" constant in agreement. MakeExportData must succeed
// before its data is handed to WriteExport.
constexpr int kBufferSize = 4096;
// 16 bytes or 8 words: a full line covers the same 16 bytes of data either way.
constexpr int kBytesPerLine = 16;
constexpr int kWordsPerLine = 8;

// The order matters twice: it is the order of the lists, and ExportFormatFor takes the first row
// whose extension matches. sdas and RGBASM have a null extension because ".s" and ".asm" already
// choose ca65 and WLA-DX, so those two are reached by name alone.
constexpr CExportFormatRow kFormats[] = {
    {ExportFormat::C, "c", ".c", "C (.c and .h)"},
    {ExportFormat::Ca65, "ca65", ".s", "ca65 (.s)"},
    {ExportFormat::Wla, "wla", ".asm", "WLA-DX (.asm)"},
    {ExportFormat::Sdas, "sdas", nullptr, "sdas, the sdcc assemblers (.s)"},
    {ExportFormat::Gas, "gas", ".inc", "GNU as (.inc)"},
    {ExportFormat::Rgbasm, "rgbasm", nullptr, "RGBASM (.asm)"},
    {ExportFormat::Bin, "bin", ".bin", "Binary (.bin)"},
};

// ASCII letters only and free of the locale, so symbols, guards and format names come out alike on
// every machine.
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool SameNoCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal is given no end for b and would read past a
    // shorter one.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

// Words no symbol may be: C's keywords and the register names the assemblers take as operands.
constexpr const char* kReserved[] = {
    "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else", "enum",
    "extern", "float", "for", "goto", "if", "inline", "int", "long", "register", "restrict", "return",
    "short", "signed", "sizeof", "static", "struct", "switch", "typedef", "union", "unsigned", "void",
    "volatile", "while", "bool", "true", "false",
    // 6502, 65816, Z80 and LR35902 registers and conditions
    "a", "x", "y", "s", "b", "c", "d", "e", "h", "l", "f", "i", "r", "af", "bc", "de", "hl", "sp", "pc",
    "ix", "iy", "ixh", "ixl", "iyh", "iyl", "nz", "z", "nc", "po", "pe", "p", "m", "hli", "hld",
    // 68000 and ARM registers
    "d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7",
    "sr", "ccr", "usp", "r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11",
    "r12", "r13", "r14", "r15", "lr", "ip", "fp", "sl", "sb",
    // RGBASM's keywords, which stand at the start of a line where a label does
    "db", "dw", "dl", "ds", "def", "equ", "equs", "rb", "rw", "section", "export", "global", "include",
    "incbin", "macro", "endm", "rept", "endr", "endc", "elif", "union", "nextu", "endu", "load", "endl",
    "charmap", "opt", "purge", "redef", "println", "print", "shift", "assert", "fail", "warn", "bank",
    "high", "low", "align", "fragment", "rsreset", "rsset", "pushs", "pops", "pusho", "popo",
    // 6502 and 65816 instructions
    "adc", "and", "asl", "bcc", "bcs", "beq", "bit", "bmi", "bne", "bpl", "brk", "bvc", "bvs", "clc",
    "cld", "cli", "clv", "cmp", "cpx", "cpy", "dec", "dex", "dey", "eor", "inc", "inx", "iny", "jmp",
    "jsr", "lda", "ldx", "ldy", "lsr", "nop", "ora", "pha", "php", "pla", "plp", "rol", "ror", "rti",
    "rts", "sbc", "sec", "sed", "sei", "sta", "stx", "sty", "tax", "tay", "tsx", "txa", "txs", "tya",
    "bra", "stz", "phx", "phy", "plx", "ply", "rep", "sep", "xba", "xce", "jml", "jsl", "rtl", "mvn", "mvp",
    // Z80 and Gameboy instructions
    "ld", "ldi", "ldd", "ldir", "lddr", "ldh", "push", "pop", "ex", "exx", "add", "sub", "or",
    "xor", "cp", "cpl", "neg", "ccf", "scf", "halt", "di", "ei", "im", "rlca", "rla", "rrca", "rra",
    "rlc", "rl", "rrc", "rr", "sla", "sra", "srl", "sll", "swap", "set", "res", "jp", "jr", "djnz",
    "call", "ret", "reti", "retn", "rst", "in", "out", "daa", "stop", "otir", "inir",
};

// Keeps the low 16 bits and drops the rest, so -1 goes out as FF FF. 0x1234 becomes 12 34 when
// bigEndian is set, else 34 12.
void PutWord(std::vector<uint8_t>& out, uint32_t value, bool bigEndian)
{
    const uint8_t hi = uint8_t(value >> 8), lo = uint8_t(value);
    out.push_back(bigEndian ? hi : lo);
    out.push_back(bigEndian ? lo : hi);
}

// The name without its directory; the extension carries its own dot. It serves for the symbol, the
// comment and the #include of a C source.
std::string FileNameOf(const CFilePath& path) { return Narrow(path.name) + Narrow(path.extension); }

// The document's system, or the one asked for.
const CSystemRecord& SystemFor(const CSystemRecord* asked, const GUID& own)
{
    // A system asked for wins over the document's own, which is then not even looked up.
    if (asked)
        return *asked;
    const CSystemRecord* found = TypeRegistry().FindSystem(own);
    // A system the registry does not know falls back to the record of kSystemUnknown. That record
    // has to be registered, since the result is dereferenced here.
    return found ? *found : *TypeRegistry().FindSystem(kSystemUnknown);
}

// The colours the machine's palette memory holds: all its sub-palettes, or its palette size.
int64_t MachineColours(const CSystemLimits& limits)
{
    // The product is taken in 64 bits, and a system with no sub-palette count is counted as having
    // one. A palette size of 4 with 8 sub-palettes of 4 gives max(4, 32) = 32.
    return std::max<int64_t>(limits.paletteSize, int64_t(limits.subPaletteSize) * std::max(limits.subPalettes, 1));
}

void PaletteData(const CPaletteData& palette, const CSystemRecord& system, CExportData* data)
{
    const CColourWord& word = system.limits.colourWord;
    // The smaller of count and capacity bounds n, so no colour is read beyond the storage even if
    // count claims more.
    const int64_t n = std::min(palette.count, palette.capacity), most = MachineColours(system.limits);
    const CPaletteData* exported = &palette;
    // Declared outside the branch because exported may point to it until the last line of the
    // function.
    CPaletteData held;
    if (n > most) {
        // The document's palette is left untouched: the first colours are copied into held and the
        // export is made from that.
        held.SetColours(int(most), palette.colours.get());
        exported = &held;
        const CSystemLimits& l = system.limits;
        // The sub-palettes are mentioned only when their product is the limit itself, not when the
        // plain palette size was the larger of the two.
        const std::string subs = l.subPaletteSize > 0 && int64_t(l.subPaletteSize) * l.subPalettes == most
                                     ? " (" + std::to_string(l.subPalettes) + " sub-palettes of " +
                                           std::to_string(l.subPaletteSize) + ")"
                                     : std::string();
        // The range is zero-based and inclusive: with room for 32 and 40 colours in the document,
        // it says "colours 32 to 39 of the 40 are left out".
        data->warnings.push_back("the " + system.name + " holds " + std::to_string(most) + " colours" + subs +
                                 "; colours " + std::to_string(most) + " to " + std::to_string(n - 1) + " of the " +
                                 std::to_string(n) + " are left out");
    }
    data->what = "palette";
    data->bytes = PaletteWords(*exported, system);
    // A colour unit of any size but 2 is exported as plain bytes.
    data->wordBytes = word.unitBytes == 2 ? 2 : 1;
    data->bigEndian = word.bigEndian;
    // Counted from the exported palette, as the bytes are, so the constant never includes colours
    // that were cut off.
    data->constants = {{"_colours", PaddedColourCount(*exported, system)}};
}

HRESULT CharSetData(const CCharSet& set, const CSystemRecord& system, CExportData* data)
{
    // The extension stands for the file format: a null one means there is none for this system,
    // and both refusals below depend on it.
    const char* extension = CharSetExtensionFor(set, system.guid);
    // A set or picture of no system says so, rather than "the Unknown".
    if (!extension && system.guid == kSystemUnknown)
        return RefuseFile("it names no target system, whose character-set file the export writes; choose one");
    if (!extension)
        return RefuseFile("the " + system.name + " has no character-set format; choose another system");
    // The bytes are those of the system's own character-set file. wordBytes keeps its default of
    // 1, so they are always printed singly.
    if (HRESULT hr = CharSetFileBytes(set, extension, &data->bytes); FAILED(hr))
        return hr;
    data->what = "character set";
    data->constants = {{"_characters", int64_t(set.characters.size())}};
    return S_OK;
}

void MapData(const CMapAnimation& map, const CSystemRecord& system, CExportData* data)
{
    // The largest width and height are found separately, so they may come from different frames: 3
    // by 1 and 2 by 2 export as 3 by 2 each. A reader can then step from frame to frame by a fixed
    // size.
    int width = 0, height = 0;
    for (const CMapData& frame : map.maps) {
        width = std::max(width, frame.sizex);
        height = std::max(height, frame.sizey);
    }
    data->what = "tiled map";
    data->wordBytes = 2;
    data->bigEndian = system.limits.bigEndian;
    // Two bytes a cell is right for both layouts below, whether they are one word or a byte in
    // each plane.
    data->bytes.reserve(map.maps.size() * size_t(width) * size_t(height) * 2);
    // Cells beyond a smaller frame's own are 0, as the map files have them.
    auto each = [&](auto put) {
        for (const CMapData& frame : map.maps)
            for (int r = 0; r < height; ++r)
                for (int c = 0; c < width; ++c)
                    put(c < frame.sizex && r < frame.sizey ? frame.At(c, r).Pack(&system) : 0);
    };
    if (system.guid == kSystemGameboyColor) {
        // The Color keeps tile numbers and attributes in two planes of VRAM: two arrays of bytes.
        data->wordBytes = 1;
        // The low byte of each packed cell goes out for all frames first, then the high byte for
        // all frames: 0x0305 puts 05 in the first array and 03 at the same index of the second.
        each([&](uint32_t packed) { data->bytes.push_back(uint8_t(packed)); });
        // Must be taken between the two passes, when the size is exactly the offset of the first
        // attribute byte.
        data->splitAt = data->bytes.size();
        data->splitSuffix = "_attributes";
        each([&](uint32_t packed) { data->bytes.push_back(uint8_t(packed >> 8)); });
    } else {
        // Uses data->bigEndian, which is set above from the system, so the bytes and the flag that
        // describes them cannot disagree.
        each([&](uint32_t packed) { PutWord(data->bytes, packed, data->bigEndian); });
    }
    data->constants = {{"_width", width}, {"_height", height}, {"_frames", int64_t(map.maps.size())}};
}

void ObjectMapData(const CAnimation& animation, const CSystemRecord& system, CExportData* data)
{
    // Writes one stream of 16-bit words: the frame count, then for each frame its sprites, boxes
    // and paths, each list led by its own count. The records have no offsets, so a reader must
    // walk them in order, and a change to one field moves all that follows.
    data->what = "object map";
    data->wordBytes = 2;
    data->bigEndian = system.limits.bigEndian;
    std::vector<uint8_t>& out = data->bytes;
    auto word = [&](int64_t v) { PutWord(out, uint32_t(v), data->bigEndian); };
    word(int64_t(animation.frames.size()));
    for (const CFrame& frame : animation.frames) {
        word(int64_t(frame.sprites.size()));
        for (const CSprite& s : frame.sprites)
            for (int32_t v : {s.objdefn, s.x, s.y, s.z})
                word(v);
        word(int64_t(frame.boxes.size()));
        // A box is stored by its edges rather than its size: x 8 and sizex 16 give the words 8 and
        // 24. The sums are made in 64 bits so that they cannot overflow before PutWord cuts them
        // to 16.
        for (const CBox& b : frame.boxes)
            for (int64_t v : {int64_t(b.x), int64_t(b.y), int64_t(b.x) + b.sizex, int64_t(b.y) + b.sizey,
                              int64_t(b.type), int64_t(b.offsetx), int64_t(b.offsety)})
                word(v);
        word(int64_t(frame.paths.size()));
        for (const CPath& p : frame.paths) {
            // A path has one z, taken from its first point; a path without points writes 0 and a
            // point count of 0.
            const int32_t z = p.points.empty() ? 0 : p.points.front().z;
            for (int64_t v : {int64_t(p.points.size()), int64_t(p.type), int64_t(z), int64_t(p.objdefn),
                              int64_t(SpeedWord(p.speed))})
                word(v);
            for (const CPathPoint& point : p.points) {
                word(point.x);
                word(point.y);
            }
        }
    }
    data->constants = {{"_frames", int64_t(animation.frames.size())}};
}

// --- Writing

std::string Hex(uint32_t v, int digits, const char* prefix)
{
    char text[16];
    // Pads with zeros to at least the given digits: 0x2A with 4 digits and "$" is "$002A".
    std::snprintf(text, sizeof text, "%s%0*X", prefix, digits, v);
    return text;
}

// What differs between the assemblers in a line of data. DataLines compares wordsBigEndian with
// the data's order to decide whether the word directive may be used at all.
struct CSyntax {
    const char* comment;      // line comment
    const char* bytes;        // directive for a line of bytes
    const char* words;        // for a line of words, in `wordsBigEndian` order; null: none
    bool wordsBigEndian;
    const char* hex;          // prefix of a hexadecimal number
};

// dataBigEndian matters to GNU as alone: its word order is set equal to the data's, so DataLines
// always accepts words for it.
CSyntax SyntaxOf(ExportFormat format, bool dataBigEndian)
{
    switch (format) {
    case ExportFormat::Ca65:
        return {";", ".byte", ".word", false, "$"};
    case ExportFormat::Wla:
        return {";", ".db", ".dw", false, "$"};
    case ExportFormat::Sdas:
        return {";", ".db", ".dw", false, "0x"};
    case ExportFormat::Gas:
        // .short takes the byte order of the target it is assembled for: the machine's own.
        return {"/*", ".byte", ".short", dataBigEndian, "0x"};
    case ExportFormat::Rgbasm:
        return {";", "db", "dw", false, "$"};
    default:
        return {"/*", "", "", false, "0x"};
    }
}

// A file name as comment text: no line break to end a line comment, no "*/" to end a block.
std::string CommentSafe(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '/' && !out.empty() && out.back() == '*')
            out.push_back(' ');
        // The cast keeps bytes from 0x80 up from counting as negative, and so as control
        // characters, where char is signed.
        out.push_back(uint8_t(c) < 0x20 || c == 0x7F ? '?' : c);
    }
    return out;
}

std::string Comment(const CExportData& data, const char* lead)
{
    std::string text = "Gesso export of \"" + CommentSafe(data.source) + "\": " + data.what + " for the " + data.systemName + ", " +
                       std::to_string(data.bytes.size()) + " bytes" +
                       (data.wordBytes == 2 ? std::string(" of ") + (data.bigEndian ? "big" : "little") + "-endian words"
                                            : std::string()) +
                       ", as its binary export holds them.";
    if (std::string_view(lead) == "/*")
        return "/* " + text + " */\n";
    return std::string(lead) + " " + text + "\n";
}

uint32_t WordAt(const CExportData& data, size_t i)
{
    // The caller must make sure that i + 1 is inside the data. Bytes 34 12 read as 0x1234 when
    // little-endian, as 0x3412 when big-endian.
    const uint32_t a = data.bytes[i], b = data.bytes[i + 1];
    return data.bigEndian ? a << 8 | b : b << 8 | a;
}

// The arrays of the data: itself, or its two parts, each under its own symbol with its own bytes.
std::vector<CExportData> Arrays(const CExportData& data)
{
    // A split at the very start or end would leave one part empty, so the data then stays a single
    // array.
    if (data.splitAt == 0 || data.splitAt >= data.bytes.size())
        return {data};
    // Both parts start as full copies and so keep wordBytes, bigEndian and the rest. With 720
    // bytes split at 360, "level" and "level_attributes" get 360 each.
    CExportData first = data, second = data;
    first.bytes.assign(data.bytes.begin(), data.bytes.begin() + long(data.splitAt));
    second.bytes.assign(data.bytes.begin() + long(data.splitAt), data.bytes.end());
    second.symbol += data.splitSuffix;
    // Cleared because the old offset means nothing within a part, and passing a part to Arrays
    // again must not split it further.
    first.splitAt = second.splitAt = 0;
    return {first, second};
}

// The data lines of an assembler: words where the directive's byte order is the data's, else bytes.
std::string DataLines(const CExportData& data, const CSyntax& syntax)
{
    std::string out;
    // Words are used only if the assembler would lay down the same two bytes. Big-endian 0x1234
    // for ca65, whose .word is little-endian, is therefore written as ".byte $12,$34".
    const bool words = data.wordBytes == 2 && syntax.words && syntax.wordsBigEndian == data.bigEndian &&
                       data.bytes.size() % 2 == 0;
    // step is in bytes and perLine in items, so i advances by 16 bytes a line in both forms.
    const size_t step = words ? 2 : 1, perLine = words ? kWordsPerLine : kBytesPerLine;
    for (size_t i = 0; i < data.bytes.size(); i += step * perLine) {
        out += "    ";
        out += words ? syntax.words : syntax.bytes;
        out += " ";
        for (size_t k = 0; k < perLine && i + k * step < data.bytes.size(); ++k) {
            const size_t at = i + k * step;
            if (k)
                out += ",";
            out += words ? Hex(WordAt(data, at), 4, syntax.hex) : Hex(data.bytes[at], 2, syntax.hex);
        }
        out += "\n";
    }
    return out;
}

// The names are suffixes to be put after data.symbol. Each array's symbol begins with that symbol,
// so cutting it off leaves "_size" for the first array and "_attributes_size" for a second one.
std::vector<std::pair<std::string, int64_t>> AllConstants(const CExportData& data)
{
    auto all = data.constants;
    for (const CExportData& array : Arrays(data))
        all.emplace_back(array.symbol.substr(data.symbol.size()) + "_size", int64_t(array.bytes.size()));
    return all;
}

// Builds the text in three steps: the comment, then exports, constants and the section opening in
// the assembler's own syntax, then each array's label and data. The labels must come last so that
// they fall inside the section just opened.
std::string AssemblerSource(const CExportData& data, ExportFormat format)
{
    const CSyntax syntax = SyntaxOf(format, data.bigEndian);
    const std::string& sym = data.symbol;
    std::string out = Comment(data, syntax.comment);
    const auto constants = AllConstants(data);
    const std::vector<CExportData> arrays = Arrays(data);
    std::vector<std::string> others;  // the symbols of arrays after the first
    for (size_t i = 1; i < arrays.size(); ++i)
        others.push_back(arrays[i].symbol);
    switch (format) {
    case ExportFormat::Ca65:
        // All symbols go on one .export line, the arrays first and then the constants.
        out += ".export " + sym;
        for (const std::string& other : others)
            out += ", " + other;
        for (const auto& [suffix, v] : constants)
            out += ", " + sym + suffix;
        out += "\n";
        for (const auto& [suffix, v] : constants)
            out += sym + suffix + " = " + std::to_string(v) + "\n";
        out += ".segment \"RODATA\"\n";
        break;
    case ExportFormat::Wla:
        for (const auto& [suffix, v] : constants)
            out += ".DEFINE " + sym + suffix + " " + std::to_string(v) + "\n.EXPORT " + sym + suffix + "\n";
        // Opens a section that stays open over the labels and data; the .ENDS at the end of the
        // function closes it.
        out += ".SECTION \"" + sym + "\" FREE\n";
        break;
    case ExportFormat::Sdas:
        out += "    .globl " + sym + "\n";
        for (const std::string& other : others)
            out += "    .globl " + other + "\n";
        for (const auto& [suffix, v] : constants)
            out += "    .globl " + sym + suffix + "\n";
        for (const auto& [suffix, v] : constants)
            out += sym + suffix + " = " + std::to_string(v) + "\n";
        // sdcc keeps constant data in the code area, which is ROM.
        out += "    .area _CODE\n";
        break;
    case ExportFormat::Gas:
        out += "    .section .rodata\n    .global " + sym + "\n";
        for (const std::string& other : others)
            out += "    .global " + other + "\n";
        for (const auto& [suffix, v] : constants)
            out += "    .global " + sym + suffix + "\n    .equ " + sym + suffix + ", " + std::to_string(v) + "\n";
        // Words must start at an even address for processors such as the 68000, which cannot read
        // a word from an odd one.
        if (data.wordBytes == 2)
            out += "    .balign 2\n";
        break;
    case ExportFormat::Rgbasm:
        for (const auto& [suffix, v] : constants)
            out += "DEF " + sym + suffix + " EQU " + std::to_string(v) + "\nEXPORT " + sym + suffix + "\n";
        out += "SECTION \"" + sym + "\", ROM0\n";
        break;
    default:
        break;
    }
    // RGBASM exports a label of two colons; the others export theirs above.
    for (const CExportData& array : arrays)
        out += array.symbol + (format == ExportFormat::Rgbasm ? "::\n" : ":\n") + DataLines(array, syntax);
    if (format == ExportFormat::Wla)
        out += ".ENDS\n";
    return out;
}

std::string CElementType(const CExportData& data)
{
    return data.wordBytes == 2 ? "unsigned short" : "unsigned char";
}

// "_size" counts bytes, so an array of 16-bit elements halves it: 64 bytes make 32 elements. The
// parts made by Arrays have their "_size" from AllConstants under this same name.
std::string CArrayLength(const CExportData& data)
{
    return data.symbol + "_size" + (data.wordBytes == 2 ? " / 2" : "");
}

// The array lengths are written as the "_size" macros, which ExportCHeader defines. Without a
// headerName no #include is written, and whoever uses the text must provide those macros.
std::string CSource(const CExportData& data, std::string_view headerName)
{
    std::string out = Comment(data, "/*");
    if (!headerName.empty())
        out += "#include \"" + std::string(headerName) + "\"\n\n";
    for (const CExportData& array : Arrays(data)) {
        out += "const " + CElementType(array) + " " + array.symbol + "[" + CArrayLength(array) + "] = {\n";
        // In C a word is written by its value, so the compiler stores it in the order of its
        // target. WordAt has undone the data's byte order first.
        const bool words = array.wordBytes == 2 && array.bytes.size() % 2 == 0;
        const size_t step = words ? 2 : 1, perLine = words ? kWordsPerLine : kBytesPerLine;
        for (size_t i = 0; i < array.bytes.size(); i += step * perLine) {
            out += "   ";
            for (size_t k = 0; k < perLine && i + k * step < array.bytes.size(); ++k) {
                const size_t at = i + k * step;
                out += " " + (words ? Hex(WordAt(array, at), 4, "0x") : Hex(array.bytes[at], 2, "0x")) + ",";
            }
            out += "\n";
        }
        out += "};\n";
    }
    return out;
}

HRESULT WriteBytes(const uint8_t* bytes, size_t count, const CFilePath& path)
{
    CBinaryFile file;
    if (HRESULT hr = file.OpenWrite(path.Join(), kBufferSize); FAILED(hr))
        return hr;
    // 10000 bytes go out as blocks of 4096, 4096 and 1808.
    for (size_t at = 0; at < count; at += kBufferSize)
        file.WriteBlock(bytes + at, int(std::min<size_t>(kBufferSize, count - at)));
    // A write that failed shows only here, so this result must reach the caller.
    return file.Close();
}

HRESULT WriteText(const std::string& text, const CFilePath& path)
{
    return WriteBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), path);
}

}  // namespace

std::span<const CExportFormatRow> ExportFormats() { return kFormats; }

// The row returned belongs to the static table: it stays valid and is not to be freed.
const CExportFormatRow* FindExportFormat(std::string_view name)
{
    for (const CExportFormatRow& row : kFormats)
        if (SameNoCase(name, row.name))
            return &row;
    return nullptr;
}

const CExportFormatRow* ExportFormatFor(const CFilePath& out)
{
    // Rows with a null extension are skipped before the comparison, so they can never be chosen by
    // a file name.
    for (const CExportFormatRow& row : kFormats)
        if (row.extension && out.ExtensionIs(std::string_view(row.extension)))
            return &row;
    return nullptr;
}

std::string ExportSymbol(std::string_view name)
{
    std::string symbol;
    for (char c : name) {
        // Tests ASCII ranges byte by byte, so a character stored in several bytes turns into as
        // many "_".
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        symbol.push_back(ok ? c : '_');
    }
    // An empty name gives "_". The test for emptiness must come first, as the digit test reads the
    // first character.
    if (symbol.empty() || (symbol[0] >= '0' && symbol[0] <= '9'))
        return "_" + symbol;
    // The whole symbol is compared, without case: "LD" becomes "_LD", but "ld.map" is already
    // "ld_map" and stays so.
    for (const char* word : kReserved)
        if (SameNoCase(symbol, word))
            return "_" + symbol;
    return symbol;
}

HRESULT MakeExportData(CDataObject& model, const CSystemRecord* system, CExportData* data)
{
    *data = CExportData();
    data->source = FileNameOf(model.filePath);
    // The extension is part of the symbol, so "title.pal" and "title.map" do not clash. A document
    // without a file name is called "data".
    data->symbol = ExportSymbol(data->source.empty() ? "data" : data->source);
    const CSystemRecord* chosen = nullptr;
    HRESULT hr = S_OK;
    // The first cast that succeeds decides. If one of these classes derives from another, the
    // derived one has to be tested before its base.
    if (auto* palette = dynamic_cast<CPaletteData*>(&model)) {
        // A palette names no system of its own, so without one asked for it is exported for
        // kSystemUnknown; object maps are treated alike.
        chosen = &SystemFor(system, kSystemUnknown);
        PaletteData(*palette, *chosen, data);
    } else if (auto* map = dynamic_cast<CMapAnimation*>(&model)) {
        chosen = &SystemFor(system, map->systemtype);
        MapData(*map, *chosen, data);
    } else if (auto* animation = dynamic_cast<CAnimation*>(&model)) {
        chosen = &SystemFor(system, kSystemUnknown);
        ObjectMapData(*animation, *chosen, data);
    } else if (auto* set = dynamic_cast<CCharSet*>(&model)) {
        chosen = &SystemFor(system, set->systemtype);
        hr = CharSetData(*set, *chosen, data);
    } else if (auto* picture = dynamic_cast<CBitmapData*>(&model)) {
        CCharSet cut;
        const CSystemRecord* own = ExportOwnSystem(*picture);
        // The system asked for comes first, then the picture's own, then kSystemUnknown, for which
        // CharSetData may refuse with a request to choose one.
        cut.systemtype = system ? system->guid : own ? own->guid : kSystemUnknown;
        if (hr = cut.LoadFromBitmap(*picture, nullptr, false); SUCCEEDED(hr)) {
            // A set file's sheet gives its own characters, not the empty cells of its last row.
            if (picture->sheetCharacters > 0 && picture->gridx == picture->sheetGridX &&
                picture->gridy == picture->sheetGridY && int64_t(cut.characters.size()) > picture->sheetCharacters)
                cut.characters.resize(size_t(picture->sheetCharacters));
            // Reached only once the picture has been cut. If cutting fails, chosen stays null and
            // hr carries the error to the end, which is why chosen is tested below.
            chosen = &SystemFor(system, cut.systemtype);
            hr = CharSetData(cut, *chosen, data);
        }
    } else {
        return RefuseFile("this kind of document is not exported");
    }
    if (chosen)
        data->systemName = chosen->name;
    // C has no array of no elements, and no tool chain wants one.
    if (SUCCEEDED(hr) && data->bytes.empty())
        return RefuseFile("it holds nothing to export");
    return hr;
}

// Null also covers a system the registry does not hold. Palettes and object maps match none of the
// casts.
const CSystemRecord* ExportOwnSystem(const CDataObject& model)
{
    GUID own{};
    if (auto* map = dynamic_cast<const CMapAnimation*>(&model))
        own = map->systemtype;
    else if (auto* set = dynamic_cast<const CCharSet*>(&model))
        own = set->systemtype;
    else if (auto* picture = dynamic_cast<const CBitmapData*>(&model))
        own = picture->sheetSystem;
    return own == kSystemUnknown ? nullptr : TypeRegistry().FindSystem(own);
}

std::string ExportSource(const CExportData& data, ExportFormat format, std::string_view headerName)
{
    return format == ExportFormat::C ? CSource(data, headerName) : AssemblerSource(data, format);
}

// The macros are written before the extern lines because the array lengths there use them. The
// guard comes from the symbol: "level_map" gives GESSO_LEVEL_MAP_H.
std::string ExportCHeader(const CExportData& data)
{
    std::string guard = "GESSO_";
    for (char c : data.symbol)
        guard.push_back(Upper(c));
    guard += "_H";
    std::string out = Comment(data, "/*");
    out += "#ifndef " + guard + "\n#define " + guard + "\n\n";
    for (const auto& [suffix, v] : AllConstants(data))
        out += "#define " + data.symbol + suffix + " " + std::to_string(v) + "\n";
    out += "\n";
    for (const CExportData& array : Arrays(data))
        out += "extern const " + CElementType(array) + " " + array.symbol + "[" + CArrayLength(array) + "];\n";
    out += "\n#endif\n";
    return out;
}

CFilePath ExportHeaderPath(const CFilePath& out)
{
    CFilePath header = out;
    header.extension = Widen(".h");
    return header;
}

HRESULT WriteExport(const CExportData& data, ExportFormat format, const CFilePath& out)
{
    // Raw bytes need no symbol or constants, so a binary export carries neither the counts nor the
    // place of a split.
    if (format == ExportFormat::Bin)
        return WriteBytes(data.bytes.data(), data.bytes.size(), out);
    if (format == ExportFormat::C) {
        const CFilePath header = ExportHeaderPath(out);
        // The header is written first, and if that fails no source is written. If the source fails
        // afterwards, the new header is already in place.
        if (HRESULT hr = WriteText(ExportCHeader(data), header); FAILED(hr))
            return hr;
        // Named for its header, the source goes beside it.
        CFilePath source = out;
        // Without this, an out of "level.h" would have the source written over the header just
        // made. Any other extension is kept for the source as given.
        if (out.ExtensionIs(std::string_view(".h")))
            source.extension = Widen(".c");
        return WriteText(ExportSource(data, format, FileNameOf(header)), source);
    }
    return WriteText(ExportSource(data, format), out);
}
