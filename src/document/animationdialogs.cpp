// Goto Frame and Set Animation Speed: their fields, checked as every dialog checks its numbers.
#include "document/animationdialogs.h"

#include <cmath>
#include <string>

#include "resources/resource.h"

CGotoFrameDlg::CGotoFrameDlg(int frameCount) : CDialog(IDD_GOTO_FRAME), m_nFrameCount(frameCount < 1 ? 1 : frameCount) {}

void CGotoFrameDlg::DoDataExchange(CDataExchange* dx)
{
    if (!dx->m_bSaveAndValidate)
        dx->m_pControls->SetItemText(IDC_GOTO_FRAMECOUNT, std::to_string(m_nFrameCount).c_str());
    DDX_Text(dx, IDC_GOTO_FRAME, m_nFrame);
    DDV_MinMaxInt(dx, m_nFrame, 1, m_nFrameCount);
}

CAnimationSpeedDlg::CAnimationSpeedDlg(double rate) : CDialog(IDD_ANIMATION_SPEED), m_dRate(rate) {}

void CAnimationSpeedDlg::DoDataExchange(CDataExchange* dx)
{
    if (!dx->m_bSaveAndValidate) {
        // Shown with the two decimals it is kept to.
        CString text;
        text.Format("%.2f", m_dRate);
        dx->PrepareEditCtrl(IDC_ANIM_RATE);
        dx->m_pControls->SetItemText(IDC_ANIM_RATE, text.c_str());
        return;
    }
    double rate = m_dRate;
    DDX_Text(dx, IDC_ANIM_RATE, rate);
    DDV_MinMaxDouble(dx, rate, kMinRate, kMaxRate);
    if (!dx->Failed())
        m_dRate = std::round(rate * 100.0) / 100.0;
}
