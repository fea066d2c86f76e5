// A scratch folder for one test, removed with everything in it when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdlib.h>
#include <string>

#include "io/filepath.h"
#include "io/wstring.h"

// Makes a uniquely named folder per instance and builds names inside it; ReadBytes takes a full
// name, such as Name returns.
class CTempDir {
public:
    CTempDir()
    {
        std::string pattern = testing::TempDir() + "gesso-cli-test-XXXXXX";
        // mkdtemp replaces the X's in place, so pattern then holds the real name.
        if (mkdtemp(pattern.data()))
            dir = pattern;
    }
    ~CTempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // A copy's destructor would remove the folder while the original still uses it.
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    std::string Name(const std::string& file) const { return dir + "/" + file; }
    CFilePath Path(const std::string& file) const { return CFilePath(Widen(Name(file))); }
    std::string Write(const std::string& file, const std::string& bytes) const
    {
        // The temporary stream closes at the end of this statement, before the name is returned.
        std::ofstream(Name(file), std::ios::binary) << bytes;
        return Name(file);
    }

private:
    std::string dir;
};

inline std::string ReadBytes(const std::string& name)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
