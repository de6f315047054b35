#include "network/sender.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/log.h"
#include "foundation/pool.h"
#include "foundation/settings.h"
#include "network/acknowledgement.h"
#include "network/delivery_log.h"
#include "network/history_hooks.h"
#include "network/hostnames.h"
#include "network/messages.h"
#include "network/note_limits.h"
#include "network/note_wire.h"
#include "network/recv_block.h"
#include "network/request_text.h"
#include "network/socket_io.h"
#include "network/status.h"

#define JOTPIN_QUEUE_FORMAT "\\QUEUES\\JOTPIN2\\JOTPIN%ld.QUE"

PIDQUE gPorts[kThreadTableSize];
MutexSem* gThreadTbl = nullptr;
PIDQUE* gTblTop = nullptr;
PIDQUE* gTblBot = nullptr;
const char* const gJotpinQueue = JOTPIN_QUEUE_FORMAT;

std::atomic<ULONG> gConnectTimeoutMs{15000};
std::atomic<ULONG> gAnswerTimeoutMs{30000};

namespace {

// The answer as read.
constexpr std::size_t kAnswerCapacity = 4096;
// Every answer this program composes is read whole.
static_assert(kAnswerCapacity >= kAckBufferSize - 1);
constexpr ULONG kMutexWaitMs = 100;
// How far a read of the answer may run past the answer wait before its time-out is set again.
constexpr auto kAnswerWaitSlack = std::chrono::milliseconds(1);
constexpr auto kStartWait = std::chrono::seconds(10);

// SockInit returns once its thread has joined the idle list (or ended), so threads started one
// after another join it, and are later given work, in the order of their indexes.
struct StartSignal {
  std::mutex mutex;
  std::condition_variable changed;
  bool idle[kThreadTableSize] = {};
};
// Never destroyed: the threads outlive the process's static destructors.
StartSignal& sStart = *new StartSignal;

void SetStarted(ULONG ix, bool idle) {
  {
    std::lock_guard lock(sStart.mutex);
    sStart.idle[ix] = idle;
  }
  sStart.changed.notify_all();
}

void WaitUntilIdleOrEnded(PIDQUE& entry, ULONG ix) {
  std::unique_lock lock(sStart.mutex);
  const bool settled = sStart.changed.wait_for(
      lock, kStartWait, [&] { return sStart.idle[ix] || Shared(entry.stid).load() == 0; });
  if (!settled) MsgLogf("SOCKINIT: thread %ld not idle yet, going on", static_cast<long>(ix));
}

std::atomic<SenderIdleHook> gIdleHook{nullptr};

// Wakes requests waiting for an idle sender thread as soon as one joins the list.
std::mutex gIdleMutex;
std::condition_variable gIdleJoined;
std::uint64_t gIdleGeneration = 0;

struct ThreadGlobal : StatusTargets {
  HQUEUE RQueue = 0;
  REQUESTDATA Request{};
  void* DataPtr = nullptr;
  ULONG DataLen = 0;
  ULONG IX = 0;
  int ss = -1;
  ULONG ElementCode = 0;
  ULONG AutoReply = 1;
  BYTE Priority = 0;
  // The request being served: the asking window's tag and the recipient's display name.
  ULONG Tag = 0;
  std::string Recipient;
};

// A status of the request being served: the asking window's copy carries its tag.
void RequestStatus(ThreadGlobal* tg, ULONG code, ULONG value, MPARAM flags = 0) {
  UserStatus(tg, code, value, tg->Tag != 0 ? TaggedStatus(0, tg->Tag) | flags : 0);
}

// The request's end without delivery: its status (with the reason in the asking window's copy),
// and the note log's record of it.
void NotDelivered(ThreadGlobal* tg, const std::string& host, ULONG code, ULONG value,
                  ULONG why = kReasonNone) {
  std::string reason;
  bool waits = false;
  if (tg->Tag != 0) {
    SetTextError(code, value, reason);
    const NoteHistoryHooks* history = NoteHistory();
    waits = history && history->outcome &&
            history->outcome(tg->Tag, host,
                             code == ST_HOST_NOT_FOUND || code == ST_NO_SOCKETS ? 0 : value, code,
                             reason);
  }
  RequestStatus(tg, code, value, StatusReason(why) | (waits ? kStatusWaits : 0));
  if (tg->Tag != 0 && !waits) LogNotDelivered(tg->Recipient, host, reason);
}

// What a failed connect's error says of why.
ULONG ConnectReason(int error) {
  switch (error) {
    case ECONNREFUSED:
      return kReasonRefused;
    case EHOSTUNREACH:
    case ENETUNREACH:
      return kReasonNoRoute;
    case ETIMEDOUT:
      return kReasonConnectTimedOut;
    default:
      return kReasonNone;
  }
}

// Reads the answer until the peer closes, the buffer is full or the answer wait is over
// (*waitedOut then says so). The reads wait under the socket's receive time-out, armed again
// with what is left of the wait only when a read could otherwise outlast it.
long ReadAnswer(int ss, char* buf, std::size_t capacity, bool* waitedOut) {
  *waitedOut = false;
  using Clock = std::chrono::steady_clock;
  using std::chrono::milliseconds;
  const auto deadline = Clock::now() + milliseconds(gAnswerTimeoutMs.load());
  std::optional<milliseconds> armed;  // the receive time-out as set
  std::size_t got = 0;
  long lastResult = 0;
  while (got < capacity) {
    const auto now = Clock::now();
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - now);
    if (left.count() <= 0) {
      *waitedOut = true;
      break;
    }
    if (!armed || now + *armed > deadline + kAnswerWaitSlack) {
      if (!SetSocketTimeout(ss, SO_RCVTIMEO, static_cast<ULONG>(left.count()))) {
        lastResult = -1;
        break;
      }
      armed = left;
    }
    const ssize_t n = ::recv(ss, buf + got, capacity - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      *waitedOut = true;
      break;
    }
    if (n <= 0) {
      lastResult = static_cast<long>(n);
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  return got == 0 && lastResult < 0 ? lastResult : static_cast<long>(got);
}

void SendNote(ThreadGlobal* tg, const std::string& request) {
  MsgLog("CP_SEND_MSG from queue...");
  RequestStatus(tg, ST_QUEUED, tg->IX);
  MsgLog(request);

  NoteRequest r = SplitRequestText(request);
  MsgLog(r.port);
  const std::size_t space = r.host.find(' ');
  if (space != std::string::npos) r.host.resize(space);
  MsgLog(r.host);
  MsgLog(r.name);
  MsgLog(r.text);

  const ULONG addr = ResolveHost(r.host.c_str());
  if (addr == INADDR_ALL_ONES) {
    NotDelivered(tg, r.host, ST_HOST_NOT_FOUND, tg->IX, kReasonNameNotFound);
    return;
  }
  tg->ss = ::socket(AF_INET, SOCK_STREAM, 0);
  if (tg->ss < 0) {
    NotDelivered(tg, r.host, ST_NO_SOCKETS, tg->IX);
    return;
  }
  MsgLogf("Obtained socket 0x%X", static_cast<unsigned>(tg->ss));
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(static_cast<uint16_t>(TextToNumber(r.port)));
  server.sin_addr.s_addr = addr;
  MsgLogf("Port 0x%04X IP Address 0x%04X", static_cast<unsigned>(server.sin_port),
          static_cast<unsigned>(addr));

  const ULONG connectMs = gConnectTimeoutMs.load();
  if (ConnectWithin(tg->ss, server, connectMs) != 0) {
    NotDelivered(tg, r.host, ST_CONNECT_ERROR, addr, ConnectReason(errno));
    closesocket(tg->ss);
    tg->ss = -1;
    return;
  }
  // A peer that stops reading must not hold the thread for ever either: the note's write
  // waits as long as the answer may (the connect left its own bound there).
  if (const ULONG answerMs = gAnswerTimeoutMs.load(); answerMs != connectMs)
    SetSocketTimeout(tg->ss, SO_SNDTIMEO, answerMs);

  MsgLog("CONNECTED: Sending ->->->");
  std::string message = ComposeNoteMessage(r.name, r.text);
  if (message.size() > kWireNoteBytes) message.resize(kWireNoteBytes);
  const std::size_t messageLength = message.size();
  MsgLog(message);

  // The note goes before the status is told: a post to an asking window that has gone waits
  // out its retries, and the receiver gives a connection that sends nothing a short bound.
  const ssize_t sent = ::send(tg->ss, message.data(), messageLength, MSG_NOSIGNAL);
  RequestStatus(tg, ST_CONNECTED, addr);
  if (sent != static_cast<ssize_t>(messageLength)) {
    NotDelivered(tg, r.host, ST_SEND_ERROR, addr);
    closesocket(tg->ss);
    tg->ss = -1;
    return;
  }

  char buf[kAnswerCapacity + 1] = {};
  bool waitedOut = false;
  const long nchars = ReadAnswer(tg->ss, buf, kAnswerCapacity, &waitedOut);
  MsgLogf("nchars=%d, [%-.256s]", static_cast<int>(nchars), buf);
  const AcknowledgementClass answer = ClassifyAcknowledgement(
      std::string_view(buf, nchars > 0 ? static_cast<std::size_t>(nchars) : 0));
  if (answer.delivered) {
    RequestStatus(tg, ST_SENT, static_cast<ULONG>(messageLength),
                  answer.payload.empty() ? 0 : kStatusAutoReplied);
    if (const NoteHistoryHooks* history = NoteHistory();
        tg->Tag != 0 && history != nullptr && history->outcome != nullptr)
      history->outcome(tg->Tag, r.host, addr, ST_SENT, answer.payload);
    if (!answer.payload.empty()) {
      // Without a block the auto-reply is dropped; the delivery has been reported.
      RecvMsg* block =
          NewRecvMsg(answer.payload.data(), answer.payload.size(), addr, tg->AutoReply);
      if (block != nullptr) {
        ++tg->AutoReply;
        HandOnRecvMsg(tg->hwndMainFrame, UM_AUTOREPLY, block,
                      "Error Posting AUTOREPLY Message to main window! - Msg lost!");
      }
    }
  } else {
    NotDelivered(tg, r.host, ST_NOT_SENT, addr,
                 nchars == 0 && waitedOut ? kReasonNoAnswer : kReasonNone);
  }
  closesocket(tg->ss);
  tg->ss = -1;
}

void CloseThread(ThreadGlobal* tg) {
  PIDQUE& entry = gPorts[tg->IX];
  APIRET rc = DosCloseQueue(Shared(entry.que).load());
  MsgLogf("DosCloseQue [que] RC=%d", static_cast<int>(rc));
  rc = DosCloseQueue(tg->RQueue);
  MsgLogf("DosCloseQue [RQueue] RC=%d", static_cast<int>(rc));
  Shared(entry.stid).store(0);
  Shared(entry.que).store(0);
  Shared(entry.pid).store(0);  // the closed queue's owner: a new thread's entry starts clear
  MsgLog("Exiting thread!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
  UserStatus(tg, ST_SEND_EXIT, tg->IX);
}

// Waits for and carries out one request; false when the thread is to end.
bool ProcessQue(ThreadGlobal* tg) {
  PIDQUE& entry = gPorts[tg->IX];
  const APIRET rc = DosReadQueue(tg->RQueue, &tg->Request, &tg->DataLen, &tg->DataPtr,
                                 tg->ElementCode, &tg->Priority);
  if (rc != 0) {
    MsgLogf("ProcessQUE: DosReadQueue RC=%d - Exiting thread!", static_cast<int>(rc));
    DosCloseQueue(tg->RQueue);
    Shared(entry.stid).store(0);
    UserStatus(tg, ST_SEND_EXIT, tg->IX);
    return false;
  }
  Shared(entry.sready).store(0);

  const auto* record = static_cast<const unsigned char*>(tg->DataPtr);
  MsgParm parm{};
  std::memcpy(&parm, record, tg->DataLen < kMsgTextHeader ? tg->DataLen : kMsgTextHeader);
  if (tg->DataLen > kMsgTextHeader) {
    const std::size_t dataBytes = tg->DataLen - kMsgTextHeader;
    std::memcpy(&parm.data, record + kMsgTextHeader,
                dataBytes < sizeof parm.data ? dataBytes : sizeof parm.data);
  }
  MsgLogf("ProcessQUE:Req=%ld, Set=%d, hwnd=%ld, Len=%ld, Data=%ld", static_cast<long>(parm.type),
          static_cast<int>(parm.set), static_cast<long>(parm.hwnd), static_cast<long>(parm.len),
          static_cast<long>(parm.data));
  tg->hwnd = parm.hwnd;
  tg->Tag = parm.tag;
  tg->Recipient.clear();

  bool keepRunning = true;
  if (tg->Request.ulData == CP_SEND_MSG) {
    std::string request;
    if (tg->DataLen > kMsgTextHeader) {
      const char* text = reinterpret_cast<const char*>(record + kMsgTextHeader);
      const std::size_t room = tg->DataLen - kMsgTextHeader;
      request.assign(text, strnlen(text, room));
      if (request.size() + 1 < room)
        tg->Recipient.assign(text + request.size() + 1,
                             strnlen(text + request.size() + 1, room - request.size() - 1));
    }
    SendNote(tg, request);
  } else if (tg->Request.ulData == CP_CLOSE_THREAD) {
    CloseThread(tg);
    keepRunning = false;
  }

  FreeSubMem(gSubMemBase.load(), tg->DataPtr, tg->DataLen);
  tg->Tag = 0;
  tg->DataPtr = nullptr;
  tg->DataLen = 0;
  return keepRunning;
}

}  // namespace

std::string QueueName(ULONG ix) {
  char name[64];
  std::snprintf(name, sizeof name, JOTPIN_QUEUE_FORMAT, static_cast<long>(ix));
  return name;
}

void InitThreadTable() {
  static std::once_flag once;
  std::call_once(once, [] {
    static MutexSem table;
    gThreadTbl = &table;
    gTblBot = &gPorts[0];
    gTblTop = nullptr;
  });
}

int SenderThreadCount(long configured) {
  if (configured < 1) return 1;
  if (configured > kMaxSenderThreads) return kMaxSenderThreads;
  return static_cast<int>(configured);
}

USHORT SockInit(ULONG index, HWND hwnd) {
  MsgLogf("SOCKINIT: Port[%ld]", static_cast<long>(index));
  if (index >= static_cast<ULONG>(kMaxSenderThreads)) return 65535;
  PIDQUE& entry = gPorts[index];
  const TID running = Shared(entry.stid).load();
  const HQUEUE que = Shared(entry.que).load();
  if (running != 0 || que != 0) {
    MsgLogf("Already have a Thread running! stid=%ld, que=%ld, pid=%ld", static_cast<long>(running),
            static_cast<long>(que), static_cast<long>(Shared(entry.pid).load()));
    return 65535;
  }
  InitThreadTable();
  entry.hwnd = hwnd;

  APIRET rc = 0;
  if (gSubMemBase.load() == nullptr) {
    SubMemBase base = nullptr;
    rc = AllocInitSubMem(&base, MessagePoolSize());
    SubMemBase none = nullptr;
    if (rc == 0 && !gSubMemBase.compare_exchange_strong(none, base)) FreeAllSubMem(base);
  }
  TID tid = 0;
  if (gSubMemBase.load() != nullptr) {
    // The entry is marked as starting before the thread runs: a thread that ends at once clears
    // the mark, and its id must then not be written over that.
    constexpr TID kStarting = 0xFFFFFFFFu;
    SetStarted(index, false);
    Shared(entry.stid).store(kStarting);
    rc = DosCreateThread(&tid, SendThread, index);
    TID expected = kStarting;
    Shared(entry.stid).compare_exchange_strong(expected, rc == 0 ? tid : 0);
    if (rc == 0) WaitUntilIdleOrEnded(entry, index);
  }
  MsgLogf("SOCKINIT: stid[%ld] RC=%ld", static_cast<long>(tid), static_cast<long>(rc));
  return static_cast<USHORT>(rc);
}

void SendThread(ULONG ix) {
  PIDQUE& entry = gPorts[ix];
  ThreadGlobal tg;
  tg.hwndMainFrame = entry.hwnd;
  tg.hwnd = entry.hwnd;
  tg.IX = ix;
  tg.AutoReply = 1;
  Shared(entry.sready).store(0);
  entry.index = ix;

  MsgLogf("Starting Sending Thread! ix=%d", static_cast<int>(ix));
  UserStatus(&tg, ST_SEND_STARTING, ix);
  APIRET rc = DosCreateQueue(&tg.RQueue, QUE_PRIORITY, QueueName(ix));
  MsgLogf("SendTHREAD:Created Queue for READ [%ld] QUEUE RC=%d", static_cast<long>(ix),
          static_cast<int>(rc));
  if (rc != 0) {
    // Without its queue the thread could never be given work: it does not join the idle list.
    MsgLog("SendTHREAD: no queue - Exiting thread!");
    Shared(entry.stid).store(0);
    SetStarted(ix, false);
    UserStatus(&tg, ST_SEND_EXIT, ix);
    return;
  }

  WSADATA sWSAData;
  const int wsa = WSAStartup(0x0101, &sWSAData);
  if (wsa != 0) {
    MsgLogf("WSAStartup RC=%d", wsa);
    UserStatus(&tg, ST_TCP_ERROR, static_cast<ULONG>(wsa));
    DosCloseQueue(tg.RQueue);
    Shared(entry.stid).store(0);
    SetStarted(ix, false);
    return;
  }
  UserStatus(&tg, ST_SEND_READY, ix);
  Shared(entry.sready).store(1);

  bool reportedIdle = false;
  for (;;) {
    tg.ElementCode = 0;
    Shared(entry.sready).store(1);
    ReleaseThread(ix);
    UserStatus(&tg, ST_CLEAR, ix);
    if (!reportedIdle) {
      SetStarted(ix, true);
      reportedIdle = true;
    }
    if (const SenderIdleHook hook = gIdleHook.load()) hook(ix);
    if (!ProcessQue(&tg)) return;
  }
}

LONG GetThread() {
  InitThreadTable();
  if (gThreadTbl->request(kMutexWaitMs) != 0) return -1;
  if (gTblTop == nullptr) {
    gThreadTbl->release();
    return -2;
  }
  PIDQUE* head = gTblTop;
  const LONG index = static_cast<LONG>(head->index);
  gTblTop = head->next;
  gThreadTbl->release();
  return index;
}

LONG GetThread(ULONG ix) {
  InitThreadTable();
  if (ix >= static_cast<ULONG>(kThreadTableSize)) return -2;
  if (gThreadTbl->request(kMutexWaitMs) != 0) return -1;
  PIDQUE* const wanted = &gPorts[ix];
  PIDQUE* before = nullptr;
  PIDQUE* at = gTblTop;
  while (at != nullptr && at != wanted) {
    before = at;
    at = at->next;
  }
  if (at == nullptr) {
    gThreadTbl->release();
    return -2;
  }
  if (before == nullptr)
    gTblTop = at->next;
  else
    before->next = at->next;
  // The tail moves back to the entry before; an emptied list keeps its old tail, as GetThread()
  // leaves it.
  if (gTblBot == at && before != nullptr) gTblBot = before;
  const LONG index = static_cast<LONG>(at->index);
  gThreadTbl->release();
  return index;
}

void ReleaseThread(ULONG threadIndex) {
  InitThreadTable();
  PIDQUE* entry = &gPorts[threadIndex];
  gThreadTbl->request(SEM_INDEFINITE_WAIT);
  gTblBot->next = entry;
  gTblBot = entry;
  entry->next = nullptr;
  if (gTblTop == nullptr) gTblTop = entry;
  gThreadTbl->release();
  {
    std::lock_guard lock(gIdleMutex);
    ++gIdleGeneration;
  }
  gIdleJoined.notify_all();
}

void SetSenderIdleHook(SenderIdleHook hook) {
  gIdleHook.store(hook);
}

std::uint64_t IdleGeneration() {
  std::lock_guard lock(gIdleMutex);
  return gIdleGeneration;
}

bool WaitForIdleThread(std::uint64_t seen, ULONG ms) {
  std::unique_lock lock(gIdleMutex);
  return gIdleJoined.wait_for(lock, std::chrono::milliseconds(ms),
                              [seen] { return gIdleGeneration != seen; });
}
