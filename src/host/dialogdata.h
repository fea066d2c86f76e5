// What a dialog keeps of its controls while it exists, and what the platform does to show it;
// shared by the framework's dialog code and the platform that draws it.
#pragma once

#include <functional>
#include <vector>

#include "host/propsheet.h"
#include "resources/resources.h"

// One control of a dialog: its template entry and its current value.
struct CDialogItem {
    const DialogControl* control = nullptr;
    UINT id = 0;
    CString text;                 // edit text, label, or the selected string of a combo box
    int check = 0;
    int sel = -1;
    std::vector<CString> strings; // items of a combo box or list box
    bool enabled = true;
    CWnd* attached = nullptr;     // framework window standing for the control
};

struct CDialog::Impl {
    const DialogResource* tmpl = nullptr;
    std::vector<CDialogItem> items;   // in template order
    UINT focusId = 0;
    // Set by the platform while widgets show the dialog.
    std::function<void(UINT id)> refreshItem;       // a value changed from code
    std::function<void(CWnd& wnd, UINT id)> attach; // a framework window now stands for a control
    std::function<void()> close;                    // the dialog ended

    bool Build(UINT idTemplate);
    CDialogItem* Find(UINT id);
};

struct CPropertySheet::Impl {
    std::function<void()> close;
    std::function<void()> modifiedChanged;
    std::function<void(int index)> activate;
};

// The platform's modal loops; the Qt host installs one. Without one a dialog is cancelled.
class CDialogPlatform {
public:
    virtual ~CDialogPlatform() = default;
    // Shows the dialog, calls OnInitDialog and runs until EndDialog.
    virtual int RunModal(CDialog& dialog) = 0;
    // Shows the sheet with every page initialised and runs until EndDialog.
    virtual int RunSheet(CPropertySheet& sheet) = 0;
};
void AfxSetDialogPlatform(CDialogPlatform* platform);
CDialogPlatform* AfxGetDialogPlatform();
