// CActionRecorder: what one user action on a layer changed (a stroke, a stamp, a command), made
// into one undo step from what the layer's model held when the action began.
#pragma once

#include <memory>
#include <string>

#include "document/layerkinds.h"
#include "model/editsteps.h"

class CLayer;

class CActionRecorder {
public:
    // Keeps what an action on layer may change, as the layer's kind says (a picture's and a
    // tiled map's cells as their edits say they write them, a map's frames when the action
    // inserts or deletes one, the frames of an object map).
    CActionRecorder(CLayer& layer, std::string name, bool frames);
    // The step of what changed, named and with its frames and area; null when nothing did.
    std::unique_ptr<CUndoStep> Finish();
    // Whether it keeps the layer's model: a model it does not know (a palette) may change
    // without a step.
    bool Watches() const { return m_record != nullptr; }
    // Where the edits of the model made on layer say what they will write; null for another
    // layer or a model kept whole.
    CEditReach* Reach(const CLayer& layer);

private:
    CLayer& m_layer;
    std::string m_strName;
    int m_nFrame = 0;
    std::unique_ptr<CModelRecord> m_record;
};
