// gesso-cli --help, its extension lists walked from the same format tables the models load and save by.
#include "cli/help.h"

#include <span>
#include <vector>

#include "cli/commands.h"
#include "model/bitmap.h"
#include "formats/sourceexport.h"
#include "model/charset.h"
#include "model/documentkind.h"
#include "model/map.h"
#include "model/objectmap.h"
#include "model/palette.h"

namespace {

// One row of a model's table without its model type.
struct CFormatRow {
    // Null for a row that stands for a group of extensions. RowExtensions then finds the names
    // through `matches`.
    const char* extension;
    // Called here only for rows without an extension, and only on made-up file names. It may be
    // null, and such a group row then lists nothing.
    bool (*matches)(const CFilePath& path);
    // Whether the model's row has a load function, and below, a save function. HelpText shows them
    // as "r" and "w", so a format with both reads "rw".
    bool read;
    bool written;
};

// Holds borrowed pointers: the title and the extensions are not copied, so the text behind them
// must outlive the table.
struct CFormatTable {
    const char* title;
    std::vector<CFormatRow> rows;
};

// Gives the differently typed tables of the models one common shape, so that they can sit in one
// vector. The order of the rows is kept, because the help text promises the extensions in the
// order they are tested.
template <class T>
CFormatTable Table(const char* title, std::span<const CFileFormat<T>> formats)
{
    CFormatTable table{title, {}};
    // The load and save functions have types that depend on the model, so only their presence is
    // carried over.
    for (const CFileFormat<T>& f : formats)
        table.rows.push_back({f.extension, f.matches, f.load != nullptr, f.save != nullptr});
    return table;
}

// The order here is the order of the printed lists, and also the order in which RowExtensions
// collects the extensions of a group row.
std::vector<CFormatTable> Tables()
{
    return {
        Table("palette", PaletteFormats()),
        Table("bitmap", BitmapFormats()),
        Table("map", MapFormats()),
        Table("objectmap", AnimationFormats()),
        Table("--charset", CharSetFormats()),
    };
}

// A row that stands for a group of extensions (every picture, every character-set file) lists those
// of the other tables' extensions that its test accepts.
std::vector<const char*> RowExtensions(const CFormatRow& row, const std::vector<CFormatTable>& tables)
{
    // A row with its own extension answers with that alone; its test is not called.
    if (row.extension)
        return {row.extension};
    std::vector<const char*> found;
    // The row's own table is searched too. Group rows are skipped as candidates, since they have
    // no extension to try.
    for (const CFormatTable& t : tables)
        for (const CFormatRow& other : t.rows) {
            if (!other.extension)
                continue;
            // The test takes a path, not an extension, so a name is made up for it: ".bmp" is
            // tried as "file.bmp".
            CFilePath probe(Widen(std::string("file") + other.extension));
            // Several tables may hold the same extension, and it should be listed once. The text
            // is compared, because equal extensions in two tables can have different addresses.
            bool seen = false;
            for (const char* e : found)
                seen = seen || std::string_view(e) == other.extension;
            // The null check on `matches` has to come before the call.
            if (!seen && row.matches && row.matches(probe))
                found.push_back(other.extension);
        }
    return found;
}

// Writes one titled list with its items separated by spaces, and continues it under the first item
// when a line would pass kWidth.
void AppendWrapped(std::string& text, const char* title, const std::vector<std::string>& items)
{
    constexpr size_t kIndent = 14, kWidth = 96;
    std::string line = "  " + std::string(title);
    // Pads the title to the column where items start: "  palette" has 9 characters and gets 5
    // spaces. A title of more than 12 characters would be cut by this resize.
    line.resize(kIndent, ' ');
    for (const std::string& item : items) {
        // The 1 counts the space before the item. A line of 90 characters still takes an item of 5
        // (96 in all), while one of 6 starts a new line. An item too long for any line is placed
        // on an empty one, since the first condition stops a second wrap.
        if (line.size() > kIndent && line.size() + 1 + item.size() > kWidth) {
            text += line + "\n";
            line.assign(kIndent, ' ');
        }
        // A line longer than the indent already holds an item, so only then is a space needed.
        if (line.size() > kIndent)
            line += ' ';
        line += item;
    }
    // The line in progress is still unwritten here. With no items at all, this writes the title
    // alone.
    text += line + "\n";
}

// "c (.c), ca65 (.s), ..." from the export's table.
std::string ExportFormatList()
{
    std::string list;
    // The separator depends on the list so far, so the first row gets none. A format without an
    // extension appears by its name only.
    for (const CExportFormatRow& row : ExportFormats())
        list += (list.empty() ? "" : ", ") + std::string(row.name) +
                (row.extension ? std::string(" (") + row.extension + ")" : std::string());
    return list;
}

}  // namespace

