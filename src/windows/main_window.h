#pragma once
// The main window: the buttons, the status list, the threads' events, and its three layouts
// (full, compact, mini icon).
#include "windows/pm.h"
#include "windows/window_table.h"

namespace MainWindow {
constexpr ULONG kId = ID_MAIN;

constexpr ULONG kSend = 1000;
constexpr ULONG kConfig = 1001;
constexpr ULONG kClear = 1002;
constexpr ULONG kExit = 1003;
constexpr ULONG kVersionLabel = 1004;
constexpr ULONG kProgramIcon = 1005;
constexpr ULONG kStatusList = 1006;
constexpr ULONG kVersionText = 1007;
constexpr ULONG kAbout = 1008;
constexpr ULONG kMiniIcon = 1009;

// Commands of the pop-up menu (ID_POPUP_MENU).
constexpr ULONG kMenuSend = 700;
constexpr ULONG kMenuConfig = 701;
constexpr ULONG kMenuClear = 702;
constexpr ULONG kMenuAbout = 703;
constexpr ULONG kMenuHistory = 704;
constexpr ULONG kMenuMaximize = 256;
constexpr ULONG kMenuRestore = 705;  // the main window's own menu, while the full layout shows
constexpr ULONG kMenuExit = 999;
}  // namespace MainWindow

class QMenu;
// The pop-up menu's commands, posted to the main window when chosen (the tray's menu holds them
// too).
void AddPopUpCommands(QMenu* menu, HWND main);

// Called on the window thread after the configuration notebook has closed (and so stored any
// settings the user changed); main.cpp sets it.
void SetSettingsChangedHook(void (*hook)());

// The main window; the behaviour page posts UM_RESTORE to it.
extern HWND gHwndFrame;
// cx, cy: the full layout's size, taken once at start-up; x, y: the last place of the window
// while it was not minimised.
extern SWP gSWP;
