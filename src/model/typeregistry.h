// The type registry: the fixed GUIDs of the model's types and target systems, and their records.
#pragma once

#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/guid.h"
#include "model/colourwords.h"
#include "model/dataobject.h"
#include "model/systemcolours.h"

// Type GUIDs, one per model class.
inline constexpr GUID kTypePalette = MakeGuid("BD1CDE60-1A3D-11D4-A436-080009637994");
inline constexpr GUID kTypeCharacter = MakeGuid("496A6540-1BBF-11D4-A436-080009637994");
inline constexpr GUID kTypeBitmap = MakeGuid("9D1835A0-1BBF-11D4-A436-080009637994");
inline constexpr GUID kTypeFont = MakeGuid("9BC15620-1C99-11D4-A436-080009637994");  // CCharSet
inline constexpr GUID kTypeBox = MakeGuid("A703B8C0-1C99-11D4-A436-080009637994");
inline constexpr GUID kTypePoint = MakeGuid("B2F71BE0-1C99-11D4-A436-080009637994");  // CPathPoint
inline constexpr GUID kTypePath = MakeGuid("BDDDF100-1C99-11D4-A436-080009637994");
inline constexpr GUID kTypeSprite = MakeGuid("CCDB86E0-1C99-11D4-A436-080009637994");
inline constexpr GUID kTypeFrame = MakeGuid("D417F1A0-1C99-11D4-A436-080009637994");
inline constexpr GUID kTypeAnimation = MakeGuid("DA47CE60-1C99-11D4-A436-080009637994");
inline constexpr GUID kTypeMap = MakeGuid("E5ED19E0-1EFC-11D4-A436-080009637994");  // CMapData, CMapAnimation
inline constexpr GUID kTypeType = MakeGuid("DAE52FC0-1A3C-11D4-A436-080009637994");  // CTypeRecord
inline constexpr GUID kTypeSystem = MakeGuid("1655F780-22D8-11D4-A436-080009637994");  // CSystemRecord

// Target systems.
inline constexpr GUID kSystemUnknown = MakeGuid("D14D61A0-22C8-11D4-A436-080009637994");
inline constexpr GUID kSystemSinclairQL = MakeGuid("22898E60-22CC-11D4-A436-080009637994");
inline constexpr GUID kSystemAtariST = MakeGuid("ABE6BB20-22E4-11D4-A436-080009637994");
inline constexpr GUID kSystemAmiga = MakeGuid("22712460-22CC-11D4-A436-080009637994");
inline constexpr GUID kSystemPC = MakeGuid("8112F700-22D1-11D4-A436-080009637994");
inline constexpr GUID kSystemTarga = MakeGuid("81AB8D80-22D1-11D4-A436-080009637994");
inline constexpr GUID kSystemCommodore64 = MakeGuid("21D88DE0-22CC-11D4-A436-080009637994");
inline constexpr GUID kSystemNES = MakeGuid("310263E0-22CC-11D4-A436-080009637994");
inline constexpr GUID kSystemGameboy = MakeGuid("30E9F9E0-22CC-11D4-A436-080009637994");
inline constexpr GUID kSystemMasterSystem = MakeGuid("22BBE900-22CC-11D4-A436-080009637994");
inline constexpr GUID kSystemGameGear = MakeGuid("22A37F00-22CC-11D4-A436-080009637994");
inline constexpr GUID kSystemMegadrive = MakeGuid("30516360-22CC-11D4-A436-080009637994");
inline constexpr GUID kSystemSuperNES = MakeGuid("311C5480-22CC-11D4-A436-080009637994");
inline constexpr GUID kSystemSuperNESMode7 = MakeGuid("3134BE80-22CC-11D4-A436-080009637994");
inline constexpr GUID kSystemGameboyColor = MakeGuid("BB88DB1D-1DDC-40EA-A2A2-FFE0AF4ED1F2");
inline constexpr GUID kSystemGameboyAdvance = MakeGuid("40BB19F6-6C4E-4C6A-8561-2A45074FF289");
inline constexpr GUID kSystemGameboyAdvance8 = MakeGuid("3AA86236-93B9-46D8-BC5E-C0CCB8CADA25");
inline constexpr GUID kSystemPCEngine = MakeGuid("E1BA7B94-25E5-455A-B6CC-79207A247DE5");
inline constexpr GUID kSystemZXSpectrum = MakeGuid("7FAB0BD5-0A79-43EC-B5BD-397EA141311E");

