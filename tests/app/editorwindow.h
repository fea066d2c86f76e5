// The editor started under the offscreen platform with a scratch folder: the fixture of the tests
// that drive its commands and dialogs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/childfrm.h"
#include "app/gessoapp.h"
#include "app/mainfrm.h"
#include "document/gessodoc.h"
#include "host/hostservices.h"
#include "host/qt/qttestdrive.h"
#include "model/typeregistry.h"
#include "support/scratchdir.h"
#include "view/gessoview.h"

// The place of `system` in the registry's list, as the dialogs that offer systems list them; -1
// for a system the registry does not hold. Worked out here, apart from the dialogs' own lookup.
inline int RegistryPlace(const GUID& system)
{
    const auto& systems = TypeRegistry().Systems();
    for (size_t i = 0; i < systems.size(); ++i)
        if (systems[i]->guid == system)
            return int(i);
    return -1;
}

class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxQtInitialize();
        AfxSetHostServices(&services);  // message boxes answer at once instead of waiting
        ASSERT_TRUE(app.InitInstance());
        main = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
        ASSERT_NE(main, nullptr);
        AfxResizeWindow(main, 900, 700);
    }

    void TearDown() override
    {
        CDialog::SetModalHook(nullptr);
        if (app.m_pMainWnd) {
            app.CloseAllDocuments(true);
            app.m_pMainWnd->DestroyWindow();
        }
        AfxPumpMessages();
        AfxSetHostServices(nullptr);
    }

    // Sends a command as the menu does, answering its dialog with fill (which presses the buttons).
    void Run(UINT command, std::function<int(CDialog&)> fill = nullptr)
    {
        CDialog::SetModalHook(std::move(fill));
        main->SendCommand(command);
        CDialog::SetModalHook(nullptr);
        AfxPumpMessages();
        AfxIdleUpdate();
    }

    CGessoView* ActiveView() const
    {
        auto* child = dynamic_cast<CChildFrame*>(main->MDIGetActive());
        return child ? dynamic_cast<CGessoView*>(child->m_wndSplitter.GetPane(0, 0)) : nullptr;
    }

    CGessoDoc* ActiveDocument() const
    {
        CGessoView* view = ActiveView();
        return view ? view->GetDocument() : nullptr;
    }

    template <class Layer>
    Layer* TopLayer() const
    {
        CGessoDoc* doc = ActiveDocument();
        return doc && !doc->m_layers.empty() ? dynamic_cast<Layer*>(doc->m_layers.back()) : nullptr;
    }

    CHeadlessServices services;
    CGessoApp app;
    CMainFrame* main = nullptr;
    ScratchDir dir;
};
