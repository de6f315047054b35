/*
 * Turns a text note log into history rows and stores them in the database, at most once per
 * database. The log is cut at its separator lines, and each piece goes to the reader its heading
 * selects. The readers append to one shared list and also look back through it, since a failure or
 * an auto-reply changes the row of an earlier sent note; records must therefore be read in file
 * order. Rows get their ids after the whole log is read, then go in within a single transaction
 * together with the key that bars a second import.
 */
#include "history/note_log_import.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "foundation/utf8_cut.h"
#include "network/note_parse.h"

namespace {

constexpr std::string_view kSeparator = "===========================================\r\n";
constexpr std::string_view kReceived = "<<<--- Received Jotpin !\r\n";
constexpr std::string_view kSent = ">>>--- Sent Jotpin\r\n";
constexpr std::string_view kNotDelivered = ">>>--- Not delivered Jotpin\r\n";
// Has no CR LF, unlike the other headings: what follows on the same line is read as the host.
constexpr std::string_view kAutoReply = "< >--- AutoReply";
// Once this key is set, the import does not run again, even if the history has since been emptied.
constexpr std::string_view kImportedKey = "note log imported";

// Reads lines ended by CR LF off the front of a record.
class Lines {
 public:
  // Keeps only a view, so the text must outlive this object and the lines it gives out.
  explicit Lines(std::string_view text) : rest_(text) {}
  // A last piece without CR LF is not a line: "a\r\nb" gives "a", then nothing, and "b" stays for
  // rest().
  std::optional<std::string_view> next() {
    const std::size_t end = rest_.find("\r\n");
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = rest_.substr(0, end);
    rest_.remove_prefix(end + 2);
    return line;
  }
  // What is left without its final CR LF: a text of several lines.
  std::string_view rest() const {
    std::string_view r = rest_;
    if (r.size() >= 2 && r.substr(r.size() - 2) == "\r\n") r.remove_suffix(2);
    return r;
  }

 private:
  std::string_view rest_;
};

// The date-time text ("Fri Dec 25 21:47:58 2026", local time) as milliseconds.
std::optional<std::int64_t> ParseDateTime(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  std::tm tm{};
  // strptime needs a terminated string, which a view into the log is not.
  const std::string copy(text);
  const char* end = strptime(copy.c_str(), "%a %b %d %H:%M:%S %Y", &tm);
  // Text left over after the year makes the whole date unreadable.
  if (end == nullptr || *end != '\0') return std::nullopt;
  // Lets mktime work out whether summer time applied on that date; the log does not say.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  // The log has whole seconds only, so notes of the same second get equal times.
  return static_cast<std::int64_t>(t) * 1000;
}

// "Note # 12 @ <date-time>" or "AutoReply # 3 @ <date-time>": the number and the time.
bool ParseTitle(std::string_view line, std::string_view head, std::int64_t& number,
                std::int64_t& time) {
  // With head "Note # ", the line "Note # 12 @ Fri Dec 25 21:47:58 2026" gives the digits "12" and
  // hands the part after " @ " to ParseDateTime. `number` may already be changed when this returns
  // false.
  if (line.substr(0, head.size()) != head) return false;
  const std::size_t at = line.find(" @ ", head.size());
  if (at == std::string_view::npos) return false;
  const std::string digits(line.substr(head.size(), at - head.size()));
  char* end = nullptr;
  number = std::strtoll(digits.c_str(), &end, 10);
  // strtoll gives 0 for an empty string and stops quietly at a stray character, so both cases are
  // checked here: "12a" is refused.
  if (digits.empty() || end == nullptr || *end != '\0') return false;
  const std::optional<std::int64_t> when = ParseDateTime(line.substr(at + 3));
  if (!when) return false;
  time = *when;
  return true;
}

// Collects the rows of one log in file order. Each reading method expects a body that begins with
// its own heading, and returns false without adding a row when a needed line or the time is
// missing.
struct Reader {
  int port;
  NoteLogRecords out;

