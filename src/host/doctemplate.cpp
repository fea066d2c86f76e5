// CDocTemplate: making documents with their child frames and views.
#include "host/doctemplate.h"

#include <algorithm>
#include <filesystem>

#include "host/document.h"
#include "host/frame.h"
#include "host/hostservices.h"
#include "resources/resources.h"

namespace {

// Gives a path one spelling for comparing files: "/maps/../a.map" and "/a.map" come out equal when
// /maps is a plain directory. The weakly canonical form also accepts a path whose last parts do
// not exist. On an error the path is compared as it was given.
std::string Canonical(const char* path)
{
    std::error_code ec;
    auto p = std::filesystem::weakly_canonical(std::filesystem::path(path), ec);
    return ec ? std::string(path) : p.string();
}

}  // namespace

CDocTemplate::CDocTemplate(UINT idResource, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass), m_nIDResource(idResource)
{
}

CDocTemplate::~CDocTemplate()
{
    // The documents are not owned here and may outlive the template. Clearing their back pointers
    // keeps ~CDocument from calling RemoveDocument on a template that is gone.
    for (CDocument* doc : m_docs)
        doc->m_pDocTemplate = nullptr;
}

// Cuts out the part after index newlines. With "\nGesso\nGesso\n" and docName (1), the loop steps
// past the newline at 0, so start is 1, end is 6 and out is "Gesso". windowTitle (0) gives an
// empty part and so false, as does a string with too few parts.
bool CDocTemplate::GetDocString(CString& out, DocStringIndex index) const
{
    out.clear();
    const char* s = LoadResString(static_cast<int>(m_nIDResource));
    if (!s)
        return false;
    std::string all(s);
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        size_t nl = all.find('\n', start);
        if (nl == std::string::npos)
            return false;
        start = nl + 1;
    }
    size_t end = all.find('\n', start);
    out = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return !out.empty();
}

void CDocTemplate::AddDocument(CDocument* doc)
{
    // A second entry for the same document would survive RemoveDocument, which erases one, and
    // leave a dangling pointer.
    if (!doc || std::find(m_docs.begin(), m_docs.end(), doc) != m_docs.end())
        return;
    m_docs.push_back(doc);
    doc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* doc)
{
    auto it = std::find(m_docs.begin(), m_docs.end(), doc);
    if (it == m_docs.end())
        return;
    m_docs.erase(it);
    doc->m_pDocTemplate = nullptr;
}

POSITION CDocTemplate::GetFirstDocPosition() const { return m_docs.empty() ? 0 : 1; }

// A position is the index plus one, so that 0 can mean the end. With two documents, 1 returns the
// first and moves to 2, and 2 returns the second and moves to 0. Adding or removing documents
// during the walk shifts what a position refers to.
CDocument* CDocTemplate::GetNextDoc(POSITION& pos) const
{
    if (pos <= 0 || pos > static_cast<POSITION>(m_docs.size())) {
        pos = 0;
        return nullptr;
    }
    CDocument* doc = m_docs[static_cast<size_t>(pos - 1)];
    pos = pos < static_cast<POSITION>(m_docs.size()) ? pos + 1 : 0;
    return doc;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    if (!m_pDocClass)
        return nullptr;
    CObject* object = m_pDocClass->CreateObject();
    // The runtime class may make something that is not a document; that object is deleted here, as
    // nobody else holds it.
    auto* doc = dynamic_cast<CDocument*>(object);
    if (!doc) {
        delete object;
        return nullptr;
    }
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other)
{
    if (!m_pFrameClass)
        return nullptr;
    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentDoc = doc;
    context.m_pNewDocTemplate = this;
    context.m_pCurrentFrame = other;
    CObject* object = m_pFrameClass->CreateObject();
    auto* wnd = dynamic_cast<CWnd*>(object);
    if (!wnd || !wnd->IsFrameWnd()) {
        delete object;
        return nullptr;
    }
    auto* frame = static_cast<CFrameWnd*>(wnd);
    // A frame that fails to load has destroyed and deleted itself.
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, bool makeVisible)
{
    frame->InitialUpdateFrame(doc, makeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* doc)
{
    CString name;
    // Without a name in the resource string the titles run "Untitled1", "Untitled2". The counter
    // only grows, so a number is not given out again after its document closes.
    if (!GetDocString(name, fileNewName))
        name = "Untitled";
    name += std::to_string(++m_nUntitledCount);
    doc->SetTitle(name.c_str());
}

CDocument* CDocTemplate::OpenDocumentFile(const char* path, bool makeVisible)
{
    if (path && *path) {
        std::string wanted = Canonical(path);
        for (CDocument* doc : m_docs)
            if (!doc->GetPathName().empty() && Canonical(doc->GetPathName().c_str()) == wanted) {
                if (!doc->GetViews().empty())
                    if (CFrameWnd* frame = doc->GetViews().front()->GetParentFrame())
                        frame->ActivateFrame();
                return doc;
            }
    }
    CDocument* doc = CreateNewDocument();
    if (!doc)
        return nullptr;
    bool autoDelete = doc->m_bAutoDelete;
    // A frame that fails after making its view takes the view away again. RemoveView would then
    // close and delete the document, and the delete below would be a second one.
    doc->m_bAutoDelete = false;   // a failing frame must not take the document with it yet
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
        delete doc;
        return nullptr;
    }
    auto discard = [&]() {
        frame->DestroyWindow();   // its last view closes the document
        // After DestroyWindow doc may already be deleted, so its address is only looked up in
        // m_docs. Both OnCloseDocument and the destructor take a document off that list, so
        // finding it there means it still exists.
        if (std::find(m_docs.begin(), m_docs.end(), doc) != m_docs.end()) {
            // With the flag off OnCloseDocument leaves the object alive, and the delete after it
            // is the only one.
            doc->m_bAutoDelete = false;
            doc->OnCloseDocument();
            delete doc;
        }
    };
    if (!path || !*path) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            discard();
            return nullptr;
        }
    } else {
        bool opened;
        {
            CWaitCursor wait;
            opened = doc->OnOpenDocument(path);
        }
        if (!opened) {
            discard();
            return nullptr;
        }
        doc->SetPathName(path);
    }
    // The views get their first update only now, when the document has its contents and its title.
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

bool CDocTemplate::SaveAllModified()
{
    // The loop runs over a copy, because saving calls virtual methods that may change m_docs. The
    // first refusal ends it; documents saved before that stay saved.
    std::vector<CDocument*> docs = m_docs;
    for (CDocument* doc : docs)
        if (!doc->SaveModified())
            return false;
    return true;
}

void CDocTemplate::CloseAllDocuments(bool)
{
    while (!m_docs.empty()) {
        CDocument* doc = m_docs.front();
        doc->OnCloseDocument();
        // Each pass has to shorten the list or the loop would not end. doc may be deleted by now,
        // so it is compared as an address, and RemoveDocument runs only if it is still in front.
        if (!m_docs.empty() && m_docs.front() == doc)
            RemoveDocument(doc);   // one that keeps itself alive leaves the list all the same
    }
}
