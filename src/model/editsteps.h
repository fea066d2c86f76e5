// Undo steps: the kinds of step, each keeping only what its edit changed, and the recorders that make them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "canvas/geometry.h"
#include "model/character.h"
#include "model/map.h"
#include "model/objectmap.h"

// One edit that can be taken back and made again. A step keeps only what its edit changed; the
// layers make them, the document's history keeps them.
class CUndoStep {
public:
    virtual ~CUndoStep() = default;
    // Puts back the state before the edit; called only when the model is as the edit left it.
    virtual void Undo() = 0;
    // Makes the edit again; called only when the model is as it was before the edit.
    virtual void Redo() = 0;
    // The bytes of step data it holds, what the history's byte bound counts.
    virtual size_t Bytes() const = 0;

    std::string m_strName;          // the menu names it: "&Undo Stamp"
    int m_nFrame = 0;               // the layer's frame when it was made, shown again on undo
    int m_nFrameAfter = 0;          // the layer's frame after it, shown again on redo
    CRect m_rcArea;                 // document pixels it changed; empty: the whole document
};

// A rectangle of a raster's values in the storage the raster had when it was read: one byte a
// pixel from compact storage, four from wide.
struct CPixelBlock {
    using Target = CCharacter;
    CRect rect;
    std::vector<uint8_t> bytes;
    std::vector<int32_t> words;

    static CPixelBlock Read(const CCharacter& c, const CRect& r);
    // Writes the values back, widening the raster first when one does not fit its storage.
    void Write(CCharacter& c) const;
    int32_t At(int x, int y) const;   // picture coordinates inside rect
    CPixelBlock Crop(const CRect& r) const;
    size_t Bytes() const { return bytes.size() + words.size() * sizeof(int32_t); }
    static int32_t Value(const CCharacter& c, int x, int y) { return c.Pixel(x, y); }
    // Whether the raster still holds these values within r (inside rect): whole rows at once
    // while the storage agrees.
    bool Same(const CCharacter& c, const CRect& r) const;
};

// A rectangle of one map's cells.
struct CCellBlock {
    using Target = CMapData;
    CRect rect;   // in cells
    std::vector<CMapCell> cells;

    static CCellBlock Read(const CMapData& m, const CRect& r);
    void Write(CMapData& m) const;
    const CMapCell& At(int x, int y) const
    {
        return cells[size_t(y - rect.top) * size_t(rect.Width()) + size_t(x - rect.left)];
    }
    CCellBlock Crop(const CRect& r) const;
    size_t Bytes() const { return cells.size() * sizeof(CMapCell); }
    static const CMapCell& Value(const CMapData& m, int x, int y) { return m.At(x, y); }
    bool Same(const CMapData& m, const CRect& r) const;
};

// Blocks of a raster or a map before and after an edit. The target is looked up each time, as
// frames move in their list when frames are inserted and deleted.
template <class Block>
class CBlockStep : public CUndoStep {
public:
    using Target = typename Block::Target;
    std::function<Target*()> m_target;
    std::vector<Block> m_before;
    std::vector<Block> m_after;

    void Undo() override { Put(m_before); }
    void Redo() override { Put(m_after); }
    size_t Bytes() const override
    {
        size_t n = 0;
        for (const Block& b : m_before)
            n += b.Bytes();
        for (const Block& b : m_after)
            n += b.Bytes();
        return n;
    }
    // The changed area in the target's own units (pixels or cells).
    CRect Bounds() const
    {
        CRect r;
        for (const Block& b : m_before)
            r.UnionRect(r, b.rect);
        return r;
    }

private:
    void Put(const std::vector<Block>& blocks)
    {
        if (Target* t = m_target())
            for (const Block& b : blocks)
                b.Write(*t);
    }
};

using CPixelStep = CBlockStep<CPixelBlock>;
using CCellStep = CBlockStep<CCellBlock>;

// Follows one edit of a raster or a map, however many writes it makes (a stroke from button-down
// to button-up): Touch before each write keeps the values of the tiles it meets the first time;
// Finish keeps, of each tile, the part that really changed, before and after.
template <class Block>
class CBlockRecorder {
public:
    using Target = typename Block::Target;
    static constexpr int kTile = 64;

    explicit CBlockRecorder(std::function<Target*()> target) : m_target(std::move(target)) {}

