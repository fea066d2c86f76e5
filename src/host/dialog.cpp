// Dialog data exchange and validation, and CDialog's controls and modal run.
#include "host/dialog.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdlib>

#include "host/dialogdata.h"
#include "host/hostservices.h"

namespace {

// Keeps a dialog's control values in a list of items, exchanges them with members and runs the
// dialog. OnInitDialog loads through UpdateData(false); OnOK saves through UpdateData(true) and
// closes only if the pass did not fail. Each pass is one CDataExchange handed to DoDataExchange,
// and once it has failed the remaining DDX_ and DDV_ calls change nothing. Setters update the item
// first, then call refreshItem if it is set. The platform and the hook are shared by all dialogs,
// and DoModal prefers the hook.
CDialogPlatform* g_dialogPlatform = nullptr;
CDialog::ModalHook g_modalHook;

const char* SkipSpaces(const char* p)
{
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// The whole text must be the number, give or take spaces around it.
bool ParseSigned(const CString& text, long long& out)
{
    const char* p = SkipSpaces(text.c_str());
    if (!*p) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(p, &end, 10);
    // Three refusals: no digits, overflow (errno), or something other than blanks after the
    // number. " 12 " passes; "12a" and "1 2" do not.
    return end != p && errno == 0 && *SkipSpaces(end) == '\0';
}

bool ParseUnsigned(const CString& text, unsigned long long& out)
{
    const char* p = SkipSpaces(text.c_str());
    if (*p == '+') ++p;
    // strtoull accepts a minus sign and wraps the value, so "-1" would read as the largest number.
    // Demanding a digit here prevents that; "+5" passes and "+-5" does not.
    if (*p < '0' || *p > '9') return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoull(p, &end, 10);
    return end != p && errno == 0 && *SkipSpaces(end) == '\0';
}

bool ParseDouble(const CString& text, double& out)
{
    const char* p = SkipSpaces(text.c_str());
    if (!*p) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(p, &end);
    return end != p && errno != ERANGE && *SkipSpaces(end) == '\0';
}

void FailWith(CDataExchange* dx, const CString& message)
{
    AfxMessageBox(message.c_str(), MB_ICONEXCLAMATION);
    dx->Fail();
}

template <class T>
void RangeCheck(CDataExchange* dx, T value, T minValue, T maxValue, const char* pattern, const char* fmt)
{
    // Loading shows an out-of-range value without complaint. After a failed DDX_ the member still
    // holds its old value, so checking it would only add a second message.
    if (!dx->m_bSaveAndValidate || dx->Failed())
        return;
    // Written as a test for being inside the range, so a NaN, which fails both comparisons, is
    // refused.
    if (value >= minValue && value <= maxValue)
        return;
    CString lo, hi;
    // fmt must suit T, as the bounds pass through a printf call. Bounds 1 and 10 give "between 1
    // and 10".
    lo.Format(fmt, minValue);
    hi.Format(fmt, maxValue);
    FailWith(dx, AfxFormatPattern(pattern, lo.c_str(), hi.c_str()));
}

}  // namespace

void CDataExchange::Fail()
{
    m_bFailed = true;
    // Id 0 means that no control has been prepared yet, so there is nothing to focus.
    if (m_pControls && m_idLastControl)
        m_pControls->FocusItem(m_idLastControl);
}

void DDX_Text(CDataExchange* dx, UINT id, int& value)
{
    if (dx->Failed()) return;
    dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        long long v = 0;
        // Parsing into a wider type lets the int limits be tested before the cast: 3000000000
        // parses, exceeds INT_MAX and is refused, leaving the member as it was.
        if (!ParseSigned(dx->m_pControls->GetItemText(id), v) || v < INT_MIN || v > INT_MAX)
            return FailWith(dx, "Please enter an integer.");
        value = static_cast<int>(v);
    } else {
        dx->m_pControls->SetItemText(id, std::to_string(value).c_str());
    }
}

void DDX_Text(CDataExchange* dx, UINT id, unsigned& value)
{
    if (dx->Failed()) return;
    dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        unsigned long long v = 0;
        if (!ParseUnsigned(dx->m_pControls->GetItemText(id), v) || v > UINT_MAX)
            return FailWith(dx, "Please enter a positive integer.");
        value = static_cast<unsigned>(v);
    } else {
        dx->m_pControls->SetItemText(id, std::to_string(value).c_str());
    }
}

void DDX_Text(CDataExchange* dx, UINT id, double& value)
{
    if (dx->Failed()) return;
    dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        double v = 0;
        if (!ParseDouble(dx->m_pControls->GetItemText(id), v))
            return FailWith(dx, "Please enter a number.");
        value = v;
    } else {
        CString s;
        // DBL_DIG is 15 for the usual 8-byte double, so 0.1 shows as 0.1 and not with the digits
        // of its binary rounding.
        s.Format("%.*g", DBL_DIG, value);
        dx->m_pControls->SetItemText(id, s.c_str());
    }
}

