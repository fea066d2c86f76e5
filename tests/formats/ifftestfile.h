// Test helpers for IFF files: byte builders and a scratch directory the files live in.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "io/binaryfile.h"
#include "io/filepath.h"
#include "io/wstring.h"

namespace ifftest {

using Bytes = std::string;

inline Bytes U16(uint32_t v) { return {char(v >> 8), char(v)}; }
inline Bytes U32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
inline Bytes B(std::initializer_list<int> v)
{
    Bytes s;
    for (int b : v)
        s.push_back(char(b));
    return s;
}
// A chunk with its declared length taken from the body, padded to even.
inline Bytes Chunk(const char (&id)[5], const Bytes& body)
{
    Bytes s = Bytes(id, 4) + U32(uint32_t(body.size())) + body;
    if (body.size() & 1)
        s.push_back('\0');
    return s;
}
inline Bytes Form(const char (&type)[5], const Bytes& chunks) { return Chunk("FORM", Bytes(type, 4) + chunks); }

// A directory under the test's temporary directory, removed at the end of the test.
class ScratchDir {
public:
    ScratchDir()
    {
        std::string tmpl = (std::filesystem::path(testing::TempDir()) / "gesso-iff-XXXXXX").string();
        if (mkdtemp(tmpl.data()))
            dir = tmpl;
    }
    ~ScratchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    CFilePath File(const std::string& name) const { return CFilePath(Widen(Path(name))); }
    std::string Write(const std::string& name, const Bytes& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
    Bytes Read(const std::string& name) const { return ReadAll(Path(name)); }
    static Bytes ReadAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path dir;
};

}  // namespace ifftest
