// Test files: a scratch folder for one test, the program's path of a file, and whole-file reads
// and writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "io/filepath.h"

// The program's path for a file name of the system (UTF-8).
CFilePath PathOf(const std::filesystem::path& p);

// Every byte of a file, as a string or as a vector of uint8_t; empty when it cannot be read.
template <class B = std::string>
B ReadBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    const std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return B(s.begin(), s.end());
}

// Replaces a file with these bytes.
void WriteBytes(const std::filesystem::path& p, std::string_view bytes);
void WriteBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes);

// A fresh folder under the test's temporary folder, removed with everything in it when the
// scratch folder goes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return dir; }
    std::filesystem::path operator/(const std::string& file) const { return dir / file; }
    // A file's name in the folder as text, and as the program's path.
    std::string Name(const std::string& file) const { return (dir / file).string(); }
    CFilePath Path(const std::string& file) const { return PathOf(dir / file); }

    // Writes a file into the folder and gives its name.
    std::string Write(const std::string& file, std::string_view bytes) const
    {
        WriteBytes(dir / file, bytes);
        return Name(file);
    }
    std::string Write(const std::string& file, const std::vector<uint8_t>& bytes) const
    {
        WriteBytes(dir / file, bytes);
        return Name(file);
    }
    std::string Read(const std::string& file) const { return ReadBytes(dir / file); }

private:
    std::filesystem::path dir;
};
