// Command tables, their dispatch, and the enabling of menu items, buttons and panes.
#include "host/cmdtarget.h"

#include <exception>
#include <new>
#include <string>

#include "host/hostservices.h"

// Routes command ids through static handler tables. A CCmdUI carries one item's id into a target's
// OnCmdMsg, which by default walks the tables from the most derived class up to the base. The
// enabling handler found there writes back through Enable, SetCheck and SetText, and each raises a
// flag so that a handler's choice can be told from a leftover value. AfxRouteCommand carries a
// command out and AfxIsCommandEnabled asks about it; both accept a null target.
void CCmdUI::Enable(bool on)
{
    m_bEnabled = on;
    m_bEnableChanged = true;
}

void CCmdUI::SetCheck(int check)
{
    m_nCheck = check;
    m_bCheckChanged = true;
}

void CCmdUI::SetText(const char* text)
{
    m_strText = text ? text : "";
    m_bTextChanged = true;
}

void CCmdUI::DoUpdate(CCmdTarget* target)
{
    m_bEnableChanged = false;
    m_bHandled = target && target->OnCmdMsg(m_nID, CmdCode::UpdateUI, this);
    // Handled without a call to Enable means enabled. With no enabling handler, a second pass asks
    // with QueryHandler, which runs nothing.
    if (!m_bEnableChanged)
        m_bEnabled = m_bHandled || (target && target->OnCmdMsg(m_nID, CmdCode::QueryHandler, nullptr));
}

const CMessageMap* CCmdTarget::GetThisMessageMap()
{
    // Only the terminator: its default kind None stops the entry loops, and the null base function
    // stops the walk.
    static const CCmdEntry entries[] = {CCmdEntry{}};
    static const CMessageMap map{nullptr, entries};
    return &map;
}

const CMessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

bool CCmdTarget::OnCmdMsg(UINT id, CmdCode code, CCmdUI* cmdUI) { return DispatchCmdMsg(id, code, cmdUI); }

bool CCmdTarget::DispatchCmdMsg(UINT id, CmdCode code, CCmdUI* cmdUI)
{
    for (const CMessageMap* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const CCmdEntry* e = map->entries; e->kind != CCmdEntry::None; ++e) {
            if (id < e->nFirst || id > e->nLast)
                continue;
            switch (e->kind) {
            case CCmdEntry::Command:
                if (code == CmdCode::Command) (this->*e->pfnCommand)();
                // For Command and QueryHandler the first match ends the search, so a derived
                // class's handler hides its base's. For UpdateUI the scan goes on, since the
                // enabling entry may stand later or in a base table.
                if (code != CmdCode::UpdateUI) return true;
                break;
            case CCmdEntry::CommandRange:
                if (code == CmdCode::Command) (this->*e->pfnCommandRange)(id);
                if (code != CmdCode::UpdateUI) return true;
                break;
            case CCmdEntry::UpdateUI:
            case CCmdEntry::UpdateUIRange:
                if (code == CmdCode::UpdateUI && cmdUI) {
                    (this->*e->pfnUpdate)(cmdUI);
                    return true;
                }
                break;
            default:
                break;
            }
        }
        // A derived class's table stops at its own base's table only through pfnGetBaseMap.
        if (map->pfnGetBaseMap && map->pfnGetBaseMap() == map)
            break;
    }
    return false;
}

bool CCmdTarget::OnNotify(UINT id, UINT notifyCode)
{
    for (const CMessageMap* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const CCmdEntry* e = map->entries; e->kind != CCmdEntry::None; ++e) {
            if (e->kind == CCmdEntry::Notify && id >= e->nFirst && id <= e->nLast && e->nCode == notifyCode) {
                (this->*e->pfnCommand)();
                return true;
            }
        }
        if (map->pfnGetBaseMap && map->pfnGetBaseMap() == map)
            break;
    }
    return false;
}

bool AfxRouteCommand(CCmdTarget* target, UINT id)
{
    try {
        return target && target->OnCmdMsg(id, CmdCode::Command, nullptr);
    } catch (...) {
        AfxReportCommandFailure();
        // A throw counts as handled; false would tell the caller that no object took the command.
        return true;
    }
}

void AfxReportCommandFailure()
{
    std::string text;
    try {
        // Rethrows the current exception to sort it by type. With none in flight this ends the
        // program. The bad_alloc clause must precede std::exception, its base.
        throw;
    } catch (const std::bad_alloc&) {
        text = "There is not enough memory to finish the command.";
    } catch (const std::exception& e) {
        text = std::string("The command could not be finished: ") + e.what() + ".";
    } catch (...) {
        text = "The command could not be finished.";
    }
    AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION);
}

bool AfxIsCommandEnabled(CCmdTarget* target, UINT id)
{
    CCmdUI ui(id);
    ui.DoUpdate(target);
    return ui.m_bEnabled;
}
