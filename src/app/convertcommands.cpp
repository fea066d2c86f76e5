// Convert to Tiled Map (its dialog, the conversion, the written set and the new map document) and
// Convert to Bitmap (the current frame drawn into a new bitmap document).
#include "app/convertcommands.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <vector>

#include "app/activeview.h"
#include "app/gessoapp.h"
#include "app/newdocuments.h"
#include "app/systemlist.h"
#include "document/gessodoc.h"
#include "host/frame.h"
#include "host/hostservices.h"
#include "layers/animationlayer.h"
#include "layers/bitmaplayer.h"
#include "layers/maplayer.h"
#include "model/bitmap.h"
#include "model/charset.h"
#include "model/loaderror.h"
#include "model/documentkind.h"
#include "model/map.h"
#include "model/palette.h"
#include "model/systemcheck.h"
#include "model/typeregistry.h"
#include "resources/resource.h"
#include "view/gessoview.h"
#include "view/renderdocument.h"

namespace {

// Converts a bitmap into a character set and a map, and draws a map or object layer into a new
// bitmap. For a map, the dialog gathers the options, the colours are packed where the system needs
// it, the picture is cut up, the set is written to its file and only then is a new document made
// for the map. The other way, the document's current frame is rendered and handed to a new bitmap
// layer. Each failure on the way returns null, mostly after a message, before a new document is
// opened.
constexpr unsigned kMaxCharSide = 256;   // pixels of a character across or down
constexpr unsigned kMaxBlockSide = 64;   // characters of a block across or down
constexpr size_t kUnplacedShown = 3;     // characters named when a picture fits no sub-palette
constexpr const char* kProfileSection = "Convert to Tiled Map";
constexpr const char* kProfileSystem = "System";  // the name of the system converted to last

// The extension a set of this system is suggested with: its own character-set file, or XML.
std::string SetExtensionOf(const GUID& system)
{
    // A system without a row in the table, kSystemUnknown among them if it has none, falls through
    // to XML.
    for (const CCharSetTarget& t : CharSetTargets())
        if (*t.system == system)
            return t.extension;
    return ".xml";
}

bool IsSetFileOfAnotherSystem(const CFilePath& path, const GUID& system)
{
    // Judged by the extension alone. One that is not in the table, such as a name the user made
    // up, belongs to no system and gives false.
    for (const CCharSetTarget& t : CharSetTargets())
        if (path.ExtensionIs(std::string_view(t.extension)))
            return *t.system != system;
    return false;
}

// The set's file may not be one that would reopen the map as another system or lose its pixels.
void DDV_CharSetFile(CDataExchange* dx, const CConvertToMapDlg& dlg)
{
    // Runs only when values go from the controls to the members, and stays silent after an earlier
    // failure so that the user gets one message at a time.
    if (!dx->m_bSaveAndValidate || dx->Failed())
        return;
    CFilePath path;
    path.SetNarrow(dlg.m_strCharSet);
    std::string problem = path.name.empty() ? "name the file to write the character set to"
                                            : CharSetTargetProblem(dlg.Options(), path);
    if (problem.empty())
        return;
    // Names the control that Fail puts the focus back to.
    dx->PrepareEditCtrl(IDC_CONV_CHARSET);
    // The problem is worded to follow "Cannot convert the picture: " elsewhere, so here it gets a
    // capital. toupper needs the unsigned cast, as a negative char is undefined for it.
    problem[0] = char(std::toupper(static_cast<unsigned char>(problem[0])));
    AfxMessageBox((problem + ".").c_str(), MB_ICONEXCLAMATION);
    dx->Fail();
}

void DDV_PaletteFile(CDataExchange* dx, const CConvertToMapDlg& dlg)
{
    // An empty name matters only while the palette box is ticked.
    if (!dx->m_bSaveAndValidate || dx->Failed() || !dlg.m_bUsePalette || !dlg.m_strPalette.empty())
        return;
    dx->PrepareEditCtrl(IDC_CONV_PALETTE);
    AfxMessageBox("Name the file whose colours the map takes.", MB_ICONEXCLAMATION);
    dx->Fail();
}

// The system converted to last, kept in the profile by name.
const CSystemRecord* LastSystem()
{
    std::string name;
    // Null when there is no application or no entry yet; the caller then looks for another
    // suggestion. A name is stored because an index would depend on the order of the registry.
    if (CWinApp* app = AfxGetApp(); app && app->GetProfileStore().Read(kProfileSection, kProfileSystem, name))
        return TypeRegistry().FindSystemByName(name);
    return nullptr;
}

void RememberSystem(const CSystemRecord& system)
{
    if (CWinApp* app = AfxGetApp())
        app->GetProfileStore().Write(kProfileSection, kProfileSystem, system.name);
}

CGessoDoc* NewDocument()
{
    auto* app = dynamic_cast<CGessoApp*>(AfxGetApp());
    return app ? app->NewDocumentFromTemplate() : nullptr;
}

// A map cannot be copied: the new layer takes over what the conversion built.
void TakeMap(CMapAnimation& from, CMapAnimation& to)
{
    // The maps and both sources are moved, so from is no longer whole afterwards. Whatever needs
    // the conversion, such as writing its character set, has to come before this call.
    to.systemtype = from.systemtype;
    to.grid1x = from.grid1x;
    to.grid1y = from.grid1y;
    to.grid2x = from.grid2x;
    to.grid2y = from.grid2y;
    to.maps = std::move(from.maps);
    to.palette = from.palette;
    to.blockSource = std::move(from.blockSource);
    to.attributeSource = std::move(from.attributeSource);
    to.attributePalette = from.attributePalette;
}

void Report(const std::string& sentence) { AfxMessageBox(sentence.c_str(), MB_ICONEXCLAMATION); }

}  // namespace

