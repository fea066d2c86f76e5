// CDocument: the data behind one or more views, with its title, path and modified flag, and the
// framework's File Close, Save and Save As with the prompt to save changes.
#pragma once

#include <vector>

#include "host/cmdtarget.h"
#include "host/cstring.h"

class CView;
class CDocTemplate;
class CException;
class CFrameWnd;

class CDocument : public CCmdTarget {
public:
    CDocument();
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const char* title);
    const CString& GetPathName() const { return m_strPathName; }
    // Sets the path and, from its file name, the title; addToMRU puts it in the recent files.
    virtual void SetPathName(const char* path, bool addToMRU = true);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    bool IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(bool modified = true);

    // Views, in the order they were added.
    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& GetViews() const { return m_views; }
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& pos) const;
    // OnUpdate on every view but sender.
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

    // ---- Overridables. ----
    // File New: empties the document and clears the flag.
    virtual bool OnNewDocument();
    // File Open: the default empties the document; the path is 8-bit (UTF-8 on this host).
    virtual bool OnOpenDocument(const char* path);
    // Save and Save As: the default only clears the flag.
    virtual bool OnSaveDocument(const char* path);
    // Closes every frame of the document and then, if it deletes itself, the document.
    virtual void OnCloseDocument();
    virtual void DeleteContents();
    // Shows the load or save failure: the exception's own message, else the fallback string.
    virtual void ReportSaveLoadException(const char* path, CException* e, bool saving, UINT idDefault);
    // Asks to save a modified document: true when it may close (saved, or not to be saved).
    virtual bool SaveModified();
    // Whether frame may close: when it shows the last view, the document asks to save.
    virtual bool CanCloseFrame(CFrameWnd* frame);

    // Save (to the current path, or as Save As without one) and Save As (path null: ask).
    bool DoFileSave();
    virtual bool DoSave(const char* path, bool replace = true);

    bool m_bAutoDelete = true;   // deleted when its last view goes

protected:
    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_views;
    bool m_bModified = false;
    bool m_bClosing = false;
    friend class CDocTemplate;

    DECLARE_MESSAGE_MAP()
};
