// Frames and their bars: CFrameWnd, the multiple-document main frame CMDIFrameWnd with its
// dockable toolbars and status bar, and the child frame CMDIChildWnd. Their logic is here; the
// platform's windows do what CFramePeer and CControlBarPeer ask.
#pragma once

#include <memory>
#include <vector>

#include "host/doctemplate.h"
#include "host/view.h"

class CDocument;
class CControlBar;
class CToolBar;
class CStatusBar;
class CMDIFrameWnd;
class CMDIChildWnd;

// Dock bars of a frame.
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;

// A menu item's state as the frame shows it, for tests and the help window.
struct CMenuItemState {
    bool found = false;
    bool enabled = false;
    bool checked = false;
    CString text;          // as in the menu resource, '&' and '\t' included
};

// What a frame's platform window does beyond every window's part; the platform's peer of a frame
// is a CWndPeer and a CFramePeer. Each kind of frame asks for its own part; the defaults do nothing.
class CFramePeer {
public:
    virtual ~CFramePeer() = default;

    // ---- A main frame's: menus, the items of the commands, bars, the area of document windows.
    // Shows menu resource menuId in the menu bar.
    virtual void ShowMenu(int menuId) { (void)menuId; }
    // The commands that have an item here (menu item, button or key), to be asked for their state.
    virtual std::vector<UINT> GetCommandIds() const { return {}; }
    // Shows on a command's items what the routing chain answered.
    virtual void SetCommandState(UINT id, const CCmdUI& state) { (void)id, (void)state; }
    virtual CMenuItemState GetMenuItemState(UINT id) const { (void)id; return {}; }
    virtual std::vector<CString> GetMenuBarTitles() const { return {}; }
    // The Window menu lists count windows, with the items ID_WINDOW_FIRST_CHILD onwards.
    virtual void ShowWindowList(size_t count) { (void)count; }
    // Files were dropped on it: the window comes to the front.
    virtual void BringToFront() {}
    virtual void EnableDocking(DWORD dockStyle) { (void)dockStyle; }
    // inFront: docked at another bar's place, in front of the bars already at that edge.
    virtual void DockControlBar(CControlBar* bar, UINT dockBarId, bool inFront) { (void)bar, (void)dockBarId, (void)inFront; }
    // The document windows in the area, in the order they were made, and the active one.
    virtual std::vector<CMDIChildWnd*> GetChildFrames() const { return {}; }
    virtual CMDIChildWnd* GetActiveChild() const { return nullptr; }
    virtual void ActivateChild(CMDIChildWnd* child) { (void)child; }
    virtual void CascadeChildren() {}
    virtual void TileChildren() {}
    virtual void ArrangeIconicChildren() {}
    virtual void ActivateNextChild(bool previous) { (void)previous; }

    // ---- A document window's.
    // Shows it (cmdShow -1: as it was; SW_SHOWNORMAL also restores it); the first showing puts it
    // a title bar down and right of the last window opened.
    virtual void ShowFrame(int cmdShow) { (void)cmdShow; }
    virtual bool IsMinimized() const { return false; }
    // Filling the main frame's area: the platform shows its title in the main frame's, in brackets.
    virtual bool IsMaximized() const { return false; }
    // It is going: it leaves the main frame's area first, so that the area no longer counts it.
    virtual void LeaveArea() {}
    // Once shown: the largest client area it can have inside the main frame's area, and sizing it
    // to a client area (no larger than that), placed again as a new window is.
    virtual CSize GetLargestClientSize() const { return {}; }
    virtual void SetClientSize(CSize size) { (void)size; }
};