    // Call before writing inside r (target units; clipped to the target).
    void Touch(const CRect& r)
    {
        const Target* t = m_target();
        if (!t || m_whole)
            return;
        CRect clip;
        if (!clip.IntersectRect(r, CRect(0, 0, t->sizex, t->sizey)))
            return;
        for (int ty = clip.top / kTile; ty <= (clip.bottom - 1) / kTile; ++ty)
            for (int tx = clip.left / kTile; tx <= (clip.right - 1) / kTile; ++tx) {
                const int64_t key = (int64_t(ty) << 32) | uint32_t(tx);
                if (m_tiles.count(key))
                    continue;
                CRect tile(tx * kTile, ty * kTile, std::min(tx * kTile + kTile, t->sizex),
                           std::min(ty * kTile + kTile, t->sizey));
                m_tiles.emplace(key, Block::Read(*t, tile));
            }
    }
    // Call before an edit whose extent is not known beforehand (a fill): the whole target is
    // kept in one block, cut into tiles only when the step is made.
    void TouchAll()
    {
        const Target* t = m_target();
        if (!t || m_whole || t->sizex <= 0 || t->sizey <= 0)
            return;
        m_tiles.clear();
        m_whole = std::make_unique<Block>(Block::Read(*t, CRect(0, 0, t->sizex, t->sizey)));
    }
    bool Touched() const { return !m_tiles.empty() || m_whole; }

    // The step of what changed since the first Touch, or null when nothing did. The recorder is
    // empty afterwards.
    std::unique_ptr<CBlockStep<Block>> Finish()
    {
        auto step = std::make_unique<CBlockStep<Block>>();
        step->m_target = m_target;
        const Target* t = m_target();
        if (t) {
            // Tiles in row order, so a step's blocks do not depend on the hash table's order.
            std::vector<std::pair<int64_t, Block*>> order;
            for (auto& [key, block] : m_tiles)
                order.emplace_back(key, &block);
            std::sort(order.begin(), order.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            for (auto& [key, block] : order)
                Keep(*step, *block, block->rect, *t);
            if (m_whole)
                for (int y = 0; y < m_whole->rect.bottom; y += kTile)
                    for (int x = 0; x < m_whole->rect.right; x += kTile)
                        Keep(*step, *m_whole,
                             CRect(x, y, std::min(x + kTile, m_whole->rect.right), std::min(y + kTile, m_whole->rect.bottom)), *t);
        }
        m_tiles.clear();
        m_whole.reset();
        if (step->m_before.empty())
            return nullptr;
        return step;
    }

private:
    // The part of within that changed, before and after, into the step.
    static void Keep(CBlockStep<Block>& step, const Block& before, const CRect& within, const Target& t)
    {
        const CRect changed = Changed(before, within, t);
        if (changed.IsRectEmpty())
            return;
        step.m_before.push_back(before.Crop(changed));
        step.m_after.push_back(Block::Read(t, changed));
    }
    // The smallest rectangle of within (inside the block) whose values differ from the target's now.
    static CRect Changed(const Block& before, const CRect& b, const Target& t)
    {
        CRect r;
        if (b.right > t.sizex || b.bottom > t.sizey)
            return r;   // the target changed size under the recorder: nothing sound to keep
        if (before.Same(t, b))
            return r;
        int left = b.right, right = b.left, top = b.bottom, bottom = b.top;
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x)
                if (!(before.At(x, y) == Block::Value(t, x, y))) {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                }
        if (left < right)
            r.SetRect(left, top, right, bottom);
        return r;
    }

    std::function<Target*()> m_target;
    std::unordered_map<int64_t, Block> m_tiles;   // tile row << 32 | tile column -> values before
    std::unique_ptr<Block> m_whole;               // the whole target, after TouchAll
};

using CPixelRecorder = CBlockRecorder<CPixelBlock>;
using CCellRecorder = CBlockRecorder<CCellBlock>;

// One value (an object, a cell, a frame) before and after an edit, put back whole.
template <class T>
class CValueStep : public CUndoStep {
public:
    CValueStep(std::function<T*()> target, T before, T after, size_t bytes = sizeof(T))
        : m_target(std::move(target)), m_before(std::move(before)), m_after(std::move(after)), m_nBytes(bytes)
    {
    }
    void Undo() override
    {
        if (T* t = m_target())
            *t = m_before;
    }
    void Redo() override
    {
        if (T* t = m_target())
            *t = m_after;
    }
    size_t Bytes() const override { return 2 * m_nBytes; }
    const T& Before() const { return m_before; }
    const T& After() const { return m_after; }

private:
    std::function<T*()> m_target;
    T m_before;
    T m_after;
    size_t m_nBytes;   // the size of one of the two values
};

