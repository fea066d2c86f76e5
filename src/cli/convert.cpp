// gesso-cli convert: open a file as the editor does and save its model under another name.
#include <cstdio>
#include <string>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/open.h"
#include "document/gessodoc.h"
#include "formats/jsonform.h"
#include "model/bitmap.h"
#include "model/loaderror.h"
#include "model/maplayers.h"
#include "model/map.h"
#include "model/palette.h"
#include "model/palettepacking.h"
#include "model/savewarnings.h"
#include "view/renderdocument.h"

namespace {

// Opens one file and writes it under another name, in the form the output's extension asks for.
// RunConvert takes one of three paths: a character set, a map editor's map with all its layers, or
// a document of some other kind. A document whose kind matches the output is saved as it is, and
// one of another kind goes through ConvertAcross. Apart from the path for all layers, models reach
// the disk through Save, which reports what the format loses before it writes. A file is loaded
// and reported on before its output is touched.
constexpr COptionSpec kConvertOptions[] = {{"--charset", false}, {"--grid", true}, {"--partial", false},
                                           {"--strict", false}, {"--layer", true}, {"--compact-cells", false}};

// Says what the output format loses; with --strict that refuses the conversion.
bool Proceeds(const CDataObject& model, const CFilePath& out, bool strict)
{
    // Each warning is printed in both modes; strict changes the wording and the answer. Without
    // warnings strict has no effect.
    const std::vector<std::string> warnings = SaveWarnings(model, out);
    for (const std::string& w : warnings)
        std::fprintf(stderr, "gesso-cli: %s \"%s\": %s%s\n", strict ? "Cannot write" : "warning:",
                     DisplayName(out).c_str(), w.c_str(), strict ? " (--strict)" : "");
    return warnings.empty() || !strict;
}

// The kind OUT's extension writes; an XML file keeps the kind it was opened as.
DocumentKind KindWritten(const CFilePath& out, DocumentKind opened)
{
    // The extension .xml does not settle a kind by itself, so a palette going to .xml stays a
    // palette and ConvertAcross is not called for it.
    return out.ExtensionIs(std::string_view(".xml")) ? opened : ChooseDocumentKind(out);
}

// The warnings come before SaveFile, so a refusal under --strict leaves an existing output file as
// it was.
int Save(CDataObject& model, const CFilePath& out, bool strict)
{
    if (!Proceeds(model, out, strict))
        return kExitFailure;
    CFileErrorScope saving;
    if (HRESULT hr = model.SaveFile(out); FAILED(hr))
        return FileError(hr, FileOperation::Save, out);
    return kExitSuccess;
}

// The phrases carry their article because ConvertAcross builds a sentence of two of them, as "a
// palette cannot be written as a tiled map".
const char* KindPhrase(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Palette: return "a palette";
    case DocumentKind::Bitmap: return "a picture";
    case DocumentKind::Map: return "a tiled map";
    case DocumentKind::ObjectMap: return "an object map";
    case DocumentKind::None: break;
    }
    return "nothing";
}

