// CHistory: pushing, undoing and redoing steps within the bounds, and the saved state's marker.
#include "document/history.h"

void CHistory::SetLimits(size_t steps, size_t bytes)
{
    m_nStepLimit = steps;
    m_nByteLimit = bytes;
    Trim();
}

void CHistory::Push(std::unique_ptr<CUndoStep> step, CLayer* layer)
{
    if (!step)
        return;
    // The undone steps can no longer be redone; a saved state among them is gone for good.
    while (m_steps.size() > m_nDone) {
        m_nBytes -= m_steps.back().step->Bytes();
        m_steps.pop_back();
    }
    if (m_bSavedReachable && m_nSaved > Position())
        m_bSavedReachable = false;
    m_nBytes += step->Bytes();
    m_steps.push_back({std::move(step), layer});
    ++m_nDone;
    Trim();
}

const CHistoryEntry* CHistory::Undo()
{
    if (!CanUndo())
        return nullptr;
    const CHistoryEntry& entry = m_steps[--m_nDone];
    entry.step->Undo();
    return &entry;
}

const CHistoryEntry* CHistory::Redo()
{
    if (!CanRedo())
        return nullptr;
    const CHistoryEntry& entry = m_steps[m_nDone++];
    entry.step->Redo();
    return &entry;
}

void CHistory::Clear()
{
    m_steps.clear();
    m_nDone = 0;
    m_nBytes = 0;
    m_nDropped = 0;
    MarkSaved();
}

void CHistory::MarkSaved()
{
    m_nSaved = Position();
    m_bSavedReachable = true;
}

void CHistory::ForgetSaved() { m_bSavedReachable = false; }

void CHistory::DropOldest()
{
    if (m_nDone == 0) {
        // Everything is undone: the step furthest from the present goes, so that the others
        // still redo in order.
        m_nBytes -= m_steps.back().step->Bytes();
        m_steps.pop_back();
        if (m_bSavedReachable && m_nSaved > Position() + m_steps.size())
            m_bSavedReachable = false;
        return;
    }
    m_nBytes -= m_steps.front().step->Bytes();
    m_steps.pop_front();
    --m_nDone;
    ++m_nDropped;
    // The state before the dropped step can no longer be reached.
    if (m_bSavedReachable && m_nSaved < m_nDropped)
        m_bSavedReachable = false;
}

void CHistory::Trim()
{
    while (!m_steps.empty() && (m_steps.size() > m_nStepLimit || m_nBytes > m_nByteLimit))
        DropOldest();
}
