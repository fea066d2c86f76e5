// gesso-cli info: what a file holds, as one JSON object on stdout.
#include <cstdio>
#include <optional>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/json.h"
#include "cli/open.h"
#include "document/layerkinds.h"
#include "io/binaryfile.h"
#include "model/charset.h"
#include "model/typeregistry.h"

namespace {

// Describes one file as a single JSON object, opened as a document or, with --charset, as a
// character set. Both ways fill the same CInfo, which Json then writes with a fixed set of members
// in a fixed order. The command line is checked before the file is opened, and ReportOpened has
// its say before the description is made. Every failure returns before the printf at the end, so
// standard output gets a whole object or nothing.
constexpr COptionSpec kInfoOptions[] = {{"--charset", false}, {"--grid", true}, {"--partial", false}};

// Every member, null where it does not apply to the kind of file.
struct CInfo : CKindInfo {
    // Stays "none" for a file that can be read but opens as no document.
    const char* kind = "none";
};

// Writes a pair as an array of two numbers, as [8, 8]. Pairs need this helper because CJsonObject
// has no Add that takes one.
void AddPair(CJsonObject& json, const char* key, const std::optional<std::pair<int64_t, int64_t>>& v)
{
    if (v)
        json.Add(key, {v->first, v->second});
    else
        json.AddNull(key);
}

// The order of these calls is the order of the members in the output.
std::string Json(const CInfo& info, const CFilePath& path)
{
    CJsonObject json;
    json.Add("file", DisplayName(path));
    json.Add("kind", info.kind);
    json.Add("width", info.width);
    json.Add("height", info.height);
    json.Add("planes", info.planes);
    json.Add("colours", info.colours);
    json.Add("ranges", info.ranges);
    json.Add("frames", info.frames);
    AddPair(json, "grid", info.grid);
    AddPair(json, "block", info.block);
    json.Add("system", info.system);
    json.Add("characters", info.characters);
    json.Add("sprites", info.sprites);
    json.Add("boxes", info.boxes);
    json.Add("paths", info.paths);
    return json.Text();
}

std::optional<std::string> SystemName(const GUID& system)
{
    // A system the registry does not know gives no name, which Json writes as null.
    if (const CSystemRecord* record = TypeRegistry().FindSystem(system))
        return record->name;
    return std::nullopt;
}

// The set's own values; the size and depth are those of its first character.
void DescribeCharSet(const CCharSet& set, CInfo& info)
{
    info.kind = "charset";
    info.characters = int64_t(set.characters.size());
    // An empty set has no first character to ask, so its size and depth are left unset.
    if (!set.characters.empty()) {
        info.width = set.characters.front().sizex;
        info.height = set.characters.front().sizey;
        info.planes = set.characters.front().numplanes;
    }
    // Mind the numbers: `grid` comes from the set's grid2 pair and `block` from its grid1 pair.
    info.grid = {set.grid2x, set.grid2y};
    info.block = {set.grid1x, set.grid1y};
    info.system = SystemName(set.systemtype);
}

// Tells whether the file opens for reading, whatever it contains. RunInfo uses it to tell an
// unknown format from a file it cannot get at.
bool CanBeRead(const CFilePath& path)
{
    CBinaryFile file;
    return SUCCEEDED(file.OpenRead(path.Join(), 16));
}

}  // namespace

int RunInfo(std::span<char* const> args)
{
    CArguments a;
    std::string error;
    if (!ParseArguments(args, kInfoOptions, &a, &error))
        return UsageError("info", error);
    if (a.files.size() != 1)
        return UsageError("info", "info takes one file");
    std::optional<CGridSize> grid;
    if (auto text = a.Value("--grid")) {
        CGridSize g{};
        if (!ParseGrid(*text, &g.width, &g.height))
            return UsageError("info", "--grid takes a width and a height in pixels, as 8,8");
        // Without --charset nothing would use the grid, so it is refused instead of being silently
        // ignored.
        if (!a.Has("--charset"))
            return UsageError("info", "--grid applies only with --charset");
        grid = g;
    }
    CFilePath in;
    in.SetNarrow(a.files[0]);

    CFileErrorScope opening;
    // Not passed to the open calls, but declared ahead of them; ReportOpened reads it once they
    // are done.
    CLoadContext context;
    CInfo info;
    if (a.Has("--charset")) {
        CCharSet set;
        if (HRESULT hr = OpenCharSet(in, grid, &set); FAILED(hr))
            return FileError(hr, FileOperation::Open, in);
        if (int status = ReportOpened(context, in, a.Has("--partial")); status != kExitSuccess)
            return status;
        DescribeCharSet(set, info);
    } else {
        COpenedDocument doc;
        // The result is not tested at once, because a file of no known kind fails here as well,
        // and for this command that is an answer and not an error.
        HRESULT hr = OpenDocument(in, &doc);
        // A file that opens as no document is described as such; one that cannot be read is not.
        if (doc.kind == DocumentKind::None && CanBeRead(in)) {
            opening.Discard();
        } else if (FAILED(hr)) {
            // A missing file ends up here even when its kind is None, because CanBeRead was false.
            return FileError(hr, FileOperation::Open, in);
        } else {
            if (int status = ReportOpened(context, in, a.Has("--partial")); status != kExitSuccess)
                return status;
            info.kind = DocumentKindName(doc.kind);
            // A kind without a row in the layer table is reported with its name only.
            if (const CLayerKind* row = LayerKindOf(doc.kind))
                row->describe(*doc.model, info);
        }
    }
    std::printf("%s\n", Json(info, in).c_str());
    return kExitSuccess;
}
