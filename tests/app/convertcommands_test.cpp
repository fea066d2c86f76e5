// Convert to Tiled Map and Convert to Bitmap under the offscreen platform: enabling, the dialog's
// system list, flips and validation, the written set, and a picture that comes back pixel for pixel.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "editorwindow.h"
#include "app/convertcommands.h"
#include "app/newdocuments.h"
#include "host/dialogdata.h"
#include "layers/animationlayer.h"
#include "layers/bitmaplayer.h"
#include "layers/maplayer.h"
#include "model/bitmap.h"
#include "model/charset.h"
#include "model/palette.h"
#include "model/systemcheck.h"
#include "model/typeregistry.h"

namespace {

namespace fs = std::filesystem;

// Find's result is used without a null check, so the id must belong to a control the dialog really
// has.
bool ItemEnabled(CDialog& dlg, UINT id) { return dlg.GetImpl()->Find(id)->enabled; }

// Selecting the list entry and sending CBN_SELCHANGE go together, so that the dialog's own
// reaction to a new system runs. That reaction can change the extension of the set file and the
// flip boxes, so tests that need a certain file name choose the system first and type the name
// afterwards.
void ChooseSystem(CDialog& dlg, const GUID& system)
{
    dlg.SetItemSel(IDC_CONV_SYSTEM, RegistryPlace(system));
    dlg.NotifyControl(IDC_CONV_SYSTEM, CBN_SELCHANGE);
}

class ConvertCommands : public EditorWindowTest {
protected:
    // A bitmap document of 8 x 8 characters of a motif, mirrored across where `mirrored` says,
    // with `base` added to the values, as if loaded from level.bmp in the scratch folder.
    CBitmapLayer* OpenMotifs(const std::vector<bool>& mirrored, int base = 0)
    {
        // The picture is made through the real New Bitmap dialog, 8 pixels wide for each entry of
        // `mirrored`: four entries give 32 x 8.
        Run(ID_FILE_NEW_BITMAP, [&](CDialog& dlg) {
            dlg.SetItemText(IDC_NEW_WIDTH, std::to_string(8 * mirrored.size()).c_str());
            dlg.SetItemText(IDC_NEW_HEIGHT, "8");
            dlg.OnOK();
            return IDOK;
        });
        // Null when no bitmap came up. Callers that go on to use the layer assert on it first.
        auto* layer = TopLayer<CBitmapLayer>();
        if (!layer)
            return nullptr;
        // Values run from base to base + 3. Row 0 of a plain character reads 0 1 2 3 3 3 3 3, row
        // 1 reads 2 3 3 3 and so on, and from row 2 down all is 3. A mirrored one reads row 0 as 3
        // 3 3 3 3 2 1 0. The motif differs from its own mirror image, so a horizontal flip can be
        // told from no flip.
        for (size_t i = 0; i < mirrored.size(); ++i)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    layer->m_bitmap.image.SetPixel(i * 8 + size_t(x), y, base + std::min((mirrored[i] ? 7 - x : x) + 2 * y, 3));
        // Only the name is set and no file is written, which is why a test can still expect the
        // scratch folder to be empty. The conversion dialog derives its suggested set file from
        // this path.
        layer->m_bitmap.filePath.SetNarrow((dir / "level.bmp").string());
        return layer;
    }
};

TEST_F(ConvertCommands, APictureBecomesAMapOfMirroredCharactersAndComesBackAsTheSamePicture)
{
    CBitmapLayer* source = OpenMotifs({false, false, true, true});
    ASSERT_NE(source, nullptr);
    // A copy taken before converting, so that the final comparison does not depend on what happens
    // to the source layer.
    const CBitmapData picture = source->m_bitmap;
    const std::string setFile = (dir / "level.sch").string();
    CString suggested;
    int systems = 0;
    Run(ID_FILE_CONVERT_MAP, [&](CDialog& dlg) {
        // Read before a system is chosen, because choosing one may change the extension of the
        // name.
        suggested = dlg.GetItemText(IDC_CONV_CHARSET);
        systems = dlg.GetItemCount(IDC_CONV_SYSTEM);
        ChooseSystem(dlg, kSystemMegadrive);
        dlg.SetItemText(IDC_CONV_CHARSET, setFile.c_str());
        dlg.OnOK();
        return IDOK;
    });
    EXPECT_EQ(std::string(suggested), (dir / "level.xml").string());
    EXPECT_EQ(systems, int(TypeRegistry().Systems().size()));
    EXPECT_EQ(services.m_nMessageCount, 0) << services.m_strLastMessage;

    auto* map = TopLayer<CMapLayer>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(ActiveDocument()->m_strLayerText, "Layer 1: Map");
    EXPECT_EQ(ActiveDocument()->m_sizeDocument, CSize(32, 8));
    EXPECT_EQ(map->m_map.systemtype, kSystemMegadrive);
    ASSERT_EQ(map->m_map.maps.size(), 1u);
    std::vector<int> flags;
    for (const CMapCell& cell : map->m_map.maps[0].cells)
        flags.push_back(cell.flags);
    // 32 x 8 pixels make four cells. The two mirrored ones must reuse the first character with a
    // horizontal flip, which is also why the written set holds a single character.
    EXPECT_EQ(flags, (std::vector<int>{0, 0, CMapCell::kHFlip, CMapCell::kHFlip}));
    // The set is written where the dialog said and is the map's block file.
    CCharSet written;
    ASSERT_EQ(written.LoadFile(CFilePath(Widen(setFile))), S_OK);
    EXPECT_EQ(written.characters.size(), 1u);
    EXPECT_EQ(Narrow(map->m_map.blockSource->filePath.Join()), setFile);

    // Saved as ".map", the cells pack by the system of the set it refers to and come back.
    const fs::path mapFile = dir / "level.map";
    services.m_strFileAnswer = mapFile.string();
    Run(ID_FILE_SAVE);
    EXPECT_EQ(services.m_nMessageCount, 0) << services.m_strLastMessage;
    // The file is read into a separate local document, so the map in the window stays the active
    // one and is what Convert to Bitmap works on below.
    CGessoDoc reopened;
    CFilePath mapPath;
    mapPath.SetNarrow(mapFile.string());
    ASSERT_GE(reopened.BuildFromFile(mapPath), 0);
    auto* again = dynamic_cast<CMapLayer*>(reopened.m_layers.back());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_map.systemtype, kSystemMegadrive);
    EXPECT_EQ(again->m_map.maps.at(0).cells, map->m_map.maps[0].cells);

