#pragma once
// Desktop notifications for received notes and auto-replies, through the freedesktop
// Notifications service on the session bus. Its default action raises the window that shows
// the note. Without the service the program goes on as before; one debug line says so.
#include <QString>

#include "platform/window_handles.h"

// Tells the desktop that `window` shows a note from `sender` at `host`; the body is the start of
// the note's own words (not a received text a reply included). Does nothing when the "Notify"
// setting is No.
void NotifyNote(HWND window, const QString& sender, const QString& host, const QString& text);
// The one notification of the notes held for a free note window, kept saying `summary` ("N more
// notes waiting"); "" withdraws it. Its default action opens the History window. Nothing new
// when "Notify" is No.
void NotifyHeldNotes(const QString& summary);
// Tells the sender what became of a note that waited (delivered, or given up); nothing when
// "Notify" is No.
void NotifyDelivery(const QString& summary, const QString& body);
