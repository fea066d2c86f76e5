// The layers of a map made in the map editors, and the layers a console map makes for them.
#include "model/maplayers.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>

#include "canvas/canvas.h"
#include "formats/tmx.h"
#include "io/binaryfile.h"
#include "io/hostfile.h"
#include "io/wstring.h"
#include "model/charset.h"
#include "model/limits.h"
#include "model/loadcontext.h"
#include "model/loaderror.h"
#include "model/map.h"
#include "model/objectmap.h"
#include "model/typeregistry.h"

namespace {

// A sheet with fewer tiles than this is one row just as wide as its tiles; 20 tiles make two rows,
// the second holding four.
constexpr int kSheetColumns = 16;  // tiles a row in the tileset pictures written for block sets

// The extension is just the last suffix, so for "cave.tmx.gz" the name still ends in ".tmx". The
// length test asks for at least one character before that ending.
bool IsGzippedTmx(const CFilePath& path)
{
    if (!path.ExtensionIs(std::string_view(".gz")))
        return false;
    const std::string name = Narrow(path.name);
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".tmx") == 0;
}

// Finds the root object's "type" without building the document: the map editors write it last.
struct CRootType : nlohmann::json_sax<nlohmann::json> {
    // 1 while directly inside the root object, so keys and strings of nested objects and arrays
    // are passed over.
    int depth = 0;
    // Set by the root's "type" key and cleared by the next value or container, so a "type" that
    // holds a number or an object leaves `type` empty.
    bool atType = false;
    bool schema = false;
    std::string type;
    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t& v) override
    {
        // Returning false from a handler ends the parse, which is how a large file is left early
        // once the answer is known.
        if (atType && depth == 1) {
            type = v;
            return false;  // found: stop reading
        }
        return Value();
    }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { ++depth; atType = false; return true; }
    // False at the close of the root object, as nothing after it can matter.
    bool end_object() override { --depth; return depth > 0; }
    bool start_array(std::size_t) override { ++depth; atType = false; return true; }
    bool end_array() override { --depth; return true; }
    bool key(string_t& k) override
    {
        atType = depth == 1 && k == "type";
        if (depth == 1 && k == "schema")
            schema = true;
        // A root "schema" key settles the question too, so the scan stops there.
        return !schema;
    }
    // Malformed text ends the scan without an exception; `type` keeps what was found, which is
    // nothing if the error came before it.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
    bool Value() { atType = false; return true; }
};

// A ".json" file is a map of the map editors when its root object's "type" is "map"; the
// program's own JSON forms name their "schema" and are not.
bool JsonHoldsMap(const CFilePath& path)
{
    CBinaryFile file;
    if (FAILED(file.OpenRead(path.Join(), 1 << 16)))
        return false;
    const int64_t n = file.Length();
    // The upper limit of 256 MiB also keeps the cast of the length to int within range.
    if (n <= 0 || n > (int64_t(1) << 28))
        return false;
    std::string bytes(size_t(n), '\0');
    file.ReadBlock(reinterpret_cast<uint8_t*>(bytes.data()), int(n));
    file.Close();
    CRootType sax;
    // The result is ignored because a scan stopped on purpose also reports false; the fields of
    // `sax` carry the answer. The last argument turns off the check for text after the root value.
    nlohmann::json::sax_parse(bytes, &sax, nlohmann::json::input_format_t::json, false);
    return !sax.schema && sax.type == "map";
}

// Goes by the extension alone, so it also serves for a file that is about to be written and need
// not exist yet.
bool IsJson(const CFilePath& path)
{
    return path.ExtensionIs(std::string_view(".tmj")) || path.ExtensionIs(std::string_view(".json"));
}

// The palette offsets the cells of every frame use, lowest first.
std::vector<int32_t> OffsetsOf(const CMapAnimation& map)
{
    // The set drops duplicates and sorts, which fixes the order in which the tilesets are numbered
    // later.
    std::set<int32_t> offsets;
    for (const CMapData& m : map.maps)
        for (const CMapCell& c : m.cells)
            offsets.insert(c.paletteOffset);
    // A map without cells still gets offset 0, and so one sheet of its blocks.
    if (offsets.empty())
        offsets.insert(0);
    return {offsets.begin(), offsets.end()};
}

