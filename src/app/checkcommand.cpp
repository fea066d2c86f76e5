// Check for System: the command, its dialog and the list of problems that leads to their places.
#include "app/checkcommand.h"

#include "app/activeview.h"
#include "app/gessoapp.h"
#include "app/systemlist.h"
#include "document/gessodoc.h"
#include "host/frame.h"
#include "model/typeregistry.h"
#include "resources/resource.h"
#include "view/gessoview.h"

namespace {

// Checks the active document against a chosen system and lists what does not fit. The command
// opens the dialog, and Run starts the check on the document, then fills the list and the budget
// line, once at opening and again for each system chosen. m_problems keeps the order of the list's
// rows, so a chosen row leads straight to its place. The check belongs to the document and
// outlives the dialog unless OnStop ends it.
constexpr size_t kMostRows = 1000;  // problems listed; a last row counts the rest

CGessoDoc* ActiveDocument()
{
    CGessoView* view = ActiveGessoView();
    return view ? view->GetDocument() : nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CCheckSystemDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_CHECK_SYSTEM, OnSystemChange)
    ON_CBN_SELCHANGE(IDC_CHECK_PROBLEMS, OnProblemChange)
    ON_BN_CLICKED(IDC_CHECK_STOP, OnStop)
END_MESSAGE_MAP()

CCheckSystemDlg::CCheckSystemDlg(CGessoDoc& doc) : CDialog(IDD_CHECK_SYSTEM), m_doc(doc)
{
    m_nSystem = SystemIndex(doc.SuggestedCheckSystem());
}

bool CCheckSystemDlg::OnInitDialog()
{
    // The list must have its rows before the base class's data exchange selects m_nSystem among
    // them.
    ListSystems(*this, IDC_CHECK_SYSTEM);
    CDialog::OnInitDialog();
    Run();
    return true;
}

void CCheckSystemDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_CBIndex(dx, IDC_CHECK_SYSTEM, m_nSystem);
}

void CCheckSystemDlg::Run()
{
    const auto& systems = TypeRegistry().Systems();
    // With no valid system, or a check that does not start, the list and budget stay as they were.
    if (m_nSystem < 0 || size_t(m_nSystem) >= systems.size() || !m_doc.StartCheck(*systems[size_t(m_nSystem)]))
        return;
    const CSystemCheck& check = *m_doc.GetCheck();
    const CCheckBudget budget = check.Budget();
    m_problems = check.Problems(kMostRows);
    ResetItemStrings(IDC_CHECK_PROBLEMS);
    for (const CCheckProblem& p : m_problems)
        AddItemString(IDC_CHECK_PROBLEMS, (p.place.empty() ? p.text : p.place + ": " + p.text).c_str());
    // With 1200 problems and 1000 listed, the last row reads "and 200 more".
    if (budget.problems > int64_t(m_problems.size()))
        AddItemString(IDC_CHECK_PROBLEMS,
                      ("and " + std::to_string(budget.problems - int64_t(m_problems.size())) + " more").c_str());
    const std::string verdict = budget.Fits() ? "It fits " + check.System().name + "." : "";
    SetItemText(IDC_CHECK_BUDGET, (budget.Text() + (verdict.empty() ? "" : " · " + verdict)).c_str());
}

void CCheckSystemDlg::OnSystemChange()
{
    m_nSystem = GetItemSel(IDC_CHECK_SYSTEM);
    Run();
}

void CCheckSystemDlg::OnProblemChange()
{
    const int row = GetItemSel(IDC_CHECK_PROBLEMS);
    // The row that counts the rest has no entry in m_problems, so choosing it does nothing.
    if (row >= 0 && size_t(row) < m_problems.size())
        ShowCheckPlace(m_doc, m_problems[size_t(row)].pixels);
}

void CCheckSystemDlg::OnStop()
{
    m_doc.StopCheck();
    EndDialog(IDCANCEL);
}

void CGessoApp::OnEditCheckSystem()
{
    CGessoDoc* doc = ActiveDocument();
    if (!doc || !doc->CanCheckForSystem())
        return;
    CCheckSystemDlg dlg(*doc);
    dlg.DoModal();
}

void CGessoApp::OnUpdateEditCheckSystem(CCmdUI* cmdUI)
{
    CGessoDoc* doc = ActiveDocument();
    cmdUI->Enable(doc && doc->CanCheckForSystem());
}
