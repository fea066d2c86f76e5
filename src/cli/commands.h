// The gesso-cli commands. Each takes the arguments after its name and returns the exit status.
#pragma once

#include <cstdio>
#include <span>
#include <string>

#include "io/filepath.h"
#include "io/result.h"
#include "model/loaderror.h"

// Exit statuses of every command.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // a file could not be read or written, or does not fit its system
inline constexpr int kExitUsage = 2;    // the command line was wrong

int RunConvert(std::span<char* const> args);
int RunInfo(std::span<char* const> args);
int RunRender(std::span<char* const> args);
int RunTileMap(std::span<char* const> args);
int RunCheck(std::span<char* const> args);
int RunExport(std::span<char* const> args);

class CSystemCheck;
// Prints the JSON object of gesso-cli check for a check made, and a line end: the problems as they
// are made, at most `most` of them, and past those how many were not listed.
void PrintCheckJson(const CSystemCheck& check, const CFilePath& path, int64_t most, std::FILE* out);
// The systems' names, quoted, for a message.
std::string SystemNames();

// Prints "gesso-cli: <message>" and the command's usage line to stderr; returns kExitUsage.
int UsageError(const char* command, const std::string& message);
// Prints "gesso-cli: " and the sentence for the failed open or save to stderr; returns kExitFailure.
int FileError(HRESULT hr, FileOperation op, const CFilePath& path);
// The usage line of a command, from the table in main.cpp.
const char* CommandSynopsis(const char* command);
