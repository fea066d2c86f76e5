// The undo history: order, bounds and the saved state's marker.
#include "document/history.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A step that sets one integer, keeping its value before and after.
class CSetStep : public CUndoStep {
public:
    CSetStep(int* target, int after, size_t bytes = 8) : m_p(target), m_before(*target), m_after(after), m_n(bytes)
    {
        m_strName = "Set " + std::to_string(after);
        *m_p = after;
    }
    void Undo() override { *m_p = m_before; }
    void Redo() override { *m_p = m_after; }
    size_t Bytes() const override { return m_n; }

private:
    int* m_p;
    int m_before, m_after;
    size_t m_n;
};

void Set(CHistory& h, int& value, int to, size_t bytes = 8) { h.Push(std::make_unique<CSetStep>(&value, to, bytes)); }

TEST(History, UndoAndRedoWalkTheStepsInOrderAndANewEditDropsTheRedoSteps)
{
    CHistory h;
    int v = 0;
    EXPECT_FALSE(h.CanUndo());
    EXPECT_EQ(h.Undo(), nullptr);
    Set(h, v, 1);
    Set(h, v, 2);
    Set(h, v, 3);
    EXPECT_EQ(h.NextUndo()->m_strName, "Set 3");
    ASSERT_NE(h.Undo(), nullptr);
    EXPECT_EQ(v, 2);
    h.Undo();
    EXPECT_EQ(v, 1);
    EXPECT_EQ(h.NextRedo()->m_strName, "Set 2");
    h.Redo();
    EXPECT_EQ(v, 2);
    Set(h, v, 9);   // drops "Set 3"
    EXPECT_FALSE(h.CanRedo());
    EXPECT_EQ(h.Count(), 3u);
    h.Undo();
    h.Undo();
    h.Undo();
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(h.CanUndo());
    EXPECT_EQ(h.Redo()->step->m_strName, "Set 1");
}

TEST(History, KeepsAtMostItsStepsAndBytesDroppingTheOldest)
{
    CHistory h;
    int v = 0;
    for (int i = 1; i <= 150; ++i)
        Set(h, v, i);
    EXPECT_EQ(h.Count(), CHistory::kDefaultSteps);
    EXPECT_EQ(h.Bytes(), 8 * CHistory::kDefaultSteps);
    while (h.CanUndo())
        h.Undo();
    EXPECT_EQ(v, 50);   // the state before the oldest kept step

    CHistory b;
    b.SetLimits(100, 1000);
    for (int i = 1; i <= 10; ++i)
        Set(b, v, i, 300);
    EXPECT_EQ(b.Count(), 3u);
    EXPECT_LE(b.Bytes(), 1000u);
    Set(b, v, 11, 5000);   // larger than the bound alone: nothing can be kept
    EXPECT_EQ(b.Count(), 0u);
    EXPECT_EQ(b.Bytes(), 0u);

    // Lowering a bound with everything undone drops the furthest redo steps, the rest still redo.
    CHistory c;
    for (int i = 1; i <= 5; ++i)
        Set(c, v, i);
    while (c.CanUndo())
        c.Undo();
    c.SetLimits(2, CHistory::kDefaultBytes);
    ASSERT_EQ(c.Count(), 2u);
    c.Redo();
    c.Redo();
    EXPECT_EQ(v, 2);
}

// The saved marker through a script of moves: 'e' an edit, 'u' undo, 'r' redo, 's' save, 'x' an
// edit outside the history; then whether the state is the saved one.
struct SavedCase {
    const char* name;
    const char* script;
    size_t steps;
    bool atSaved;
};

class SavedMarker : public testing::TestWithParam<SavedCase> {};

TEST_P(SavedMarker, FollowsTheStateLastSaved)
{
    CHistory h;
    h.SetLimits(GetParam().steps, CHistory::kDefaultBytes);
    int v = 0, n = 0;
    for (const char* c = GetParam().script; *c; ++c)
        switch (*c) {
        case 'e': Set(h, v, ++n); break;
        case 'u': h.Undo(); break;
        case 'r': h.Redo(); break;
        case 's': h.MarkSaved(); break;
        case 'x': h.ForgetSaved(); break;
        }
    EXPECT_EQ(h.IsAtSaved(), GetParam().atSaved) << GetParam().script;
}

INSTANTIATE_TEST_SUITE_P(History, SavedMarker, testing::Values(
    SavedCase{"Opened", "", 100, true},
    SavedCase{"Edited", "e", 100, false},
    SavedCase{"UndoneToOpened", "eeuu", 100, true},
    SavedCase{"RedoneAgain", "eeuur", 100, false},
    SavedCase{"SavedInTheMiddle", "eesuuur", 100, false},
    SavedCase{"PastTheSaveAndBack", "eeseuur", 100, true},
    SavedCase{"BeforeTheSave", "eeseuu", 100, false},
    SavedCase{"UndoneToTheSave", "eeseu", 100, true},
    SavedCase{"RedoneToTheSave", "eesuurr", 100, true},
    SavedCase{"SavedStateDroppedAsRedo", "eesuuee", 100, false},
    SavedCase{"DroppedStateNeverComesBack", "eesuueeuu", 100, false},
    SavedCase{"OpenedStateDroppedAsOldest", "eeeuuu", 2, false},
    SavedCase{"SavedStateStillKept", "eeesu", 2, false},
    SavedCase{"SavedStateAfterTrimming", "eeeseu", 2, true},
    SavedCase{"EditOutsideTheHistory", "exu", 100, false},
    SavedCase{"SavedAfterAnOutsideEdit", "exs", 100, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
