// Undo steps: the kinds of step, each keeping only what its edit changed, and the recorders that make them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "canvas/geometry.h"
#include "model/editreach.h"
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
    int planes = 0;   // the raster's depth when it was read, for a block that sizes it

    static CPixelBlock Read(const CCharacter& c, const CRect& r);
    // Gives the raster this whole block's size (and depth), then writes it.
    void WriteSized(CCharacter& c) const;
    // The first and one past the last column of [l, r) on row y where the raster differs from the
    // block; first == last when none does.
    void RowDiff(const CCharacter& c, int y, int l, int r, int& first, int& last) const;
    // Copies the values of other (a block inside this one) into this one.
    void Paste(const CPixelBlock& other);
    // Writes the values back, widening the raster first when one does not fit its storage.
    void Write(CCharacter& c) const;
    int32_t At(int x, int y) const;   // picture coordinates inside rect
    CPixelBlock Crop(const CRect& r) const;
    size_t Bytes() const { return bytes.size() + words.size() * sizeof(int32_t); }
    static int32_t Value(const CCharacter& c, int x, int y) { return c.Pixel(x, y); }
};

// Runs of a raster's rows that each held one value before an edit painted them (a fill's), the
// whole of what such an edit needs kept; what they hold afterwards is kept only once undone.
struct CPixelRuns {
    struct CRun {
        int l, r, y;
        int32_t value;
    };
    std::vector<CRun> runs;
    std::vector<uint8_t> bytes;   // the values after the edit, while it is undone
    std::vector<int32_t> words;

    size_t Bytes() const { return runs.size() * sizeof(CRun) + bytes.size() + words.size() * sizeof(int32_t); }
    CRect Bounds() const;
    // Keeps what the runs hold now and writes each run's value.
    void Undo(CCharacter& c);
    // Writes back what Undo kept.
    void Redo(CCharacter& c);
    // Whether a pixel of a run holds other than its value now.
    bool Changes(const CCharacter& c) const;
    // Writes the values of the runs into the parts of block they cross.
    void PatchInto(CPixelBlock& block) const;
};

// A rectangle of one map's cells.
struct CCellBlock {
    using Target = CMapData;
    CRect rect;   // in cells
    std::vector<CMapCell> cells;

    static CCellBlock Read(const CMapData& m, const CRect& r);
    void Write(CMapData& m) const;
    void WriteSized(CMapData& m) const;
    void RowDiff(const CMapData& m, int y, int l, int r, int& first, int& last) const;
    void Paste(const CCellBlock& other);
    const CMapCell& At(int x, int y) const
    {
        return cells[size_t(y - rect.top) * size_t(rect.Width()) + size_t(x - rect.left)];
    }
    CCellBlock Crop(const CRect& r) const;
    size_t Bytes() const { return cells.size() * sizeof(CMapCell); }
    static const CMapCell& Value(const CMapData& m, int x, int y) { return m.At(x, y); }
};

// Blocks of a raster or a map changed by an edit: each holds the values of the state not shown
// (before the edit while it stands, after it once undone), and Undo and Redo swap them with the
// target's, so a step keeps one copy of what changed. The target is looked up each time, as
// frames move in their list when frames are inserted and deleted.
template <class Block>
class CBlockStep : public CUndoStep {
public:
    using Target = typename Block::Target;
    std::function<Target*()> m_target;
    std::vector<Block> m_blocks;
    bool m_bSized = false;   // one block of the whole target, which sets its size
    CPixelRuns m_runs;       // a raster's runs that held one value each; put back before the blocks

    void Undo() override { Swap(true); }
    void Redo() override { Swap(false); }
    size_t Bytes() const override
    {
        size_t n = m_runs.Bytes();
        for (const Block& b : m_blocks)
            n += b.Bytes();
        return n;
    }
    // The changed area in the target's own units (pixels or cells).
    CRect Bounds() const
    {
        CRect r = m_runs.Bounds();
        for (const Block& b : m_blocks)
            r.UnionRect(r, b.rect);
        return r;
    }

private:
    void Swap(bool undo)
    {
        Target* t = m_target();
        if (!t)
            return;
        // What the blocks cover now is read before anything is written.
        std::vector<Block> now;
        now.reserve(m_blocks.size());
        for (const Block& b : m_blocks)
            now.push_back(Block::Read(*t, m_bSized ? CRect(0, 0, t->sizex, t->sizey) : b.rect));
        if constexpr (std::is_same_v<Target, CCharacter>) {
            if (!m_runs.runs.empty())
                undo ? m_runs.Undo(*t) : m_runs.Redo(*t);
        }
        for (const Block& b : m_blocks)
            m_bSized ? b.WriteSized(*t) : b.Write(*t);
        m_blocks = std::move(now);
    }
};

using CPixelStep = CBlockStep<CPixelBlock>;
using CCellStep = CBlockStep<CCellBlock>;

// Follows one edit of a raster or a map, however many writes it makes (a stroke from button-down
// to button-up): each write says beforehand where it will write (Touch), and the values of the
// 64 x 64 tiles it meets are kept the first time; Finish keeps, of each tile, the part that really
// changed. A raster's fill tells its runs instead (TouchRun), each of one value, and only they
// are kept.
template <class Block>
class CBlockRecorder : public CEditReach {
public:
    using Target = typename Block::Target;
    static constexpr int kTile = 64;
    static constexpr bool kRuns = std::is_same_v<Block, CPixelBlock>;   // a raster keeps a fill's runs

    explicit CBlockRecorder(std::function<Target*()> target) : m_target(std::move(target)) {}

