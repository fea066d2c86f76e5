// gesso-cli: converts and describes the editor's files from the command line.
#include <cstdio>
#include <cstring>
#include <new>
#include <span>

#include "cli/commands.h"
#include "cli/help.h"

namespace {

struct CCommand {
    const char* name;
    const char* synopsis;  // after "gesso-cli "
    int (*run)(std::span<char* const> args);
};

// One row per command; a new command (render) is one more row.
constexpr CCommand kCommands[] = {
    {"convert", "convert [--charset] [--grid W,H] [--partial] [--strict] [--compact-cells] [--layer NAME] IN OUT", RunConvert},
    {"info", "info [--charset] [--grid W,H] [--partial] IN", RunInfo},
    {"render", "render [--zoom N/D] [--size W,H] [--scroll X,Y] [--frame K] [--grid] [--text] [--attributes] [--select] [--hide-layer NAME] [--partial] IN OUT",
     RunRender},
    {"tilemap", "tilemap IN OUT-CHARSET OUT-MAP [--system NAME] [--no-flip] [--no-dedupe] [--block W,H] [--palette FILE] [--colour-zero #RRGGBB] [--partial]", RunTileMap},
    {"check", "check [--system NAME] [--charset] [--frame K] [--all] [--partial] IN", RunCheck},
    {"export", "export [--as FORMAT] [--name SYMBOL] [--system NAME] [--charset] [--grid W,H] [--partial] [--strict] IN OUT",
     RunExport},
};

}  // namespace

const char* CommandSynopsis(const char* command)
{
    for (const CCommand& c : kCommands)
        if (std::strcmp(c.name, command) == 0)
            return c.synopsis;
    return "";
}

int UsageError(const char* command, const std::string& message)
{
    std::fprintf(stderr, "gesso-cli: %s\nUsage: gesso-cli %s\n", message.c_str(), CommandSynopsis(command));
    return kExitUsage;
}

int FileError(HRESULT hr, FileOperation op, const CFilePath& path)
{
    std::fprintf(stderr, "gesso-cli: %s\n", LoadErrorMessage(hr, op, path).c_str());
    return kExitFailure;
}

int main(int argc, char** argv)
{
    std::span<char* const> args(argv, size_t(argc));
    if (args.size() < 2) {
        std::fprintf(stderr, "gesso-cli: no command given\n%s", HelpText().c_str());
        return kExitUsage;
    }
    const std::string_view command = args[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(HelpText().c_str(), stdout);
        return kExitSuccess;
    }
    for (const CCommand& c : kCommands)
        if (command == c.name) {
            // Opening and saving answer a lack of memory themselves; this is for what a command
            // makes in between (a rendered picture), so that the tool says so instead of aborting.
            try {
                return c.run(args.subspan(2));
            } catch (const std::bad_alloc&) {
                std::fprintf(stderr, "gesso-cli: not enough memory to finish \"%s\"\n", c.name);
                return kExitFailure;
            }
        }
    std::fprintf(stderr, "gesso-cli: unknown command \"%.*s\"; gesso-cli --help lists them\n", int(command.size()),
                 command.data());
    return kExitUsage;
}