// Builds the whole text anew on each call. main prints it on standard output for --help, and on
// standard error when no command is given.
std::string HelpText()
{
    std::string text = "Usage:\n";
    // This list of names is separate from the command table in main.cpp, so a new command has to
    // be added in both. A name the table lacks gets an empty synopsis.
    for (const char* command : {"convert", "info", "render", "tilemap", "check", "export"})
        text += std::string("  gesso-cli ") + CommandSynopsis(command) + "\n";
    text += "  gesso-cli --help\n"
            "\n"
            "convert  opens IN as the editor would and saves that model as OUT, in the format OUT's\n"
            "         extension names. With --charset IN is read as a character set; --grid W,H cuts\n"
            "         a picture into characters of W x H pixels instead of on its own grid. What OUT's\n"
            "         format cannot keep is said as a warning, and OUT is written; --strict refuses.\n"
            "         A map's cells go into a .json file as objects, or with --compact-cells as arrays\n"
            "         [block, palette, flags, attribute].\n"
            "         Across kinds, as the editor's Convert commands: a palette file OUT takes the\n"
            "         colours of a picture, map or object map; a picture OUT draws a map or object map.\n"
            "         A map of the map editors (.tmx, .tmj) gives a format of one map its first tile\n"
            "         layer, or the one --layer NAME names; between their own files every layer goes.\n"
            "info     prints one JSON object that describes IN.\n"
            "render   draws IN as the editor's window shows it and writes the picture as OUT (.png or\n"
            "         .bmp): --zoom N/D (as 4/1 or 1/8), --size of the picture (default the zoomed document,\n"
            "         a zero side taking 256), --scroll to a position, --frame K, and the display\n"
            "         options --grid, --text (labels) and --attributes; --select selects every object\n"
            "         of an object map, to show the selection marks; --hide-layer NAME leaves a layer\n"
            "         of a map of the map editors out (again for more).\n"
            "tilemap  cuts the picture IN into 8 x 8 characters, each kept once (mirrored ones too, where\n"
            "         the system has flip bits and --no-flip is not given), and writes them as OUT-CHARSET\n"
            "         and a map of them as OUT-MAP. The system is NAME, or the one OUT-CHARSET's extension\n"
            "         belongs to; --block W,H sets the map's grid in characters. A picture whose own\n"
            "         indexes do not fit the system (true colour, too many colours, colours across\n"
            "         sub-palettes) has its colours moved to the system's and packed into its\n"
            "         sub-palettes; --palette FILE takes the colours of FILE in their places instead, and\n"
            "         --colour-zero #RRGGBB puts that colour at slot 0 of every sub-palette. A picture that\n"
            "         cannot fit the system is refused with its first problems and where they are.\n"
            "check    prints one JSON object saying whether IN (a picture, a character set or frame K\n"
            "         of a tiled map) fits the system NAME, or the one the set or map names: the\n"
            "         characters it needs, the sub-palettes it uses, and each problem with its place\n"
            "         (the first 10000; --all lists every one).\n"
            "export   writes IN's bytes for a tool chain as OUT: a palette in the machine's colour words,\n"
            "         a character set (or a picture cut on its grid) as the system's set file, a tiled\n"
            "         map's packed cells, an object map's records. --as FORMAT, or OUT's extension:\n"
            "         " + ExportFormatList() + ".\n"
            "         The symbol is IN's file name made valid, or --name; the system is NAME, or IN's own.\n"
            "         Colours past those the machine's palette holds are left out, said as a warning;\n"
            "         --strict refuses.\n"
            "\n"
            "A picture whose file ends before its pixels do is refused; --partial takes what it holds,\n"
            "the rest blank. Files named inside IN that are not found, and other pictures that end\n"
            "early, are told in a warning line on standard error and do not stop the command.\n"
            "\n"
            "Exit status: 0 done, 1 a file could not be read or written (or for check, does not fit),\n"
            "2 a wrong command line.\n"
            "\n"
            "Extensions, in the order they are tested (r read, w written):\n";
    // All tables are built before the first is printed, because a group row in one may take
    // extensions from a later one.
    const std::vector<CFormatTable> tables = Tables();
    for (const CFormatTable& t : tables) {
        std::vector<std::string> items;
        // A group row expands in place, and each extension found carries the read and write marks
        // of the group row, not those of the row it was found in.
        for (const CFormatRow& row : t.rows)
            for (const char* ext : RowExtensions(row, tables))
                items.push_back(std::string(ext) + " " + (row.read ? "r" : "") + (row.written ? "w" : ""));
        AppendWrapped(text, t.title, items);
    }
    // The space that ends this text and the one in the first `sep` together indent the list by
    // two; later names follow a comma.
    text += "\nAn .xml file opens by its root element:\n ";
    const char* sep = " ";
    for (const CRootElementKind& root : RootElementKinds()) {
        text += std::string(sep) + root.element + " (" + DocumentKindName(root.kind) + ")";
        sep = ", ";
    }
    text += ".\n";
    return text;
}