// A tileset picture of count blocks of source, each drawn with the cell's offset as the map shows it.
CTileSet SheetOf(const CBlockSource& source, const CPaletteData& palette, int32_t count, int32_t w, int32_t h,
                 int32_t offset, bool clearZero)
{
    CTileSet set;
    set.tilewidth = w;
    set.tileheight = h;
    // At least one tile, so that `columns` is not zero in the divisions below.
    set.tilecount = std::max(count, 1);
    set.columns = std::min(set.tilecount, kSheetColumns);
    // Rounded up: 20 tiles in 16 columns give (20 + 15) / 16 = 2 rows, so blocks of 8 x 8 make a
    // picture of 128 x 16.
    const int32_t rows = (set.tilecount + set.columns - 1) / set.columns;
    set.width = set.columns * w;
    set.height = rows * h;
    std::vector<uint32_t> bits(size_t(set.width) * size_t(set.height), 0);
    CCanvas canvas;
    // The canvas is laid over `bits`, so what DrawBlock draws is read back from that vector below.
    canvas.CreateOver(bits.data(), set.width, set.height);
    for (int32_t b = 0; b < count; ++b) {
        CMapCell cell;
        cell.block = b;
        cell.paletteOffset = offset;
        if (clearZero)
            cell.flags = CMapCell::kTransparent;
        // The clip rectangle is the whole picture. With 16 columns of 8 x 8 blocks, block 17 lands
        // at x = 8, y = 8.
        source.DrawBlock(canvas, 0, 0, set.width, set.height, (b % set.columns) * w, (b / set.columns) * h, cell,
                         palette);
    }
    canvas.Create(0, 0);
    set.pixels.resize(bits.size());
    // Every pixel is made opaque whatever its top byte held, so places that were not drawn, such
    // as colour index 0 under `clearZero`, come out black.
    for (size_t i = 0; i < bits.size(); ++i)
        set.pixels[i] = 0xFF000000u | (bits[i] & 0xFFFFFF);
    return set;
}

// One more than the highest number a cell uses, so that each number has a tile. A character set
// counts all its characters, used or not: cells up to 41 in a set of 64 give 64. Negative numbers
// add nothing, and the result stays between 1 and kMaxCharacters.
int32_t BlockCount(const CMapAnimation& map, const CBlockSource& source, bool attributes)
{
    int64_t count = 0;
    for (const CMapData& m : map.maps)
        for (const CMapCell& c : m.cells)
            count = std::max<int64_t>(count, int64_t(attributes ? c.attribute : c.block) + 1);
    if (auto* set = dynamic_cast<const CCharSet*>(&source))
        count = std::max<int64_t>(count, int64_t(set->characters.size()));
    return int32_t(std::clamp<int64_t>(count, 1, kMaxCharacters));
}

// An unnamed file gives an empty string, without asking the host to resolve an empty path.
std::string FullPath(const CFilePath& file)
{
    return file.name.empty() && file.extension.empty() ? std::string() : Narrow(hostfile::FullPathOnDisk(file.Join()));
}

}  // namespace

