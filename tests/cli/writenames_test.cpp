// gesso-cli writing files: names taken as given, and saves the system cuts short leave the old file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/clirun.h"
#include "model/bitmap.h"
#include "support/scratchdir.h"
#include "support/raster.h"

namespace {

void Picture(const ScratchDir& dir, const std::string& name, int w, int h)
{
    CBitmapData b;
    b.palette.MakeDefault();
    b.image.Resize(w, h, 8);
    for (size_t i = 0; i < b.image.PixelCount(); ++i)
        SetAt(b.image, i, int32_t(i % 200));
    ASSERT_EQ(b.SaveFile(dir.Path(name)), S_OK);
}

size_t FilesIn(const ScratchDir& dir)
{
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Name("")))
        if (e.path().filename() != "stdout" && e.path().filename() != "stderr")
            ++n;
    return n;
}

// "KEEP.BMP" beside "keep.bmp" and "Keep.bmp" is a file of its own; the others keep their bytes.
TEST(CliWriteNames, OutputNameIsTakenAsGiven)
{
    ScratchDir dir;
    Picture(dir, "new.bmp", 9, 7);
    Picture(dir, "keep.bmp", 4, 4);
    Picture(dir, "Keep.bmp", 5, 5);
    const std::string lower = ReadBytes(dir.Name("keep.bmp")), mixed = ReadBytes(dir.Name("Keep.bmp"));

    CliRun run = RunCli(dir, {"convert", dir.Name("new.bmp"), dir.Name("KEEP.BMP")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir.Name("keep.bmp")), lower);
    EXPECT_EQ(ReadBytes(dir.Name("Keep.bmp")), mixed);
    EXPECT_EQ(ReadBytes(dir.Name("KEEP.BMP")), ReadBytes(dir.Name("new.bmp")));
}

// A file-size limit stops the write: the tool says which file and stops, the old file stays and no
// temporary file is left.
TEST(CliWriteNames, FileSizeLimitIsReportedAndLeavesTheOldFile)
{
    ScratchDir dir;
    Picture(dir, "big.bmp", 256, 256);
    Picture(dir, "out.bmp", 2, 2);
    const std::string old = ReadBytes(dir.Name("out.bmp"));

    CliRun run = RunCli(dir, {"convert", dir.Name("big.bmp"), dir.Name("out.bmp")}, {.fileSize = 16 * 1024});
    EXPECT_EQ(run.signal, 0) << "ended by a signal instead of reporting";
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Cannot write \"" + dir.Name("out.bmp") + "\": the file would be larger than the system allows"),
              std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(dir.Name("out.bmp")), old);
    EXPECT_EQ(FilesIn(dir), 2u) << "a temporary file was left";
}

}  // namespace
