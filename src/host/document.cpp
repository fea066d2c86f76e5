// CDocument: views, title and path, the modified flag, and the framework's close and save steps.
#include "host/document.h"

#include <algorithm>
#include <unistd.h>

#include "host/doctemplate.h"
#include "host/exception.h"
#include "host/frame.h"
#include "host/hostservices.h"
#include "host/view.h"
#include "host/winapp.h"

// These handlers are reached when the routing arrives at the document. All three end in
// SaveModified, DoFileSave or DoSave, which a derived document can steer through its overrides.
BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

namespace {

// Returns a pointer into path, valid only while that string lives unchanged. "/maps/a.map" has its
// last separator at 5, so the result starts at 6: "a.map". Without a separator it is the whole
// path, and after a trailing one it is empty.
const char* FileNamePart(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

}  // namespace

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // Views that are still listed survive the document, so they must lose their pointer to it.
    for (CView* view : m_views)
        view->m_pDocument = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const char* title)
{
    m_strTitle = title ? title : "";
    for (CView* view : m_views)
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->OnUpdateFrameTitle(true);
}

void CDocument::SetPathName(const char* path, bool addToMRU)
{
    m_strPathName = path ? path : "";
    // The title is derived from the stored copy of the path, since FileNamePart returns a pointer
    // into its argument.
    SetTitle(FileNamePart(m_strPathName));
    if (addToMRU && !m_strPathName.empty())
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(m_strPathName.c_str());
}

void CDocument::SetModifiedFlag(bool modified)
{
    // Unchanged flags stop here, which spares every frame a new title each time an edit marks the
    // document again.
    if (m_bModified == modified)
        return;
    m_bModified = modified;
    // The windows' titles show whether there are changes to save.
    for (CView* view : m_views)
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->OnUpdateFrameTitle(true);
}

void CDocument::AddView(CView* view)
{
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end())
        return;
    // A view belongs to one document at a time. If this was the last view of the old document,
    // RemoveView may close and delete that document.
    if (view->m_pDocument && view->m_pDocument != this)
        view->m_pDocument->RemoveView(view);
    m_views.push_back(view);
    view->m_pDocument = this;
}

// May delete this document: when the last view goes and m_bAutoDelete is set, it ends in
// OnCloseDocument. Callers must not touch the document afterwards unless they know it stays.
// m_bClosing keeps a close already under way from starting a second one.
void CDocument::RemoveView(CView* view)
{
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    view->m_pDocument = nullptr;
    // The last view going closes the document.
    if (m_views.empty() && m_bAutoDelete && !m_bClosing)
        OnCloseDocument();
}

POSITION CDocument::GetFirstViewPosition() const { return m_views.empty() ? 0 : 1; }

CView* CDocument::GetNextView(POSITION& pos) const
{
    // Positions are one-based and 0 is the end, as in CDocTemplate::GetNextDoc. A position that is
    // out of range gives null and resets pos.
    if (pos <= 0 || pos > static_cast<POSITION>(m_views.size())) {
        pos = 0;
        return nullptr;
    }
    CView* view = m_views[static_cast<size_t>(pos - 1)];
    pos = pos < static_cast<POSITION>(m_views.size()) ? pos + 1 : 0;
    return view;
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject)
{
    std::vector<CView*> views = m_views;   // a view may go while it updates
    // A view from the copy is called only while m_views still lists it, so a view that has gone is
    // compared but not dereferenced.
    for (CView* view : views)
        if (view != sender && std::find(m_views.begin(), m_views.end(), view) != m_views.end())
            view->OnUpdate(sender, hint, hintObject);
}

bool CDocument::OnNewDocument()
{
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const char*)
{
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const char*)
{
    SetModifiedFlag(false);
    return true;
}

void CDocument::DeleteContents() {}

// Destroys the frames by way of their views, empties the document, leaves the template and then
// may delete itself. Destroying a frame brings its views back through RemoveView, where m_bClosing
// stops the recursion.
void CDocument::OnCloseDocument()
{
    if (m_bClosing)
        return;
    m_bClosing = true;
    bool autoDelete = m_bAutoDelete;
    while (!m_views.empty()) {
        CView* view = m_views.front();
        CFrameWnd* frame = view->GetParentFrame();
        bool destroyed = frame ? frame->DestroyWindow() : view->DestroyWindow();
        // If the window refuses to go, its view is unlinked by hand; otherwise the loop would meet
        // the same view forever.
        if (!destroyed && !m_views.empty() && m_views.front() == view)
            RemoveView(view);
    }
    DeleteContents();
    m_bClosing = false;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
    // Nothing may use the object after this point, which is why it comes last.
    if (autoDelete)
        delete this;
}

void CDocument::ReportSaveLoadException(const char* path, CException* e, bool saving, UINT idDefault)
{
    CString message;
    bool own = false;
    if (auto* fe = dynamic_cast<CFileException*>(e)) {
        // The exception may carry no file name, so a copy with the caller's path fills in the
        // message.
        CFileException named(fe->m_cause, fe->m_strFileName.empty() && path ? path : fe->m_strFileName.c_str());
        own = named.GetErrorMessage(message);
    } else if (e) {
        own = e->GetErrorMessage(message);
    }
    if (!own)
        message = AfxLoadString(idDefault);
    if (message.empty())
        message = saving ? "Failed to save document." : "Failed to open document.";
    // When opening, the application may collect the failure for itself; a true result means no
    // message box here. Save failures are shown at once.
    if (CWinApp* app = AfxGetApp(); !saving && app && app->GatherOpenFailure(path ? path : "", message))
        return;
    AfxMessageBox(message.c_str(), MB_ICONEXCLAMATION);
}

bool CDocument::SaveModified()
{
    if (!IsModified())
        return true;
    const CString& name = m_strPathName.empty() ? m_strTitle : m_strPathName;
    CString prompt = AfxFormatPattern("Save changes to %1?", name.c_str());
    switch (AfxMessageBox(prompt.c_str(), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
        return false;
    // Yes counts as consent only if the save succeeds: cancelling the Save As prompt returns false
    // and keeps the document open. No returns true and leaves the modified flag set.
    case IDYES:
        return DoFileSave();
    default:
        return true;
    }
}

bool CDocument::CanCloseFrame(CFrameWnd* frame)
{
    for (CView* view : m_views)
        if (view->GetParentFrame() != frame)
            return true;   // another window still shows the document
    return SaveModified();
}

bool CDocument::DoFileSave()
{
    // A file that cannot be written is saved under a new name.
    if (m_strPathName.empty() || (access(m_strPathName.c_str(), F_OK) == 0 && access(m_strPathName.c_str(), W_OK) != 0))
        return DoSave(nullptr);
    // A path whose file no longer exists also comes here, and is written again without asking.
    return DoSave(m_strPathName.c_str());
}

// Returns false when the prompt is cancelled or the save fails, and then path and title stay as
// they were. With replace false a copy is written and the document keeps its own path.
bool CDocument::DoSave(const char* path, bool replace)
{
    CString name = path ? path : "";
    if (name.empty()) {
        name = m_strPathName.empty() ? m_strTitle : m_strPathName;
        // name goes in as the suggestion and comes back as the choice.
        if (!AfxGetHostServices()->PromptFileName(false, "Save As", name) || name.empty())
            return false;
    }
    {
        CWaitCursor wait;
        if (!OnSaveDocument(name.c_str()))
            return false;
    }
    if (replace)
        SetPathName(name.c_str());
    return true;
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }

void CDocument::OnFileSaveAs() { DoSave(nullptr); }