    Run(ID_FILE_CONVERT_BITMAP);
    auto* back = TopLayer<CBitmapLayer>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_bitmap.image.numplanes, 8) << "every colour is one of the map's palette";
    EXPECT_EQ(back->m_bitmap.image.sizex, 32);
    EXPECT_EQ(back->m_bitmap.image.sizey, 8);
    // These are palette indexes, not colours, so the comparison also requires each colour to have
    // kept its place in the palette.
    EXPECT_EQ(back->m_bitmap.image.Values(), picture.image.Values());
    EXPECT_EQ(back->m_bitmap.palette.ColourAt(3), picture.palette.ColourAt(3));
    EXPECT_EQ(back->m_bitmap.gridx, 8);
}

TEST_F(ConvertCommands, EachCommandIsEnabledForItsKindOfLayer)
{
    // Each case builds its document only when its turn comes, because the commands are judged on
    // the document that is active at that moment.
    struct Case {
        const char* what;
        std::function<void()> make;
        bool toMap, toBitmap;
    } cases[] = {
        {"bitmap", [&] { OpenMotifs({false}); }, true, false},
        {"palette", [&] { Run(ID_FILE_NEW_PALETTE); }, false, false},
        {"tiled map", [&] {
             Run(ID_FILE_NEW);
             AddNewMapLayer(*ActiveDocument(), "", "", 4, 4);
         }, false, true},
        {"object map", [&] {
             Run(ID_FILE_NEW);
             BuildNewObjectMap(*ActiveDocument(), "", "");
         }, false, true},
        {"no current layer", [&] { Run(ID_FILE_NEW); }, false, false},
    };
    for (const Case& c : cases) {
        c.make();
        // Menu states are refreshed in the idle update. Without this call the checks could read
        // the state left by the previous case.
        AfxIdleUpdate();
        EXPECT_EQ(main->GetMenuItemState(ID_FILE_CONVERT_MAP).enabled, c.toMap) << c.what;
        EXPECT_EQ(main->GetMenuItemState(ID_FILE_CONVERT_BITMAP).enabled, c.toBitmap) << c.what;
    }
}

