// The property pages: their controls, load and store steps, and the sheet's Apply.
#include "propsheets/propdlgs.h"

#include "layers/layer.h"
#include "model/editsteps.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "document/gessodoc.h"
#include "host/hostservices.h"
#include "layers/animationlayer.h"
#include "layers/layer.h"
#include "model/bitmap.h"
#include "model/limits.h"
#include "model/map.h"
#include "model/objectmap.h"
#include "model/typeregistry.h"

namespace {

// The lists take text for each cell, so the indices and range values go through this; the colour
// components have FormatComponent instead.
CString Number(int value)
{
    CString s;
    s.Format("%d", value);
    return s;
}

// A width and height the picture or map limits allow, each side at least 1: a larger size
// would empty the model, a zero side would throw its contents away.
void DDV_Size(CDataExchange* dx, UINT widthId, int width, int height)
{
    // There is nothing to check while the members are being shown in the controls, and after an
    // earlier failure another message would only pile on the first.
    if (!dx->m_bSaveAndValidate || dx->Failed())
        return;
    // The height goes first because this runs as the check of the height row: that control was
    // exchanged last, and as in MFC a DDV check turns to the control prepared last. The width
    // needs its own PrepareEditCtrl below, or a bad width would send the user to the height.
    DDV_MinMaxInt(dx, height, 1, static_cast<int>(kMaxSide));
    if (dx->Failed())
        return;
    dx->PrepareEditCtrl(widthId);
    DDV_MinMaxInt(dx, width, 1, static_cast<int>(kMaxSide));
    // Two sides that each pass alone can still make too many cells together, so the pair is tested
    // once both are known to be in range. The failure is a state to be asked for with Failed(), so
    // each check above must be followed by that question before going on.
    if (dx->Failed() || SizeWithinLimits(width, height))
        return;
    CString message;
    message.Format("Please enter a size of at most %lld cells in all.", static_cast<long long>(kMaxElements));
    AfxMessageBox(message.c_str(), MB_ICONEXCLAMATION);
    dx->Fail();
}

// Brings a 64-bit product back into an int without wrapping: 5,000,000,000 becomes 2147483647, and
// a product below INT_MIN becomes INT_MIN.
int Saturate(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

// ---- The sheet and its pages' Apply --------------------------------------------------------------

CGessoSheet::CGessoSheet(const char* caption, CGessoDoc& doc)
    : CPropertySheet(caption), m_doc(doc), m_strCaption(caption ? caption : "")
{
}

CGessoSheet::~CGessoSheet() = default;

// Stores the pages into the model as one edit. With m_record set, the old values are noted first,
// the pages then overwrite them, and the recorder turns the difference in time into an undo step
// named after the sheet's caption. Both ways end by refreshing the views.
void CGessoSheet::Apply()
{
    // A sheet without a record function cannot be undone: it stores directly and marks the
    // document modified, whether or not a value differs.
    if (!m_record) {
        StorePages();
        m_doc.SetModifiedFlag(TRUE);
        m_doc.UpdateAllViews(nullptr, 0);
        return;
    }
    CFieldRecorder recorder;
    // This must come before StorePages, since the recorder has to see the fields while they still
    // hold their old values.
    m_record(recorder);
    // The frame is read here and again after StorePages because a page may change it while
    // storing, as CPropDlgFrame does through its reference. The step carries both, the frame
    // before and the frame after; without a step layer both are 0.
    const int frame = m_pStepLayer ? m_pStepLayer->m_nFrame : 0;
    m_doc.BeginEdit();
    StorePages();
    // Finish may give no step, hence the test before its frames are set. EndEdit is still called
    // then, with an empty pointer, so that BeginEdit has its partner.
    std::unique_ptr<CUndoStep> step = recorder.Finish(m_strCaption);
    if (step) {
        step->m_nFrame = frame;
        step->m_nFrameAfter = m_pStepLayer ? m_pStepLayer->m_nFrame : 0;
    }
    m_doc.EndEdit(std::move(step), m_pStepLayer);
    m_doc.UpdateAllViews(nullptr, 0);
}

// Leaves the storing to the sheet, which takes its pages together, so one Apply gives one undo
// step instead of one for each page. A page for which Sheet() gives null stores nothing here and
// only runs the base class.
bool CGessoPage::OnApply()
{
    if (CGessoSheet* sheet = Sheet())
        sheet->Apply();
    return CPropertyPage::OnApply();
}

// Takes the same way as OnApply; the model is written before the base class goes on with its own
// OK handling.
void CGessoPage::OnOK()
{
    if (CGessoSheet* sheet = Sheet())
        sheet->Apply();
    CPropertyPage::OnOK();
}

// ---- Comment ---------------------------------------------------------------------------------

CPropDlgComment::CPropDlgComment(CDataObject* object) : CGessoPage(IDD_PROP_COMMENT), m_pObject(object) {}

// The page works on UTF-8 copies of the two texts, while the object keeps them decoded. Store
// converts them back, so a text added here needs both conversions.
void CPropDlgComment::Load()
{
    m_strComment = EncodeUtf8(m_pObject->comment);
    m_strScript = EncodeUtf8(m_pObject->script);
}

void CPropDlgComment::Store()
{
    m_pObject->comment = DecodeUtf8(m_strComment);
    m_pObject->script = DecodeUtf8(m_strScript);
}

void CPropDlgComment::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_COMMENT, m_strComment);
    DDX_Text(dx, IDC_SCRIPT, m_strScript);
}

