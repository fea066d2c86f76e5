// CGessoApp: the application object, its start-up and the commands it answers itself.
#pragma once

#include "host/dialog.h"
#include "host/winapp.h"

class CGessoDoc;
class CPaletteData;

class CGessoApp : public CWinApp {
public:
    CGessoApp();

    // Registry, profile, document template, main frame; then every file named on the command
    // line opens.
    bool InitInstance() override;
    // Opens the file under the name the disk gives it, found without regard to case as every file
    // the program reads is: the same file named in two spellings is one document, and Save writes
    // that file rather than a new one beside it.
    CDocument* OpenDocumentFile(const char* path) override;

    // A new, visible document without a file from the first template, as File New makes it;
    // null when there is no template or it fails.
    CGessoDoc* NewDocumentFromTemplate();

protected:
    void OnAppAbout();
    // The new-document commands (newdocuments.cpp).
    void OnFileNewPalette();
    void OnFileNewBitmap();
    void OnFileNewMap();
    void OnFileNewObjectMap();
    void OnFileConvertPalette();
    void OnUpdateFileConvertPalette(CCmdUI* cmdUI);
    // Convert to Tiled Map and Convert to Bitmap (convertcommands.cpp).
    void OnFileConvertMap();
    void OnUpdateFileConvertMap(CCmdUI* cmdUI);
    void OnFileConvertBitmap();
    void OnUpdateFileConvertBitmap(CCmdUI* cmdUI);
    void OnEditCheckSystem();
    void OnUpdateEditCheckSystem(CCmdUI* cmdUI);
    // Reduce to System Colours (reducecolours.cpp).
    void OnFileExport();
    void OnUpdateFileExport(CCmdUI* cmdUI);
    void OnEditReduceColours();
    void OnUpdateEditReduceColours(CCmdUI* cmdUI);
    // The palette of the active view's current layer, or null.
    CPaletteData* ActiveLayerPalette() const;
    void OnUpdateNeverEnabled(CCmdUI* cmdUI);
    // The layer, frame, position and type panes while no document answers for them.
    void OnUpdateIdlePane(CCmdUI* cmdUI);
    // Undo and Redo while no document answers for them: greyed, naming no step.
    void OnUpdateIdleUndo(CCmdUI* cmdUI);

    DECLARE_MESSAGE_MAP()
};

// The About box: a template and nothing else.
class CAboutDlg : public CDialog {
public:
    CAboutDlg();
};
