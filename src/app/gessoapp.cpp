// The application object: start-up, the About box and the new-document commands it answers.
#include "app/gessoapp.h"

#include "app/childfrm.h"
#include "app/mainfrm.h"
#include "document/gessodoc.h"
#include "host/doctemplate.h"
#include "io/hostfile.h"
#include "layers/layersheets.h"
#include "model/typeregistry.h"
#include "propsheets/sheets.h"
#include "view/gessoview.h"

BEGIN_MESSAGE_MAP(CGessoApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_FILE_NEW_PALETTE, OnFileNewPalette)
    ON_COMMAND(ID_FILE_NEW_BITMAP, OnFileNewBitmap)
    ON_COMMAND(ID_FILE_NEW_MAP, OnFileNewMap)
    ON_COMMAND(ID_FILE_NEW_OBJECTMAP, OnFileNewObjectMap)
    ON_COMMAND(ID_FILE_CONVERT_PALETTE, OnFileConvertPalette)
    ON_UPDATE_COMMAND_UI(ID_FILE_CONVERT_PALETTE, OnUpdateFileConvertPalette)
    ON_COMMAND(ID_FILE_CONVERT_MAP, OnFileConvertMap)
    ON_UPDATE_COMMAND_UI(ID_FILE_CONVERT_MAP, OnUpdateFileConvertMap)
    ON_COMMAND(ID_FILE_CONVERT_BITMAP, OnFileConvertBitmap)
    ON_UPDATE_COMMAND_UI(ID_FILE_CONVERT_BITMAP, OnUpdateFileConvertBitmap)
    ON_COMMAND(ID_EDIT_CHECK_SYSTEM, OnEditCheckSystem)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CHECK_SYSTEM, OnUpdateEditCheckSystem)
    ON_COMMAND(ID_FILE_EXPORT, OnFileExport)
    ON_UPDATE_COMMAND_UI(ID_FILE_EXPORT, OnUpdateFileExport)
    ON_COMMAND(ID_EDIT_REDUCE_COLOURS, OnEditReduceColours)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REDUCE_COLOURS, OnUpdateEditReduceColours)
    ON_UPDATE_COMMAND_UI(ID_FILE_NEW_MAP, OnUpdateNeverEnabled)
    ON_UPDATE_COMMAND_UI(ID_FILE_NEW_OBJECTMAP, OnUpdateNeverEnabled)
    ON_UPDATE_COMMAND_UI_RANGE(ID_INDICATOR_LAYER, ID_INDICATOR_TYPE, OnUpdateIdlePane)
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateIdleUndo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateIdleUndo)
END_MESSAGE_MAP()

CGessoApp::CGessoApp() : CWinApp("Gesso") {}

bool CGessoApp::InitInstance()
{
    // Models look their types and target systems up from the first file they read.
    TypeRegistry().Fill();
    // The layers and the view open their property sheets through the sheets' room.
    CGessoDoc::SetSheets(&PropertySheets());

    LoadStdProfileSettings(4);
    AddDocTemplate(new CMultiDocTemplate(IDR_GESSOTYPE, RUNTIME_CLASS(CGessoDoc), RUNTIME_CLASS(CChildFrame),
                                         RUNTIME_CLASS(CGessoView)));

    auto* mainFrame = new CMainFrame;
    if (!mainFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE))
        return false;   // the failed frame has already destroyed itself
    m_pMainWnd = mainFrame;

    // No empty document at start; the framework's switches still act.
    CCommandLineInfo cmdInfo;
    cmdInfo.m_nShellCommand = CCommandLineInfo::FileNothing;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo))
        return false;

    mainFrame->ShowWindow(m_nCmdShow);
    mainFrame->DockToolBars();
    mainFrame->UpdateWindow();
    // The files named on the command line open once the main window is there, as when a file
    // manager starts the editor to open them.
    OpenDocumentFiles(cmdInfo.m_fileNames);
    return true;
}

CDocument* CGessoApp::OpenDocumentFile(const char* path)
{
    if (!path || !*path)
        return CWinApp::OpenDocumentFile(path);
    return CWinApp::OpenDocumentFile(hostfile::Locate(path).c_str());
}

CGessoDoc* CGessoApp::NewDocumentFromTemplate()
{
    POSITION pos = GetFirstDocTemplatePosition();
    CDocTemplate* tmpl = GetNextDocTemplate(pos);
    if (!tmpl)
        return nullptr;
    return dynamic_cast<CGessoDoc*>(tmpl->OpenDocumentFile(nullptr));
}

void CGessoApp::OnAppAbout()
{
    CAboutDlg about;
    about.DoModal();
}

void CGessoApp::OnUpdateNeverEnabled(CCmdUI* cmdUI) { cmdUI->Enable(false); }

void CGessoApp::OnUpdateIdlePane(CCmdUI* cmdUI) { cmdUI->SetText(" "); }

void CGessoApp::OnUpdateIdleUndo(CCmdUI* cmdUI)
{
    cmdUI->Enable(false);
    cmdUI->SetText(cmdUI->m_nID == ID_EDIT_UNDO ? CGessoDoc::kUndoText : CGessoDoc::kRedoText);
}

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