  void unreadable(std::size_t index, const std::string& why) {
    out.unreadable.push_back("record " + std::to_string(index) + ": " + why);
  }

  bool received(std::string_view body) {
    Lines lines(body.substr(kReceived.size()));
    const auto name = lines.next();
    const auto host = lines.next();
    const auto title = lines.next();
    HistoryRow row;
    if (!name || !host || !title || !ParseTitle(*title, "Note # ", row.number, row.time))
      return false;
    row.direction = HistoryDirection::kIn;
    row.kind = kKindNote;
    row.name = AsUtf8(*name);
    row.host = AsUtf8(*host);
    row.port = port;
    row.text = AsUtf8(lines.rest());
    row.outcome = kOutcomeReceived;
    out.rows.push_back(std::move(row));
    return true;
  }

  bool sent(std::string_view body, bool delivered) {
    Lines lines(body.substr(delivered ? kSent.size() : kNotDelivered.size()));
    const auto when = lines.next();
    const auto name = lines.next();
    const auto host = lines.next();
    const std::optional<std::int64_t> time = when ? ParseDateTime(*when) : std::nullopt;
    if (!time || !name || !host) return false;
    if (!delivered) {
      // The "Not delivered" of a note goes with the latest "Sent" to that person and host.
      for (auto it = out.rows.rbegin(); it != out.rows.rend(); ++it) {
        // Only a row still marked as sent matches, so each failure takes a different note: after
        // two sends to one person and host, the first failure marks the later send and the second
        // failure the earlier one.
        if (it->direction == HistoryDirection::kOut && it->outcome == kOutcomeSent &&
            it->name == AsUtf8(*name) && it->host == AsUtf8(*host)) {
          it->outcome = kOutcomeNotDelivered;
          it->detail = AsUtf8(lines.rest());
          // The "Sent" record had put its own time here.
          it->delivered = 0;
          return true;
        }
      }
    }
    // Reached for a sent note, or for a failure with no matching send; the latter gets a row with
    // the reason but no note text.
    HistoryRow row;
    row.time = *time;
    row.direction = HistoryDirection::kOut;
    row.kind = kKindNote;
    row.name = AsUtf8(*name);
    row.host = AsUtf8(*host);
    row.port = port;
    if (delivered) {
      row.text = AsUtf8(lines.rest());
      row.outcome = kOutcomeSent;
      row.delivered = *time;
    } else {
      row.outcome = kOutcomeNotDelivered;
      row.detail = AsUtf8(lines.rest());
    }
    out.rows.push_back(std::move(row));
    return true;
  }

  bool autoReply(std::string_view body) {
    Lines lines(body.substr(kAutoReply.size()));
    const auto host = lines.next();
    const auto title = lines.next();
    HistoryRow row;
    // Needed to check the title; the row does not keep it.
    std::int64_t number = 0;
    if (!host || !title || !ParseTitle(*title, "AutoReply # ", number, row.time)) return false;
    // Information lines "key = value" until the text.
    std::string_view text = lines.rest();
    for (;;) {
      const std::size_t end = text.find("\r\n");
      const std::string_view line = text.substr(0, end);
      const std::size_t eq = line.find(" = ");
      // The first line without " = " starts the text. rest() has dropped the final CR LF, so the
      // last line has no end to find and is left as text even if it contains " = ".
      if (end == std::string_view::npos || eq == std::string_view::npos) break;
      if (ClassifyAutoReplyKey(line.substr(0, eq)) == AutoReplyFieldKind::kName)
        row.name = AsUtf8(line.substr(eq + 3));
      text.remove_prefix(end + 2);
    }
    row.direction = HistoryDirection::kIn;
    row.kind = kKindAutoReply;
    row.host = AsUtf8(*host);
    row.port = port;
    row.text = AsUtf8(text);
    row.outcome = kOutcomeReceived;
    // The note it answered: the latest one sent to that host.
    for (auto it = out.rows.rbegin(); it != out.rows.rend(); ++it) {
      if (it->direction == HistoryDirection::kOut && it->host == row.host) {
        // The search ends at the newest note to this host whatever its outcome, so an older note
        // is not marked in its place.
        if (it->outcome == kOutcomeSent) {
          it->outcome = kOutcomeAutoReplied;
          it->detail = row.text;
        }
        break;
      }
    }
    out.rows.push_back(std::move(row));
    return true;
  }
};

// Appends the file to `bytes`. `why` must come in empty, as it decides the result at the end.
bool ReadWhole(const std::string& path, std::string& bytes, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A missing log counts as an empty one, so the import still completes, with no records.
    if (errno == ENOENT) return true;
    why = path + ": " + std::strerror(errno);
    return false;
  }
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) why = path + ": " + std::strerror(errno);
    if (n <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return why.empty();
}

}  // namespace

