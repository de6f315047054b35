#include "network/note_log.h"

#include <cstdio>

#include "foundation/log.h"
#include "platform/clock.h"

namespace {
constexpr std::size_t kTitleSize = 80;
}  // namespace

std::string NoteTitle(ULONG number, std::string_view when) {
  char title[kTitleSize];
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