// ---- General ---------------------------------------------------------------------------------

CPropDlgGeneral::CPropDlgGeneral(CDataObject* object) : CGessoPage(IDD_PROP_GENERAL), m_pObject(object) {}

// Fills the page from the object. Nearly all of it is for display: the texts are formatted copies,
// and editing a member has no effect on the object unless Store writes it.
void CPropDlgGeneral::Load()
{
    const CDataObject& o = *m_pObject;
    const GUID& g = o.guid;
    // Data4 is split after its second byte, as the usual GUID notation wants: kTypePalette shows
    // as {bd1cde60-1a3d-11d4-a436-080009637994}, where a436 is Data4[0] and Data4[1]. The cast to
    // unsigned long matches %08lx whatever integer type Data1 has.
    m_strGuid.Format("{%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", static_cast<unsigned long>(g.Data1),
                     g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5],
                     g.Data4[6], g.Data4[7]);
    // The name stays empty when the registry holds no type record for the GUID.
    m_strTypeName = TypeRegistry().TypeName(o.typeGuid);
    m_bSelected = o.selected;
    m_bChanged = o.changedSinceSave;
    // A path holds the bytes of the file name one to a code unit.
    m_strFileName = Narrow(o.filePath.Join());
    m_strCreatedDate = o.created.Format();
    m_strCreatedComputer = o.createdComputer;
    m_strCreatedUser = o.createdUser;
    m_strModifiedDate = o.modified.Format();
    m_strModifiedComputer = o.modifiedComputer;
    m_strModifiedUser = o.modifiedUser;
}

// Only the selection goes back to the object. DoDataExchange reads the other controls into their
// members too, but those values end there.
void CPropDlgGeneral::Store() { m_pObject->selected = m_bSelected; }

void CPropDlgGeneral::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_GUID, m_strGuid);
    DDX_Text(dx, IDC_TYPENAME, m_strTypeName);
    DDX_Check(dx, IDC_SELECTED, m_bSelected);
    DDX_Check(dx, IDC_CHANGED, m_bChanged);
    DDX_Text(dx, IDC_FILENAME, m_strFileName);
    DDX_Text(dx, IDC_CREATED_DATE, m_strCreatedDate);
    DDX_Text(dx, IDC_CREATED_COMPUTER, m_strCreatedComputer);
    DDX_Text(dx, IDC_CREATED_USER, m_strCreatedUser);
    DDX_Text(dx, IDC_MODIFIED_DATE, m_strModifiedDate);
    DDX_Text(dx, IDC_MODIFIED_COMPUTER, m_strModifiedComputer);
    DDX_Text(dx, IDC_MODIFIED_USER, m_strModifiedUser);
}

// ---- Animation -------------------------------------------------------------------------------

CPropDlgAnimation::CPropDlgAnimation(CAnimationLayer& layer) : CGessoPage(IDD_PROP_ANIMATION), m_layer(layer) {}

std::span<const CPageField<CPropDlgAnimation>> CPropDlgAnimation::Fields()
{
    using P = CPropDlgAnimation;
    // The table is static, so the span returned stays valid after the call. The plus turns each
    // lambda into a plain function pointer, and its return type, int* or double*, picks the
    // alternative of Field. It must agree with the type of the member in the same row: an int*
    // beside a double member compiles, but std::get in LoadFields then throws. The two counts have
    // no field, so they are shown and never stored.
    static const CPageField<P> fields[] = {
        {IDC_NUMFRAMES, &P::m_nFrames},
        {IDC_GRIDX, &P::m_nGridX, +[](P& p) { return &p.m_layer.m_animation.gridx; }},
        {IDC_GRIDY, &P::m_nGridY, +[](P& p) { return &p.m_layer.m_animation.gridy; }},
        {IDC_PARALLAXX, &P::m_dParallaxX, +[](P& p) { return &p.m_layer.m_dParallaxX; }},
        {IDC_PARALLAXY, &P::m_dParallaxY, +[](P& p) { return &p.m_layer.m_dParallaxY; }},
        {IDC_NUMDEFNS, &P::m_nDefinitions},
        {IDC_ANIMSPEED, &P::m_dSpeed, +[](P& p) { return &p.m_layer.m_animation.speed; }},
    };
    return fields;
}