// A document written as another kind, as the editor's Convert commands make one: the colours of
// any document as a palette, a map or object map drawn as a picture (indexed where its colours allow).
int ConvertAcross(const COpenedDocument& doc, DocumentKind to, const CFilePath& in, const CFilePath& out, bool strict)
{
    // Tested before the source's kind is looked at, since a document of any kind may have colours
    // to give.
    if (to == DocumentKind::Palette) {
        const CPaletteData* colours = PaletteOf(doc);
        if (!colours)
            return UsageError("convert", "IN has no colours to write as a palette");
        // A true-colour picture keeps no table: an empty palette file would be no palette at all.
        if (colours->count <= 0) {
            std::fprintf(stderr, "gesso-cli: Cannot convert \"%s\": it holds no palette to write (%s).\n",
                         DisplayName(in).c_str(),
                         doc.kind == DocumentKind::Bitmap ? "a true-colour picture keeps its colours in its pixels"
                                                          : "its palette has no colours");
            return kExitFailure;
        }
        // PaletteOf gives a pointer to const and Save takes a model it may change, so a copy is
        // saved.
        CPaletteData palette = *colours;
        return Save(palette, out, strict);
    }
    if (to == DocumentKind::Bitmap && (doc.kind == DocumentKind::Map || doc.kind == DocumentKind::ObjectMap)) {
        // The input is read a second time, into a CGessoDoc, because that is what RenderDocument
        // draws from.
        CGessoDoc drawn;
        {
            // The inner block ends this error scope once the file is open, before the drawing
            // starts.
            CFileErrorScope opening;
            if (HRESULT hr = drawn.BuildFromFile(in); FAILED(hr))
                return FileError(hr, FileOperation::Open, in);
        }
        CBitmapData picture;
        if (FAILED(RenderDocument(drawn, CRenderOptions(), &picture))) {
            std::fprintf(stderr, "gesso-cli: Cannot convert \"%s\": the picture would be larger than a picture may be.\n",
                         DisplayName(in).c_str());
            return kExitFailure;
        }
        // The palette comes from the document opened first, not from the second reading. A
        // document without one keeps the picture as it was drawn.
        if (const CPaletteData* palette = PaletteOf(doc))
            IndexWithPalette(picture, *palette);
        if (doc.kind == DocumentKind::Map) {
            // The cast rests on the kind tested just above. The map's grid becomes the picture's,
            // so a grid of 16 by 8 is still 16 by 8 in the saved picture.
            const auto& map = static_cast<const CMapAnimation&>(*doc.model);
            picture.gridx = map.grid1x;
            picture.gridy = map.grid1y;
        }
        return Save(picture, out, strict);
    }
    // This pair gets its own message, since another command does the job; the pairs left over
    // share the general one below.
    if (to == DocumentKind::Map && doc.kind == DocumentKind::Bitmap)
        return UsageError("convert", "a picture becomes a tiled map through gesso-cli tilemap");
    return UsageError("convert", std::string(KindPhrase(doc.kind)) + " cannot be written as " + KindPhrase(to));
}

}  // namespace

// Faults in the command line that can be seen without reading a file are reported first. After
// that the order in each path is the same: open, report on what was opened, then save.
int RunConvert(std::span<char* const> args)
{
    CArguments a;
    std::string error;
    if (!ParseArguments(args, kConvertOptions, &a, &error))
        return UsageError("convert", error);
    if (a.files.size() != 2)
        return UsageError("convert", "convert takes one input file and one output file");
    std::optional<CGridSize> grid;
    // The value is parsed before --charset is looked for, so a malformed grid is named as such
    // even when the option would not apply. An unset grid is passed on as "none given", which
    // differs from any size.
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
    // Set ahead of the branches, because the saves below are not handed the choice themselves.
    if (a.Has("--compact-cells"))
        SetJsonCellForm(JsonCellForm::Arrays);

    CFileErrorScope opening;
    // Must exist before the file is opened and last until ReportOpened has been given it.
    CLoadContext context;
    if (a.Has("--charset")) {
        CCharSet set;
        if (HRESULT hr = OpenCharSet(in, grid, &set); FAILED(hr))
            return FileError(hr, FileOperation::Open, in);
        if (int status = ReportOpened(context, in, a.Has("--partial")); status != kExitSuccess)
            return status;
        // KindWritten answers Bitmap for .xml here because that is the kind passed in, so the
        // extension test is needed as well.
        if (KindWritten(out, DocumentKind::Bitmap) == DocumentKind::Bitmap && IsBitmapExtension(out)) {
            // A set written as a picture is its sheet, as a character-set file opens.
            CBitmapData sheet;
            if (FAILED(sheet.LayOutCharSet(set))) {
                std::fprintf(stderr, "gesso-cli: Cannot convert \"%s\": it has no characters to lay out.\n",
                             DisplayName(in).c_str());
                return kExitFailure;
            }
            return Save(sheet, out, a.Has("--strict"));
        }
        return Save(set, out, a.Has("--strict"));
    }
    const std::optional<std::string> layer = a.Value("--layer");
    // Checked by the input's name before it is opened, so a misplaced --layer is a usage error and
    // not a failed load.
    if (layer && !IsMapLayersFile(in))
        return UsageError("convert", "--layer applies only to a map of the map editors (.tmx, .tmj)");
    // From one of the map editors' maps to another, every layer goes across.
    if (!layer && IsMapLayersFile(in) && IsMapLayersFile(out)) {
        // With --layer this path is skipped, and the one layer asked for goes through OpenDocument
        // below.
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
    // An extension that gives no kind falls through to Save, where SaveFile decides. ConvertAcross
    // is reached only when the kinds differ, which is why it has no case for equal ones.
    if (const DocumentKind to = KindWritten(out, doc.kind); to != DocumentKind::None && to != doc.kind)
        return ConvertAcross(doc, to, in, out, a.Has("--strict"));
    return Save(*doc.model, out, a.Has("--strict"));
}
