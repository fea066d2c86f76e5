// The tilesets of a map made in the map editors, drawn tile by tile with their clear pixels.
#include "model/tilesets.h"

#include <algorithm>
#include <charconv>

#include "formats/png.h"
#include "model/bitmap.h"
#include "model/limits.h"
#include "model/loadcontext.h"
#include "model/loaderror.h"
#include "model/palette.h"
#include "model/typeregistry.h"

namespace {

// Rounds towards minus infinity where plain division rounds towards zero: -7 by 2 gives -4, not
// -3. Pixels left of or above the origin depend on this; b must not be 0.
int64_t FloorDiv(int64_t a, int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

int64_t CeilDiv(int64_t a, int64_t b)
{
    return -FloorDiv(-a, b);
}

// a x / 255 for each byte of x, rounded as the map editor's painter rounds it.
uint32_t ByteMul(uint32_t x, uint32_t a)
{
    // Two bytes are multiplied at once, each in a 16-bit lane. The largest product, 255 x 255 =
    // 65025, still fits, so no lane carries into its neighbour.
    uint32_t t = (x & 0xFF00FF) * a;
    t = (t + ((t >> 8) & 0xFF00FF) + 0x800080) >> 8;
    t &= 0xFF00FF;
    x = ((x >> 8) & 0xFF00FF) * a;
    x = x + ((x >> 8) & 0xFF00FF) + 0x800080;
    x &= 0xFF00FF00;
    return x | t;
}

// (x a + y b) / 255 for each byte, rounded once.
uint32_t Interpolate255(uint32_t x, uint32_t a, uint32_t y, uint32_t b)
{
    // a + b must not exceed 255, or the sum of the two products can overflow its 16-bit lane.
    uint32_t t = (x & 0xFF00FF) * a + (y & 0xFF00FF) * b;
    t = (t + ((t >> 8) & 0xFF00FF) + 0x800080) >> 8;
    t &= 0xFF00FF;
    x = ((x >> 8) & 0xFF00FF) * a + ((y >> 8) & 0xFF00FF) * b;
    x = x + ((x >> 8) & 0xFF00FF) + 0x800080;
    x &= 0xFF00FF00;
    return x | t;
}

// A straight-alpha pixel laid over an opaque one at the layer's alpha (0 to 255).
uint32_t Blend(uint32_t source, uint32_t under, uint32_t layerAlpha)
{
    const uint32_t a = source >> 24;
    uint32_t premultiplied = ByteMul(source | 0xFF000000, a);
    premultiplied = (premultiplied & 0x00FFFFFF) | (a << 24);
    const uint32_t s = layerAlpha == 255 ? premultiplied : ByteMul(premultiplied, layerAlpha);
    // No channel of s exceeds its alpha, and the other term adds at most 255 less that alpha, so
    // the plain addition cannot carry between bytes.
    return (s + ByteMul(under | 0xFF000000, 255 - (s >> 24))) & 0x00FFFFFF;
}

}  // namespace

// The first match wins. The pointer goes into the vector, so adding a property may leave it
// dangling; null means absent, which differs from an empty value.
const std::string* FindProperty(const std::vector<CMapProperty>& properties, std::string_view name)
{
    for (const CMapProperty& p : properties)
        if (p.name == name)
            return &p.value;
    return nullptr;
}

// An existing entry keeps its place but takes the new type too, so leaving the type out turns it
// into a string property.
void SetProperty(std::vector<CMapProperty>& properties, const std::string& name, const std::string& value,
                 const std::string& type)
{
    for (CMapProperty& p : properties)
        if (p.name == name) {
            p.value = value;
            p.type = type;
            return;
        }
    properties.push_back({name, type, value});
}

CTileSets::CTileSets() : CBlockSource(GUID{}, kTypeFont) {}

HRESULT CTileSets::WriteXml(CXmlWriter&) { return S_OK; }
HRESULT CTileSets::ReadXml(CXmlReader&) { return S_OK; }

// Relies on sets being sorted by firstgid: the last one starting at or below gid wins. With
// firstgids 1 and 101, gid 100 falls in the first and 101 in the second. The end of a set isn't
// tested, so callers must check tilecount themselves.
const CTileSet* CTileSets::SetOf(int64_t gid) const
{
    const CTileSet* found = nullptr;
    for (const CTileSet& s : sets)
        if (s.firstgid <= gid)
            found = &s;
    return found;
}

CBlockReach CTileSets::Reach() const
{
    CBlockReach r;
    for (const CTileSet& s : sets) {
        // A tile is drawn from the cell's bottom-left, so a taller one reaches up, a wider one right.
        r.left = std::max(r.left, -s.offsetx);
        r.right = std::max(r.right, s.tilewidth - grid2x + s.offsetx);
        // With a 16-high cell, a 32-high tile and offsety 4, the tile reaches 12 above the cell
        // and 4 below it.
        r.top = std::max(r.top, s.tileheight - grid2y - s.offsety);
        r.bottom = std::max(r.bottom, s.offsety);
    }
    return r;
}

void CTileSets::DrawBlock(CCanvas& canvas, int left, int top, int right, int bottom, int x, int y,
                          const CMapCell& cell, const CPaletteData& palette) const
{
    // 256 is full opacity on the alpha scale used here. The palette goes unused because tileset
    // pixels already hold true colours.
    DrawBlockBlended(canvas, left, top, right, bottom, x, y, cell, palette, 256);
}

void CTileSets::DrawBlockBlended(CCanvas& canvas, int left, int top, int right, int bottom, int x, int y,
                                 const CMapCell& cell, const CPaletteData&, int alpha) const
{
    if (cell.block < 0 || alpha <= 0)
        return;
    const int64_t gid = int64_t(cell.block) + 1;
    const CTileSet* set = SetOf(gid);
    if (!set || set->tilewidth <= 0 || set->tileheight <= 0 || set->columns <= 0 || set->pixels.empty())
        return;
    const int64_t local = gid - set->firstgid;
    // A tilecount of 0 sets no limit here; the bounds tests in the loops then keep reads inside
    // the picture.
    if (set->tilecount > 0 && local >= set->tilecount)
        return;
    const int64_t tw = set->tilewidth, th = set->tileheight;
    // With 4 columns, 16-pixel tiles, spacing 1 and margin 1, local tile 6 is column 2 of row 1,
    // so it starts at x = 1 + 2 x 17 = 35 and y = 18.
    const int64_t sx0 = set->margin + (local % set->columns) * (tw + set->spacing);
    const int64_t sy0 = set->margin + (local / set->columns) * (th + set->spacing);
    const int64_t px = int64_t(x) + set->offsetx, py = int64_t(y) + grid2y - th + set->offsety;

    uint32_t* bits = canvas.GetBits();
    if (!bits)
        return;
    const int64_t num = canvas.GetZoomNum(), den = canvas.GetZoomDen();
    const int64_t stride = canvas.GetSize().cx;
    const int64_t width = std::min<int64_t>(int64_t(right) - left, stride);
    const int64_t height = std::min<int64_t>(int64_t(bottom) - top, canvas.GetSize().cy);
    // Device pixel d shows model pixel floor(d * den / num).
    const int64_t d0x = std::max<int64_t>(CeilDiv(px * num, den), left);
    const int64_t d1x = std::min<int64_t>(CeilDiv((px + tw) * num, den), int64_t(left) + width);
    // Rounding both edges up gives neighbouring tiles a common boundary, with neither gap nor
    // overlap. At zoom 1/2, a tile from model pixel 3 starts at device pixel 2, since device pixel
    // 1 shows model pixel 2.
    const int64_t d0y = std::max<int64_t>(CeilDiv(py * num, den), top);
    const int64_t d1y = std::min<int64_t>(CeilDiv((py + th) * num, den), int64_t(top) + height);
    const bool hflip = cell.flags & CMapCell::kHFlip, vflip = cell.flags & CMapCell::kVFlip;
    // Maps the 0 to 256 scale to 0 to 255: 128 becomes 127.
    const uint32_t layerAlpha = alpha >= 256 ? 255 : uint32_t(alpha * 255) >> 8;
    for (int64_t dy = d0y; dy < d1y; ++dy) {
        int64_t ty = FloorDiv(dy * den, num) - py;
        if (vflip)
            ty = th - 1 - ty;
        const int64_t sy = sy0 + ty;
        if (ty < 0 || ty >= th || sy < 0 || sy >= set->height)
            continue;
        const uint32_t* source = set->pixels.data() + sy * set->width;
        // Shifted by left so that dx, a device coordinate, can index the row directly.
        uint32_t* out = bits + (dy - top) * stride - left;
        for (int64_t dx = d0x; dx < d1x; ++dx) {
            int64_t tx = FloorDiv(dx * den, num) - px;
            if (hflip)
                tx = tw - 1 - tx;
            const int64_t sx = sx0 + tx;
            if (tx < 0 || tx >= tw || sx < 0 || sx >= set->width)
                continue;
            const uint32_t p = source[sx];
            if ((p >> 24) == 0)
                continue;
            if ((p >> 24) == 255 && layerAlpha == 255)
                out[dx] = p & 0x00FFFFFF;
            else if (!set->hasAlpha)
                out[dx] = Interpolate255(p, layerAlpha, out[dx], 255 - layerAlpha) & 0x00FFFFFF;
            else
                out[dx] = Blend(p, out[dx], layerAlpha);
        }
    }
}

// The failure returns come before the first write to set, so an unreadable or empty picture leaves
// it as it was.
HRESULT LoadTileSetImage(CTileSet& set, const CFilePath& picture)
{
    CBitmapData bitmap;
    HRESULT hr = bitmap.LoadFile(picture);
    if (FAILED(hr))
        return hr;
    const CCharacter& image = bitmap.image;
    if (!image.HasPixels())
        return RefuseFile("the tileset's picture holds no pixels");
    std::vector<uint8_t> alpha;
    int aw = 0, ah = 0;
    if (picture.ExtensionIs(std::string_view(".png")) && FAILED(LoadPngAlpha(picture, &alpha, &aw, &ah)))
        alpha.clear();
    // Alpha is looked up by the image's own pixel index, so a plane of another size can't be used
    // and the picture counts as opaque.
    if (!alpha.empty() && (aw != image.sizex || ah != image.sizey))
        alpha.clear();
    uint32_t key = 0;
    bool keyed = false;
    // The key counts only if all six characters parse as hexadecimal; a leading # makes seven and
    // disables it.
    if (set.trans.size() == 6) {
        auto [p, ec] = std::from_chars(set.trans.data(), set.trans.data() + 6, key, 16);
        keyed = ec == std::errc() && p == set.trans.data() + 6;
    }
    SpendOnLoad(int64_t(image.sizex) * image.sizey);
    // A colour key alone leaves this false: its pixels have alpha 0 or 255 only, which lets
    // DrawBlockBlended skip the clear ones and mix the rest in one rounding.
    set.hasAlpha = !alpha.empty();
    set.width = image.sizex;
    set.height = image.sizey;
    set.pixels.resize(size_t(image.sizex) * size_t(image.sizey));
    std::vector<int32_t> row(size_t(image.sizex));
    const bool colours = image.HoldsColours();
    for (int j = 0; j < image.sizey; ++j) {
        image.ReadRow(j, row.data());
        for (int i = 0; i < image.sizex; ++i) {
            const size_t at = size_t(j) * size_t(image.sizex) + size_t(i);
            const uint32_t rgb = (colours ? uint32_t(row[size_t(i)]) : bitmap.palette.ColourAt(row[size_t(i)])) & 0xFFFFFF;
            uint32_t a = alpha.empty() ? 255 : alpha[at];
            // The key overrides whatever alpha the PNG gave the pixel.
            if (keyed && rgb == key)
                a = 0;
            set.pixels[at] = a << 24 | rgb;
        }
    }
    // What the file leaves out follows from the picture.
    const int64_t stepX = int64_t(set.tilewidth) + set.spacing, stepY = int64_t(set.tileheight) + set.spacing;
    if (stepX > 0 && stepY > 0 && set.tilewidth > 0 && set.tileheight > 0) {
        // The last tile has no spacing after it, hence the added spacing: a 69-pixel width with
        // margin 1, spacing 1 and 16-pixel tiles gives 68 / 17 = 4 columns.
        const int64_t columns = (int64_t(set.width) - 2 * int64_t(set.margin) + set.spacing) / stepX;
        const int64_t rows = (int64_t(set.height) - 2 * int64_t(set.margin) + set.spacing) / stepY;
        // The picture decides the columns, as the map editors take it whatever the file says.
        if (columns > 0 || set.columns <= 0)
            set.columns = int32_t(std::clamp<int64_t>(columns, 0, kMaxSide));
        // A positive count from the file stands; otherwise it is columns times whole rows,
        // computed after the columns are settled.
        if (set.tilecount <= 0)
            set.tilecount = int32_t(std::clamp<int64_t>(set.columns * std::max<int64_t>(rows, 0), 0, kMaxCharacters));
    }
    return S_OK;
}
