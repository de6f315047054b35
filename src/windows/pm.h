#pragma once
// The window messages, notification codes and records that the dialog procedures speak. The
// numbers follow the window system the program was designed for, so a message trace reads the
// same everywhere.
#include <cstdint>
#include <optional>

#include "platform/types.h"
#include "platform/window_handles.h"

using MRESULT = std::uintptr_t;

// What a dialog procedure answers: a result, or kDefaultHandling to leave the message to the
// framework (for WM_CLOSE that destroys the window).
using DialogResult = std::optional<MRESULT>;
inline constexpr std::nullopt_t kDefaultHandling = std::nullopt;

constexpr HWND HWND_DESKTOP = 1;

constexpr ULONG WM_DESTROY = 0x0002;
constexpr ULONG WM_MOVE = 0x0006;
constexpr ULONG WM_COMMAND = 0x0020;
constexpr ULONG WM_TIMER = 0x0024;
constexpr ULONG WM_CLOSE = 0x0029;
constexpr ULONG WM_CONTROL = 0x0030;
constexpr ULONG WM_INITDLG = 0x003B;
constexpr ULONG WM_MINMAXFRAME = 0x0046;
constexpr ULONG WM_BUTTON1DBLCLK = 0x0073;
constexpr ULONG WM_BUTTON2DOWN = 0x0074;

// Command sources and the cancel command (Escape).
constexpr USHORT CMDSRC_PUSHBUTTON = 1;
constexpr USHORT CMDSRC_MENU = 2;
constexpr USHORT DID_OK = 1;
constexpr USHORT DID_CANCEL = 2;

// Control notification codes (high word of WM_CONTROL's mp1).
constexpr USHORT BN_CLICKED = 1;
constexpr USHORT SPBN_CHANGE = 0x20F;
constexpr USHORT CN_EMPHASIS = 4;
constexpr USHORT CN_ENTER = 7;
constexpr USHORT BKN_PAGESELECTED = 130;

// Window-position flags.
constexpr ULONG SWP_SHOW = 0x0008;
constexpr ULONG SWP_HIDE = 0x0010;
constexpr ULONG SWP_MINIMIZE = 0x0400;
constexpr ULONG SWP_MAXIMIZE = 0x0800;
constexpr ULONG SWP_RESTORE = 0x1000;

// A window's position record. Coordinates are the toolkit's: x, y of the frame's top-left corner.
struct SWP {
  ULONG fl = 0;
  LONG cy = 0;
  LONG cx = 0;
  LONG y = 0;
  LONG x = 0;
  HWND hwndInsertBehind = 0;
  HWND hwnd = 0;
};

// Message boxes.
constexpr ULONG MB_OK = 0x0000;
constexpr ULONG MB_YESNO = 0x0004;
constexpr ULONG MB_INFORMATION = 0x0030;
constexpr ULONG MB_MOVEABLE = 0x4000;
constexpr ULONG MBID_OK = 1;
constexpr ULONG MBID_YES = 6;
constexpr ULONG MBID_NO = 7;

inline constexpr MPARAM MPFROM2SHORT(USHORT lo, USHORT hi) {
  return static_cast<MPARAM>(static_cast<ULONG>(lo) | (static_cast<ULONG>(hi) << 16));
}
inline constexpr USHORT SHORT1FROMMP(MPARAM mp) {
  return static_cast<USHORT>(mp & 0xFFFF);
}
inline constexpr USHORT SHORT2FROMMP(MPARAM mp) {
  return static_cast<USHORT>((mp >> 16) & 0xFFFF);
}
