/*
 * Builds each note-log record in one string and hands it to JotpinLog in a single call. Names,
 * hosts, keys and values pass through SingleLineForLog first, while titles and the message texts
 * are appended with the line breaks they carry.
 */
#include "network/note_log.h"

#include <cstdio>

#include "foundation/log.h"
#include "foundation/utf8_cut.h"
#include "platform/clock.h"

namespace {
constexpr std::size_t kTitleSize = 80;
constexpr std::size_t kAutoReplyRecordCapacity = 2560;
}  // namespace

std::string NoteTitle(ULONG number, std::string_view when) {
  char title[kTitleSize];
  // The precision limits the read to the view, which need not end in a zero; a title over 79 bytes
  // is cut.
  std::snprintf(title, sizeof title, "Note # %d @ %.*s", static_cast<int>(number),
                static_cast<int>(when.size()), when.data());
  return title;
}

void LogReceivedNote(std::string_view name, std::string_view host, std::string_view title,
                     std::string_view text) {
  std::string entry = "<<<--- Received Jotpin !\r\n";
  // A peer's name or host with line breaks in it must not make lines of the record.
  entry.append(SingleLineForLog(name)).append("\r\n");
  entry.append(SingleLineForLog(host)).append("\r\n");
  entry.append(title).append("\r\n");
  entry.append(text).append("\r\n");
  JotpinLog(entry);
}

void LogAutoReply(std::string_view host, std::string_view title, const AutoReplyPayload& payload) {
  std::string entry = "< >--- AutoReply";
  entry += SingleLineForLog(host);
  entry += "\r\n";
  entry += title;
  entry += "\r\n";
  for (const AutoReplyField& field : payload.fields) {
    entry += SingleLineForLog(field.key);
    entry += " = ";
    entry += SingleLineForLog(field.value);
    entry += "\r\n";
  }
  entry += payload.autoText;
  entry += "\r\n";
  // The 2559-byte limit covers the whole record, so many fields leave less room for the auto-reply
  // text at its end.
  JotpinLog(CutUtf8(entry, kAutoReplyRecordCapacity - 1));
}
