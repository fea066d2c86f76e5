// Tests of the data-object base: general information, copy rules and whole XML files.
#include "model/dataobject.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>

#include "io/identity.h"
#include "model/typeregistry.h"
#include "xml/memorystream.h"
#include "xml/xmlreader.h"
#include "xml/xmlwriter.h"
#include "support/scratchdir.h"

namespace {

// Shaped like a sprite: it stores its "Object" element right after its start tag.
class CTestSprite : public CDataObject {
public:
    // The object's own GUID is left zero, while the type GUID is a registered one, so the registry
    // can give back the name "Sprite" for it.
    CTestSprite() : CDataObject(GUID{}, kTypeSprite) {}
    HRESULT WriteXml(CXmlWriter& w) override
    {
        // The order here fixes the file's layout: the start tag, then the base's "Object" element,
        // then x. ReadXml takes them in the same order, so a change to one needs the same change
        // in the other.
        w.BeginElement("Sprite");
        CDataObject::WriteXml(w);
        w.WriteInt("x", x);
        w.EndElement("Sprite");
        return S_OK;
    }
    HRESULT ReadXml(CXmlReader& r) override
    {
        r.OpenElement("Sprite");
        CDataObject::ReadXml(r);
        // A file without an x element gives 0, whatever x held before the read.
        x = r.ReadInt("x", 0);
        r.CloseElement("Sprite");
        return S_OK;
    }
    int x = 0;
};

TEST(DataObject, NewObjectCarriesTheMomentOfItsConstruction)
{
    // The two readings of the clock bracket the construction. The comparisons allow equality,
    // since the clock need not advance between calls.
    CDateTime before = CDateTime::Now();
    CTestSprite s;
    CDateTime after = CDateTime::Now();
    EXPECT_TRUE(s.guid.IsZero());
    EXPECT_EQ(TypeRegistry().TypeName(s.typeGuid), "Sprite");
    EXPECT_LE(before, s.created);
    EXPECT_LE(s.created, after);
    EXPECT_EQ(s.created, s.modified);
    EXPECT_EQ(s.createdUser, CurrentUserName());
    EXPECT_EQ(s.createdComputer, CurrentComputerName());
    EXPECT_EQ(s.modifiedUser, s.createdUser);
    EXPECT_EQ(s.modifiedComputer, s.createdComputer);
    EXPECT_FALSE(s.changedSinceSave);
    EXPECT_FALSE(s.selected);
    EXPECT_TRUE(s.filePath.IsEmpty());
}

TEST(DataObject, CopiesCarryEveryField)
{
    CTestSprite a;
    a.guid = kSystemNES;
    // Five seconds are taken off because a new object has equal created and modified times. With
    // them apart, a copy that mixed up the two, or stamped itself with the present time, would
    // fail below.
    a.created.microseconds -= 5000000;
    a.createdUser = "pellam";
    a.modifiedComputer = "amiga";
    a.comment = u"c";
    a.script = u"s";
    a.filePath = CFilePath(u"C:\\GFX\\HERO.XML");
    a.changedSinceSave = true;
    a.selected = true;

    // Copy construction and assignment are separate paths, so both are tried. The assigned object
    // already has values of its own, which must all be replaced.
    CTestSprite copied(a);
    CTestSprite assigned;
    assigned = a;
    for (const CTestSprite* b : {&copied, &assigned}) {
        EXPECT_EQ(b->guid, a.guid);
        EXPECT_EQ(b->typeGuid, a.typeGuid);
        EXPECT_EQ(b->created, a.created);
        EXPECT_EQ(b->modified, a.modified);
        EXPECT_EQ(b->createdUser, "pellam");
        EXPECT_EQ(b->modifiedComputer, "amiga");
        EXPECT_EQ(b->comment, u"c");
        EXPECT_EQ(b->script, u"s");
        EXPECT_EQ(b->filePath.Join(), u"C:\\GFX\\HERO.XML");
        EXPECT_TRUE(b->changedSinceSave);
        EXPECT_TRUE(b->selected);
    }
    // An assignment that cleared its target before copying would lose the path here, because
    // source and target are one object.
    CTestSprite& self = a;
    a = self;
    EXPECT_EQ(a.filePath.Join(), u"C:\\GFX\\HERO.XML");
}

TEST(DataObject, AbsentCommentIsReadAsEmpty)
{
    CTestSprite s;
    // Both texts start out filled, so the empty comment below can only come from the read, which
    // resets a field whose element is absent.
    s.comment = u"old";
    s.script = u"old";
    CMemoryStream in("<Sprite><Object><script>new</script></Object><x>2</x></Sprite>");
    CXmlReader r(in);
    s.ReadXml(r);
    EXPECT_EQ(s.comment, u"");
    EXPECT_EQ(s.script, u"new");
    EXPECT_EQ(s.x, 2);
}

TEST(DataObject, XmlFileRoundTripsTextThatLooksLikeMarkup)
{
    ScratchDir dir;
    const std::string path = dir.Name("sprite.xml");
    CTestSprite s;
    s.comment = u"a<b & \u00E9";
    // Written unescaped, this text would close the "Object" element early and cut the script
    // short.
    s.script = u"</Object>";
    s.x = -3;
    ASSERT_EQ(s.SaveXml(Widen(path)), S_OK);
    // The exact bytes are compared: "<" and "&" are escaped but ">" stays as it is, and U+00E9
    // becomes the two UTF-8 bytes C3 A9. Any change to the writer's escapes or line ends shows up
    // here.
    EXPECT_EQ(ReadBytes(path), "<?xml version=\"1.0\" ?><Sprite><Object><comment>a&lt;b &amp; \xC3\xA9</comment>"
                               "<script>&lt;/Object></script></Object>\r\n<x>-3</x></Sprite>\r\n");

    CDateTime before = CDateTime::Now();
    CTestSprite loaded;
    ASSERT_EQ(loaded.LoadXml(CFilePath(Widen(path))), S_OK);
    EXPECT_EQ(loaded.comment, s.comment);
    EXPECT_EQ(loaded.script, s.script);
    EXPECT_EQ(loaded.x, -3);
    EXPECT_LE(before, loaded.created);  // the moment of loading, not of saving
    std::remove(path.c_str());
}

TEST(DataObject, BaseHandlesNoFile)
{
    CTestSprite s;
    s.filePath = CFilePath(u"C:\\A.XML");
    // The qualified name bypasses virtual dispatch, so the base's own version runs even if the
    // class overrides it. The call clears filePath although it fails, which is why the path is set
    // again before the load.
    EXPECT_EQ(s.CDataObject::SaveFile(CFilePath(u"C:\\B.TXT")), E_NOTIMPL);
    EXPECT_TRUE(s.filePath.IsEmpty());
    s.filePath = CFilePath(u"C:\\A.XML");
    EXPECT_EQ(s.CDataObject::LoadFile(CFilePath(u"C:\\B.XML")), E_NOTIMPL);
    EXPECT_TRUE(s.filePath.IsEmpty());
}

TEST(DataObject, MissingFileFailsAndLeavesTheObject)
{
    ScratchDir dir;
    CTestSprite s;
    s.comment = u"kept";
    // The folder is never created, so neither the read nor the write can open its file. The failed
    // load must not reset the comment first.
    EXPECT_EQ(s.LoadXml(Widen(dir.Name("no-such-dir/none.xml"))), E_FAIL);
    EXPECT_EQ(s.comment, u"kept");
    EXPECT_EQ(s.SaveXml(Widen(dir.Name("no-such-dir/none.xml"))), E_FAIL);
}

TEST(DataObject, SaveThatCannotWriteEverythingFails)
{
    ScratchDir dir;
    // A file-size limit makes the writes past it fail, as a full disk would.
    const std::string path = dir.Name("limited.xml");
    CTestSprite s;
    // 20000 characters are far more than the 1000 bytes allowed below, so the save must run into
    // the limit.
    s.comment = WString(20000, u'x');
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that SaveXml
    // can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    // Only the soft limit is lowered. The hard limit stays, so the process can raise the soft one
    // again without privileges.
    limited.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    HRESULT hr = s.SaveXml(Widen(path));
    // The limit and the handler are process-wide, so they are put back before the result is
    // checked; otherwise they would also affect the test's own output and later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(hr, E_FAIL);
    std::remove(path.c_str());
}

}  // namespace
