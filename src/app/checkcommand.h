// Check for System: the dialog that picks a system and lists what does not fit it.
#pragma once

#include <vector>

#include "host/dialog.h"
#include "model/systemcheck.h"

class CGessoDoc;

// "Check for System": the system (the document's own preselected), the budget, the problems.
// Choosing a system checks the document's picture or map against it; choosing a problem shows
// its place in every view. Close keeps the check on; Stop Checking ends it.
class CCheckSystemDlg : public CDialog {
public:
    explicit CCheckSystemDlg(CGessoDoc& doc);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    // The problems the list shows, in its order.
    const std::vector<CCheckProblem>& Problems() const { return m_problems; }

    int m_nSystem = 0;  // index into the registry's systems

protected:
    void Run();
    void OnSystemChange();
    void OnProblemChange();
    void OnStop();

    CGessoDoc& m_doc;
    std::vector<CCheckProblem> m_problems;

    DECLARE_MESSAGE_MAP()
};