void CPropDlgAnimation::Load()
{
    const CAnimation& a = m_layer.m_animation;
    LoadFields(*this, Fields());
    // The counts come from the containers, so LoadFields cannot fetch them; they are filled here
    // by hand.
    m_nFrames = static_cast<int>(a.frames.size());
    m_nDefinitions = static_cast<int>(a.definitions.characters.size());
}

void CPropDlgAnimation::Store() { StoreFields(*this, Fields()); }

// One walk serves both directions: dx decides whether the controls are filled from the members or
// read into them.
void CPropDlgAnimation::DoDataExchange(CDataExchange* dx) { ExchangeFields(dx, *this, Fields()); }

// ---- Bitmap ----------------------------------------------------------------------------------

CPropDlgBitmap::CPropDlgBitmap(CLayer& layer, CBitmapData& bitmap)
    : CGessoPage(IDD_PROP_BITMAP), m_layer(layer), m_bitmap(bitmap)
{
}

std::span<const CPageField<CPropDlgBitmap>> CPropDlgBitmap::Fields()
{
    using P = CPropDlgBitmap;
    // The size check hangs on the height row because both members have been exchanged by then.
    // Moved before the width row, it would judge the new height beside the old width. In the rows
    // with a check, {}, 1, 0, false stand for no field, no limits (1 is above 0) and no list, just
    // to reach the last member.
    static const CPageField<P> fields[] = {
        {IDC_GRIDX, &P::m_nGridX, +[](P& p) { return &p.m_bitmap.gridx; }},
        {IDC_GRIDY, &P::m_nGridY, +[](P& p) { return &p.m_bitmap.gridy; }},
        {IDC_OFFSETX, &P::m_nOffsetX, +[](P& p) { return &p.m_bitmap.image.offsetx; }},
        {IDC_OFFSETY, &P::m_nOffsetY, +[](P& p) { return &p.m_bitmap.image.offsety; }},
        {IDC_PARALLAXX, &P::m_dParallaxX, +[](P& p) { return &p.m_layer.m_dParallaxX; }},
        {IDC_PARALLAXY, &P::m_dParallaxY, +[](P& p) { return &p.m_layer.m_dParallaxY; }},
        {IDC_WIDTH, &P::m_nWidth},
        {IDC_HEIGHT, &P::m_nHeight, {}, 1, 0, false,
         [](CDataExchange* dx, P& p) {
             // An unchanged picture passes whatever size it has; only a new size must fit the limits.
             if (p.m_nWidth != p.m_bitmap.image.sizex || p.m_nHeight != p.m_bitmap.image.sizey)
                 DDV_Size(dx, IDC_WIDTH, p.m_nWidth, p.m_nHeight);
         }},
        {IDC_NUMPLANES, &P::m_nPlanes, {}, 1, 0, false,
         [](CDataExchange* dx, P& p) {
             // The planes are shown, not stored, and the control is read-only; a picture whose file
             // gave it an odd depth must still let the other fields be applied.
             if (p.m_nPlanes != p.m_nLoadedPlanes)
                 DDV_MinMaxInt(dx, p.m_nPlanes, 1, 32);
         }},
    };
    return fields;
}

void CPropDlgBitmap::Load()
{
    const CCharacter& image = m_bitmap.image;
    LoadFields(*this, Fields());
    m_nWidth = image.sizex;
    m_nHeight = image.sizey;
    // The second copy is what the planes check compares with. A picture of 48 planes shows 48 and
    // reads back 48, so the test for 1 to 32 is skipped and the other fields can be applied.
    m_nPlanes = m_nLoadedPlanes = image.numplanes;
}

// Width and height are not in the table's fields, because writing the two numbers alone would
// leave the image's contents at the old size; they go through ResizeKeeping. KeepFields does not
// see them either, so an undo record must cover the image in its own way.
void CPropDlgBitmap::Store()
{
    StoreFields(*this, Fields());
    CCharacter& image = m_bitmap.image;
    // An unchanged size leaves the image alone. This is also why the check in Fields may let an
    // unusual size from a file pass: it never reaches the resize.
    if (m_nWidth != image.sizex || m_nHeight != image.sizey) {
        image.ResizeKeeping(m_nWidth, m_nHeight);
        Sheet()->GetDocument().UpdateDocumentSize();
    }
}

void CPropDlgBitmap::DoDataExchange(CDataExchange* dx) { ExchangeFields(dx, *this, Fields()); }

// ---- Palette ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPropDlgPalette, CGessoPage)
    ON_CBN_SELCHANGE(IDC_NUMFORMAT, OnFormatChange)
    ON_CBN_EDITCHANGE(IDC_NUMFORMAT, OnFormatChange)
END_MESSAGE_MAP()

