// CPropertySheet and CPropertyPage: pages, their Apply and OK, and the sheet's buttons.
#include "host/propsheet.h"

#include "host/dialogdata.h"

namespace {

// Runs a modal sheet of pages and decides when it may switch page, apply or close. DoModal hands
// the sheet to the modal hook if one is set, else to the dialog platform, which calls back into
// SetActivePage and PressButton. EndDialog records the result and clears m_bRunning, and DoModal
// reads both once the loop is over.
CPropertySheet::ModalHook g_sheetHook;

}  // namespace

CPropertyPage::CPropertyPage(UINT idTemplate, UINT idCaption) : CDialog(idTemplate), m_nIDCaption(idCaption) {}

bool CPropertyPage::OnApply()
{
    OnOK();
    return true;
}

void CPropertyPage::OnOK() {}

// Does nothing, so that a cancelled page leaves the closing to the sheet.
void CPropertyPage::OnCancel() {}

bool CPropertyPage::OnSetActive() { return true; }

// A false result keeps the sheet on this page.
bool CPropertyPage::OnKillActive() { return UpdateData(true); }

void CPropertyPage::SetModified(bool changed)
{
    m_bChanged = changed;
    if (m_pSheet)
        m_pSheet->PageModified();
}

CString CPropertyPage::GetTitle() const
{
    // A caption string that loads empty falls through to the template's caption.
    if (m_nIDCaption) {
        CString s = AfxLoadString(m_nIDCaption);
        if (!s.empty()) return s;
    }
    return GetImpl()->tmpl ? CString(GetImpl()->tmpl->caption) : CString();
}

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : m_strCaption(caption ? caption : ""), m_pParentWnd(parent), m_nActive(static_cast<int>(selectPage)),
      m_pImpl(std::make_unique<Impl>())
{
}

// Defined here because deleting Impl needs its full type, which the header only declares.
CPropertySheet::~CPropertySheet() = default;

void CPropertySheet::SetModalHook(ModalHook hook) { g_sheetHook = std::move(hook); }

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page) return;
    page->m_pSheet = this;
    m_pages.push_back(page);
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return m_nActive >= 0 && m_nActive < GetPageCount() ? m_pages[static_cast<size_t>(m_nActive)] : nullptr;
}

bool CPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return false;
    // The old page is asked before m_nActive changes, so a refusal leaves the sheet as it was.
    if (m_bRunning && index != m_nActive)
        if (CPropertyPage* old = GetActivePage(); old && !old->OnKillActive())
            return false;
    m_nActive = index;
    if (m_bRunning)
        m_pages[static_cast<size_t>(index)]->OnSetActive();
    if (m_pImpl->activate)
        m_pImpl->activate(index);
    return true;
}

int CPropertySheet::DoModal()
{
    if (m_pages.empty())
        return IDCANCEL;
    // The constructor can't check the page asked for, as pages are added later: 5 with three pages
    // becomes 0 here.
    if (m_nActive < 0 || m_nActive >= GetPageCount())
        m_nActive = 0;
    ReleaseCapture();   // a modal window takes the mouse from a window that was dragging
    m_bRunning = true;
    m_nResult = IDCANCEL;
    int result = IDCANCEL;
    if (g_sheetHook) {
        for (CPropertyPage* page : m_pages)
            page->OnInitDialog();
        GetActivePage()->OnSetActive();
        int hooked = g_sheetHook(*this);
        // Once EndDialog has run its result wins; otherwise the hook's own return value counts.
        result = m_bRunning ? hooked : m_nResult;
    } else if (CDialogPlatform* platform = AfxGetDialogPlatform()) {
        result = platform->RunSheet(*this);
        if (!m_bRunning)
            result = m_nResult;
    }
    m_bRunning = false;
    // The widgets are gone by now, so the controls shown on them drop their peers.
    for (CPropertyPage* page : m_pages)
        for (CDialogItem& item : page->GetImpl()->items)
            if (item.attached && item.attached->GetPeer())
                item.attached->AttachPeer(nullptr, nullptr);
    return result;
}

bool CPropertySheet::PressButton(int button)
{
    if (button == PSBTN_CANCEL) {
        for (CPropertyPage* page : m_pages)
            page->OnCancel();
        EndDialog(IDCANCEL);
        return true;
    }
    if (button != PSBTN_OK && button != PSBTN_APPLYNOW)
        return false;
    // Every page is saved and validated before any is applied: a refusal writes nothing.
    for (int i = 0; i < GetPageCount(); ++i)
        if (!m_pages[static_cast<size_t>(i)]->UpdateData(true)) {
            // Brings the refusing page forward without asking the old one through OnKillActive.
            if (i != m_nActive) {
                m_nActive = i;
                if (m_pImpl->activate) m_pImpl->activate(i);
            }
            return false;
        }
    // A refusal here comes after earlier pages were applied; the changed marks all stay, so Apply
    // remains as it was.
    for (int i = 0; i < GetPageCount(); ++i)
        if (!m_pages[static_cast<size_t>(i)]->OnApply())
            return false;
    for (CPropertyPage* page : m_pages)
        page->m_bChanged = false;
    PageModified();
    if (button == PSBTN_OK)
        EndDialog(IDOK);
    return true;
}

bool CPropertySheet::IsApplyEnabled() const
{
    for (CPropertyPage* page : m_pages)
        if (page->IsModified())
            return true;
    return false;
}

void CPropertySheet::EndDialog(int result)
{
    // Result and flag are set before close ends the loop, because DoModal reads them next.
    m_nResult = result;
    m_bRunning = false;
    if (m_pImpl->close)
        m_pImpl->close();
}

void CPropertySheet::PageModified()
{
    if (m_pImpl->modifiedChanged)
        m_pImpl->modifiedChanged();
}
