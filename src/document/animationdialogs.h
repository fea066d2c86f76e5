// The dialogs of the animation commands: Goto Frame and Set Animation Speed.
#pragma once

#include "host/dialog.h"

// "Goto Frame": a frame number from 1 to the document's frame count.
class CGotoFrameDlg : public CDialog {
public:
    explicit CGotoFrameDlg(int frameCount);
    void DoDataExchange(CDataExchange* dx) override;

    int m_nFrame = 1;        // counted from 1, as the frame pane shows it
    int m_nFrameCount = 1;
};

// "Set Animation Speed": the rate in hertz, 0.1 to 100, kept to two decimals.
class CAnimationSpeedDlg : public CDialog {
public:
    static constexpr double kMinRate = 0.1;
    static constexpr double kMaxRate = 100.0;

    explicit CAnimationSpeedDlg(double rate);
    void DoDataExchange(CDataExchange* dx) override;

    double m_dRate;
};
