// CGessoDoc: building the layer stack from a file, saving the current layer's model, frames and status texts.
#include "document/gessodoc.h"

#include "document/layerkinds.h"

#include <algorithm>
#include <utility>
#include <charconv>
#include <functional>
#include <string>

#include "document/actionrecorder.h"
#include "document/animationdialogs.h"
#include "host/doctemplate.h"
#include "host/exception.h"
#include "host/hostservices.h"
#include "host/view.h"
#include "host/winapp.h"
#include "layers/animationlayer.h"
#include "layers/layer.h"
#include "layers/maplayer.h"
#include "model/loadcontext.h"
#include "model/loaderror.h"
#include "model/loadguard.h"
#include "model/map.h"
#include "model/maplayers.h"
#include "model/objectmap.h"
#include "model/palette.h"
#include "model/savewarnings.h"
#include "model/systemcheck.h"
#include "model/typeregistry.h"
#include "resources/resource.h"

namespace {

// A file that opened as nothing: the load-error report shows the document's own sentence under
// the program's fallback text.
class COpenFailure : public CException {
public:
    explicit COpenFailure(std::string sentence) : m_strSentence(std::move(sentence)) {}
    bool GetErrorMessage(CString& message) const override
    {
        // With no sentence of its own the failure gives no message and returns false; otherwise
        // the sentence goes on a second line under the fallback text.
        if (m_strSentence.empty())
            return false;
        message = AfxLoadString(IDS_OPEN_FAILED) + "\n" + m_strSentence;
        return true;
    }

private:
    std::string m_strSentence;
};

// While this is null, OpenByType makes its layers with NewLayerOfKind.
CGessoDoc::LayerMaker g_layerMaker = nullptr;

}  // namespace

// Hands back the maker that was set before, so a caller can put it back when done.
CGessoDoc::LayerMaker CGessoDoc::SetLayerMaker(LayerMaker maker) { return std::exchange(g_layerMaker, maker); }

BEGIN_MESSAGE_MAP(CGessoDoc, CDocument)
    ON_COMMAND(ID_ANIM_REWIND, OnRewind)
    ON_COMMAND(ID_ANIM_PREVIOUS, OnPreviousFrame)
    ON_COMMAND(ID_ANIM_NEXT, OnNextFrame)
    ON_COMMAND(ID_ANIM_FASTFORWARD, OnFastForward)
    ON_COMMAND(ID_ANIM_PLAY, OnPlay)
    ON_COMMAND(ID_ANIM_REVIEW, OnReview)
    ON_COMMAND(ID_ANIM_PAUSE, OnPause)
    ON_COMMAND(ID_ANIM_GOTO, OnGotoFrame)
    ON_COMMAND(ID_ANIM_SPEED, OnSetAnimationSpeed)
    ON_UPDATE_COMMAND_UI(ID_ANIM_PLAY, OnUpdatePlay)
    ON_UPDATE_COMMAND_UI(ID_ANIM_REVIEW, OnUpdateReview)
    ON_UPDATE_COMMAND_UI(ID_ANIM_PAUSE, OnUpdatePause)
    ON_UPDATE_COMMAND_UI(ID_ANIM_GOTO, OnUpdateGotoFrame)
    ON_UPDATE_COMMAND_UI(ID_ANIM_SPEED, OnUpdateSetAnimationSpeed)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_LAYER, OnUpdateLayerPane)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_FRAME, OnUpdateFramePane)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_POSITION, OnUpdatePositionPane)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_TYPE, OnUpdateTypePane)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_ZOOM, OnUpdateZoomPane)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CHECK, OnUpdateCheckPane)
    ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
    ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateEditRedo)
END_MESSAGE_MAP()

namespace {

// A bound from the profile: a whole number from 0 to max, else the default.
size_t ProfileBound(const char* entry, size_t fallback, size_t max)
{
    CWinApp* app = AfxGetApp();
    std::string text;
    if (!app || !app->GetProfileStore().Read(CGessoDoc::kHistorySection, entry, text))
        return fallback;
    size_t value = 0;
    // The whole text must be one plain number. "200" is taken, while "200x", "-5" and an empty
    // entry give the default. A number too large for size_t is an error here and gives the default
    // too, not max.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return fallback;
    return std::min(value, max);
}

}  // namespace

CGessoDoc::CGessoDoc()
{
    m_layers.insert(m_layers.begin(), new CLayer(this));
    // The byte limit is kept in the profile in megabytes, so the default is shifted down for the
    // comparison and the result back up: an entry of 64 becomes 67108864 bytes. The cap of 2^24
    // megabytes keeps that last shift within 64 bits.
    m_history.SetLimits(ProfileBound("Steps", CHistory::kDefaultSteps, 1000000),
                        ProfileBound("Megabytes", CHistory::kDefaultBytes >> 20, size_t(1) << 24) << 20);
}

CGessoDoc::~CGessoDoc() { DeleteLayers(); }

bool CGessoDoc::OnNewDocument()
{
    m_history.Clear();
    return CDocument::OnNewDocument();
}

