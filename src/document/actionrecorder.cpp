// CActionRecorder: keeping a layer's model before an action and making the step of what changed.
#include "document/actionrecorder.h"

#include "layers/layer.h"

CActionRecorder::CActionRecorder(CLayer& layer, std::string name, bool frames)
    : m_layer(layer), m_strName(std::move(name)), m_nFrame(layer.m_nFrame)
{
    if (const CLayerKind* kind = KindOfLayer(layer); kind && kind->record)
        m_record = kind->record(layer, frames);
}

CEditReach* CActionRecorder::Reach(const CLayer& layer)
{
    return &layer == &m_layer && m_record ? m_record->Reach() : nullptr;
}

std::unique_ptr<CUndoStep> CActionRecorder::Finish()
{
    if (!m_record)
        return nullptr;
    CRect area;   // empty: the whole document is repainted
    std::unique_ptr<CUndoStep> step = m_record->Finish(m_layer, area);
    if (!step)
        return nullptr;
    step->m_strName = m_strName;
    step->m_nFrame = m_nFrame;
    step->m_nFrameAfter = m_layer.m_nFrame;
    step->m_rcArea = area;
    return step;
}
