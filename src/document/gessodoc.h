// CGessoDoc: the document behind every window, a stack of layers with its size and status texts.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "canvas/geometry.h"
#include "document/history.h"
#include "document/playback.h"
#include "host/cstring.h"
#include "host/document.h"
#include "io/filepath.h"
#include "io/result.h"
#include "io/wstring.h"
#include "layers/layerdocument.h"
#include "model/documentkind.h"

class CActionRecorder;
class CLayer;
class CPaletteData;
class CSystemCheck;
class CSystemRecord;

// The views' hint that a rectangle of the document changed (UpdateAllViews with kHintLayerRect):
// each view repaints it where it shows it, without erasing.
struct CLayerRectHint : CObject {
    CRect pixels;   // document pixels
    CRect pads;     // screen pixels each edge moves out by (left and top usually negative)
};

class CGessoDoc : public CDocument, public CLayerDocument {
public:
    // One Default layer, Normal; the size 16 x 16 and every status text " ".
    CGessoDoc();
    ~CGessoDoc() override;

    bool OnNewDocument() override;
    // Rebuilds the stack from the file; a file that its model cannot read, or that opens as no
    // kind of document, is reported and the document discarded (false).
    bool OnOpenDocument(const char* path) override;
    // Writes the Active layer's model to path; a failure is told to the user and keeps the
    // modified flag (false).
    bool OnSaveDocument(const char* path) override;
    // The document never reads or writes through the framework's archives.
    void Serialize() {}

    // OnOpenDocument's rebuilding of the stack without its report: what gesso-cli and tests open
    // files with. Returns OpenByType's result; the stack is complete (Default layer at the
    // bottom, top layer Active, size computed) whatever it is. Call it inside a CFileErrorScope:
    // the reason of a failure is left for the caller's message.
    HRESULT BuildFromFile(const CFilePath& path);

    // Destroys every layer in index order.
    void DeleteLayers();
    // Adds the layers of one file below those already in the stack: the kind the extension or
    // XML root chooses, and for an object map the layers of its background below it. Returns
    // the result of loading the file's own model (a background that fails does not count);
    // E_NOTIMPL when the extension names no kind, E_FAIL when an XML root names none.
    HRESULT OpenByType(const CFilePath& path);
    // The text of an XML file's root start tag: the element name for the program's own files.
    static WString ReadRootElementName(const CFilePath& path);
    // m_sizeDocument = the largest width and height over every layer.
    void UpdateDocumentSize();
    // Makes layer the Active one (any other Active layer becomes Normal) and writes the layer text.
    void SelectLayer(CLayer* layer);
    // The current layer (SelectLayer makes one layer Active at a time), or null.
    CLayer* GetActiveLayer() const;
    // Repaints every view whole, without erasing.
    void InvalidateAllViews() override;
    // After colours of palette (a palette this document's layers show) changed: this document
    // modified, and every view of every open document whose layers show that palette repainted.
    void PaletteEdited(const CPaletteData* palette);
    // Every view of every other open document whose layers show palette, repainted.
    void RepaintOtherUsers(const CPaletteData* palette);
    // An edit of palette's colours as one undo step named name, made on layer (may be null): edit
    // writes them and says whether any changed; then PaletteEdited. Undo and Redo put the colours
    // back and repaint as the edit did.
    void EditColours(CPaletteData& palette, CLayer* layer, const std::string& name, const std::function<bool()>& edit);
    // Colour index of palette through the framework's colour dialog, snapped to the colours of
    // the system being checked while a check is on; OK writes it (PaletteEdited). True when the
    // colour changed.
    bool EditPaletteColour(CPaletteData& palette, int index) override;
    // Repaints in every view the rectangle in document pixels, widened by pads in screen pixels
    // (kHintLayerRect); a check that is on looks at the rectangle again first.
    static constexpr LPARAM kHintLayerRect = 0x52454354;
    void InvalidateLayerRect(int left, int top, int right, int bottom,
                             int padLeft, int padTop, int padRight, int padBottom) override;
    // Frame text from the Active layer ("Frame 3/5"), then every view repainted.
    void UpdateFrameStatus() override;
    // The rest of what layers ask of their document.
    void SetPositionText(const CString& text) override { m_strPositionText = text; }
    void SetTypeText(const CString& text) override { m_strTypeText = text; }
    void MarkModified() override { SetModifiedFlag(true); }
    void UpdateViews() override { UpdateAllViews(nullptr); }
    // As a document opens: the frame text when its Active layer keeps frames (object maps and
    // tiled maps), so that the pane shows it before the first frame command.
    void ShowFramesOfNewDocument();

