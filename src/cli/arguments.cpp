// Parsing of a gesso-cli command's options and file names.
#include "cli/arguments.h"

#include <charconv>
#include <cstring>

#include "model/limits.h"

// Splits a command line into options and file names and answers lookups on them. ParseArguments
// matches each option against the caller's table and appends to the two lists in the order given;
// Has and Value then search the option list by exact name, dashes included. ParseGrid works apart
// from these, on the text of one value.
bool CArguments::Has(const char* name) const
{
    for (const auto& [option, value] : options)
        if (option == name)
            return true;
    return false;
}

std::optional<std::string> CArguments::Value(const char* name) const
{
    std::optional<std::string> found;
    // The search runs on past a match, so a repeated option yields its last value: "--grid 8,8
    // --grid=16,16" gives "16,16".
    for (const auto& [option, value] : options)
        if (option == name)
            found = value;
    return found;
}

bool ParseArguments(std::span<char* const> args, std::span<const COptionSpec> known, CArguments* out,
                    std::string* error)
{
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // A lone "-" and an empty argument count as file names, being too short for an option.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            out->files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Without an '=' find returns npos and the whole argument is the name. "--grid=8,8" gives
        // a name of 6 characters and a value starting at 7.
        std::string name = arg.substr(0, arg.find('='));
        const COptionSpec* spec = nullptr;
        for (const COptionSpec& s : known)
            if (name == s.name)
                spec = &s;
        if (!spec) {
            *error = "unknown option " + name;
            return false;
        }
        std::string value;
        if (name.size() < arg.size()) {
            if (!spec->takesValue) {
                *error = name + " takes no value";
                return false;
            }
            value = arg.substr(name.size() + 1);
        } else if (spec->takesValue) {
            if (i + 1 >= args.size()) {
                *error = name + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like, even one beginning with '-'.
            value = args[++i];
        }
        out->options.emplace_back(name, value);
    }
    return true;
}

bool ParseGrid(const std::string& text, int* width, int* height)
{
    const char* end = text.data() + text.size();
    auto side = [&](const char* from, const char* to, int* v) {
        // The number must fill its part exactly: "8,8x" and "8," both fail.
        auto [p, ec] = std::from_chars(from, to, *v);
        return ec == std::errc() && p == to && *v >= 1 && *v <= kMaxSide;
    };
    size_t comma = text.find(',');
    return comma != std::string::npos && side(text.data(), text.data() + comma, width) &&
           side(text.data() + comma + 1, end, height);
}
