// The layer kinds' table: each kind's layer, what its undo keeps, its rate and its check.
#include "document/layerkinds.h"

#include <algorithm>

#include "document/gessodoc.h"
#include "layers/animationlayer.h"
#include "layers/bitmaplayer.h"
#include "layers/layer.h"
#include "layers/maplayer.h"
#include "layers/palettebarlayer.h"
#include "model/bitmap.h"
#include "model/editsteps.h"
#include "model/map.h"
#include "model/objectmap.h"
#include "model/palette.h"
#include "model/systemcheck.h"
#include "model/typeregistry.h"

namespace {

// Gives generic code one table of function pointers per kind of model, so that it can make a
// layer, record an action for undo, check it and describe it without knowing the model's type. A
// row's functions cast the model unchecked, so a row may only be used on a model that its own
// holds test accepts. A record is made before an action and takes a copy of the model or a
// recorder on it; its Finish then turns what changed into one undo step, or null. The lookups at
// the end find a row by kind or by testing a layer's model.
template <class Model>
bool Holds(const CDataObject& model)
{
    // A class derived from Model passes too, and KindOfLayer takes the first row that accepts.
    return dynamic_cast<const Model*>(&model) != nullptr;
}

// The cast is unchecked: the layer must have a model, and its row must have been found through
// KindOfLayer.
template <class Model>
Model& As(CLayer& layer)
{
    return static_cast<Model&>(*layer.m_pDataObject);
}

template <class Model>
const Model& As(const CLayer& layer)
{
    return static_cast<const Model&>(*layer.m_pDataObject);
}

// The one index where a list that grew or shrank by one differs from the other, comparing by same.
template <class T, class Same>
int ChangedIndex(const std::vector<T>& shorter, const std::vector<T>& longer, Same same)
{
    // With {A, B} against {A, X, B} the walk stops at 1. When the whole shorter list matches, the
    // result is its size, which is the last index of the longer one. Among equal neighbours the
    // last is named, which gives the same list either way.
    size_t i = 0;
    while (i < shorter.size() && same(shorter[i], longer[i]))
        ++i;
    return int(i);
}

// The sizes are compared as well as the cells, since a 2 x 8 and a 4 x 4 map hold equally many
// cells.
bool SameMap(const CMapData& a, const CMapData& b) { return a.sizex == b.sizex && a.sizey == b.sizey && a.cells == b.cells; }

// A picture: the tiles and runs its edits say they write.
class CPictureRecord : public CModelRecord {
public:
    // The recorder is given the image's address, not a copy, so the bitmap must outlive this
    // record.
    explicit CPictureRecord(CBitmapData& bitmap) : m_pixels([image = &bitmap.image] { return image; }) {}
    CEditReach* Reach() override { return &m_pixels; }
    std::unique_ptr<CUndoStep> Finish(CLayer&, CRect& area) override
    {
        // The step's bounds serve as document pixels unscaled, unlike a map's, which are in cells.
        auto step = m_pixels.Finish();
        if (step)
            area = step->Bounds();
        return step;
    }

private:
    CPixelRecorder m_pixels;
};

// A tiled map: the cells of the current frame its edits say they write, or for an action on the
// frame list every frame.
class CMapRecord : public CModelRecord {
public:
    CMapRecord(CMapAnimation& map, int frame, bool frames) : m_map(map), m_nMaps(map.maps.size())
    {
        const size_t f = size_t(std::max(frame, 0));
        // Either the whole list is copied or one frame gets a cell recorder. A frame past the end
        // gets neither, and Finish then finds no step for an edit. The recorder looks its frame up
        // by index at each call, because a pointer into the vector would dangle once the list
        // reallocates.
        if (frames)
            m_maps = map.maps;   // what a frame inserted or deleted is found against
        else if (f < map.maps.size())
            m_cells.emplace([m = &map, f]() -> CMapData* { return f < m->maps.size() ? &m->maps[f] : nullptr; });
    }
    CEditReach* Reach() override { return m_cells ? &*m_cells : nullptr; }
    // Tries an insertion, a deletion, frames changed in place and last the recorded cells. Only
    // the cells set area; the other steps leave it as it came.
    std::unique_ptr<CUndoStep> Finish(CLayer&, CRect& area) override
    {
        std::vector<CMapData>& maps = m_map.maps;
        // Equal sizes of m_maps and m_nMaps show that the copy was taken. They also agree at 0, so
        // a first frame added to an empty map is found here without one, at index 0.
        if (maps.size() == m_nMaps + 1 && m_maps.size() == m_nMaps) {
            const int at = ChangedIndex(m_maps, maps, SameMap);
            return std::make_unique<CFrameListStep<CMapData>>(&maps, at, maps[size_t(at)], true, MapBytes(maps[size_t(at)]));
        }
        // The live list is now the shorter one, so it goes first, and the deleted frame can only
        // come from the copy.
        if (maps.size() + 1 == m_nMaps && m_maps.size() == m_nMaps) {
            const int at = ChangedIndex(maps, m_maps, SameMap);
            return std::make_unique<CFrameListStep<CMapData>>(&maps, at, m_maps[size_t(at)], false, MapBytes(m_maps[size_t(at)]));
        }
        if (!m_maps.empty() && maps.size() == m_nMaps) {
            // A frame command that changed frames in place: each changed frame comes back whole.
            auto group = std::make_unique<CStepGroup>();
            // The lambda below captures this pointer and not the record, because the step handed
            // back can outlive the record.
            CMapAnimation* map = &m_map;
            for (size_t i = 0; i < m_nMaps; ++i)
                if (!SameMap(m_maps[i], maps[i])) {
                    auto locate = [map, i]() -> CMapData* { return i < map->maps.size() ? &map->maps[i] : nullptr; };
                    group->Add(std::make_unique<CValueStep<CMapData>>(locate, m_maps[i], maps[i], MapBytes(m_maps[i])));
                }
            return group->Empty() ? nullptr : std::move(group);
        }
        if (!m_cells || maps.size() != m_nMaps)
            return nullptr;
        auto cells = m_cells->Finish();
        if (cells) {
            // Cell bounds become pixels: columns 2 to 5 of 8-pixel cells give 16 to 40. The grid
            // is held to at least 1, since a 0 would shrink the area to empty, which means the
            // whole document.
            const int bx = std::max(m_map.grid1x, 1), by = std::max(m_map.grid1y, 1);
            const CRect c = cells->Bounds();
            area = CRect(c.left * bx, c.top * by, c.right * bx, c.bottom * by);
        }
        return cells;
    }

private:
    CMapAnimation& m_map;
    // The frame count when the action began; Finish tells an insertion from a deletion by it.
    size_t m_nMaps;
    std::vector<CMapData> m_maps;   // a tiled map's frames, for an action on the frame list
    std::optional<CCellRecorder> m_cells;
};

// An object map: its frames, compared whole.
class CObjectMapRecord : public CModelRecord {
public:
    // Every frame is copied for any action, so Finish needs no test of whether a copy exists.
    explicit CObjectMapRecord(CAnimation& animation) : m_animation(animation), m_frames(animation.frames) {}
    std::unique_ptr<CUndoStep> Finish(CLayer&, CRect&) override
    {
        std::vector<CFrame>& frames = m_animation.frames;
        auto same = [](const CFrame& a, const CFrame& b) { return SameObjects(a, b); };
        if (frames.size() == m_frames.size() + 1) {
            const int at = ChangedIndex(m_frames, frames, same);
            return std::make_unique<CFrameListStep<CFrame>>(&frames, at, frames[size_t(at)], true, FrameBytes(frames[size_t(at)]));
        }
        if (frames.size() + 1 == m_frames.size()) {
            const int at = ChangedIndex(frames, m_frames, same);
            return std::make_unique<CFrameListStep<CFrame>>(&frames, at, m_frames[size_t(at)], false, FrameBytes(m_frames[size_t(at)]));
        }
        if (frames.size() != m_frames.size())
            return nullptr;
        auto group = std::make_unique<CStepGroup>();
        // Each old frame is set against the live one at the same index, and all the differences go
        // into one group, so the action stays a single step.
        for (size_t i = 0; i < frames.size(); ++i)
            group->Add(FrameEditStep(m_animation, int(i), m_frames[i]));
        return group->Empty() ? nullptr : std::move(group);
    }

private:
    CAnimation& m_animation;
    std::vector<CFrame> m_frames;
};

// Unknown is turned away before the registry is asked, so callers get null both for no system and
// for one not registered.
const CSystemRecord* FindSystem(const GUID& guid)
{
    return guid != kSystemUnknown ? TypeRegistry().FindSystem(guid) : nullptr;
}

void DescribePalette(const CPaletteData& palette, CKindInfo& info)
{
    info.colours = palette.count;
    info.ranges = int64_t(palette.ranges.size());
}

// An unregistered system gives no name, and the field in the info stays null.
std::optional<std::string> SystemName(const GUID& system)
{
    if (const CSystemRecord* record = TypeRegistry().FindSystem(system))
        return record->name;
    return std::nullopt;
}

void DescribeBitmap(const CDataObject& model, CKindInfo& info)
{
    const auto& bitmap = static_cast<const CBitmapData&>(model);
    info.width = bitmap.image.sizex;
    info.height = bitmap.image.sizey;
    info.planes = bitmap.image.numplanes;
    DescribePalette(bitmap.palette, info);
    info.frames = 1;
    info.grid = {bitmap.gridx, bitmap.gridy};
}

// The size is the first frame's; the characters and depth those of the block set it shows.
void DescribeMap(const CDataObject& model, CKindInfo& info)
{
    const auto& map = static_cast<const CMapAnimation&>(model);
    // A map without frames leaves width and height null instead of 0.
    if (!map.maps.empty()) {
        info.width = map.maps.front().sizex;
        info.height = map.maps.front().sizey;
    }
    DescribePalette(map.palette, info);
    info.frames = int64_t(map.maps.size());
    // The grid told is grid2; grid1 is the size of one cell in pixels, the same that CMapRecord
    // scales by.
    info.grid = {map.grid2x, map.grid2y};
    info.block = {map.grid1x, map.grid1y};
    info.system = SystemName(map.systemtype);
    // The cast gives null both for a missing block source and for one that is not a character set;
    // characters and planes then stay null. An empty set tells 0 characters but no depth.
    if (auto* blocks = dynamic_cast<const CCharSet*>(map.blockSource.get())) {
        info.characters = int64_t(blocks->characters.size());
        if (!blocks->characters.empty())
            info.planes = blocks->characters.front().numplanes;
    }
}

// The objects counted are the first frame's.
void DescribeObjectMap(const CDataObject& model, CKindInfo& info)
{
    const auto& objects = static_cast<const CAnimation&>(model);
    DescribePalette(objects.palette, info);
    info.frames = int64_t(objects.frames.size());
    info.grid = {objects.gridx, objects.gridy};
    info.characters = int64_t(objects.definitions.characters.size());
    // The empty frame stands in when there is none, so the counts come out as 0, not null. It is a
    // named local because the reference below may refer to it.
    const CFrame empty;
    const CFrame& first = objects.frames.empty() ? empty : objects.frames.front();
    info.sprites = int64_t(first.sprites.size());
    info.boxes = int64_t(first.boxes.size());
    info.paths = int64_t(first.paths.size());
}

// The rows are filled by position, so their entries must keep the order of CLayerKind's members,
// and a new member needs its place in each row. The lambdas capture nothing, which lets them
// convert to plain function pointers. Entries may be null, so callers test the optional ones
// before calling.
const CLayerKind kKinds[] = {
    {DocumentKind::Palette, [](CGessoDoc* doc) -> CLayer* { return new CPaletteBarLayer(doc); }, Holds<CPaletteData>,
     nullptr, nullptr, nullptr, nullptr, nullptr, "Stamp", "palette",
     [](const CDataObject& model, CKindInfo& info) { DescribePalette(static_cast<const CPaletteData&>(model), info); },
     nullptr, nullptr, nullptr, nullptr, nullptr},
    {DocumentKind::Bitmap, [](CGessoDoc* doc) -> CLayer* { return new CBitmapLayer(doc); }, Holds<CBitmapData>,
     [](CLayer& layer, bool) -> std::unique_ptr<CModelRecord> {
         return std::make_unique<CPictureRecord>(As<CBitmapData>(layer));
     },
     nullptr, [](CSystemCheck& check, const CLayer& layer) { check.Check(As<CBitmapData>(layer)); },
     [](CSystemCheck& check, const CLayer& layer, const CRect& changed) {
         check.Update(As<CBitmapData>(layer), changed);
     },
     nullptr, "Stroke", "picture", DescribeBitmap,
     [](CSystemCheck& check, const CDataObject& model, int) { check.Check(static_cast<const CBitmapData&>(model)); },
     nullptr, nullptr, nullptr, nullptr},
    {DocumentKind::Map, [](CGessoDoc* doc) -> CLayer* { return new CMapLayer(doc); }, Holds<CMapAnimation>,
     [](CLayer& layer, bool frames) -> std::unique_ptr<CModelRecord> {
         // The frame shown when the action begins is the one recorded, even if the layer moves to
         // another before Finish.
         return std::make_unique<CMapRecord>(As<CMapAnimation>(layer), layer.m_nFrame, frames);
     },
     [](CDataObject& model) { return &static_cast<CMapAnimation&>(model).speed; },
     [](CSystemCheck& check, const CLayer& layer) { check.Check(As<CMapAnimation>(layer), layer.m_nFrame); },
     [](CSystemCheck& check, const CLayer& layer, const CRect& changed) {
         check.Update(As<CMapAnimation>(layer), layer.m_nFrame, changed);
     },
     [](const CDataObject& model) {
         const auto& map = static_cast<const CMapAnimation&>(model);
         // The map's own system wins; if it is unknown or not registered, that of its block source
         // is tried.
         if (const CSystemRecord* own = FindSystem(map.systemtype))
             return own;
         return map.blockSource ? FindSystem(map.blockSource->systemtype) : nullptr;
     },
     "Stamp", "map", DescribeMap,
     [](CSystemCheck& check, const CDataObject& model, int frame) {
         check.Check(static_cast<const CMapAnimation&>(model), frame);
     },
     [](const CDataObject& model) { return static_cast<const CMapAnimation&>(model).systemtype; },
     [](const CDataObject& model) { return static_cast<const CMapAnimation&>(model).maps.size(); }, nullptr,
     [](CDataObject& model, const std::string& name) { static_cast<CMapAnimation&>(model).layerName = name; }},
    {DocumentKind::ObjectMap, [](CGessoDoc* doc) -> CLayer* { return new CAnimationLayer(doc); }, Holds<CAnimation>,
     [](CLayer& layer, bool) -> std::unique_ptr<CModelRecord> {
         return std::make_unique<CObjectMapRecord>(As<CAnimation>(layer));
     },
     [](CDataObject& model) { return &static_cast<CAnimation&>(model).speed; }, nullptr, nullptr, nullptr, "Stamp",
     "object map", DescribeObjectMap, nullptr, nullptr, nullptr,
     [](CLayer& layer) {
         for (CFrame& frame : As<CAnimation>(layer).frames)
             frame.SetSelection(true, true, true);
     },
     nullptr},
};

}  // namespace

// The span and the row pointers refer to a static array, so they stay valid and can be kept.
std::span<const CLayerKind> LayerKinds() { return kKinds; }

const CLayerKind* KindOfLayer(const CLayer& layer)
{
    // This test must come first, since the holds functions take a reference to the model.
    if (!layer.m_pDataObject)
        return nullptr;
    for (const CLayerKind& k : kKinds)
        if (k.holds(*layer.m_pDataObject))
            return &k;
    return nullptr;
}

// Searches by the kind stored in the row, not by position, so a kind without a row gives null.
const CLayerKind* LayerKindOf(DocumentKind kind)
{
    for (const CLayerKind& k : kKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

CLayer* NewLayerOfKind(CGessoDoc* doc, DocumentKind kind)
{
    // Each kind's layer makes its own model and sets m_pDataObject to it.
    const CLayerKind* k = LayerKindOf(kind);
    // The pointer comes straight from new and nothing here keeps or frees it.
    return k ? k->make(doc) : nullptr;
}