    // The frame commands, each applied to every layer against its own frame count. While the
    // document plays, it plays on from the frames they leave.
    void OnRewind();
    void OnPreviousFrame();
    void OnNextFrame();
    void OnFastForward();

    // Check for System. While a check is on, the layer that was Active when it began (a picture
    // or a tiled map) is checked again after every edit, the views mark the places that do not
    // fit and the status bar shows the budget.
    // Whether the Active layer holds something to check: a picture or a tiled map.
    bool CanCheckForSystem() const;
    // The system a check is offered with: a map's own, else the one last checked, else none.
    const CSystemRecord* SuggestedCheckSystem() const;
    // Checks the Active layer's model whole and keeps the check on; false, and no check, when it
    // holds nothing to check.
    bool StartCheck(const CSystemRecord& system);
    void StopCheck();
    const CSystemCheck* GetCheck() const { return m_pCheck.get(); }
    CLayer* GetCheckedLayer() const { return m_pCheck ? m_pCheckLayer : nullptr; }
    // After an edit of the rectangle (document pixels): that part checked again, the marks and
    // the budget text renewed.
    void UpdateCheck(const CRect& changed);
    // The rectangles the views mark, in document pixels.
    const std::vector<CRect>& CheckMarks() const { return m_checkMarks; }
    CRect m_rcCheckPlace;                    // the place last shown (ShowCheckPlace), framed twice
    CString m_strCheckText = " ";            // ID_INDICATOR_CHECK

    // ---- Playing ----
    // The views' hint to start or stop their play timers (UpdateAllViews).
    static constexpr LPARAM kHintPlayback = 0x504C4159;
    // Plays every layer with frames forward or backward at GetPlaybackRate, and the colour
    // ranges of the palettes the layers draw with; the views tick it.
    void Play(CPlayback::Direction direction);
    // Stops where the frames are and shows the model's colours again. Editing calls it first.
    void Pause();
    bool IsPlaying() const { return m_playback.IsPlaying(); }
    // One tick: every layer at the frame the clock says, the frame text and the views brought
    // up to date. Returns the milliseconds to wait for the next change.
    unsigned PlaybackTick();
    // The largest frame count of the layers: what Goto Frame counts to.
    int GetFrameCount() const;
    // Whether Play has something to move: a layer of two or more frames, or a palette a layer
    // draws with that has a colour range that turns.
    bool CanPlay() const;
    // The current layer's model's rate field (a tiled map's or an object map's speed), or null.
    double* GetRateField() const;
    // The rate the document plays at: the current layer's model's, 0 or not a number giving 10 Hz.
    double GetPlaybackRate() const;
    // Every layer at frame (from 0), each wrapped at its own frame count.
    void GotoFrame(int frame);
    // Writes rate into the current layer's model and marks the document modified; false without one.
    bool SetPlaybackRate(double rate);

    void OnPlay();
    void OnReview();
    void OnPause();
    void OnGotoFrame();
    void OnSetAnimationSpeed();