// ---- The dialog ----

BEGIN_MESSAGE_MAP(CConvertToMapDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_CONV_SYSTEM, OnSystemChange)
    ON_BN_CLICKED(IDC_CONV_BROWSE, OnBrowse)
    ON_BN_CLICKED(IDC_CONV_USEPALETTE, OnUsePalette)
    ON_BN_CLICKED(IDC_CONV_PALETTEBROWSE, OnPaletteBrowse)
END_MESSAGE_MAP()

CConvertToMapDlg::CConvertToMapDlg(const CFilePath& picture, const CSystemRecord* system) : CDialog(IDD_CONVERT_TO_MAP)
{
    // Without a system m_nSystem keeps its default of 0, the first in the registry.
    if (system)
        m_nSystem = SystemIndex(system);
    // A picture without a file name leaves the set's name empty, and DDV_CharSetFile then asks for
    // one before OK is accepted.
    if (!picture.name.empty()) {
        CFilePath set = picture;
        set.extension = Widen(SetExtensionOf(system ? system->guid : kSystemUnknown));
        m_strCharSet = Narrow(set.Join());
    }
}

const CSystemRecord* CConvertToMapDlg::System() const
{
    const auto& systems = TypeRegistry().Systems();
    // Null for an index outside the registry, such as the -1 of a list with nothing selected.
    return m_nSystem >= 0 && size_t(m_nSystem) < systems.size() ? systems[size_t(m_nSystem)] : nullptr;
}

CTileMapOptions CConvertToMapDlg::Options() const
{
    CTileMapOptions o;
    if (const CSystemRecord* system = System())
        o.systemtype = system->guid;
    const CSystemTraits traits = TraitsOf(System());
    o.charWidth = int(m_nCharWidth);
    o.charHeight = int(m_nCharHeight);
    // A flip needs both the tick and a system that packs it, so a member still true from its
    // default cannot ask for a flip the system lacks.
    o.hflip = m_bHFlip && traits.hflip;
    o.vflip = m_bVFlip && traits.vflip;
    o.dedupe = m_bRemoveDuplicates;
    o.blockWidth = int(m_nBlockWidth);
    o.blockHeight = int(m_nBlockHeight);
    return o;
}

bool CConvertToMapDlg::OnInitDialog()
{
    // The rows come first, as the base class's exchange selects one of them. OfferFlips and
    // OnUsePalette come after it, because they work on check boxes that the exchange has just set.
    ListSystems(*this, IDC_CONV_SYSTEM);
    CDialog::OnInitDialog();
    OfferFlips(System(), false);
    OnUsePalette();
    return true;
}

void CConvertToMapDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_CBIndex(dx, IDC_CONV_SYSTEM, m_nSystem);
    // The lower bound of 0 refuses a list with nothing selected.
    DDV_MinMaxInt(dx, m_nSystem, 0, int(TypeRegistry().Systems().size()) - 1);
    DDX_Text(dx, IDC_CONV_CHARWIDTH, m_nCharWidth);
    DDV_MinMaxUInt(dx, m_nCharWidth, 1, kMaxCharSide);
    DDX_Text(dx, IDC_CONV_CHARHEIGHT, m_nCharHeight);
    DDV_MinMaxUInt(dx, m_nCharHeight, 1, kMaxCharSide);
    DDX_Check(dx, IDC_CONV_HFLIP, m_bHFlip);
    DDX_Check(dx, IDC_CONV_VFLIP, m_bVFlip);
    DDX_Text(dx, IDC_CONV_BLOCKWIDTH, m_nBlockWidth);
    DDV_MinMaxUInt(dx, m_nBlockWidth, 1, kMaxBlockSide);
    DDX_Text(dx, IDC_CONV_BLOCKHEIGHT, m_nBlockHeight);
    DDV_MinMaxUInt(dx, m_nBlockHeight, 1, kMaxBlockSide);
    DDX_Check(dx, IDC_CONV_DUPLICATES, m_bRemoveDuplicates);
    DDX_Text(dx, IDC_CONV_CHARSET, m_strCharSet);
    // Has to follow the exchanges above: it judges the file by Options(), which reads the system,
    // sizes and flips from the members.
    DDV_CharSetFile(dx, *this);
    DDX_Check(dx, IDC_CONV_USEPALETTE, m_bUsePalette);
    DDX_Text(dx, IDC_CONV_PALETTE, m_strPalette);
    DDV_PaletteFile(dx, *this);
}

void CConvertToMapDlg::OfferFlips(const CSystemRecord* system, bool tickOffered)
{
    const CSystemTraits traits = TraitsOf(system);
    const UINT ids[] = {IDC_CONV_HFLIP, IDC_CONV_VFLIP};
    const bool offered[] = {traits.hflip, traits.vflip};
    // At opening tickOffered is false, so an offered flip keeps the tick the exchange gave it.
    // After a change of system it is true, and each box is set to what the new system offers.
    for (int i = 0; i < 2; ++i) {
        // A flip the system cannot pack shows unticked.
        if (!offered[i] || tickOffered)
            SetItemCheck(ids[i], offered[i] ? 1 : 0);
        EnableDlgItem(ids[i], offered[i]);
    }
}

void CConvertToMapDlg::OnSystemChange()
{
    const auto& systems = TypeRegistry().Systems();
    // Read from the list itself, as m_nSystem changes only when the data exchange runs.
    const int index = GetItemSel(IDC_CONV_SYSTEM);
    const CSystemRecord* system = index >= 0 && size_t(index) < systems.size() ? systems[size_t(index)] : nullptr;
    OfferFlips(system, true);
    if (!system)
        return;
    CFilePath set;
    set.SetNarrow(std::string(GetItemText(IDC_CONV_CHARSET)));
    // Only a name with another system's own extension is changed. One ending in .xml stays as
    // typed unless the table gives that extension to another system.
    if (IsSetFileOfAnotherSystem(set, system->guid)) {
        set.extension = Widen(SetExtensionOf(system->guid));
        SetItemText(IDC_CONV_CHARSET, Narrow(set.Join()).c_str());
    }
}

void CConvertToMapDlg::OnBrowse()
{
    CString path = GetItemText(IDC_CONV_CHARSET);
    // False asks for a file to write, true, as in OnPaletteBrowse, for one to read. The edit box
    // changes only when the prompt is accepted.
    if (AfxGetHostServices()->PromptFileName(false, "Character Set", path))
        SetItemText(IDC_CONV_CHARSET, std::string(path).c_str());
}

void CConvertToMapDlg::OnUsePalette()
{
    const bool use = GetItemCheck(IDC_CONV_USEPALETTE) != 0;
    EnableDlgItem(IDC_CONV_PALETTE, use);
    EnableDlgItem(IDC_CONV_PALETTEBROWSE, use);
}

void CConvertToMapDlg::OnPaletteBrowse()
{
    CString path = GetItemText(IDC_CONV_PALETTE);
    if (AfxGetHostServices()->PromptFileName(true, "Palette", path))
        SetItemText(IDC_CONV_PALETTE, std::string(path).c_str());
}

// ---- Convert to Bitmap ----

