// Check for System in a document: the check of the Active picture or map, renewed after each edit.
#include <algorithm>

#include "document/gessodoc.h"
#include "document/layerkinds.h"
#include "host/view.h"
#include "layers/layer.h"
#include "model/bitmap.h"
#include "model/map.h"
#include "model/systemcheck.h"
#include "model/typeregistry.h"

namespace {

constexpr size_t kMostMarks = 4096;  // places marked in the views; the list of problems says the rest

GUID g_lastSystem = kSystemUnknown;  // the system of the last check begun, offered for pictures

// The row of a layer that can be checked, or null.
const CLayerKind* CheckedKind(const CLayer* layer)
{
    const CLayerKind* kind = layer ? KindOfLayer(*layer) : nullptr;
    return kind && kind->check ? kind : nullptr;
}

}  // namespace

bool CGessoDoc::CanCheckForSystem() const
{
    return CheckedKind(GetActiveLayer()) != nullptr;
}

const CSystemRecord* CGessoDoc::SuggestedCheckSystem() const
{
    if (m_pCheck)
        return &m_pCheck->System();
    if (const CLayer* layer = GetActiveLayer())
        if (const CLayerKind* kind = KindOfLayer(*layer); kind && kind->system)
            if (const CSystemRecord* own = kind->system(*layer->m_pDataObject))
                return own;
    return g_lastSystem != kSystemUnknown ? TypeRegistry().FindSystem(g_lastSystem) : nullptr;
}

bool CGessoDoc::StartCheck(const CSystemRecord& system)
{
    CLayer* layer = GetActiveLayer();
    const CLayerKind* kind = CheckedKind(layer);
    if (!kind)
        return false;
    m_pCheck = std::make_unique<CSystemCheck>(system);
    m_pCheckLayer = layer;
    g_lastSystem = system.guid;
    kind->check(*m_pCheck, *layer);
    m_rcCheckPlace.SetRectEmpty();
    RenewCheckMarks();
    InvalidateAllViews();
    return true;
}

void CGessoDoc::StopCheck()
{
    if (!m_pCheck)
        return;
    m_pCheck.reset();
    m_pCheckLayer = nullptr;
    m_checkMarks.clear();
    m_rcCheckPlace.SetRectEmpty();
    m_strCheckText = " ";
    InvalidateAllViews();
}

void CGessoDoc::UpdateCheck(const CRect& changed)
{
    if (!m_pCheck)
        return;
    // The checked layer may have gone from the stack.
    if (std::find(m_layers.begin(), m_layers.end(), m_pCheckLayer) == m_layers.end()) {
        StopCheck();
        return;
    }
    const std::vector<CRect> before = m_checkMarks;
    if (const CLayerKind* kind = CheckedKind(m_pCheckLayer))
        kind->recheck(*m_pCheck, *m_pCheckLayer, changed);
    RenewCheckMarks();
    // Marks that came or went outside the changed rectangle (the place past the character
    // budget moves) are repainted too.
    if (m_checkMarks != before)
        for (CView* view : GetViews())
            view->Invalidate(false);
}

void CGessoDoc::RenewCheckMarks()
{
    m_checkMarks = m_pCheck->Marks(kMostMarks);
    m_strCheckText = m_pCheck->Budget().Text();
}
