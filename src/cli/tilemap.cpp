// gesso-cli tilemap: a picture cut into a character set and a tiled map of it, for build pipelines.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/open.h"
#include "io/binaryfile.h"
#include "io/hostfile.h"
#include "model/bitmap.h"
#include "model/charset.h"
#include "model/loaderror.h"
#include "model/map.h"
#include "model/palette.h"
#include "model/palettepacking.h"
#include "model/savewarnings.h"
#include "model/systemcheck.h"
#include "model/tilemapconvert.h"
#include "model/typeregistry.h"

namespace {

constexpr size_t kProblemsShown = 5;  // of each sort; gesso-cli check --all lists them all

// Problems that no set or map of the picture could get past: too many characters, colours that
// no one sub-palette holds, values past the planes, colour clash. Colours the machine cannot show
// are the palette's, and only warned of. Attribute areas whose characters take different
// sub-palettes are refused too, as long as the conversion keeps each character's sub-palette as
// the picture gives it: a conversion that packs the palette anew may make an area agree, and then
// this is where they stop refusing.
bool Refuses(CheckProblemKind kind)
{
    return kind != CheckProblemKind::ColourOffSystem;
}

// "character (4, 1) at pixels 32,8: colours 0 to 4 lie in no one sub-palette of 4 (NES has 4)"
std::string ProblemLine(const CCheckProblem& p)
{
    if (p.place.empty())
        return p.text;
    return p.place + " at pixels " + std::to_string(p.pixels.left) + "," + std::to_string(p.pixels.top) + ": " +
           p.text;
}

constexpr COptionSpec kTileMapOptions[] = {
    {"--system", true}, {"--no-flip", false}, {"--no-dedupe", false}, {"--block", true}, {"--partial", false},
    {"--palette", true}, {"--colour-zero", true},
};

// "#RRGGBB" (or "RRGGBB").
bool ParseColour(std::string_view text, uint32_t* colour)
{
    if (!text.empty() && text[0] == '#')
        text.remove_prefix(1);
    if (text.size() != 6)
        return false;
    uint32_t value = 0;
    for (char c : text) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0)
            return false;
        value = value << 4 | uint32_t(digit);
    }
    *colour = value;
    return true;
}

// A set written as a console's own file reopens as that console, so its extension names the system.
GUID SystemOfSetFile(const CFilePath& path)
{
    for (const CCharSetTarget& t : CharSetTargets())
        if (path.ExtensionIs(std::string_view(t.extension)))
            return *t.system;
    return kSystemUnknown;
}

// Where a path leads, links followed, for telling whether two names are one file.
std::string Place(const CFilePath& path)
{
    return hostfile::RealPlace(hostfile::OsName(hostfile::FullPathOnDisk(path.Join())));
}

