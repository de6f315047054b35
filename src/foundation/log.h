#pragma once
// The debug log "JOTPIN2.DBG" and the note log "JOTPIN2.LOG" in the program's directory.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/note_log_record.h"

// "DebugLog" is not No: callers with costly text to build check this first.
bool DebugLogOn();
// One time-stamped line (message cut to 200 characters) to the debug log, when it is on.
void MsgLog(std::string_view message);
// The same with a constant format; never pass outside text as the format.
void MsgLogf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One record (separator, text, separator) to the note log, when it is on. A record is written
// whole or not at all; one that cannot be written is held in memory and written, in order, with
// the next record that can be. A line of the text that is exactly the separator gets a leading
// space, so no text can end its record or begin another.
void JotpinLog(std::string_view text);

// Why note-log records are not reaching the file, while they are not.
struct NoteLogTrouble {
  std::string path;
  std::string reason;
  std::size_t heldRecords = 0;     // kept in memory, written when the log can be written again
  std::size_t droppedRecords = 0;  // lost: more than memory keeps
};
// Called once when records stop reaching the note log, on the thread that logged, with no lock
// of the log held; again only after the log has been written since. An empty handler removes it.
void SetNoteLogTroubleHandler(std::function<void(const NoteLogTrouble&)> handler);
// The trouble now, or nothing while records reach the file.
std::optional<NoteLogTrouble> NoteLogTroubleNow();
// Writes the records held back, if the note log can be written now (at the end of a run).
void FlushNoteLog();
// Hex-dump lines of the bytes to the debug log.
void DumpLog(const void* bytes, std::size_t length);

// The debug-log line of a message: the local time, the message cut to 200 characters, CR LF.
std::string FormatDebugLine(std::string_view message);

// Forgets this run's line count and deletion, as at a new start of the program.
void ResetLogState();
