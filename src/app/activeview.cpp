// The active view and layer, found from the main window.
#include "app/activeview.h"

#include "host/frame.h"
#include "host/winapp.h"
#include "view/gessoview.h"

CGessoView* ActiveGessoView()
{
    auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CFrameWnd* active = main ? main->GetActiveFrame() : nullptr;
    return active ? dynamic_cast<CGessoView*>(active->GetActiveView()) : nullptr;
}

CLayer* ActiveLayer()
{
    CGessoView* view = ActiveGessoView();
    return view ? view->FindActiveLayer() : nullptr;
}
