#pragma once
// The note log's records as bytes: the separators around a record, and the single-line fields of
// a peer's name and host. No file here.
#include <string>
#include <string_view>

// The separator line that opens and closes every record, with its CR LF.
inline constexpr std::string_view kNoteLogSeparator =
    "===========================================\r\n";

// Separator, the text with every line that is exactly the separator moved by one space, and the
// separator. A line ends at CR or LF, as some viewers break lines at either.
std::string NoteLogRecord(std::string_view text);

// A peer's name or host as one line of a record: line breaks become spaces, control characters
// visible escapes (foundation/peer_text.h).
std::string SingleLineForLog(std::string_view text);
