// The ten property sheets: their captions, their pages in tab order, the order in which Apply
// stores the pages, and the functions the layers and the view open them with.
#include "propsheets/propdlgs.h"
#include "propsheets/sheets.h"

#include "layers/animationlayer.h"
#include "layers/bitmaplayer.h"
#include "layers/maplayer.h"
#include "model/typeregistry.h"

namespace {

template <class Page>
std::unique_ptr<Page> Loaded(std::unique_ptr<Page> page)
{
    page->Load();
    return page;
}

// The common shape: the sheet's own page, then Comment and General of one object. Apply stores
// General, Comment, then the own page.
template <class Page>
class CObjectSheet : public CGessoSheet {
public:
    template <class... Args>
    CObjectSheet(const char* caption, CGessoDoc& doc, CDataObject& object, Args&&... pageArgs)
        : CGessoSheet(caption, doc)
    {
        m_pOwn = Add(Loaded(std::make_unique<Page>(std::forward<Args>(pageArgs)...)));
        m_pComment = Add(Loaded(std::make_unique<CPropDlgComment>(&object)));
        m_pGeneral = Add(Loaded(std::make_unique<CPropDlgGeneral>(&object)));
    }

protected:
    void StorePages() override
    {
        m_pGeneral->Store();
        m_pComment->Store();
        m_pOwn->Store();
    }

private:
    Page* m_pOwn = nullptr;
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

}  // namespace

bool ShowAnimationLayerSheet(CGessoDoc& doc, CAnimationLayer& layer)
{
    CObjectSheet<CPropDlgAnimation> sheet("Animation Layer Properties", doc, layer.m_animation, layer);
    return Shown(sheet);
}

bool ShowBitmapLayerSheet(CGessoDoc& doc, CBitmapLayer& layer)
{
    CBitmapLayerSheet sheet(doc, layer);
    return Shown(sheet);
}

bool ShowBoxSheet(CGessoDoc& doc, CBox& box)
{
    CObjectSheet<CPropDlgBox> sheet("Box Properties", doc, box, box);
    return Shown(sheet);
}

bool ShowFrameSheet(CGessoDoc& doc, CAnimation& animation, int& frame)
{
    // The sheet shows a frame that exists; without one there is nothing to show.
    if (frame < 0 || frame >= static_cast<int>(animation.frames.size()))
        return false;
    CFrameSheet sheet(doc, animation, frame);
    return Shown(sheet);
}

bool ShowMapLayerSheet(CGessoDoc& doc, CMapLayer& layer)
{
    CObjectSheet<CPropDlgMap> sheet("Map Properties", doc, layer.m_map, layer, layer.m_map);
    return Shown(sheet);
}

bool ShowMapBlockSheet(CGessoDoc& doc, CMapCell& cell)
{
    CMapBlockSheet sheet(doc, cell);
    return Shown(sheet);
}

bool ShowPaletteBarSheet(CGessoDoc& doc, CPaletteData& palette)
{
    CObjectSheet<CPropDlgPalette> sheet("Palette Bar Properties", doc, palette, palette);
    return Shown(sheet);
}

bool ShowPathSheet(CGessoDoc& doc, CPath& path)
{
    CObjectSheet<CPropDlgPath> sheet("Path Properties", doc, path, path);
    return Shown(sheet);
}

bool ShowPointSheet(CGessoDoc& doc, CPathPoint& point)
{
    CObjectSheet<CPropDlgPoint> sheet("Point Properties", doc, point, point);
    return Shown(sheet);
}

bool ShowSpriteSheet(CGessoDoc& doc, CSprite& sprite)
{
    CObjectSheet<CPropDlgSprite> sheet("Sprite Properties", doc, sprite, sprite);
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