NoteLogRecords ReadNoteLog(std::string_view bytes, int port) {
  Reader reader{port, {}};
  std::size_t index = 0;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find(kSeparator, pos);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view body = bytes.substr(pos, end - pos);
    pos = end == bytes.size() ? end : end + kSeparator.size();
    // Blank pieces, such as one after the last separator, are not counted, so the record numbers
    // in messages skip them.
    if (body.find_first_not_of("\r\n") == std::string_view::npos) continue;
    ++index;
    bool read = false;
    std::string kind;
    if (body.substr(0, kReceived.size()) == kReceived) {
      read = reader.received(body);
      kind = "Received";
    } else if (body.substr(0, kSent.size()) == kSent) {
      read = reader.sent(body, true);
      kind = "Sent";
    } else if (body.substr(0, kNotDelivered.size()) == kNotDelivered) {
      read = reader.sent(body, false);
      kind = "Not delivered";
    } else if (body.substr(0, kAutoReply.size()) == kAutoReply) {
      read = reader.autoReply(body);
      kind = "AutoReply";
    } else {
      reader.unreadable(index, "not a record this program writes");
      continue;
    }
    if (!read) reader.unreadable(index, "a \"" + kind + "\" record without its lines or its time");
  }
  for (HistoryRow& row : reader.out.rows) row.id = NewHistoryId(row.time);
  // A member of a local is not moved on return by itself; without std::move the lists would be
  // copied.
  return std::move(reader.out);
}

NoteLogImport ImportNoteLogOnce(HistoryDb& db, const std::string& path, int port) {
  NoteLogImport result;
  if (db.begin() != SQLITE_OK) return result;
  // Checked inside the transaction that also writes the rows and the key.
  if (db.hasRows() || db.meta(std::string(kImportedKey))) {
    db.rollback();
    return result;
  }
  std::string bytes, why;
  NoteLogRecords records;
  if (ReadWhole(path, bytes, why))
    records = ReadNoteLog(bytes, port);
  else
    records.unreadable.push_back(why);
  // The first failure skips each later step and ends in the rollback.
  int rc = SQLITE_OK;
  for (std::size_t i = 0; rc == SQLITE_OK && i < records.rows.size(); ++i) {
    HistoryRow& row = records.rows[i];
    while ((rc = db.insert(row)) == SQLITE_CONSTRAINT_PRIMARYKEY) ++row.id;
  }
  if (rc == SQLITE_OK)
    rc = db.setMeta(std::string(kImportedKey), std::to_string(records.rows.size()));
  if (rc == SQLITE_OK) rc = db.commit();
  if (rc != SQLITE_OK) {
    db.rollback();
    return result;
  }
  // Set only after the commit; the caller reports nothing when it is false.
  result.ran = true;
  result.imported = static_cast<int>(records.rows.size());
  result.unreadable = std::move(records.unreadable);
  return result;
}
