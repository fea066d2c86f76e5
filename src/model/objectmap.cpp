// The object-map model: animations of frames holding sprites, boxes and paths, with their XML.
#include "model/objectmap.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>

#include "formats/jsonform.h"
#include "formats/objectmapfile.h"
#include "model/bitmap.h"
#include "model/loadcontext.h"
#include "model/loadcontext.h"
#include "model/loadguard.h"
#include "model/loaderror.h"
#include "model/maplayers.h"
#include "model/mapcell.h"
#include "model/typeregistry.h"
#include "xml/xmlreader.h"
#include "xml/xmlwriter.h"

namespace {

// The program's own forms hold the objects; the sprite files give the definitions.
template <HRESULT (*read)(CAnimation&, const CFilePath&)>
HRESULT LoadAnimationOwnForm(CAnimation& a, const CFilePath& path)
{
    HRESULT hr = read(a, path);
    if (hr != S_OK)
        return hr;
    // Colours saved with the map were edited after the sprite files gave theirs.
    const CPaletteData saved = a.palette;
    a.palette = CPaletteData();
    hr = a.LoadSpriteDefinitions();
    if (saved.count > 0)
        a.palette = saved;
    return hr;
}

// An object layer of the map editors' file goes back into that file's form with every layer of it.
HRESULT SaveLayersFile(CAnimation& a, const CFilePath& path)
{
    if (a.layersFile.name.empty())
        return RefuseFile("an object map is written to the map editors' files only as a layer of the map it was opened from");
    return SaveMapLayersOf(a.layersFile, path, &a, a.layerName);
}

const CFileFormat<CAnimation> kAnimationFormats[] = {
    {".xml", nullptr, LoadAnimationOwnForm<[](CAnimation& a, const CFilePath& f) { return a.LoadXml(f); }>,
     [](CAnimation& a, const CFilePath& f) { return a.SaveXml(f); }},
    {".box", nullptr, LoadBoxFile, [](CAnimation& a, const CFilePath& f) { return SaveBoxFile(a, f); }},
    {".frk", nullptr, LoadFrkFile, [](CAnimation& a, const CFilePath& f) { return SaveFrkFile(a, f); }},
    {".tmx", nullptr, nullptr, SaveLayersFile},
    {".tmj", nullptr, nullptr, SaveLayersFile},
    {nullptr, [](const CFilePath& f) { return f.ExtensionIs(std::string_view(".gz")) && IsMapLayersFile(f); }, nullptr,
     SaveLayersFile},
    {".json", nullptr, LoadAnimationOwnForm<LoadJsonObjectMap>,
     [](CAnimation& a, const CFilePath& f) { return SaveJsonObjectMap(a, f); }},
};

// Reads a list of child objects. The count is the list's number of child elements, which the file
// itself bounds, so a count attribute claiming more (or less) is never believed.
template <class T>
void ReadList(CXmlReader& r, std::string_view listName, std::vector<T>& items)
{
    int n = r.OpenList(listName);
    items.clear();
    SpendOnLoadFor<T>(n);
    for (int i = 0; i < n; ++i) {
        items.emplace_back();
        items.back().ReadXml(r);
    }
    r.CloseElement(listName);
}

template <class T>
void WriteList(CXmlWriter& w, std::string_view listName, std::vector<T>& items)
{
    w.BeginList(listName, int(items.size()));
    for (T& item : items)
        item.WriteXml(w);
    w.EndElement(listName);
}

// An object's 32-bit values in the order its element holds them; one table serves writing and
// reading, so the two cannot drift apart.
template <class T>
struct IntField {
    const char* name;
    int32_t T::*member;
};

template <class T, size_t N>
void WriteInts(CXmlWriter& w, const T& object, const IntField<T> (&fields)[N])
{
    for (const IntField<T>& f : fields)
        w.WriteInt(f.name, object.*f.member);
}

template <class T, size_t N>
void ReadInts(CXmlReader& r, T& object, const IntField<T> (&fields)[N])
{
    for (const IntField<T>& f : fields)
        object.*f.member = r.ReadInt(f.name, 0);
}

const IntField<CPathPoint> kPointFields[] = {
    {"x", &CPathPoint::x}, {"y", &CPathPoint::y}, {"z", &CPathPoint::z},
};

const IntField<CSprite> kSpriteFields[] = {
    {"x", &CSprite::x},
    {"y", &CSprite::y},
    {"z", &CSprite::z},
    {"objdefn", &CSprite::objdefn},
    {"paletteoffset", &CSprite::paletteoffset},
    {"special", &CSprite::special},
    {"attribute", &CSprite::attribute},
};

const IntField<CBox> kBoxFields[] = {
    {"x", &CBox::x},
    {"y", &CBox::y},
    {"z", &CBox::z},
    {"sizex", &CBox::sizex},
    {"sizey", &CBox::sizey},
    {"sizez", &CBox::sizez},
    {"offsetx", &CBox::offsetx},
    {"offsety", &CBox::offsety},
    {"offsetz", &CBox::offsetz},
    {"type", &CBox::type},
    {"shape", &CBox::shape},
};

enum class Kind { None, Sprite, Box, Path };

Kind KindOf(const CDataObject* object)
{
    if (!object)
        return Kind::None;
    if (object->typeGuid == kTypeSprite)
        return Kind::Sprite;
    if (object->typeGuid == kTypeBox)
        return Kind::Box;
    if (object->typeGuid == kTypePath)
        return Kind::Path;
    return Kind::None;
}

template <class T>
int FirstSelectedIndex(const std::vector<T>& items)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].selected)
            return int(i);
    return -1;
}

