// File > Export in the editor under the offscreen platform: the dialog's choices write the same
// bytes as gesso-cli export, the document's own system is offered (else the last one), its last
// format again, and a symbol that no tool would take keeps the dialog open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editorwindow.h"
#include "app/exportdialog.h"
#include "formats/sourceexport.h"
#include "model/charset.h"
#include "model/map.h"
#include "model/palette.h"
#include "model/typeregistry.h"

namespace {

class ExportCommand : public EditorWindowTest {
protected:
    int FormatPlace(const char* name) { return int(FindExportFormat(name) - ExportFormats().data()); }
};

TEST_F(ExportCommand, WritesTheDocumentsBytesAndOffersItsOwnSystemAndTheLastFormat)
{
    CMapAnimation map;
    map.systemtype = kSystemMegadrive;
    map.maps.resize(1);
    map.maps[0].SetSize(3, 2);
    for (size_t i = 0; i < map.maps[0].cells.size(); ++i)
        map.maps[0].cells[i] = {int32_t(i + 1), 16, CMapCell::kHFlip, 0};
    const CFilePath in = dir.Path("1-level.xml");
    ASSERT_EQ(map.SaveFile(in), S_OK);
    AfxIdleUpdate();
    EXPECT_FALSE(main->GetMenuItemState(ID_FILE_EXPORT).enabled);  // no document
    ASSERT_NE(app.OpenDocumentFile(dir.Name("1-level.xml").c_str()), nullptr);
    AfxIdleUpdate();
    EXPECT_TRUE(main->GetMenuItemState(ID_FILE_EXPORT).enabled);

    // The document's system and its file's symbol come first; a symbol no tool takes is refused.
    std::string symbol;
    int system = -1, messages = 0;
    services.m_strFileAnswer = dir.Name("level.bin");
    Run(ID_FILE_EXPORT, [&](CDialog& dlg) {
        symbol = dlg.GetItemText(IDC_EXPORT_SYMBOL);
        system = dlg.GetItemSel(IDC_EXPORT_SYSTEM);
        dlg.SetItemText(IDC_EXPORT_SYMBOL, "2nd");
        dlg.OnOK();
        messages = services.m_nMessageCount;
        dlg.SetItemSel(IDC_EXPORT_FORMAT, FormatPlace("bin"));
        dlg.SetItemSel(IDC_EXPORT_SYSTEM, RegistryPlace(kSystemSuperNES));
        dlg.SetItemText(IDC_EXPORT_SYMBOL, "level");
        dlg.OnOK();
        return IDOK;
    });
    EXPECT_EQ(symbol, "_1_level_xml");
    EXPECT_EQ(system, RegistryPlace(kSystemMegadrive));
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(services.m_nMessageCount, 1) << services.m_strLastMessage;

    CExportData expected;
    ASSERT_EQ(MakeExportData(map, TypeRegistry().FindSystem(kSystemSuperNES), &expected), S_OK);
    EXPECT_EQ(ReadBytes<std::vector<uint8_t>>(dir / "level.bin"), expected.bytes);

    // Again: the last format, but the map's own system, not the last one; C writes the header beside its file.
    int format = -1;
    services.m_strFileAnswer = dir.Name("level.c");
    Run(ID_FILE_EXPORT, [&](CDialog& dlg) {
        format = dlg.GetItemSel(IDC_EXPORT_FORMAT);
        system = dlg.GetItemSel(IDC_EXPORT_SYSTEM);
        dlg.SetItemSel(IDC_EXPORT_FORMAT, FormatPlace("c"));
        dlg.SetItemText(IDC_EXPORT_SYMBOL, "level");
        dlg.OnOK();
        return IDOK;
    });
    EXPECT_EQ(format, FormatPlace("bin"));
    EXPECT_EQ(system, RegistryPlace(kSystemMegadrive));
    ASSERT_EQ(MakeExportData(map, TypeRegistry().FindSystem(kSystemMegadrive), &expected), S_OK);
    expected.symbol = "level";
    EXPECT_EQ(dir.Read("level.h"), ExportCHeader(expected));
    EXPECT_EQ(dir.Read("level.c"), ExportSource(expected, ExportFormat::C, "level.h"));
}

}  // namespace