// Replaces the whole stack. Layers are inserted at the front, so index 0 is the bottom and the
// layer put in first ends up on top. The hidden plain layer goes in last, beneath the file's own,
// and it goes in even when the open failed, so the list is never left empty.
HRESULT CGessoDoc::BuildFromFile(const CFilePath& path)
{
    DeleteLayers();
    HRESULT hr = OpenByType(path);
    CLayer* fallback = new CLayer(this);
    fallback->m_nState = CLayer::Hidden;
    m_layers.insert(m_layers.begin(), fallback);
    // Selects the topmost layer when its state is Normal. A map whose top layer is hidden in the
    // file therefore opens with no active layer, and the code that asks for one has to take null.
    if (CLayer* top = m_layers.back(); top && top->m_nState == CLayer::Normal)
        SelectLayer(top);
    UpdateDocumentSize();
    return hr;
}

bool CGessoDoc::OnOpenDocument(const char* path)
{
    CWaitCursor wait;
    // The document counts as modified until the load has succeeded. BuildFromFile clears the
    // history on its way, so the call with false further down marks an empty history as the saved
    // point.
    SetModifiedFlag(true);
    CFilePath file;
    file.SetNarrow(path ? path : "");
    // Both objects must exist before the load, since their messages are asked for after it:
    // opening explains a failure, context tells what is missing from a file that did open.
    CLoadContext context;
    CFileErrorScope opening;
    HRESULT hr = BuildFromFile(file);
    if (FAILED(hr)) {
        // An empty window with no word would leave the user guessing: say why, and let the
        // framework discard the document.
        COpenFailure failure(opening.Message(hr, FileOperation::Open, file));
        ReportSaveLoadException(path, &failure, false, IDS_OPEN_FAILED);
        return false;
    }
    SetModifiedFlag(false);
    // It opened, but not whole: one message says what is missing from it.
    if (const std::string message = context.Message(file); !message.empty())
        AfxMessageBox(message.c_str(), MB_OK | MB_ICONEXCLAMATION);
    ShowFramesOfNewDocument();
    return true;
}