// What a control bar's platform window does; the platform's peer of a bar is a CWndPeer and this.
class CControlBarPeer {
public:
    virtual ~CControlBarPeer() = default;
    virtual void EnableDocking(DWORD dockStyle) { (void)dockStyle; }
    virtual void ShowToolTips(bool show) { (void)show; }
    // A toolbar's buttons, each one the frame's item of its command; 0 is a gap.
    virtual void SetButtons(const std::vector<UINT>& ids) { (void)ids; }
    // A status bar's panes; ID_SEPARATOR is the stretchable message pane.
    virtual void SetPanes(const std::vector<UINT>& ids) { (void)ids; }
    virtual void SetPaneText(int index, const char* text) { (void)index, (void)text; }
    // The message pane's text, where the bar has one.
    virtual void SetMessageText(const char* text) { (void)text; }
};

class CFrameWnd : public CWnd {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Makes the frame's window from resource id (title, menu, accelerators) and its client.
    virtual bool LoadFrame(UINT idResource, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* parent = nullptr, CCreateContext* context = nullptr);
    // Makes what fills the frame; the default makes one view from the context.
    virtual bool OnCreateClient(CCreateContext* context);
    CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);
    bool IsFrameWnd() const override { return true; }
    UINT GetResourceID() const { return m_nIDResource; }

    virtual CView* GetActiveView() const { return m_pActiveView; }
    virtual void SetActiveView(CView* view, bool notify = true);
    virtual CDocument* GetActiveDocument();
    // The frame whose view is active: the active child of a main frame, else this one.
    virtual CFrameWnd* GetActiveFrame() { return this; }
    virtual void InitialUpdateFrame(CDocument* doc, bool makeVisible);
    virtual void ActivateFrame(int cmdShow = -1);
    virtual void OnUpdateFrameTitle(bool addToTitle);
    // Asked when the user closes the frame; the default asks the document, then destroys it.
    virtual void OnClose();
    // Files dropped on the main frame open, each in a window of its own.
    void OnDropFiles(const std::vector<CString>& paths) override;

    // Control bars.
    void EnableDocking(DWORD dockStyle);
    void DockControlBar(CControlBar* bar, UINT dockBarId = 0, const CRect* rect = nullptr);
    void ShowControlBar(CControlBar* bar, bool show, bool delay);
    CControlBar* GetControlBar(UINT id) const;
    void RecalcLayout();
    // The text of the status bar's message pane; null gives the idle message.
    void SetMessageText(const char* text);

    // Views go first, then the frame, then (for a top-level frame) the application.
    bool OnCmdMsg(UINT id, CmdCode code, CCmdUI* cmdUI) override;
    // Asks the routing chain for the state of every menu item, toolbar button and status pane.
    virtual void UpdateCmdUIs();
    CMenuItemState GetMenuItemState(UINT id) const;
    // Top-level titles of the menu bar shown now.
    std::vector<CString> GetMenuBarTitles() const;
    // Carries out a command as if chosen from the menu.
    bool SendCommand(UINT id);

    const std::vector<CControlBar*>& GetControlBars() const { return m_bars; }
    // The platform's part of the frame; null before it loads and once it is destroyed.
    CFramePeer* GetFramePeer() const;

protected:
    int OnCreate(CCreateContext* context) override;
    void PostNcDestroy() override;
    // View > Toolbar and View > Status Bar: the command's number is the bar's.
    void OnBarCheck(UINT id);
    void OnUpdateControlBarMenu(CCmdUI* cmdUI);
    void OnNextPane();
    void OnPrevPane();
    void OnUpdateNextPane(CCmdUI* cmdUI);

    // Makes the platform's window of the frame; false (the frame deleted) when it cannot.
    bool LoadPeer(FrameKind kind, CFrameWnd* mainFrame);

    CView* m_pActiveView = nullptr;
    UINT m_nIDResource = 0;
    std::vector<CControlBar*> m_bars;
    friend class CControlBar;

    DECLARE_MESSAGE_MAP()
};

