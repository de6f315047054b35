#pragma once
// The note log's records of notes sent: one when a note is handed on, one more for each host
// it did not reach.
#include <string_view>

// ">>>--- Sent Jotpin", the date-time text, the recipient's display name, the host text and
// the note, each ended by CR LF.
void LogSentNote(std::string_view name, std::string_view host, std::string_view note);
// ">>>--- Not delivered Jotpin", the date-time text, the display name, the host and the reason,
// in the framing of the "Sent" record. Safe on any thread.
void LogNotDelivered(std::string_view name, std::string_view host, std::string_view reason);
