// gesso-cli render: the command line of drawing a document as the editor's view draws it.
#include <charconv>
#include <cstdio>
#include <string>

#include "cli/arguments.h"
#include "cli/canvastext.h"
#include "cli/commands.h"
#include "cli/open.h"
#include "document/gessodoc.h"
#include "document/layerkinds.h"
#include "layers/layer.h"
#include "model/bitmap.h"
#include "model/limits.h"
#include "model/loaderror.h"
#include "view/renderdocument.h"

namespace {

constexpr COptionSpec kRenderOptions[] = {
    {"--zoom", true}, {"--size", true}, {"--scroll", true}, {"--frame", true},
    {"--grid", false}, {"--text", false}, {"--attributes", false}, {"--select", false}, {"--partial", false},
    {"--hide-layer", true},
};

// The largest zoom numerator or denominator: 8/1 and 1/8 are the editor's extremes.
constexpr int kMaxZoomTerm = 64;

bool ParseInt(std::string_view text, int low, int high, int* value)
{
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc() && p == text.data() + text.size() && *value >= low && *value <= high;
}

// A window side given as 0 stands for no extent, and takes 256 as a document without one does.
constexpr int kSideOfNoExtent = 256;

// Whether some layer will write labels: Show Text asked for and offered by one.
bool DrawsText(const CGessoDoc& doc, int displayFlags)
{
    if (!(displayFlags & DisplayOption::ShowText))
        return false;
    for (const CLayer* layer : doc.m_layers)
        if (layer && (layer->m_nDisplayOptions & DisplayOption::ShowText))
            return true;
    return false;
}

// Files keep no selection: --select marks every object of an object map, as Select All does in
// each frame, so that a picture can show the selection marks.
void SelectEveryObject(CGessoDoc& doc)
{
    for (CLayer* layer : doc.m_layers)
        if (const CLayerKind* row = layer ? KindOfLayer(*layer) : nullptr; row && row->selectEverything)
            row->selectEverything(*layer);
}

// "A<sep>B" with both parts within [low, high].
bool ParsePair(const std::string& text, char sep, int low, int high, int* a, int* b)
{
    size_t at = text.find(sep);
    return at != std::string::npos && ParseInt(std::string_view(text).substr(0, at), low, high, a) &&
           ParseInt(std::string_view(text).substr(at + 1), low, high, b);
}

}  // namespace

int RunRender(std::span<char* const> args)
{
    CArguments a;
    std::string error;
    if (!ParseArguments(args, kRenderOptions, &a, &error))
        return UsageError("render", error);
    if (a.files.size() != 2)
        return UsageError("render", "render takes one input file and one output file");

    int num = 1, den = 1;
    if (auto text = a.Value("--zoom"); text && !ParsePair(*text, '/', 1, kMaxZoomTerm, &num, &den))
        return UsageError("render", "--zoom takes a fraction, as 4/1 or 1/8");
    int scrollX = 0, scrollY = 0;
    if (auto text = a.Value("--scroll"); text && !ParsePair(*text, ',', 0, 1 << 30, &scrollX, &scrollY))
        return UsageError("render", "--scroll takes a position in pixels from 0, as 100,50");
    int frame = 0;
    if (auto text = a.Value("--frame"); text && !ParseInt(*text, 0, 1 << 30, &frame))
        return UsageError("render", "--frame takes a frame number from 0");
    int width = 0, height = 0;
    if (auto text = a.Value("--size")) {
        if (!ParsePair(*text, ',', 0, kMaxSide, &width, &height))
            return UsageError("render", "--size takes a width and a height in pixels, as 640,480");
        if (width == 0) width = kSideOfNoExtent;
        if (height == 0) height = kSideOfNoExtent;
    }

    CFilePath in, out;
    in.SetNarrow(a.files[0]);
    out.SetNarrow(a.files[1]);
    const bool png = out.ExtensionIs(std::string_view(".png"));
    if (!png && !out.ExtensionIs(std::string_view(".bmp")))
        return UsageError("render", "OUT must end in .png or .bmp");

    CGessoDoc doc;
    CLoadContext context;
    {
        CFileErrorScope opening;
        if (HRESULT hr = doc.BuildFromFile(in); FAILED(hr))
            return FileError(hr, FileOperation::Open, in);
    }
    if (int status = ReportOpened(context, in, a.Has("--partial")); status != kExitSuccess)
        return status;

    if (a.Has("--select"))
        SelectEveryObject(doc);
    // Layers left out of the picture, as the map editor's rasterizer leaves them: gone from the
    // stack, so that the picture is the size of what is drawn.
    for (const auto& [option, name] : a.options) {
        if (option != "--hide-layer")
            continue;
        bool found = false;
        for (size_t i = 1; i < doc.m_layers.size(); ++i)
            if (doc.m_layers[i] && std::string(doc.m_layers[i]->m_strName) == name) {
                delete doc.m_layers[i];
                doc.m_layers.erase(doc.m_layers.begin() + std::ptrdiff_t(i));
                found = true;
                break;
            }
        if (!found)
            return UsageError("render", "--hide-layer names no layer of IN: \"" + name + "\"");
    }
    doc.UpdateDocumentSize();

    CRenderOptions options;
    options.zoomNum = num;
    options.zoomDen = den;
    options.size = CSize(width, height);
    options.scroll = CPoint(scrollX, scrollY);
    options.frame = frame;
    if (a.Has("--grid")) options.displayFlags |= DisplayOption::Grid;
    if (a.Has("--text")) options.displayFlags |= DisplayOption::ShowText;
    if (a.Has("--attributes")) options.displayFlags |= DisplayOption::Attributes;
    // Qt starts only for a drawing that has labels; without it the rest of the picture still comes out.
    if (std::string why; DrawsText(doc, options.displayFlags) && !LoadCanvasText(&why))
        std::fprintf(stderr, "gesso-cli: warning: labels are not drawn: %s\n", why.c_str());
    CBitmapData picture;
    if (FAILED(RenderDocument(doc, options, &picture))) {
        std::fprintf(stderr, "gesso-cli: the picture would be too large; give a smaller --size or --zoom\n");
        return kExitFailure;
    }
    {
        CFileErrorScope saving;
        if (HRESULT hr = picture.SaveFile(out); FAILED(hr))
            return FileError(hr, FileOperation::Save, out);
    }
    return kExitSuccess;
}