// The name of one model type. Registry records are never stored in files and never copied.
class CTypeRecord : public CDataObject {
public:
    CTypeRecord(const GUID& guid, std::string name);
    CTypeRecord(const CTypeRecord&) = delete;
    CTypeRecord& operator=(const CTypeRecord&) = delete;
    HRESULT WriteXml(CXmlWriter& w) override;  // E_NOTIMPL
    HRESULT ReadXml(CXmlReader& r) override;   // E_NOTIMPL

    std::string name;
};

// What a target machine's video hardware can hold, beside what its masks say of a cell.
struct CSystemLimits {
    int32_t charWidth = 0;        // pixels of one hardware character; 0: the machine has no character mode
    int32_t charHeight = 0;
    int32_t subPaletteSize = 0;   // colours one character may take; 0 when cells carry no palette offset
    int32_t subPalettes = 1;      // sub-palettes a cell can choose from
    int32_t paletteSize = 65536;  // colours of the background on screen at once
    bool colour0Transparent = false;  // colour 0 of every sub-palette shows what lies behind
    CColourSpace colours;         // the colours the machine can show
    CColourWord colourWord;       // how its palette memory holds a colour
    bool bigEndian = false;       // byte order of its words in memory (map cells, records)
    int32_t attributeArea = 0;    // characters a side of a square that shares one sub-palette; 0: each its own
    int32_t clashCell = 0;        // pixels a side of a cell of two colours of one brightness; 0: no such rule
};

// One target machine and how it packs a map cell into one number.
class CSystemRecord : public CDataObject {
public:
    CSystemRecord(const GUID& guid, std::string name, int32_t tileMask, int32_t paletteMask, int32_t paletteShift,
                  int32_t vflipMask, int32_t hflipMask, int32_t priorityMask, const CSystemLimits& limits = {});
    CSystemRecord(const CSystemRecord&) = delete;
    CSystemRecord& operator=(const CSystemRecord&) = delete;
    HRESULT WriteXml(CXmlWriter& w) override;  // E_NOTIMPL
    HRESULT ReadXml(CXmlReader& r) override;   // E_NOTIMPL

    std::string name;
    int32_t tileMask = 0;
    int32_t paletteMask = 0;
    int32_t paletteShift = 0;
    int32_t vflipMask = 0;
    int32_t hflipMask = 0;
    int32_t priorityMask = 0;
    CSystemLimits limits;

    // Block numbers a packed cell holds: the tile mask's bits need not lie together (the Gameboy
    // Color's bank bit lies above its attribute's palette bits), the block's low bits fill them
    // from the lowest up.
    int64_t Characters() const { return int64_t(1) << std::popcount(uint32_t(tileMask)); }
    bool HasHFlip() const { return hflipMask != 0; }
    bool HasVFlip() const { return vflipMask != 0; }
    bool HasPriority() const { return priorityMask != 0; }
};

class CTypeRegistry {
public:
    // Adds the thirteen type records, then the nineteen systems; a filled registry stays as it is.
    void Fill();
    void Clear();

    const CDataObject* Find(const GUID& guid) const;
    // The name of a type record; empty for a system record or a GUID not held.
    std::string TypeName(const GUID& typeGuid) const;
    const CSystemRecord* FindSystem(const GUID& guid) const;
    // Ignores the case of a..z and spaces: "super nes mode 7" finds "Super NES Mode 7".
    const CSystemRecord* FindSystemByName(std::string_view name) const;

    // In the order they were filled.
    const std::vector<const CTypeRecord*>& Types() const { return types; }
    const std::vector<const CSystemRecord*>& Systems() const { return systems; }

private:
    std::map<GUID, std::unique_ptr<CDataObject>> records;
    std::vector<const CTypeRecord*> types;
    std::vector<const CSystemRecord*> systems;
};

// The program's one registry, filled on first use.
CTypeRegistry& TypeRegistry();