CPropDlgPalette::CPropDlgPalette(CPaletteData& palette) : CGessoPage(IDD_PROP_PALETTE), m_palette(palette) {}

// The count is shown as the palette gives it, even where OnInitDialog lists fewer rows because the
// capacity is smaller.
void CPropDlgPalette::Load()
{
    m_nColours = m_palette.count;
    m_nRanges = static_cast<int>(m_palette.ranges.size());
}

void CPropDlgPalette::DoDataExchange(CDataExchange* dx)
{
    DDX_CBIndex(dx, IDC_NUMFORMAT, m_nFormat);
    DDX_Text(dx, IDC_NUMCOLOURS, m_nColours);
    DDX_Control(dx, IDC_COLOURLIST, m_listColours);
    DDX_Text(dx, IDC_NUMRANGES, m_nRanges);
    DDX_Control(dx, IDC_RANGELIST, m_listRanges);
}

bool CPropDlgPalette::OnInitDialog()
{
    // The base class comes first: as in MFC, it runs the data exchange, and DDX_Control there ties
    // the two list members to their controls. Before that the lists cannot be used.
    CGessoPage::OnInitDialog();
    // The widget shows the lists once they are filled, not once per cell.
    m_listColours.SetRedraw(false);
    // The two lists are switched on again in different places: the colours at the end of
    // FillColours, the ranges near the end of this method. A return added in between would leave
    // them undrawn.
    m_listRanges.SetRedraw(false);
    // Both lists start empty, rows before columns, so running this again does not double them.
    // Column 0 is deleted until none is left, as the later ones move down each time.
    m_listColours.DeleteAllItems();
    m_listRanges.DeleteAllItems();
    while (m_listColours.GetColumnCount() > 0) m_listColours.DeleteColumn(0);
    while (m_listRanges.GetColumnCount() > 0) m_listRanges.DeleteColumn(0);

    // The order here fixes the column numbers used below and in FillColours: red, green and blue
    // are 1 to 3, and the speed of a range is 4. A new column needs its loop bound and its
    // SetItemText calls changed as well.
    const UINT colourColumns[] = {IDS_COLUMN_INDEX, IDS_COLUMN_RED, IDS_COLUMN_GREEN, IDS_COLUMN_BLUE};
    const UINT rangeColumns[] = {IDS_COLUMN_INDEX, IDS_COLUMN_FIRST, IDS_COLUMN_LAST, IDS_COLUMN_ACTIVE, IDS_COLUMN_SPEED};
    for (int i = 0; i < 4; ++i)
        m_listColours.InsertColumn(i, AfxLoadString(colourColumns[i]).c_str(), i == 0 ? LVCFMT_LEFT : LVCFMT_RIGHT,
                                   i == 0 ? 30 : 50);
    for (int i = 0; i < 5; ++i)
        m_listRanges.InsertColumn(i, AfxLoadString(rangeColumns[i]).c_str(), i == 0 ? LVCFMT_LEFT : LVCFMT_RIGHT,
                                  i == 0 ? 30 : 50);

    // The table holds at least count entries; a count the table lacks shows no more than it has.
    const int colours = std::clamp(m_palette.count, 0, m_palette.capacity);
    // Only the index is written here. FillColours adds the components, so a change of format can
    // rewrite them without building the rows again.
    for (int i = 0; i < colours; ++i)
        m_listColours.InsertItem(i, Number(i).c_str());
    for (int i = 0; i < static_cast<int>(m_palette.ranges.size()); ++i) {
        const CColourRange& r = m_palette.ranges[static_cast<size_t>(i)];
        int row = m_listRanges.InsertItem(i, Number(i).c_str());
        m_listRanges.SetItemText(row, 1, Number(r.first).c_str());
        m_listRanges.SetItemText(row, 2, Number(r.last).c_str());
        m_listRanges.SetItemText(row, 3, Number(r.active).c_str());
        m_listRanges.SetItemText(row, 4, Number(r.rate).c_str());
    }
    // Colour 0 says when the document's system shows what lies behind it instead.
    // (The page may sit in a sheet of the framework's own, which knows no document.)
    auto* sheet = dynamic_cast<CGessoSheet*>(GetSheet());
    // The note replaces the text of row 0, so the list needs at least one colour. FillColours
    // writes columns 1 to 3 only, so the note outlasts a change of format.
    if (colours > 0 && sheet)
        if (const CSystemRecord* system = sheet->GetDocument().SuggestedCheckSystem(); system && system->limits.colour0Transparent)
            m_listColours.SetItemText(0, 0, ("0 (transparent on " + system->name + ")").c_str());
    m_listColours.m_onDoubleClick = [this](int row) { OnColourDoubleClick(row); };
    FillColours();
    m_listRanges.SetRedraw(true);
    return true;
}