void DDX_Text(CDataExchange* dx, UINT id, CString& value)
{
    // The cast selects the std::string overload; without it this function would call itself
    // without end.
    DDX_Text(dx, id, static_cast<std::string&>(value));
}

void DDX_Text(CDataExchange* dx, UINT id, std::string& value)
{
    if (dx->Failed()) return;
    dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = dx->m_pControls->GetItemText(id);
    else
        dx->m_pControls->SetItemText(id, value.c_str());
}

void DDX_Check(CDataExchange* dx, UINT id, int& value)
{
    if (dx->Failed()) return;
    dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = dx->m_pControls->GetItemCheck(id);
    else
        dx->m_pControls->SetItemCheck(id, value);
}

void DDX_Check(CDataExchange* dx, UINT id, bool& value)
{
    // The int overload does the exchange on a local copy, written back only after a successful
    // save. Any nonzero check state, 2 included, becomes true.
    int v = value ? 1 : 0;
    DDX_Check(dx, id, v);
    if (dx->m_bSaveAndValidate && !dx->Failed())
        value = v != 0;
}

void DDX_CBIndex(CDataExchange* dx, UINT id, int& index)
{
    if (dx->Failed()) return;
    dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = dx->m_pControls->GetItemSel(id);
    else
        dx->m_pControls->SetItemSel(id, index);
}

void DDX_Control(CDataExchange* dx, UINT id, CWnd& control)
{
    if (dx->Failed()) return;
    dx->PrepareCtrl(id);
    // Runs in both directions, as loading and saving each call DoDataExchange. AttachItem returns
    // early for a window already attached with a peer, so repeating it does no harm.
    dx->m_pControls->AttachItem(id, control);
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue)
{
    RangeCheck(dx, value, minValue, maxValue, "Please enter an integer between %1 and %2.", "%d");
}

void DDV_MinMaxUInt(CDataExchange* dx, unsigned value, unsigned minValue, unsigned maxValue)
{
    RangeCheck(dx, value, minValue, maxValue, "Please enter an integer between %1 and %2.", "%u");
}

void DDV_MinMaxDouble(CDataExchange* dx, double value, double minValue, double maxValue)
{
    RangeCheck(dx, value, minValue, maxValue, "Please enter a number between %1 and %2.", "%g");
}

// ---- CDialog -------------------------------------------------------------------------------------

void AfxSetDialogPlatform(CDialogPlatform* platform) { g_dialogPlatform = platform; }
CDialogPlatform* AfxGetDialogPlatform() { return g_dialogPlatform; }

bool CDialog::Impl::Build(UINT idTemplate)
{
    tmpl = FindDialog(static_cast<int>(idTemplate));
    // Rebuilding replaces the items, so pointers from an earlier Find no longer hold. Without a
    // template the list stays empty and every lookup fails.
    items.clear();
    if (!tmpl)
        return false;
    for (const DialogControl& c : tmpl->controls) {
        CDialogItem item;
        // Points into the template, which must outlive the item.
        item.control = &c;
        item.id = static_cast<UINT>(c.id);
        item.enabled = !(c.style & kStyleDisabled);
        for (const char* s : c.items)
            item.strings.emplace_back(s);
        bool isCombo = c.kind == ControlKind::DropDownList || c.kind == ControlKind::ComboBox || c.kind == ControlKind::ListBox;
        // For the three list kinds the template's text is not taken over; SetItemSel sets their
        // text from the chosen string.
        if (!isCombo)
            item.text = c.text;
        items.push_back(std::move(item));
    }
    return true;
}

CDialogItem* CDialog::Impl::Find(UINT id)
{
    // IDC_STATIC is the id that labels share, so it cannot name one control.
    if (static_cast<int>(id) == IDC_STATIC)
        return nullptr;
    // With duplicate ids the first item in template order wins.
    for (CDialogItem& item : items)
        if (item.id == id)
            return &item;
    return nullptr;
}

CDialog::CDialog(UINT idTemplate, CWnd* parent)
    : m_nIDTemplate(idTemplate), m_pParentWnd(parent), m_pImpl(std::make_unique<Impl>())
{
    m_pImpl->Build(idTemplate);
}

CDialog::~CDialog() = default;

void CDialog::SetModalHook(ModalHook hook) { g_modalHook = std::move(hook); }
const CDialog::ModalHook& CDialog::GetModalHook() { return g_modalHook; }

int CDialog::DoModal()
{
    // Tries again when the constructor found no template, for instance because m_nIDTemplate was
    // set later.
    if (!m_pImpl->tmpl && !m_pImpl->Build(m_nIDTemplate))
        return -1;
    ReleaseCapture();   // a modal window takes the mouse from a window that was dragging
    m_bRunning = true;
    m_nResult = IDCANCEL;
    int result = IDCANCEL;
    if (g_modalHook) {
        OnInitDialog();
        int hooked = g_modalHook(*this);
        // EndDialog clears m_bRunning, so a hook that closed the dialog gets the recorded result
        // whatever it returns. If validation kept OnOK from closing, the hook's own value counts.
        result = m_bRunning ? hooked : m_nResult;
    } else if (g_dialogPlatform) {
        result = g_dialogPlatform->RunModal(*this);
        if (!m_bRunning)
            result = m_nResult;
    } else {
        // With neither hook nor platform the controls are loaded and the result stays IDCANCEL.
        OnInitDialog();
    }
    m_bRunning = false;
    // Taking the peers away makes AttachItem bind these windows anew in the next run. The items
    // hold plain pointers, so an attached window must live at least until this loop.
    for (CDialogItem& item : m_pImpl->items)
        if (item.attached && item.attached->GetPeer())
            item.attached->AttachPeer(nullptr, nullptr);
    return result;
}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