bool CGessoDoc::OnSaveDocument(const char* path)
{
    CWaitCursor wait;
    CFilePath target;
    target.SetNarrow(path ? path : "");
    // Only the active layer's model is written; the other layers of the stack are not part of the
    // save.
    CLayer* active = GetActiveLayer();
    CDataObject* model = active ? active->m_pDataObject : nullptr;
    if (!model) {
        std::string sentence = "Cannot save \"" + DisplayName(target) + "\": the document has no current layer to save.";
        AfxMessageBox(sentence.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // What the chosen format cannot keep is said before anything is written; the user may go on.
    bool loses = false;
    // The warnings decide whether the user is asked, but loses alone decides whether the document
    // still counts as modified after a successful save.
    if (std::vector<std::string> warnings = SaveWarnings(*model, target, &loses); !warnings.empty()) {
        std::string sentence = "\"" + DisplayName(target) + "\" cannot keep everything this document holds:";
        for (const std::string& w : warnings)
            sentence += "\n- " + w + ".";
        sentence += "\n\nSave it anyway?";
        if (AfxMessageBox(sentence.c_str(), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
            return false;
    }
    CFileErrorScope saving;
    HRESULT hr = model->SaveFile(CFilePath(target.Join()));
    if (FAILED(hr)) {
        AfxMessageBox(saving.Message(hr, FileOperation::Save, target).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // A file that lacks part of the document does not hold it: closing still asks, so that what
    // the file could not keep is not lost without a word.
    SetModifiedFlag(loses);
    return true;
}

// Playback, the open action and the history all work on the layers, so each lets go of them before
// they are deleted. The destructor and BuildFromFile both come through here.
void CGessoDoc::DeleteLayers()
{
    StopCheck();
    // The play ends with the layers it moves.
    if (IsPlaying()) {
        m_playback.Stop(m_layers);
        UpdateAllViews(nullptr, kHintPlayback);
    }
    // The steps refer to the layers and their models.
    m_pAction.reset();
    // With both depths at zero, an EndAction or EndEdit still to come from an edit that was under
    // way finds nothing to close.
    m_nActionDepth = 0;
    m_history.Clear();
    m_nEditDepth = 0;
    for (CLayer* layer : m_layers)
        delete layer;
    m_layers.clear();
}

// A change outside an edit is one that no step holds, so the saved point is forgotten and undoing
// cannot make the document unmodified again. Inside an edit the change is only noted, and EndEdit
// or EndAction settles it once it is known whether a step came of it.
void CGessoDoc::SetModifiedFlag(bool modified)
{
    if (!modified)
        m_history.MarkSaved();
    else if (m_nEditDepth == 0)
        m_history.ForgetSaved();
    else
        m_bChangedInEdit = true;
    CDocument::SetModifiedFlag(modified);
}

// Edits nest. Only the outermost clears the note of a change, so an inner edit does not lose what
// the outer one has already marked. Each call needs its EndEdit, since Undo and Redo refuse while
// the depth is above zero.
void CGessoDoc::BeginEdit()
{
    if (m_nEditDepth++ == 0)
        m_bChangedInEdit = false;
}

void CGessoDoc::EndEdit(std::unique_ptr<CUndoStep> step, CLayer* layer)
{
    // The depth may already be zero, because DeleteLayers resets it in the middle of an edit; it
    // must not go below.
    if (m_nEditDepth > 0)
        --m_nEditDepth;
    if (step) {
        m_history.Push(std::move(step), layer);
        // EndAction compares this count with the one BeginAction took, to learn whether steps were
        // pushed in between.
        ++m_nPushes;
        m_bChangedInEdit = false;
        // The base class is called directly: this class's own SetModifiedFlag would move or forget
        // the saved point, when the flag should only follow the history.
        CDocument::SetModifiedFlag(!m_history.IsAtSaved());
    } else if (m_nEditDepth == 0 && m_bChangedInEdit) {
        // The edit marked the document modified but changed nothing of what it may change: the
        // flag stays as the history has it.
        m_bChangedInEdit = false;
        CDocument::SetModifiedFlag(!m_history.IsAtSaved());
    }
}

// Only the outermost action records, and it must begin before the model is changed, since the
// recorder keeps the state found now. The name, layer and frames of nested calls are ignored, as
// their changes go into the outer step.
void CGessoDoc::BeginAction(CLayer* layer, const std::string& name, bool frames)
{
    // The depth is counted before the layer is looked at, so a call with a null or unknown layer
    // needs its EndAction as well. While such an action is open, nested ones record nothing
    // either.
    if (m_nActionDepth++ > 0 || !layer || std::find(m_layers.begin(), m_layers.end(), layer) == m_layers.end())
        return;
    BeginEdit();
    m_pAction = std::make_unique<CActionRecorder>(*layer, name, frames);
    m_pActionLayer = layer;
    m_nPushesAtAction = m_nPushes;
}

namespace {
CLayerSheets* g_sheets = nullptr;   // the program's, given once as it starts
}

CLayerSheets* CGessoDoc::Sheets() { return g_sheets; }

CLayerSheets* CGessoDoc::SetSheets(CLayerSheets* sheets) { return std::exchange(g_sheets, sheets); }

// Null when no action is open, as well as when the recorder has no reach to give for this layer.
CEditReach* CGessoDoc::EditReach(const CLayer& layer) { return m_pAction ? m_pAction->Reach(layer) : nullptr; }

void CGessoDoc::EndAction()
{
    // The tests run in this order: a stray call leaves the depth at zero, an inner call only
    // counts down, and an action that never got a recorder has no edit to close.
    if (m_nActionDepth == 0 || --m_nActionDepth > 0 || !m_pAction)
        return;
    // Taking the recorder out of the member ends the action first, so EditReach already answers
    // null while the step is being made.
    std::unique_ptr<CActionRecorder> action = std::move(m_pAction);
    std::unique_ptr<CUndoStep> step;
    // If edits inside the action pushed steps of their own, those hold the change already; a step
    // from the recorder as well would put the same change in the history twice.
    if (m_nPushes == m_nPushesAtAction)
        step = action->Finish();
    // A change to what the action did not keep is a change the history does not hold.
    if (!action->Watches() && m_bChangedInEdit && !step) {
        // The edit is closed by hand here, because EndEdit would set the modified flag back to
        // what the history says and so hide a change that no step holds.
        --m_nEditDepth;
        m_bChangedInEdit = false;
        m_history.ForgetSaved();
        return;
    }
    EndEdit(std::move(step), m_pActionLayer);
}

bool CGessoDoc::Undo()
{
    // In the middle of an edit the model is half changed and its step not yet pushed, so the
    // history must not move.
    if (m_nEditDepth > 0 || !m_history.CanUndo())
        return false;
    // A play moves the layers' frames, so it ends before the step sets the frame to show.
    Pause();
    if (const CHistoryEntry* entry = m_history.Undo())
        ShowStep(*entry, true);
    return true;
}

bool CGessoDoc::Redo()
{
    if (m_nEditDepth > 0 || !m_history.CanRedo())
        return false;
    Pause();
    if (const CHistoryEntry* entry = m_history.Redo())
        ShowStep(*entry, false);
    return true;
}

// Called after the history has moved, with the model already in its new state. Brings the modified
// flag, the layer's frame, the document size and the views into line with it; undone chooses
// whether the frame before or after the step is shown.
void CGessoDoc::ShowStep(const CHistoryEntry& entry, bool undone)
{
    CDocument::SetModifiedFlag(!m_history.IsAtSaved());
    const CUndoStep& step = *entry.step;
    bool frameChanged = false;
    // The entry's layer may be null, and it is looked up in the list before it is touched.
    if (CLayer* layer = entry.layer; layer && std::find(m_layers.begin(), m_layers.end(), layer) != m_layers.end()) {
        const int count = layer->GetFrameCount();
        // The count is read after the step took effect, as the step may have removed frames. With
        // 3 frames left, a step made in frame 5 shows frame 2; with none, frame 0.
        const int frame = std::clamp(undone ? step.m_nFrame : step.m_nFrameAfter, 0, std::max(count - 1, 0));
        // A step that moved from one frame to another counts as a change even if the layer already
        // stands in the right frame, because its area describes only one of the two pictures.
        frameChanged = frame != layer->m_nFrame || step.m_nFrame != step.m_nFrameAfter;
        layer->m_nFrame = frame;
    }
    const CSize before = m_sizeDocument;
    UpdateDocumentSize();
    if (m_sizeDocument.cx != before.cx || m_sizeDocument.cy != before.cy)
        UpdateAllViews(nullptr, 0);
    const CRect& r = step.m_rcArea;
    // An empty area stands for the whole document. A changed frame needs the full repaint as well,
    // since the pixels outside the area differ too.
    if (r.IsRectEmpty() || frameChanged) {
        if (m_pCheck)
            UpdateCheck(CRect(0, 0, m_sizeDocument.cx, m_sizeDocument.cy));
        UpdateFrameStatus();   // repaints every view whole
    } else {
        InvalidateLayerRect(r.left, r.top, r.right, r.bottom, 0, 0, 0, 0);
    }
}

void CGessoDoc::OnEditUndo() { Undo(); }

void CGessoDoc::OnEditRedo() { Redo(); }

void CGessoDoc::OnUpdateEditUndo(CCmdUI* cmdUI)
{
    // Disabled during an edit, in step with Undo, which would refuse. A step named "Colour" reads
    // "&Undo Colour"; one without a name gets the plain text.
    const CUndoStep* step = m_nEditDepth ? nullptr : m_history.NextUndo();
    cmdUI->Enable(step != nullptr);
    const std::string text = step && !step->m_strName.empty() ? "&Undo " + step->m_strName + "\tCtrl+Z" : kUndoText;
    cmdUI->SetText(text.c_str());
}

void CGessoDoc::OnUpdateEditRedo(CCmdUI* cmdUI)
{
    const CUndoStep* step = m_nEditDepth ? nullptr : m_history.NextRedo();
    cmdUI->Enable(step != nullptr);
    const std::string text = step && !step->m_strName.empty() ? "Re&do " + step->m_strName + "\tCtrl+Y" : kRedoText;
    cmdUI->SetText(text.c_str());
}

namespace {

// A map of the map editors opens as its layers, the bottom one lowest, each tile layer a tiled map.
HRESULT AddMapLayers(CGessoDoc& doc, const CFilePath& path, CLayer* (*maker)(CGessoDoc*, DocumentKind))
{
    CMapLayers layers;
    if (HRESULT hr = LoadMapLayers(layers, path); FAILED(hr))
        return hr;
    const CStackLayer* first = layers.TileLayer({});
    if (!first)
        return RefuseFile("the map has no tile layer");
    uint32_t background = 0;
    // Takes "#RRGGBB" and "#AARRGGBB" by length and reads the last six digits, so the file's alpha
    // is dropped and the colour made opaque: "#80FF0000" gives 0xFFFF0000. Any other length leaves
    // the background 0.
    if (const std::string& c = layers.backgroundcolor; c.size() == 7 || c.size() == 9)
        background = 0xFF000000u | uint32_t(std::strtoul(c.c_str() + c.size() - 6, nullptr, 16));
    // Walks from the last layer to the first while inserting at the front, which keeps the file's
    // order: for A, B, C it inserts C, then B, then A, and A ends lowest.
    for (auto it = layers.layers.rbegin(); it != layers.layers.rend(); ++it) {
        if (it->kind == CStackLayer::Kind::Objects && it->objects) {
            // An object layer is an object map over the tiles, at its layer's offset.
            auto* layer = dynamic_cast<CAnimationLayer*>(maker(&doc, DocumentKind::ObjectMap));
            if (!layer)
                continue;
            doc.m_layers.insert(doc.m_layers.begin(), layer);
            layer->m_animation.frames = it->objects->frames;
            // The offset is added to each position, where a tile layer keeps its offset beside the
            // map instead. In a layer offset by 16, a box at x 10 comes to stand at 26.
            for (CFrame& frame : layer->m_animation.frames) {
                for (CBox& b : frame.boxes) {
                    b.x += it->offsetx;
                    b.y += it->offsety;
                }
                for (CSprite& sprite : frame.sprites) {
                    sprite.x += it->offsetx;
                    sprite.y += it->offsety;
                }
                // Inside this loop path is an object's outline and hides the file path of the same
                // name; the assignments after the loop mean the file again.
                for (CPath& path : frame.paths)
                    for (CPathPoint& point : path.points) {
                        point.x += it->offsetx;
                        point.y += it->offsety;
                    }
            }
            if (layers.tilesets)
                MakeTileSprites(*layers.tilesets, layer->m_animation);
            layer->m_animation.filePath = path;
            layer->m_animation.layersFile = path;
            layer->m_animation.layerName = it->name;
            layer->m_strName = it->name.c_str();
            layer->m_nState = it->visible ? CLayer::Normal : CLayer::Hidden;
            continue;
        }
        if (it->kind != CStackLayer::Kind::Tiles || !it->map)
            continue;
        auto* layer = dynamic_cast<CMapLayer*>(maker(&doc, DocumentKind::Map));
        if (!layer)
            continue;
        doc.m_layers.insert(doc.m_layers.begin(), layer);
        CopyMapAnimation(layer->m_map, *it->map);
        layer->m_map.filePath = path;
        layer->m_map.layersFile = path;
        // Counts every layer in the file, including those skipped here for lack of a map or of a
        // known kind.
        layer->m_map.layersInFile = int32_t(layers.layers.size());
        layer->m_map.layerName = it->name;
        layer->m_map.offsetx = it->offsetx;
        layer->m_map.offsety = it->offsety;
        layer->m_map.opacity = it->opacity;
        // Only the first tile layer carries the background colour; on the layers above, it would
        // be given again, so they get 0.
        layer->m_map.background = &*it == first ? background : 0;
        layer->m_strName = it->name.c_str();
        layer->m_nState = it->visible ? CLayer::Normal : CLayer::Hidden;
    }
    return S_OK;
}

}  // namespace

HRESULT CGessoDoc::OpenByType(const CFilePath& path)
{
    {
        // A background chain that leads back to a file already open in it stops there.
        CLoadGuard probe(path);
        // The probe lives only in this block, so it is gone before the file is loaded and before
        // the guard for the same path is taken further down.
        if (!probe.Entered())
            return E_FAIL;
    }
    const DocumentKind kind = ChooseDocumentKind(path);
    if (kind == DocumentKind::None)
        return NoDocumentKindResult(path);
    if (kind == DocumentKind::Map && IsMapLayersFile(path))
        return AddMapLayers(*this, path, g_layerMaker ? g_layerMaker : &NewLayerOfKind);
    // Every kind has its layer, and every layer makes its model.
    CLayer* layer = (g_layerMaker ? g_layerMaker : &NewLayerOfKind)(this, kind);
    // The layer joins the list before its file is read, so DeleteLayers frees it even if the load
    // fails. It also puts a background opened later in front of it, which means underneath.
    m_layers.insert(m_layers.begin(), layer);
    HRESULT hr = layer->m_pDataObject->LoadFile(path);
    if (kind == DocumentKind::ObjectMap)
        if (auto* objectMap = dynamic_cast<CAnimation*>(layer->m_pDataObject); objectMap && !objectMap->background.name.empty()) {
            // The background's own failures do not stop the object map from opening, nor replace
            // the reason its own file left; but one that takes the open past its allowance refuses
            // the whole document, with its reason.
            std::string refusal;
            {
                CFileErrorScope background;
                // Keeps this file marked as open while its background opens through the same
                // method. If A names B and B names A, the second A is turned away by the probe;
                // that result is dropped, and the document holds A over B.
                CLoadGuard guard(path);
                OpenByType(objectMap->background);
                // The reason is copied out before the inner error scope ends, then given again
                // outside it, where the scope of the whole open can report it.
                if (const CLoadContext* context = CLoadContext::Current(); context && context->passed)
                    refusal = FileErrorReason();
            }
            if (!refusal.empty())
                return RefuseFile(refusal);
        }
    return hr;
}

// The leading :: picks the free function; without it the method would call itself.
WString CGessoDoc::ReadRootElementName(const CFilePath& path) { return ::ReadRootElementName(path); }

// Width and height are each the largest of any layer, hidden ones included: layers of 100 by 20
// and 40 by 60 make a document of 100 by 60.
void CGessoDoc::UpdateDocumentSize()
{
    CSize size{0, 0};
    for (CLayer* layer : m_layers) {
        if (!layer)
            continue;
        CSize s = layer->GetSize();
        size.cx = std::max(size.cx, s.cx);
        size.cy = std::max(size.cy, s.cy);
    }
    m_sizeDocument = size;
}

// Keeps at most one layer active. The number shown is the index in the stack, so after opening a
// file, whose index 0 is the hidden plain layer, the lowest layer of the file is "Layer 1".
// Selecting a hidden layer shows it, and the layer that loses the selection becomes Normal.
void CGessoDoc::SelectLayer(CLayer* layer)
{
    for (size_t i = 0; i < m_layers.size(); ++i) {
        CLayer* l = m_layers[i];
        if (!l)
            continue;
        if (l == layer) {
            m_strLayerText = "Layer " + std::to_string(i) + ": " + l->m_strName;
            l->m_nState = CLayer::Active;
        } else if (l->m_nState == CLayer::Active) {
            l->m_nState = CLayer::Normal;
        }
    }
}

CLayer* CGessoDoc::GetActiveLayer() const
{
    for (CLayer* layer : m_layers)
        if (layer && layer->m_nState == CLayer::Active)
            return layer;
    return nullptr;
}

void CGessoDoc::InvalidateAllViews()
{
    // A new frame, size or palette is checked whole; anything else is as it was.
    if (m_pCheck)
        UpdateCheck(CRect());
    for (CView* view : GetViews())
        view->Invalidate(false);
}

// Within EditColours the modified flag is only noted for EndEdit to settle. Called outside an
// edit, this forgets the saved point.
void CGessoDoc::PaletteEdited(const CPaletteData* palette)
{
    SetModifiedFlag(true);
    InvalidateAllViews();
    RepaintOtherUsers(palette);
}

void CGessoDoc::RepaintOtherUsers(const CPaletteData* palette)
{
    CWinApp* app = AfxGetApp();
    // A null palette must stop here, or it would match every layer that has none.
    if (!app || !palette)
        return;
    POSITION tp = app->GetFirstDocTemplatePosition();
    while (CDocTemplate* tmpl = app->GetNextDocTemplate(tp)) {
        POSITION dp = tmpl->GetFirstDocPosition();
        while (CDocument* other = tmpl->GetNextDoc(dp)) {
            auto* doc = dynamic_cast<CGessoDoc*>(other);
            if (!doc || doc == this)
                continue;
            // Palettes are matched by address, so this finds documents sharing the very same
            // object, not ones with equal colours. One match is enough, as the whole document is
            // then repainted.
            for (CLayer* layer : doc->m_layers)
                if (layer && layer->GetPalette() == palette) {
                    doc->InvalidateAllViews();
                    break;
                }
        }
    }
}

namespace {

// A step that, once taken back or made again, has the other documents showing its palette
// repainted too; the document repaints its own views.
class CColourStep : public CUndoStep {
public:
    CColourStep(std::unique_ptr<CUndoStep> step, std::function<void()> repaint)
        : m_step(std::move(step)), m_repaint(std::move(repaint))
    {
    }
    void Undo() override
    {
        // The colours are put back first, so that the other documents repaint with the restored
        // ones.
        m_step->Undo();
        m_repaint();
    }
    void Redo() override
    {
        m_step->Redo();
        m_repaint();
    }
    size_t Bytes() const override { return m_step->Bytes(); }

private:
    std::unique_ptr<CUndoStep> m_step;
    std::function<void()> m_repaint;
};

}  // namespace

void CGessoDoc::EditColours(CPaletteData& palette, CLayer* layer, const std::string& name, const std::function<bool()>& edit)
{
    CFieldRecorder recorder;
    // The colours are kept before edit runs, since the step comes from comparing them afterwards.
    // The size given grows by 4 bytes a colour, so room for 256 adds 1024; a negative capacity
    // counts as none.
    recorder.Keep(&palette, SameColours, sizeof(CPaletteData) + size_t(std::max(palette.capacity, 0)) * 4);
    BeginEdit();
    if (edit())
        PaletteEdited(&palette);
    std::unique_ptr<CUndoStep> step;
    if (std::unique_ptr<CUndoStep> kept = recorder.Finish(name)) {
        // The step holds bare pointers to this document and to the palette, so it must outlive
        // neither. It goes into this document's own history, which DeleteLayers clears before the
        // layers go.
        CPaletteData* shown = &palette;
        step = std::make_unique<CColourStep>(std::move(kept), [this, shown] { RepaintOtherUsers(shown); });
        // The menu reads the name of the outer step, so the name given to the wrapped one is not
        // enough.
        step->m_strName = name;
        if (layer)
            step->m_nFrame = step->m_nFrameAfter = layer->m_nFrame;   // undone in the frame it was made in
    }
    EndEdit(std::move(step), layer);
}

bool CGessoDoc::EditPaletteColour(CPaletteData& palette, int index)
{
    // The index must lie within both the colours in use and the room there is: with a count of 16
    // and a capacity of 256, 15 is the last one accepted.
    if (index < 0 || index >= std::min(palette.count, palette.capacity))
        return false;
    std::function<uint32_t(uint32_t)> snap;
    std::string title = "Colour " + std::to_string(index);
    if (m_pCheck) {
        // With a system check running, the chooser is given a function that takes a colour to the
        // nearest one the system has. Without a check, snap stays empty.
        const CSystemRecord& system = m_pCheck->System();
        snap = [&system](uint32_t c) { return system.limits.colours.Nearest(c); };
        title += " (" + system.name + " colours)";
    }
    const uint32_t old = palette.colours[index];
    uint32_t colour = old & 0xFFFFFFu;
    if (!AfxGetHostServices()->ChooseColour(title.c_str(), colour, snap))
        return false;
    // The byte above the colour is kept as it was.
    const uint32_t now = (old & 0xFF000000u) | (colour & 0xFFFFFFu);
    // Only the low 24 bits are replaced: 0x01FF0000 with 0x00FF00 chosen becomes 0x0100FF00.
    // Choosing the same colour again makes no step.
    if (now == old)
        return false;
    // No layer is named, so undoing this leaves every layer in the frame it shows.
    EditColours(palette, nullptr, "Colour", [&palette, index, now] {
        palette.colours[index] = now;
        return true;
    });
    return true;
}

void CGessoDoc::InvalidateLayerRect(int left, int top, int right, int bottom,
                                    int padLeft, int padTop, int padRight, int padBottom)
{
    if (m_pCheck)
        UpdateCheck(CRect(left, top, right, bottom));
    // The hint is a local, valid only during the UpdateAllViews call; a view must copy what it
    // wants to keep.
    CLayerRectHint hint;
    hint.pixels = {left, top, right, bottom};
    hint.pads = {padLeft, padTop, padRight, padBottom};
    UpdateAllViews(nullptr, kHintLayerRect, &hint);
}

// Frames count from 0 inside and from 1 on screen, so frame 0 of 8 reads "Frame 1/8". The views
// are repainted whole even when the text comes out the same.
void CGessoDoc::UpdateFrameStatus()
{
    m_strFrameText = " ";
    if (CLayer* active = GetActiveLayer())
        m_strFrameText = "Frame " + std::to_string(active->m_nFrame + 1) + "/" + std::to_string(active->GetFrameCount());
    InvalidateAllViews();
}

void CGessoDoc::ShowFramesOfNewDocument()
{
    // The layer kinds that keep frames are those that insert them.
    if (CLayer* active = GetActiveLayer(); active && (active->m_nCommands & EditCommand::InsertFrame))
        UpdateFrameStatus();
}

void CGessoDoc::OnRewind()
{
    for (CLayer* layer : m_layers)
        if (layer)
            layer->m_nFrame = 0;
    m_playback.Restart(m_layers, GetPlaybackRate());
    UpdateFrameStatus();
}

void CGessoDoc::OnPreviousFrame()
{
    for (CLayer* layer : m_layers) {
        if (!layer)
            continue;
        // Steps back with a wrap at each layer's own count: in a layer of 4, frame 0 is first set
        // to 4 and then becomes 3. A layer without frames would reach -1 and is put back to 0.
        if (layer->m_nFrame <= 0)
            layer->m_nFrame = layer->GetFrameCount();
        layer->m_nFrame -= 1;
        if (layer->m_nFrame <= 0)
            layer->m_nFrame = 0;
    }
    m_playback.Restart(m_layers, GetPlaybackRate());
    UpdateFrameStatus();
}

void CGessoDoc::OnNextFrame()
{
    for (CLayer* layer : m_layers) {
        if (!layer)
            continue;
        // Each layer wraps by itself, so layers of 4 and 3 frames drift apart: from frame 2, the
        // first goes to 3 and the second to 0.
        layer->m_nFrame += 1;
        if (layer->m_nFrame >= layer->GetFrameCount())
            layer->m_nFrame = 0;
    }
    m_playback.Restart(m_layers, GetPlaybackRate());
    UpdateFrameStatus();
}

void CGessoDoc::OnFastForward()
{
    for (CLayer* layer : m_layers)
        if (layer)
            layer->m_nFrame = std::max(layer->GetFrameCount() - 1, 0);
    m_playback.Restart(m_layers, GetPlaybackRate());
    UpdateFrameStatus();
}

// ---- Playing ----------------------------------------------------------------------------------

int CGessoDoc::GetFrameCount() const
{
    int count = 0;
    for (CLayer* layer : m_layers)
        if (layer)
            count = std::max(count, layer->GetFrameCount());
    return count;
}

bool CGessoDoc::CanPlay() const
{
    // A single frame can still play if its palette has a range of colours to cycle.
    return std::any_of(m_layers.begin(), m_layers.end(), [](CLayer* layer) {
        return layer && (layer->GetFrameCount() > 1 || (layer->m_pCyclePalette && HasCyclingRange(*layer->m_pCyclePalette)));
    });
}

// Points into the active layer's model, for reading and writing alike; null when there is no such
// model or its kind has no rate.
double* CGessoDoc::GetRateField() const
{
    CLayer* layer = GetActiveLayer();
    if (!layer || !layer->m_pDataObject)
        return nullptr;
    const CLayerKind* kind = KindOfLayer(*layer);
    return kind && kind->rate ? kind->rate(*layer->m_pDataObject) : nullptr;
}

double CGessoDoc::GetPlaybackRate() const
{
    const double* rate = GetRateField();
    return rate ? PlayingRate(*rate) : CPlayback::kDefaultRate;
}

void CGessoDoc::Play(CPlayback::Direction direction)
{
    if (direction == CPlayback::Stopped) {
        Pause();
        return;
    }
    // Asking for the direction already playing changes nothing; asking for the other one starts it
    // without a pause in between.
    if (!CanPlay() || m_playback.GetDirection() == direction)
        return;
    m_playback.Start(m_layers, direction, GetPlaybackRate());
    UpdateAllViews(nullptr, kHintPlayback);
    UpdateFrameStatus();
}

void CGessoDoc::Pause()
{
    if (!IsPlaying())
        return;
    const bool turned = m_playback.Stop(m_layers);
    UpdateAllViews(nullptr, kHintPlayback);
    if (turned)
        InvalidateAllViews();
}

unsigned CGessoDoc::PlaybackTick()
{
    if (!IsPlaying())
        return 0;
    // A model's rate changed elsewhere (its property page) plays on at the new rate.
    if (GetPlaybackRate() != m_playback.GetRate())
        m_playback.Restart(m_layers, GetPlaybackRate());
    // Comes after the rate is compared, so the advance already uses a new rate. A change of frame
    // repaints everything, cycled colours included, so the second branch serves colours that moved
    // alone.
    const CPlayback::CChange change = m_playback.Advance(m_layers);
    if (change.frames)
        UpdateFrameStatus();
    else if (change.colours)
        InvalidateAllViews();
    return m_playback.UntilNextChange(m_layers);
}

void CGessoDoc::GotoFrame(int frame)
{
    for (CLayer* layer : m_layers) {
        if (!layer)
            continue;
        const int count = layer->GetFrameCount();
        // The frame wraps in each layer: going to frame 5 puts a layer of 4 on frame 1 and a layer
        // of 8 on frame 5. A negative frame or an empty layer gives 0.
        layer->m_nFrame = count > 0 && frame > 0 ? frame % count : 0;
    }
    m_playback.Restart(m_layers, GetPlaybackRate());
    UpdateFrameStatus();
}

bool CGessoDoc::SetPlaybackRate(double rate)
{
    double* field = GetRateField();
    if (!field)
        return false;
    // An unchanged rate makes no step. Otherwise the step is built before the field is written,
    // because it takes the old rate from there.
    if (*field != rate) {
        // Undo and Redo pause a play, so the next Play takes the rate they leave.
        auto step = std::make_unique<CValueStep<double>>([field] { return field; }, *field, rate);
        step->m_strName = "Animation Speed";
        CLayer* layer = GetActiveLayer();
        step->m_nFrame = step->m_nFrameAfter = layer ? layer->m_nFrame : 0;
        *field = rate;
        AddStep(std::move(step), layer);
    }
    m_playback.Restart(m_layers, GetPlaybackRate());
    return true;
}

void CGessoDoc::OnPlay() { Play(CPlayback::Forward); }
void CGessoDoc::OnReview() { Play(CPlayback::Backward); }
void CGessoDoc::OnPause() { Pause(); }

void CGessoDoc::OnGotoFrame()
{
    const int count = GetFrameCount();
    if (count < 1)
        return;
    CGotoFrameDlg dialog(count);
    const CLayer* active = GetActiveLayer();
    // The range comes from the longest layer, so the number entered may exceed the active layer's
    // count; GotoFrame then wraps it.
    dialog.m_nFrame = std::clamp(active ? active->m_nFrame + 1 : 1, 1, count);
    if (dialog.DoModal() == IDOK)
        GotoFrame(dialog.m_nFrame - 1);
}

void CGessoDoc::OnSetAnimationSpeed()
{
    if (!GetRateField())
        return;
    // Starts from the rate being played, which may differ from the stored one; confirming it
    // untouched then still stores it and makes a step.
    CAnimationSpeedDlg dialog(GetPlaybackRate());
    if (dialog.DoModal() == IDOK)
        SetPlaybackRate(dialog.m_dRate);
}

void CGessoDoc::OnUpdatePlay(CCmdUI* cmdUI)
{
    cmdUI->Enable(CanPlay());
    cmdUI->SetCheck(m_playback.GetDirection() == CPlayback::Forward);
}

void CGessoDoc::OnUpdateReview(CCmdUI* cmdUI)
{
    cmdUI->Enable(CanPlay());
    cmdUI->SetCheck(m_playback.GetDirection() == CPlayback::Backward);
}

// Stays enabled during a play even if an edit has left nothing to animate, so that the play can be
// stopped.
void CGessoDoc::OnUpdatePause(CCmdUI* cmdUI) { cmdUI->Enable(CanPlay() || IsPlaying()); }
void CGessoDoc::OnUpdateGotoFrame(CCmdUI* cmdUI) { cmdUI->Enable(GetFrameCount() > 1); }
void CGessoDoc::OnUpdateSetAnimationSpeed(CCmdUI* cmdUI) { cmdUI->Enable(GetRateField() != nullptr); }

// The panes fetch their texts from the members on each update, so code that changes a text only
// has to set the member.
void CGessoDoc::OnUpdateLayerPane(CCmdUI* cmdUI) { cmdUI->Enable(); cmdUI->SetText(m_strLayerText.c_str()); }
void CGessoDoc::OnUpdateFramePane(CCmdUI* cmdUI) { cmdUI->Enable(); cmdUI->SetText(m_strFrameText.c_str()); }
void CGessoDoc::OnUpdatePositionPane(CCmdUI* cmdUI) { cmdUI->Enable(); cmdUI->SetText(m_strPositionText.c_str()); }
void CGessoDoc::OnUpdateTypePane(CCmdUI* cmdUI) { cmdUI->Enable(); cmdUI->SetText(m_strTypeText.c_str()); }
void CGessoDoc::OnUpdateZoomPane(CCmdUI* cmdUI) { cmdUI->Enable(); cmdUI->SetText(m_strZoomText.c_str()); }
void CGessoDoc::OnUpdateCheckPane(CCmdUI* cmdUI) { cmdUI->Enable(); cmdUI->SetText(m_strCheckText.c_str()); }
