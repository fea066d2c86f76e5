// The input of a fuzz run as a file on disk, since every reader opens its file by path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "io/filepath.h"
#include "io/wstring.h"

namespace fuzzinput {

// A folder of this process's own, so that targets run in parallel never share a file; it goes
// when the process exits.
inline const std::string& Folder()
{
    static const std::string folder = [] {
        std::string dir = "/tmp/gesso-fuzz-" + std::to_string(getpid());
        mkdir(dir.c_str(), 0700);
        return dir;
    }();
    static const bool removedAtExit = (std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }) == 0);
    (void)removedAtExit;
    return folder;
}

// Writes the bytes to "input<extension>" in the folder and gives its path.
inline CFilePath Write(const uint8_t* data, size_t size, const std::string& extension)
{
    const std::string name = Folder() + "/input" + extension;
    if (FILE* f = std::fopen(name.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    CFilePath path;
    path.SetNarrow(name);
    return path;
}

}  // namespace fuzzinput
