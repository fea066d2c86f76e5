// The property pages and the sheet they belong to: each page loads its members from the model
// objects once, and stores them back when its sheet applies.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/listctrl.h"
#include "host/propsheet.h"
#include "io/wstring.h"
#include "propsheets/pagefields.h"

class CAnimation;
class CAnimationLayer;
class CBitmapData;
class CBlockSource;
class CBox;
class CDataObject;
class CFieldRecorder;
class CGessoDoc;
class CLayer;
class CMapAnimation;
class CPaletteData;
class CPath;
class CPathPoint;
class CSprite;
struct CMapCell;

// A modal sheet that owns its pages. Apply runs the store steps in the sheet's own order, then
// marks the document modified and updates its views.
class CGessoSheet : public CPropertySheet {
public:
    CGessoSheet(const char* caption, CGessoDoc& doc);
    ~CGessoSheet() override;

    // Stores every page as one edit: what the sheet's recorder kept and then changed becomes one
    // undo step named after the sheet.
    void Apply();
    CGessoDoc& GetDocument() const { return m_doc; }
    // What Apply may change, kept before the pages store; the layer the step belongs to. A sheet
    // without one marks the document modified as a change the history does not hold.
    void SetRecorder(std::function<void(CFieldRecorder&)> record, CLayer* layer)
    {
        m_record = std::move(record);
        m_pStepLayer = layer;
    }

protected:
    // Takes the page whose load step has run and adds it as the next tab.
    template <class Page>
    Page* Add(std::unique_ptr<Page> page)
    {
        Page* p = page.get();
        AddPage(p);
        m_owned.push_back(std::move(page));
        return p;
    }
    virtual void StorePages() = 0;

private:
    CGessoDoc& m_doc;
    std::string m_strCaption;
    std::function<void(CFieldRecorder&)> m_record;
    CLayer* m_pStepLayer = nullptr;
    std::vector<std::unique_ptr<CPropertyPage>> m_owned;
};

// A page whose Apply and OK first apply its whole sheet.
class CGessoPage : public CPropertyPage {
public:
    using CPropertyPage::CPropertyPage;
    bool OnApply() override;
    void OnOK() override;
    CGessoSheet* Sheet() const { return static_cast<CGessoSheet*>(GetSheet()); }
};

class CPropDlgComment : public CGessoPage {
public:
    explicit CPropDlgComment(CDataObject* object);
    void Load();
    void Store();
    // The Frame sheet points its Comment and General pages at the frame it has just chosen.
    void SetObject(CDataObject* object) { m_pObject = object; }
    void DoDataExchange(CDataExchange* dx) override;

    CString m_strComment;   // UTF-8, as the controls hold text
    CString m_strScript;

private:
    CDataObject* m_pObject;
};

class CPropDlgGeneral : public CGessoPage {
public:
    explicit CPropDlgGeneral(CDataObject* object);
    void Load();
    void Store();   // writes `selected` only
    void SetObject(CDataObject* object) { m_pObject = object; }
    void DoDataExchange(CDataExchange* dx) override;

    CString m_strGuid;
    CString m_strTypeName;
    bool m_bSelected = false;
    bool m_bChanged = false;
    CString m_strFileName;
    CString m_strCreatedDate, m_strCreatedComputer, m_strCreatedUser;
    CString m_strModifiedDate, m_strModifiedComputer, m_strModifiedUser;

private:
    CDataObject* m_pObject;
};

class CPropDlgAnimation : public CGessoPage {
public:
    explicit CPropDlgAnimation(CAnimationLayer& layer);
    void Load();
    void Store();
    void DoDataExchange(CDataExchange* dx) override;
    // The page's controls in order, with the fields they copy.
    static std::span<const CPageField<CPropDlgAnimation>> Fields();

    int m_nFrames = 0;
    int m_nGridX = 0, m_nGridY = 0;
    double m_dParallaxX = 1.0, m_dParallaxY = 1.0;
    int m_nDefinitions = 0;
    double m_dSpeed = 0.0;

private:
    CAnimationLayer& m_layer;
};

class CPropDlgBitmap : public CGessoPage {
public:
    CPropDlgBitmap(CLayer& layer, CBitmapData& bitmap);
    void Load();
    // A new width or height resizes the picture keeping its top-left pixels, and the document's
    // size follows.
    void Store();
    void DoDataExchange(CDataExchange* dx) override;
    // The page's controls in order, with the fields they copy.
    static std::span<const CPageField<CPropDlgBitmap>> Fields();

    int m_nGridX = 0, m_nGridY = 0;
    int m_nOffsetX = 0, m_nOffsetY = 0;
    double m_dParallaxX = 1.0, m_dParallaxY = 1.0;
    int m_nWidth = 0, m_nHeight = 0;
    int m_nPlanes = 0;   // shown only

private:
    CLayer& m_layer;
    CBitmapData& m_bitmap;
    int m_nLoadedPlanes = 0;
};

// A view of a palette: its colours in one of three number formats and its colour ranges.
class CPropDlgPalette : public CGessoPage {
public:
    enum Format { Decimal = 0, Hex = 1, Percent = 2 };

    explicit CPropDlgPalette(CPaletteData& palette);
    void Load();
    void Store() {}
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Writes the red, green and blue columns in the chosen format.
    void FillColours();
    // One component as the format shows it: "%d", "0x%02x" or "%d%%" of component * 100 / 255.
    static CString FormatComponent(int component, int format);

