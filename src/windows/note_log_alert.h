#pragma once
// Tells the user, once per spell of trouble, when note-log records stop reaching the file.
#include <QString>

#include "foundation/log.h"

// Installs the note log's trouble handler: a message box, shown by the window thread, naming
// the file and the reason. Safe to call again.
void WatchNoteLog();

// The message box's text for that trouble.
QString NoteLogTroubleText(const NoteLogTrouble& trouble);
