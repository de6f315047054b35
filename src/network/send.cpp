/*
 * Turns a note into one queued request per host and hands each to an idle sender thread. A thread
 * index is first taken off the idle list, then the request text and recipient name are copied into
 * a pool block, and the block is written to that thread's queue. From a successful write on, the
 * sender thread owns the block, frees it after serving it and puts itself back on the idle list.
 * When the write fails, this code must do both.
 */
#include "network/send.h"

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/log.h"
#include "foundation/pool.h"
#include "foundation/settings.h"
#include "foundation/utf8_cut.h"
#include "network/history_hooks.h"
#include "network/messages.h"
#include "network/note_limits.h"
#include "network/records.h"
#include "network/request_text.h"
#include "network/sender.h"
#include "platform/control.h"
#include "platform/queues.h"

namespace {

constexpr ULONG kQueuePriority = 7;
constexpr ULONG kEmptyListPauseMs = 100;
constexpr int kEmptyListWaits = 20;
constexpr ULONG kAfterWritePauseMs = 100;
// The record's len field is 16 bits wide.
constexpr std::size_t kMaxRequestText = 0xFFFF - kMsgTextHeader - 1;

// Writes the request to sender thread ix, taken from the idle list; the thread is given back
// when the request could not be written.
USHORT WriteRequest(ULONG ix, ULONG socketPort, HWND hwnd, ULONG len, const char* data,
                    const Recipient& to);

// A thread taken for a request that was never written is idle again, unless it has ended.
void GiveBack(ULONG ix) {
  // A stid of 0 marks a thread that has ended; back on the idle list, it would be picked for
  // requests that nobody reads.
  if (Shared(gPorts[ix].stid).load() != 0) ReleaseThread(ix);
}

}  // namespace

ULONG NextRequestTag() {
  static std::atomic<ULONG> last{0};
  ULONG tag = 0;
  while (tag == 0) tag = (last.fetch_add(1) + 1) & kStatusTagMask;
  return tag;
}

ULONG SendTo(HWND hwnd, ULONG port, const char* hosts, const char* msg) {
  return SendTo(hwnd, port, hosts, msg, Recipient{}, nullptr);
}

// Hosts are tried in turn, and a failure doesn't stop the later ones. In "a;;b" the empty piece is
// skipped and two requests go out; an empty or null list finds no host and gives kSendFailed.
ULONG SendTo(HWND hwnd, ULONG port, const char* hosts, const char* msg, const Recipient& to,
             HandOffResult* handOff) {
  const std::string list = hosts != nullptr ? hosts : "";
  const std::string name = gMyName.get();
  ULONG result = 0;
  bool anyHost = false;
  std::size_t pos = 0;
  while (pos <= list.size()) {
    std::size_t end = list.find(';', pos);
    if (end == std::string::npos) end = list.size();
    const std::string host = list.substr(pos, end - pos);
    pos = end + 1;
    if (host.empty()) continue;
    anyHost = true;
    const std::string text = ComposeRequestText(port, host, name, msg != nullptr ? msg : "");
    const NoteHistoryHooks* history = to.tag != 0 ? NoteHistory() : nullptr;
    // Told before the hand-off, because the sender thread may report an outcome before SockSendMsg
    // returns.
    if (history != nullptr && history->handingOn != nullptr)
      history->handingOn(to, port, host, msg != nullptr ? msg : "");
    const ULONG rc = SockSendMsg(port, hwnd, static_cast<ULONG>(text.size()), text.c_str(), to);
    if (rc != 0 && history != nullptr && history->notHandedOn != nullptr)
      history->notHandedOn(to, host, kHandOffFailed);
    if (rc != 0 && result == 0) result = rc;
    if (handOff != nullptr) {
      if (rc == 0)
        ++handOff->queued;
      else
        handOff->failedHosts.push_back(host);
    }
  }
  return anyHost ? result : kSendFailed;
}

USHORT SockSendMsg(ULONG socketPort, HWND hwnd, ULONG len, const char* data) {
  return SockSendMsg(socketPort, hwnd, len, data, Recipient{});
}

USHORT SockSendMsg(ULONG socketPort, HWND hwnd, ULONG len, const char* data, const Recipient& to) {
  LONG thread = -1;
  int secondtry = 0;
  for (;;) {
    // Read before looking at the list: a thread released between the failed look and the wait has
    // already changed the generation, so the wait ends at once instead of missing it.
    const std::uint64_t seen = IdleGeneration();
    thread = GetThread();
    if (thread >= 0) break;
    // A thread joining the idle list ends a wait early; only waits that saw none count, so
    // the bound stays 21 pauses without any thread coming free.
    if (thread == -2 && !WaitForIdleThread(seen, kEmptyListPauseMs) &&
        ++secondtry > kEmptyListWaits)
      return kSendFailed;
  }
  return WriteRequest(static_cast<ULONG>(thread), socketPort, hwnd, len, data, to);
}

