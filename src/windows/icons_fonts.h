#pragma once
// Icons by resource identifier and the fonts of the templates.
#include <QFont>
#include <QIcon>

#include "windows/pm.h"

// Icon by resource identifier (the program's own SVG icons); the system's default application
// icon when the program has none of that number.
QIcon WinLoadPointer(ULONG resourceId);
bool HasProgramIcon(ULONG resourceId);
// The same icon as a window's frame carries it: drawn once at the few sizes title bars and
// window switchers show. Qt's X11 plugin sends a window's icon to the X server for every window
// (an application-wide icon included), at each size the icon has, or at four sizes up to
// 128 pixels for a scalable one; fixed small sizes make that a sixth of the data.
QIcon WindowIcon(ULONG resourceId);
constexpr ULONG kProgramIconId = 1;  // the program's own icon

// The font of a template's "8.Helv" and its kin: the desktop's font, at a size as much below
// the desktop's as the template's points are below the standard 10 (its own size from 10 up).
QFont DesktopFont(int templatePoints);
