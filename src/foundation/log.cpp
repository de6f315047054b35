#include "foundation/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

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
constexpr const char* kSeparator = "===========================================\r\n";

std::atomic<long> sLinecount{0};
std::atomic<int> sDel{0};
std::mutex sDelMutex;  // the first line waits until the old log is gone

std::string DebugLogPath() {
  return gDataPath.get() + "JOTPIN2.DBG";
}
std::string NoteLogPath() {
  return gDataPath.get() + "JOTPIN2.LOG";
}

void DeleteOldLogOnce(const std::string& path) {
  if (sDel.load(std::memory_order_acquire) != 0) return;
  std::lock_guard lock(sDelMutex);
  if (sDel.load(std::memory_order_relaxed) != 0) return;
  DosDelete(path);
  sDel.store(1, std::memory_order_release);
}

// "%02d:%02d:%02d.%02d %-.200s\r\n": the message ends at a zero byte or after 200 characters.
std::string FormatLine(std::string_view message) {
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

bool DebugLogOn() {
  return !CheckNo(gDebugLog.get());
}

void MsgLog(std::string_view message) {
  if (!DebugLogOn()) return;
  if (sLinecount.fetch_add(1) + 1 > kMaxLinesPerRun) return;
  const std::string path = DebugLogPath();
  DeleteOldLogOnce(path);
  ExclusiveFile file(path);
  if (!file.isOpen()) return;
  file.append(FormatLine(message));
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
  ExclusiveFile file(NoteLogPath());
  if (!file.isOpen()) {
    MsgLog("Error Opening JotpinLog");
    return;
  }
  std::string record;
  record.reserve(text.size() + 2 * 45);
  record += kSeparator;
  record += text;
  record += kSeparator;
  file.append(record);
}

void DumpLog(const void* bytes, std::size_t length) {
  if (!DebugLogOn()) return;
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (std::size_t done = 0; done < length; done += kBytesPerDumpLine)
    MsgLog(DumpLine(p + done, std::min(kBytesPerDumpLine, length - done)));
}

void ResetLogState() {
  sLinecount.store(0);
  sDel.store(0);
}
