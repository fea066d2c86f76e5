// gesso-cli export: a document's bytes as C or assembler source, or a binary file, for the tool chains.
#include <cstdio>
#include <string>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/open.h"
#include "formats/sourceexport.h"
#include "model/charset.h"
#include "model/loaderror.h"
#include "model/typeregistry.h"

namespace {

// Turns a character set or a document into source text or a binary file. RunExport settles the
// format, system, symbol and grid before it opens the input, so a bad option costs no loading.
// Whichever way the input opens, one model pointer leads to MakeExportData, whose result gathers
// the data, its warnings and its symbol for WriteExport. The warnings are printed before anything
// is written.
constexpr COptionSpec kExportOptions[] = {
    {"--as", true}, {"--name", true}, {"--system", true}, {"--charset", false}, {"--grid", true}, {"--partial", false}, {"--strict", false},
};

// Joins the names with commas for the usage messages, reading the same table the formats come
// from, so a new row shows up there too.
std::string FormatNames()
{
    std::string names;
    for (const CExportFormatRow& row : ExportFormats())
        names += (names.empty() ? "" : ", ") + std::string(row.name);
    return names;
}

}  // namespace

int RunExport(std::span<char* const> args)
{
    CArguments a;
    std::string error;
    if (!ParseArguments(args, kExportOptions, &a, &error))
        return UsageError("export", error);
    if (a.files.size() != 2)
        return UsageError("export", "export takes one input file and one output file");
    CFilePath in, out;
    in.SetNarrow(a.files[0]);
    out.SetNarrow(a.files[1]);

    // --as takes precedence over the output's extension. Past this choice format is not null, and
    // WriteExport at the end relies on that.
    const CExportFormatRow* format = nullptr;
    if (auto name = a.Value("--as")) {
        if (!(format = FindExportFormat(*name)))
            return UsageError("export", "unknown format \"" + *name + "\"; the formats are " + FormatNames());
    } else if (!(format = ExportFormatFor(out))) {
        return UsageError("export", "the extension of \"" + a.files[1] + "\" names no format; give --as, one of " +
                                        FormatNames());
    }
    // Stays null without --system, and MakeExportData is then called with no system.
    const CSystemRecord* system = nullptr;
    if (auto name = a.Value("--system"))
        if (!(system = TypeRegistry().FindSystemByName(*name)))
            return UsageError("export", "unknown system \"" + *name + "\"; the systems are " + SystemNames());
    std::optional<std::string> symbol = a.Value("--name");
    // A name is accepted only if ExportSymbol returns it unchanged. The changed form ends the
    // message as a name that would do.
    if (symbol && ExportSymbol(*symbol) != *symbol)
        return UsageError("export", "--name takes a symbol of letters, digits and \"_\" that does not begin with a "
                                    "digit nor is a keyword, register or instruction name, as " + ExportSymbol(*symbol));
    std::optional<CGridSize> grid;
    if (auto text = a.Value("--grid")) {
        CGridSize g{};
        if (!ParseGrid(*text, &g.width, &g.height))
            return UsageError("export", "--grid takes a width and a height in pixels, as 8,8");
        if (!a.Has("--charset"))
            return UsageError("export", "--grid applies only with --charset");
        grid = g;
    }

    CFileErrorScope opening;
    CLoadContext context;
    // Both holders are declared outside the branches because model points into one of them until
    // the export data is made.
    CCharSet set;
    COpenedDocument doc;
    CDataObject* model = &set;
    // A console's character-set file keeps its characters and its system; a picture opens as a
    // document and is cut on its own grid unless --charset asks for another.
    if (a.Has("--charset") || IsCharSetExtension(in)) {
        if (HRESULT hr = OpenCharSet(in, grid, &set); FAILED(hr))
            return FileError(hr, FileOperation::Open, in);
    } else {
        if (HRESULT hr = OpenDocument(in, &doc); FAILED(hr))
            return FileError(hr, FileOperation::Open, in);
        model = doc.model.get();
    }
    // One report serves both ways of opening, and it comes before any data is made from the model.
    if (int status = ReportOpened(context, in, a.Has("--partial")); status != kExitSuccess)
        return status;

    CExportData data;
    // A failure here is neither an open nor a save, so the message is put together on the spot and
    // not by FileError.
    if (HRESULT hr = MakeExportData(*model, system, &data); FAILED(hr)) {
        std::fprintf(stderr, "gesso-cli: Cannot export \"%s\": %s.\n", DisplayName(in).c_str(),
                     FileErrorReason().c_str());
        return kExitFailure;
    }
    // What the system cannot hold is said, as a save's warnings are; --strict refuses.
    const bool strict = a.Has("--strict");
    // The whole list is printed before --strict refuses, so one run shows everything that is in
    // the way.
    for (const std::string& w : data.warnings)
        std::fprintf(stderr, "gesso-cli: %s \"%s\": %s%s\n", strict ? "Cannot write" : "warning:", DisplayName(out).c_str(),
                     w.c_str(), strict ? " (--strict)" : "");
    if (strict && !data.warnings.empty())
        return kExitFailure;
    // Set after MakeExportData has filled the structure, so that the name from the command line is
    // the one written.
    if (symbol)
        data.symbol = *symbol;
    CFileErrorScope saving;
    // The output is first touched here; each refusal above returns before it.
    if (HRESULT hr = WriteExport(data, format->format, out); FAILED(hr))
        return FileError(hr, FileOperation::Save, out);
    return kExitSuccess;
}
