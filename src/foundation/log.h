#pragma once
// The debug log "JOTPIN2.DBG" and the note log "JOTPIN2.LOG" in the program's directory.
#include <cstddef>
#include <string_view>

// "DebugLog" is not No: callers with costly text to build check this first.
bool DebugLogOn();
// One time-stamped line (message cut to 200 characters) to the debug log, when it is on.
void MsgLog(std::string_view message);
// The same with a constant format; never pass outside text as the format.
void MsgLogf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One record (separator, text, separator) to the note log, when it is on.
void JotpinLog(std::string_view text);
// Hex-dump lines of the bytes to the debug log.
void DumpLog(const void* bytes, std::size_t length);

// Forgets this run's line count and deletion, as at a new start of the program.
void ResetLogState();