// Rows were inserted in palette order, so the row is the colour's index. When the edit reports a
// change, the components of all rows are written anew; outside a CGessoSheet there is no document
// to edit through and the double click does nothing.
void CPropDlgPalette::OnColourDoubleClick(int row)
{
    auto* sheet = dynamic_cast<CGessoSheet*>(GetSheet());
    if (sheet && sheet->GetDocument().EditPaletteColour(m_palette, row))
        FillColours();
}

// Writes one component of 0 to 255 in the chosen format. For 128 that is 0x80, 50% (12800 / 255,
// rounded down) or 128; only 255 reaches 100%. Any format other than Hex and Percent gives plain
// decimal, which also covers -1, a list without a choice.
CString CPropDlgPalette::FormatComponent(int component, int format)
{
    CString s;
    if (format == Hex)
        s.Format("0x%02x", component);
    else if (format == Percent)
        s.Format("%d%%", component * 100 / 255);
    else
        s.Format("%d", component);
    return s;
}

void CPropDlgPalette::FillColours()
{
    m_listColours.SetRedraw(false);
    // The rows come from the list, not from the palette's count, so this fills what OnInitDialog
    // inserted and adds none.
    const int rows = m_listColours.GetItemCount();
    for (int i = 0; i < rows; ++i) {
        // Red lies in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xFF8040 gives 255, 128
        // and 64. The bits above are ignored.
        const uint32_t v = m_palette.ColourAt(i);
        m_listColours.SetItemText(i, 1, FormatComponent(static_cast<int>((v >> 16) & 0xFF), m_nFormat).c_str());
        m_listColours.SetItemText(i, 2, FormatComponent(static_cast<int>((v >> 8) & 0xFF), m_nFormat).c_str());
        m_listColours.SetItemText(i, 3, FormatComponent(static_cast<int>(v & 0xFF), m_nFormat).c_str());
    }
    m_listColours.SetRedraw(true);
}

void CPropDlgPalette::OnFormatChange()
{
    // The new choice is still only in the control; this reads it into m_nFormat, which FillColours
    // uses. The format affects the display alone.
    UpdateData(true);
    FillColours();
}

// ---- Frame -----------------------------------------------------------------------------------

CPropDlgFrame::CPropDlgFrame(const CAnimation& animation, int& frame)
    : CGessoPage(IDD_PROP_FRAME), m_animation(animation), m_nFrame(frame)
{
}

void CPropDlgFrame::Load()
{
    // m_nFrame counts from 0 and is the caller's own variable, while the page shows frames from 1:
    // frame 0 appears as 1.
    m_nCurrent = m_nFrame + 1;
    m_nFrames = static_cast<int>(m_animation.frames.size());
    // The counts are cleared first, so a frame index outside the animation shows zeros instead of
    // reading past the frames.
    m_nSprites = m_nBoxes = m_nPaths = 0;
    if (m_nFrame >= 0 && m_nFrame < m_nFrames) {
        const CFrame& f = m_animation.frames[static_cast<size_t>(m_nFrame)];
        m_nSprites = static_cast<int>(f.sprites.size());
        m_nBoxes = static_cast<int>(f.boxes.size());
        m_nPaths = static_cast<int>(f.paths.size());
    }
}

void CPropDlgFrame::Store()
{
    const int frames = static_cast<int>(m_animation.frames.size());
    // A number out of range is pulled to the nearest frame without a message: of 8 frames, 12
    // gives index 7 and 0 gives index 0. Taking the maximum last matters for an animation without
    // frames, where the upper bound is -1 and the result must still be 0.
    m_nFrame = std::max(0, std::min(m_nCurrent - 1, frames - 1));
}

void CPropDlgFrame::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_CURRENTFRAME, m_nCurrent);
    DDX_Text(dx, IDC_FRAMECOUNT, m_nFrames);
    DDX_Text(dx, IDC_NUMSPRITES, m_nSprites);
    DDX_Text(dx, IDC_NUMBOXES, m_nBoxes);
    DDX_Text(dx, IDC_NUMPATHS, m_nPaths);
}

// ---- Map -------------------------------------------------------------------------------------

CPropDlgMap::CPropDlgMap(CLayer& layer, CMapAnimation& map) : CGessoPage(IDD_PROP_MAP), m_layer(layer), m_map(map) {}

