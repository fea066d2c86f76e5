// Frames and bars on Qt: the platform windows that the framework's frames and control bars ask
// for, and the widgets behind them for tests.
#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <memory>

#include "host/frame.h"

// The platform's windows of a frame and of a bar; null when they cannot be made (a document
// window needs a main frame on Qt, a bar the main frame's window).
std::unique_ptr<CWndPeer> QtCreateFramePeer(CFrameWnd* frame, FrameKind kind, CFrameWnd* mainFrame);
std::unique_ptr<CWndPeer> QtCreateBarPeer(CControlBar* bar, CFrameWnd* frame, bool statusBar);

// The widgets behind frames, for tests: a main frame's window, a document window's sub-window,
// and the action of a command that has a menu item, button or key (null when it has none).
QMainWindow* QtMainWindowOf(const CFrameWnd* frame);
QMdiSubWindow* QtSubWindowOf(const CMDIChildWnd* child);
QAction* QtCommandAction(const CFrameWnd* frame, UINT id);
