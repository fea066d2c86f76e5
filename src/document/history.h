// CHistory: a document's undo history, the steps done and the steps undone, bounded in count and bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "model/editsteps.h"

class CLayer;

// A step as the history keeps it: with the layer it was made on.
struct CHistoryEntry {
    std::unique_ptr<CUndoStep> step;
    CLayer* layer = nullptr;
};

class CHistory {
public:
    static constexpr size_t kDefaultSteps = 100;
    static constexpr size_t kDefaultBytes = size_t(256) << 20;

    // At most steps steps and bytes bytes of step data; the oldest go first. Bounds below the
    // history's present size drop steps at once.
    void SetLimits(size_t steps, size_t bytes);
    size_t StepLimit() const { return m_nStepLimit; }
    size_t ByteLimit() const { return m_nByteLimit; }

    // A new edit: the undone steps go, then the oldest while over a bound (the new one too,
    // when it alone is larger than the byte bound).
    void Push(std::unique_ptr<CUndoStep> step, CLayer* layer = nullptr);
    bool CanUndo() const { return m_nDone > 0; }
    bool CanRedo() const { return m_nDone < m_steps.size(); }
    // The step Undo or Redo would take, or null.
    const CUndoStep* NextUndo() const { return CanUndo() ? m_steps[m_nDone - 1].step.get() : nullptr; }
    const CUndoStep* NextRedo() const { return CanRedo() ? m_steps[m_nDone].step.get() : nullptr; }
    // Takes one step back or forward; returns it, or null when there is none.
    const CHistoryEntry* Undo();
    const CHistoryEntry* Redo();
    // Forgets every step; the present state counts as the saved one.
    void Clear();

    // The present state is the one in the file (after opening or saving).
    void MarkSaved();
    // An edit outside the history changed the model: no state the history can reach is the saved one.
    void ForgetSaved();
    bool IsAtSaved() const { return m_bSavedReachable && m_nSaved == Position(); }

    size_t Count() const { return m_steps.size(); }
    size_t Bytes() const { return m_nBytes; }

private:
    // The present state's number: steps done since the history began, the dropped ones included.
    uint64_t Position() const { return m_nDropped + m_nDone; }
    void DropOldest();
    void Trim();

    std::deque<CHistoryEntry> m_steps;             // oldest first
    size_t m_nDone = 0;                               // steps before this index are done
    size_t m_nBytes = 0;
    uint64_t m_nDropped = 0;                          // oldest steps dropped so far
    uint64_t m_nSaved = 0;                            // the saved state's number
    bool m_bSavedReachable = true;
    size_t m_nStepLimit = kDefaultSteps;
    size_t m_nByteLimit = kDefaultBytes;
};