std::span<const CPageField<CPropDlgMap>> CPropDlgMap::Fields()
{
    using P = CPropDlgMap;
    // The grid rows carry no field because the page shows them in blocks while the map keeps them
    // in other units; Load and Store convert. The block size, frame count and system are for
    // display, and Store does not write them.
    static const CPageField<P> fields[] = {
        {IDC_GRIDX, &P::m_nGridX},
        {IDC_GRIDY, &P::m_nGridY},
        {IDC_BLOCKX, &P::m_nBlockX},
        {IDC_BLOCKY, &P::m_nBlockY},
        {IDC_PARALLAXX, &P::m_dParallaxX, +[](P& p) { return &p.m_layer.m_dParallaxX; }},
        {IDC_PARALLAXY, &P::m_dParallaxY, +[](P& p) { return &p.m_layer.m_dParallaxY; }},
        {IDC_WIDTH, &P::m_nWidth},
        {IDC_HEIGHT, &P::m_nHeight, {}, 1, 0, false,
         [](CDataExchange* dx, P& p) {
             // A map without frames has no size to compare with, so its 0 by 0 passes and the
             // parallax, speed and grid can still be applied.
             const std::vector<CMapData>& maps = p.m_map.maps;
             if (!maps.empty() && (p.m_nWidth != maps.front().sizex || p.m_nHeight != maps.front().sizey))
                 DDV_Size(dx, IDC_WIDTH, p.m_nWidth, p.m_nHeight);
         }},
        {IDC_FRAMES, &P::m_nFrames},
        {IDC_SPEED_HZ, &P::m_dSpeed, +[](P& p) { return &p.m_map.speed; }},
        {IDC_SYSTEM, &P::m_strSystem},
    };
    return fields;
}

void CPropDlgMap::Load()
{
    LoadFields(*this, Fields());
    // The snap grid is shown in blocks; a block size below 1 would divide by nothing.
    m_nGridX = m_map.grid1x > 0 ? m_map.grid2x / m_map.grid1x : m_map.grid2x;
    // With grid1y of 8 and grid2y of 32 the page shows 4, and Store makes 4 * 8 = 32 of it again.
    // Where the block size is not positive, the stored number is shown as it is, and Store must
    // treat that case the same way.
    m_nGridY = m_map.grid1y > 0 ? m_map.grid2y / m_map.grid1y : m_map.grid2y;
    m_nBlockX = m_map.grid1x;
    m_nBlockY = m_map.grid1y;
    // The first map stands for all of them; an empty list shows 0 by 0.
    m_nWidth = m_map.maps.empty() ? 0 : m_map.maps.front().sizex;
    m_nHeight = m_map.maps.empty() ? 0 : m_map.maps.front().sizey;
    m_nFrames = static_cast<int>(m_map.maps.size());
    // A system GUID gives the system's name. Any other falls back to the type records, and a GUID
    // found in neither leaves the field empty.
    const CSystemRecord* system = TypeRegistry().FindSystem(m_map.systemtype);
    m_strSystem = system ? system->name : TypeRegistry().TypeName(m_map.systemtype);
}

void CPropDlgMap::Store()
{
    StoreFields(*this, Fields());
    // The multiplication is done in 64 bits and only then clamped, since two large ints could
    // overflow before Saturate saw them: 100000 * 50000 is stored as 2147483647.
    m_map.grid2x = m_map.grid1x > 0 ? Saturate(int64_t(m_nGridX) * m_map.grid1x) : m_nGridX;
    m_map.grid2y = m_map.grid1y > 0 ? Saturate(int64_t(m_nGridY) * m_map.grid1y) : m_nGridY;
    // The grid, speed and parallax are stored by now; only the size needs a map to work on.
    if (m_map.maps.empty())
        return;
    const CMapData& first = m_map.maps.front();
    // The comparison stands outside the loop on purpose: first refers to the front map, which the
    // first pass resizes, so a test inside would find the sizes equal and skip the rest. All maps
    // get the same size.
    if (m_nWidth != first.sizex || m_nHeight != first.sizey)
        for (CMapData& map : m_map.maps)
            map.Resize(m_nWidth, m_nHeight);
    Sheet()->GetDocument().UpdateDocumentSize();
}

void CPropDlgMap::DoDataExchange(CDataExchange* dx) { ExchangeFields(dx, *this, Fields()); }

// ---- Map Block -------------------------------------------------------------------------------

CPropDlgMapBlock::CPropDlgMapBlock(CMapCell& cell) : CGessoPage(IDD_PROP_MAPBLOCK), m_cell(cell) {}

std::span<const CPageField<CPropDlgMapBlock>> CPropDlgMapBlock::Fields()
{
    using P = CPropDlgMapBlock;
    // The three check boxes have no field because they are single bits of the cell's flags, which
    // Load takes apart and Store joins. The maxima and names are shown only, and the limits of a
    // row are fixed in the table, so the maxima shown do not bound the input.
    static const CPageField<P> fields[] = {
        {IDC_CELL_COLUMN, &P::m_strColumn},
        {IDC_CELL_ROW, &P::m_strRow},
        {IDC_CELL_FRAME, &P::m_strFrame},
        {IDC_HFLIP, &P::m_bHFlip},
        {IDC_VFLIP, &P::m_bVFlip},
        {IDC_PRIORITY, &P::m_bPriority},
        {IDC_BLOCKVALUE, &P::m_nBlock, +[](P& p) { return &p.m_cell.block; }},
        {IDC_BLOCKMAX, &P::m_nBlockMax},
        {IDC_BLOCKNAME, &P::m_strBlockName},
        {IDC_ATTRIBUTE, &P::m_nAttribute, +[](P& p) { return &p.m_cell.attribute; }},
        {IDC_ATTRMAX, &P::m_nAttributeMax},
        {IDC_ATTRNAME, &P::m_strAttributeName},
        {IDC_PALETTEOFFSET, &P::m_nPaletteOffset, +[](P& p) { return &p.m_cell.paletteOffset; }},
        {IDC_PALETTEMAX, &P::m_nPaletteMax},
    };
    return fields;
}

