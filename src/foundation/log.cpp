#include "foundation/log.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>

#include "foundation/debug_log_writer.h"
#include "foundation/note_log_record.h"
#include "foundation/profile_failure.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "platform/clock.h"
#include "platform/control.h"
#include "platform/exclusive_file.h"
#include "platform/tone.h"

namespace {

constexpr long kMaxLinesPerRun = 10000;
constexpr std::size_t kMaxMessage = 200;
constexpr std::size_t kBytesPerDumpLine = 16;
// Records held while the note log cannot be written; past this they are dropped.
constexpr std::size_t kMaxHeldBytes = std::size_t{1} << 20;

std::atomic<long> sLinecount{0};
std::atomic<int> sDel{0};

std::string DebugLogPath() {
  return gDataPath.get() + "JOTPIN2.DBG";
}
std::string NoteLogPath() {
  return gDataPath.get() + "JOTPIN2.LOG";
}

// True for the first line of the run: the writer deletes the old log before it writes that line.
bool FirstLineOfRun() {
  int expected = 0;
  return sDel.load(std::memory_order_relaxed) == 0 && sDel.compare_exchange_strong(expected, 1);
}

}  // namespace

// "%02d:%02d:%02d.%02d %-.200s\r\n": the message ends at a zero byte or after 200 characters.
std::string FormatDebugLine(std::string_view message) {
  std::size_t zero = message.find('\0');
  if (zero != std::string_view::npos) message = message.substr(0, zero);
  message = message.substr(0, kMaxMessage);
  DATETIME dt = DosGetDateTime();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%02d ", dt.hours, dt.minutes, dt.seconds,
                dt.hundredths);
  std::string line = stamp;
  line += message;
  line += "\r\n";
  return line;
}

namespace {

// The note log's writer: one at a time in this process, holding back what the file refused.
struct NoteLogWriter {
  std::mutex mutex;
  std::deque<std::string> held;
  std::size_t heldBytes = 0;
  std::size_t dropped = 0;
  std::optional<NoteLogTrouble> trouble;
  bool told = false;  // the handler has heard of the present trouble
  std::function<void(const NoteLogTrouble&)> handler;
};

// Never destroyed: threads log until the process ends.
NoteLogWriter& Writer() {
  static auto* writer = new NoteLogWriter;
  return *writer;
}

std::string ReasonText(int err) {
  if (err == EWOULDBLOCK) return "another program keeps it locked";
  if (err == 0) err = EIO;
  return std::error_code(err, std::generic_category()).message();
}

// Writes the held records in order; 0, or why the first that failed did (and the refusal of a
// file that is not this user's). Caller holds the lock.
int WriteHeld(NoteLogWriter& w, const std::string& path, std::string& refusal) {
  if (w.held.empty()) return 0;
  ExclusiveFile file(path);
  if (!file.isOpen()) {
    MsgLog("Error Opening JotpinLog");
    refusal = file.refusal();
    if (!refusal.empty())
      ReportRefusedFile(path, refusal, RefusalTold::kLineOnly);  // and the trouble's notice
    return file.error();
  }
  while (!w.held.empty()) {
    if (!file.append(w.held.front())) return file.error();
    w.heldBytes -= w.held.front().size();
    w.held.pop_front();
  }
  return 0;
}

// Writes what is held and keeps the trouble up to date; returns the handler to call, if the
// trouble is new. Caller holds the lock.
std::function<void(const NoteLogTrouble&)> WriteAndJudge(NoteLogWriter& w, NoteLogTrouble& out) {
  const std::string path = NoteLogPath();
  std::string refusal;
  const int err = WriteHeld(w, path, refusal);
  if (err == 0 && w.dropped == 0) {
    w.trouble.reset();
    w.told = false;
    return {};
  }
  NoteLogTrouble trouble{path, refusal.empty() ? ReasonText(err) : refusal, w.held.size(),
                         w.dropped};
  if (err == 0) {
    // The file takes records again; the ones memory could not keep are gone.
    MsgLogf("JotpinLog written again; %zu records were lost", w.dropped);
    w.dropped = 0;
    w.trouble.reset();
    w.told = false;
    return {};
  }
  MsgLogf("JotpinLog not written: %s (%zu held, %zu lost)", trouble.reason.c_str(),
          trouble.heldRecords, trouble.droppedRecords);
  w.trouble = trouble;
  if (w.told || !w.handler) return {};
  w.told = true;
  out = std::move(trouble);
  return w.handler;
}

std::string DumpLine(const unsigned char* bytes, std::size_t count) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string line;
  line.reserve(count * 4 + 4);
  for (std::size_t i = 0; i < count; ++i) {
    line += kHex[bytes[i] >> 4];
    line += kHex[bytes[i] & 0x0F];
    line += ' ';
  }
  line += "  [";
  for (std::size_t i = 0; i < count; ++i) line += bytes[i] < 32 ? '.' : static_cast<char>(bytes[i]);
  line += ']';
  return line;
}

