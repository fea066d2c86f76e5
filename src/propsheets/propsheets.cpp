// The ten property sheets: their captions, their pages in tab order, the order in which Apply
// stores the pages, and the functions the layers and the view open them with.
#include "propsheets/propdlgs.h"
#include "propsheets/sheets.h"

#include "document/gessodoc.h"
#include "layers/animationlayer.h"
#include "layers/bitmaplayer.h"
#include "layers/layersheets.h"
#include "layers/maplayer.h"
#include "model/editsteps.h"
#include "model/typeregistry.h"

namespace {

template <class Page>
std::unique_ptr<Page> Loaded(std::unique_ptr<Page> page)
{
    page->Load();
    return page;
}

// The common shape: the sheet's own page, then Comment and General of one object. Apply stores
// General, Comment, then the own page. A sheet of a model with colours of its own also shows them
// on a Palette page after its own page, so that they can be edited there.
template <class Page>
class CObjectSheet : public CGessoSheet {
public:
    template <class... Args>
    CObjectSheet(const char* caption, CGessoDoc& doc, CDataObject& object, CPaletteData* palette, Args&&... pageArgs)
        : CGessoSheet(caption, doc)
    {
        m_pOwn = Add(Loaded(std::make_unique<Page>(std::forward<Args>(pageArgs)...)));
        if (palette)
            m_pPalette = Add(Loaded(std::make_unique<CPropDlgPalette>(*palette)));
        m_pComment = Add(Loaded(std::make_unique<CPropDlgComment>(&object)));
        m_pGeneral = Add(Loaded(std::make_unique<CPropDlgGeneral>(&object)));
    }

