/*
 * Makes a uniquely named folder for a test, deletes it when its owner goes, and writes whole files
 * byte for byte.
 */
#include "support/scratchdir.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>

#include "io/wstring.h"

CFilePath PathOf(const std::filesystem::path& p)
{
    return CFilePath(Widen(p.string()));
}

void WriteBytes(const std::filesystem::path& p, std::string_view bytes)
{
    std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

void WriteBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes)
{
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

ScratchDir::ScratchDir()
{
    // mkdtemp replaces the six X's in place, so the pattern must be a writable string.
    std::string pattern = (std::filesystem::path(testing::TempDir()) / "gesso-test-XXXXXX").string();
    if (mkdtemp(pattern.data()))
        dir = pattern;
    else
        ADD_FAILURE() << "no scratch folder could be made in " << testing::TempDir();
}

ScratchDir::~ScratchDir()
{
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    if (!dir.empty())
        std::filesystem::remove_all(dir, ec);
}
