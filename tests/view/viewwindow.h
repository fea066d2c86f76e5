// A document window on the offscreen platform for driving the view with real events: main frame,
// child frame with its splitter, a layer that records what reaches it, and a cursor the test moves.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/gessodoc.h"
#include "host/framework.h"
#include "host/qt/qtgrab.h"
#include "host/qt/qttestdrive.h"
#include "layers/layer.h"
#include "view/gessoview.h"

namespace viewtest {

class Child : public CMDIChildWnd {
public:
    CSplitterWnd m_wndSplitter;
    bool OnCreateClient(CCreateContext* context) override
    {
        // Up to two rows by two columns of panes. The context is handed on so that the splitter
        // can create the document's view in a pane, which Open later finds through GetViews.
        return m_wndSplitter.Create(this, 2, 2, CSize(10, 10), context);
    }
};

class Main : public CMDIFrameWnd {
public:
    CStatusBar m_wndStatusBar;
    // Pane takes these values as indexes into the status bar, so their order has to match the
    // panes array in OnCreate. Position is 4, the slot of ID_INDICATOR_POSITION.
    enum Pane { Message, Layer, Frame, Zoom, Position, Type };
    int OnCreate(CCreateContext* context) override
    {
        // The base class builds its part of the frame first. Returning -1 here or below reports
        // that creation failed.
        if (CMDIFrameWnd::OnCreate(context) == -1)
            return -1;
        static const UINT panes[] = {ID_SEPARATOR,      ID_INDICATOR_LAYER,    ID_INDICATOR_FRAME,
                                     ID_INDICATOR_ZOOM, ID_INDICATOR_POSITION, ID_INDICATOR_TYPE};
        if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(panes, 6))
            return -1;
        return 0;
    }
    std::string Pane(int pane)
    {
        // The idle update runs before the text is read, so a test sees the pane as it stands after
        // its last event without waiting for the message loop to go idle.
        AfxIdleUpdate();
        return m_wndStatusBar.GetPaneText(pane).c_str();
    }
};

// The platform's services with the cursor where the test puts it, and Save As answered.
class Services : public CHostServices {
public:
    // The wrapped services are borrowed, not owned: some calls are forwarded to them, and TearDown
    // installs them again before this object is deleted.
    explicit Services(CHostServices* real) : m_pReal(real) {}
    int MessageBox(const char* text, const char* caption, UINT type) override
    {
        // Nothing is shown, since a modal box would block the test. The call is counted and
        // answered with OK.
        ++m_nMessages;
        (void)text, (void)caption, (void)type;
        return IDOK;
    }
    bool PromptFileName(bool open, const char* title, CString& path) override
    {
        (void)open, (void)title;
        // An empty answer acts as a cancelled dialog and leaves path untouched. A test sets
        // m_strFileAnswer before sending the command that prompts.
        if (m_strFileAnswer.empty())
            return false;
        path = m_strFileAnswer.c_str();
        return true;
    }
    void SetWaitCursor(bool on) override { m_pReal->SetWaitCursor(on); }
    short GetKeyState(int key) override { return m_pReal->GetKeyState(key); }
    CPoint GetCursorPos() override { return m_ptCursor; }
    CWnd* WindowFromPoint(CPoint screen) override { return m_pReal->WindowFromPoint(screen); }
    void PrintView(CView*, bool, bool) override {}
    void PrintSetup() override {}
    void ShowHelp(const char*) override {}

    CHostServices* m_pReal;
    // In screen coordinates, far from where the test windows stand until CursorTo moves it.
    CPoint m_ptCursor{-5000, -5000};
    std::string m_strFileAnswer;
    int m_nMessages = 0;
};

// What reached a recording layer.
struct Call {
    Call(std::string w, UINT f, CPoint a, bool c = false, CPoint s = CPoint())
        : what(std::move(w)), flags(f), at(a), captured(c), scroll(s) {}
    std::string what;   // "LDown", "RUp", "Move", "Dbl"... or "Timer"
    UINT flags = 0;
    CPoint at;          // document point
    bool captured = false;
    CPoint scroll;      // the view's scroll position then
    // Capture and scroll position are left out, so an expected Call can be written with name,
    // flags and point alone. Tests that care about the other two read them directly.
    bool operator==(const Call& o) const { return what == o.what && flags == o.flags && at == o.at; }
};

