// The installed host services, the headless ones, and the free functions over them.
#include "host/hostservices.h"

#include "host/winapp.h"
#include "host/wnd.h"

namespace {

CHeadlessServices& Headless()
{
    // Built on the first call, so it is ready even during static initialisation; every caller
    // shares its counters and preset answers.
    static CHeadlessServices services;
    return services;
}

// Not owned; null selects the headless services.
CHostServices* g_services = nullptr;

}  // namespace

int CHeadlessServices::MessageBox(const char* text, const char*, UINT type)
{
    ++m_nMessageCount;
    m_strLastMessage = text ? text : "";
    m_nLastType = type;
    // A set answer is returned whatever buttons type asks for.
    if (m_nAnswer != 0)
        return m_nAnswer;
    // Drops the icon and default-button bits, so MB_YESNO | MB_ICONQUESTION still compares equal
    // to MB_YESNO.
    UINT kind = type & MB_TYPEMASK;
    return (kind == MB_YESNO || kind == MB_YESNOCANCEL) ? IDYES : IDOK;
}

bool CHeadlessServices::PromptFileName(bool, const char*, CString& path)
{
    // On cancel, path keeps the caller's suggested name.
    if (m_strFileAnswer.empty())
        return false;
    path = m_strFileAnswer;
    return true;
}

short CHeadlessServices::GetKeyState(int virtKey)
{
    bool down = (virtKey == static_cast<int>(VK_SHIFT) && m_bShiftDown) ||
                (virtKey == static_cast<int>(VK_CONTROL) && m_bControlDown);
    // 0x8000 is the sign bit of a 16-bit short, giving -32768, so a test for < 0 sees the key as
    // down.
    return down ? static_cast<short>(0x8000) : 0;
}

CHostServices* AfxGetHostServices() { return g_services ? g_services : &Headless(); }
void AfxSetHostServices(CHostServices* services) { g_services = services; }

int AfxMessageBox(const char* text, UINT type, UINT)
{
    CWinApp* app = AfxGetApp();
    const char* caption = app && !app->m_strAppName.empty() ? app->m_strAppName.c_str() : "Gesso";
    ReleaseCapture();   // a modal window takes the mouse from a window that was dragging
    return AfxGetHostServices()->MessageBox(text ? text : "", caption, type);
}

int AfxMessageBox(UINT idPrompt, UINT type, UINT helpId)
{
    // The temporary string lives until the full expression ends, so its pointer stays valid while
    // the box is open.
    return AfxMessageBox(AfxLoadString(idPrompt).c_str(), type, helpId);
}

short GetKeyState(int virtKey) { return AfxGetHostServices()->GetKeyState(virtKey); }

bool GetCursorPos(CPoint* point)
{
    if (!point) return false;
    *point = AfxGetHostServices()->GetCursorPos();
    return true;
}

CWnd* WindowFromPoint(CPoint screen) { return AfxGetHostServices()->WindowFromPoint(screen); }