TEST_F(ConvertCommands, TheDialogOffersTheSystemsFlipsAndRenamesASetFileOfAnotherSystem)
{
    ASSERT_NE(OpenMotifs({false}), nullptr);
    Run(ID_FILE_CONVERT_MAP, [&](CDialog& dlg) {
        // The flip boxes must follow the masks of each system in turn, whatever was chosen before
        // it: a system without a horizontal flip clears and disables that box, and the next one
        // that has it must tick it again.
        for (const CSystemRecord* system : TypeRegistry().Systems()) {
            ChooseSystem(dlg, system->guid);
            EXPECT_EQ(std::string(dlg.GetItemString(IDC_CONV_SYSTEM, RegistryPlace(system->guid))), system->name);
            EXPECT_EQ(ItemEnabled(dlg, IDC_CONV_HFLIP), system->hflipMask != 0) << system->name;
            EXPECT_EQ(ItemEnabled(dlg, IDC_CONV_VFLIP), system->vflipMask != 0) << system->name;
            EXPECT_EQ(dlg.GetItemCheck(IDC_CONV_HFLIP), system->hflipMask != 0 ? 1 : 0) << system->name;
        }
        // Changing the system keeps the stem and swaps the extension for one that suits the new
        // system: tiles.set becomes tiles.sch for Megadrive, then tiles.xml for Amiga.
        ChooseSystem(dlg, kSystemNES);
        dlg.SetItemText(IDC_CONV_CHARSET, "tiles.set");
        ChooseSystem(dlg, kSystemMegadrive);
        EXPECT_EQ(std::string(dlg.GetItemText(IDC_CONV_CHARSET)), "tiles.sch");
        ChooseSystem(dlg, kSystemAmiga);
        EXPECT_EQ(std::string(dlg.GetItemText(IDC_CONV_CHARSET)), "tiles.xml");
        dlg.OnCancel();
        return IDCANCEL;
    });
    EXPECT_EQ(TopLayer<CMapLayer>(), nullptr);
}

struct Refused {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores, as GoogleTest requires.
    const char* name;
    UINT control;        // 0, or a control that `typed` goes into
    const char* typed;
    const char* setFile; // relative to the scratch folder; "" leaves it empty
    UINT focused;        // the control the refusal puts the focus on
    // An empty string is found in any text, so such a case checks only that one message was shown,
    // not its wording.
    const char* message; // part of the message shown
};

