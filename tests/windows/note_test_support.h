#pragma once
// Shared by the note, reply and auto-reply window tests: an engine pointed at a temporary
// folder, pool blocks as the network threads hand them over, and the logs read back.
#include <arpa/inet.h>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/log.h"
#include "foundation/pool.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "network/messages.h"
#include "network/name_lookup.h"
#include "network/records.h"
#include "network/recv_block.h"
#include "support/support.h"
#include "windows/dialog.h"
#include "windows/engine_inbox.h"

namespace notetest {

// A name server that holds back its answer for `held` (the name `name`) until release(), or a
// minute at most, and knows no other address. The lookup's bound is longer than that, so the
// answer is waited for; both are put back at the end.
class HeldResolver {
 public:
  HeldResolver(ULONG held, std::string name) : bound_(gNameLookupBoundMs.exchange(120'000)) {
    std::shared_future<void> released = release_.get_future().share();
    SetAddressResolver([held, name = std::move(name), released](ULONG addr) -> std::string {
      if (addr != held) return {};
      released.wait_for(std::chrono::minutes(1));
      return name;
    });
  }
  ~HeldResolver() {
    release();
    SetAddressResolver(nullptr);
    gNameLookupBoundMs = bound_;
  }
  HeldResolver(const HeldResolver&) = delete;
  HeldResolver& operator=(const HeldResolver&) = delete;
  void release() {
    if (!released_) release_.set_value();
    released_ = true;
  }

 private:
  ULONG bound_;
  std::promise<void> release_;
  bool released_ = false;
};

// The engine's data folder and profile live in `dir`; both logs are on. `settings` are written
// to the profile before it is loaded, as a person would have configured them.
inline void UseFolder(const QTemporaryDir& dir,
                      const std::vector<std::pair<int, std::string>>& settings = {}) {
  const std::string folder = QDir(dir.path()).absolutePath().toStdString() + "/";
  gDataPath.set(folder);
  gINIFile.set(folder + "Jotpin2.INI");
  PutString(S_DEBUGLOG, "Yes");
  PutString(S_LOGJOTPIN, "Yes");
  PutString(S_REVERSELOOKUP, "No");
  for (const auto& [key, value] : settings) PutString(key, value);
  LoadSettings();
  ResetLogState();
}

inline std::string NoteLog(const QTemporaryDir& dir) {
  return ReadFileBytes(dir.filePath(QStringLiteral("JOTPIN2.LOG")).toStdString());
}
inline std::string DebugLog(const QTemporaryDir& dir) {
  return ReadFileBytes(dir.filePath(QStringLiteral("JOTPIN2.DBG")).toStdString());
}

// Peer text in a first-strong isolate, as a one-line control shows text that could reorder.
inline QString Isolated(const QString& text) {
  return text.isEmpty() ? text : QChar(0x2068) + text + QChar(0x2069);
}

// One note-log record as JotpinLog writes it.
inline std::string LogRecord(const std::string& entry) {
  const std::string separator = std::string(43, '=') + "\r\n";
  return separator + entry + separator;
}

inline std::size_t CountOf(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t pos = haystack.find(needle); pos != std::string::npos;
       pos = haystack.find(needle, pos + needle.size()))
    ++n;
  return n;
}

inline SubMemBase Pool() {
  if (gSubMemBase.load() == nullptr) {
    SubMemBase base = nullptr;
    if (AllocInitSubMem(&base, kSubMemSize) == 0) gSubMemBase.store(base);
  }
  return gSubMemBase.load();
}

inline ULONG Address(const char* dotted) {
  return static_cast<ULONG>(inet_addr(dotted));
}

// A RecvMsg block as the receive thread or a sender thread fills it, by their own writer.
inline RecvMsg* RecvBlock(const std::string& data, ULONG addr, ULONG number) {
  Pool();
  return NewRecvMsg(data.data(), data.size(), addr, number);
}

// What the engine inbox hands a window for such a block: the block made by the engine's
// writer, posted to the inbox as the network threads post it, and the value it hands on.
template <class Value>
Value ThroughInbox(ULONG msg, void (EngineInbox::*signal)(const Value&), const std::string& data,
                   ULONG addr, ULONG number) {
  Value value{};
  RecvMsg* block = RecvBlock(data, addr, number);
  if (block == nullptr) return value;
  EngineInbox& inbox = EngineInbox::instance();
  QObject receiver;
  QObject::connect(&inbox, signal, &receiver, [&value](const Value& v) { value = v; });
  if (WinPostMsg(inbox.hwnd(), msg, reinterpret_cast<MPARAM>(block), block->len))
    QCoreApplication::sendPostedEvents(&inbox);
  return value;
}
inline ReceivedNote NoteValue(const std::string& data, ULONG addr, ULONG number) {
  return ThroughInbox(UM_NOTE, &EngineInbox::noteReceived, data, addr, number);
}
inline ReceivedAutoReply AutoReplyValue(const std::string& payload, ULONG addr) {
  return ThroughInbox(UM_AUTOREPLY, &EngineInbox::autoReplyReceived, payload, addr, 1);
}

// Live top-level windows of one template, in creation order.
inline QList<Dialog*> WindowsOf(ULONG id) {
  QList<Dialog*> out;
  for (Dialog* d : LiveDialogs())
    if (d->id() == id && d->isWindow()) out.append(d);
  return out;
}

inline void CloseAll() {
  for (Dialog* d : LiveDialogs()) WinSendMsg(d->hwnd(), WM_CLOSE, 0, 0);
}

// Every window closed and deleted, so that the next test starts with none.
inline void CloseAllNow() {
  CloseAll();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// "Note # 3 @ Wed Jun 14 10:15:00 1995" -> the date-time text as the log keeps it.
inline std::string DateTimeOf(const QString& title) {
  const qsizetype at = title.indexOf(QStringLiteral(" @ "));
  return title.mid(at + 3).toStdString() + "\n";
}

}  // namespace notetest
