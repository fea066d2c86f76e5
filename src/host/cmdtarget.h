// Command targets, their static tables of command and enabling handlers, and CCmdUI.
#pragma once

#include <string>

#include "host/afx.h"

class CCmdTarget;

// The state of one menu item, toolbar button or status pane while the routing chain is asked
// about it. The platform item copies what the handlers set onto its widget.
class CCmdUI {
public:
    explicit CCmdUI(UINT id = 0) : m_nID(id) {}
    virtual ~CCmdUI() = default;

    virtual void Enable(bool on = true);
    virtual void SetCheck(int check = 1);   // 0 clear, 1 checked, 2 indeterminate
    void SetRadio(bool on = true) { SetCheck(on ? 1 : 0); }
    virtual void SetText(const char* text);

    // Asks target (and whatever it routes to) for this item's state. An item that no enabling
    // handler answers is enabled exactly when some command handler exists for it; an enabling
    // handler that runs without calling Enable leaves the item enabled.
    void DoUpdate(CCmdTarget* target);

    UINT m_nID;
    UINT m_nIndex = 0;              // position in its menu, bar or status bar
    bool m_bEnabled = false;        // result after DoUpdate
    int m_nCheck = 0;
    bool m_bCheckChanged = false;   // a handler called SetCheck
    std::string m_strText;
    bool m_bTextChanged = false;    // a handler called SetText
    bool m_bEnableChanged = false;  // a handler called Enable
    bool m_bHandled = false;        // an enabling handler answered
};

// What a routing call asks of a target.
enum class CmdCode {
    Command,       // carry the command out
    UpdateUI,      // run the enabling handler on the CCmdUI
    QueryHandler,  // only say whether a command handler exists
};

// One entry of a class's command table.
struct CCmdEntry {
    enum Kind : unsigned char { None, Command, CommandRange, UpdateUI, UpdateUIRange, Notify };
    UINT nFirst = 0;
    UINT nLast = 0;
    Kind kind = None;
    UINT nCode = 0;   // notification code of a Notify entry
    void (CCmdTarget::*pfnCommand)() = nullptr;
    void (CCmdTarget::*pfnCommandRange)(UINT) = nullptr;
    void (CCmdTarget::*pfnUpdate)(CCmdUI*) = nullptr;
};

// A class's command table and the table of the class it derives from.
struct CMessageMap {
    const CMessageMap* (*pfnGetBaseMap)();
    const CCmdEntry* entries;
};

// Base of everything that receives commands: windows, documents, the application.
class CCmdTarget : public CObject {
public:
    // Offers a command, an enabling query or a handler query to this object and to what it routes
    // to (a view to its document, a frame to its active view, ...). True when a handler answered.
    virtual bool OnCmdMsg(UINT id, CmdCode code, CCmdUI* cmdUI);
    // A control of this window told it something (BN_CLICKED, CBN_SELCHANGE, ...): runs the
    // table's handler for it. True when one ran.
    virtual bool OnNotify(UINT id, UINT notifyCode);

protected:
    // Looks only at this object's own tables.
    bool DispatchCmdMsg(UINT id, CmdCode code, CCmdUI* cmdUI);

    static const CMessageMap* GetThisMessageMap();
    virtual const CMessageMap* GetMessageMap() const;
};

// Carries out a command through target's chain; false when no object handles it. The last safety
// net of the program: what a handler throws is told in a message box, and the program, its windows
// and its documents go on as the handler left them.
bool AfxRouteCommand(CCmdTarget* target, UINT id);
// Tells the user of the exception being handled, as AfxRouteCommand does; call it in a catch block.
void AfxReportCommandFailure();
// Whether the command is enabled through target's chain.
bool AfxIsCommandEnabled(CCmdTarget* target, UINT id);

// Command tables, in the framework's manner:
//   in the class:  DECLARE_MESSAGE_MAP()
//   in the .cpp:   BEGIN_MESSAGE_MAP(CMyView, CScrollView)
//                      ON_COMMAND(ID_ZOOM_100, OnZoom100)
//                      ON_UPDATE_COMMAND_UI(ID_DRAW_SELECT, OnUpdateDrawSelect)
//                  END_MESSAGE_MAP()
// A command handler is void(); a range handler void(UINT id); an enabling handler void(CCmdUI*).
#define DECLARE_MESSAGE_MAP()                                      \
protected:                                                         \
    static const CMessageMap* GetThisMessageMap();                 \
    const CMessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                           \
    const CMessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); }  \
    const CMessageMap* theClass::GetThisMessageMap()                                     \
    {                                                                                    \
        using ThisClass [[maybe_unused]] = theClass;                                                     \
        using TheBaseClass [[maybe_unused]] = baseClass;                                                 \
        static const CCmdEntry entries[] = {

#define ON_COMMAND(id, memberFxn)                                                        \
    CCmdEntry{(id), (id), CCmdEntry::Command, 0,                                         \
              static_cast<void (CCmdTarget::*)()>(&ThisClass::memberFxn), nullptr, nullptr},

#define ON_COMMAND_RANGE(idFirst, idLast, memberFxn)                                     \
    CCmdEntry{(idFirst), (idLast), CCmdEntry::CommandRange, 0, nullptr,                     \
              static_cast<void (CCmdTarget::*)(UINT)>(&ThisClass::memberFxn), nullptr},

#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                              \
    CCmdEntry{(id), (id), CCmdEntry::UpdateUI, 0, nullptr, nullptr,                         \
              static_cast<void (CCmdTarget::*)(CCmdUI*)>(&ThisClass::memberFxn)},

#define ON_UPDATE_COMMAND_UI_RANGE(idFirst, idLast, memberFxn)                           \
    CCmdEntry{(idFirst), (idLast), CCmdEntry::UpdateUIRange, 0, nullptr, nullptr,           \
              static_cast<void (CCmdTarget::*)(CCmdUI*)>(&ThisClass::memberFxn)},

// Notifications of dialog controls; the handler is void().
constexpr UINT BN_CLICKED = 0;
constexpr UINT EN_CHANGE = 0x0300;
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_EDITCHANGE = 5;
#define ON_CONTROL(notifyCode, id, memberFxn)                                            \
    CCmdEntry{(id), (id), CCmdEntry::Notify, (notifyCode),                               \
              static_cast<void (CCmdTarget::*)()>(&ThisClass::memberFxn), nullptr, nullptr},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)

#define END_MESSAGE_MAP()                                                                \
            CCmdEntry{}};                                                                \
        static const CMessageMap map{&TheBaseClass::GetThisMessageMap, entries};         \
        return &map;                                                                     \
    }
