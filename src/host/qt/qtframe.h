// What the Qt host keeps for frames and control bars.
#pragma once

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <map>
#include <vector>

#include "host/frame.h"
#include "host/winapp.h"

struct CFrameWnd::Impl {
    // Main frame.
    QPointer<QMainWindow> main;
    QPointer<QMdiArea> mdi;
    std::map<UINT, QAction*> actions;           // one per command, shared by menus, bars and keys
    std::map<int, std::vector<QMenu*>> menus;   // menu resource -> its top-level popups
    std::map<UINT, bool> greyed;                // greyed in the menu resource itself
    std::vector<std::pair<QMenu*, QAction*>> recentSlots;   // where the recent files go
    std::vector<std::pair<QMenu*, QAction*>> windowSlots;   // where the list of windows goes
    int shownMenu = 0;
    QPointer<QTimer> idle;                      // the idle update; dies with the frame object
    std::vector<CControlBar*> bars;
    // Child frame.
    QPointer<QMdiSubWindow> sub;
    QPointer<QWidget> container;
    bool placed = false;                        // put at its stepped place when first shown

    QAction* ActionFor(CFrameWnd* frame, UINT id);
    void BuildMenu(CFrameWnd* frame, int menuId);
    void ShowMenu(CFrameWnd* frame, int menuId);
    void FillRecentFiles(CFrameWnd* frame);
    void FillWindowList(CFrameWnd* frame);
};

struct CControlBar::Impl {
    QPointer<QWidget> widget;
    QPointer<QLabel> message;
    std::vector<QPointer<QLabel>> panes;
};

// Runs the event loop until the application's main frame is gone.
void QtRunUntilMainWindowCloses(CWinApp& app);
