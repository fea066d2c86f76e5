// gesso-cli check: whether a picture, a character set or a tiled map fits a target system, as JSON.
#include <cstdio>
#include <string>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/json.h"
#include "cli/open.h"
#include "document/layerkinds.h"
#include "model/systemcheck.h"
#include "model/typeregistry.h"

namespace {

// Opens one file, checks it against a target system and prints the result as a JSON object.
// RunCheck reads the options, opens the file as a character set or as a document, and settles the
// system from --system or from the file itself. The finished check goes to PrintCheckJson, which
// writes the budget first and then streams the problems through ProblemJson. The exit status
// follows the budget's verdict, so a file that does not fit fails the command even though its JSON
// was printed.
constexpr COptionSpec kCheckOptions[] = {
    {"--system", true}, {"--charset", false}, {"--frame", true}, {"--partial", false}, {"--all", false},
};

// Problems listed without --all; past them the object says how many it left out. A picture of
// millions of faulty characters would otherwise print a gigabyte.
constexpr int64_t kProblemsListed = 10000;

// One problem as an object. The location keys are present in every case, as null where the problem
// has no index, so a reader can rely on them; the colour keys appear only for a colour that is off
// the system.
std::string ProblemJson(const CCheckProblem& p)
{
    CJsonObject json;
    json.Add("kind", CheckProblemName(p.kind));
    if (p.index >= 0) {
        json.Add("index", p.index);
        json.Add("cell", {int64_t(p.cell.x), int64_t(p.cell.y)});
        json.Add("rect", {int64_t(p.pixels.left), int64_t(p.pixels.top), int64_t(p.pixels.Width()),
                          int64_t(p.pixels.Height())});
        json.Add("place", p.place);
    } else {
        json.AddNull("index");
        json.AddNull("cell");
        json.AddNull("rect");
        json.AddNull("place");
    }
    json.Add("value", p.value);
    json.Add("limit", p.limit);
    if (p.kind == CheckProblemKind::ColourOffSystem) {
        json.Add("colour", ColourText(p.colour));
        json.Add("nearest", ColourText(p.nearest));
        json.Add("distance", int64_t(p.distance));
    }
    json.Add("text", p.text);
    return json.Text();
}

}  // namespace

// Writes straight to the stream and builds only one problem's text at a time, so memory does not
// grow with the length of the list.
void PrintCheckJson(const CSystemCheck& check, const CFilePath& path, int64_t most, std::FILE* out)
{
    const CCheckBudget b = check.Budget();
    CJsonObject json;
    json.Add("file", DisplayName(path));
    json.Add("system", check.System().name);
    json.AddBool("fits", b.Fits());
    // Outside character mode the three counts are null rather than 0, which would read as a real
    // count.
    if (b.characterMode) {
        json.Add("characters", b.characters);
        json.Add("charactersWithoutFlips", b.charactersExact);
        json.Add("addressable", b.addressable);
    } else {
        json.AddNull("characters");
        json.AddNull("charactersWithoutFlips");
        json.AddNull("addressable");
    }
    json.Add("palettes", int64_t(b.palettes));
    json.Add("subPalettes", int64_t(b.subPalettes));
    json.Add("problemCount", b.problems);
    json.Add("budget", b.Text());
    // The members so far, then the problems written as they are made.
    std::string head = json.Text();
    // Drops the closing brace so that the problems can follow as further members; the last fputs
    // puts it back.
    head.pop_back();
    std::fputs(head.c_str(), out);
    std::fputs(", \"problems\": [", out);
    int64_t listed = 0;
    // The callback refuses a problem once the limit is reached. With a limit of 2 and 5 problems,
    // two are written, the third call returns false, and problemsNotListed becomes 3.
    check.ForEachProblem([&](const CCheckProblem& p) {
        if (listed == most)
            return false;
        // The count is tested before it is raised, so the first problem gets no comma in front.
        std::fputs(listed++ ? ", " : "", out);
        std::fputs(ProblemJson(p).c_str(), out);
        return true;
    });
    std::fputs("]", out);
    if (listed < b.problems)
        std::fprintf(out, ", \"problemsNotListed\": %lld", static_cast<long long>(b.problems - listed));
    std::fputs("}\n", out);
}