    Page& Own() const { return *m_pOwn; }

protected:
    void StorePages() override
    {
        m_pGeneral->Store();
        m_pComment->Store();
        if (m_pPalette)
            m_pPalette->Store();
        m_pOwn->Store();
    }

private:
    Page* m_pOwn = nullptr;
    CPropDlgPalette* m_pPalette = nullptr;
    CPropDlgComment* m_pComment = nullptr;
    CPropDlgGeneral* m_pGeneral = nullptr;
};

// Bitmap, Palette, Comment, General; stored General, Comment, Palette, Bitmap.
class CBitmapLayerSheet : public CGessoSheet {
public:
    CBitmapLayerSheet(CGessoDoc& doc, CBitmapLayer& layer) : CGessoSheet("Bitmap Layer Properties", doc)
    {
        CBitmapData& bitmap = layer.m_bitmap;
        m_pBitmap = Add(Loaded(std::make_unique<CPropDlgBitmap>(layer, bitmap)));
        m_pPalette = Add(Loaded(std::make_unique<CPropDlgPalette>(bitmap.palette)));
        m_pComment = Add(Loaded(std::make_unique<CPropDlgComment>(&bitmap)));
        m_pGeneral = Add(Loaded(std::make_unique<CPropDlgGeneral>(&bitmap)));
    }
    CPropDlgBitmap& Own() const { return *m_pBitmap; }

protected:
    void StorePages() override
    {
        m_pGeneral->Store();
        m_pComment->Store();
        m_pPalette->Store();
        m_pBitmap->Store();
    }

private:
    CPropDlgBitmap* m_pBitmap = nullptr;
    CPropDlgPalette* m_pPalette = nullptr;
    CPropDlgComment* m_pComment = nullptr;
    CPropDlgGeneral* m_pGeneral = nullptr;
};

// Frame, Comment, General of the current frame. The Frame page stores first: Comment and General
// then go to the frame whose index it has just written.
class CFrameSheet : public CGessoSheet {
public:
    CFrameSheet(CGessoDoc& doc, CAnimation& animation, int& frame)
        : CGessoSheet("Frame Properties", doc), m_animation(animation), m_nFrame(frame)
    {
        CFrame* current = &animation.frames[static_cast<size_t>(frame)];
        m_pFrame = Add(Loaded(std::make_unique<CPropDlgFrame>(animation, frame)));
        m_pComment = Add(Loaded(std::make_unique<CPropDlgComment>(current)));
        m_pGeneral = Add(Loaded(std::make_unique<CPropDlgGeneral>(current)));
    }

protected:
    void StorePages() override
    {
        m_pFrame->Store();
        if (m_nFrame < 0 || m_nFrame >= static_cast<int>(m_animation.frames.size()))
            return;
        CFrame* chosen = &m_animation.frames[static_cast<size_t>(m_nFrame)];
        m_pGeneral->SetObject(chosen);
        m_pComment->SetObject(chosen);
        m_pGeneral->Store();
        m_pComment->Store();
    }

private:
    CAnimation& m_animation;
    int& m_nFrame;
    CPropDlgFrame* m_pFrame = nullptr;
    CPropDlgComment* m_pComment = nullptr;
    CPropDlgGeneral* m_pGeneral = nullptr;
};

// One page: the cell has no general information of its own.
class CMapBlockSheet : public CGessoSheet {
public:
    CMapBlockSheet(CGessoDoc& doc, CMapCell& cell) : CGessoSheet("Map Block Properties", doc)
    {
        m_pBlock = Add(Loaded(std::make_unique<CPropDlgMapBlock>(cell)));
    }

protected:
    void StorePages() override { m_pBlock->Store(); }

private:
    CPropDlgMapBlock* m_pBlock = nullptr;
};

bool Shown(CPropertySheet& sheet) { return sheet.DoModal() == IDOK; }

// ---- What each sheet's Apply may change, for its undo step ----

void KeepText(CFieldRecorder& r, CDataObject& object)
{
    r.Keep(&object.comment);
    r.Keep(&object.script);
}

void KeepPalette(CFieldRecorder& r, CPaletteData& palette)
{
    r.Keep(&palette, SameColours, sizeof(CPaletteData) + size_t(std::max(palette.capacity, 0)) * 4);
    KeepText(r, palette);
}

template <class T>
bool Holds(const std::vector<T>& list, const void* object)
{
    return !list.empty() && object >= static_cast<const void*>(list.data()) &&
           object < static_cast<const void*>(list.data() + list.size());
}

// The object-map layer whose frame holds object (a sprite, box, path or point), and the frame's index.
CAnimationLayer* FrameHolding(CGessoDoc& doc, const void* object, int& index)
{
    for (CLayer* layer : doc.m_layers)
        if (auto* a = dynamic_cast<CAnimationLayer*>(layer))
            for (size_t f = 0; f < a->m_animation.frames.size(); ++f) {
                const CFrame& frame = a->m_animation.frames[f];
                bool held = &frame == object || Holds(frame.sprites, object) || Holds(frame.boxes, object) ||
                            Holds(frame.paths, object);
                for (const CPath& p : frame.paths)
                    held = held || Holds(p.points, object);
                if (held) {
                    index = int(f);
                    return a;
                }
            }
    return nullptr;
}

// The sheet of an object inside a frame keeps the frame: its objects come back whole.
void RecordFrameOf(CGessoSheet& sheet, CGessoDoc& doc, const void* object)
{
    int index = 0;
    CAnimationLayer* layer = FrameHolding(doc, object, index);
    if (!layer)
        return;
    CAnimation* animation = &layer->m_animation;
    sheet.SetRecorder(
        [animation, index](CFieldRecorder& r) {
            CFrame before = animation->frames[size_t(index)];
            r.Add([animation, index, before]() -> std::unique_ptr<CUndoStep> {
                return FrameEditStep(*animation, index, before);
            });
        },
        layer);
}

// A cell of a tiled map's frame: found again by its frame and place.
void RecordCell(CGessoSheet& sheet, CGessoDoc& doc, const CMapCell& cell)
{
    for (CLayer* layer : doc.m_layers)
        if (auto* m = dynamic_cast<CMapLayer*>(layer))
            for (size_t f = 0; f < m->m_map.maps.size(); ++f) {
                CMapData& map = m->m_map.maps[f];
                if (!Holds(map.cells, &cell) || map.sizex <= 0)
                    continue;
                const size_t i = size_t(&cell - map.cells.data());
                const CRect place(int(i % size_t(map.sizex)), int(i / size_t(map.sizex)), 0, 0);
                CMapAnimation* model = &m->m_map;
                sheet.SetRecorder(
                    [model, f, place](CFieldRecorder& r) {
                        auto recorder = std::make_shared<CCellRecorder>([model, f]() -> CMapData* {
                            return f < model->maps.size() ? &model->maps[f] : nullptr;
                        });
                        recorder->Touch(CRect(place.left, place.top, place.left + 1, place.top + 1));
                        r.Add([recorder]() -> std::unique_ptr<CUndoStep> { return recorder->Finish(); });
                    },
                    m);
                return;
            }
}

}  // namespace