class RefusedInput : public ConvertCommands, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedInput, OKKeepsTheDialogOpenWithTheFocusOnTheControl)
{
    const Refused& c = GetParam();
    ASSERT_NE(OpenMotifs({false}), nullptr);
    bool stayedOpen = false;
    UINT focus = 0;
    Run(ID_FILE_CONVERT_MAP, [&](CDialog& dlg) {
        ChooseSystem(dlg, kSystemNES);
        // An empty name is passed as it stands, since joining "" to the folder would give the
        // folder's own path and not an empty field. The typed value goes in last, so that nothing
        // set before it can replace it.
        dlg.SetItemText(IDC_CONV_CHARSET, *c.setFile ? (dir / c.setFile).string().c_str() : "");
        if (c.control)
            dlg.SetItemText(c.control, c.typed);
        dlg.OnOK();
        // Both values are taken before OnCancel, which ends the dialog.
        stayedOpen = dlg.IsModalRunning();
        focus = dlg.GetImpl()->focusId;
        dlg.OnCancel();
        return IDCANCEL;
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(focus, c.focused);
    EXPECT_EQ(services.m_nMessageCount, 1);
    EXPECT_NE(services.m_strLastMessage.find(c.message), std::string::npos) << services.m_strLastMessage;
    EXPECT_EQ(TopLayer<CMapLayer>(), nullptr);
    // A refusal must leave nothing behind, neither a set file nor a partly written one.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// In the first four cases the focus goes to the set file, even where a character width of 16 was
// typed, because the complaint is that the chosen file type holds only 8 x 8. The last two put the
// focus on the number that is out of range.
INSTANTIATE_TEST_SUITE_P(
    ConvertCommands, RefusedInput,
    ::testing::Values(
        Refused{"SetFileOfAnotherSystem", 0, "", "tiles.sch", IDC_CONV_CHARSET, "reopens as Megadrive"},
        Refused{"PictureAsSet", 0, "", "tiles.png", IDC_CONV_CHARSET, "written as \".xml\""},
        Refused{"NoSetFile", 0, "", "", IDC_CONV_CHARSET, "Name the file"},
        Refused{"SetFileOfOtherSizes", IDC_CONV_CHARWIDTH, "16", "tiles.set", IDC_CONV_CHARSET, "only 8 x 8"},
        Refused{"NoCharacterWidth", IDC_CONV_CHARWIDTH, "0", "tiles.set", IDC_CONV_CHARWIDTH, ""},
        Refused{"HugeBlock", IDC_CONV_BLOCKHEIGHT, "65", "tiles.set", IDC_CONV_BLOCKHEIGHT, ""}),
    [](const ::testing::TestParamInfo<Refused>& info) { return info.param.name; });

TEST_F(ConvertCommands, ASetThatWouldLoseColoursIsNotWritten)
{
    // Six colours: packed into a Super NES sub-palette they take slots 0 to 5, and a ".sf2" holds 2 bits.
    CBitmapLayer* layer = OpenMotifs({false}, 2);
    ASSERT_NE(layer, nullptr);
    // The motif with base 2 uses only values 2 to 5. These two pixels lie in the bottom row, where
    // all is 5, and add 6 and 7 to make six colours. Two bits reach slot 3 at most, so slots 4 and
    // 5 have no room.
    layer->m_bitmap.image.SetPixel(0, 7, 6);
    layer->m_bitmap.image.SetPixel(1, 7, 7);
    Run(ID_FILE_CONVERT_MAP, [&](CDialog& dlg) {
        ChooseSystem(dlg, kSystemSuperNES);
        dlg.SetItemText(IDC_CONV_CHARSET, (dir / "tiles.sf2").string().c_str());
        dlg.OnOK();
        return IDOK;
    });
    EXPECT_NE(services.m_strLastMessage.find("do not fit the 2 bits"), std::string::npos) << services.m_strLastMessage;
    EXPECT_EQ(TopLayer<CMapLayer>(), nullptr);
    EXPECT_FALSE(fs::exists(dir / "tiles.sf2"));
}

TEST_F(ConvertCommands, APictureAcrossSubPalettesIsPackedAndOpensCheckedForItsSystem)
{
    // Colours 14 to 17 of the generated palette: across two Megadrive sub-palettes, and none a
    // Megadrive colour.
    CBitmapLayer* source = OpenMotifs({false, true, false}, 14);
    ASSERT_NE(source, nullptr);
    const CBitmapData picture = source->m_bitmap;
    Run(ID_FILE_CONVERT_MAP, [&](CDialog& dlg) {
        ChooseSystem(dlg, kSystemMegadrive);
        dlg.SetItemText(IDC_CONV_CHARSET, (dir / "level.sch").string().c_str());
        dlg.OnOK();
        return IDOK;
    });
    EXPECT_EQ(services.m_nMessageCount, 0) << services.m_strLastMessage;
    EXPECT_GT(services.m_nProgressCalls, 0);
    // The last progress reported must be the full 1.0, not merely some progress along the way.
    EXPECT_EQ(services.m_dProgress, 1.0);
    auto* map = TopLayer<CMapLayer>();
    ASSERT_NE(map, nullptr);
    const CSystemCheck* check = ActiveDocument()->GetCheck();
    ASSERT_NE(check, nullptr) << "the map opens with Check for System on";
    EXPECT_EQ(check->System().guid, kSystemMegadrive);
    EXPECT_TRUE(check->Budget().Fits()) << check->Budget().Text();
    EXPECT_EQ(check->Budget().palettes, 1);

    // Drawn back, every pixel shows its colour as the Megadrive shows it.
    Run(ID_FILE_CONVERT_BITMAP);
    auto* back = TopLayer<CBitmapLayer>();
    ASSERT_NE(back, nullptr);
    const CColourSpace& space = TypeRegistry().FindSystem(kSystemMegadrive)->limits.colours;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 24; ++x) {
            const int32_t v = back->m_bitmap.image.Pixel(x, y);
            // The picture drawn back may hold colours directly or indexes into its palette, so
            // both are brought to a colour before comparing. Indexes alone would not do, because
            // packing moves the colours to other slots.
            const uint32_t shown = back->m_bitmap.image.HoldsColours() ? uint32_t(v) : back->m_bitmap.palette.ColourAt(v);
            ASSERT_EQ(shown & 0xFFFFFFu, space.Nearest(picture.palette.ColourAt(picture.image.Pixel(x, y)))) << x << "," << y;
        }

    // The next conversion starts at the system chosen last.
    int offered = -1;
    // The bitmap just drawn back is now the active document, so the command applies to it. The
    // dialog is only looked at and then cancelled.
    Run(ID_FILE_CONVERT_MAP, [&](CDialog& dlg) {
        offered = dlg.GetItemSel(IDC_CONV_SYSTEM);
        return IDCANCEL;
    });
    EXPECT_EQ(offered, RegistryPlace(kSystemMegadrive));
}

TEST_F(ConvertCommands, APaletteFileKeepsItsColoursInTheirPlacesOrNamesTheForeignPixel)
{
    CBitmapLayer* source = OpenMotifs({false, true}, 16);
    ASSERT_NE(source, nullptr);
    // A copy, so that changing colour 18 for the second file leaves the picture's own palette as
    // it was.
    CPaletteData file = source->m_bitmap.palette;
    ASSERT_EQ(file.SaveFile(CFilePath(Widen((dir / "colours.cop").string()))), S_OK);
    file.colours[18] = 0x123456;  // the motif's colour 2
    ASSERT_EQ(file.SaveFile(CFilePath(Widen((dir / "other.cop").string()))), S_OK);
    // Refused conversions leave the picture active, so the calls can follow one another. The
    // successful one has to come last, because it puts a map on top.
    auto convert = [&](const char* palette) {
        Run(ID_FILE_CONVERT_MAP, [&](CDialog& dlg) {
            ChooseSystem(dlg, kSystemMegadrive);
            dlg.SetItemText(IDC_CONV_CHARSET, (dir / "level.sch").string().c_str());
            dlg.SetItemCheck(IDC_CONV_USEPALETTE, 1);
            dlg.NotifyControl(IDC_CONV_USEPALETTE, BN_CLICKED);
            dlg.SetItemText(IDC_CONV_PALETTE, palette);
            dlg.OnOK();
            // A dialog that refused its fields stays open; the user then cancels it.
            return *palette ? IDOK : IDCANCEL;
        });
    };

    convert("");
    EXPECT_EQ(services.m_strLastMessage, "Name the file whose colours the map takes.");

    CGessoDoc* pictureDoc = ActiveDocument();
    convert((dir / "other.cop").string().c_str());
    EXPECT_EQ(ActiveDocument(), pictureDoc) << "no map is made";
    // With base 16 the first row starts 16 17 18, so the first pixel whose colour is absent from
    // other.cop is at x 2, y 0.
    EXPECT_NE(services.m_strLastMessage.find("pixel 2,0 is #"), std::string::npos) << services.m_strLastMessage;

    // The two refusals above raised the count, so it is cleared to show that this conversion
    // reports nothing.
    services.m_nMessageCount = 0;
    convert((dir / "colours.cop").string().c_str());
    EXPECT_EQ(services.m_nMessageCount, 0) << services.m_strLastMessage;
    auto* map = TopLayer<CMapLayer>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->m_map.palette.count, source->m_bitmap.palette.count);
    // Colours 16 to 19 stay where the file has them, in the second group of 16, so the cell's
    // palette starts at 16. Had they been packed, they could have moved to another place.
    EXPECT_EQ(map->m_map.maps.at(0).At(0, 0).paletteOffset, 16);
    EXPECT_EQ(map->m_map.palette.ColourAt(18), source->m_bitmap.palette.ColourAt(18));
}

TEST_F(ConvertCommands, StoppingThePackingMakesNoMap)
{
    CBitmapLayer* source = OpenMotifs({false}, 14);
    ASSERT_NE(source, nullptr);
    CGessoDoc* picture = ActiveDocument();
    // Answers the progress report with a request to stop. Base 14 gives colours that straddle two
    // sub-palettes, so there is packing to interrupt. Stopping is the user's choice, hence no
    // message and no set file.
    services.m_bStopProgress = true;
    Run(ID_FILE_CONVERT_MAP, [&](CDialog& dlg) {
        ChooseSystem(dlg, kSystemMegadrive);
        dlg.SetItemText(IDC_CONV_CHARSET, (dir / "level.sch").string().c_str());
        dlg.OnOK();
        return IDOK;
    });
    EXPECT_EQ(ActiveDocument(), picture);
    EXPECT_EQ(services.m_nMessageCount, 0) << services.m_strLastMessage;
    EXPECT_FALSE(fs::exists(dir / "level.sch"));
}

TEST(IndexWithPalette, IndexesOnlyWhenEveryPixelIsAPaletteColour)
{
    CPaletteData palette;
    // Entries 1 and 3 are the same colour, to settle which index a repeated colour gets.
    const uint32_t colours[] = {0x000000, 0x102030, 0xFFFFFF, 0x102030};
    palette.SetColours(4, colours);
    struct {
        std::vector<int32_t> pixels;
        bool indexed;
        std::vector<int32_t> indexes;
    } cases[] = {
        {{0xFFFFFF, 0x000000, 0x102030}, true, {2, 0, 1}},  // a repeated colour takes its first entry
        {{0xFFFFFF, 0x123456, 0x000000}, false, {0xFFFFFF, 0x123456, 0x000000}},
    };
    // Indexing is all or nothing. In the second case 0xFFFFFF and 0x000000 are in the palette, but
    // the one foreign pixel leaves all values as colours, the image at 24 planes and the picture's
    // palette empty.
    for (const auto& c : cases) {
        CBitmapData picture;
        picture.image.Resize(3, 1, 24);
        picture.image.SetValues(c.pixels);
        EXPECT_EQ(IndexWithPalette(picture, palette), c.indexed);
        EXPECT_EQ(picture.image.Values(), c.indexes);
        EXPECT_EQ(picture.image.numplanes, c.indexed ? 8 : 24);
        EXPECT_EQ(picture.palette.count, c.indexed ? 4 : 0);
    }
}

}  // namespace