// The tone player, below the logs, reports into the debug log.
const bool sToneReportsHere = (SetToneReport(&MsgLog), true);

}  // namespace

// Asked before every debug line of every thread: the setting is read again only once it has
// been replaced, so the threads do not meet on its lock.
bool DebugLogOn() {
  // The setting's version times two, plus one when the log is on.
  static std::atomic<std::uint64_t> known{~std::uint64_t{0}};
  const std::uint64_t cached = known.load(std::memory_order_acquire);
  const std::uint64_t version = gDebugLog.version();
  if (cached != ~std::uint64_t{0} && cached >> 1 == version) return (cached & 1) != 0;
  const bool on = !CheckNo(gDebugLog.get());
  known.store(version << 1 | (on ? 1 : 0), std::memory_order_release);
  return on;
}

void MsgLog(std::string_view message) {
  if (!DebugLogOn()) return;
  if (sLinecount.fetch_add(1) + 1 > kMaxLinesPerRun) return;
  // The line is formed now, with the time of the call, and written by the log's own writer.
  WriteDebugLine(DebugLogPath(), FormatDebugLine(message), FirstLineOfRun());
}

void MsgLogf(const char* format, ...) {
  if (!DebugLogOn()) return;  // formatting costs more than the check
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  MsgLog(text);
}

void JotpinLog(std::string_view text) {
  MsgLog("Logging Jotpin ----");
  if (CheckNo(gLogJotpin.get())) return;
  std::string record = NoteLogRecord(text);
  NoteLogWriter& w = Writer();
  NoteLogTrouble trouble;
  std::function<void(const NoteLogTrouble&)> tell;
  {
    std::lock_guard lock(w.mutex);
    if (w.heldBytes + record.size() <= kMaxHeldBytes) {
      w.heldBytes += record.size();
      w.held.push_back(std::move(record));
    } else {
      ++w.dropped;
    }
    tell = WriteAndJudge(w, trouble);
  }
  if (tell) tell(trouble);
}

void SetNoteLogTroubleHandler(std::function<void(const NoteLogTrouble&)> handler) {
  NoteLogWriter& w = Writer();
  std::lock_guard lock(w.mutex);
  w.handler = std::move(handler);
}

std::optional<NoteLogTrouble> NoteLogTroubleNow() {
  NoteLogWriter& w = Writer();
  std::lock_guard lock(w.mutex);
  return w.trouble;
}

void FlushNoteLog() {
  NoteLogWriter& w = Writer();
  NoteLogTrouble trouble;
  std::function<void(const NoteLogTrouble&)> tell;
  {
    std::lock_guard lock(w.mutex);
    if (w.held.empty() && w.dropped == 0) return;
    tell = WriteAndJudge(w, trouble);
  }
  if (tell) tell(trouble);
}

void DumpLog(const void* bytes, std::size_t length) {
  if (!DebugLogOn()) return;
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (std::size_t done = 0; done < length; done += kBytesPerDumpLine)
    MsgLog(DumpLine(p + done, std::min(kBytesPerDumpLine, length - done)));
}

void ResetLogState() {
  FlushDebugLog();
  sLinecount.store(0);
  sDel.store(0);
  NoteLogWriter& w = Writer();
  std::lock_guard lock(w.mutex);
  w.held.clear();
  w.heldBytes = 0;
  w.dropped = 0;
  w.trouble.reset();
  w.told = false;
}
