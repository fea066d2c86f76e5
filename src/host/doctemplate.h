// CDocTemplate: ties a document class, a child frame class and a view class to a resource id,
// and makes documents with their frames and views.
#pragma once

#include <vector>

#include "host/cmdtarget.h"
#include "host/cstring.h"

class CDocument;
class CFrameWnd;
class CView;

// What a new frame needs to make its views.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    class CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CDocTemplate : public CCmdTarget {
public:
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

    CDocTemplate(UINT idResource, const CRuntimeClass* docClass, const CRuntimeClass* frameClass, const CRuntimeClass* viewClass);
    ~CDocTemplate() override;

    UINT GetResourceID() const { return m_nIDResource; }
    // A part of the template's string ("\nGesso\nGesso\n..."); false when empty.
    bool GetDocString(CString& out, DocStringIndex index) const;

    // Opens a file (path null: a new document without a file). Returns the document, or null
    // when it could not be made or opened; a file already open is only brought to the front.
    virtual CDocument* OpenDocumentFile(const char* path, bool makeVisible = true);
    virtual CDocument* CreateNewDocument();
    virtual CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other);
    virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, bool makeVisible = true);
    // Gives a new document "Gesso1", "Gesso2", ... as its title.
    virtual void SetDefaultTitle(CDocument* doc);

    void AddDocument(CDocument* doc);
    void RemoveDocument(CDocument* doc);
    const std::vector<CDocument*>& GetDocuments() const { return m_docs; }
    POSITION GetFirstDocPosition() const;
    CDocument* GetNextDoc(POSITION& pos) const;
    // Closes every document, asking to save each first unless endSession; false when one refuses.
    bool SaveAllModified();
    void CloseAllDocuments(bool endSession);

    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;

private:
    UINT m_nIDResource;
    std::vector<CDocument*> m_docs;
    int m_nUntitledCount = 0;
};

// The framework's multiple-document template: every document gets child frames of its own.
class CMultiDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
};
