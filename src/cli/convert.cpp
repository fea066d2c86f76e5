// gesso-cli convert: open a file as the editor does and save its model under another name.
#include <cstdio>
#include <string>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/open.h"
#include "formats/jsonform.h"
#include "model/loaderror.h"
#include "model/maplayers.h"
#include "model/savewarnings.h"

namespace {

constexpr COptionSpec kConvertOptions[] = {{"--charset", false}, {"--grid", true}, {"--partial", false},
                                           {"--strict", false}, {"--layer", true}, {"--compact-cells", false}};

// Says what the output format loses; with --strict that refuses the conversion.
bool Proceeds(const CDataObject& model, const CFilePath& out, bool strict)
{
    const std::vector<std::string> warnings = SaveWarnings(model, out);
    for (const std::string& w : warnings)
        std::fprintf(stderr, "gesso-cli: %s \"%s\": %s%s\n", strict ? "Cannot write" : "warning:",
                     DisplayName(out).c_str(), w.c_str(), strict ? " (--strict)" : "");
    return warnings.empty() || !strict;
}

}  // namespace

int RunConvert(std::span<char* const> args)
{
    CArguments a;
    std::string error;
    if (!ParseArguments(args, kConvertOptions, &a, &error))
        return UsageError("convert", error);
    if (a.files.size() != 2)
        return UsageError("convert", "convert takes one input file and one output file");
    std::optional<CGridSize> grid;
    if (auto text = a.Value("--grid")) {
        CGridSize g{};
        if (!ParseGrid(*text, &g.width, &g.height))
            return UsageError("convert", "--grid takes a width and a height in pixels, as 8,8");
        if (!a.Has("--charset"))
            return UsageError("convert", "--grid applies only with --charset");
        grid = g;
    }
    CFilePath in, out;
    in.SetNarrow(a.files[0]);
    out.SetNarrow(a.files[1]);
    if (a.Has("--compact-cells"))
        SetJsonCellForm(JsonCellForm::Arrays);

    CFileErrorScope opening;
    CLoadContext context;
    if (a.Has("--charset")) {
        CCharSet set;
        if (HRESULT hr = OpenCharSet(in, grid, &set); FAILED(hr))
            return FileError(hr, FileOperation::Open, in);
        if (int status = ReportOpened(context, in, a.Has("--partial")); status != kExitSuccess)
            return status;
        if (!Proceeds(set, out, a.Has("--strict")))
            return kExitFailure;
        CFileErrorScope saving;
        if (HRESULT hr = set.SaveFile(out); FAILED(hr))
            return FileError(hr, FileOperation::Save, out);
        return kExitSuccess;
    }
    const std::optional<std::string> layer = a.Value("--layer");
    if (layer && !IsMapLayersFile(in))
        return UsageError("convert", "--layer applies only to a map of the map editors (.tmx, .tmj)");
    // From one of the map editors' maps to another, every layer goes across.
    if (!layer && IsMapLayersFile(in) && IsMapLayersFile(out)) {
        CMapLayers layers;
        if (HRESULT hr = LoadMapLayers(layers, in); FAILED(hr))
            return FileError(hr, FileOperation::Open, in);
        if (int status = ReportOpened(context, in, a.Has("--partial"), a.Has("--strict")); status != kExitSuccess)
            return status;
        CFileErrorScope saving;
        if (HRESULT hr = SaveMapLayers(layers, out); FAILED(hr))
            return FileError(hr, FileOperation::Save, out);
        return kExitSuccess;
    }
    COpenedDocument doc;
    if (HRESULT hr = OpenDocument(in, &doc, layer ? *layer : std::string()); FAILED(hr))
        return FileError(hr, FileOperation::Open, in);
    if (int status = ReportOpened(context, in, a.Has("--partial"), a.Has("--strict")); status != kExitSuccess)
        return status;
    if (!Proceeds(*doc.model, out, a.Has("--strict")))
        return kExitFailure;
    CFileErrorScope saving;
    if (HRESULT hr = doc.model->SaveFile(out); FAILED(hr))
        return FileError(hr, FileOperation::Save, out);
    return kExitSuccess;
}