bool CDialog::UpdateData(bool saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return !dx.Failed();
}

void CDialog::EndDialog(int result)
{
    // Result and flag are set before close is called, so that DoModal finds them however soon the
    // loop ends.
    m_nResult = result;
    m_bRunning = false;
    if (m_pImpl->close)
        m_pImpl->close();
}

void CDialog::EnableDlgItem(UINT id, bool enable)
{
    if (CDialogItem* item = m_pImpl->Find(id)) {
        item->enabled = enable;
        if (m_pImpl->refreshItem) m_pImpl->refreshItem(id);
    }
}

bool CDialog::HasDlgItem(UINT id) const { return m_pImpl->Find(id) != nullptr; }

CString CDialog::GetItemText(UINT id)
{
    CDialogItem* item = m_pImpl->Find(id);
    return item ? item->text : CString();
}

void CDialog::SetItemText(UINT id, const char* text)
{
    if (CDialogItem* item = m_pImpl->Find(id)) {
        item->text = text ? text : "";
        if (m_pImpl->refreshItem) m_pImpl->refreshItem(id);
    }
}

int CDialog::GetItemCheck(UINT id)
{
    CDialogItem* item = m_pImpl->Find(id);
    return item ? item->check : 0;
}

void CDialog::SetItemCheck(UINT id, int check)
{
    if (CDialogItem* item = m_pImpl->Find(id)) {
        item->check = check;
        if (m_pImpl->refreshItem) m_pImpl->refreshItem(id);
    }
}

int CDialog::GetItemSel(UINT id)
{
    CDialogItem* item = m_pImpl->Find(id);
    return item ? item->sel : -1;
}

void CDialog::SetItemSel(UINT id, int index)
{
    if (CDialogItem* item = m_pImpl->Find(id)) {
        // Of three strings, index 2 is kept while 3 or -5 becomes -1. The text follows the
        // selection and is emptied when there is none.
        item->sel = index >= 0 && index < static_cast<int>(item->strings.size()) ? index : -1;
        item->text = item->sel >= 0 ? item->strings[static_cast<size_t>(item->sel)] : CString();
        if (m_pImpl->refreshItem) m_pImpl->refreshItem(id);
    }
}

void CDialog::FocusItem(UINT id)
{
    m_pImpl->focusId = id;
    if (m_pImpl->refreshItem) m_pImpl->refreshItem(id);
}

bool CDialog::AttachItem(UINT id, CWnd& wnd)
{
    CDialogItem* item = m_pImpl->Find(id);
    if (!item)
        return false;
    // The peer is tested too: after a finished run the pointer still matches but the peer is gone,
    // and the window must be attached again.
    if (item->attached == &wnd && wnd.GetPeer())
        return true;
    item->attached = &wnd;
    if (m_pImpl->attach)
        m_pImpl->attach(wnd, id);
    else if (!wnd.GetPeer())
        wnd.AttachPeer(std::make_unique<CHeadlessPeer>(), nullptr);
    wnd.SetDlgCtrlID(id);
    return true;
}

int CDialog::GetItemCount(UINT id) const
{
    CDialogItem* item = m_pImpl->Find(id);
    return item ? static_cast<int>(item->strings.size()) : 0;
}

CString CDialog::GetItemString(UINT id, int index) const
{
    CDialogItem* item = m_pImpl->Find(id);
    if (!item || index < 0 || index >= static_cast<int>(item->strings.size()))
        return {};
    return item->strings[static_cast<size_t>(index)];
}

void CDialog::AddItemString(UINT id, const char* text)
{
    if (CDialogItem* item = m_pImpl->Find(id)) {
        item->strings.emplace_back(text ? text : "");
        if (m_pImpl->refreshItem) m_pImpl->refreshItem(id);
    }
}

void CDialog::ResetItemStrings(UINT id)
{
    if (CDialogItem* item = m_pImpl->Find(id)) {
        item->strings.clear();
        // The selection is an index into the strings, so it must be reset along with them or
        // GetItemSel would report an entry that is gone.
        item->sel = -1;
        if (m_pImpl->refreshItem) m_pImpl->refreshItem(id);
    }
}

void CDialog::NotifyControl(UINT id, UINT code)
{
    // A control's handler is a command handler too: the same safety net.
    try {
        OnNotify(id, code);
    } catch (...) {
        // Must be called inside the catch block, because it rethrows the current exception to
        // choose its message.
        AfxReportCommandFailure();
    }
}