namespace {

// The index of a colour among a sprite palette of at most 256 (0 clear): a new entry while there
// is room, the nearest entry once the palette is full.
int32_t ColourIndex(uint32_t rgb, std::vector<uint32_t>& colours, std::unordered_map<uint32_t, int32_t>& index)
{
    // `index` finds exact colours quickly. It is keyed by the colour without alpha, so the caller
    // masks the top byte off first.
    if (auto it = index.find(rgb); it != index.end())
        return it->second;
    if (colours.size() < 256) {
        colours.push_back(0xFF000000u | rgb);
        index[rgb] = int32_t(colours.size() - 1);
        return int32_t(colours.size() - 1);
    }
    // The search starts at entry 1 because entry 0 is clear: an opaque pixel must not vanish for
    // being nearest to it. Distance is the sum of the squared differences of red, green and blue,
    // and a tie keeps the lower index.
    int32_t best = 1;
    int64_t bestDistance = INT64_MAX;
    for (size_t i = 1; i < colours.size(); ++i) {
        const int64_t dr = int64_t((colours[i] >> 16) & 0xFF) - int64_t((rgb >> 16) & 0xFF);
        const int64_t dg = int64_t((colours[i] >> 8) & 0xFF) - int64_t((rgb >> 8) & 0xFF);
        const int64_t db = int64_t(colours[i] & 0xFF) - int64_t(rgb & 0xFF);
        if (const int64_t d = dr * dr + dg * dg + db * db; d < bestDistance) {
            bestDistance = d;
            best = int32_t(i);
        }
    }
    return best;
}

}  // namespace

// Fills the definitions that the sprites refer to with pixels cut from the tilesets. A sprite's
// `objdefn` is the tile's global number less one, so definition n shows tile n + 1. All
// definitions share one palette, gathered as the pixels are met.
void MakeTileSprites(const CTileSets& sets, CAnimation& objects)
{
    int64_t highest = -1;
    for (const CFrame& f : objects.frames)
        for (const CSprite& sprite : f.sprites)
            highest = std::max<int64_t>(highest, sprite.objdefn);
    // Tested before the resize below, so a huge tile number in a file makes no definitions at all
    // instead of an enormous vector.
    if (highest < 0 || highest >= kMaxCharacters)
        return;
    std::vector<uint32_t> colours = {0};         // index 0 is clear
    std::unordered_map<uint32_t, int32_t> index;  // by colour
    objects.definitions.characters.resize(size_t(highest) + 1);
    for (const CFrame& f : objects.frames)
        for (const CSprite& sprite : f.sprites) {
            if (sprite.objdefn < 0)
                continue;
            CCharacter& c = objects.definitions.characters[size_t(sprite.objdefn)];
            const int64_t gid = int64_t(sprite.objdefn) + 1;
            const CTileSet* set = sets.SetOf(gid);
            // Many sprites may show the same tile; one that already has its pixels is not cut out
            // again. A number that no set covers, or a set without a picture, leaves the
            // definition as it is.
            if (c.HasPixels() || !set || set->columns <= 0 || set->pixels.empty())
                continue;
            const int64_t local = gid - set->firstgid;
            if (set->tilecount > 0 && local >= set->tilecount)
                continue;
            // Margin surrounds the picture and spacing separates its tiles. With margin 2, spacing
            // 1, 4 columns and tiles of 16 x 16, local tile 5 is in column 1 of row 1, so it
            // starts at x = 2 + 17 = 19 and y = 19.
            const int64_t sx = set->margin + (local % set->columns) * (int64_t(set->tilewidth) + set->spacing);
            const int64_t sy = set->margin + (local / set->columns) * (int64_t(set->tileheight) + set->spacing);
            SpendOnLoad(int64_t(set->tilewidth) * set->tileheight);
            c.Resize(set->tilewidth, set->tileheight, 8);
            // Drawn from its bottom-left corner, as the map editors place a tile object.
            c.offsety = set->tileheight;
            for (int y = 0; y < set->tileheight; ++y)
                for (int x = 0; x < set->tilewidth; ++x) {
                    // A tile may reach past the edge of its picture; that part is skipped, as
                    // reading it would run into the next row or past the vector.
                    if (sx + x >= set->width || sy + y >= set->height)
                        continue;
                    const uint32_t p = set->pixels[size_t(sy + y) * size_t(set->width) + size_t(sx + x)];
                    // A palette index has no partial transparency, so a pixel less than half
                    // opaque is left unset and the others count as solid.
                    if ((p >> 24) < 128)
                        continue;
                    c.SetPixel(x, y, ColourIndex(p & 0xFFFFFF, colours, index));
                }
        }
    // Set after the loops because `colours` grows until the last pixel has been looked up.
    objects.palette.SetColours(int(colours.size()), colours.data());
}

