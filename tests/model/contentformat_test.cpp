// Files whose content is another picture format than their name says: read as their content, the
// open says so in one line, and a save writes the name's format.
#include "model/contentformat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/bitmap.h"
#include "model/loadcontext.h"
#include "model/loaderror.h"
#include "support/raster.h"
#include "support/scratchdir.h"

namespace fs = std::filesystem;

namespace {

// The colour of every pixel, as the picture shows it.
std::vector<uint32_t> Colours(const CBitmapData& b)
{
    std::vector<uint32_t> colours;
    for (int32_t v : b.image.Values())
        colours.push_back(b.image.numplanes > 8 ? uint32_t(v) & 0xFFFFFF : b.palette.ColourAt(v) & 0xFFFFFF);
    return colours;
}

// A 7 x 3 picture of 16 colours, every pixel its own.
CBitmapData Picture()
{
    CBitmapData b;
    b.palette.MakeDefault();
    b.image.Resize(7, 3, 4);
    for (size_t i = 0; i < b.image.PixelCount(); ++i)
        SetAt(b.image, i, int32_t(i * 5 % 16));
    return b;
}

struct Case {
    const char* written;  // the format the bytes are in
    const char* named;    // the extension the file is given
    const char* format;   // as the open names it
};

// Every picture format with a signature, under another picture format's name.
TEST(ContentFormat, PictureUnderAnotherFormatsNameOpensAsItsContentAndSavesAsItsName)
{
    const Case cases[] = {
        {".png", ".bmp", "PNG"}, {".bmp", ".pcx", "BMP"}, {".pcx", ".png", "PCX"},
        {".lbm", ".tga", "IFF ILBM"}, {".pbm", ".bmp", "IFF PBM"}, {".tga", ".png", "Targa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.written) + " named " + c.named);
        ScratchDir dir;
        CBitmapData picture = Picture();
        ASSERT_EQ(picture.SaveFile(dir.Path(std::string("a") + c.written)), S_OK);
        std::string bytes = dir.Read(std::string("a") + c.written);
        if (std::string(c.written) == ".tga")
            bytes += std::string(8, '\0') + std::string("TRUEVISION-XFILE.") + '\0';  // a Targa 2 footer
        const std::string name = std::string("x") + c.named;
        dir.Write(name, bytes);

        CLoadContext context;
        CFileErrorScope opening;
        CBitmapData back;
        ASSERT_EQ(back.LoadFile(dir.Path(name)), S_OK) << opening.Message(E_FAIL, FileOperation::Open, dir.Path(name));
        EXPECT_EQ(Colours(back), Colours(picture));
        EXPECT_EQ(context.Message(dir.Path(name)),
                  "\"" + dir.Name(name) + "\" is a " + c.format + " file; opened as " + c.format + ".");
        EXPECT_EQ(back.filePath.Join(), dir.Path(name).Join());

        // Saved, it is what its name says: it opens again without a word.
        ASSERT_EQ(back.SaveFile(back.filePath), S_OK);
        CLoadContext again;
        CBitmapData reread;
        ASSERT_EQ(reread.LoadFile(dir.Path(name)), S_OK);
        EXPECT_EQ(again.Message(dir.Path(name)), "");
        EXPECT_EQ(Colours(reread), Colours(picture));
    }
}

// A file whose content is no format, or one whose reader refuses it too, is refused: by the name's
// reason, or by the content's when the content plainly is another format.
TEST(ContentFormat, FileThatNoReaderTakesIsRefusedWithTheReasonOfWhatItIs)
{
    ScratchDir dir;
    ASSERT_EQ(Picture().SaveFile(dir.Path("a.png")), S_OK);
    const std::string png = dir.Read("a.png");
    dir.Write("cut.bmp", png.substr(0, 40));
    dir.Write("text.bmp", "BM, but no more of a picture than this sentence is.");
    struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"text.bmp", "text.bmp\": the file ends inside its header"},
        {"cut.bmp", "it is a PNG file; "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLoadContext context;
        CFileErrorScope opening;
        CBitmapData back;
        const HRESULT hr = back.LoadFile(dir.Path(c.name));
        EXPECT_TRUE(FAILED(hr));
        const std::string message = opening.Message(hr, FileOperation::Open, dir.Path(c.name));
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_EQ(context.Message(dir.Path(c.name)), "");
    }
}

}  // namespace