    // ---- Undo ----
    // The modified flag follows the history: cleared means the present state is the saved one;
    // set outside an edit means a change the history does not hold.
    void SetModifiedFlag(bool modified = true) override;
    // An edit of the layers begins (a stroke at button-down): the flag it sets while it runs is
    // the history's, not a change outside it.
    void BeginEdit();
    // The edit ends: its step, made on layer, joins the history (null: it changed nothing) and
    // the modified flag follows.
    void EndEdit(std::unique_ptr<CUndoStep> step, CLayer* layer);
    // A whole edit's step at once.
    void AddStep(std::unique_ptr<CUndoStep> step, CLayer* layer) { BeginEdit(); EndEdit(std::move(step), layer); }
    bool IsEditing() const { return m_nEditDepth > 0; }
    // One user action on layer (button-down to button-up, a command, a key): what it changes
    // becomes one step named name. frames: the action may insert or delete a frame. Actions
    // inside an action belong to it; a step pushed meanwhile (a sheet opened by a double-click)
    // stands for the action.
    void BeginAction(CLayer* layer, const std::string& name, bool frames = false);
    void EndAction();
    bool InAction() const { return m_nActionDepth > 0; }
    // The recording action's reach for edits of layer's model (CLayerDocument).
    CEditReach* EditReach(const CLayer& layer) override;
    // The sheets every document's layers and views open (CLayerDocument): what the program gives
    // SetSheets; null, none.
    CLayerSheets* Sheets() override;
    // Gives the sheets from now on and returns those given before.
    static CLayerSheets* SetSheets(CLayerSheets* sheets);
    // Takes the last step back or makes the last undone one again: the layer it was made on shows
    // the frame it was made in, the changed area is repainted in every view. False without one.
    bool Undo();
    bool Redo();
    CHistory& GetHistory() { return m_history; }
    // The bounds the application keeps: section "Undo", entries "Steps" and "Megabytes".
    static constexpr const char* kHistorySection = "Undo";
    void OnEditUndo();
    void OnEditRedo();
    // Their menu texts when they name no step.
    static constexpr const char* kUndoText = "&Undo\tCtrl+Z";
    static constexpr const char* kRedoText = "Re&do\tCtrl+Y";

    std::vector<CLayer*> m_layers;           // index 0 is the bottom; owned
    CSize m_sizeDocument{16, 16};            // what the views scroll over
    CString m_strTypeText = " ";             // ID_INDICATOR_TYPE
    CString m_strLayerText = " ";            // ID_INDICATOR_LAYER
    CString m_strFrameText = " ";            // ID_INDICATOR_FRAME
    CString m_strPositionText = " ";         // ID_INDICATOR_POSITION
    CString m_strZoomText = " ";             // ID_INDICATOR_ZOOM
    CPlayback m_playback;                    // Play, Review and Pause

protected:
    void OnUpdateLayerPane(CCmdUI* cmdUI);
    void OnUpdateFramePane(CCmdUI* cmdUI);
    void OnUpdatePositionPane(CCmdUI* cmdUI);
    void OnUpdateTypePane(CCmdUI* cmdUI);
    void OnUpdateZoomPane(CCmdUI* cmdUI);
    void OnUpdateCheckPane(CCmdUI* cmdUI);
    void RenewCheckMarks();

    std::unique_ptr<CSystemCheck> m_pCheck;
    CLayer* m_pCheckLayer = nullptr;
    std::vector<CRect> m_checkMarks;
    void OnUpdatePlay(CCmdUI* cmdUI);
    void OnUpdateReview(CCmdUI* cmdUI);
    void OnUpdatePause(CCmdUI* cmdUI);
    void OnUpdateGotoFrame(CCmdUI* cmdUI);
    void OnUpdateSetAnimationSpeed(CCmdUI* cmdUI);
    void OnUpdateEditUndo(CCmdUI* cmdUI);
    void OnUpdateEditRedo(CCmdUI* cmdUI);
    // After a step was undone or redone: the frame it shows, the flag, the repaint.
    void ShowStep(const CHistoryEntry& entry, bool undone);

    CHistory m_history;
    int m_nEditDepth = 0;
    bool m_bChangedInEdit = false;                 // the flag was set while an edit ran
    uint64_t m_nPushes = 0;                        // steps pushed so far
    std::unique_ptr<CActionRecorder> m_pAction;
    int m_nActionDepth = 0;
    CLayer* m_pActionLayer = nullptr;
    uint64_t m_nPushesAtAction = 0;

    DECLARE_MESSAGE_MAP()

public:
    // What OpenByType makes its layers with; tests stand their own in, null restores NewLayerOfKind.
    // Returns the maker set before.
    using LayerMaker = CLayer* (*)(CGessoDoc* doc, DocumentKind kind);
    static LayerMaker SetLayerMaker(LayerMaker maker);
};

// The layer a document kind opens as, owning a new, empty model; null for DocumentKind::None
// (the row of its kind, document/layerkinds.h).
CLayer* NewLayerOfKind(CGessoDoc* doc, DocumentKind kind);