// Layers are searched in their order and the first match wins; an empty name matches any tile
// layer that has a map. The pointer goes into `layers`, so adding or removing layers can
// invalidate it.
const CStackLayer* CMapLayers::TileLayer(const std::string& name) const
{
    for (const CStackLayer& l : layers)
        if (l.kind == CStackLayer::Kind::Tiles && l.map && (name.empty() || l.name == name))
            return &l;
    return nullptr;
}

// A ".tmj" file is accepted by its extension, but a ".json" file may hold anything and is scanned.
// The extension is tested first, so other files are not opened.
bool IsMapLayersFile(const CFilePath& path)
{
    if (path.ExtensionIs(std::string_view(".tmx")) || path.ExtensionIs(std::string_view(".tmj")) || IsGzippedTmx(path))
        return true;
    return path.ExtensionIs(std::string_view(".json")) && JsonHoldsMap(path);
}

// Whatever is not JSON goes to the TMX reader, the gzipped form included, so callers test with
// IsMapLayersFile beforehand.
HRESULT LoadMapLayers(CMapLayers& layers, const CFilePath& path)
{
    return IsJson(path) ? LoadTmj(layers, path) : LoadTmx(layers, path);
}

// The form follows the target's extension, not the file the layers came from, so layers read from
// TMX can be written as JSON.
HRESULT SaveMapLayers(const CMapLayers& layers, const CFilePath& path)
{
    return IsJson(path) ? SaveTmj(layers, path) : SaveTmx(layers, path);
}

