// The host's services that are not tied to one window: message boxes, file dialogs, the wait
// cursor, key state, cursor position, printing and help. The platform installs them; tests
// install their own to answer message boxes and dialogs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/afx.h"
#include "host/cstring.h"

class CWnd;
class CView;

// A picture on the system clipboard: 0x00RRGGBB words, rows top-down.
struct CClipboardImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

class CHostServices {
public:
    virtual ~CHostServices() = default;

    // Shows a modal message; returns IDOK, IDCANCEL, IDYES or IDNO.
    virtual int MessageBox(const char* text, const char* caption, UINT type) = 0;
    // The framework's Open and Save As dialogs; false when the user cancels. path holds the
    // suggested name on entry and the chosen path on return.
    virtual bool PromptFileName(bool open, const char* title, CString& path) = 0;
    // Wait cursor on (counted) and off.
    virtual void SetWaitCursor(bool on) = 0;
    // Negative while the key is down, as GetKeyState reports it.
    virtual short GetKeyState(int virtKey) = 0;
    // Cursor position in screen coordinates.
    virtual CPoint GetCursorPos() = 0;
    // The framework window under a screen point, or null.
    virtual CWnd* WindowFromPoint(CPoint screen) = 0;
    // Prints the view, or previews it; shows the print dialog first unless direct.
    virtual void PrintView(CView* view, bool preview, bool direct) = 0;
    // The printer setup dialog.
    virtual void PrintSetup() = 0;
    // Shows the user's manual; topic empty for its contents page.
    virtual void ShowHelp(const char* topic) = 0;
    // The system clipboard's picture, shared with other programs: put one there, or take the
    // one there (false when it holds none).
    virtual void SetClipboardImage(const CClipboardImage& image) { m_clipboard = image; }
    virtual bool GetClipboardImage(CClipboardImage& image)
    {
        if (m_clipboard.width <= 0 || m_clipboard.height <= 0)
            return false;
        image = m_clipboard;
        return true;
    }

    // The framework's colour dialog, starting at colour (0x00RRGGBB); the chosen colour on OK,
    // false on Cancel. With snap, every colour picked is shown and returned as snap(colour).
    virtual bool ChooseColour(const char* title, uint32_t& colour, const std::function<uint32_t(uint32_t)>& snap)
    {
        (void)title, (void)colour, (void)snap;
        return false;
    }

    // Shows how far a long piece of work has got, share 0 to 1 (1 ends it); false when the user
    // asks it to stop. Without a platform nothing shows.
    virtual bool Progress(const char* text, double share)
    {
        (void)text, (void)share;
        return true;
    }

private:
    CClipboardImage m_clipboard;   // without a platform, the program's own
};

// Services for running without a display: message boxes give their default answer (IDOK, or
// IDYES for yes/no questions) or a set one, file dialogs are cancelled, no key is down.
class CHeadlessServices : public CHostServices {
public:
    int MessageBox(const char* text, const char* caption, UINT type) override;
    bool PromptFileName(bool open, const char* title, CString& path) override;
    void SetWaitCursor(bool on) override { m_nWaitCount += on ? 1 : -1; }
    short GetKeyState(int virtKey) override;
    CPoint GetCursorPos() override { return m_ptCursor; }
    CWnd* WindowFromPoint(CPoint) override { return m_pWndUnderCursor; }
    void PrintView(CView*, bool, bool) override {}
    void PrintSetup() override {}
    void ShowHelp(const char*) override {}
    // Answers with m_nColourAnswer (snapped), or cancels while it is negative.
    bool ChooseColour(const char* title, uint32_t& colour, const std::function<uint32_t(uint32_t)>& snap) override
    {
        ++m_nColourDialogs;
        m_strColourTitle = title ? title : "";
        m_uColourShown = colour;
        if (m_nColourAnswer < 0)
            return false;
        colour = snap ? snap(uint32_t(m_nColourAnswer)) : uint32_t(m_nColourAnswer);
        return true;
    }

    bool Progress(const char* text, double share) override
    {
        ++m_nProgressCalls;
        m_strProgressText = text ? text : "";
        m_dProgress = share;
        return !m_bStopProgress;
    }

    int m_nProgressCalls = 0;        // progress reports
    std::string m_strProgressText;   // the last one's text
    double m_dProgress = 0;          // and its share
    bool m_bStopProgress = false;    // answer Stop to every report
    int m_nAnswer = 0;               // answer of every message box; 0 gives the default
    int64_t m_nColourAnswer = -1;    // the colour dialog's answer; negative cancels
    int m_nColourDialogs = 0;        // colour dialogs shown
    std::string m_strColourTitle;    // title of the last one
    uint32_t m_uColourShown = 0;     // the colour it started at
    int m_nMessageCount = 0;         // message boxes shown
    std::string m_strLastMessage;    // text of the last one
    UINT m_nLastType = 0;
    CString m_strFileAnswer;         // non-empty: file dialogs answer with it
    int m_nWaitCount = 0;
    bool m_bShiftDown = false;
    bool m_bControlDown = false;
    CPoint m_ptCursor;
    CWnd* m_pWndUnderCursor = nullptr;
};

// The installed services; headless ones until the platform installs its own. The caller keeps
// them alive; null restores the headless ones.
CHostServices* AfxGetHostServices();
void AfxSetHostServices(CHostServices* services);

// A message box with the application's title as caption.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
// The same with the text of a string of the resources.
int AfxMessageBox(UINT idPrompt, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));

// Negative while the key is down (VK_SHIFT, VK_CONTROL, VK_LBUTTON, ...).
short GetKeyState(int virtKey);
bool GetCursorPos(CPoint* point);
CWnd* WindowFromPoint(CPoint screen);

// Shows the wait cursor from construction to destruction.
class CWaitCursor {
public:
    CWaitCursor() { AfxGetHostServices()->SetWaitCursor(true); }
    ~CWaitCursor() { AfxGetHostServices()->SetWaitCursor(false); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore() {}
};
