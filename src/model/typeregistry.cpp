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
};

constexpr SystemRow kSystems[] = {
    {kSystemUnknown, "Unknown", 0xFFFF, 0, 0, 0, 0, 0},
    {kSystemSinclairQL, "Sinclair QL", 0xFFFF, 0, 0, 0, 0, 0},
    {kSystemAtariST, "Atari ST", 0xFFFF, 0, 0, 0, 0, 0},
    {kSystemAmiga, "Amiga", 0xFFFF, 0, 0, 0, 0, 0},
    {kSystemPC, "PC", 0xFFFF, 0, 0, 0, 0, 0},
    {kSystemTarga, "Targa", 0xFFFF, 0, 0, 0, 0, 0},
    {kSystemCommodore64, "Commodore 64", 0xFF, 0x300, 6, 0, 0, 0},
    {kSystemNES, "NES", 0xFF, 0x300, 6, 0, 0, 0},
    {kSystemGameboy, "Gameboy", 0xFFF, 0x1000, 10, 0x4000, 0x2000, 0x8000},
    {kSystemMasterSystem, "Master System", 0x1FF, 0x800, 7, 0x400, 0x200, 0x1000},
    {kSystemGameGear, "GameGear", 0x1FF, 0x800, 7, 0x400, 0x200, 0x1000},
    {kSystemMegadrive, "Megadrive", 0x7FF, 0x6000, 9, 0x1000, 0x800, 0x8000},
    {kSystemSuperNES, "Super NES", 0x3FF, 0x1C00, 6, 0x8000, 0x4000, 0x2000},
    {kSystemSuperNESMode7, "Super NES Mode 7", 0x3FFF, 0, 0, 0x8000, 0x4000, 0},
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
                             int32_t paletteShift, int32_t vflipMask, int32_t hflipMask, int32_t priorityMask)
    : CDataObject(guid, kTypeSystem),
      name(std::move(name)),
      tileMask(tileMask),
      paletteMask(paletteMask),
      paletteShift(paletteShift),
      vflipMask(vflipMask),
      hflipMask(hflipMask),
      priorityMask(priorityMask)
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
                                                      row.priorityMask);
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
