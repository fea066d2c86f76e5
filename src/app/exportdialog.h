// File > Export: the dialog that chooses the format, the system and the symbol of an export.
#pragma once

#include <string>

#include "host/dialog.h"

class CSystemRecord;

class CExportDlg : public CDialog {
public:
    CExportDlg(int format, const CSystemRecord* system, std::string symbol);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // The chosen system, or null.
    const CSystemRecord* System() const;

    int m_nFormat = 0;        // index into the export formats
    int m_nSystem = 0;        // index into the registry's systems
    std::string m_strSymbol;
};
