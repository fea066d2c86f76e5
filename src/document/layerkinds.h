// The kinds of layer a document holds, one row each: what the document, its undo history and its
// check do with a layer of that kind. Code that takes any kind walks the rows instead of asking a
// layer or its model what it is; only the rows (layerkinds.cpp) know the kinds' own types.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "canvas/geometry.h"
#include "model/documentkind.h"

class CDataObject;
class CEditReach;
class CGessoDoc;
class CLayer;
class CSystemCheck;
class CUndoStep;
struct CSystemRecord;
struct GUID;

// What a model tells of itself (gesso-cli info): every member null where it does not apply.
struct CKindInfo {
    std::optional<int64_t> width, height, planes, colours, ranges, frames, characters;
    std::optional<int64_t> sprites, boxes, paths;
    std::optional<std::pair<int64_t, int64_t>> grid, block;
    std::optional<std::string> system;
};

// What one action on a layer keeps of its model, made when the action begins.
class CModelRecord {
public:
    virtual ~CModelRecord() = default;
    // Where the layer's edits say what they will write; null when the record keeps the model whole.
    virtual CEditReach* Reach() { return nullptr; }
    // The step of what changed, or null; area gets the document pixels it changed (empty: all).
    virtual std::unique_ptr<CUndoStep> Finish(CLayer& layer, CRect& area) = 0;
};

struct CLayerKind {
    DocumentKind kind;
    // The layer, owning a new, empty model of the kind.
    CLayer* (*make)(CGessoDoc* doc);
    // Whether model is of this kind.
    bool (*holds)(const CDataObject& model);
    // What an action on the layer keeps for its undo step; frames: it may insert or delete a
    // frame. Null: the kind's model is not kept (a palette's colours have their own steps).
    std::unique_ptr<CModelRecord> (*record)(CLayer& layer, bool frames);
    // The speed the model plays at, or null.
    double* (*rate)(CDataObject& model);
    // Check for System: the whole layer, then again after an edit of changed (document pixels);
    // null for a kind that is not checked.
    void (*check)(CSystemCheck& check, const CLayer& layer);
    void (*recheck)(CSystemCheck& check, const CLayer& layer, const CRect& changed);
    // The system the model names for itself, or null.
    const CSystemRecord* (*system)(const CDataObject& model);
    // What the Undo menu calls a drag of the Draw tool on it.
    const char* drawAction;
    // What messages call a document of the kind ("a picture").
    const char* noun;
    // Its sizes, colours, frames, grids and system, for gesso-cli info.
    void (*describe)(const CDataObject& model, CKindInfo& info);
    // Check for System of the model opened alone (gesso-cli check), null for a kind not checked so:
    // the check of one frame; the system the model names in its file, kSystemUnknown for none, or
    // null where the kind names none; the frames to choose from, or null where it has no choice.
    void (*checkModel)(CSystemCheck& check, const CDataObject& model, int frame);
    GUID (*namedSystem)(const CDataObject& model);
    size_t (*frames)(const CDataObject& model);
    // Marks every object of every frame selected (gesso-cli render --select), or null.
    void (*selectEverything)(CLayer& layer);
    // Which tile layer of a map editor's file the model reads (empty: the first), or null.
    void (*readLayer)(CDataObject& model, const std::string& name);
};

// Every kind, one row each, in DocumentKind's order from Palette on.
std::span<const CLayerKind> LayerKinds();
// The row of kind, or null (None).
const CLayerKind* LayerKindOf(DocumentKind kind);
// The row of the kind whose model the layer holds, or null (the Default layer).
const CLayerKind* KindOfLayer(const CLayer& layer);
