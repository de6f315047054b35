#pragma once
// Where windows are: the window-position store, the shell's place for a new window, keeping
// a window on the screen.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "windows/pm.h"

class QWidget;

// " (port N)" when the program listens on another port than the usual 6711, else "": two copies
// on one machine are told apart by it where a title would not change.
QString PortSuffix();

// The window-position store ("Jotpin/2", "WINDOW_POS"): position, size and state of a frame.
bool WinStoreWindowPos(const QString& appName, const QString& keyName, HWND hwnd);
// False when nothing was stored.
bool WinRestoreWindowPos(const QString& appName, const QString& keyName, HWND hwnd);
// The position and state of a window now.
SWP WinQueryWindowPos(HWND hwnd);
// For a window that shows a layout of its own for a state the window system cannot show at its
// size and place (the main window's full layout is its maximised state, shown as a normal
// window): the state the position query and the store report while it is not minimised.
// SWP_RESTORE, SWP_MAXIMIZE, or 0 to follow the window system.
void SetShownState(QWidget* window, ULONG state);

// The shell's place for a new top-level window of this size, kept inside the screen and, where
// the screen has room, with its frame clear of `avoid`.
QPoint WinQueryTaskSizePos(const QSize& size, const QRect& avoid = {});
// Places a new top-level window at the shell's place, wholly inside the screen's available area
// together with its frame; a window larger than that area is shrunk to fit.
void PlaceOnScreen(QWidget* window);
