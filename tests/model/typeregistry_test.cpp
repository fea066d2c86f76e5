// Tests of the type registry: type names, the target systems and their lookups.
#include "model/typeregistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xml/xmlwriter.h"

namespace {

// A GUID that names no type gives an empty string rather than a failure, whether it is a system,
// the null GUID or an unknown one.
TEST(TypeRegistry, TypeNameIsOnlyForTypeRecords)
{
    const std::pair<GUID, std::string> cases[] = {
        {kTypeSprite, "Sprite"},
        {kTypeFont, "Font"},
        {kTypeType, "Type"},
        {kTypeSystem, "System"},
        {kSystemCommodore64, ""},  // held, but a system
        {GUID{}, ""},
        {MakeGuid("CCDB86E0-1C99-11D4-A436-080009637995"), ""},
    };
    for (const auto& [guid, name] : cases)
        EXPECT_EQ(TypeRegistry().TypeName(guid), name) << GuidText(guid);
}

TEST(TypeRegistry, HoldsTypesThenSystemsInTheirOrder)
{
    CTypeRegistry& registry = TypeRegistry();
    registry.Fill();  // a second fill adds nothing
    std::vector<std::string> types;
    for (const CTypeRecord* t : registry.Types()) {
        types.push_back(t->name);
        // Pointers are compared, so the lookup must return the very record in the list, not an
        // equal copy.
        EXPECT_EQ(registry.Find(t->guid), t);
    }
    // Comparing whole vectors fixes the order as well as the names, and would show any record that
    // the second fill had added twice.
    EXPECT_EQ(types, (std::vector<std::string>{"Type", "System", "Palette", "Character", "Bitmap", "Box", "Point",
                                               "Path", "Sprite", "Frame", "Animation", "Font", "Map"}));

    const std::pair<const char*, const char*> systems[] = {
        {"Unknown", "D14D61A0-22C8-11D4-A436-080009637994"},
        {"Sinclair QL", "22898E60-22CC-11D4-A436-080009637994"},
        {"Atari ST", "ABE6BB20-22E4-11D4-A436-080009637994"},
        {"Amiga", "22712460-22CC-11D4-A436-080009637994"},
        {"PC", "8112F700-22D1-11D4-A436-080009637994"},
        {"Targa", "81AB8D80-22D1-11D4-A436-080009637994"},
        {"Commodore 64", "21D88DE0-22CC-11D4-A436-080009637994"},
        {"NES", "310263E0-22CC-11D4-A436-080009637994"},
        {"Gameboy", "30E9F9E0-22CC-11D4-A436-080009637994"},
        {"Master System", "22BBE900-22CC-11D4-A436-080009637994"},
        {"GameGear", "22A37F00-22CC-11D4-A436-080009637994"},
        {"Megadrive", "30516360-22CC-11D4-A436-080009637994"},
        {"Super NES", "311C5480-22CC-11D4-A436-080009637994"},
        {"Super NES Mode 7", "3134BE80-22CC-11D4-A436-080009637994"},
        {"Gameboy Color", "BB88DB1D-1DDC-40EA-A2A2-FFE0AF4ED1F2"},
        {"Gameboy Advance", "40BB19F6-6C4E-4C6A-8561-2A45074FF289"},
        {"Gameboy Advance 8-bit", "3AA86236-93B9-46D8-BC5E-C0CCB8CADA25"},
        {"PC Engine", "E1BA7B94-25E5-455A-B6CC-79207A247DE5"},
        {"ZX Spectrum", "7FAB0BD5-0A79-43EC-B5BD-397EA141311E"},
    };
    // The sizes must agree before the loop, which uses one index for both lists and would
    // otherwise run past the shorter one.
    ASSERT_EQ(registry.Systems().size(), std::size(systems));
    for (size_t i = 0; i < std::size(systems); ++i) {
        const CSystemRecord* s = registry.Systems()[i];
        EXPECT_EQ(s->name, systems[i].first);
        EXPECT_EQ(GuidText(s->guid), systems[i].second);
        EXPECT_EQ(s->typeGuid, kTypeSystem);
        EXPECT_EQ(registry.FindSystem(s->guid), s);
    }
    // The reverse of the TypeName case: the sprite type is held, but it is not a system, so the
    // system lookup gives null.
    EXPECT_EQ(registry.FindSystem(kTypeSprite), nullptr);
}

TEST(TypeRegistry, SystemMasksGivePaletteOffsets)
{
    // The second palette of a Master System cell starts at colour 16; a Super NES palette p at 16 p.
    const CSystemRecord* sms = TypeRegistry().FindSystem(kSystemMasterSystem);
    ASSERT_NE(sms, nullptr);
    // 0x0A05 has bits 11, 9, 2 and 0 set. Bit 11 is the palette bit, 0x0800, and a shift of 7
    // turns it into 16, so masking and shifting give the first colour directly, with no
    // multiplication.
    EXPECT_EQ((0x0A05 & sms->paletteMask) >> sms->paletteShift, 16);
    // Bits 2 and 0 make character 5, and bit 9 is the horizontal flip, which must stay out of the
    // character number.
    EXPECT_EQ(0x0A05 & sms->tileMask, 5);
    EXPECT_NE(0x0A05 & sms->hflipMask, 0);
    const CSystemRecord* snes = TypeRegistry().FindSystem(kSystemSuperNES);
    ASSERT_NE(snes, nullptr);
    // The palette number sits at bit 10, but the shift is only 6, four less, which multiplies by
    // 16: 5 << 10 is 5120, and 5120 >> 6 is 80.
    EXPECT_EQ(((5 << 10) & snes->paletteMask) >> snes->paletteShift, 5 * 16);
}

// Spaces are ignored on both sides: "Game Gear" finds the record named "GameGear", and "SUPERNES"
// finds "Super NES".
TEST(TypeRegistry, SystemsAreFoundByNameWithoutRegardToCaseOrSpaces)
{
    const std::pair<const char*, GUID> cases[] = {
        {"super nes mode 7", kSystemSuperNESMode7},
        {"SUPERNES", kSystemSuperNES},
        {"Game Gear", kSystemGameGear},
        {"commodore64", kSystemCommodore64},
        {"gameboy color", kSystemGameboyColor},
        {"Gameboy", kSystemGameboy},
        {"GAMEBOYADVANCE", kSystemGameboyAdvance},
        {"pcengine", kSystemPCEngine},
        {"zx spectrum", kSystemZXSpectrum},
    };
    for (const auto& [name, guid] : cases) {
        const CSystemRecord* s = TypeRegistry().FindSystemByName(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->guid, guid) << name;
    }
    // The whole name has to match. "Atari" does not find "Atari ST", just as "Gameboy" above must
    // not end up at "Gameboy Color", and an empty name finds nothing.
    EXPECT_EQ(TypeRegistry().FindSystemByName("Atari"), nullptr);
    EXPECT_EQ(TypeRegistry().FindSystemByName(""), nullptr);
}

}  // namespace