HRESULT RenderCurrentFrame(CGessoDoc& doc, int frame, const CPaletteData* palette, CBitmapData* picture)
{
    // The render steps every layer to the frame; the document's own layers keep theirs.
    std::vector<int> frames;
    // A null layer gets a 0 as well, which keeps frames in step with the indexes of m_layers.
    for (CLayer* layer : doc.m_layers)
        frames.push_back(layer ? layer->m_nFrame : 0);
    CRenderOptions options;
    options.frame = frame;
    HRESULT hr = RenderDocument(doc, options, picture);
    for (size_t i = 0; i < doc.m_layers.size(); ++i)
        if (doc.m_layers[i])
            doc.m_layers[i]->m_nFrame = frames[i];
    // Done after the frames are put back, so a failed render also leaves the document's layers
    // where they were.
    if (SUCCEEDED(hr) && palette)
        IndexWithPalette(*picture, *palette);
    return hr;
}

CLayer* ConvertLayerToBitmap(CGessoDoc& doc, CLayer& layer)
{
    CBitmapData picture;
    const CPaletteData* palette = nullptr;
    if (auto* map = dynamic_cast<CMapLayer*>(&layer)) {
        // The palette lets the rendered picture be indexed again, and the map's first grid becomes
        // the picture's grid. A layer of neither kind keeps a null palette and stays in true
        // colour.
        palette = &map->m_map.palette;
        picture.gridx = map->m_map.grid1x;
        picture.gridy = map->m_map.grid1y;
    } else if (auto* objects = dynamic_cast<CAnimationLayer*>(&layer)) {
        palette = &objects->m_animation.palette;
    }
    // A negative frame counts as frame 0.
    if (FAILED(RenderCurrentFrame(doc, std::max(layer.m_nFrame, 0), palette, &picture))) {
        Report("The picture would be larger than a picture may be.");
        return nullptr;
    }
    // Made only once the picture exists, so a failed render leaves no empty document behind.
    CGessoDoc* made = NewDocument();
    if (!made)
        return nullptr;
    auto* bitmap = new CBitmapLayer(made);
    bitmap->m_bitmap = picture;
    return FinishNewLayer(*made, bitmap);
}

// ---- Convert to Tiled Map ----

