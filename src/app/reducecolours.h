// Reduce to System Colours: the dialog that picks the system a palette's colours are moved to.
#pragma once

#include <string>

#include "host/dialog.h"

class CSystemRecord;

// The system (the document's own, else the one last chosen) and a line that says how it picks
// its colours.
class CReduceColoursDlg : public CDialog {
public:
    explicit CReduceColoursDlg(const CSystemRecord* suggested);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // The chosen system, or null.
    const CSystemRecord* System() const;

    int m_nSystem = 0;  // index into the registry's systems

protected:
    void OnSystemChange();
    void ShowRule();

    DECLARE_MESSAGE_MAP()
};

// How a system's colours are reached: "Each channel to the nearest of 16 levels (4 bits)." or
// "The nearest of the NES's 64 colours by the redmean perceptual distance."
std::string ColourRuleText(const CSystemRecord& system);
