// The guard against files that lead back to a file already being loaded.
#include "model/loadguard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Holds a guard on a path while a second one is made: the second reports Entered() false for the
// same path in other letter case, slashes or dot parts, and true for another file.
TEST(LoadGuard, SamePathInAnotherSpellingIsRefusedWhileLoading)
{
    CLoadGuard outer(WString(u"/maps/Level1.XML"));
    ASSERT_TRUE(outer.Entered());
    for (const char16_t* again : {u"/maps/level1.xml", u"\\MAPS\\LEVEL1.XML", u"/maps/./sub/../level1.xml",
                                  u"//maps///level1.xml"}) {
        CLoadGuard inner{WString(again)};
        EXPECT_FALSE(inner.Entered()) << Narrow(again);
    }
    CLoadGuard other(WString(u"/maps/level2.xml"));
    EXPECT_TRUE(other.Entered());
}

TEST(LoadGuard, LeavingReleasesThePath)
{
    {
        CLoadGuard first(WString(u"/a/b.xml"));
        ASSERT_TRUE(first.Entered());
    }
    CLoadGuard again(WString(u"/a/b.xml"));
    EXPECT_TRUE(again.Entered());
}

TEST(LoadGuard, RefusedGuardDoesNotReleaseTheOuterOne)
{
    CLoadGuard outer(WString(u"/a/b.xml"));
    { CLoadGuard inner(WString(u"/A/B.XML")); }
    // The refused guard has already gone out of scope here. If its destructor released the path
    // without having entered, this one would get in.
    CLoadGuard third(WString(u"/a/b.xml"));
    EXPECT_FALSE(third.Entered());
}

TEST(LoadGuard, DistinctFilesNestOnlyToTheDepthLimit)
{
    // The list keeps each guard alive, since one destroyed early would give its level back and the
    // limit would not be reached.
    std::vector<std::unique_ptr<CLoadGuard>> chain;
    for (int i = 0; i < CLoadGuard::kMaxDepth; ++i) {
        chain.push_back(std::make_unique<CLoadGuard>(Widen("/deep/" + std::to_string(i) + ".xml")));
        ASSERT_TRUE(chain.back()->Entered());
    }
    CLoadGuard tooDeep(WString(u"/deep/last.xml"));
    EXPECT_FALSE(tooDeep.Entered());
}