namespace {

// The top bits of a global tile number hold the flips of that one use of the tile; the low bits
// name the tile.
constexpr uint32_t kTileFlipH = 0x80000000u;
constexpr uint32_t kTileFlipV = 0x40000000u;

// Each kind has its own list in a CFrame, so objects are matched up kind by kind.
enum class ObjectKind { Box, Sprite, Path };

// As the reader sorts an object element into boxes, sprites and paths.
ObjectKind KindOfNode(const CXmlNode& o)
{
    // The order of the tests matters: a polygon or polyline decides first, then a point or a tile
    // number, and what remains, an ellipse for instance, counts as a box. If this differed from
    // the reader's sorting, elements would be paired with the wrong objects.
    if (o.Child("polygon") || o.Child("polyline"))
        return ObjectKind::Path;
    return o.Child("point") || o.Attribute("gid") ? ObjectKind::Sprite : ObjectKind::Box;
}

void SetAttribute(CXmlNode& n, const std::string& key, const std::string& value)
{
    // An existing attribute is changed where it stands, so the element keeps its attribute order.
    for (auto& [k, v] : n.attributes)
        if (k == key) {
            v = value;
            return;
        }
    n.attributes.emplace_back(key, value);
}

bool Same(const CBox& a, const CBox& b)
{
    return a.x == b.x && a.y == b.y && a.sizex == b.sizex && a.sizey == b.sizey;
}
bool Same(const CSprite& a, const CSprite& b)
{
    // Only the two low bits of `special` are compared, the vertical and horizontal flips that
    // Place writes into the tile number.
    return a.x == b.x && a.y == b.y && a.objdefn == b.objdefn && (a.special & 3) == (b.special & 3);
}
bool Same(const CPath& a, const CPath& b)
{
    // The form with both ends also compares the lengths, so a path with a point added or removed
    // is not the same.
    return std::equal(a.points.begin(), a.points.end(), b.points.begin(), b.points.end(),
                      [](const CPathPoint& p, const CPathPoint& q) { return p.x == q.x && p.y == q.y; });
}

// The element takes the object's place, size, tile and points; everything else of it stays.
void Place(CXmlNode& n, const CBox& b)
{
    SetAttribute(n, "x", std::to_string(b.x));
    SetAttribute(n, "y", std::to_string(b.y));
    SetAttribute(n, "width", std::to_string(b.sizex));
    SetAttribute(n, "height", std::to_string(b.sizey));
}
void Place(CXmlNode& n, const CSprite& s)
{
    SetAttribute(n, "x", std::to_string(s.x));
    SetAttribute(n, "y", std::to_string(s.y));
    // A sprite without a definition shows no tile, so it is written as a point object.
    if (s.objdefn < 0) {
        if (!n.Child("point"))
            n.children.push_back(CXmlNode{"point", {}, {}, {}});
        return;
    }
    // The other bits of the old id (the diagonal turn) stay.
    const std::string* old = n.Attribute("gid");
    const uint32_t kept = old ? uint32_t(std::strtoul(old->c_str(), nullptr, 10)) & 0x30000000u : 0;
    // Definitions count from 0 and tile numbers from 1. Definition 4 with `special` 2 becomes 5 |
    // 0x80000000, written as 2147483653.
    const uint32_t gid = (uint32_t(s.objdefn) + 1) | kept | (s.special & 1 ? kTileFlipV : 0) | (s.special & 2 ? kTileFlipH : 0);
    SetAttribute(n, "gid", std::to_string(gid));
    // With a tile number the object is a tile, so the mark of a point object goes.
    std::erase_if(n.children, [](const CXmlNode& c) { return c.name == "point"; });
}
void Place(CXmlNode& n, const CPath& p)
{
    // Without a first point there is nothing to measure from, so the element stays as it was.
    if (p.points.empty())
        return;
    SetAttribute(n, "x", std::to_string(p.points[0].x));
    SetAttribute(n, "y", std::to_string(p.points[0].y));
    std::string points;
    // Points are stored relative to the first one, which is the object's position: (10,20) and
    // (30,25) give x 10, y 20 and the points "0,0 20,5".
    for (const CPathPoint& q : p.points)
        points += (points.empty() ? "" : " ") + std::to_string(q.x - p.points[0].x) + "," + std::to_string(q.y - p.points[0].y);
    bool found = false;
    // A closed polygon stays a polygon and a polyline stays open, since only the points change; a
    // new element gets a polyline.
    for (CXmlNode& c : n.children)
        if (c.name == "polygon" || c.name == "polyline") {
            SetAttribute(c, "points", points);
            found = true;
        }
    if (!found)
        n.children.push_back(CXmlNode{"polyline", {{"points", points}}, {}, {}});
}

// Lines the edited objects up with those read (a one-step look-ahead diff, linear in their number):
// each element read gets what replaces it (itself, itself moved, or nothing), and the objects with
// no element read come after.
template <class T>
void Merge(const std::vector<T>& read, const std::vector<T>& edited, const std::vector<const CXmlNode*>& nodes,
           std::vector<std::vector<CXmlNode>>& replacing, std::vector<CXmlNode>& added, int64_t& nextId)
{
    size_t i = 0, j = 0;
    // Objects and elements are paired by position, so the walk ends with the shorter of the two
    // lists.
    const size_t n = std::min(read.size(), nodes.size());
    while (i < n && j < edited.size()) {
        // An unchanged object gets its element back as read, with its name, properties and number
        // formatting intact.
        if (Same(read[i], edited[j])) {
            replacing[i].push_back(*nodes[i]);
            ++i;
            // The object read matches the next edited one, so the current edited one was put in
            // before it and becomes a new element.
            ++j;
        } else if (j + 1 < edited.size() && Same(read[i], edited[j + 1])) {
            CXmlNode fresh{"object", {{"id", std::to_string(nextId++)}}, {}, {}};
            Place(fresh, edited[j++]);
            // Read A B C against edited A C: A matches, then B differs but the next one read, C,
            // matches, so B's list stays empty and B is dropped from the file. Then C matches C.
            added.push_back(std::move(fresh));
        } else if (i + 1 < n && Same(read[i + 1], edited[j])) {
            ++i;  // deleted
        } else {
            // Neither neighbour matches, so the object counts as changed in place: the element
            // keeps its id and other content and takes the new position. Two adjacent edits at
            // once may thus be paired as changes.
            CXmlNode moved = *nodes[i];
            Place(moved, edited[j++]);
            replacing[i].push_back(std::move(moved));
            ++i;
        }
    }
    // Elements still unvisited when the edited list ends keep an empty list and so are dropped;
    // edited objects still left over here are new.
    for (; j < edited.size(); ++j) {
        CXmlNode fresh{"object", {{"id", std::to_string(nextId++)}}, {}, {}};
        Place(fresh, edited[j]);
        added.push_back(std::move(fresh));
    }
}

// The layer's objects in the layer's own pixels, as the file holds them.
CFrame Unshifted(const CFrame& frame, int32_t dx, int32_t dy)
{
    // The inverse of adding the layer's offset: with an offset of 16, a box at x = 40 in the map
    // is at 24 in the layer.
    CFrame f = frame;
    for (CBox& b : f.boxes) {
        b.x -= dx;
        b.y -= dy;
    }
    for (CSprite& s : f.sprites) {
        s.x -= dx;
        s.y -= dy;
    }
    for (CPath& p : f.paths)
        for (CPathPoint& q : p.points) {
            q.x -= dx;
            q.y -= dy;
        }
    return f;
}

void PutObjectsBack(CMapLayers& layers, CStackLayer& layer, const CFrame& editedInMap)
{
    // Without the element read from the file or the objects made from it there is nothing to
    // compare against, and the layer is left alone.
    if (!layer.source || !layer.objects || layer.objects->frames.empty())
        return;
    // Object ids are unique across the whole map, not per layer, so the first free one is found
    // over the elements of all layers.
    int64_t nextId = 1;
    for (const CStackLayer& l : layers.layers)
        if (l.source)
            for (const CXmlNode& o : l.source->children)
                if (o.name == "object")
                    nextId = std::max<int64_t>(nextId, std::strtoll(o.Text("id", "0").c_str(), nullptr, 10) + 1);
    const CFrame edited = Unshifted(editedInMap, layer.offsetx, layer.offsety);
    const CFrame& read = layer.objects->frames.front();
    // These pointers go into the children of `layer.source`, which therefore must stay unchanged
    // until the merges are done.
    std::vector<const CXmlNode*> boxes, sprites, paths;
    for (const CXmlNode& o : layer.source->children)
        if (o.name == "object")
            (KindOfNode(o) == ObjectKind::Box ? boxes : KindOfNode(o) == ObjectKind::Sprite ? sprites : paths).push_back(&o);
    std::vector<std::vector<CXmlNode>> forBoxes(boxes.size()), forSprites(sprites.size()), forPaths(paths.size());
    std::vector<CXmlNode> added;
    // The same `nextId` runs through all three merges, so new boxes, sprites and paths do not
    // share an id.
    Merge(read.boxes, edited.boxes, boxes, forBoxes, added, nextId);
    Merge(read.sprites, edited.sprites, sprites, forSprites, added, nextId);
    Merge(read.paths, edited.paths, paths, forPaths, added, nextId);
    // The group is rebuilt in a copy because the old one is still being read, and may be shared
    // with other holders of the pointer.
    auto group = std::make_shared<CXmlNode>(*layer.source);
    group->children.clear();
    // One counter per kind. The children are walked in the same order and sorted by the same test
    // as above, so the nth box finds the nth entry of `forBoxes`. Other children, such as the
    // properties, keep their place.
    size_t b = 0, s = 0, p = 0;
    for (const CXmlNode& o : layer.source->children) {
        if (o.name != "object") {
            group->children.push_back(o);
            continue;
        }
        const ObjectKind kind = KindOfNode(o);
        std::vector<CXmlNode>& with = kind == ObjectKind::Box ? forBoxes[b++] : kind == ObjectKind::Sprite ? forSprites[s++] : forPaths[p++];
        for (CXmlNode& n : with)
            group->children.push_back(std::move(n));
    }
    for (CXmlNode& n : added)
        group->children.push_back(std::move(n));
    layer.source = std::move(group);
}

}  // namespace