bool ShowAnimationLayerSheet(CGessoDoc& doc, CAnimationLayer& layer)
{
    CObjectSheet<CPropDlgAnimation> sheet("Animation Layer Properties", doc, layer.m_animation, &layer.m_animation.palette, layer);
    sheet.SetRecorder(
        [&layer, &sheet](CFieldRecorder& r) {
            CAnimation& a = layer.m_animation;
            KeepFields(r, sheet.Own(), CPropDlgAnimation::Fields());
            KeepPalette(r, a.palette);
            KeepText(r, a);
        },
        &layer);
    return Shown(sheet);
}

bool ShowBitmapLayerSheet(CGessoDoc& doc, CBitmapLayer& layer)
{
    CBitmapLayerSheet sheet(doc, layer);
    sheet.SetRecorder(
        [&layer, &sheet](CFieldRecorder& r) {
            CBitmapData& b = layer.m_bitmap;
            KeepFields(r, sheet.Own(), CPropDlgBitmap::Fields());
            // The pixels only come into the step when the picture changed its size.
            r.Keep(
                &b.image, [](const CCharacter& x, const CCharacter& y) { return x.sizex == y.sizex && x.sizey == y.sizey; },
                sizeof(CCharacter) + b.image.PixelCount() * (b.image.IsCompact() ? 1 : 4));
            KeepPalette(r, b.palette);
            KeepText(r, b);
        },
        &layer);
    return Shown(sheet);
}

bool ShowBoxSheet(CGessoDoc& doc, CBox& box)
{
    CObjectSheet<CPropDlgBox> sheet("Box Properties", doc, box, nullptr, box);
    RecordFrameOf(sheet, doc, &box);
    return Shown(sheet);
}

bool ShowFrameSheet(CGessoDoc& doc, CAnimation& animation, int& frame)
{
    // The sheet shows a frame that exists; without one there is nothing to show.
    if (frame < 0 || frame >= static_cast<int>(animation.frames.size()))
        return false;
    CFrameSheet sheet(doc, animation, frame);
    // The sheet writes the comment of the frame it ends on: every frame is kept.
    int index = 0;
    CAnimationLayer* layer = animation.frames.empty() ? nullptr : FrameHolding(doc, &animation.frames[0], index);
    sheet.SetRecorder(
        [&animation](CFieldRecorder& r) {
            for (size_t i = 0; i < animation.frames.size(); ++i)
                r.Add([&animation, i, before = animation.frames[i]]() -> std::unique_ptr<CUndoStep> {
                    return FrameEditStep(animation, int(i), before);
                });
        },
        layer);
    return Shown(sheet);
}

bool ShowMapLayerSheet(CGessoDoc& doc, CMapLayer& layer)
{
    CObjectSheet<CPropDlgMap> sheet("Map Properties", doc, layer.m_map, &layer.m_map.palette, layer, layer.m_map);
    sheet.SetRecorder(
        [&layer, &sheet](CFieldRecorder& r) {
            CMapAnimation& m = layer.m_map;
            KeepFields(r, sheet.Own(), CPropDlgMap::Fields());
            // The snap grid is derived from the page's grid in blocks.
            r.Keep(&m.grid2x);
            r.Keep(&m.grid2y);
            size_t bytes = 0;
            for (const CMapData& map : m.maps)
                bytes += MapBytes(map);
            // The cells only come into the step when the maps changed their size.
            r.Keep(
                &m.maps,
                [](const std::vector<CMapData>& x, const std::vector<CMapData>& y) {
                    if (x.size() != y.size())
                        return false;
                    for (size_t i = 0; i < x.size(); ++i)
                        if (x[i].sizex != y[i].sizex || x[i].sizey != y[i].sizey)
                            return false;
                    return true;
                },
                bytes);
            KeepPalette(r, m.palette);
            KeepText(r, m);
        },
        &layer);
    return Shown(sheet);
}