// The neighbour of the first selected object in its list, wrapping at either end.
template <class T>
CDataObject* Neighbour(std::vector<T>& items, int step)
{
    int n = int(items.size());
    int i = FirstSelectedIndex(items);
    if (n == 0 || i < 0)
        return nullptr;
    return &items[size_t(((i + step) % n + n) % n)];
}

// Ranks that make repeated clicks on overlapping objects move on from the current selection.
constexpr int kRankOtherKind = 10;
constexpr int kRankSelf = 60;
constexpr int kRankBefore = 70;
constexpr int kRankAfter = 80;

int Rank(Kind selectedKind, int selectedIndex, Kind kind, int index)
{
    if (selectedKind != kind)
        return kRankOtherKind;
    if (index > selectedIndex)
        return kRankAfter;
    return index < selectedIndex ? kRankBefore : kRankSelf;
}

bool InSpan(int64_t v, int64_t start, int64_t size)
{
    return v >= start && v < start + size;
}

// Whether the sprite's definition shows a pixel other than 0 at (x, y).
bool SpriteCovers(const CSprite& s, const CCharSet& definitions, int x, int y)
{
    if (s.objdefn < 0 || size_t(s.objdefn) >= definitions.characters.size())
        return false;
    const CCharacter& d = definitions.characters[size_t(s.objdefn)];
    int64_t left = int64_t(s.x) - d.offsetx;
    int64_t top = int64_t(s.y) - d.offsety;
    if (!InSpan(x, left, d.sizex) || !InSpan(y, top, d.sizey))
        return false;
    if (!d.HasPixels())
        return false;
    int64_t column = x - left;
    int64_t row = y - top;
    if (s.special & 2)
        column = d.sizex - 1 - column;
    if (s.special & 1)
        row = d.sizey - 1 - row;
    return d.Pixel(int(column), int(row)) != 0;
}

}  // namespace

std::span<const CFileFormat<CAnimation>> AnimationFormats()
{
    return kAnimationFormats;
}

bool IsObjectMapExtension(const CFilePath& path)
{
    // Every format of the table read but the program's own XML and JSON, which the document tells
    // by their content; the map editors' files open as maps.
    for (const CFileFormat<CAnimation>& row : kAnimationFormats)
        if (row.load && row.extension != std::string_view(".xml") && row.extension != std::string_view(".json") &&
            row.Matches(path))
            return true;
    return false;
}

