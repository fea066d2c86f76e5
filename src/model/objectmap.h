// Object maps: frames of sprites, boxes and paths over a background picture.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "canvas/geometry.h"
#include "model/charset.h"
#include "model/fileformat.h"
#include "model/palette.h"

class CPathPoint : public CDataObject {
public:
    CPathPoint();
    HRESULT WriteXml(CXmlWriter& w) override;
    HRESULT ReadXml(CXmlReader& r) override;
    int32_t x = 0, y = 0, z = 0;
};

class CPath : public CDataObject {
public:
    CPath();
    HRESULT WriteXml(CXmlWriter& w) override;
    HRESULT ReadXml(CXmlReader& r) override;
    std::vector<CPathPoint> points;
    int32_t type = 0;
    int32_t objdefn = 0;  // the definition that follows the path
    double speed = 1.0;   // hertz
};

class CSprite : public CDataObject {
public:
    CSprite();
    HRESULT WriteXml(CXmlWriter& w) override;
    HRESULT ReadXml(CXmlReader& r) override;
    int32_t x = 0, y = 0, z = 0;  // where the definition's reference point is drawn
    int32_t objdefn = 0;          // index of the sprite definition
    int32_t paletteoffset = 0;
    int32_t special = 0;          // bit 0 vertical flip, bit 1 horizontal flip, bit 2 priority
    int32_t attribute = 0;
};

class CBox : public CDataObject {
public:
    CBox();
    HRESULT WriteXml(CXmlWriter& w) override;
    HRESULT ReadXml(CXmlReader& r) override;
    int32_t x = 0, y = 0, z = 0;                    // corner
    int32_t sizex = 0, sizey = 0, sizez = 0;        // extent
    int32_t offsetx = 0, offsety = 0, offsetz = 0;  // reference point, relative to the corner
    int32_t type = 0;
    int32_t shape = 0;  // 0 Normal, 1 Oblique, 2 Isometric
};

class CFrame : public CDataObject {
public:
    CFrame();
    HRESULT WriteXml(CXmlWriter& w) override;
    HRESULT ReadXml(CXmlReader& r) override;

    void SetSelection(bool sprites, bool boxes, bool paths);
    CDataObject* FirstSelected();
    CDataObject* SelectPrevious();
    CDataObject* SelectNext();
    // The object under (x, y), moving on from the current selection so that clicks cycle.
    CDataObject* HitTest(const CCharSet& definitions, int x, int y, bool boxesOnly);
    // Right and bottom included; empty when nothing is selected.
    CRect SelectionBounds() const;

    // The edits of the frame. Each returns the area of the map it changed, before and after,
    // right and bottom excluded; empty when it changed nothing. Sprites are measured by their
    // images among the definitions.
    CRect SelectedArea(const CCharSet& definitions) const;
    // Selects every object that lies wholly inside r.
    CRect SelectInRect(const CCharSet& definitions, const CRect& r);
    CRect MoveSelection(const CCharSet& definitions, int dx, int dy);
    // Removes the selected objects and the selected points of paths.
    CRect DeleteSelection(const CCharSet& definitions);
    // Mirrors (LeftRight) or flips (TopBottom) the selection within its bounds; sprites change
    // their flip bit, boxes their reference point.
    CRect MirrorSelection(const CCharSet& definitions, Axis axis);
    // Adds amount to the selected sprites' definitions and the boxes' and paths' types, never below 0.
    CRect StepSelectedNumbers(const CCharSet& definitions, int amount);
    // Adds the object as the only one selected.
    CRect AddSprite(const CCharSet& definitions, CSprite sprite);
    CRect AddBox(const CCharSet& definitions, CBox box);

    std::vector<CSprite> sprites;
    std::vector<CBox> boxes;
    std::vector<CPath> paths;

private:
    CDataObject* Step(int step);
};

class CAnimation : public CDataObject {
public:
    CAnimation();
    HRESULT WriteXml(CXmlWriter& w) override;
    HRESULT ReadXml(CXmlReader& r) override;
    HRESULT SaveFile(const CFilePath& path) override;
    HRESULT LoadFile(const CFilePath& path) override;
    void WarnBeforeSaving(const CFilePath& path, CSaveWarnings& out) const override;

    // Rebuilds the definitions and their palette from the sprite files; returns 0.
    HRESULT LoadSpriteDefinitions();
    // Whether the palette differs from the colours the sprite files gave it.
    bool ColoursEdited() const;
    // A new empty frame at index at (0 in a map without frames); returns its index, or -1 when at
    // names no frame.
    int InsertFrame(int at);
    // Removes frame at; returns the frame that is current after it, or -1 when at names none.
    int DeleteFrame(int at);

    std::vector<CFrame> frames;
    CCharSet definitions;     // definition n is character n
    CPaletteData palette;     // colours of the definitions
    // The colours as the sprite files gave them: a palette edited since is saved with the map and
    // read back over theirs.
    CPaletteData spritePalette;
    int32_t gridx = 8;
    int32_t gridy = 8;
    CFilePath background;     // the picture or map shown behind the objects
    std::vector<CFilePath> spriteFiles;
    double speed = 6.0;
    // The map editors' file this object map is a layer of, written again when it is saved as one.
    CFilePath layersFile;
    std::string layerName;
};

// A sprite's image among the definitions (null when its number names none) and the area it covers.
const CCharacter* SpriteImage(const CCharSet& definitions, const CSprite& s);
CRect SpriteRect(const CSprite& s, const CCharacter& image);
CRect BoxRect(const CBox& b);
// Smallest and largest x and y of the points, both included; false without points.
bool PointBounds(const CPath& p, CRect* bounds);
// A number changed by amount, never below 0; a value already below 0 rises to 0.
int32_t StepNumber(int32_t value, int amount);

// The object map's file formats in the order LoadFile and SaveFile test them.
std::span<const CFileFormat<CAnimation>> AnimationFormats();
// ".box" or ".frk": the files that open as object maps by their extension alone.
bool IsObjectMapExtension(const CFilePath& path);
