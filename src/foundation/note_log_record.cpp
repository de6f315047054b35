/*
 * Copies text line by line with its break bytes unchanged, adding a space just where a line would
 * pass for a separator.
 */
#include "foundation/note_log_record.h"

#include "foundation/peer_text.h"

namespace {
constexpr std::string_view kSeparator = kNoteLogSeparator;
// Without CR LF, because the lines compared below exclude their breaks.
constexpr std::string_view kSeparatorLine = kSeparator.substr(0, kSeparator.size() - 2);
}  // namespace

std::string NoteLogRecord(std::string_view text) {
  std::string record;
  record.reserve(text.size() + 2 * kSeparator.size() + 4);
  record += kSeparator;
  std::size_t start = 0;
  // The <= admits a final empty line, which leaves through the break below.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    if (text.substr(start, end - start) == kSeparatorLine) record += ' ';
    record += text.substr(start, end - start);
    if (end == text.size()) break;
    record += text[end];
    start = end + 1;
  }
  record += kSeparator;
  return record;
}

std::string SingleLineForLog(std::string_view text) {
  // Breaks are replaced first; otherwise they would come out as escapes.
  std::string line(text);
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  return VisibleControls(line, LineEnds::kEscape);
}