    // Call before writing inside r (target units; clipped to the target).
    void Touch(const CRect& r) override
    {
        const Target* t = m_target();
        if (!t || m_whole)
            return;
        if (m_index.empty()) {
            m_size = CSize(t->sizex, t->sizey);
            m_columns = (m_size.cx + kTile - 1) / kTile;
            m_index.assign(size_t(m_columns) * size_t((m_size.cy + kTile - 1) / kTile), -1);
        }
        CRect clip;
        if (!clip.IntersectRect(r, CRect(0, 0, std::min(t->sizex, m_size.cx), std::min(t->sizey, m_size.cy))))
            return;
        for (int ty = clip.top / kTile; ty <= (clip.bottom - 1) / kTile; ++ty)
            for (int tx = clip.left / kTile; tx <= (clip.right - 1) / kTile; ++tx) {
                int32_t& slot = m_index[size_t(ty) * size_t(m_columns) + size_t(tx)];
                if (slot >= 0)
                    continue;
                slot = int32_t(m_tiles.size());
                m_tiles.push_back(Block::Read(*t, CRect(tx * kTile, ty * kTile, std::min(tx * kTile + kTile, m_size.cx),
                                                        std::min(ty * kTile + kTile, m_size.cy))));
                if constexpr (kRuns) {
                    // What runs painted before this tile was read comes back too.
                    if (!m_runs.runs.empty())
                        m_runs.PatchInto(m_tiles.back());
                }
            }
    }
    void TouchRun(int l, int r, int y, int32_t value) override
    {
        if constexpr (!kRuns) {
            CEditReach::TouchRun(l, r, y, value);
        } else {
            const Target* t = m_target();
            if (!t || m_whole || y < 0 || y >= t->sizey || std::max(l, 0) >= std::min(r, t->sizex))
                return;
            m_runs.runs.push_back({std::max(l, 0), std::min(r, t->sizex), y, value});
        }
    }
    // Call before an edit whose extent is not known beforehand, or that changes the target's
    // size: the whole target is kept in one block, cut into tiles only when the step is made.
    void TouchAll() override
    {
        const Target* t = m_target();
        if (!t || m_whole)
            return;
        // Tiles kept before stay right: they hold what was there before the first write.
        m_whole = std::make_unique<Block>(Block::Read(*t, CRect(0, 0, t->sizex, t->sizey)));
        if constexpr (kRuns) {
            m_runs.PatchInto(*m_whole);
            m_runs = {};
        }
        for (const Block& tile : m_tiles)
            m_whole->Paste(tile);
        m_tiles.clear();
        m_index.clear();
    }
    bool Touched() const { return !m_tiles.empty() || m_whole || !m_runs.runs.empty(); }

    // The step of what changed since the first Touch, or null when nothing did. The recorder is
    // empty afterwards.
    std::unique_ptr<CBlockStep<Block>> Finish()
    {
        auto step = std::make_unique<CBlockStep<Block>>();
        step->m_target = m_target;
        if (const Target* t = m_target()) {
            // Tiles in row order, so a step's blocks do not depend on the order of the writes.
            for (int32_t slot : m_index)
                if (slot >= 0)
                    Keep(*step, std::move(m_tiles[size_t(slot)]), *t);
            if constexpr (kRuns) {
                if (m_runs.Changes(*t))
                    step->m_runs = std::move(m_runs);
            }
            if (m_whole && (m_whole->rect.Width() != t->sizex || m_whole->rect.Height() != t->sizey)) {
                // The edit changed the size: the whole target as it was.
                step->m_bSized = true;
                step->m_blocks.push_back(std::move(*m_whole));
            } else if (m_whole) {
                for (int y = 0; y < m_whole->rect.bottom; y += kTile)
                    for (int x = 0; x < m_whole->rect.right; x += kTile)
                        Keep(*step, m_whole->Crop(CRect(x, y, std::min(x + kTile, m_whole->rect.right),
                                                        std::min(y + kTile, m_whole->rect.bottom))),
                             *t);
            }
        }
        m_tiles.clear();
        m_index.clear();
        m_whole.reset();
        m_runs = {};
        if (step->m_blocks.empty() && step->m_runs.runs.empty())
            return nullptr;
        return step;
    }

private:
    // The part of the tile that changed, as it was before, into the step.
    static void Keep(CBlockStep<Block>& step, Block&& before, const Target& t)
    {
        const CRect changed = Changed(before, before.rect, t);
        if (changed.IsRectEmpty())
            return;
        step.m_blocks.push_back(changed == before.rect ? std::move(before) : before.Crop(changed));
    }
    // The smallest rectangle of within (inside the block) whose values differ from the target's now.
    static CRect Changed(const Block& before, const CRect& b, const Target& t)
    {
        CRect r;
        if (b.right > t.sizex || b.bottom > t.sizey)
            return r;   // the target changed size under the recorder without saying so
        int left = b.right, right = b.left, top = b.bottom, bottom = b.top;
        for (int y = b.top; y < b.bottom; ++y) {
            int first = 0, last = 0;
            before.RowDiff(t, y, b.left, b.right, first, last);
            if (first == last)
                continue;
            left = std::min(left, first);
            right = std::max(right, last);
            top = std::min(top, y);
            bottom = y + 1;
        }
        if (left < right)
            r.SetRect(left, top, right, bottom);
        return r;
    }

    std::function<Target*()> m_target;
    std::vector<Block> m_tiles;     // values before, in the order first touched
    std::vector<int32_t> m_index;   // for each tile of the target, row by row: its place in m_tiles, or -1
    CSize m_size;                   // the target's size at the first Touch
    int m_columns = 0;              // tiles across
    std::unique_ptr<Block> m_whole; // the whole target, after TouchAll
    CPixelRuns m_runs;              // runs told by TouchRun, for a raster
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
