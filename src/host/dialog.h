// CDialog: a modal dialog built from a dialog template, and dialog data exchange and validation
// (CDataExchange with the DDX_ and DDV_ helpers).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/wnd.h"

// What data exchange reads and writes: a dialog's controls by id. An id the dialog lacks reads
// as empty or 0 and ignores writes.
class CDataControls {
public:
    virtual ~CDataControls() = default;
    virtual CString GetItemText(UINT id) = 0;
    virtual void SetItemText(UINT id, const char* text) = 0;
    virtual int GetItemCheck(UINT id) = 0;
    virtual void SetItemCheck(UINT id, int check) = 0;
    virtual int GetItemSel(UINT id) = 0;              // combo or list index, -1 for none
    virtual void SetItemSel(UINT id, int index) = 0;
    virtual void FocusItem(UINT id) = 0;              // the control whose value failed
    // Lets a framework window stand for the control (a list control).
    virtual bool AttachItem(UINT id, CWnd& wnd) = 0;
};

// One pass of data exchange: controls to members (load) or members to controls with validation
// (save). A failure shows the framework's message, puts the focus on the control and stops the
// rest of the pass; the dialog stays open.
class CDataExchange {
public:
    CDataExchange(CDataControls* controls, bool saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pControls(controls) {}

    void PrepareCtrl(UINT id) { m_idLastControl = id; m_bEditLastControl = false; }
    void PrepareEditCtrl(UINT id) { m_idLastControl = id; m_bEditLastControl = true; }
    void Fail();
    bool Failed() const { return m_bFailed; }

    bool m_bSaveAndValidate;
    CDataControls* m_pControls;
    UINT m_idLastControl = 0;
    bool m_bEditLastControl = false;

private:
    bool m_bFailed = false;
};

// Numbers are read as the whole text: optional spaces, a sign (not for unsigned), digits, spaces.
void DDX_Text(CDataExchange* dx, UINT id, int& value);
void DDX_Text(CDataExchange* dx, UINT id, unsigned& value);
void DDX_Text(CDataExchange* dx, UINT id, double& value);
void DDX_Text(CDataExchange* dx, UINT id, CString& value);
void DDX_Text(CDataExchange* dx, UINT id, std::string& value);
void DDX_Check(CDataExchange* dx, UINT id, int& value);
void DDX_Check(CDataExchange* dx, UINT id, bool& value);
void DDX_CBIndex(CDataExchange* dx, UINT id, int& index);
void DDX_Control(CDataExchange* dx, UINT id, CWnd& control);
// Checked when saving only, after the DDX_ of the same control.
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);
void DDV_MinMaxUInt(CDataExchange* dx, unsigned value, unsigned minValue, unsigned maxValue);
void DDV_MinMaxDouble(CDataExchange* dx, double value, double minValue, double maxValue);

class CDialog : public CWnd, public CDataControls {
public:
    explicit CDialog(UINT idTemplate = 0, CWnd* parent = nullptr);
    ~CDialog() override;

    // Builds the dialog from its template, runs it and returns IDOK or IDCANCEL (-1 when the
    // template is missing).
    virtual int DoModal();
    virtual bool OnInitDialog();   // loads the controls (UpdateData(false))
    virtual void OnOK();           // saves and validates; closes with IDOK when that succeeded
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* dx);
    bool UpdateData(bool saveAndValidate = true);
    void EndDialog(int result);
    UINT GetTemplateID() const { return m_nIDTemplate; }
    bool IsModalRunning() const { return m_bRunning; }

    CString GetDlgItemText(UINT id) { return GetItemText(id); }
    void SetDlgItemText(UINT id, const char* text) { SetItemText(id, text); }
    void EnableDlgItem(UINT id, bool enable);
    bool HasDlgItem(UINT id) const;

    // CDataControls over the dialog's controls; the values live here, the widgets mirror them,
    // so a dialog also exchanges data before and after it is shown.
    CString GetItemText(UINT id) override;
    void SetItemText(UINT id, const char* text) override;
    int GetItemCheck(UINT id) override;
    void SetItemCheck(UINT id, int check) override;
    int GetItemSel(UINT id) override;
    void SetItemSel(UINT id, int index) override;
    void FocusItem(UINT id) override;
    bool AttachItem(UINT id, CWnd& wnd) override;
    int GetItemCount(UINT id) const;           // items of a combo or list box
    CString GetItemString(UINT id, int index) const;
    void AddItemString(UINT id, const char* text);
    void ResetItemStrings(UINT id);

    // Runs instead of the modal loop while set: it gets the dialog after OnInitDialog and
    // returns its result (calling OnOK, OnCancel or the sheet's buttons as a user would).
    // Tests drive dialogs with it.
    using ModalHook = std::function<int(CDialog&)>;
    static void SetModalHook(ModalHook hook);
    static const ModalHook& GetModalHook();

    struct Impl;
    Impl* GetImpl() const { return m_pImpl.get(); }
    // A control changed: runs its notification handler (the platform calls it).
    void NotifyControl(UINT id, UINT code);

protected:
    void PostNcDestroy() override {}

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    std::unique_ptr<Impl> m_pImpl;
    int m_nResult = 0;
    bool m_bRunning = false;
    friend class CPropertySheet;
};
