// The type registry: the fixed GUIDs of the model's types and target systems, and their records.
#include "model/typeregistry.h"

namespace {

struct TypeRow {
    GUID guid;
    const char* name;
};

// In the order the registry is filled.
constexpr TypeRow kTypes[] = {
    {kTypeType, "Type"},         {kTypeSystem, "System"}, {kTypePalette, "Palette"},
    {kTypeCharacter, "Character"}, {kTypeBitmap, "Bitmap"}, {kTypeBox, "Box"},
    {kTypePoint, "Point"},       {kTypePath, "Path"},     {kTypeSprite, "Sprite"},
    {kTypeFrame, "Frame"},       {kTypeAnimation, "Animation"}, {kTypeFont, "Font"},
    {kTypeMap, "Map"},
};

struct SystemRow {
    GUID guid;
    const char* name;
    int32_t tileMask, paletteMask, paletteShift, vflipMask, hflipMask, priorityMask;
    CSystemLimits limits;
};

constexpr CColourSpace Levels(int r, int g, int b) { return CColourSpace{{r, g, b}, {}}; }

// The hardware's figures beside the masks: character size, sub-palettes (size x count, which the
// masks' palette bits agree with), background colours on screen, whether colour 0 shows through,
// the colour space, the word its palette memory holds a colour in (machines with a fixed set of
// colours take an index into it), and the byte order of its words. The count of characters is the
// block mask's; the flips and the priority bit are the masks'.
const SystemRow kSystems[] = {
    // No machine: true colour, any number of colours.
    {kSystemUnknown, "Unknown", 0xFFFF, 0, 0, 0, 0, 0, {0, 0, 0, 1, 65536, false, Levels(8, 8, 8),
     {EncodeRgb24, 24, 3, true}, true}},
    // QL Technical Guide: mode 8 shows 8 colours, each gun on or off; no character mode.
    {kSystemSinclairQL, "Sinclair QL", 0xFFFF, 0, 0, 0, 0, 0, {0, 0, 0, 1, 8, false, Levels(1, 1, 1),
     {EncodeQl, 8, 1, true}, true}},
    // Atari ST shifter: 16 palette registers of 3 bits a gun (512 colours); bitmap screens only.
    {kSystemAtariST, "Atari ST", 0xFFFF, 0, 0, 0, 0, 0, {0, 0, 0, 1, 16, false, Levels(3, 3, 3),
     {EncodeAtariSt, 16, 2, true}, true}},
    // Amiga Hardware Reference Manual: 32 colour registers of 4 bits a gun (OCS/ECS); bitplanes only.
    {kSystemAmiga, "Amiga", 0xFFFF, 0, 0, 0, 0, 0, {0, 0, 0, 1, 32, false, Levels(4, 4, 4),
     {EncodeAmiga, 16, 2, true}, true}},
    // VGA mode 13h: 256 colours on screen, kept as full 8-bit channels.
    {kSystemPC, "PC", 0xFFFF, 0, 0, 0, 0, 0, {0, 0, 0, 1, 256, false, Levels(8, 8, 8),
     {EncodeVgaDac, 24, 3, true}, false}},
    // Targa files: colour maps of up to 65536 entries of true colour.
    {kSystemTarga, "Targa", 0xFFFF, 0, 0, 0, 0, 0, {0, 0, 0, 1, 65536, false, Levels(8, 8, 8),
     {EncodeRgb24, 24, 3, true}, false}},
    // VIC-II: 8 x 8 characters, screen codes of 8 bits; multicolour characters take four colours,
    // the 0 bits the shared background register; its 16 colours are fixed.
    {kSystemCommodore64, "Commodore 64", 0xFF, 0x300, 6, 0, 0, 0,
     {8, 8, 4, 4, 16, true, CColourSpace{{8, 8, 8}, Commodore64Colours()},
     {EncodeCommodore64, 8, 1, false}, false}},
    // 2C02 PPU: 8 x 8 tiles, 8-bit tile numbers into a 256-tile pattern table, 4 background
    // palettes of 4 (entry 0 of each is the universal backdrop), 64 fixed colours, no flips on
    // the background; the attribute table gives one palette to each 16 x 16 area of 2 x 2 tiles.
    {kSystemNES, "NES", 0xFF, 0x300, 6, 0, 0, 0, {8, 8, 4, 4, 16, true, CColourSpace{{8, 8, 8}, NesColours()},
     {EncodeNes, 8, 1, false}, false, 2}},
    // Gameboy: 8 x 8 tiles of 2 bits, palettes of 4 of its 4 grey shades; the cell's flip,
    // priority and palette bits are those of the Color's attribute map.
    {kSystemGameboy, "Gameboy", 0xFFF, 0x1000, 10, 0x4000, 0x2000, 0x8000,
     {8, 8, 4, 2, 8, false, CColourSpace{{8, 8, 8}, GameboyGreys()}, {EncodeGameboy, 2, 1, false}, false}},
    // Master System VDP (315-5124): 9-bit pattern numbers (512 tiles of 32 bytes in 16 KB), 2
    // palettes of 16 in CRAM, 2 bits a gun (64 colours); tile colour 0 is opaque.
    {kSystemMasterSystem, "Master System", 0x1FF, 0x800, 7, 0x400, 0x200, 0x1000,
     {8, 8, 16, 2, 32, false, Levels(2, 2, 2), {EncodeMasterSystem, 8, 1, false}, false}},
    // Game Gear VDP: as the Master System's, with 4 bits a gun (4096 colours).
    {kSystemGameGear, "GameGear", 0x1FF, 0x800, 7, 0x400, 0x200, 0x1000, {8, 8, 16, 2, 32, false, Levels(4, 4, 4),
     {EncodeGameGear, 16, 2, false}, false}},
    // Megadrive VDP (315-5313): 11-bit pattern numbers (2048 tiles in 64 KB), 4 palettes of 16 in
    // CRAM, 3 bits a gun (512 colours); colour 0 of each palette is transparent.
    {kSystemMegadrive, "Megadrive", 0x7FF, 0x6000, 9, 0x1000, 0x800, 0x8000,
     {8, 8, 16, 4, 64, true, Levels(3, 3, 3), {EncodeMegadrive, 16, 2, true}, true}},
    // Super NES PPU: 10-bit character numbers, 8 palettes of 16 for 4-bit backgrounds in the
    // 256-entry CGRAM, 5 bits a gun (32768 colours); colour 0 of each palette is transparent.
    {kSystemSuperNES, "Super NES", 0x3FF, 0x1C00, 6, 0x8000, 0x4000, 0x2000,
     {8, 8, 16, 8, 256, true, Levels(5, 5, 5), {EncodeBgr555, 16, 2, false}, false}},
    // Super NES mode 7: 8 x 8 characters of 8 bits, the whole 256-entry CGRAM, no palette numbers.
    {kSystemSuperNESMode7, "Super NES Mode 7", 0x3FFF, 0, 0, 0x8000, 0x4000, 0,
     {8, 8, 0, 1, 256, true, Levels(5, 5, 5), {EncodeBgr555, 16, 2, false}, false}},
    // Pan Docs (VRAM Tile Data, BG Map Attributes, LCD Color Palettes): tiles of 2 bits as the
    // Gameboy's; a cell is its tile byte (256 tiles of a bank) and, above it here, its attribute
    // byte: palette bits 0-2, VRAM bank bit 3 (so two banks, 512 tiles), X flip 5, Y flip 6,
    // priority 7; 8 background palettes of 4 colours of 15 bits in little-endian words as the Super
    // NES's; colour 0 is opaque.
    {kSystemGameboyColor, "Gameboy Color", 0x08FF, 0x0700, 6, 0x4000, 0x2000, 0x8000,
     {8, 8, 4, 8, 32, false, Levels(5, 5, 5), {EncodeBgr555, 16, 2, false}, false}},
    // GBATEK (LCD VRAM Character Data, BG Screen Data Format, LCD Color Palettes): text
    // backgrounds of 4-bit tiles; a screen entry holds the tile in bits 0-9 (1024 tiles), H flip
    // 10, V flip 11, palette 12-15 of 16 palettes of 16, 15-bit BGR colour words; colour 0 is
    // transparent.
    {kSystemGameboyAdvance, "Gameboy Advance", 0x3FF, 0xF000, 8, 0x800, 0x400, 0,
     {8, 8, 16, 16, 256, true, Levels(5, 5, 5), {EncodeBgr555, 16, 2, false}, false}},
    // GBATEK: 8-bit text backgrounds, the same screen entries with the palette bits unused and
    // one palette of 256.
    {kSystemGameboyAdvance8, "Gameboy Advance 8-bit", 0x3FF, 0, 0, 0x800, 0x400, 0,
     {8, 8, 0, 1, 256, true, Levels(5, 5, 5), {EncodeBgr555, 16, 2, false}, false}},
    // HuC6270 VDC documentation (BAT entries, character format) and HuC6260 VCE: 12-bit character
    // numbers, palette bits 12-15 of 16 background palettes of 16, no flips on the background;
    // 9-bit colour words, green-red-blue of 3 bits each; colour 0 of each palette shows the
    // background colour.
    {kSystemPCEngine, "PC Engine", 0xFFF, 0xF000, 8, 0, 0, 0,
     {8, 8, 16, 16, 256, true, Levels(3, 3, 3), {EncodePcEngine, 16, 2, false}, false}},
    // The ZX Spectrum's screen: a 256 x 192 bitmap of 1 bit and one attribute byte per 8 x 8 cell
    // (ink bits 0-2, paper 3-5, bright 6, flash 7), so each cell shows two of the 15 colours, of
    // one brightness; no character mode. A colour is its attribute number, bright ones from 8.
    {kSystemZXSpectrum, "ZX Spectrum", 0xFFFF, 0, 0, 0, 0, 0,
     {0, 0, 0, 1, 16, false, CColourSpace{{8, 8, 8}, ZxSpectrumColours()}, {EncodeZxSpectrum, 8, 1, false}, false,
      0, 8}},
};

// Upper case without spaces, the form in which system names are compared.
std::string NameKey(std::string_view name)
{
    std::string key;
    for (char c : name) {
        if (c == ' ')
            continue;
        key.push_back(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
    }
    return key;
}

}  // namespace

CTypeRecord::CTypeRecord(const GUID& guid, std::string name) : CDataObject(guid, kTypeType), name(std::move(name))
{
}

HRESULT CTypeRecord::WriteXml(CXmlWriter&)
{
    return E_NOTIMPL;
}

HRESULT CTypeRecord::ReadXml(CXmlReader&)
{
    return E_NOTIMPL;
}

CSystemRecord::CSystemRecord(const GUID& guid, std::string name, int32_t tileMask, int32_t paletteMask,
                             int32_t paletteShift, int32_t vflipMask, int32_t hflipMask, int32_t priorityMask,
                             const CSystemLimits& limits)
    : CDataObject(guid, kTypeSystem),
      name(std::move(name)),
      tileMask(tileMask),
      paletteMask(paletteMask),
      paletteShift(paletteShift),
      vflipMask(vflipMask),
      hflipMask(hflipMask),
      priorityMask(priorityMask),
      limits(limits)
{
}

HRESULT CSystemRecord::WriteXml(CXmlWriter&)
{
    return E_NOTIMPL;
}

HRESULT CSystemRecord::ReadXml(CXmlReader&)
{
    return E_NOTIMPL;
}

void CTypeRegistry::Fill()
{
    if (!records.empty())
        return;
    for (const TypeRow& row : kTypes) {
        auto record = std::make_unique<CTypeRecord>(row.guid, row.name);
        types.push_back(record.get());
        records.emplace(row.guid, std::move(record));
    }
    for (const SystemRow& row : kSystems) {
        auto record = std::make_unique<CSystemRecord>(row.guid, row.name, row.tileMask, row.paletteMask,
                                                      row.paletteShift, row.vflipMask, row.hflipMask,
                                                      row.priorityMask, row.limits);
        systems.push_back(record.get());
        records.emplace(row.guid, std::move(record));
    }
}

void CTypeRegistry::Clear()
{
    types.clear();
    systems.clear();
    records.clear();
}

const CDataObject* CTypeRegistry::Find(const GUID& guid) const
{
    auto it = records.find(guid);
    return it == records.end() ? nullptr : it->second.get();
}

std::string CTypeRegistry::TypeName(const GUID& typeGuid) const
{
    const CDataObject* record = Find(typeGuid);
    if (!record || record->typeGuid != kTypeType)
        return {};
    return static_cast<const CTypeRecord*>(record)->name;
}

const CSystemRecord* CTypeRegistry::FindSystem(const GUID& guid) const
{
    const CDataObject* record = Find(guid);
    if (!record || record->typeGuid != kTypeSystem)
        return nullptr;
    return static_cast<const CSystemRecord*>(record);
}

const CSystemRecord* CTypeRegistry::FindSystemByName(std::string_view name) const
{
    std::string key = NameKey(name);
    for (const CSystemRecord* system : systems)
        if (NameKey(system->name) == key)
            return system;
    return nullptr;
}

CTypeRegistry& TypeRegistry()
{
    static CTypeRegistry registry;
    registry.Fill();
    return registry;
}
