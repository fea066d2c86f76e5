// Exports for the tool chains: a document's bytes as C, assembler source (ca65, WLA-DX, sdas, GNU as,
// RGBASM) or a binary file, the same bytes in every form.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/filepath.h"
#include "io/result.h"

class CDataObject;
class CSystemRecord;

enum class ExportFormat { C, Ca65, Wla, Sdas, Gas, Rgbasm, Bin };

struct CExportFormatRow {
    ExportFormat format;
    const char* name;       // as --as takes it
    const char* extension;  // the extension of OUT that chooses it, with its dot; null for none
    const char* label;      // as the Export dialog lists it
};
// In the order --help and the dialog list them.
std::span<const CExportFormatRow> ExportFormats();
// By name ("ca65"), without regard to case; null for none.
const CExportFormatRow* FindExportFormat(std::string_view name);
// By the extension of the output file; null when it chooses none.
const CExportFormatRow* ExportFormatFor(const CFilePath& out);

// What an export writes: one array of bytes and the numbers that describe it.
struct CExportData {
    std::string what;          // "palette", "character set", "tiled map", "object map"
    std::string systemName;
    std::string source;        // the file name the document came from
    std::string symbol;
    std::vector<uint8_t> bytes;
    int wordBytes = 1;         // 2 when the data is 16-bit words
    bool bigEndian = false;    // order of a word's two bytes
    std::vector<std::pair<std::string, int64_t>> constants;  // suffix of the symbol ("_size") and value
    // Where the bytes make two arrays, the second's first byte and the suffix of its symbol (the
    // Gameboy Color's attribute plane after its tile numbers); 0: one array. Each array has its
    // "_size".
    size_t splitAt = 0;
    std::string splitSuffix;
    // What the bytes leave out because the system cannot hold it, one sentence each without its
    // full stop (a palette's colours past the machine's).
    std::vector<std::string> warnings;
};

// The name made a symbol in C and every assembler: each character but a letter, a digit or "_"
// becomes "_", and a name that begins with a digit or is a keyword, register or instruction name
// of one of them gets a "_" in front ("1-level.map" is "_1_level_map").
std::string ExportSymbol(std::string_view name);

// The data of a palette, a picture (cut into characters on its grid), a character set, a tiled map
// (its cells packed as the system packs them, every frame the size of the largest; for the Gameboy
// Color its two planes, the tile numbers then the attributes "_attributes") or an object
// map (its frames' records, those of the ".box" and ".frk" files without their names). A palette
// gives no more colours than the system's palette memory holds, the rest said in `warnings`. `system`
// null takes the document's own. The symbol is made from the document's file name. E_FAIL with
// the reason left when the data cannot be made for that system, or would be no bytes at all.
HRESULT MakeExportData(CDataObject& model, const CSystemRecord* system, CExportData* data);

// The system the document names as its own (a map's, a character set's, a picture laid out from a
// set file's); null when it names none.
const CSystemRecord* ExportOwnSystem(const CDataObject& model);

// The text of a source export; for C, the ".c" file that includes `headerName`.
std::string ExportSource(const CExportData& data, ExportFormat format, std::string_view headerName = {});
// The ".h" of a C export.
std::string ExportCHeader(const CExportData& data);
// The C export's header beside its ".c": the same name with ".h".
CFilePath ExportHeaderPath(const CFilePath& out);
// Writes the export to `out` (and for C, its header beside it: an `out` named ".h" is the header,
// and the source goes beside it as ".c"); each file is replaced only when it is written whole.
HRESULT WriteExport(const CExportData& data, ExportFormat format, const CFilePath& out);
