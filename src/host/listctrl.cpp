// CListCtrl: columns and rows of a report-style list.
#include "host/listctrl.h"

#include <algorithm>

// Keeps a list's columns and rows as plain data and has the attached peer show them afresh after a
// change. A row may hold fewer texts than there are columns: the cells it lacks read as empty, and
// it grows when a later cell is set. Each successful change ends in Changed, which reaches the
// peer only while redraw is on and a peer is attached.
int CListCtrl::InsertColumn(int col, const char* heading, int format, int width, int)
{
    col = std::clamp(col, 0, GetColumnCount());
    m_columns.insert(m_columns.begin() + col, Column{heading ? heading : "", format, width < 0 ? 50 : width});
    // A row that ends before col has nothing to shift: with one text in the row, a column inserted
    // at 2 leaves it alone.
    for (auto& row : m_rows)
        if (static_cast<int>(row.size()) > col)
            row.insert(row.begin() + col, CString());
    Changed();
    return col;
}

bool CListCtrl::DeleteColumn(int col)
{
    if (col < 0 || col >= GetColumnCount())
        return false;
    m_columns.erase(m_columns.begin() + col);
    for (auto& row : m_rows)
        if (static_cast<int>(row.size()) > col)
            row.erase(row.begin() + col);
    Changed();
    return true;
}

int CListCtrl::InsertItem(int item, const char* text)
{
    item = std::clamp(item, 0, GetItemCount());
    m_rows.insert(m_rows.begin() + item, std::vector<CString>{CString(text ? text : "")});
    Changed();
    return item;
}

bool CListCtrl::SetItemText(int item, int subItem, const char* text)
{
    // Cell 0 can be set even without columns, since InsertItem gives each row a first text.
    if (item < 0 || item >= GetItemCount() || subItem < 0 || subItem >= std::max(GetColumnCount(), 1))
        return false;
    auto& row = m_rows[static_cast<size_t>(item)];
    if (static_cast<int>(row.size()) <= subItem)
        row.resize(static_cast<size_t>(subItem) + 1);
    row[static_cast<size_t>(subItem)] = text ? text : "";
    Changed();
    return true;
}

CString CListCtrl::GetItemText(int item, int subItem) const
{
    if (item < 0 || item >= GetItemCount() || subItem < 0)
        return {};
    const auto& row = m_rows[static_cast<size_t>(item)];
    return subItem < static_cast<int>(row.size()) ? row[static_cast<size_t>(subItem)] : CString();
}

bool CListCtrl::DeleteItem(int item)
{
    if (item < 0 || item >= GetItemCount())
        return false;
    m_rows.erase(m_rows.begin() + item);
    Changed();
    return true;
}

bool CListCtrl::DeleteAllItems()
{
    m_rows.clear();
    Changed();
    return true;
}

void CListCtrl::SetRedraw(bool redraw)
{
    m_bRedraw = redraw;
    // Shows whatever was changed while redraw was off.
    if (redraw)
        Changed();
}

void CListCtrl::Changed()
{
    if (m_bRedraw && GetPeer())
        GetPeer()->ContentChanged();
}