    int m_nFormat = Decimal;
    int m_nColours = 0;   // shown only
    int m_nRanges = 0;    // shown only
    CListCtrl m_listColours;
    CListCtrl m_listRanges;

protected:
    void OnFormatChange();
    // A colour row double-clicked: the colour dialog edits that colour in place.
    void OnColourDoubleClick(int row);
    DECLARE_MESSAGE_MAP()

private:
    CPaletteData& m_palette;
};

class CPropDlgFrame : public CGessoPage {
public:
    CPropDlgFrame(const CAnimation& animation, int& frame);
    void Load();
    // The layer's frame index becomes min(current - 1, frames - 1), never below 0.
    void Store();
    void DoDataExchange(CDataExchange* dx) override;

    int m_nCurrent = 0;   // the frame index + 1
    int m_nFrames = 0;
    int m_nSprites = 0, m_nBoxes = 0, m_nPaths = 0;

private:
    const CAnimation& m_animation;
    int& m_nFrame;
};

class CPropDlgMap : public CGessoPage {
public:
    CPropDlgMap(CLayer& layer, CMapAnimation& map);
    void Load();
    // A new width or height resizes every frame keeping its top-left cells; the document's size
    // is recomputed either way.
    void Store();
    void DoDataExchange(CDataExchange* dx) override;
    // The page's controls in order, with the fields they copy.
    static std::span<const CPageField<CPropDlgMap>> Fields();

    int m_nGridX = 0, m_nGridY = 0;   // the snap grid in blocks
    int m_nBlockX = 0, m_nBlockY = 0;
    double m_dParallaxX = 1.0, m_dParallaxY = 1.0;
    int m_nWidth = 0, m_nHeight = 0;
    int m_nFrames = 0;
    double m_dSpeed = 0.0;
    CString m_strSystem;

private:
    CLayer& m_layer;
    CMapAnimation& m_map;
};

class CPropDlgMapBlock : public CGessoPage {
public:
    explicit CPropDlgMapBlock(CMapCell& cell);
    void Load();
    // Flags keep only the flips and priority the boxes show; transparency is cleared.
    void Store();
    void DoDataExchange(CDataExchange* dx) override;
    // The page's controls in order, with the fields they copy.
    static std::span<const CPageField<CPropDlgMapBlock>> Fields();

    CString m_strColumn, m_strRow, m_strFrame;   // always empty
    bool m_bHFlip = false, m_bVFlip = false, m_bPriority = false;
    int m_nBlock = 0;
    int m_nBlockMax = 0;
    CString m_strBlockName;
    int m_nAttribute = 0;
    int m_nAttributeMax = 0;
    CString m_strAttributeName;
    int m_nPaletteOffset = 0;
    int m_nPaletteMax = 0;

private:
    CMapCell& m_cell;
};

class CPropDlgSprite : public CGessoPage {
public:
    explicit CPropDlgSprite(CSprite& sprite);
    void Load();
    // Special always has colour 0 transparent (8) set, with the flips and priority of the boxes.
    void Store();
    void DoDataExchange(CDataExchange* dx) override;
    // The page's controls in order, with the fields they copy.
    static std::span<const CPageField<CPropDlgSprite>> Fields();

    int m_nX = 0, m_nY = 0, m_nZ = 0;
    bool m_bHFlip = false, m_bVFlip = false, m_bPriority = false;
    int m_nDefinition = 0;
    CString m_strDefinitionName;
    int m_nAttribute = 0;
    CString m_strAttributeName;
    int m_nPaletteOffset = 0;
    CString m_strIndex;

private:
    CSprite& m_sprite;
};

class CPropDlgBox : public CGessoPage {
public:
    explicit CPropDlgBox(CBox& box);
    void Load();
    void Store();
    void DoDataExchange(CDataExchange* dx) override;
    // The page's controls in order, with the fields they copy.
    static std::span<const CPageField<CPropDlgBox>> Fields();

    int m_nX = 0, m_nY = 0, m_nZ = 0;
    unsigned m_nSizeX = 0, m_nSizeY = 0, m_nSizeZ = 0;
    int m_nOffsetX = 0, m_nOffsetY = 0, m_nOffsetZ = 0;
    int m_nType = 0;
    int m_nShape = 0;
    CString m_strIndex;

private:
    CBox& m_box;
};

class CPropDlgPath : public CGessoPage {
public:
    explicit CPropDlgPath(CPath& path);
    void Load();
    void Store();
    void DoDataExchange(CDataExchange* dx) override;
    // The page's controls in order, with the fields they copy.
    static std::span<const CPageField<CPropDlgPath>> Fields();

    int m_nPoints = 0;
    int m_nDefinition = 0;
    CString m_strDefinitionName;
    int m_nType = 0;
    double m_dSpeed = 0.0;

private:
    CPath& m_path;
};

class CPropDlgPoint : public CGessoPage {
public:
    explicit CPropDlgPoint(CPathPoint& point);
    void Load();
    void Store();
    void DoDataExchange(CDataExchange* dx) override;
    // The page's controls in order, with the fields they copy.
    static std::span<const CPageField<CPropDlgPoint>> Fields();

    int m_nX = 0, m_nY = 0, m_nZ = 0;
    CString m_strIndex;

private:
    CPathPoint& m_point;
};
