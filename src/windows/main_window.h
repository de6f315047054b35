#pragma once
// The main window: the buttons, the status list, the threads' events, and its three layouts
// (full, compact, mini icon).
#include "windows/dialog.h"

// The main window; the behaviour page posts UM_RESTORE to it.
extern HWND gHwndFrame;
// The configuration notebook while it runs, else 0.
extern HWND gSendConfig;
// cx, cy: the full layout's size, taken once at start-up; x, y: the last place of the window
// while it was not minimised.
extern SWP gSWP;

MRESULT MainDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2);
