// Undo and Redo in the editor: the menu texts name the steps, Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z as
// real key events, the modified flag following the saved state, the views repainted.
#include "editorwindow.h"
#include "layers/bitmaplayer.h"
#include "model/bitmap.h"
#include "model/editsteps.h"
#include "resources/resource.h"

namespace {

class Undo : public EditorWindowTest {
protected:
    CBitmapLayer* OpenPicture()
    {
        CBitmapData picture;
        picture.image.Resize(8, 6, 8);
        const std::string path = (dir / "picture.bmp").string();
        CFilePath file;
        file.SetNarrow(path);
        EXPECT_EQ(picture.SaveFile(file), S_OK);
        app.OpenDocumentFile(path.c_str());
        AfxPumpMessages();
        AfxIdleUpdate();
        return TopLayer<CBitmapLayer>();
    }
    // One edit as the layers make it: pixel (x, 0) set to value, recorded as one step.
    void Paint(CBitmapLayer* layer, int x, int32_t value, const char* name)
    {
        CGessoDoc* doc = ActiveDocument();
        CCharacter* image = &layer->m_bitmap.image;
        CPixelRecorder recorder([image] { return image; });
        doc->BeginEdit();
        recorder.Touch(CRect(x, 0, x + 1, 1));
        image->SetPixel(x, 0, value);
        doc->SetModifiedFlag(true);
        auto step = recorder.Finish();
        step->m_strName = name;
        step->m_rcArea = CRect(x, 0, x + 1, 1);
        doc->EndEdit(std::move(step), layer);
    }
    void Key(char key, UINT flags)
    {
        AfxIdleUpdate();   // the commands' state, as the idle update keeps it
        AfxSendKeyEvent(ActiveView(), UINT(key), "", flags);
        AfxPumpMessages();
        AfxIdleUpdate();
    }
    std::pair<std::string, bool> Item(UINT id)
    {
        AfxIdleUpdate();
        const auto state = main->GetMenuItemState(id);
        return {state.text, state.enabled};
    }
};

TEST_F(Undo, MenuTextsNameTheStepsAndTheKeysWalkTheHistory)
{
    CBitmapLayer* layer = OpenPicture();
    ASSERT_NE(layer, nullptr);
    CGessoDoc* doc = ActiveDocument();
    using Texts = std::pair<std::string, bool>;
    EXPECT_EQ(Item(ID_EDIT_UNDO), Texts("&Undo\tCtrl+Z", false));
    EXPECT_EQ(Item(ID_EDIT_REDO), Texts("Re&do\tCtrl+Y", false));

    Paint(layer, 1, 5, "Stroke");
    Paint(layer, 2, 7, "Stamp");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Item(ID_EDIT_UNDO), Texts("&Undo Stamp\tCtrl+Z", true));

    Key('Z', MK_CONTROL);
    EXPECT_EQ(layer->m_bitmap.image.Pixel(2, 0), 0);
    EXPECT_EQ(Item(ID_EDIT_UNDO), Texts("&Undo Stroke\tCtrl+Z", true));
    EXPECT_EQ(Item(ID_EDIT_REDO), Texts("Re&do Stamp\tCtrl+Y", true));
    Key('Z', MK_CONTROL);
    EXPECT_EQ(layer->m_bitmap.image.Pixel(1, 0), 0);
    EXPECT_FALSE(doc->IsModified()) << "back at the state as opened";
    EXPECT_FALSE(Item(ID_EDIT_UNDO).second);

    Key('Y', MK_CONTROL);
    EXPECT_EQ(layer->m_bitmap.image.Pixel(1, 0), 5);
    EXPECT_TRUE(doc->IsModified());
    Key('Z', MK_CONTROL | MK_SHIFT);
    EXPECT_EQ(layer->m_bitmap.image.Pixel(2, 0), 7);
    EXPECT_FALSE(Item(ID_EDIT_REDO).second);

    // Saved here: undoing sets the flag, redoing back clears it.
    Run(ID_FILE_SAVE);
    EXPECT_FALSE(doc->IsModified());
    Key('Z', MK_CONTROL);
    EXPECT_TRUE(doc->IsModified());
    Key('Y', MK_CONTROL);
    EXPECT_FALSE(doc->IsModified());

    // A new edit after an undo drops the redo step, and the saved state with it.
    Key('Z', MK_CONTROL);
    Paint(layer, 3, 9, "Fill");
    EXPECT_FALSE(Item(ID_EDIT_REDO).second);
    Key('Z', MK_CONTROL);
    EXPECT_TRUE(doc->IsModified()) << "the saved state was dropped";
    EXPECT_EQ(layer->m_bitmap.image.Pixel(2, 0), 0);
}

}  // namespace
