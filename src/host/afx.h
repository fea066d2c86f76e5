// Basic types, constants and the object and runtime-class roots of the application framework.
#pragma once

#include <cstdint>
#include <cstddef>
#include <typeinfo>

#include "canvas/geometry.h"
#include "resources/resource.h"

using UINT = unsigned int;
using DWORD = uint32_t;
using BYTE = uint8_t;
using BOOL = int;
using LPARAM = intptr_t;
using WPARAM = uintptr_t;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Message box styles and answers.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONMASK = 0xF0;
// IDOK and IDCANCEL come with the resource ids.
#ifndef IDYES
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#endif

// Key codes of OnKeyDown and GetKeyState; letters and digits are their upper-case ASCII codes.
constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_RBUTTON = 0x02;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;   // Alt
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;  // Page Up
constexpr UINT VK_NEXT = 0x22;   // Page Down
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_F1 = 0x70;

// Button and key flags of mouse messages.
constexpr UINT MK_LBUTTON = 0x01;
constexpr UINT MK_RBUTTON = 0x02;
constexpr UINT MK_SHIFT = 0x04;
constexpr UINT MK_CONTROL = 0x08;
constexpr short WHEEL_DELTA = 120;   // one notch of the mouse wheel
constexpr UINT MK_MBUTTON = 0x10;

// Show states.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_RESTORE = 9;

// OnSize types.
constexpr UINT SIZE_RESTORED = 0;
constexpr UINT SIZE_MINIMIZED = 1;
constexpr UINT SIZE_MAXIMIZED = 2;

// Window, frame and control-bar styles; the host reads only the bits it acts on.
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;   // the title shows the active document's name
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0100;
constexpr DWORD TBSTYLE_FLAT = 0x0800;

// Window numbers of the framework's bars and panes.
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;      // 59392, shared by every toolbar
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;   // 59393
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;   // 59648, the splitter's first pane; row r, column c adds r * 16 + c
constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;

// The framework's command for printing without the print dialog.
#ifndef ID_FILE_PRINT_DIRECT
#define ID_FILE_PRINT_DIRECT 57608
#endif

// Mapping mode of a scroll view; only plain pixels exist here.
constexpr int MM_TEXT = 1;

// Root of the framework's objects.
class CObject {
public:
    virtual ~CObject() = default;
};

// Creates objects of a class known by name at run time, as the document template needs.
struct CRuntimeClass {
    const char* m_lpszClassName;
    CObject* (*m_pfnCreateObject)();
    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};

template <class T>
const CRuntimeClass* RuntimeClassOf()
{
    static const CRuntimeClass rc{typeid(T).name(), []() -> CObject* { return new T; }};
    return &rc;
}

// RUNTIME_CLASS(CGessoDoc) names a default-constructible class; nothing needs declaring for it.
#define RUNTIME_CLASS(theClass) (::RuntimeClassOf<theClass>())
#define DECLARE_DYNCREATE(theClass)
#define IMPLEMENT_DYNCREATE(theClass, baseClass)
#define DECLARE_DYNAMIC(theClass)
#define IMPLEMENT_DYNAMIC(theClass, baseClass)

// A position in a list of the framework: 0 is past the end.
using POSITION = std::ptrdiff_t;
