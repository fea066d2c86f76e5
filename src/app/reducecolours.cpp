// Reduce to System Colours: the command, its dialog and the one palette edit it makes.
#include "app/reducecolours.h"

#include <string>

#include "app/activeview.h"
#include "app/gessoapp.h"
#include "app/systemlist.h"
#include "document/gessodoc.h"
#include "host/frame.h"
#include "layers/animationlayer.h"
#include "layers/layer.h"
#include "layers/maplayer.h"
#include "model/palette.h"
#include "model/systemcolours.h"
#include "model/typeregistry.h"
#include "resources/resource.h"
#include "view/gessoview.h"

namespace {

// The system last confirmed with OK, kept while the program runs; kSystemUnknown means none has
// been chosen yet.
GUID g_lastReduceSystem = kSystemUnknown;

// The colours the layer is drawn with, what its Palette page edits: a map's and an object map's
// own, not their blocks' or sprite files'.
CPaletteData* ColoursShown(CLayer* layer)
{
    // Maps and object maps are tested before the general GetPalette below. A null layer fails both
    // casts and comes out as null.
    if (auto* map = dynamic_cast<CMapLayer*>(layer))
        return &map->m_map.palette;
    if (auto* objects = dynamic_cast<CAnimationLayer*>(layer))
        return &objects->m_animation.palette;
    return layer ? layer->GetPalette() : nullptr;
}

}  // namespace

std::string ColourRuleText(const CSystemRecord& system)
{
    const CColourSpace& space = system.limits.colours;
    // A fixed list of colours decides the rule alone; the channel bits are read only for systems
    // without one.
    if (space.IsFixed())
        return "The nearest of the " + system.name + "'s " + std::to_string(space.fixed.size()) +
               " colours by the redmean perceptual distance.";
    const int* b = space.bits;
    if (b[0] >= 8 && b[1] >= 8 && b[2] >= 8)
        return "Any colour: " + system.name + " shows 8 bits a channel.";
    // The level count is 2 to the power of bits: 4 gives "16 levels (4 bits)", 1 gives "2 levels
    // (1 bit)".
    auto levels = [](int bits) { return std::to_string(1 << bits) + " levels (" + std::to_string(bits) + " bit" + (bits == 1 ? ")" : "s)"); };
    if (b[0] == b[1] && b[1] == b[2])
        return "Each channel to the nearest of " + levels(b[0]) + ".";
    // Reached when the channels differ: bits of 3, 3 and 2 name 8, 8 and 4 levels.
    return "Red to the nearest of " + levels(b[0]) + ", green of " + levels(b[1]) + ", blue of " + levels(b[2]) + ".";
}

BEGIN_MESSAGE_MAP(CReduceColoursDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_REDUCE_SYSTEM, OnSystemChange)
END_MESSAGE_MAP()

CReduceColoursDlg::CReduceColoursDlg(const CSystemRecord* suggested) : CDialog(IDD_REDUCE_COLOURS)
{
    // The caller's suggestion wins; the last choice only fills in for a null one. If both are
    // missing, SystemIndex gives 0, the first entry.
    if (!suggested && g_lastReduceSystem != kSystemUnknown)
        suggested = TypeRegistry().FindSystem(g_lastReduceSystem);
    m_nSystem = SystemIndex(suggested);
}

bool CReduceColoursDlg::OnInitDialog()
{
    // The list is filled before the base class call, which runs DoDataExchange to select
    // m_nSystem: an empty list would have no entry to select.
    ListSystems(*this, IDC_REDUCE_SYSTEM);
    CDialog::OnInitDialog();
    ShowRule();
    return true;
}

void CReduceColoursDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_CBIndex(dx, IDC_REDUCE_SYSTEM, m_nSystem);
}

const CSystemRecord* CReduceColoursDlg::System() const
{
    const auto& systems = TypeRegistry().Systems();
    // An index of -1, for no selection, or an empty registry gives null.
    return m_nSystem >= 0 && size_t(m_nSystem) < systems.size() ? systems[size_t(m_nSystem)] : nullptr;
}

void CReduceColoursDlg::OnSystemChange()
{
    // Taken straight from the list, because ShowRule finds the system through m_nSystem, which
    // otherwise changes only in a data exchange.
    m_nSystem = GetItemSel(IDC_REDUCE_SYSTEM);
    ShowRule();
}

void CReduceColoursDlg::ShowRule()
{
    const CSystemRecord* system = System();
    SetItemText(IDC_REDUCE_RULE, system ? ColourRuleText(*system).c_str() : "");
}

void CGessoApp::OnEditReduceColours()
{
    CGessoView* view = ActiveGessoView();
    CGessoDoc* doc = view ? view->GetDocument() : nullptr;
    CLayer* layer = ActiveLayer();
    CPaletteData* palette = ColoursShown(layer);
    if (!doc || !palette)
        return;
    CReduceColoursDlg dlg(doc->SuggestedCheckSystem());
    // Cancel, or OK without a system, leaves both the palette and the remembered system as they
    // were.
    if (dlg.DoModal() != IDOK || !dlg.System())
        return;
    g_lastReduceSystem = dlg.System()->guid;
    const CColourSpace& colours = dlg.System()->limits.colours;
    // The edit reports true only if ReduceToColourSpace returns more than 0.
    doc->EditColours(*palette, layer, "Reduce to System Colours",
                     [palette, &colours] { return ReduceToColourSpace(*palette, colours) > 0; });
}

// Asks ColoursShown, as the command does, so both judge a layer by the same palette.
void CGessoApp::OnUpdateEditReduceColours(CCmdUI* cmdUI) { cmdUI->Enable(ColoursShown(ActiveLayer()) != nullptr); }