LONG QueueNote(HWND hwnd, ULONG port, const std::string& host, const char* msg, const Recipient& to,
               LONG preferred) {
  // Starting at -2 sends a call without a preferred thread straight to the head of the list, where
  // a busy preferred thread leads as well.
  LONG thread = -2;
  if (preferred >= 0) {
    do {
      thread = GetThread(static_cast<ULONG>(preferred));
    } while (thread == -1);
  }
  if (thread == -2) {
    do {
      thread = GetThread();
    } while (thread == -1);
  }
  if (thread < 0) return thread;
  const std::string text = ComposeRequestText(port, host, gMyName.get(), msg != nullptr ? msg : "");
  const USHORT rc = WriteRequest(static_cast<ULONG>(thread), port, hwnd,
                                 static_cast<ULONG>(text.size()), text.c_str(), to);
  // The negation keeps errors apart from thread indexes, which start at 0: kSendFailed comes back
  // as -65535.
  return rc == 0 ? thread : -static_cast<LONG>(rc);
}

namespace {

// The caller has already taken thread ix off the idle list, so each failing return must go through
// GiveBack or the thread would get no more work.
USHORT WriteRequest(ULONG ix, ULONG socketPort, HWND hwnd, ULONG len, const char* data,
                    const Recipient& to) {
  const ULONG priority = kQueuePriority;
  PIDQUE& entry = gPorts[ix];

  // The handle is kept in the table after the first request. OpenQue's result is not needed: on
  // failure que simply stays 0.
  if (Shared(entry.que).load() == 0) OpenQue(ix);
  const HQUEUE que = Shared(entry.que).load();
  if (que == 0) {
    GiveBack(ix);
    return kSendFailed;
  }

  const std::size_t textLen = len < kMaxRequestText ? len : kMaxRequestText;
  // The text comes first and the name gets what is left. With a text 10 bytes below
  // kMaxRequestText the name may have 9, and with both zeros the block is exactly 65535 bytes, the
  // most block->len can hold.
  const std::size_t nameRoom = textLen + 1 < kMaxRequestText ? kMaxRequestText - textLen - 1 : 0;
  const std::string recipient = CutUtf8(to.name, nameRoom);
  // The recipient's name follows the text's zero only when there is one.
  const std::size_t blockSize =
      MsgTextBlockSize(textLen) + (recipient.empty() ? 0 : recipient.size() + 1);
  auto* block = static_cast<MsgText*>(GetSubMem(gSubMemBase.load(), blockSize));
  MsgLogf("COMMS:Sending Msg:Port=%d, Len=%ld, Data=%ld, MQ=%d, Thread=%d",
          static_cast<int>(socketPort), static_cast<long>(blockSize),
          static_cast<long>(reinterpret_cast<std::uintptr_t>(data)),
          static_cast<int>(reinterpret_cast<std::uintptr_t>(block)), static_cast<int>(ix));
  MsgLog(std::string_view(data != nullptr ? data : "", data != nullptr ? textLen : 0));
  if (block == nullptr) {
    MsgLog("COMMS: no room in the pool for the request");
    GiveBack(ix);
    return kSendFailed;
  }

  // msgtext runs on to the end of the block, past its declared size.
  char* text = reinterpret_cast<char*>(block) + kMsgTextHeader;
  if (textLen > 0) std::memcpy(text, data, textLen);
  text[textLen] = '\0';
  if (!recipient.empty()) {
    // ProcessQue finds the name by measuring the text: for "hello" and "Ann" the name starts at 6,
    // and the 10 bytes after the header tell it that more follows the first zero.
    std::memcpy(text + textLen + 1, recipient.data(), recipient.size());
    text[textLen + 1 + recipient.size()] = '\0';
  }
  block->type = 1;
  block->ftype = 0;
  block->len = static_cast<USHORT>(blockSize);
  block->hwnd = hwnd;
  block->tag = to.tag;
  // Cleared before the write, since the thread sets it to 1 when idle again and a later store here
  // could overwrite that.
  Shared(entry.sready).store(0);
  const APIRET rc = DosWriteQueue(que, CP_SEND_MSG, static_cast<ULONG>(blockSize), block, priority);
  MsgLogf("DosWriteQueue RC=%d", static_cast<int>(rc));
  if (rc != 0) {
    // The refused block never reached the thread, so it is freed here with the size it was
    // allocated with.
    FreeSubMem(gSubMemBase.load(), block, blockSize);
    GiveBack(ix);
    // A request that was taken needs no pause: the queue wakes its thread.
    DosSleep(kAfterWritePauseMs);
  }
  return static_cast<USHORT>(rc);
}

}  // namespace

APIRET OpenQue(ULONG ix) {
  const std::string name = QueueName(ix);
  MsgLog(name);
  PID pid = 0;
  HQUEUE que = 0;
  const APIRET rc = DosOpenQueue(&pid, &que, name);
  MsgLogf("Open Queue RC=%ld, Queue Handle=%ld", static_cast<long>(rc), static_cast<long>(que));
  // Only a successful open changes the entry, so a que other than 0 can be taken as an opened
  // handle.
  if (rc == 0) {
    Shared(gPorts[ix].pid).store(pid);
    Shared(gPorts[ix].que).store(que);
  }
  return rc;
}
