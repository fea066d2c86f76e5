// The interface font: menus, dialogs, toolbars and the status bar.
#pragma once

class QFont;

// The families tried, in order, where the desktop's font is a monospace one: the ones
// scripts/install-deps installs (fonts-dejavu-core, then fonts-liberation).
inline constexpr const char* kInterfaceFamilies[] = {"DejaVu Sans", "Liberation Sans"};

// Keeps the desktop's font when it is proportional; otherwise sets the application's font to the
// first installed of kInterfaceFamilies, else to any installed proportional family, keeping its
// size. Call once, after the QApplication exists and before any window is made.
void QtChooseInterfaceFont();

// True when the font as resolved draws every character at one width.
bool QtIsMonospace(const QFont& font);
