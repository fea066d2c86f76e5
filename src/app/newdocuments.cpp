// The new-document commands of the application, their dialogs, and the layers they create.
#include "app/newdocuments.h"

#include <array>
#include <string>

#include "app/activeview.h"
#include "app/childfrm.h"
#include "app/gessoapp.h"
#include "document/gessodoc.h"
#include "host/hostservices.h"
#include "layers/animationlayer.h"
#include "layers/bitmaplayer.h"
#include "layers/maplayer.h"
#include "layers/palettebarlayer.h"
#include "model/limits.h"
#include "model/systemcolours.h"
#include "resources/resource.h"

namespace {

constexpr unsigned kMinSide = 1;
constexpr unsigned kMaxTypedSide = 99999;

// Bits per pixel of the "Colour Depth:" list's entries, in the order of the list.
constexpr std::array<int, 6> kDepths = {1, 2, 4, 8, 16, 32};

// The range check lets through sizes no picture or map can hold (99999 x 99999 would be 40 GB of
// pixels); refuse those here too, so that OK never gives an empty document.
void DDV_RasterSize(CDataExchange* dx, UINT widthId, UINT heightId, unsigned w, unsigned h, const char* unit)
{
    if (!dx->m_bSaveAndValidate || dx->Failed() || SizeWithinLimits(w, h))
        return;
    dx->PrepareEditCtrl(w > kMaxSide ? widthId : heightId);
    const std::string message = "Please enter at most " + std::to_string(kMaxSide) + " " + unit +
                                " for the width and the height, and at most " + std::to_string(kMaxElements) +
                                " " + unit + " in all.";
    AfxMessageBox(message.c_str(), MB_ICONEXCLAMATION);
    dx->Fail();
}

CFilePath PathFromText(const std::string& text)
{
    CFilePath path;
    path.SetNarrow(text);
    return path;
}

}  // namespace

CLayer* FinishNewLayer(CGessoDoc& doc, CLayer* layer)
{
    doc.m_layers.push_back(layer);
    doc.SelectLayer(layer);
    doc.UpdateDocumentSize();
    doc.ShowFramesOfNewDocument();
    // Its window opened empty: it fits the document it now holds.
    for (CView* view : doc.GetViews())
        if (auto* frame = dynamic_cast<CChildFrame*>(view->GetParentFrame()))
            frame->FitToDocument();
    return layer;
}

// ---- Dialogs ----

BEGIN_MESSAGE_MAP(CNewBitmapDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_NEW_SCREEN, OnScreenChange)
END_MESSAGE_MAP()

CNewBitmapDlg::CNewBitmapDlg() : CDialog(IDD_NEW_BITMAP) {}

void CNewBitmapDlg::OnScreenChange()
{
    if (GetItemSel(IDC_NEW_SCREEN) != kScreenSpectrum)
        return;
    SetItemText(IDC_NEW_WIDTH, "256");
    SetItemText(IDC_NEW_HEIGHT, "192");
    SetItemSel(IDC_NEW_DEPTH, 2);  // 4 bits
}

void CNewBitmapDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_NEW_WIDTH, m_nWidth);
    DDV_MinMaxUInt(dx, m_nWidth, kMinSide, kMaxTypedSide);
    DDX_Text(dx, IDC_NEW_HEIGHT, m_nHeight);
    DDV_MinMaxUInt(dx, m_nHeight, kMinSide, kMaxTypedSide);
    DDV_RasterSize(dx, IDC_NEW_WIDTH, IDC_NEW_HEIGHT, m_nWidth, m_nHeight, "pixels");
    DDX_CBIndex(dx, IDC_NEW_DEPTH, m_nDepthIndex);
    // A list without a selection has no depth to give.
    DDV_MinMaxInt(dx, m_nDepthIndex, 0, int(kDepths.size()) - 1);
    DDX_CBIndex(dx, IDC_NEW_SCREEN, m_nScreen);
}

int CNewBitmapDlg::DepthForIndex(int index)
{
    return index >= 0 && index < int(kDepths.size()) ? kDepths[size_t(index)] : 0;
}

CNewMapDlg::CNewMapDlg() : CDialog(IDD_NEW_MAP) {}

void CNewMapDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_NEW_BLOCKS, m_strBlocks);
    DDX_Text(dx, IDC_NEW_WIDTH, m_nWidth);
    DDV_MinMaxUInt(dx, m_nWidth, kMinSide, kMaxTypedSide);
    DDX_Text(dx, IDC_NEW_HEIGHT, m_nHeight);
    DDV_MinMaxUInt(dx, m_nHeight, kMinSide, kMaxTypedSide);
    DDV_RasterSize(dx, IDC_NEW_WIDTH, IDC_NEW_HEIGHT, m_nWidth, m_nHeight, "blocks");
    DDX_Text(dx, IDC_NEW_ATTRIBUTES, m_strAttributes);
}

CNewObjectMapDlg::CNewObjectMapDlg() : CDialog(IDD_NEW_OBJECTMAP) {}

void CNewObjectMapDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_NEW_BACKDROP, m_strBackdrop);
    DDX_Text(dx, IDC_NEW_SPRITES, m_strSprites);
}

// ---- The layers the commands make ----

CLayer* AddNewPaletteLayer(CGessoDoc& doc)
{
    auto* layer = new CPaletteBarLayer(&doc);
    layer->m_palette.MakeDefault();
    return FinishNewLayer(doc, layer);
}

CLayer* AddPaletteCopyLayer(CGessoDoc& doc, const CPaletteData& palette)
{
    auto* layer = new CPaletteBarLayer(&doc);
    layer->m_palette = palette;
    return FinishNewLayer(doc, layer);
}

CLayer* AddNewBitmapLayer(CGessoDoc& doc, int width, int height, int depth)
{
    auto* layer = new CBitmapLayer(&doc);
    layer->m_bitmap.palette.MakeDefault();
    layer->m_bitmap.image.Resize(width, height, depth);
    return FinishNewLayer(doc, layer);
}

CLayer* AddNewMapLayer(CGessoDoc& doc, const std::string& blockFile, const std::string& attributeFile,
                       int width, int height)
{
    auto* layer = new CMapLayer(&doc);
    CMapAnimation& map = layer->m_map;
    map.BuildFromFiles(PathFromText(blockFile), PathFromText(attributeFile), 2, 2);
    map.maps.assign(1, CMapData());
    map.maps.front().SetSize(width, height);
    return FinishNewLayer(doc, layer);
}

CLayer* BuildNewObjectMap(CGessoDoc& doc, const std::string& backdrop, const std::string& spriteFile)
{
    const CFilePath backdropPath = PathFromText(backdrop);
    doc.DeleteLayers();
    doc.OpenByType(backdropPath);

    auto* layer = new CAnimationLayer(&doc);
    CAnimation& animation = layer->m_animation;
    animation.background = backdropPath;
    animation.spriteFiles.push_back(PathFromText(spriteFile));
    animation.LoadSpriteDefinitions();
    animation.frames.assign(1, CFrame());
    doc.UpdateFrameStatus();

    auto* fallback = new CLayer(&doc);
    fallback->m_nState = CLayer::Hidden;
    doc.m_layers.insert(doc.m_layers.begin(), fallback);
    // On top of its backdrop, as an object map opened from a file lies: below an opaque
    // backdrop its objects could not be seen while it still took every click.
    return FinishNewLayer(doc, layer);
}

// ---- The application's commands ----

void CGessoApp::OnFileNewPalette()
{
    if (CGessoDoc* doc = NewDocumentFromTemplate())
        AddNewPaletteLayer(*doc);
}

void CGessoApp::OnFileNewBitmap()
{
    CNewBitmapDlg dlg;
    if (dlg.DoModal() != IDOK)
        return;
    const int depth = CNewBitmapDlg::DepthForIndex(dlg.m_nDepthIndex);
    if (CGessoDoc* doc = NewDocumentFromTemplate()) {
        CLayer* layer = AddNewBitmapLayer(*doc, int(dlg.m_nWidth), int(dlg.m_nHeight), depth);
        if (dlg.m_nScreen == CNewBitmapDlg::kScreenSpectrum)
            if (auto* bitmap = dynamic_cast<CBitmapLayer*>(layer)) {
                // Its colours, and its attribute cells as the grid; the picture is paper 0, black.
                bitmap->m_bitmap.palette.SetColours(16, ZxSpectrumColours().data());
                bitmap->m_bitmap.gridx = bitmap->m_bitmap.gridy = 8;
            }
    }
}

void CGessoApp::OnFileNewMap()
{
    CNewMapDlg dlg;
    if (dlg.DoModal() != IDOK)
        return;
    if (CGessoDoc* doc = NewDocumentFromTemplate())
        AddNewMapLayer(*doc, dlg.m_strBlocks, dlg.m_strAttributes, int(dlg.m_nWidth), int(dlg.m_nHeight));
}

void CGessoApp::OnFileNewObjectMap()
{
    CNewObjectMapDlg dlg;
    if (dlg.DoModal() != IDOK)
        return;
    if (CGessoDoc* doc = NewDocumentFromTemplate())
        BuildNewObjectMap(*doc, dlg.m_strBackdrop, dlg.m_strSprites);
}

CPaletteData* CGessoApp::ActiveLayerPalette() const
{
    CLayer* layer = ActiveLayer();
    return layer ? layer->GetPalette() : nullptr;
}

void CGessoApp::OnFileConvertPalette()
{
    const CPaletteData* palette = ActiveLayerPalette();
    if (!palette || palette->count <= 0)
        return;
    // The source document stays open and unchanged, so its palette outlives the new window's making.
    if (CGessoDoc* doc = NewDocumentFromTemplate())
        AddPaletteCopyLayer(*doc, *palette);
}

// A true-colour picture has a palette of no colours, which would make a document of nothing.
void CGessoApp::OnUpdateFileConvertPalette(CCmdUI* cmdUI)
{
    const CPaletteData* palette = ActiveLayerPalette();
    cmdUI->Enable(palette && palette->count > 0);
}