// Points.

CPathPoint::CPathPoint() : CDataObject(GUID{}, kTypePoint) {}

HRESULT CPathPoint::WriteXml(CXmlWriter& w)
{
    w.BeginElement("Point");
    WriteInts(w, *this, kPointFields);
    w.EndElement("Point");
    return S_OK;
}

HRESULT CPathPoint::ReadXml(CXmlReader& r)
{
    r.OpenElement("Point");
    ReadInts(r, *this, kPointFields);
    r.CloseElement("Point");
    return S_OK;
}

// Paths.

CPath::CPath() : CDataObject(GUID{}, kTypePath) {}

HRESULT CPath::WriteXml(CXmlWriter& w)
{
    w.BeginElement("Path");
    w.WriteInt("type", type);
    w.WriteInt("objdefn", objdefn);
    w.WriteDouble("speed", speed);
    WriteList(w, "Points", points);
    w.EndElement("Path");
    return S_OK;
}

HRESULT CPath::ReadXml(CXmlReader& r)
{
    r.OpenElement("Path");
    type = r.ReadInt("type", 0);
    objdefn = r.ReadInt("objdefn", 0);
    speed = r.ReadDouble("speed", 0);
    ReadList(r, "Points", points);
    r.CloseElement("Path");
    return S_OK;
}

// Sprites.

CSprite::CSprite() : CDataObject(GUID{}, kTypeSprite) {}

HRESULT CSprite::WriteXml(CXmlWriter& w)
{
    w.BeginElement("Sprite");
    CDataObject::WriteXml(w);  // the only model object that keeps its comment and script
    WriteInts(w, *this, kSpriteFields);
    w.EndElement("Sprite");
    return S_OK;
}

HRESULT CSprite::ReadXml(CXmlReader& r)
{
    r.OpenElement("Sprite");
    CDataObject::ReadXml(r);
    ReadInts(r, *this, kSpriteFields);
    r.CloseElement("Sprite");
    return S_OK;
}

// Boxes.

CBox::CBox() : CDataObject(GUID{}, kTypeBox) {}

HRESULT CBox::WriteXml(CXmlWriter& w)
{
    w.BeginElement("Box");
    WriteInts(w, *this, kBoxFields);
    w.EndElement("Box");
    return S_OK;
}

HRESULT CBox::ReadXml(CXmlReader& r)
{
    r.OpenElement("Box");
    ReadInts(r, *this, kBoxFields);
    r.CloseElement("Box");
    return S_OK;
}

// Frames.

CFrame::CFrame() : CDataObject(GUID{}, kTypeFrame) {}

HRESULT CFrame::WriteXml(CXmlWriter& w)
{
    w.BeginElement("Frame");
    WriteList(w, "Sprites", sprites);
    WriteList(w, "Boxes", boxes);
    WriteList(w, "Paths", paths);
    w.EndElement("Frame");
    return S_OK;
}

HRESULT CFrame::ReadXml(CXmlReader& r)
{
    r.OpenElement("Frame");
    ReadList(r, "Sprites", sprites);
    ReadList(r, "Boxes", boxes);
    ReadList(r, "Paths", paths);
    r.CloseElement("Frame");
    return S_OK;
}

void CFrame::SetSelection(bool spritesSelected, bool boxesSelected, bool pathsSelected)
{
    for (CSprite& s : sprites)
        s.selected = spritesSelected;
    for (CBox& b : boxes)
        b.selected = boxesSelected;
    for (CPath& p : paths)
        p.selected = pathsSelected;
}

CDataObject* CFrame::FirstSelected()
{
    if (int i = FirstSelectedIndex(sprites); i >= 0)
        return &sprites[size_t(i)];
    if (int i = FirstSelectedIndex(boxes); i >= 0)
        return &boxes[size_t(i)];
    if (int i = FirstSelectedIndex(paths); i >= 0)
        return &paths[size_t(i)];
    return nullptr;
}