// Reads `from` afresh, replaces the objects of one layer by the first frame of `objects`, and
// writes everything to `path`. With null `objects`, no frames or no object layer of that name, the
// layers are written as read.
HRESULT SaveMapLayersOf(const CFilePath& from, const CFilePath& path, const CAnimation* objects, const std::string& layerName)
{
    CMapLayers layers;
    {
        // The load context ends with this block, before the save begins. A failed load returns
        // here, with `path` not yet written.
        CLoadContext context;
        if (HRESULT hr = LoadMapLayers(layers, from); FAILED(hr))
            return hr;
    }
    if (objects && !objects->frames.empty())
        for (CStackLayer& l : layers.layers)
            if (l.kind == CStackLayer::Kind::Objects && l.name == layerName) {
                // The first object layer of that name takes the objects; later ones with the same
                // name stay as they are.
                PutObjectsBack(layers, l, objects->frames.front());
                break;
            }
    return SaveMapLayers(layers, path);
}

// The frames are copied, so editing them in one map leaves the other alone, but both maps hold the
// same block and attribute sources. `filePath`, `layerName`, `layersFile` and `layersInFile` are
// not among the fields set here.
void CopyMapAnimation(CMapAnimation& to, const CMapAnimation& from)
{
    to.systemtype = from.systemtype;
    to.grid1x = from.grid1x;
    to.grid1y = from.grid1y;
    to.grid2x = from.grid2x;
    to.grid2y = from.grid2y;
    to.maps = from.maps;
    to.palette = from.palette;
    to.blockSource = from.blockSource;
    to.attributeSource = from.attributeSource;
    to.attributePalette = from.attributePalette;
    to.extraFilePath = from.extraFilePath;
    to.speed = from.speed;
    to.offsetx = from.offsetx;
    to.offsety = from.offsety;
    to.opacity = from.opacity;
    to.background = from.background;
}

