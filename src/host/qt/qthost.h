// Entry points of the Qt host, in plain C++: running the application. What drives it offscreen for
// the tests is in host/qt/qttestdrive.h.
#pragma once

#include "host/framework.h"

// Makes the QApplication if there is none, installs the Qt window platform, services, profile
// store and canvas text renderer. Safe to call more than once.
void AfxQtInitialize(int argc = 0, char** argv = nullptr);

// Runs the application: InitInstance, then the event loop until the main frame closes, then
// ExitInstance. Returns the program's exit code.
int AfxWinMain(CWinApp& app, int argc, char** argv);

// The Qt host's own services (message boxes, file dialogs, the system clipboard), whichever
// services are installed now.
CHostServices* AfxQtServices();