namespace {

// A Gameboy Color map saved as ".tilemap" keeps only its cells: before writing, the user is told
// that the set made beside the picture and the colours would not come back.
TEST_F(ConvertCommands, SavingAColorMapAsTileMapPlanesSaysWhatTheyLeaveOut)
{
    ASSERT_NE(OpenMotifs({false, true}), nullptr);
    Run(ID_FILE_CONVERT_MAP, [&](CDialog& dlg) {
        ChooseSystem(dlg, kSystemGameboyColor);
        dlg.SetItemText(IDC_CONV_CHARSET, (dir / "tiles.xml").string().c_str());
        dlg.OnOK();
        return IDOK;
    });
    ASSERT_NE(TopLayer<CMapLayer>(), nullptr);
    services.m_strFileAnswer = (dir / "level.tilemap").string();
    // The user backs out at the warning, so neither the cells nor the attributes may reach the
    // disk.
    services.m_nAnswer = IDCANCEL;
    // Counted from here, so that messages from the conversion do not matter and the save must add
    // exactly one.
    const int before = services.m_nMessageCount;
    Run(ID_FILE_SAVE_AS);
    ASSERT_EQ(services.m_nMessageCount, before + 1);
    // The set file named in the warning takes its stem from the name being saved, level, and not
    // from tiles.xml, where the conversion wrote the set.
    for (const char* said : {"it reopens without this map's character set: a \".tilemap\" file takes the set",
                             "level.cgb\" beside it", "colours are not kept"})
        EXPECT_NE(services.m_strLastMessage.find(said), std::string::npos) << services.m_strLastMessage;
    EXPECT_FALSE(fs::exists(dir / "level.tilemap"));
    EXPECT_FALSE(fs::exists(dir / "level.attrmap"));
}

}  // namespace
