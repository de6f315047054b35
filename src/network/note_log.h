#pragma once
// The note-log record of a received note, as every front end writes it.
#include <string>
#include <string_view>

#include "network/note_parse.h"
#include "platform/types.h"

// "Note # %d @ " and the date-time text (with its line feed), as a received note is titled.
std::string NoteTitle(ULONG number, std::string_view when);

// "<<<--- Received Jotpin !", the sender's name, host, title and the text, each line ended by
// CR LF, to the note log.
void LogReceivedNote(std::string_view name, std::string_view host, std::string_view title,
                     std::string_view text);

// "< >--- AutoReply" with the host, the title ("AutoReply # %d @ " and the date-time text), one
// "key = value" line per information field and the auto-reply's text, to the note log.
void LogAutoReply(std::string_view host, std::string_view title, const AutoReplyPayload& payload);
