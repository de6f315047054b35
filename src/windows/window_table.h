#pragma once
// The program's windows: template identifiers, Open functions and dialog procedures. Each Open
// function creates its window, sends WM_INITDLG, shows top-level windows at once (notebook pages
// stay hidden) and returns the handle, or 0 on failure. Each window's control identifiers are in
// its own header, beside its template identifier (MainWindow::kSend in windows/main_window.h,
// SetupPage::kBeep in notebook/page_setup.h, ...). The notebook's own windows are declared in
// notebook/config_notebook.h: the windows reach the notebook only through a hook.
#include "windows/pm.h"

class Dialog;

constexpr ULONG ID_MAIN = 256;
constexpr ULONG ID_SEND = 257;
constexpr ULONG ID_CONFIG = 258;
constexpr ULONG ID_JOTPIN = 259;
constexpr ULONG ID_REPLY = 260;
constexpr ULONG ID_O_USER = 261;
constexpr ULONG ID_O_DEBUG = 262;
constexpr ULONG ID_O_CONFIG = 263;
constexpr ULONG ID_O_NAMES = 264;
constexpr ULONG ID_AUTORPLY = 265;
constexpr ULONG ID_POPUP_MENU = 266;
constexpr ULONG ID_O_AUTO = 267;
constexpr ULONG ID_ABOUT = 268;
constexpr ULONG ID_O_THREADS = 269;

HWND OpenMain();      // main_window.cpp
HWND OpenSEND();      // send_window.cpp
HWND OpenJOTPIN();    // note_window.cpp
HWND OpenREPLY();     // reply_window.cpp
HWND OpenAUTORPLY();  // autoreply_window.cpp
HWND OpenABOUT();     // about_window.cpp

// The dialog procedures, each in its window's file. The framework (windows/dialog.h) does what
// they all do alike.
DialogResult MainDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2);
DialogResult SENDDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2);
DialogResult JOTPINDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2);
DialogResult REPLYDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2);
DialogResult AUTORPLYDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2);
DialogResult ABOUTDlgProc(Dialog* dlg, ULONG msg, MPARAM mp1, MPARAM mp2);

// A received note's window opens without taking the focus when this is set for the next Open.
void SetNextWindowInactive(bool inactive);
bool TakeNextWindowInactive();