void CPropDlgMapBlock::Load()
{
    LoadFields(*this, Fields());
    m_bHFlip = (m_cell.flags & CMapCell::kHFlip) != 0;
    m_bVFlip = (m_cell.flags & CMapCell::kVFlip) != 0;
    m_bPriority = (m_cell.flags & CMapCell::kPriority) != 0;
}

void CPropDlgMapBlock::Store()
{
    StoreFields(*this, Fields());
    // The whole of flags is replaced by what the three boxes say, so a further flag needs its own
    // member, its bit in Load and its term here. KeepFields does not see flags, as no row points
    // at it; the undo record has to keep it separately.
    m_cell.flags = (m_bHFlip ? CMapCell::kHFlip : 0) | (m_bVFlip ? CMapCell::kVFlip : 0) |
                   (m_bPriority ? CMapCell::kPriority : 0);
}

void CPropDlgMapBlock::DoDataExchange(CDataExchange* dx) { ExchangeFields(dx, *this, Fields()); }

// ---- Sprite ----------------------------------------------------------------------------------

CPropDlgSprite::CPropDlgSprite(CSprite& sprite) : CGessoPage(IDD_PROP_SPRITE), m_sprite(sprite) {}

std::span<const CPageField<CPropDlgSprite>> CPropDlgSprite::Fields()
{
    using P = CPropDlgSprite;
    // The definition and the palette offset carry limits, which ExchangeFields checks right after
    // each control; the position and the attribute take any int.
    static const CPageField<P> fields[] = {
        {IDC_XPOS, &P::m_nX, +[](P& p) { return &p.m_sprite.x; }},
        {IDC_YPOS, &P::m_nY, +[](P& p) { return &p.m_sprite.y; }},
        {IDC_ZPOS, &P::m_nZ, +[](P& p) { return &p.m_sprite.z; }},
        {IDC_HFLIP, &P::m_bHFlip},
        {IDC_VFLIP, &P::m_bVFlip},
        {IDC_PRIORITY, &P::m_bPriority},
        {IDC_OBJDEFN, &P::m_nDefinition, +[](P& p) { return &p.m_sprite.objdefn; }, 0, 999999},
        {IDC_DEFNNAME, &P::m_strDefinitionName},
        {IDC_ATTRIBUTE, &P::m_nAttribute, +[](P& p) { return &p.m_sprite.attribute; }},
        {IDC_ATTRNAME, &P::m_strAttributeName},
        {IDC_PALETTEOFFSET, &P::m_nPaletteOffset, +[](P& p) { return &p.m_sprite.paletteoffset; }, 0, 255},
        {IDC_SPRITE_INDEX, &P::m_strIndex},
    };
    return fields;
}

void CPropDlgSprite::Load()
{
    LoadFields(*this, Fields());
    // The flips and the priority are bits of special: 11 is 8 + 2 + 1, so both flips are on and
    // the priority is off.
    m_bHFlip = (m_sprite.special & 2) != 0;
    m_bVFlip = (m_sprite.special & 1) != 0;
    m_bPriority = (m_sprite.special & 4) != 0;
}

void CPropDlgSprite::Store()
{
    StoreFields(*this, Fields());
    // The value is built anew, with 8 always in it: a horizontal flip with priority gives 8 + 2 +
    // 4 = 14. The bit numbers must stay the same as in Load.
    m_sprite.special = 8 + (m_bHFlip ? 2 : 0) + (m_bVFlip ? 1 : 0) + (m_bPriority ? 4 : 0);
}

void CPropDlgSprite::DoDataExchange(CDataExchange* dx) { ExchangeFields(dx, *this, Fields()); }

// ---- Box -------------------------------------------------------------------------------------

CPropDlgBox::CPropDlgBox(CBox& box) : CGessoPage(IDD_PROP_BOX), m_box(box) {}

