#include "network/delivery_log.h"

#include <cstddef>
#include <string>

#include "foundation/log.h"
#include "foundation/utf8_cut.h"
#include "network/note_limits.h"
#include "platform/clock.h"

namespace {

// Room for the longest note with its name, host and date; longer texts are cut to it.
constexpr std::size_t kRecordBytes = 1024 + kNoteTextBytes;

void LogRecord(std::string_view heading, std::string_view name, std::string_view host,
               std::string_view last) {
  std::string entry(heading);
  entry += "\r\n";
  entry += DateTimeText();  // brings its own line feed
  entry += "\r\n";
  entry += name;
  entry += "\r\n";
  entry += host;
  entry += "\r\n";
  entry += last;
  entry += "\r\n";
  JotpinLog(CutUtf8(entry, kRecordBytes - 1));
}

}  // namespace

void LogSentNote(std::string_view name, std::string_view host, std::string_view note) {
  LogRecord(">>>--- Sent Jotpin", name, host, note);
}

void LogNotDelivered(std::string_view name, std::string_view host, std::string_view reason) {
  LogRecord(">>>--- Not delivered Jotpin", name, host, reason);
}
