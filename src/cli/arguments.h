// The command line of one gesso-cli command: its options and the file names after them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

struct COptionSpec {
    const char* name;  // "--grid"
    bool takesValue;   // given as "--grid 8,8" or "--grid=8,8"
};

struct CArguments {
    std::vector<std::string> files;                                // in order
    std::vector<std::pair<std::string, std::string>> options;      // name and value ("" for a flag)

    bool Has(const char* name) const;
    std::optional<std::string> Value(const char* name) const;      // the last one given
};

// Options may stand anywhere among the file names; "--" ends them. Returns false, with a message in
// *error, for an option not in `known` or one that lacks its value.
bool ParseArguments(std::span<char* const> args, std::span<const COptionSpec> known, CArguments* out,
                    std::string* error);

// "W,H" with both sides from 1 to the largest picture side.
bool ParseGrid(const std::string& text, int* width, int* height);
