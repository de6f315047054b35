// The note-log record of a received note, whatever a peer sends as name, host and text: the
// record opens and closes with the separator and with nothing like it between, the name and the
// host take one line each with no control character, and the text keeps its bytes (a line that
// is the separator moved by one space).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/note_log_record.h"
#include "foundation/peer_text.h"
#include "network/note_log.h"

namespace {

std::string sEntry;  // what the last LogReceivedNote handed to the note log

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_note_log: %s\n", what);
  std::abort();
}

}  // namespace

// The log's writer, here only taking the entry.
void JotpinLog(std::string_view text) {
  sEntry = text;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string name = input.ConsumeRandomLengthString(300);
  const std::string host = input.ConsumeRandomLengthString(300);
  const std::string text = input.ConsumeRemainingBytesAsString();
  LogReceivedNote(name, host, NoteTitle(7, "Fri Dec 25 12:00:00 2026\n"), text);
  const std::string record = NoteLogRecord(sEntry);

  const std::string_view sep = kNoteLogSeparator;
  const std::string_view sepLine = sep.substr(0, sep.size() - 2);
  if (record.compare(0, sep.size(), sep) != 0) Fail("the record does not open with the separator");
  if (record.size() < 2 * sep.size() ||
      record.compare(record.size() - sep.size(), sep.size(), sep) != 0)
    Fail("the record does not end with the separator");
  const std::string_view inner =
      std::string_view(record).substr(sep.size(), record.size() - 2 * sep.size());
  // Lines end at CR or LF; none inside may be the separator.
  std::size_t start = 0;
  std::vector<std::string_view> lines;
  while (start <= inner.size()) {
    std::size_t end = inner.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = inner.size();
    lines.push_back(inner.substr(start, end - start));
    if (lines.back() == sepLine) Fail("a line inside the record is the separator");
    if (end == inner.size()) break;
    start = end + (end + 1 < inner.size() && inner[end] == '\r' && inner[end + 1] == '\n' ? 2 : 1);
  }
  if (lines.size() < 5) Fail("the record lost its header lines");
  if (lines[0] != "<<<--- Received Jotpin !") Fail("the first line changed");
  for (const std::size_t field : {std::size_t{1}, std::size_t{2}}) {
    const std::string_view line = lines[field];
    for (std::size_t i = 0; i < line.size();) {
      const PeerChar c = PeerCharAt(line, i);
      if (IsControlCharacter(c.code) && c.code != '\t') Fail("a control character in a field");
      i += c.length;
    }
  }
  // A field that is exactly the separator is moved by one space, as any such line.
  const auto asLogged = [&](const std::string& field) {
    const std::string line = SingleLineForLog(field);
    return line == sepLine ? " " + line : line;
  };
  if (lines[1] != asLogged(name) || lines[2] != asLogged(host)) {
    std::fprintf(stderr, "[%.*s] [%s] [%.*s] [%s]\n", static_cast<int>(lines[1].size()),
                 lines[1].data(), asLogged(name).c_str(), static_cast<int>(lines[2].size()),
                 lines[2].data(), asLogged(host).c_str());
    Fail("a field is not the peer's text made one line");
  }
  // The text's bytes are all there.
  if (inner.find(text) == std::string_view::npos && text.find(sepLine) == std::string::npos)
    Fail("the text is not kept");
  return 0;
}