std::span<const CPageField<CPropDlgBox>> CPropDlgBox::Fields()
{
    using P = CPropDlgBox;
    // The sizes are unsigned members, which Field has no pointer type for, so Load and Store copy
    // them by hand. The true in the shape row makes it the choice of a list, exchanged as an index
    // from 0.
    static const CPageField<P> fields[] = {
        {IDC_XPOS, &P::m_nX, +[](P& p) { return &p.m_box.x; }},
        {IDC_YPOS, &P::m_nY, +[](P& p) { return &p.m_box.y; }},
        {IDC_ZPOS, &P::m_nZ, +[](P& p) { return &p.m_box.z; }},
        {IDC_WIDTH, &P::m_nSizeX},
        {IDC_HEIGHT, &P::m_nSizeY},
        {IDC_DEPTH, &P::m_nSizeZ},
        {IDC_OFFSETX, &P::m_nOffsetX, +[](P& p) { return &p.m_box.offsetx; }},
        {IDC_OFFSETY, &P::m_nOffsetY, +[](P& p) { return &p.m_box.offsety; }},
        {IDC_OFFSETZ, &P::m_nOffsetZ, +[](P& p) { return &p.m_box.offsetz; }},
        {IDC_BOXTYPE, &P::m_nType, +[](P& p) { return &p.m_box.type; }},
        {IDC_SHAPE, &P::m_nShape, {}, 1, 0, true},
        {IDC_BOX_INDEX, &P::m_strIndex},
    };
    return fields;
}

void CPropDlgBox::Load()
{
    LoadFields(*this, Fields());
    // The cast keeps the bits: a size of -1 shows as 4294967295, and the cast in Store turns that
    // back into -1, so an untouched size is stored unchanged.
    m_nSizeX = static_cast<unsigned>(m_box.sizex);
    m_nSizeY = static_cast<unsigned>(m_box.sizey);
    m_nSizeZ = static_cast<unsigned>(m_box.sizez);
    m_nShape = m_box.shape;
}

void CPropDlgBox::Store()
{
    StoreFields(*this, Fields());
    m_box.sizex = static_cast<int32_t>(m_nSizeX);
    m_box.sizey = static_cast<int32_t>(m_nSizeY);
    m_box.sizez = static_cast<int32_t>(m_nSizeZ);
    // A shape the list does not name shows no choice; it stays as the file gave it.
    if (m_nShape >= 0)
        m_box.shape = m_nShape;
}

void CPropDlgBox::DoDataExchange(CDataExchange* dx) { ExchangeFields(dx, *this, Fields()); }

// ---- Path ------------------------------------------------------------------------------------

CPropDlgPath::CPropDlgPath(CPath& path) : CGessoPage(IDD_PROP_PATH), m_path(path) {}

std::span<const CPageField<CPropDlgPath>> CPropDlgPath::Fields()
{
    using P = CPropDlgPath;
    // The number of points has no field: it is taken from the points in Load, and a number read
    // back from the control does not add or remove any.
    static const CPageField<P> fields[] = {
        {IDC_NUMPOINTS, &P::m_nPoints},
        {IDC_OBJDEFN, &P::m_nDefinition, +[](P& p) { return &p.m_path.objdefn; }},
        {IDC_DEFNNAME, &P::m_strDefinitionName},
        {IDC_PATHTYPE, &P::m_nType, +[](P& p) { return &p.m_path.type; }},
        {IDC_SPEED_HZ, &P::m_dSpeed, +[](P& p) { return &p.m_path.speed; }},
    };
    return fields;
}

void CPropDlgPath::Load()
{
    LoadFields(*this, Fields());
    m_nPoints = static_cast<int>(m_path.points.size());
}

void CPropDlgPath::Store() { StoreFields(*this, Fields()); }

void CPropDlgPath::DoDataExchange(CDataExchange* dx) { ExchangeFields(dx, *this, Fields()); }

// ---- Point -----------------------------------------------------------------------------------

CPropDlgPoint::CPropDlgPoint(CPathPoint& point) : CGessoPage(IDD_PROP_POINT), m_point(point) {}

std::span<const CPageField<CPropDlgPoint>> CPropDlgPoint::Fields()
{
    using P = CPropDlgPoint;
    // Each coordinate maps straight to an int of the point and the index is only shown, so Load
    // and Store need nothing beyond the walk over this table.
    static const CPageField<P> fields[] = {
        {IDC_XPOS, &P::m_nX, +[](P& p) { return &p.m_point.x; }},
        {IDC_YPOS, &P::m_nY, +[](P& p) { return &p.m_point.y; }},
        {IDC_ZPOS, &P::m_nZ, +[](P& p) { return &p.m_point.z; }},
        {IDC_POINT_INDEX, &P::m_strIndex},
    };
    return fields;
}

void CPropDlgPoint::Load() { LoadFields(*this, Fields()); }

// Writes into the caller's point, not a copy, so the point must stay where it is as long as the
// page is in use; a vector that grows would move it.
void CPropDlgPoint::Store() { StoreFields(*this, Fields()); }

void CPropDlgPoint::DoDataExchange(CDataExchange* dx) { ExchangeFields(dx, *this, Fields()); }
