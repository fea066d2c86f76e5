// CListCtrl: a list control in report style, rows of texts under column headings. Its rows live
// here; the platform's widget shows them.
#pragma once

#include <functional>
#include <vector>

#include "host/wnd.h"

constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;

class CListCtrl : public CWnd {
public:
    struct Column {
        CString heading;
        int format = LVCFMT_LEFT;
        int width = 50;
    };

    // Inserts a column before col (appends past the end); returns its index.
    int InsertColumn(int col, const char* heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    bool DeleteColumn(int col);
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    const Column& GetColumn(int col) const { return m_columns[col]; }

    // Inserts a row before item (appends past the end) with its first text; returns its index.
    int InsertItem(int item, const char* text);
    bool SetItemText(int item, int subItem, const char* text);
    CString GetItemText(int item, int subItem) const;
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    bool DeleteItem(int item);
    bool DeleteAllItems();
    // While off, changes are kept but not shown; turning it back on shows them all at once.
    void SetRedraw(bool redraw);
    // A row was double-clicked (the platform calls it): runs m_onDoubleClick.
    void DoubleClickItem(int item)
    {
        if (m_onDoubleClick && item >= 0 && item < GetItemCount())
            m_onDoubleClick(item);
    }
    std::function<void(int item)> m_onDoubleClick;

protected:
    void PostNcDestroy() override {}

private:
    void Changed();

    std::vector<Column> m_columns;
    std::vector<std::vector<CString>> m_rows;
    bool m_bRedraw = true;
};
