// The system clipboard on bitmaps, through real keys: Ctrl+C puts the brush there as a picture
// other programs paste, Ctrl+V makes a picture put there by Qt (standing for another program)
// the brush, each colour the nearest of an indexed picture's palette. Object maps keep their
// Copy and Paste.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "editorwindow.h"
#include "layers/bitmaplayer.h"
#include "model/bitmap.h"
#include "model/objectmap.h"

namespace {

// Message boxes answered here, the clipboard the system's.
class ClipboardServices : public CHeadlessServices {
public:
    void SetClipboardImage(const CClipboardImage& image) override { AfxQtServices()->SetClipboardImage(image); }
    bool GetClipboardImage(CClipboardImage& image) override { return AfxQtServices()->GetClipboardImage(image); }
};

constexpr uint32_t kPalette[] = {0x000000, 0xFFFFFF, 0xC02020, 0x20C020, 0x2020C0, 0xE0E000};

class Clipboard : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        AfxSetHostServices(&clip);
    }
    // Opens a 8 x 6 picture: indexed on the palette above with pixel (x, y) = (x + y) % 6, or
    // true colour with those colours.
    CBitmapLayer* OpenPicture(bool trueColour)
    {
        CBitmapData picture;
        picture.image.Resize(8, 6, trueColour ? 24 : 8);
        picture.palette.SetColours(6, kPalette);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                picture.image.SetPixel(x, y, trueColour ? int32_t(kPalette[(x + y) % 6]) : (x + y) % 6);
        const std::string path = (dir / (trueColour ? "true.bmp" : "indexed.bmp")).string();
        CFilePath file;
        file.SetNarrow(path);
        EXPECT_EQ(picture.SaveFile(file), S_OK);
        app.OpenDocumentFile(path.c_str());
        main->SendCommand(ID_ZOOM_100);   // the drags below are in document pixels
        AfxPumpMessages();
        AfxIdleUpdate();
        return TopLayer<CBitmapLayer>();
    }
    void Press(char key)
    {
        AfxIdleUpdate();   // the command's state, as the idle update keeps it
        AfxSendKeyEvent(ActiveView(), UINT(key), "", MK_CONTROL);
        AfxPumpMessages();
    }
    void Click(CPoint at, MouseEventKind down, MouseEventKind up, UINT button)
    {
        AfxSendMouseEvent(ActiveView(), down, at, button);
        AfxSendMouseEvent(ActiveView(), up, at);
    }
    static QRgb Rgb(uint32_t colour) { return 0xFF000000u | colour; }

    ClipboardServices clip;
};

TEST_F(Clipboard, CtrlCPutsTheBrushOnTheSystemClipboardAsAPicture)
{
    for (bool trueColour : {false, true}) {
        ASSERT_NE(OpenPicture(trueColour), nullptr);
        QGuiApplication::clipboard()->clear();
        // Right-drag over (1, 2) to (3, 3): a brush of 3 x 2 pixels.
        AfxSendMouseEvent(ActiveView(), MouseEventKind::RButtonDown, {1, 2}, MK_RBUTTON);
        AfxSendMouseEvent(ActiveView(), MouseEventKind::MouseMove, {3, 3}, MK_RBUTTON);
        AfxSendMouseEvent(ActiveView(), MouseEventKind::RButtonUp, {3, 3});
        Press('C');
        const QImage shared = QGuiApplication::clipboard()->image();
        ASSERT_EQ(shared.size(), QSize(3, 2)) << trueColour;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(shared.pixel(x, y), Rgb(kPalette[(x + 1 + y + 2) % 6])) << x << "," << y;
    }
}

TEST_F(Clipboard, CtrlVMakesAnotherProgramsPictureTheBrushWithTheNearestPaletteColours)
{
    CBitmapLayer* layer = OpenPicture(false);
    ASSERT_NE(layer, nullptr);
    QImage other(3, 1, QImage::Format_RGB32);
    other.setPixel(0, 0, qRgb(0xB8, 0x30, 0x28));   // nearest: 2, red
    other.setPixel(1, 0, qRgb(0xF0, 0xF0, 0xF0));   // 1, white
    other.setPixel(2, 0, qRgb(0xD0, 0xD0, 0x10));   // 5, yellow
    QGuiApplication::clipboard()->setImage(other);
    Press('V');
    ASSERT_EQ(layer->m_brush.sizex, 3);
    EXPECT_EQ(layer->m_brush.Values(), (std::vector<int32_t>{2, 1, 5}));
    // The next click stamps it.
    Click({2, 4}, MouseEventKind::LButtonDown, MouseEventKind::LButtonUp, MK_LBUTTON);
    EXPECT_EQ(layer->m_bitmap.image.Pixel(2, 4), 2);
    EXPECT_EQ(layer->m_bitmap.image.Pixel(3, 4), 1);
    EXPECT_EQ(layer->m_bitmap.image.Pixel(4, 4), 5);
    EXPECT_TRUE(ActiveDocument()->IsModified());

    // A true-colour picture takes the colours as they are.
    CBitmapLayer* colours = OpenPicture(true);
    ASSERT_NE(colours, nullptr);
    QGuiApplication::clipboard()->setImage(other);
    Press('V');
    EXPECT_EQ(colours->m_brush.Values(), (std::vector<int32_t>{0xB83028, 0xF0F0F0, 0xD0D010}));
}

TEST_F(Clipboard, NothingOnTheClipboardPastesNothingAndObjectMapsKeepTheirCopyAndPaste)
{
    CBitmapLayer* layer = OpenPicture(false);
    ASSERT_NE(layer, nullptr);
    QGuiApplication::clipboard()->clear();
    Press('V');
    EXPECT_EQ(layer->m_brush.sizex, 0);
    EXPECT_EQ(clip.m_nMessageCount, 0);
    EXPECT_TRUE(main->GetMenuItemState(ID_EDIT_COPY).enabled);
    EXPECT_TRUE(main->GetMenuItemState(ID_EDIT_PASTE).enabled);
    EXPECT_FALSE(main->GetMenuItemState(ID_EDIT_CUT).enabled);

    CAnimation map;
    map.frames.resize(1);
    CFilePath file;
    file.SetNarrow((dir / "level.xml").string());
    ASSERT_EQ(map.SaveXml(file), S_OK);
    app.OpenDocumentFile((dir / "level.xml").string().c_str());
    AfxPumpMessages();
    AfxIdleUpdate();
    EXPECT_FALSE(main->GetMenuItemState(ID_EDIT_COPY).enabled);
    EXPECT_FALSE(main->GetMenuItemState(ID_EDIT_PASTE).enabled);
}

}  // namespace
