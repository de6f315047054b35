#include "network/send.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/log.h"
#include "foundation/pool.h"
#include "foundation/settings.h"
#include "foundation/utf8_cut.h"
#include "network/records.h"
#include "network/sender.h"
#include "platform/control.h"
#include "platform/queues.h"

namespace {

constexpr std::size_t kSendTextSize = 4096;
constexpr ULONG kQueuePriority = 7;
constexpr ULONG kEmptyListPauseMs = 100;
constexpr int kEmptyListWaits = 20;
constexpr ULONG kAfterWritePauseMs = 100;
// The record's len field is 16 bits wide.
constexpr std::size_t kMaxRequestText = 0xFFFF - kMsgTextHeader - 1;

// Port, 0xFF, host, 0xFF, sender name, 0xFF, note text, cut to the SendText buffer.
std::string RequestText(ULONG port, const std::string& host, const std::string& name,
                        const char* msg) {
  char portText[16];
  std::snprintf(portText, sizeof portText, "%d", static_cast<int>(port));
  std::string text = portText;
  text += '\xFF';
  text += host;
  text += '\xFF';
  text += name;
  text += '\xFF';
  if (msg != nullptr) text += msg;
  text.resize(Utf8CutLength(text, kSendTextSize - 1));
  return text;
}

// A thread taken for a request that was never written is idle again, unless it has ended.
void GiveBack(ULONG ix) {
  if (Shared(gPorts[ix].stid).load() != 0) ReleaseThread(ix);
}

}  // namespace

ULONG SendTo(HWND hwnd, ULONG port, const char* hosts, const char* msg) {
  const std::string list = hosts != nullptr ? hosts : "";
  const std::string name = gMyName.get();
  ULONG result = kSendFailed;  // stays so when the list holds no host
  std::size_t pos = 0;
  while (pos <= list.size()) {
    std::size_t end = list.find(';', pos);
    if (end == std::string::npos) end = list.size();
    const std::string host = list.substr(pos, end - pos);
    pos = end + 1;
    if (host.empty()) continue;
    const std::string text = RequestText(port, host, name, msg);
    result = SockSendMsg(port, hwnd, static_cast<ULONG>(text.size()), text.c_str());
  }
  return result;
}

USHORT SockSendMsg(ULONG socketPort, HWND hwnd, ULONG len, const char* data) {
  const ULONG priority = kQueuePriority;
  LONG thread = -1;
  int secondtry = 0;
  for (;;) {
    const std::uint64_t seen = IdleGeneration();
    thread = GetThread();
    if (thread >= 0) break;
    // A thread joining the idle list ends a wait early; only waits that saw none count, so
    // the bound stays 21 pauses without any thread coming free.
    if (thread == -2 && !WaitForIdleThread(seen, kEmptyListPauseMs) &&
        ++secondtry > kEmptyListWaits)
      return kSendFailed;
  }
  const ULONG ix = static_cast<ULONG>(thread);
  PIDQUE& entry = gPorts[ix];

  if (Shared(entry.que).load() == 0) OpenQue(ix);
  const HQUEUE que = Shared(entry.que).load();
  if (que == 0) {
    GiveBack(ix);
    return kSendFailed;
  }

  const std::size_t textLen = len < kMaxRequestText ? len : kMaxRequestText;
  const std::size_t blockSize = MsgTextBlockSize(textLen);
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
  block->type = 1;
  block->ftype = 0;
  block->len = static_cast<USHORT>(blockSize);
  block->hwnd = hwnd;
  Shared(entry.sready).store(0);
  const APIRET rc = DosWriteQueue(que, CP_SEND_MSG, static_cast<ULONG>(blockSize), block, priority);
  MsgLogf("DosWriteQueue RC=%d", static_cast<int>(rc));
  if (rc != 0) {
    FreeSubMem(gSubMemBase.load(), block, blockSize);
    GiveBack(ix);
    // A request that was taken needs no pause: the queue wakes its thread.
    DosSleep(kAfterWritePauseMs);
  }
  return static_cast<USHORT>(rc);
}

APIRET OpenQue(ULONG ix) {
  const std::string name = QueueName(ix);
  MsgLog(name);
  PID pid = 0;
  HQUEUE que = 0;
  const APIRET rc = DosOpenQueue(&pid, &que, name);
  MsgLogf("Open Queue RC=%ld, Queue Handle=%ld", static_cast<long>(rc), static_cast<long>(que));
  if (rc == 0) {
    Shared(gPorts[ix].pid).store(pid);
    Shared(gPorts[ix].que).store(que);
  }
  return rc;
}