namespace {

// A console's set file opens as a sheet of its characters on their own grid, so exporting it as that
// console's set gives the file's characters again, exactly as gesso-cli export does: not the
// sheet's empty cells after them.
TEST_F(ExportCommand, ASetFileOpenedAsAPictureExportsAsTheSameSet)
{
    CCharSet set;
    set.characters.resize(20);  // a sheet of two rows, 12 cells empty
    for (size_t i = 0; i < set.characters.size(); ++i) {
        set.characters[i].Resize(8, 8, 2);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                set.characters[i].SetPixel(x, y, int32_t((x + y + int(i)) % 4));
    }
    ASSERT_EQ(set.SaveFile(dir.Path("tiles.cgb")), S_OK);
    CPaletteData palette;
    const uint32_t colours[] = {0x000000, 0xFFFFFF};
    palette.SetColours(2, colours);
    ASSERT_EQ(palette.SaveFile(dir.Path("colours.xml")), S_OK);

    // A palette names no system: the one chosen for it is offered to the next of none.
    auto exportAs = [&](const char* file, const GUID& choose) {
        int offered = -1;
        services.m_strFileAnswer = dir.Name(file);
        Run(ID_FILE_EXPORT, [&](CDialog& dlg) {
            offered = dlg.GetItemSel(IDC_EXPORT_SYSTEM);
            dlg.SetItemSel(IDC_EXPORT_FORMAT, FormatPlace("bin"));
            dlg.SetItemSel(IDC_EXPORT_SYSTEM, RegistryPlace(choose));
            dlg.OnOK();
            return IDOK;
        });
        return offered;
    };
    ASSERT_NE(app.OpenDocumentFile(dir.Name("colours.xml").c_str()), nullptr);
    exportAs("colours.bin", kSystemGameboyAdvance);
    EXPECT_EQ(exportAs("colours.bin", kSystemGameboyAdvance), RegistryPlace(kSystemGameboyAdvance));
    // The set file's own system wins over the last one.
    ASSERT_NE(app.OpenDocumentFile(dir.Name("tiles.cgb").c_str()), nullptr);
    EXPECT_EQ(exportAs("out.bin", kSystemGameboyColor), RegistryPlace(kSystemGameboyColor));
    EXPECT_EQ(services.m_nMessageCount, 0) << services.m_strLastMessage;
    const auto file = ReadBytes<std::vector<uint8_t>>(dir / "tiles.cgb");
    const auto out = ReadBytes<std::vector<uint8_t>>(dir / "out.bin");
    EXPECT_EQ(out, file);
}

}  // namespace

namespace {

// A palette longer than the machine's says what the export leaves out before writing; Cancel writes
// nothing, OK the machine's colours.
TEST_F(ExportCommand, APaletteBeyondTheMachinesColoursAsksBeforeWritingWhatItHolds)
{
    std::vector<uint32_t> colours(256);
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = uint32_t(i * 0x010305u) & 0xFFFFFFu;
    CPaletteData palette;
    palette.SetColours(256, colours.data());
    ASSERT_EQ(palette.SaveFile(dir.Path("all.xml")), S_OK);
    ASSERT_NE(app.OpenDocumentFile(dir.Name("all.xml").c_str()), nullptr);
    auto exportAs = [&](const char* file, int answer) {
        services.m_strFileAnswer = dir.Name(file);
        services.m_nAnswer = answer;
        Run(ID_FILE_EXPORT, [&](CDialog& dlg) {
            dlg.SetItemSel(IDC_EXPORT_FORMAT, FormatPlace("bin"));
            dlg.SetItemSel(IDC_EXPORT_SYSTEM, RegistryPlace(kSystemGameboyColor));
            dlg.OnOK();
            return IDOK;
        });
    };
    exportAs("cancelled.bin", IDCANCEL);
    EXPECT_EQ(services.m_nMessageCount, 1);
    EXPECT_NE(services.m_strLastMessage.find("the Gameboy Color holds 32 colours (8 sub-palettes of 4); colours 32 to "
                                             "255 of the 256 are left out."),
              std::string::npos)
        << services.m_strLastMessage;
    EXPECT_FALSE(std::filesystem::exists(dir / "cancelled.bin"));
    exportAs("held.bin", IDOK);
    EXPECT_EQ(services.m_nMessageCount, 2);
    EXPECT_EQ(ReadBytes<std::vector<uint8_t>>(dir / "held.bin").size(), 64u);
}

}  // namespace
