// Tests of the sentence shown for a file that cannot be opened or saved.
#include "model/loaderror.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/scratchdir.h"

namespace {

struct MessageCase {
    const char* name;  // for the test's name
    HRESULT hr;
    FileOperation op;
    const char* file;    // inside the scratch folder, which holds "there.bmp", "empty.bmp" and the folder "sub"
    const char* reason;  // left by the reader or writer, or null
    const char* tail;    // the sentence after the quoted file name
};

class Message : public testing::TestWithParam<MessageCase> {};

TEST_P(Message, NamesTheFileAndWhatWentWrong)
{
    const MessageCase& c = GetParam();
    ScratchDir dir;
    dir.Write("there.bmp", "BM");
    dir.Write("empty.bmp", "");
    std::filesystem::create_directory(dir.Name("sub.bmp"));
    ClearFileErrorReason();
    if (c.reason)
        SetFileErrorReason(c.reason);

    std::string head = c.op == FileOperation::Open ? "Cannot open" : c.hr == E_NOTIMPL ? "Cannot save" : "Cannot write";
    EXPECT_EQ(LoadErrorMessage(c.hr, c.op, dir.Path(c.file)), head + " \"" + dir.Name(c.file) + "\"" + c.tail);
    EXPECT_EQ(FileErrorReason(), "") << "the message takes the reason";
}

INSTANTIATE_TEST_SUITE_P(
    Table, Message,
    testing::Values(
        MessageCase{"Missing", E_FAIL, FileOperation::Open, "gone.bmp", nullptr, ": there is no such file."},
        // A reason of the reader does not hide that the file is not there at all.
        MessageCase{"MissingWithReason", E_FAIL, FileOperation::Open, "gone.bmp", "bad header", ": there is no such file."},
        MessageCase{"Folder", E_FAIL, FileOperation::Open, "sub.bmp", nullptr, ": it is a folder, not a file."},
        MessageCase{"WrongKind", E_FAIL, FileOperation::Open, "there.bmp", nullptr, ": it is not a file of that kind."},
        // Nothing in the file to read: the reader's reason would name what it is not.
        MessageCase{"Empty", E_FAIL, FileOperation::Open, "empty.bmp", "it is not a BMP file", ": the file is empty."},
        MessageCase{"ReaderReason", E_FAIL, FileOperation::Open, "there.bmp", "4-bit RLE is not read", ": 4-bit RLE is not read."},
        MessageCase{"UnknownExtension", E_NOTIMPL, FileOperation::Open, "notes.txt", nullptr, ": unknown extension \".txt\"."},
        MessageCase{"NoExtension", E_NOTIMPL, FileOperation::Open, "notes", nullptr, ": unknown extension (the name has none)."},
        MessageCase{"SaveUnknownExtension", E_NOTIMPL, FileOperation::Save, "out.txt", nullptr,
                    ": unknown extension \".txt\" for this kind of document."},
        MessageCase{"SaveNoFolder", E_FAIL, FileOperation::Save, "nofolder/out.bmp", nullptr, ": the folder does not exist."},
        MessageCase{"SaveOverFolder", E_FAIL, FileOperation::Save, "sub.bmp", nullptr, ": it is a folder, not a file."},
        MessageCase{"SaveWriterReason", E_FAIL, FileOperation::Save, "out.bmp", "disk full", ": disk full."},
        MessageCase{"SaveNoReason", E_FAIL, FileOperation::Save, "out.bmp", nullptr, "."},
        MessageCase{"OtherCode", HRESULT(0x80070005u), FileOperation::Open, "there.bmp", nullptr, ": error 0x80070005."}),
    [](const testing::TestParamInfo<MessageCase>& info) { return info.param.name; });

TEST(Message, SuccessHasNoSentenceAndDropsAStaleReason)
{
    SetFileErrorReason("left by a file that loaded in the end");
    EXPECT_EQ(LoadErrorMessage(S_OK, FileOperation::Open, CFilePath(u"a.bmp")), "");
    EXPECT_EQ(FileErrorReason(), "");
}

TEST(FileErrorScope, StartsEmptyAndGivesTheEnclosingReasonBack)
{
    ScratchDir dir;
    dir.Write("level.map", "FORM");
    SetFileErrorReason("left by an earlier file");
    {
        CFileErrorScope outer;
        EXPECT_EQ(FileErrorReason(), "") << "an earlier file's reason never shows under this one";
        SetFileErrorReason("the map's own reason");
        {
            CFileErrorScope inner;   // as the map's background opens
            EXPECT_EQ(FileErrorReason(), "");
            SetFileErrorReason("the background's reason");
        }
        EXPECT_EQ(outer.Message(E_FAIL, FileOperation::Open, dir.Path("level.map")),
                  "Cannot open \"" + dir.Name("level.map") + "\": the map's own reason.");
        SetFileErrorReason("not reported");
        outer.Discard();
        EXPECT_EQ(FileErrorReason(), "");
    }
    EXPECT_EQ(FileErrorReason(), "left by an earlier file") << "the enclosing reason is given back";
    ClearFileErrorReason();
}

}  // namespace
