// The save warnings: what a format cannot hold, found before anything is written.
#include "model/savewarnings.h"

#include <algorithm>
#include <utility>

#include "formats/rasterrows.h"
#include "io/wstring.h"
#include "model/bitmap.h"
#include "io/hostfile.h"
#include "model/loaderror.h"
#include "model/map.h"
#include "model/maplayers.h"
#include "model/objectmap.h"
#include "model/systemcheck.h"
#include "model/typeregistry.h"

namespace {

constexpr int kPaletteFileColours = 256;  // BMP, PCX and indexed PNG keep at most 256 entries

bool Is(const CFilePath& path, const char* extension) { return path.ExtensionIs(std::string_view(extension)); }

std::string Count(int64_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

void ObjectMapWarnings(const CAnimation& a, const CFilePath& path, CSaveWarnings& out)
{
    int64_t sprites = 0, marked = 0;
    for (const CFrame& frame : a.frames)
        for (const CSprite& s : frame.sprites) {
            ++sprites;
            if (s.special != 0 || s.paletteoffset != 0 || s.attribute != 0)
                ++marked;
        }
    // A ".frk" sprite record holds its definition, position, name and depth, nothing more.
    if (Is(path, ".frk") && marked > 0)
        out.Lost(Count(marked, "sprite has", "sprites have") +
                 " flips, palette offsets or attributes, which a \".frk\" file has no field for: they are lost");
    // Only the XML form keeps colours edited in the map: a ".frk" file is read back with the
    // sprite files' colours, and a ".box" file has none.
    if (a.ColoursEdited()) {
        if (Is(path, ".frk"))
            out.Lost("the colours edited here are not kept: a \".frk\" file takes its colours from its sprite files");
        if (Is(path, ".box"))
            out.Lost("the colours edited here are not kept: a \".box\" file keeps no colours");
    }
    // An object layer of the map editors' files has one frame.
    if (!a.layersFile.name.empty() && IsMapLayersFile(path) && a.frames.size() > 1)
        out.Lost("only the first frame of the objects is written: the map editor's object layer has one");
    if (Is(path, ".box") && sprites > 0)
        out.Lost("a \".box\" file keeps only boxes and paths: " + Count(sprites, "sprite is", "sprites are") +
                 " not written");
}

void BitmapWarnings(const CBitmapData& b, const CFilePath& path, CSaveWarnings& out)
{
    const CCharacter& image = b.image;
    const bool xml = Is(path, ".xml");
    if (!image.HoldsColours() && image.HasPixels()) {
        // Compact storage holds bytes only; wide storage may hold anything.
        int32_t lowest = 0, highest = 0;
        if (image.IsCompact()) {
            // Bytes can go past only a picture of fewer than 8 planes.
            if (image.numplanes < 8)
                highest = HighestIndex(image);
        } else {
            const auto [a, z] = std::minmax_element(image.Row32(0), image.Row32(0) + image.PixelCount());
            lowest = *a;
            highest = *z;
        }
        const int32_t* lo = &lowest;
        const int32_t* hi = &highest;
        const int64_t limit = image.numplanes <= 0 ? 1 : int64_t(1) << std::min(image.numplanes, 8);
        const std::string planes = Count(image.numplanes, "plane", "planes");
        // Every picture format here writes indexes as bytes; the program's own XML keeps them whole.
        if ((*hi > 255 || *lo < 0) && !xml)
            out.Lost("the picture of " + planes + " has pixels " + (*lo < 0 ? "below 0" : "past 255") +
                     ": only the low 8 bits of each are written");
        else if (!xml && image.numplanes < 8 && *hi >= limit)
            out.Changed("the picture of " + planes + " has pixels up to " + std::to_string(*hi) +
                        ": it is written at 8 bits");
    }
    const bool keepsFew = Is(path, ".bmp") || Is(path, ".pcx") || Is(path, ".png");
    if (keepsFew && !image.HoldsColours() && b.palette.count > kPaletteFileColours)
        out.Lost("the palette holds " + std::to_string(b.palette.count) + " colours; a \"" +
                 Narrow(path.extension) + "\" file keeps " + std::to_string(kPaletteFileColours) +
                 (Is(path, ".png") ? ", so the picture is written as true colour" : ""));
}

// A Spectrum screen keeps two colours a cell, of one brightness, of its own 15: what its check
// finds of the clash and of other colours is what the screen loses.
void ScreenWarnings(const CBitmapData& b, const CFilePath& path, CSaveWarnings& out)
{
    const CSystemRecord* spectrum = TypeRegistry().FindSystem(kSystemZXSpectrum);
    if (!Is(path, ".scr") || !spectrum || b.image.sizex != 256 || b.image.sizey != 192 || !b.image.HasPixels())
        return;
    CSystemCheck check(*spectrum);
    check.Check(b);
    const auto counts = check.ProblemCounts();
    if (const int64_t clash = counts[size_t(CheckProblemKind::ColourClash)]; clash > 0)
        out.Lost(Count(clash, "cell shows", "cells show") +
                 " more than two colours, or two of different brightness: a screen keeps two a cell, the "
                 "top-left pixel's as paper and the first other as ink");
    if (const int64_t off = counts[size_t(CheckProblemKind::ColourOffSystem)]; off > 0)
        out.Lost(Count(off, "cell shows colours", "cells show colours") +
                 " the Spectrum does not have: they become the nearest of its own");
}

// A ".tilemap" file keeps the cells alone: it reopens with the ".cgb" set of its own name, which
// holds the characters' pixels and no colours.
void TileMapPlaneWarnings(const CMapAnimation& map, const CFilePath& path, CSaveWarnings& out)
{
    if (!Is(path, ".tilemap"))
        return;
    CFilePath set = path;
    set.extension = Widen(std::string_view(".cgb"));
    if (map.blockSource && PathKey(hostfile::FullPathOnDisk(map.blockSource->filePath.Join())) !=
                               PathKey(hostfile::FullPathOnDisk(set.Join())))
        out.Lost("it reopens without this map's character set: a \".tilemap\" file takes the set \"" +
                 DisplayName(set) + "\" beside it, so save the set there");
    if (map.palette.count > 0)
        out.Lost("its " + Count(map.palette.count, "colour is", "colours are") +
                 " not kept: neither a \".tilemap\" file nor its \".cgb\" set holds colours "
                 "(a \".map\" or \".xml\" map keeps them)");
}

// A ".map" or ".blk" file packs each cell as the map's system does and keeps attributes as bytes.
void MapWarnings(const CMapAnimation& map, const CFilePath& path, CSaveWarnings& out)
{
    // One layer of a map of the map editors, written anywhere but over its own file, leaves the
    // file's other layers behind.
    if (map.layersInFile > 1 && !map.layersFile.name.empty() &&
        PathKey(hostfile::FullPathOnDisk(map.layersFile.Join())) != PathKey(hostfile::FullPathOnDisk(path.Join())))
        out.Lost("only the layer \"" + map.layerName + "\" is written; " +
                 (map.layersInFile == 2 ? std::string("the other layer of \"") + DisplayName(map.layersFile) + "\" is not"
                                        : "the other " + std::to_string(map.layersInFile - 1) + " layers of \"" +
                                              DisplayName(map.layersFile) + "\" are not"));
    // The map editors' files keep every field of a cell but the attribute without an attribute set.
    TileMapPlaneWarnings(map, path, out);
    if (!IsMapExtension(path) || IsMapLayersFile(path))
        return;
    const CSystemRecord* system = TypeRegistry().FindSystem(map.systemtype);
    int64_t unpacked = 0, attributes = 0;
    for (const CMapData& frame : map.maps)
        for (const CMapCell& cell : frame.cells) {
            CMapCell back;
            back.Unpack(cell.Pack(system), system);
            const int32_t packedFlags = CMapCell::kVFlip | CMapCell::kHFlip | CMapCell::kPriority;
            if (back.block != cell.block || back.paletteOffset != cell.paletteOffset ||
                back.flags != (cell.flags & packedFlags))
                ++unpacked;
            if (cell.attribute < 0 || cell.attribute > 255)
                ++attributes;
        }
    const std::string name = system ? system->name : std::string("an unknown system");
    if (unpacked > 0)
        out.Lost(Count(unpacked, "cell has", "cells have") +
                 " a block, palette offset, flip or priority that " + name +
                 " cells cannot pack: the file keeps only what the packing holds");
    if (attributes > 0)
        out.Lost(Count(attributes, "cell has an attribute", "cells have attributes") +
                 " outside 0 to 255, which the file keeps as one byte");
    const CSize padded = PaddedFrameSize(map);
    int64_t smaller = 0;
    for (const CMapData& frame : map.maps)
        smaller += frame.sizex != padded.cx || frame.sizey != padded.cy ? 1 : 0;
    if (smaller > 0)
        out.Lost(Count(smaller, "frame is", "frames are") + " smaller than the largest width and height, " +
                 std::to_string(padded.cx) + " x " + std::to_string(padded.cy) +
                 " cells, at which the file writes every frame: they reopen that size, with empty cells beyond their own");
}

}  // namespace

void CAnimation::WarnBeforeSaving(const CFilePath& path, CSaveWarnings& out) const
{
    ObjectMapWarnings(*this, path, out);
}

void CBitmapData::WarnBeforeSaving(const CFilePath& path, CSaveWarnings& out) const
{
    BitmapWarnings(*this, path, out);
    ScreenWarnings(*this, path, out);
}

void CMapAnimation::WarnBeforeSaving(const CFilePath& path, CSaveWarnings& out) const
{
    MapWarnings(*this, path, out);
}

std::vector<std::string> SaveWarnings(const CDataObject& model, const CFilePath& path, bool* loses)
{
    CSaveWarnings out;
    model.WarnBeforeSaving(path, out);
    if (loses)
        *loses = out.loses;
    return out.sentences;
}