std::string SystemNames()
{
    std::string names;
    for (const CSystemRecord* s : TypeRegistry().Systems())
        names += (names.empty() ? "\"" : ", \"") + s->name + "\"";
    return names;
}

int RunCheck(std::span<char* const> args)
{
    CArguments a;
    std::string error;
    if (!ParseArguments(args, kCheckOptions, &a, &error))
        return UsageError("check", error);
    if (a.files.size() != 1)
        return UsageError("check", "check takes one file");
    const CSystemRecord* system = nullptr;
    if (auto name = a.Value("--system")) {
        system = TypeRegistry().FindSystemByName(*name);
        if (!system)
            return UsageError("check", "unknown system \"" + *name + "\"; the systems are " + SystemNames());
    }
    int frame = 0;
    if (auto text = a.Value("--frame")) {
        char* end = nullptr;
        const long k = std::strtol(text->c_str(), &end, 10);
        // Trailing characters leave *end non-zero, so "3x" is refused, and the upper bound keeps
        // the cast to int below from losing digits.
        if (text->empty() || *end || k < 0 || k > INT32_MAX)
            return UsageError("check", "--frame takes a frame number from 0");
        frame = int(k);
    }
    CFilePath in;
    in.SetNarrow(a.files[0]);

    // The subject's own system stands in for --system where it names one.
    auto systemOf = [&](const GUID& own) -> const CSystemRecord* {
        // --system wins over the file's own system. A null result means that neither gave one, or
        // that the registry did not find the file's; the callers turn it into a usage error.
        return system ? system : own != kSystemUnknown ? TypeRegistry().FindSystem(own) : nullptr;
    };
    const char* needSystem = "the file names no system: give one with --system";
    CFileErrorScope opening;
    CLoadContext context;
    bool fits = false;
    const int64_t most = a.Has("--all") ? INT64_MAX : kProblemsListed;
    // Shared by both branches below. It alone sets fits, and each earlier exit returns its own
    // status instead.
    auto report = [&](const CSystemCheck& check) {
        PrintCheckJson(check, in, most, stdout);
        fits = check.Budget().Fits();
    };
    // The extension alone is enough to open a file as a character set; --charset forces that for
    // other files.
    if (a.Has("--charset") || IsCharSetExtension(in)) {
        CCharSet set;
        if (HRESULT hr = OpenCharSet(in, std::nullopt, &set); FAILED(hr))
            return FileError(hr, FileOperation::Open, in);
        if (int status = ReportOpened(context, in, a.Has("--partial")); status != kExitSuccess)
            return status;
        const CSystemRecord* s = systemOf(set.systemtype);
        if (!s)
            return UsageError("check", needSystem);
        CSystemCheck check(*s);
        check.Check(set, nullptr);
        report(check);
    } else {
        COpenedDocument doc;
        if (HRESULT hr = OpenDocument(in, &doc); FAILED(hr))
            return FileError(hr, FileOperation::Open, in);
        if (int status = ReportOpened(context, in, a.Has("--partial")); status != kExitSuccess)
            return status;
        // The kind's row supplies everything that differs between documents: its noun, its system,
        // its frame count and the check itself. A kind without a check is refused here, before its
        // other entries are used.
        const CLayerKind* row = LayerKindOf(doc.kind);
        if (!row || !row->checkModel)
            return UsageError("check", "check takes a picture, a character set or a tiled map");
        const std::string noun = row->noun;
        // A kind that has no namedSystem function can be checked only with --system, and the
        // message below says so.
        const CSystemRecord* s = row->namedSystem ? systemOf(row->namedSystem(*doc.model)) : system;
        if (!s)
            return UsageError("check", row->namedSystem ? needSystem : "a " + noun + " names no system: give one with --system");
        // Frames count from 0: with 3 frames, 0 to 2 pass and 3 is refused. A kind without a frame
        // count skips this test.
        if (row->frames && size_t(frame) >= row->frames(*doc.model))
            return UsageError("check", "the " + noun + " has " + std::to_string(row->frames(*doc.model)) + " frames");
        CSystemCheck check(*s);
        row->checkModel(check, *doc.model, frame);
        report(check);
    }
    // A file that does not fit returns the same status as one that could not be opened; the JSON
    // on stdout tells the two apart.
    return fits ? kExitSuccess : kExitFailure;
}
