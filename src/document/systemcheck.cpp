// Check for System in a document: the check of the Active picture or map, renewed after each edit.
#include <algorithm>

#include "document/gessodoc.h"
#include "host/view.h"
#include "layers/layer.h"
#include "model/bitmap.h"
#include "model/map.h"
#include "model/systemcheck.h"
#include "model/typeregistry.h"

namespace {

constexpr size_t kMostMarks = 4096;  // places marked in the views; the list of problems says the rest

GUID g_lastSystem = kSystemUnknown;  // the system of the last check begun, offered for pictures

const CBitmapData* PictureOf(const CLayer* layer)
{
    return layer ? dynamic_cast<const CBitmapData*>(layer->m_pDataObject) : nullptr;
}

const CMapAnimation* MapOf(const CLayer* layer)
{
    return layer ? dynamic_cast<const CMapAnimation*>(layer->m_pDataObject) : nullptr;
}

}  // namespace

bool CGessoDoc::CanCheckForSystem() const
{
    const CLayer* layer = GetActiveLayer();
    return PictureOf(layer) || MapOf(layer);
}

const CSystemRecord* CGessoDoc::SuggestedCheckSystem() const
{
    if (m_pCheck)
        return &m_pCheck->System();
    if (const CMapAnimation* map = MapOf(GetActiveLayer())) {
        if (map->systemtype != kSystemUnknown)
            return TypeRegistry().FindSystem(map->systemtype);
        if (map->blockSource && map->blockSource->systemtype != kSystemUnknown)
            return TypeRegistry().FindSystem(map->blockSource->systemtype);
    }
    return g_lastSystem != kSystemUnknown ? TypeRegistry().FindSystem(g_lastSystem) : nullptr;
}

bool CGessoDoc::StartCheck(const CSystemRecord& system)
{
    CLayer* layer = GetActiveLayer();
    if (!PictureOf(layer) && !MapOf(layer))
        return false;
    m_pCheck = std::make_unique<CSystemCheck>(system);
    m_pCheckLayer = layer;
    g_lastSystem = system.guid;
    if (const CBitmapData* picture = PictureOf(layer))
        m_pCheck->Check(*picture);
    else
        m_pCheck->Check(*MapOf(layer), layer->m_nFrame);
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
    if (const CBitmapData* picture = PictureOf(m_pCheckLayer))
        m_pCheck->Update(*picture, changed);
    else if (const CMapAnimation* map = MapOf(m_pCheckLayer))
        m_pCheck->Update(*map, m_pCheckLayer->m_nFrame, changed);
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
