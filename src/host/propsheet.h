// CPropertySheet and CPropertyPage: a modal tabbed dialog of pages built from dialog templates,
// with OK, Cancel and Apply.
#pragma once

#include <vector>

#include "host/dialog.h"

class CPropertySheet;

constexpr int PSBTN_OK = 1;
constexpr int PSBTN_CANCEL = 2;
constexpr int PSBTN_APPLYNOW = 3;

class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(UINT idTemplate, UINT idCaption = 0);

    // Apply and OK on every page: the default OnApply calls OnOK and returns true; OnOK does
    // nothing (the data were saved before).
    virtual bool OnApply();
    void OnOK() override;
    void OnCancel() override;
    virtual bool OnSetActive();
    virtual bool OnKillActive();   // saves and validates the page
    // Marks the page changed, which enables Apply; editing a control does the same.
    void SetModified(bool changed = true);
    bool IsModified() const { return m_bChanged; }
    CPropertySheet* GetSheet() const { return m_pSheet; }
    // The tab's title: the caption string, else the template's caption.
    CString GetTitle() const;

private:
    UINT m_nIDCaption;
    bool m_bChanged = false;
    CPropertySheet* m_pSheet = nullptr;
    friend class CPropertySheet;
};

class CPropertySheet : public CWnd {
public:
    explicit CPropertySheet(const char* caption, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);   // the caller keeps the page
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const { return m_pages[index]; }
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return m_nActive; }
    bool SetActivePage(int index);
    const CString& GetCaption() const { return m_strCaption; }

    // Shows the sheet; IDOK after OK, IDCANCEL after Cancel or closing.
    virtual int DoModal();
    // What the buttons do: OK and Apply save every page (a failing page becomes active and the
    // sheet stays open) and run each page's OnApply; OK then closes. Cancel closes.
    bool PressButton(int button);
    bool IsApplyEnabled() const;
    void EndDialog(int result);

    // Runs instead of the modal loop while set (see CDialog::SetModalHook).
    using ModalHook = std::function<int(CPropertySheet&)>;
    static void SetModalHook(ModalHook hook);

    struct Impl;
    Impl* GetSheetImpl() const { return m_pImpl.get(); }
    void PageModified();   // a page called SetModified

protected:
    void PostNcDestroy() override {}

private:
    CString m_strCaption;
    CWnd* m_pParentWnd;
    std::vector<CPropertyPage*> m_pages;
    int m_nActive = 0;
    int m_nResult = 0;
    bool m_bRunning = false;
    std::unique_ptr<Impl> m_pImpl;
};