HRESULT MapOfLayer(const CMapLayers& layers, const std::string& name, CMapAnimation& map)
{
    const CStackLayer* layer = layers.TileLayer(name);
    if (!layer)
        return RefuseFile(name.empty() ? std::string("the map has no tile layer") : "the map has no tile layer \"" + name + "\"");
    // The map keeps its own path, which the warning below is noted under.
    const CFilePath path = map.filePath;
    CopyMapAnimation(map, *layer->map);
    map.filePath = path;
    std::string others;
    int count = 0;
    // Compared by address, so another tile layer with the same name as the one taken is still
    // listed as left out.
    for (const CStackLayer& l : layers.layers)
        if (&l != layer && l.kind == CStackLayer::Kind::Tiles) {
            others += (others.empty() ? "\"" : ", \"") + l.name + "\"";
            ++count;
        }
    // Leaving layers out is a warning, not a failure: the map is complete and the result is S_OK.
    if (count > 0)
        NoteLoadWarning(map.filePath, std::string("only the layer \"") + layer->name + "\" is taken; " +
                                          (count == 1 ? "the layer " : "the layers ") + others +
                                          (count == 1 ? " is" : " are") + " left out (convert --layer NAME takes another)");
    return S_OK;
}

CMapLayers MapLayersOf(const CMapAnimation& map, const std::string& layerName)
{
    CMapLayers out;
    // Frames may differ in size, so the document takes the largest width and the largest height
    // among them.
    for (const CMapData& m : map.maps) {
        out.width = std::max(out.width, m.sizex);
        out.height = std::max(out.height, m.sizey);
    }
    CStackLayer layer;
    layer.name = layerName.empty() ? "Map" : layerName;
    layer.offsetx = map.offsetx;
    layer.offsety = map.offsety;
    layer.opacity = map.opacity;
    // The writers take the map through a pointer that owns nothing: the map outlives them.
    layer.map = std::shared_ptr<CMapAnimation>(std::shared_ptr<void>(), const_cast<CMapAnimation*>(&map));

    // This path returns early: the tilesets already have their pictures and numbers, so no sheets
    // are drawn and no properties are added.
    if (auto sets = std::dynamic_pointer_cast<CTileSets>(map.blockSource)) {
        // A map read from the map editors' file goes back with its own tilesets.
        out.tilesets = sets;
        out.tilewidth = sets->grid2x;
        out.tileheight = sets->grid2y;
        out.layers.push_back(std::move(layer));
        return out;
    }

    // At least 1, so the sheets drawn below have a size even for a map with no grid set.
    out.tilewidth = std::max(map.grid2x, 1);
    out.tileheight = std::max(map.grid2y, 1);
    if (const CSystemRecord* system = TypeRegistry().FindSystem(map.systemtype))
        SetProperty(out.properties, "system", system->name);
    for (auto [name, value] : {std::pair{"grid1x", map.grid1x}, {"grid1y", map.grid1y}, {"grid2x", map.grid2x},
                               {"grid2y", map.grid2y}})
        SetProperty(out.properties, name, std::to_string(value), "int");
    char speed[32];
    // Seventeen significant digits bring any double back exactly, while 15.0 is still written as
    // "15".
    std::snprintf(speed, sizeof speed, "%.17g", map.speed);
    SetProperty(out.properties, "speed", speed, "float");
    SetProperty(out.properties, "blockfile", map.blockSource ? FullPath(map.blockSource->filePath) : std::string(), "file");
    if (map.attributeSource && !map.attributeSource->filePath.name.empty())
        SetProperty(out.properties, "attributefile", FullPath(map.attributeSource->filePath), "file");
    if (!map.extraFilePath.name.empty())
        SetProperty(out.properties, "extrafile", FullPath(map.extraFilePath), "file");
    std::string colours;
    for (int32_t i = 0; i < map.palette.count; ++i) {
        // Six hexadecimal digits and the terminator; the mask removes the alpha byte, which would
        // need two more.
        char word[8];
        std::snprintf(word, sizeof word, "%06x", map.palette.ColourAt(i) & 0xFFFFFF);
        colours += (i ? " " : "") + std::string(word);
    }
    if (!colours.empty())
        SetProperty(out.properties, "colours", colours);

    out.tilesets = std::make_shared<CTileSets>();
    out.tilesets->grid1x = out.tilesets->grid2x = out.tilewidth;
    out.tilesets->grid1y = out.tilesets->grid2y = out.tileheight;
    // Tile number 0 means an empty cell in these files, so the first set starts at 1.
    int32_t firstgid = 1;
    if (map.blockSource) {
        const int32_t count = BlockCount(map, *map.blockSource, false);
        // One copy of the blocks per sub-palette the cells use, each drawn with it.
        for (int32_t offset : OffsetsOf(map)) {
            CTileSet set = SheetOf(*map.blockSource, map.palette, count, out.tilewidth, out.tileheight, offset, false);
            set.name = offset == 0 ? std::string("blocks") : "blocks+" + std::to_string(offset);
            set.firstgid = firstgid;
            SetProperty(set.properties, "paletteoffset", std::to_string(offset), "int");
            // The sets take consecutive ranges of numbers. With 64 blocks and offsets 0 and 16,
            // the sets start at 1 and 65, and block 5 with offset 16 is tile 70.
            firstgid += set.tilecount;
            out.tilesets->sets.push_back(std::move(set));
        }
    }
    bool attributes = false;
    for (const CMapData& m : map.maps)
        for (const CMapCell& c : m.cells)
            attributes = attributes || c.attribute != 0;
    // The attribute tiles are added only when some cell has a non-zero attribute. They are
    // numbered after the last block set and drawn with offset 0 at the size of the map's tiles.
    if (attributes && map.attributeSource) {
        const int32_t count = BlockCount(map, *map.attributeSource, true);
        CTileSet set = SheetOf(*map.attributeSource, map.attributePalette, count, out.tilewidth, out.tileheight, 0, true);
        set.name = "attributes";
        set.firstgid = firstgid;
        SetProperty(set.properties, "attributes", "true", "bool");
        out.tilesets->sets.push_back(std::move(set));
    }
    out.layers.push_back(std::move(layer));
    return out;
}