// The neighbour of the selection within its own list; with nothing selected, the first object.
CDataObject* CFrame::Step(int step)
{
    switch (KindOf(FirstSelected())) {
    case Kind::Sprite: return Neighbour(sprites, step);
    case Kind::Box: return Neighbour(boxes, step);
    case Kind::Path: return Neighbour(paths, step);
    case Kind::None: break;
    }
    if (!sprites.empty())
        return &sprites.front();
    if (!boxes.empty())
        return &boxes.front();
    return paths.empty() ? nullptr : &paths.front();
}

CDataObject* CFrame::SelectPrevious()
{
    return Step(-1);
}

CDataObject* CFrame::SelectNext()
{
    return Step(1);
}

CDataObject* CFrame::HitTest(const CCharSet& definitions, int x, int y, bool boxesOnly)
{
    CDataObject* s = FirstSelected();
    Kind selectedKind = KindOf(s);
    int selectedIndex = -1;
    switch (selectedKind) {
    case Kind::Sprite: selectedIndex = FirstSelectedIndex(sprites); break;
    case Kind::Box: selectedIndex = FirstSelectedIndex(boxes); break;
    case Kind::Path: selectedIndex = FirstSelectedIndex(paths); break;
    case Kind::None: break;
    }

    CDataObject* best = nullptr;
    int bestRank = 0;
    auto consider = [&](CDataObject* c, Kind kind, int index) {
        int rank = Rank(selectedKind, selectedIndex, kind, index);
        if (rank > bestRank) {  // the first found wins among equal ranks
            best = c;
            bestRank = rank;
        }
    };
    for (size_t i = 0; i < boxes.size(); ++i) {
        const CBox& b = boxes[i];
        if (InSpan(x, b.x, b.sizex) && InSpan(y, b.y, b.sizey))
            consider(&boxes[i], Kind::Box, int(i));
    }
    if (!boxesOnly)
        for (size_t i = 0; i < sprites.size(); ++i)
            if (SpriteCovers(sprites[i], definitions, x, y))
                consider(&sprites[i], Kind::Sprite, int(i));
    return best;
}

CRect CFrame::SelectionBounds() const
{
    int left = std::numeric_limits<int>::max(), top = left;
    int right = std::numeric_limits<int>::min(), bottom = right;
    bool any = false;
    auto add = [&](int64_t px, int64_t py) {
        // Points are kept in 32 bits; a box's reference point is clamped to them.
        int ix = int(std::clamp<int64_t>(px, INT32_MIN, INT32_MAX));
        int iy = int(std::clamp<int64_t>(py, INT32_MIN, INT32_MAX));
        left = std::min(left, ix);
        top = std::min(top, iy);
        right = std::max(right, ix);
        bottom = std::max(bottom, iy);
        any = true;
    };
    for (const CSprite& s : sprites)
        if (s.selected)
            add(s.x, s.y);
    for (const CBox& b : boxes)
        if (b.selected)
            add(int64_t(b.x) + b.offsetx, int64_t(b.y) + b.offsety);
    for (const CPath& p : paths)
        if (p.selected)
            for (const CPathPoint& pt : p.points)
                add(pt.x, pt.y);
    return any ? CRect(left, top, right, bottom) : CRect();
}

// ---- Edits of a frame's selection. ----

namespace {

int Clamp32(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Mirrors v about the axis whose doubled position is e, wrapping as stored 32-bit values do.
int32_t Reflect(int64_t e, int64_t v) { return static_cast<int32_t>(e - v); }

bool Inside(const CRect& inner, const CRect& outer)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top && inner.bottom <= outer.bottom;
}

// Grows area to take in r; an empty r adds nothing.
void Include(CRect& area, const CRect& r)
{
    if (r.IsRectEmpty())
        return;
    if (area.IsRectEmpty()) {
        area = r;
        return;
    }
    area.SetRect(std::min(area.left, r.left), std::min(area.top, r.top), std::max(area.right, r.right),
                 std::max(area.bottom, r.bottom));
}

template <class T>
bool EraseSelected(std::vector<T>& list)
{
    const size_t before = list.size();
    std::erase_if(list, [](const T& o) { return o.selected; });
    return list.size() != before;
}

}  // namespace

