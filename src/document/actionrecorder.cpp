// CActionRecorder: keeping a layer's model before an action and making the step of what changed.
#include "document/actionrecorder.h"

#include "layers/layer.h"
#include "model/bitmap.h"
#include "model/map.h"
#include "model/objectmap.h"

namespace {

// The one index where a list that grew or shrank by one differs from the other, comparing by same.
template <class T, class Same>
int ChangedIndex(const std::vector<T>& shorter, const std::vector<T>& longer, Same same)
{
    size_t i = 0;
    while (i < shorter.size() && same(shorter[i], longer[i]))
        ++i;
    return int(i);
}

bool SameMap(const CMapData& a, const CMapData& b) { return a.sizex == b.sizex && a.sizey == b.sizey && a.cells == b.cells; }

}  // namespace

CActionRecorder::CActionRecorder(CLayer& layer, std::string name, bool frames)
    : m_layer(layer), m_strName(std::move(name)), m_nFrame(layer.m_nFrame)
{
    if (auto* bitmap = dynamic_cast<CBitmapData*>(layer.m_pDataObject)) {
        CCharacter* image = &bitmap->image;
        m_pixels.emplace([image] { return image; });
    } else if (auto* map = dynamic_cast<CMapAnimation*>(layer.m_pDataObject)) {
        m_nMaps = map->maps.size();
        const size_t frame = size_t(std::max(layer.m_nFrame, 0));
        if (frames) {
            m_maps = map->maps;   // what a frame inserted or deleted is found against
        } else if (frame < map->maps.size()) {
            m_cells.emplace([map, frame]() -> CMapData* { return frame < map->maps.size() ? &map->maps[frame] : nullptr; });
        }
    } else if (auto* animation = dynamic_cast<CAnimation*>(layer.m_pDataObject)) {
        m_frames = animation->frames;
    } else {
        m_bWatches = false;
    }
}

CEditReach* CActionRecorder::Reach(const CLayer& layer)
{
    if (&layer != &m_layer)
        return nullptr;
    if (m_pixels)
        return &*m_pixels;
    if (m_cells)
        return &*m_cells;
    return nullptr;
}

std::unique_ptr<CUndoStep> CActionRecorder::Finish()
{
    std::unique_ptr<CUndoStep> step;
    CRect area;   // empty: the whole document is repainted
    if (auto* bitmap = dynamic_cast<CBitmapData*>(m_layer.m_pDataObject); bitmap && m_pixels) {
        auto pixels = m_pixels->Finish();
        if (pixels)
            area = pixels->Bounds();
        step = std::move(pixels);
    } else if (auto* map = dynamic_cast<CMapAnimation*>(m_layer.m_pDataObject)) {
        if (map->maps.size() == m_nMaps + 1 && m_maps.size() == m_nMaps) {
            const int at = ChangedIndex(m_maps, map->maps, SameMap);
            step = std::make_unique<CFrameListStep<CMapData>>(&map->maps, at, map->maps[size_t(at)], true,
                                                                MapBytes(map->maps[size_t(at)]));
        } else if (map->maps.size() + 1 == m_nMaps && m_maps.size() == m_nMaps) {
            const int at = ChangedIndex(map->maps, m_maps, SameMap);
            step = std::make_unique<CFrameListStep<CMapData>>(&map->maps, at, m_maps[size_t(at)], false,
                                                                MapBytes(m_maps[size_t(at)]));
        } else if (!m_maps.empty() && map->maps.size() == m_nMaps) {
            // A frame command that changed frames in place: each changed frame comes back whole.
            auto group = std::make_unique<CStepGroup>();
            for (size_t i = 0; i < m_nMaps; ++i)
                if (!SameMap(m_maps[i], map->maps[i])) {
                    auto locate = [map, i]() -> CMapData* { return i < map->maps.size() ? &map->maps[i] : nullptr; };
                    group->Add(std::make_unique<CValueStep<CMapData>>(locate, m_maps[i], map->maps[i], MapBytes(m_maps[i])));
                }
            if (!group->Empty())
                step = std::move(group);
        } else if (m_cells && map->maps.size() == m_nMaps) {
            auto cells = m_cells->Finish();
            if (cells) {
                const int bx = std::max(map->grid1x, 1), by = std::max(map->grid1y, 1);
                const CRect c = cells->Bounds();
                area = CRect(c.left * bx, c.top * by, c.right * bx, c.bottom * by);
            }
            step = std::move(cells);
        }
    } else if (auto* animation = dynamic_cast<CAnimation*>(m_layer.m_pDataObject)) {
        std::vector<CFrame>& frames = animation->frames;
        auto same = [](const CFrame& a, const CFrame& b) { return SameObjects(a, b); };
        if (frames.size() == m_frames.size() + 1) {
            const int at = ChangedIndex(m_frames, frames, same);
            step = std::make_unique<CFrameListStep<CFrame>>(&frames, at, frames[size_t(at)], true, FrameBytes(frames[size_t(at)]));
        } else if (frames.size() + 1 == m_frames.size()) {
            const int at = ChangedIndex(frames, m_frames, same);
            step = std::make_unique<CFrameListStep<CFrame>>(&frames, at, m_frames[size_t(at)], false, FrameBytes(m_frames[size_t(at)]));
        } else if (frames.size() == m_frames.size()) {
            auto group = std::make_unique<CStepGroup>();
            for (size_t i = 0; i < frames.size(); ++i)
                group->Add(FrameEditStep(*animation, int(i), m_frames[i]));
            if (!group->Empty())
                step = std::move(group);
        }
    }
    if (!step)
        return nullptr;
    step->m_strName = m_strName;
    step->m_nFrame = m_nFrame;
    step->m_nFrameAfter = m_layer.m_nFrame;
    step->m_rcArea = area;
    return step;
}
