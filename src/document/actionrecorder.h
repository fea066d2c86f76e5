// CActionRecorder: what one user action on a layer changed (a stroke, a stamp, a command), made
// into one undo step from what the layer's model held when the action began.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/editsteps.h"

class CLayer;

class CActionRecorder {
public:
    // Keeps what an action on layer may change: the picture, the current frame's cells of a tiled
    // map (all its frames when the action inserts or deletes one), the frames of an object map.
    CActionRecorder(CLayer& layer, std::string name, bool frames);
    // The step of what changed, named and with its frames and area; null when nothing did.
    std::unique_ptr<CUndoStep> Finish();
    // Whether it keeps the layer's model: a model it does not know (a palette) may change
    // without a step.
    bool Watches() const { return m_bWatches; }
    // Where the edits of a picture's pixels or a tiled map's cells made on layer say what they
    // will write; null for another layer or a model kept whole.
    CEditReach* Reach(const CLayer& layer);

private:
    CLayer& m_layer;
    std::string m_strName;
    int m_nFrame = 0;
    bool m_bWatches = true;
    std::optional<CPixelRecorder> m_pixels;
    std::optional<CCellRecorder> m_cells;
    size_t m_nMaps = 0;
    std::vector<CMapData> m_maps;      // a tiled map's frames, for an action on the frame list
    std::vector<CFrame> m_frames;      // an object map's frames
};
