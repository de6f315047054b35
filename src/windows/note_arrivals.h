#pragma once
// Note and auto-reply windows opened for what arrives, at most "MaxNoteWindows" of them at a
// time. Beyond the bound a note opens no window: it is logged as it comes (the history has it,
// unread) and held, and the held ones are counted for the user ("N more notes waiting", through
// the heldNotesChanged hook). They open as those windows close, a few per event-loop turn:
// notes from the address book's hosts first, then the others, each oldest first.
#include <QString>

#include "windows/engine_inbox.h"

// On the window thread. True when the note got a window now, false when it was held.
bool NoteArrivedInWindow(const ReceivedNote& note);
bool AutoReplyArrivedInWindow(const ReceivedAutoReply& reply);

// The bound in force: the setting, within [1, kMostNoteWindows].
int MaxNoteWindows();
constexpr int kMostNoteWindows = 999;
// Notes and auto-replies held for a window now.
int HeldNoteCount();
// At most this many from hosts outside the address book are held; the ones after them are in
// the history and the note log only.
constexpr int kMostHeldNotes = 5000;

// What the user is told of `count` held notes: "N more notes waiting".
QString HeldNotesText(int count);
