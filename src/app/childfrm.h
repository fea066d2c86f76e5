// CChildFrame: a document window holding a dynamic splitter of up to 2 x 2 views.
#pragma once

#include "host/frame.h"
#include "host/splitter.h"

class CChildFrame : public CMDIChildWnd {
public:
    CChildFrame();
    ~CChildFrame() override;

    bool OnCreateClient(CCreateContext* context) override;

    CSplitterWnd m_wndSplitter;
};
