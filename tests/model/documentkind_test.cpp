// Tests of the document-kind choice by extension and by the XML root element.
#include "model/documentkind.h"

#include <gtest/gtest.h>

#include "support/scratchdir.h"

namespace {

struct KindCase {
    const char* file;
    DocumentKind kind;
};

// The fixture holds no state; it only gives TEST_P its parameter type, and each table row becomes
// a test of its own.
class ExtensionKind : public testing::TestWithParam<KindCase> {};

// Only the extension decides: the files need not exist.
TEST_P(ExtensionKind, ExtensionChoosesTheKindWhateverItsCase)
{
    CFilePath path(Widen(std::string("/nowhere/") + GetParam().file));
    EXPECT_EQ(ChooseDocumentKind(path), GetParam().kind) << GetParam().file;
}

// Several rows differ from the usual spelling only in case: "p.cop" and "P.COP" must both give
// Palette, and "O.Frk" must give ObjectMap. The last three rows show that an extension without a
// document kind, or no extension at all, gives None and not a default kind.
INSTANTIATE_TEST_SUITE_P(Table, ExtensionKind,
                         testing::Values(KindCase{"p.cop", DocumentKind::Palette},
                                         KindCase{"P.COP", DocumentKind::Palette},
                                         KindCase{"o.box", DocumentKind::ObjectMap},
                                         KindCase{"O.Frk", DocumentKind::ObjectMap},
                                         KindCase{"LEVEL1.MAP", DocumentKind::Map},
                                         KindCase{"m.blk", DocumentKind::Map},
                                         KindCase{"b.lbm", DocumentKind::Bitmap},
                                         KindCase{"b.BMP", DocumentKind::Bitmap},
                                         KindCase{"b.png", DocumentKind::Bitmap},
                                         KindCase{"tiles.chr", DocumentKind::Bitmap},
                                         KindCase{"TILES.SFB", DocumentKind::Bitmap},
                                         KindCase{"sprites.pxp", DocumentKind::None},
                                         KindCase{"b.gif", DocumentKind::None},
                                         KindCase{"noextension", DocumentKind::None}));

// The text is the whole content of the file, so a row can also be cut off in the middle of a tag
// or be empty.
struct RootCase {
    const char* text;
    DocumentKind kind;
};

class RootKind : public testing::TestWithParam<RootCase> {};

// Every row is stored under the same name, doc.xml, so the extension cannot tell the rows apart
// and only the root element decides.
TEST_P(RootKind, XmlOpensByItsRootElement)
{
    ScratchDir dir;
    dir.Write("doc.xml", GetParam().text);
    EXPECT_EQ(ChooseDocumentKind(dir.Path("doc.xml")), GetParam().kind) << GetParam().text;
}

// Names match without regard to case, as "bitmap" and "MAPANIMATION" show, but they must match as
// a whole: "MAPANIMATION" gives Map while "Animation" gives ObjectMap, so a search for part of the
// name would confuse the two. A start tag without its ">" names no kind, even when the name itself
// is complete.
INSTANTIATE_TEST_SUITE_P(
    Table, RootKind,
    testing::Values(RootCase{"<?xml version=\"1.0\" ?><Palette><count>0</count></Palette>", DocumentKind::Palette},
                    RootCase{"<?xml version=\"1.0\" ?>\n<bitmap>\n</bitmap>", DocumentKind::Bitmap},
                    RootCase{"<?xml version=\"1.0\" ?><MAPANIMATION></MAPANIMATION>", DocumentKind::Map},
                    RootCase{"<?xml version=\"1.0\" ?><Animation></Animation>", DocumentKind::ObjectMap},
                    // A character set is not a document of its own.
                    RootCase{"<?xml version=\"1.0\" ?><Font></Font>", DocumentKind::None},
                    // Our writer never puts attributes on the root; such a tag names no kind.
                    RootCase{"<?xml version=\"1.0\" ?><Palette a=\"1\"></Palette>", DocumentKind::None},
                    RootCase{"<?xml version=\"1.0\" ?><Palette", DocumentKind::None},
                    RootCase{"", DocumentKind::None}));

TEST(DocumentKind, UpperCaseXmlExtensionReadsTheRoot)
{
    ScratchDir dir;
    // The file itself has the upper-case name, so on a case-sensitive file system the root can be
    // read only if the path is opened as given, not in lower case.
    dir.Write("DOC.XML", "<?xml version=\"1.0\" ?><Palette></Palette>");
    EXPECT_EQ(ChooseDocumentKind(dir.Path("DOC.XML")), DocumentKind::Palette);
}

TEST(DocumentKind, XmlThatCannotBeReadOpensAsNone)
{
    ScratchDir dir;
    // A missing file gives an empty root name, which matches no kind, so the choice ends in None.
    // The caller gets no separate error from either function.
    EXPECT_EQ(ReadRootElementName(dir.Path("missing.xml")), WString());
    EXPECT_EQ(ChooseDocumentKind(dir.Path("missing.xml")), DocumentKind::None);
    EXPECT_EQ(ChooseDocumentKind(dir.Path("")), DocumentKind::None);  // the folder itself
}

TEST(DocumentKind, EveryKindButNoneMakesItsModel)
{
    // None gives a null pointer, so a caller must test the result, or the kind, before using the
    // model.
    EXPECT_EQ(MakeDocumentModel(DocumentKind::None), nullptr);
    // The kinds are listed by hand. A kind added to the enumeration is not covered until it is
    // added here too.
    for (DocumentKind kind : {DocumentKind::Palette, DocumentKind::Bitmap, DocumentKind::Map, DocumentKind::ObjectMap})
        EXPECT_NE(MakeDocumentModel(kind), nullptr) << DocumentKindName(kind);
}

}  // namespace
