// gesso-cli render: the command line of drawing a document as the editor's view draws it.
#include <charconv>
#include <cstdio>
#include <string>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "document/gessodoc.h"
#include "layers/layer.h"
#include "model/bitmap.h"
#include "model/loaderror.h"
#include "view/renderdocument.h"

namespace {

constexpr COptionSpec kRenderOptions[] = {
    {"--zoom", true}, {"--size", true}, {"--scroll", true}, {"--frame", true},
    {"--grid", false}, {"--text", false}, {"--attributes", false},
};

// The largest zoom numerator or denominator: 8/1 and 1/8 are the editor's extremes.
constexpr int kMaxZoomTerm = 64;

bool ParseInt(std::string_view text, int low, int high, int* value)
{
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc() && p == text.data() + text.size() && *value >= low && *value <= high;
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
    if (auto text = a.Value("--size"); text && !ParseGrid(*text, &width, &height))
        return UsageError("render", "--size takes a width and a height in pixels, as 640,480");

    CFilePath in, out;
    in.SetNarrow(a.files[0]);
    out.SetNarrow(a.files[1]);
    const bool png = out.ExtensionIs(std::string_view(".png"));
    if (!png && !out.ExtensionIs(std::string_view(".bmp")))
        return UsageError("render", "OUT must end in .png or .bmp");

    CGessoDoc doc;
    if (HRESULT hr = doc.BuildFromFile(in); FAILED(hr)) {
        if (hr == E_NOTIMPL && ChooseDocumentKind(in) != DocumentKind::None) {
            std::fprintf(stderr, "gesso-cli: Cannot draw \"%s\": this kind of document cannot be drawn yet.\n",
                         DisplayName(in).c_str());
            return kExitFailure;
        }
        return FileError(hr, FileOperation::Open, in);
    }

    CRenderOptions options;
    options.zoomNum = num;
    options.zoomDen = den;
    options.size = CSize(width, height);
    options.scroll = CPoint(scrollX, scrollY);
    options.frame = frame;
    if (a.Has("--grid")) options.displayFlags |= DisplayOption::Grid;
    if (a.Has("--text")) options.displayFlags |= DisplayOption::ShowText;
    if (a.Has("--attributes")) options.displayFlags |= DisplayOption::Attributes;
    // TODO: gesso-cli installs no text renderer, so Show Text draws its labels without glyphs.
    CBitmapData picture;
    if (FAILED(RenderDocument(doc, options, &picture))) {
        std::fprintf(stderr, "gesso-cli: the picture would be too large; give a smaller --size or --zoom\n");
        return kExitFailure;
    }
    ClearFileErrorReason();
    if (HRESULT hr = picture.SaveFile(out); FAILED(hr))
        return FileError(hr, FileOperation::Save, out);
    return kExitSuccess;
}