// The set's path from the map's folder.
std::string FromFolderOfMap(const CFilePath& set, const CFilePath& map)
{
    const std::filesystem::path s(hostfile::OsName(hostfile::FullPathOnDisk(set.Join())));
    const std::filesystem::path m(hostfile::OsName(hostfile::FullPathOnDisk(map.Join())));
    const std::filesystem::path relative = s.lexically_normal().lexically_relative(m.lexically_normal().parent_path());
    return relative.empty() ? s.string() : relative.string();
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
    std::optional<uint32_t> colourZero;
    if (auto text = a.Value("--colour-zero")) {
        uint32_t c = 0;
        if (!ParseColour(*text, &c))
            return UsageError("tilemap", "--colour-zero takes a colour as #RRGGBB");
        if (a.Has("--palette"))
            return UsageError("tilemap", "--colour-zero does not go with --palette, whose colours keep their places");
        colourZero = c;
    }
    if (std::string problem = CharSetTargetProblem(options, setPath); !problem.empty())
        return UsageError("tilemap", problem);
    if (!IsMapExtension(mapPath) && !mapPath.ExtensionIs(std::string_view(".xml")))
        return UsageError("tilemap", "the map is written as \".map\", \".blk\", \".tilemap\" or \".xml\"");
    // Writing one file over another would lose the picture, or leave a map without its set.
    const std::string setPlace = Place(setPath), mapPlace = Place(mapPath), inPlace = Place(in);
    if (setPlace == mapPlace)
        return UsageError("tilemap", "the character set and the map would be the same file");
    if (inPlace == setPlace || inPlace == mapPlace)
        return UsageError("tilemap", "the picture would be written over");
    // The map names its set from its own folder, as its reader takes the name.
    const std::string setFromMap = FromFolderOfMap(setPath, mapPath);
    if (setFromMap.find_first_of("\r\n") != std::string::npos)
        return UsageError("tilemap", "the character set's name holds a line break, which the map's list of files "
                                     "cannot hold");

    CBitmapData picture;
    CFileErrorScope opening;
    CLoadContext context;
    if (HRESULT hr = picture.LoadFile(in); FAILED(hr))
        return FileError(hr, FileOperation::Open, in);
    if (int status = ReportOpened(context, in, a.Has("--partial")); status != kExitSuccess)
        return status;
    COpenedDocument colours;
    const CPaletteData* fixed = nullptr;
    CFilePath palettePath;
    if (auto name = a.Value("--palette")) {
        palettePath.SetNarrow(*name);
        CFileErrorScope reading;
        CLoadContext paletteContext;
        if (HRESULT hr = OpenDocument(palettePath, &colours); FAILED(hr))
            return FileError(hr, FileOperation::Open, palettePath);
        if (int status = ReportOpened(paletteContext, palettePath, a.Has("--partial")); status != kExitSuccess)
            return status;
        fixed = PaletteOf(colours);
        if (!fixed || fixed->count < 1) {
            std::fprintf(stderr, "gesso-cli: \"%s\" holds no colours.\n", DisplayName(palettePath).c_str());
            return kExitFailure;
        }
    }
    const CSystemRecord* system = TypeRegistry().FindSystem(options.systemtype);
    // A picture is packed when its own indexes do not fit the system, or when colours are given.
    const bool packs = system && system->limits.charWidth > 0;
    if (!packs && (fixed || colourZero))
        return UsageError("tilemap", "--palette and --colour-zero need a system whose characters take sub-palettes");
    bool pack = packs && (fixed || colourZero || picture.image.HoldsColours());
    std::optional<CSystemCheck> check;  // of what is cut
    if (system && !pack) {
        check.emplace(*system);
        check->UseFlips(options.hflip);
        check->Check(picture);
        if (packs && NeedsPacking(picture, *check)) {
            pack = true;
            check.reset();
        }
    }
    CBitmapData packed;
    CPackResult packing;
    if (pack) {
        CPackOptions po = PackOptionsFor(options, fixed);
        po.colourZero = colourZero;
        if (FAILED(PackPicture(picture, po, &packed, &packing))) {
            if (packing.unplaced.empty()) {
                std::fprintf(stderr, "gesso-cli: Cannot convert \"%s\": %s.\n", DisplayName(in).c_str(),
                             packing.problem.c_str());
                return kExitFailure;
            }
            const size_t n = packing.unplaced.size();
            std::fprintf(stderr, "gesso-cli: Cannot convert \"%s\": %s:\n", DisplayName(in).c_str(),
                         UnplacedHeading(packing, *system).c_str());
            for (size_t i = 0; i < n && i < kProblemsShown; ++i)
                std::fprintf(stderr, "  %s\n",
                             UnplacedText(packing.unplaced[i], *system, packing, fixed ? DisplayName(palettePath) : "").c_str());
            if (n > kProblemsShown)
                std::fprintf(stderr, "  and %zu more\n", n - kProblemsShown);
            return kExitFailure;
        }
    }
    const CBitmapData& source = pack ? packed : picture;
    if (system && pack) {
        check.emplace(*system);
        check->UseFlips(options.hflip);
        check->Check(source);
    }
    // The check first, so that a picture that cannot fit is refused where it fails, not as a count.
    // Only the first problems of each sort are kept: a picture may have millions.
    std::vector<CCheckProblem> warnings;
    size_t warningCount = 0;
    if (check) {
        size_t refusalCount = 0;
        const auto counts = check->ProblemCounts();
        for (int k = 0; k < kCheckProblemKinds; ++k)
            (Refuses(CheckProblemKind(k)) ? refusalCount : warningCount) += size_t(counts[size_t(k)]);
        std::vector<CCheckProblem> refusals;
        check->ForEachProblem([&](const CCheckProblem& p) {
            std::vector<CCheckProblem>& kept = Refuses(p.kind) ? refusals : warnings;
            if (kept.size() < kProblemsShown)
                kept.push_back(p);
            return refusals.size() < std::min(refusalCount, kProblemsShown) ||
                   warnings.size() < std::min(warningCount, kProblemsShown);
        });
        if (refusalCount > 0) {
            std::fprintf(stderr, "gesso-cli: Cannot convert \"%s\": it does not fit %s (%zu %s):\n",
                         DisplayName(in).c_str(), system->name.c_str(), refusalCount,
                         refusalCount == 1 ? "problem" : "problems");
            for (const CCheckProblem& p : refusals)
                std::fprintf(stderr, "  %s\n", ProblemLine(p).c_str());
            if (refusalCount > kProblemsShown)
                std::fprintf(stderr, "  and %zu more; gesso-cli check --all lists them all\n", refusalCount - kProblemsShown);
            return kExitFailure;
        }
        check.reset();  // what it keeps of every character is not needed for the cutting
    }
    CMapAnimation map;
    CTileMapResult result;
    if (FAILED(ConvertToTileMap(source, options, &map, &result))) {
        std::fprintf(stderr, "gesso-cli: Cannot convert \"%s\": %s.\n", DisplayName(in).c_str(),
                     result.problem.c_str());
        return kExitFailure;
    }
    if (std::string problem = ConvertedFilesProblem(options, result, setPath, mapPath); !problem.empty()) {
        std::fprintf(stderr, "gesso-cli: Cannot convert \"%s\": %s.\n", DisplayName(in).c_str(), problem.c_str());
        return kExitFailure;
    }

    // Both are written whole before either replaces its file: a map that cannot be written leaves
    // the old set too.
    CSaveTogether together;
    CCharSet* set = ConvertedCharSet(map);
    {
        CFileErrorScope saving;
        if (HRESULT hr = set->SaveFile(setPath); FAILED(hr))
            return FileError(hr, FileOperation::Save, setPath);
    }
    {
        CFileErrorScope saving;
        // An XML map keeps the name as written; a ".map" or ".blk" file makes its own reference.
        if (mapPath.ExtensionIs(std::string_view(".xml")))
            set->filePath.SetNarrow(setFromMap);
        if (HRESULT hr = map.SaveFile(mapPath); FAILED(hr))
            return FileError(hr, FileOperation::Save, mapPath);
    }
    {
        CFileErrorScope saving;
        if (!together.Commit())
            return FileError(E_FAIL, FileOperation::Save, mapPath);
    }
    // A ".tilemap" file keeps neither the colours nor, unless it is the ".cgb" beside it, the set.
    for (const std::string& w : SaveWarnings(map, mapPath))
        std::fprintf(stderr, "gesso-cli: warning: \"%s\": %s\n", DisplayName(mapPath).c_str(), w.c_str());
    std::string summary = "characters: " + std::to_string(result.characters) + ", cells: " + std::to_string(result.cells) +
                          ", mirrored: " + std::to_string(result.mirrored);
    if (pack)
        summary += ", sub-palettes: " + std::to_string(packing.subPalettes);
    std::printf("%s\n", summary.c_str());
    if (pack && packing.snapped > 0)
        std::fprintf(stderr, "gesso-cli: warning: %d %s moved to the nearest %s colour\n", packing.snapped,
                     packing.snapped == 1 ? "colour was" : "colours were", system->name.c_str());
    for (const CCheckProblem& p : warnings)
        std::fprintf(stderr, "gesso-cli: warning: %s\n", ProblemLine(p).c_str());
    if (warningCount > kProblemsShown)
        std::fprintf(stderr, "gesso-cli: warning: and %zu more; gesso-cli check --all lists them all\n",
                     warningCount - kProblemsShown);
    return kExitSuccess;
}
