#pragma once
// The tray icon, when the desktop has a system tray: the program's icon with a badge of the
// unread notes (note windows the user has not yet activated), their number in the tooltip; a
// click brings the unread notes forward, or the main window when there are none; its menu holds
// the main window's pop-up commands and "Start at login". Without a tray nothing of this exists.
#include <QString>

#include "platform/window_handles.h"

class Dialog;
class QSystemTrayIcon;

// Once, when the main window has started; false when the desktop has no tray.
bool StartTray(HWND mainWindow);
// A note window that has just opened counts as unread until the user activates it.
void TrackUnreadNote(Dialog* note);
// With a history the badge counts its unread notes instead (-1: back to the windows).
void SetHistoryUnreadCount(int count);
// A line under the tooltip's first: the last waiting note delivered or given up.
void SetTrayDeliveryNote(const QString& text);
// A line of the tooltip for the notes held for a free note window ("" for none).
void SetTrayHeldNotes(const QString& text);
int UnreadNoteCount();
// The icon while the tray exists, else null.
QSystemTrayIcon* TrayIcon();