// The main frame of a multiple-document application: a menu bar, toolbars, a status bar and an
// area of child frames. With no child active it shows its own menu, else the child's.
class CMDIFrameWnd : public CFrameWnd {
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;
    bool LoadFrame(UINT idResource, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
    bool OnCreateClient(CCreateContext* context) override;

    class CMDIChildWnd* MDIGetActive() const;
    void MDIActivate(CWnd* child);
    void MDICascade();
    void MDITile();
    void MDIIconArrange();
    void MDINext();
    void MDIPrev();
    std::vector<class CMDIChildWnd*> GetChildFrames() const;

    CFrameWnd* GetActiveFrame() override;
    CView* GetActiveView() const override;
    bool OnCmdMsg(UINT id, CmdCode code, CCmdUI* cmdUI) override;
    void OnUpdateFrameTitle(bool addToTitle) override;
    void OnClose() override;
    // The platform made another document window active, or none.
    void OnChildActivated();
    // The menu bar of child's document, or the frame's own without one.
    void ShowMenuOf(CMDIChildWnd* child);

protected:
    void OnWindowNew();
    void OnWindowCascade();
    void OnWindowTile();
    void OnWindowArrange();
    void OnUpdateMDIWindowCmd(CCmdUI* cmdUI);
    // Ctrl+F4 closes the active window (the document asks to save when it is its last one);
    // Ctrl+Tab and Ctrl+Shift+Tab go to the next and the previous window.
    void OnWindowClose();
    void OnWindowNext();
    void OnWindowPrev();
    // The Window menu's list of the open windows: numbered, the active one checked.
    void OnWindowActivate(UINT id);
    void OnUpdateWindowList(CCmdUI* cmdUI);

    DECLARE_MESSAGE_MAP()
};

// A document window inside the main frame.
class CMDIChildWnd : public CFrameWnd {
public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;
    // parent is the main frame (null: the application's main window).
    bool LoadFrame(UINT idResource, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void MDIDestroy();
    void ActivateFrame(int cmdShow = -1) override;
    void OnUpdateFrameTitle(bool addToTitle) override;
    bool DestroyWindow() override;

protected:
    void OnWindowSplit();
    void OnUpdateWindowSplit(CCmdUI* cmdUI);

    DECLARE_MESSAGE_MAP()
};

// A bar docked to a frame's edge: toolbars and the status bar.
class CControlBar : public CWnd {
public:
    CControlBar();
    ~CControlBar() override;
    void EnableDocking(DWORD dockStyle);
    void SetBarStyle(DWORD style);
    DWORD GetBarStyle() const { return m_dwStyle; }
    // Asks target's chain for the state of every item; unhandled items are disabled.
    virtual void OnUpdateCmdUI(CFrameWnd* target) = 0;
    // The platform's part of the bar; null before it is made.
    CControlBarPeer* GetBarPeer() const;

protected:
    bool CreateBar(CWnd* parent, DWORD style, UINT id, bool statusBar);
    void PostNcDestroy() override {}

    DWORD m_dwStyle = 0;
    DWORD m_dwDockStyle = 0;
};

class CToolBar : public CControlBar {
public:
    bool Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
    bool CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                  CRect borders = CRect(0, 0, 0, 0), UINT id = AFX_IDW_TOOLBAR);
    // Buttons, images and tooltips from toolbar resource id.
    bool LoadToolBar(UINT id);
    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    UINT GetItemID(int index) const { return m_buttons[index]; }   // 0 for a gap
    int CommandToIndex(UINT id) const;
    bool IsButtonEnabled(int index) const;
    bool IsButtonChecked(int index) const;
    void OnUpdateCmdUI(CFrameWnd* target) override;

private:
    std::vector<UINT> m_buttons;
};

class CStatusBar : public CControlBar {
public:
    bool Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
    // The panes in order; ID_SEPARATOR (0) is the stretchable message pane. Each other pane is as
    // wide as the string of its id.
    bool SetIndicators(const UINT* ids, int count);
    int GetCount() const { return static_cast<int>(m_ids.size()); }
    UINT GetItemID(int index) const { return m_ids[index]; }
    int CommandToIndex(UINT id) const;
    bool SetPaneText(int index, const char* text);
    CString GetPaneText(int index) const;
    void OnUpdateCmdUI(CFrameWnd* target) override;

private:
    std::vector<UINT> m_ids;
    std::vector<CString> m_texts;
};