bool ShowMapBlockSheet(CGessoDoc& doc, CMapCell& cell)
{
    CMapBlockSheet sheet(doc, cell);
    RecordCell(sheet, doc, cell);
    return Shown(sheet);
}

bool ShowPaletteBarSheet(CGessoDoc& doc, CPaletteData& palette)
{
    CObjectSheet<CPropDlgPalette> sheet("Palette Bar Properties", doc, palette, nullptr, palette);
    sheet.SetRecorder([&palette](CFieldRecorder& r) { KeepPalette(r, palette); }, nullptr);
    return Shown(sheet);
}

bool ShowPathSheet(CGessoDoc& doc, CPath& path)
{
    CObjectSheet<CPropDlgPath> sheet("Path Properties", doc, path, nullptr, path);
    RecordFrameOf(sheet, doc, &path);
    return Shown(sheet);
}

bool ShowPointSheet(CGessoDoc& doc, CPathPoint& point)
{
    CObjectSheet<CPropDlgPoint> sheet("Point Properties", doc, point, nullptr, point);
    RecordFrameOf(sheet, doc, &point);
    return Shown(sheet);
}

bool ShowSpriteSheet(CGessoDoc& doc, CSprite& sprite)
{
    CObjectSheet<CPropDlgSprite> sheet("Sprite Properties", doc, sprite, nullptr, sprite);
    RecordFrameOf(sheet, doc, &sprite);
    return Shown(sheet);
}

bool ShowObjectSheet(CGessoDoc& doc, CDataObject& object)
{
    if (auto* sprite = dynamic_cast<CSprite*>(&object); sprite && object.typeGuid == kTypeSprite)
        return ShowSpriteSheet(doc, *sprite);
    if (auto* box = dynamic_cast<CBox*>(&object); box && object.typeGuid == kTypeBox)
        return ShowBoxSheet(doc, *box);
    return false;
}

namespace {

// The sheets as the layers and the view ask for them. Every document a layer belongs to is a
// CGessoDoc; one that is not gets no sheet.
class CPropertySheets : public CLayerSheets {
public:
    bool BitmapLayer(CLayerDocument& doc, CBitmapLayer& layer) override
    {
        CGessoDoc* d = Gesso(doc);
        return d && ShowBitmapLayerSheet(*d, layer);
    }
    bool PaletteBar(CLayerDocument& doc, CPaletteData& palette) override
    {
        CGessoDoc* d = Gesso(doc);
        return d && ShowPaletteBarSheet(*d, palette);
    }
    bool MapLayer(CLayerDocument& doc, CMapLayer& layer) override
    {
        CGessoDoc* d = Gesso(doc);
        return d && ShowMapLayerSheet(*d, layer);
    }
    bool MapBlock(CLayerDocument& doc, CMapCell& cell) override
    {
        CGessoDoc* d = Gesso(doc);
        return d && ShowMapBlockSheet(*d, cell);
    }
    bool Sprite(CLayerDocument& doc, CSprite& sprite) override
    {
        CGessoDoc* d = Gesso(doc);
        return d && ShowSpriteSheet(*d, sprite);
    }
    bool Box(CLayerDocument& doc, CBox& box) override
    {
        CGessoDoc* d = Gesso(doc);
        return d && ShowBoxSheet(*d, box);
    }
    bool Frame(CLayerDocument& doc, CAnimation& animation, int& frame) override
    {
        CGessoDoc* d = Gesso(doc);
        return d && ShowFrameSheet(*d, animation, frame);
    }
    bool AnimationLayer(CLayerDocument& doc, CAnimationLayer& layer) override
    {
        CGessoDoc* d = Gesso(doc);
        return d && ShowAnimationLayerSheet(*d, layer);
    }
    bool Object(CLayerDocument& doc, CDataObject& object) override
    {
        CGessoDoc* d = Gesso(doc);
        return d && ShowObjectSheet(*d, object);
    }

private:
    static CGessoDoc* Gesso(CLayerDocument& doc) { return dynamic_cast<CGessoDoc*>(&doc); }
};

}  // namespace

CLayerSheets& PropertySheets()
{
    static CPropertySheets sheets;
    return sheets;
}