CLayer* ConvertBitmapToMap(const CBitmapData& picture, CGessoDoc* from)
{
    // The system of a check in progress wins, then the one converted to last, and last the
    // document's own suggestion.
    const CSystemRecord* preselected = from && from->GetCheck() ? &from->GetCheck()->System() : LastSystem();
    if (!preselected && from)
        preselected = from->SuggestedCheckSystem();
    CConvertToMapDlg dlg(picture.filePath, preselected);
    if (dlg.DoModal() != IDOK)
        return nullptr;
    const CTileMapOptions options = dlg.Options();
    const CSystemRecord* system = dlg.System();
    // Remembered as soon as OK is accepted, so the choice is kept even if the conversion fails
    // later.
    if (system)
        RememberSystem(*system);
    CFilePath setPath;
    setPath.SetNarrow(dlg.m_strCharSet);

    // The colours of the palette file, taken from whatever kind of document it is.
    std::unique_ptr<CDataObject> colours;
    // The model in colours is declared outside the block below so that it lives as long as fixed,
    // which is obtained from it and used by the packing.
    const CPaletteData* fixed = nullptr;
    CFilePath palettePath;
    if (dlg.m_bUsePalette) {
        palettePath.SetNarrow(dlg.m_strPalette);
        const DocumentKind kind = ChooseDocumentKind(palettePath);
        colours = MakeDocumentModel(kind);
        CFileErrorScope opening;
        // A kind of file without a model takes the same path as a failed load and gets the same
        // message.
        const HRESULT hr = colours ? colours->LoadFile(palettePath) : E_NOTIMPL;
        if (FAILED(hr)) {
            Report(opening.Message(hr, FileOperation::Open, palettePath));
            return nullptr;
        }
        fixed = DocumentPalette(kind, colours.get());
        // A file can load well and still carry no palette, or an empty one.
        if (!fixed || fixed->count < 1) {
            Report("\"" + DisplayName(palettePath) + "\" holds no colours.");
            return nullptr;
        }
    }

    CBitmapData packed;
    CPackResult packing;
    // Packing needs a system with a character size in its limits. Given that, a palette file
    // always asks for it; otherwise it happens only when the picture's own indexes do not fit.
    const bool pack = system && system->limits.charWidth > 0 && (fixed || NeedsPacking(picture, *system, options.hflip));
    if (pack) {
        CPackOptions po = PackOptionsFor(options, fixed);
        // The host's answer is passed back to the packer, which is how the user can cancel.
        po.progress = [](double share) { return AfxGetHostServices()->Progress("Packing the picture's colours...", share); };
        CWaitCursor wait;
        const HRESULT hr = PackPicture(picture, po, &packed, &packing);
        // Takes the progress display down before any of the returns below.
        AfxGetHostServices()->Progress("", 1.0);
        // The user cancelled, so no message is due.
        if (hr == E_ABORT)
            return nullptr;
        if (FAILED(hr)) {
            // Characters that found no place get a heading and lines of their own; otherwise the
            // packer's general problem is the reason.
            std::string text = "Cannot convert the picture: " +
                               (packing.unplaced.empty() ? packing.problem : UnplacedHeading(packing, *system)) + ".";
            for (size_t i = 0; i < packing.unplaced.size() && i < kUnplacedShown; ++i)
                text += "\n" + UnplacedText(packing.unplaced[i], *system, packing, fixed ? DisplayName(palettePath) : "");
            // With 5 unplaced characters, 3 are described and the last line says "and 2 more."
            if (packing.unplaced.size() > kUnplacedShown)
                text += "\nand " + std::to_string(packing.unplaced.size() - kUnplacedShown) + " more.";
            Report(text);
            return nullptr;
        }
    }

    CMapAnimation converted;
    CTileMapResult result;
    {
        CWaitCursor wait;
        // The packed picture replaces the original only if packing ran; packed is empty otherwise.
        ConvertToTileMap(pack ? packed : picture, options, &converted, &result);
    }
    // The map is saved later; a ".map" is what packs its cells by the system.
    if (result.problem.empty())
        result.problem = ConvertedFilesProblem(options, result, setPath, CFilePath(Widen("converted.map")));
    if (!result.problem.empty()) {
        Report("Cannot convert the picture: " + result.problem + ".");
        return nullptr;
    }
    {
        CFileErrorScope saving;
        // Written before the new document is made, so a failed save leaves no document, and before
        // TakeMap, which moves parts of converted away.
        if (HRESULT hr = ConvertedCharSet(converted)->SaveFile(setPath); FAILED(hr)) {
            Report(saving.Message(hr, FileOperation::Save, setPath));
            return nullptr;
        }
    }

    CGessoDoc* doc = NewDocument();
    if (!doc)
        return nullptr;
    auto* layer = new CMapLayer(doc);
    TakeMap(converted, layer->m_map);
    CLayer* made = FinishNewLayer(*doc, layer);
    // What does not fit the system shows at once.
    if (made && system && doc->CanCheckForSystem())
        doc->StartCheck(*system);
    return made;
}

// ---- The application's commands ----

void CGessoApp::OnFileConvertMap()
{
    CGessoView* view = ActiveGessoView();
    // The cast of a null layer is null too, so without an active bitmap layer the command does
    // nothing.
    if (auto* layer = dynamic_cast<CBitmapLayer*>(ActiveLayer()))
        ConvertBitmapToMap(layer->m_bitmap, view ? view->GetDocument() : nullptr);
}

void CGessoApp::OnUpdateFileConvertMap(CCmdUI* cmdUI)
{
    cmdUI->Enable(dynamic_cast<CBitmapLayer*>(ActiveLayer()) != nullptr);
}

void CGessoApp::OnFileConvertBitmap()
{
    CGessoView* view = ActiveGessoView();
    CLayer* layer = view ? view->FindActiveLayer() : nullptr;
    // A layer can only come from a view, so view is not null in the call below.
    if (layer && (dynamic_cast<CMapLayer*>(layer) || dynamic_cast<CAnimationLayer*>(layer)))
        ConvertLayerToBitmap(*view->GetDocument(), *layer);
}

void CGessoApp::OnUpdateFileConvertBitmap(CCmdUI* cmdUI)
{
    CLayer* layer = ActiveLayer();
    cmdUI->Enable(dynamic_cast<CMapLayer*>(layer) || dynamic_cast<CAnimationLayer*>(layer));
}