// Lets GoogleTest print a readable call when a comparison fails.
inline std::ostream& operator<<(std::ostream& os, const Call& c)
{
    return os << c.what << " " << c.flags << " (" << c.at.x << "," << c.at.y << ")";
}

// A layer with the masks of a kind, recording its input, drawing one colour per frame.
class RecordingLayer : public CLayer {
public:
    RecordingLayer(CGessoDoc* doc, const char* name, int drawModes, int displayOptions, int commands)
        : CLayer(doc)
    {
        m_strName = name;
        m_nDrawModes = drawModes;
        m_nDisplayOptions = displayOptions;
        m_nCommands = commands;
    }
    // Frames differ by 0x40 in the lowest byte: frame 0 is 0x102030, frame 1 is 0x102070. From
    // frame 4 on the sum carries into the next byte, giving 0x102130, so the colours stay
    // distinct.
    static uint32_t FrameColour(int frame) { return 0x102030u + uint32_t(frame) * 0x40; }

    void Draw(CCanvas& canvas, int left, int top, int right, int bottom) override
    {
        // The fill starts at the canvas origin whatever left and top are, and is clipped to the
        // canvas size so that a larger rectangle cannot write past the bits.
        uint32_t* bits = canvas.GetBits();
        const CSize size = canvas.GetSize();
        for (int y = 0; y < std::min(bottom - top, size.cy); ++y)
            for (int x = 0; x < std::min(right - left, size.cx); ++x)
                bits[size_t(y) * size.cx + x] = FrameColour(m_nFrame);
    }
    CSize GetSize() override { return m_size; }
    int GetFrameCount() override { return m_nFrames; }
    CDataObject* GetSelectedObject() override { return m_pSelected; }
    bool OnLButtonDblClk(CLayerView* v, UINT f, int x, int y) override { return Record(v, "LDbl", f, x, y); }
    bool OnRButtonDblClk(CLayerView* v, UINT f, int x, int y) override { return Record(v, "RDbl", f, x, y); }
    bool OnLButtonDown(CLayerView* v, UINT f, int x, int y) override { return Record(v, "LDown", f, x, y); }
    bool OnRButtonDown(CLayerView* v, UINT f, int x, int y) override { return Record(v, "RDown", f, x, y); }
    bool OnLButtonUp(CLayerView* v, UINT f, int x, int y) override { return Record(v, "LUp", f, x, y); }
    bool OnRButtonUp(CLayerView* v, UINT f, int x, int y) override { return Record(v, "RUp", f, x, y); }
    bool OnMouseMove(CLayerView* v, UINT f, int x, int y) override
    {
        // Dragging past the edge asks for auto-scrolling, as the editing layers do.
        if (m_bDrags && (f & MK_LBUTTON) && v)
            v->UpdateAutoScroll(x, y);
        // Recorded after the auto-scroll request, so the scroll position stored is the one read
        // once that call has returned.
        return Record(v, "Move", f, x, y);
    }
    bool OnTimer(CLayerView*, UINT id) override
    {
        m_timerIds.push_back(id);
        return false;
    }
    bool OnChar(CLayerView*, UINT ch, UINT repeat) override
    {
        m_chars.push_back(ch);
        m_repeats.push_back(repeat);
        return true;
    }
    void DoCommand(UINT bit) override { m_commands.push_back(bit); }

    // The calls of one kind, in order.
    std::vector<Call> Calls(const std::string& what) const
    {
        std::vector<Call> out;
        for (const Call& c : m_calls)
            if (c.what == what)
                out.push_back(c);
        return out;
    }

    // Much larger than the 400 x 300 child frame, which leaves the view room to scroll both ways.
    CSize m_size{3000, 3000};
    int m_nFrames = 1;
    CDataObject* m_pSelected = nullptr;
    bool m_bDrags = false;
    std::vector<Call> m_calls;
    std::vector<UINT> m_timerIds;
    std::vector<UINT> m_chars;
    std::vector<UINT> m_repeats;
    std::vector<UINT> m_commands;

private:
    bool Record(CLayerView* layerView, const char* what, UINT flags, int x, int y)
    {
        // The cast gives null for a null view or one of another class; the call is then stored as
        // not captured, with scroll (0,0). Returning true tells the caller that the event was
        // handled.
        auto* v = dynamic_cast<CGessoView*>(layerView);
        m_calls.push_back({what, flags, {x, y}, v && GetCapture() == v, v ? v->GetDeviceScrollPosition() : CPoint()});
        return true;
    }
};

class ViewWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxQtInitialize();
        services = new Services(AfxGetHostServices());
        // Installed before any window exists, so the frames and views are created with the test's
        // cursor and file answers in place.
        AfxSetHostServices(services);
        app.AddDocTemplate(new CMultiDocTemplate(IDR_GESSOTYPE, RUNTIME_CLASS(CGessoDoc), RUNTIME_CLASS(Child),
                                                 RUNTIME_CLASS(CGessoView)));
        main = new Main;
        // If this fails, the test body is skipped but TearDown still runs. m_pMainWnd is set only
        // afterwards, which is why TearDown checks it.
        ASSERT_TRUE(main->LoadFrame(IDR_MAINFRAME));
        app.m_pMainWnd = main;
        main->ShowWindow(SW_SHOW);
        AfxResizeWindow(main, 800, 600);
        AfxPumpMessages();
    }
    void TearDown() override
    {
        app.CloseAllDocuments(true);
        if (app.m_pMainWnd)
            app.m_pMainWnd->DestroyWindow();
        app.m_pMainWnd = nullptr;
        // Messages left over from closing the windows are handled while the test's services are
        // still installed.
        AfxPumpMessages();
        // The real services go back before the delete, or the host would keep a pointer to a
        // destroyed object.
        AfxSetHostServices(services->m_pReal);
        delete services;
    }

    // Opens a document (File New for null) in a child frame of 400 x 300 and puts the cursor
    // in the middle of its view.
    bool Open(const char* path = nullptr)
    {
        doc = dynamic_cast<CGessoDoc*>(app.GetDocTemplates().front()->OpenDocumentFile(path));
        if (!doc || doc->GetViews().empty())
            return false;
        view = static_cast<CGessoView*>(doc->GetViews().front());
        // Resized first, because the middle of the view is worked out from its client area on the
        // next line.
        AfxResizeWindow(view->GetParentFrame(), 400, 300);
        CursorTo(CPoint(view->GetClientRect().Width() / 2, view->GetClientRect().Height() / 2));
        AfxPumpMessages(20);
        return true;
    }
    // Replaces the stack; the first layer is the bottom, the last one becomes current.
    void Stack(std::vector<CLayer*> layers)
    {
        // The old layers go before the new pointers are stored. The document then holds the raw
        // pointers, so pass layers made with new, and at least one, since back() needs an element.
        doc->DeleteLayers();
        doc->m_layers = std::move(layers);
        doc->SelectLayer(doc->m_layers.back());
        doc->UpdateDocumentSize();
        doc->UpdateAllViews(nullptr);
        AfxPumpMessages(20);
    }
    void CursorTo(CPoint client)
    {
        // GetCursorPos answers in screen coordinates, so the client point is converted first. This
        // needs the view that Open sets.
        view->ClientToScreen(&client);
        services->m_ptCursor = client;
    }
    void CursorAway() { services->m_ptCursor = CPoint(-5000, -5000); }
    // Sends the event straight to the view and leaves m_ptCursor alone. Held buttons are not
    // tracked between calls: a drag has to pass MK_LBUTTON or MK_RBUTTON itself.
    void Mouse(MouseEventKind kind, CPoint client, UINT flags = 0) { AfxSendMouseEvent(view, kind, client, flags); }
    CMenuItemState Item(UINT id)
    {
        AfxIdleUpdate();
        return main->GetMenuItemState(id);
    }
    // What a pane shows now, after a repaint.
    std::vector<uint32_t> Screen(CWnd* pane, int* w, int* h)
    {
        // Invalidating and pumping forces a fresh paint before the grab. Callers read pixel (x, y)
        // at y * w + x.
        pane->Invalidate(false);
        AfxPumpMessages(20);
        return AfxGrabClientArea(pane, w, h);
    }

    CWinApp app;
    Services* services = nullptr;
    Main* main = nullptr;
    CGessoDoc* doc = nullptr;
    CGessoView* view = nullptr;
};

}  // namespace viewtest
