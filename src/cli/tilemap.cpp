// gesso-cli tilemap: a picture cut into a character set and a tiled map of it, for build pipelines.
#include <cstdio>
#include <string>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/open.h"
#include "model/bitmap.h"
#include "model/charset.h"
#include "model/loaderror.h"
#include "model/map.h"
#include "model/tilemapconvert.h"
#include "model/typeregistry.h"

namespace {

constexpr COptionSpec kTileMapOptions[] = {
    {"--system", true}, {"--no-flip", false}, {"--no-dedupe", false}, {"--block", true}, {"--partial", false},
};

std::string SystemNames()
{
    std::string names;
    for (const CSystemRecord* s : TypeRegistry().Systems())
        names += (names.empty() ? "\"" : ", \"") + s->name + "\"";
    return names;
}

// A set written as a console's own file reopens as that console, so its extension names the system.
GUID SystemOfSetFile(const CFilePath& path)
{
    for (const CCharSetTarget& t : CharSetTargets())
        if (path.ExtensionIs(std::string_view(t.extension)))
            return *t.system;
    return kSystemUnknown;
}

}  // namespace

int RunTileMap(std::span<char* const> args)
{
    CArguments a;
    std::string error;
    if (!ParseArguments(args, kTileMapOptions, &a, &error))
        return UsageError("tilemap", error);
    if (a.files.size() != 3)
        return UsageError("tilemap", "tilemap takes one picture, the character set to write and the map to write");
    CFilePath in, setPath, mapPath;
    in.SetNarrow(a.files[0]);
    setPath.SetNarrow(a.files[1]);
    mapPath.SetNarrow(a.files[2]);

    CTileMapOptions options;
    options.systemtype = SystemOfSetFile(setPath);
    if (auto name = a.Value("--system")) {
        const CSystemRecord* system = TypeRegistry().FindSystemByName(*name);
        if (!system)
            return UsageError("tilemap", "unknown system \"" + *name + "\"; the systems are " + SystemNames());
        options.systemtype = system->guid;
    }
    options.hflip = options.vflip = !a.Has("--no-flip");
    options.dedupe = !a.Has("--no-dedupe");
    if (auto text = a.Value("--block"); text && !ParseGrid(*text, &options.blockWidth, &options.blockHeight))
        return UsageError("tilemap", "--block takes a width and a height in characters, as 2,2");
    if (std::string problem = CharSetTargetProblem(options, setPath); !problem.empty())
        return UsageError("tilemap", problem);
    if (!IsMapExtension(mapPath) && !mapPath.ExtensionIs(std::string_view(".xml")))
        return UsageError("tilemap", "the map is written as \".map\", \".blk\" or \".xml\"");

    CBitmapData picture;
    ClearFileErrorReason();
    CLoadContext context;
    if (HRESULT hr = picture.LoadFile(in); FAILED(hr))
        return FileError(hr, FileOperation::Open, in);
    if (int status = ReportOpened(context, in, a.Has("--partial")); status != kExitSuccess)
        return status;
    CMapAnimation map;
    CTileMapResult result;
    if (FAILED(ConvertToTileMap(picture, options, &map, &result))) {
        std::fprintf(stderr, "gesso-cli: Cannot convert \"%s\": %s.\n", DisplayName(in).c_str(),
                     result.problem.c_str());
        return kExitFailure;
    }
    if (std::string problem = ConvertedFilesProblem(options, result, setPath, mapPath); !problem.empty()) {
        std::fprintf(stderr, "gesso-cli: Cannot convert \"%s\": %s.\n", DisplayName(in).c_str(), problem.c_str());
        return kExitFailure;
    }

    // The set first: the map refers to the file it was written to.
    ClearFileErrorReason();
    if (HRESULT hr = ConvertedCharSet(map)->SaveFile(setPath); FAILED(hr))
        return FileError(hr, FileOperation::Save, setPath);
    ClearFileErrorReason();
    if (HRESULT hr = map.SaveFile(mapPath); FAILED(hr))
        return FileError(hr, FileOperation::Save, mapPath);
    std::printf("characters: %d, cells: %d, mirrored: %d\n", result.characters, result.cells, result.mirrored);
    if (result.spanning > 0)
        std::fprintf(stderr, "gesso-cli: %d characters use colours of more than one sub-palette and keep them as "
                             "they are\n", result.spanning);
    return kExitSuccess;
}