// The objects of one frame of an object map, before and after an edit; the frame is found by its
// index each time.
using CFrameObjectsStep = CValueStep<CFrame>;
// The bytes a frame's objects take, what its step counts.
size_t FrameBytes(const CFrame& frame);
// Whether two frames hold the same objects with the same fields; which are selected does not
// count, as the selection is not saved.
bool SameObjects(const CFrame& a, const CFrame& b);
// The step of an edit of frame index of animation, from a copy taken before it; null when the
// frame's objects did not change.
std::unique_ptr<CFrameObjectsStep> FrameEditStep(CAnimation& animation, int index, const CFrame& before);

// A frame inserted into or deleted from a list of frames (an object map's frames, a tiled map's
// maps); the step keeps the one frame.
template <class T>
class CFrameListStep : public CUndoStep {
public:
    CFrameListStep(std::vector<T>* list, int index, T frame, bool inserted, size_t bytes)
        : m_pList(list), m_nIndex(index), m_frame(std::move(frame)), m_bInserted(inserted), m_nBytes(bytes)
    {
    }
    void Undo() override { m_bInserted ? Remove() : Put(); }
    void Redo() override { m_bInserted ? Put() : Remove(); }
    size_t Bytes() const override { return m_nBytes; }

private:
    void Put()
    {
        if (m_nIndex >= 0 && size_t(m_nIndex) <= m_pList->size())
            m_pList->insert(m_pList->begin() + m_nIndex, m_frame);
    }
    void Remove()
    {
        if (m_nIndex >= 0 && size_t(m_nIndex) < m_pList->size())
            m_pList->erase(m_pList->begin() + m_nIndex);
    }

    std::vector<T>* m_pList;
    int m_nIndex;
    T m_frame;
    bool m_bInserted;
    size_t m_nBytes;
};

// Several steps taken back and made again as one (all the pages of a property sheet).
class CStepGroup : public CUndoStep {
public:
    void Add(std::unique_ptr<CUndoStep> step)
    {
        if (step)
            m_steps.push_back(std::move(step));
    }
    bool Empty() const { return m_steps.empty(); }
    void Undo() override
    {
        for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it)
            (*it)->Undo();
    }
    void Redo() override
    {
        for (auto& s : m_steps)
            s->Redo();
    }
    size_t Bytes() const override
    {
        size_t n = 0;
        for (const auto& s : m_steps)
            n += s->Bytes();
        return n;
    }

private:
    std::vector<std::unique_ptr<CUndoStep>> m_steps;
};

// The bytes of a map frame's cells.
inline size_t MapBytes(const CMapData& map) { return map.cells.size() * sizeof(CMapCell) + sizeof(CMapData); }

// Keeps the values of fields before an edit of unknown reach (a property sheet's Apply); Finish
// makes one step of the fields that changed. A field must outlive the step: a member of a layer
// or of its model, not an element of a list that edits reallocate.
class CFieldRecorder {
public:
    // Values compared with ==; bytes is what one value of the field takes.
    template <class T>
    void Keep(T* field, size_t bytes = sizeof(T))
    {
        Keep(field, [](const T& a, const T& b) { return a == b; }, bytes);
    }
    template <class T, class Same>
    void Keep(T* field, Same same, size_t bytes = sizeof(T))
    {
        m_finishers.push_back([field, before = T(*field), same, bytes]() -> std::unique_ptr<CUndoStep> {
            if (same(before, *field))
                return nullptr;
            return std::make_unique<CValueStep<T>>([field] { return field; }, before, *field, bytes);
        });
    }
    // Any other part: finish makes its step after the edit, or null when it did not change.
    void Add(std::function<std::unique_ptr<CUndoStep>()> finish) { m_finishers.push_back(std::move(finish)); }

    // One step of every field that changed, named name; null when none did.
    std::unique_ptr<CUndoStep> Finish(const std::string& name)
    {
        auto group = std::make_unique<CStepGroup>();
        for (auto& f : m_finishers)
            group->Add(f());
        m_finishers.clear();
        if (group->Empty())
            return nullptr;
        group->m_strName = name;
        return group;
    }

private:
    std::vector<std::function<std::unique_ptr<CUndoStep>()>> m_finishers;
};