int32_t StepNumber(int32_t value, int amount) { return static_cast<int32_t>(std::max<int64_t>(0, int64_t(value) + amount)); }

const CCharacter* SpriteImage(const CCharSet& definitions, const CSprite& s)
{
    const auto& chars = definitions.characters;
    if (s.objdefn < 0 || static_cast<size_t>(s.objdefn) >= chars.size())
        return nullptr;
    return &chars[static_cast<size_t>(s.objdefn)];
}

CRect SpriteRect(const CSprite& s, const CCharacter& c)
{
    const int64_t left = int64_t(s.x) - c.offsetx, top = int64_t(s.y) - c.offsety;
    return {Clamp32(left), Clamp32(top), Clamp32(left + c.sizex), Clamp32(top + c.sizey)};
}

CRect BoxRect(const CBox& b) { return {b.x, b.y, Clamp32(int64_t(b.x) + b.sizex), Clamp32(int64_t(b.y) + b.sizey)}; }

bool PointBounds(const CPath& p, CRect* bounds)
{
    if (p.points.empty())
        return false;
    CRect r(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (const CPathPoint& pt : p.points) {
        r.left = std::min(r.left, pt.x);
        r.top = std::min(r.top, pt.y);
        r.right = std::max(r.right, pt.x);
        r.bottom = std::max(r.bottom, pt.y);
    }
    *bounds = r;
    return true;
}

namespace {

// What an object covers on the map, right and bottom excluded and never empty: a sprite without
// an image is its reference point, a box takes in its edges, a path its points' bounds.
CRect Area(const CCharSet& definitions, const CSprite& s)
{
    if (const CCharacter* image = SpriteImage(definitions, s))
        if (CRect r = SpriteRect(s, *image); !r.IsRectEmpty())
            return r;
    return {s.x, s.y, Clamp32(int64_t(s.x) + 1), Clamp32(int64_t(s.y) + 1)};
}

CRect Area(const CBox& b)
{
    CRect r = BoxRect(b);
    r.NormalizeRect();
    return {r.left, r.top, Clamp32(int64_t(r.right) + 1), Clamp32(int64_t(r.bottom) + 1)};
}

CRect Area(const CPath& p)
{
    CRect r;
    if (!PointBounds(p, &r))
        return {0, 0, 1, 1};   // a path without points stands at the origin
    return {r.left, r.top, Clamp32(int64_t(r.right) + 1), Clamp32(int64_t(r.bottom) + 1)};
}

}  // namespace

CRect CFrame::SelectedArea(const CCharSet& definitions) const
{
    CRect area;
    for (const CSprite& s : sprites)
        if (s.selected)
            Include(area, Area(definitions, s));
    for (const CBox& b : boxes)
        if (b.selected)
            Include(area, Area(b));
    for (const CPath& p : paths)
        if (p.selected)
            Include(area, Area(p));
    return area;
}

CRect CFrame::SelectInRect(const CCharSet& definitions, const CRect& r)
{
    CRect area;
    for (CSprite& s : sprites)
        if (const CCharacter* image = SpriteImage(definitions, s); image && !s.selected && Inside(SpriteRect(s, *image), r)) {
            s.selected = true;
            Include(area, Area(definitions, s));
        }
    for (CBox& b : boxes)
        if (!b.selected && Inside(BoxRect(b), r)) {
            b.selected = true;
            Include(area, Area(b));
        }
    for (CPath& p : paths)
        if (CRect bounds; !p.selected && PointBounds(p, &bounds) && Inside(bounds, r)) {
            p.selected = true;
            Include(area, Area(p));
        }
    return area;
}

CRect CFrame::MoveSelection(const CCharSet& definitions, int dx, int dy)
{
    CRect area;
    if (dx == 0 && dy == 0)
        return area;
    auto move = [&](int32_t& x, int32_t& y) {
        x = static_cast<int32_t>(int64_t(x) + dx);
        y = static_cast<int32_t>(int64_t(y) + dy);
    };
    for (CSprite& s : sprites)
        if (s.selected) {
            Include(area, Area(definitions, s));
            move(s.x, s.y);
            Include(area, Area(definitions, s));
        }
    for (CBox& b : boxes)
        if (b.selected) {
            Include(area, Area(b));
            move(b.x, b.y);
            Include(area, Area(b));
        }
    for (CPath& p : paths)
        if (p.selected && !p.points.empty()) {
            Include(area, Area(p));
            for (CPathPoint& pt : p.points)
                move(pt.x, pt.y);
            Include(area, Area(p));
        }
    return area;
}

CRect CFrame::DeleteSelection(const CCharSet& definitions)
{
    CRect area = SelectedArea(definitions);
    // A point selected on its own takes its path's bounds with it.
    for (const CPath& p : paths)
        if (!p.selected && std::any_of(p.points.begin(), p.points.end(), [](const CPathPoint& pt) { return pt.selected; }))
            Include(area, Area(p));
    EraseSelected(sprites);
    EraseSelected(boxes);
    EraseSelected(paths);
    for (CPath& p : paths)
        EraseSelected(p.points);
    return area;
}

CRect CFrame::MirrorSelection(const CCharSet& definitions, Axis axis)
{
    // The bounds of an empty selection mean nothing: there is nothing to mirror.
    if (!FirstSelected())
        return {};
    const bool across = axis == Axis::LeftRight;
    const CRect bounds = SelectionBounds();
    const int64_t e = across ? int64_t(bounds.left) + bounds.right : int64_t(bounds.top) + bounds.bottom;
    CRect area = SelectedArea(definitions);
    for (CSprite& s : sprites)
        if (s.selected) {
            (across ? s.x : s.y) = Reflect(e, across ? s.x : s.y);
            s.special ^= across ? CMapCell::kHFlip : CMapCell::kVFlip;
        }
    for (CBox& b : boxes)
        if (b.selected) {
            if (across) {
                b.x = Reflect(e, int64_t(b.x) + b.sizex);
                b.offsetx = Reflect(b.sizex, b.offsetx);
            } else {
                b.y = Reflect(e, int64_t(b.y) + b.sizey);
                b.offsety = Reflect(b.sizey, b.offsety);
            }
        }
    for (CPath& p : paths)
        if (p.selected)
            for (CPathPoint& pt : p.points)
                (across ? pt.x : pt.y) = Reflect(e, across ? pt.x : pt.y);
    Include(area, SelectedArea(definitions));
    return area;
}

CRect CFrame::StepSelectedNumbers(const CCharSet& definitions, int amount)
{
    CRect area;
    for (CSprite& s : sprites)
        if (s.selected) {
            const int32_t stepped = StepNumber(s.objdefn, amount);
            if (stepped == s.objdefn)
                continue;
            Include(area, Area(definitions, s));   // the image before and after
            s.objdefn = stepped;
            Include(area, Area(definitions, s));
        }
    for (CBox& b : boxes)
        if (b.selected && StepNumber(b.type, amount) != b.type) {
            b.type = StepNumber(b.type, amount);
            Include(area, Area(b));
        }
    for (CPath& p : paths)
        if (p.selected && StepNumber(p.type, amount) != p.type) {
            p.type = StepNumber(p.type, amount);
            Include(area, Area(p));
        }
    return area;
}

CRect CFrame::AddSprite(const CCharSet& definitions, CSprite sprite)
{
    CRect area = SelectedArea(definitions);
    SetSelection(false, false, false);
    sprite.selected = true;
    Include(area, Area(definitions, sprite));
    sprites.push_back(std::move(sprite));
    return area;
}

CRect CFrame::AddBox(const CCharSet& definitions, CBox box)
{
    CRect area = SelectedArea(definitions);
    SetSelection(false, false, false);
    box.selected = true;
    Include(area, Area(box));
    boxes.push_back(std::move(box));
    return area;
}

int CAnimation::InsertFrame(int at)
{
    // An object map whose last frame was deleted gets a first frame again, or it could never be
    // edited any more.
    const int count = int(frames.size());
    if (at < 0 || at > count || (at == count && count > 0))
        return -1;
    frames.insert(frames.begin() + at, CFrame());
    return at;
}

int CAnimation::DeleteFrame(int at)
{
    if (at < 0 || at >= int(frames.size()))
        return -1;
    frames.erase(frames.begin() + at);
    return at > 0 && at >= int(frames.size()) ? at - 1 : at;
}

// Animations.

CAnimation::CAnimation() : CDataObject(GUID{}, kTypeAnimation) {}

HRESULT CAnimation::WriteXml(CXmlWriter& w)
{
    w.BeginElement("Animation");
    w.WriteInt("gridx", gridx);
    w.WriteInt("gridy", gridy);
    w.WriteDouble("speed", speed);
    w.WritePath("background", background.Join());
    w.BeginList("SpriteDefnFiles", int(spriteFiles.size()));
    for (const CFilePath& file : spriteFiles)
        w.WritePath("spritefile", file.Join());
    w.EndElement("SpriteDefnFiles");
    if (ColoursEdited())
        palette.WriteXml(w);
    WriteList(w, "Frames", frames);
    w.EndElement("Animation");
    return S_OK;
}

HRESULT CAnimation::ReadXml(CXmlReader& r)
{
    r.OpenElement("Animation");
    gridx = r.ReadInt("gridx", 0);
    gridy = r.ReadInt("gridy", 0);
    speed = r.ReadDouble("speed", 0);
    background.Split(r.ReadPath("background"));
    int n = r.OpenList("SpriteDefnFiles");
    spriteFiles.clear();
    for (int i = 0; i < n; ++i)
        spriteFiles.emplace_back(r.ReadPath("spritefile"));
    r.CloseElement("SpriteDefnFiles");
    palette = CPaletteData();
    palette.ReadXml(r);   // empty unless the colours were edited here
    ReadList(r, "Frames", frames);
    r.CloseElement("Animation");
    return S_OK;
}

HRESULT CAnimation::SaveFile(const CFilePath& path)
{
    return SaveByExtension(*this, AnimationFormats(), path);
}

HRESULT CAnimation::LoadFile(const CFilePath& path)
{
    HRESULT hr = LoadByExtension(*this, AnimationFormats(), path);
    // The background opens as a layer of its own, or not at all: the user is told which.
    if (SUCCEEDED(hr))
        NoteIfMissing(background);
    return hr;
}

bool CAnimation::ColoursEdited() const
{
    return !SameColours(palette, spritePalette);
}

HRESULT CAnimation::LoadSpriteDefinitions()
{
    definitions.characters.clear();
    // One open for all the sprite files, so that together they are held to one allowance, and a
    // file named many times is read once.
    return RunLoad(filePath, [&] {
    for (size_t i = 0; i < spriteFiles.size(); ++i) {
        const CFilePath& file = spriteFiles[i];
        bool add = i > 0;
        NoteIfMissing(file);
        // A sprite file that leads back to one being loaded further up is left out, not followed.
        CLoadGuard guard(file);
        if (!guard.Entered())
            continue;
        if (file.ExtensionIs(".box"))
            definitions.LoadFromBox(file, &palette, add);
        else if (file.ExtensionIs(".pxp"))
            LoadPxpFile(definitions, file, &palette, add);
        else if (!add && IsBitmapExtension(file))
            // Cut on the picture's grid; its colours become the definitions' colours, or sprites
            // cut from a picture would be drawn through whatever palette was there before.
            definitions.LoadFromBitmap(file, &palette, false);
    }
    spritePalette = palette;
    return S_OK;  // a file that cannot be read only leaves fewer definitions
    });
}
