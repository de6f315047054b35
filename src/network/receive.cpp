#include "network/receive.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/debug_log_writer.h"
#include "foundation/log.h"
#include "foundation/pool.h"
#include "foundation/settings.h"
#include "network/acknowledgement.h"
#include "network/admission.h"
#include "network/flood_guard.h"
#include "network/history_hooks.h"
#include "network/hostnames.h"
#include "network/known_hosts.h"
#include "network/messages.h"
#include "network/note_reader.h"
#include "network/recv_block.h"
#include "network/sender.h"
#include "network/status.h"
#include "platform/clock.h"
#include "platform/control.h"

std::atomic<ULONG> gRecvNoteDeadlineMs{10000};
std::atomic<ULONG> gRecvStartPauseMs{2000};
std::atomic<ULONG> gRecvFirstByteMs{2000};
std::atomic<unsigned long> gRecvAcceptFailures{0};

namespace {

using Clock = std::chrono::steady_clock;

// After a failed accept (out of descriptors or memory) the listener rests this long, while the
// connections already accepted are served on.
constexpr auto kAcceptRetryPause = std::chrono::milliseconds(100);
// Refused notes reach the main window's status list at most this often.
constexpr auto kRefusalReportInterval = std::chrono::minutes(1);
// A note announced longer than the buffer: its rest is dropped as it comes, and the answer goes
// once the peer has sent nothing more for this long (a sender that cut its note sends no rest).
constexpr auto kDropQuiet = std::chrono::milliseconds(250);

struct ThreadGlobalR : StatusTargets {
  ULONG Socket = 0;
  ULONG IX = 0;
  int ls = -1;
  sockaddr_in lsa{};
  ULONG JotpinNum = 1;
};

// One accepted connection: reading its note, then writing its answer.
struct Connection {
  int fd = -1;
  ULONG addr = 0;
  Admission::Id slot = 0;
  bool heard = false;           // a byte came
  Clock::time_point dropQuiet;  // while dropping: answered if nothing comes by then
  NoteReader reader;
  std::string answer;  // set once the note is in
  std::size_t sent = 0;
  bool answering() const { return !answer.empty(); }
  bool dropping() const { return !answering() && reader.complete() && reader.excess() > 0; }
};

using ConnectionPtr = std::unique_ptr<Connection>;

void LogAddress(ULONG addr) {
  MsgLogf("Address = %x", static_cast<unsigned>(addr));
}

// Errors that say nothing about the listener: the next accept may well succeed at once.
bool IsPassingAcceptError(int err) {
  return err == EINTR || err == ECONNABORTED || err == EPROTO || err == EPERM;
}

// How RecvStop reaches the running services: a descriptor that their polls watch, readable while
// a stop is asked, and how many services run. Never destroyed: a thread that did not end may
// still look at it while the process ends.
struct ReceiveStopper {
  std::mutex mutex;
  std::condition_variable ended;
  int running = 0;
  int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
};

ReceiveStopper& Stopper() {
  static ReceiveStopper* const stopper = new ReceiveStopper;
  return *stopper;
}

// A service thread ended: the last one to end takes back a stop that was asked.
void ServiceEnded() {
  ReceiveStopper& s = Stopper();
  std::lock_guard lock(s.mutex);
  if (--s.running == 0) {
    eventfd_t asked = 0;
    ::eventfd_read(s.wake, &asked);
    s.ended.notify_all();
  }
}

bool StopAsked(const pollfd& wake) {
  return (wake.revents & POLLIN) != 0;
}

// Waits up to ms for a stop; true when one is asked.
bool WaitForStop(ULONG ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd wake{Stopper().wake, POLLIN, 0};
    const int ready = ::poll(&wake, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    if (ready > 0) return StopAsked(wake);
    if (ready == 0 || errno != EINTR) return false;
  }
}

class ReceiveService {
 public:
  explicit ReceiveService(ThreadGlobalR& tg) : tg_(tg) {}
  // Serves until a stop is asked; then every connection is closed.
  void run();

 private:
  void acceptPending(Clock::time_point now);
  bool admit(ULONG addr, Clock::time_point now);
  bool evictSilent();
  void refused(Clock::time_point now);
  void reportRefusals(Clock::time_point now);
  void readFrom(Connection& c);
  void noteComplete(Connection& c);
  void writeAnswer(Connection& c);
  void forget(std::vector<ConnectionPtr>::iterator it);
  void sweepClosed();
  void closeAll();
  void setBounds();
  int pollTimeoutMs(Clock::time_point now) const;
  void reportFloods(Clock::time_point now);

  ThreadGlobalR& tg_;
  std::vector<ConnectionPtr> connections_;
  Clock::time_point listenerRestsUntil_{};
  long acceptFailures_ = 0;
  FloodGuard flood_;
  Clock::time_point nextFloodReport_{};
  Admission slots_{RecvConnectionSlots(), kRecvMaxPerAddress};
  unsigned long refusedSinceReport_ = 0;
  Clock::time_point nextRefusalReport_{};
};

// The flood guard's ended windows are looked at this often (at most), so that its line comes
// soon after the window.
Clock::duration FloodReportInterval() {
  return std::min<Clock::duration>(std::chrono::seconds(1),
                                   std::chrono::milliseconds(gFloodWindowMs.load()));
}

void ReceiveService::reportFloods(Clock::time_point now) {
  if (now < nextFloodReport_) return;
  nextFloodReport_ = now + FloodReportInterval();
  for (const auto& r : flood_.endedWindows(now))
    MsgLogf("Flood guard: %ld notes from %s refused in one minute", r.count,
            DottedIP(r.addr).c_str());
}

bool ReceiveService::admit(ULONG addr, Clock::time_point now) {
  if (CheckYes(gOnlyKnownHosts.get()) && !IsKnownHost(addr)) {
    LogAddress(addr);
    MsgLogf("Note from %s refused: no address-book entry has this address - closed without answer",
            DottedIP(addr).c_str());
    return false;
  }
  const Admission::Verdict verdict = slots_.ask(addr);
  if (verdict == Admission::Verdict::kTooManyFromAddress) {
    LogAddress(addr);
    MsgLogf("Too many connections from %s (%zu) - closed without answer", DottedIP(addr).c_str(),
            slots_.from(addr));
    refused(now);
    return false;
  }
  if (verdict == Admission::Verdict::kSlotsFull && !evictSilent()) {
    LogAddress(addr);
    MsgLogf("Too many connections in progress (%zu) - closed without answer", connections_.size());
    refused(now);
    return false;
  }
  return true;
}

// Silent connections cost a peer nothing to hold; with the slots full the one silent longest
// makes room, so that holding slots does not shut out notes that are on their way.
bool ReceiveService::evictSilent() {
  for (const Admission::Id slot : slots_.silentLongestFirst()) {
    const auto it = std::find_if(connections_.begin(), connections_.end(),
                                 [slot](const ConnectionPtr& c) { return c->slot == slot; });
    if (it == connections_.end()) continue;
    Connection& c = **it;
    // Bytes may wait unread since the last poll: such a connection is not silent.
    readFrom(c);
    if (c.fd < 0) {  // its note came whole and went, or it ended: its slot is free
      forget(it);
      return true;
    }
    if (c.heard || c.answering()) continue;
    LogAddress(c.addr);
    MsgLogf("Slots full: silent connection from %s closed to make room", DottedIP(c.addr).c_str());
    closesocket(c.fd);
    c.fd = -1;
    forget(it);
    return true;
  }
  return false;
}

// A connection closed: its slot is free.
void ReceiveService::forget(std::vector<ConnectionPtr>::iterator it) {
  slots_.release((*it)->slot);
  connections_.erase(it);
}

// The connections closed since the last look give up their slots.
void ReceiveService::sweepClosed() {
  for (auto it = connections_.begin(); it != connections_.end();) {
    if ((*it)->fd >= 0) {
      ++it;
      continue;
    }
    slots_.release((*it)->slot);
    it = connections_.erase(it);
  }
}

void ReceiveService::closeAll() {
  for (auto& c : connections_) {
    if (c->fd >= 0) closesocket(c->fd);
    c->fd = -1;
  }
  sweepClosed();
}

void ReceiveService::setBounds() {
  slots_.setBounds(std::chrono::milliseconds(gRecvFirstByteMs.load()),
                   std::chrono::milliseconds(gRecvNoteDeadlineMs.load()));
}

void ReceiveService::refused(Clock::time_point now) {
  ++refusedSinceReport_;
  reportRefusals(now);
}

// The first refusal is told at once, later ones at most once a minute with their count. The post
// is tried once: this thread never waits for a window.
void ReceiveService::reportRefusals(Clock::time_point now) {
  if (refusedSinceReport_ == 0 || now < nextRefusalReport_) return;
  MsgLogf("Notes refused: %lu (too many at once)", refusedSinceReport_);
  PostWithRetry(tg_.hwnd, UM_STATUS, ST_RECV_REFUSED, refusedSinceReport_, 1, 0);
  refusedSinceReport_ = 0;
  nextRefusalReport_ = now + kRefusalReportInterval;
}

void ReceiveService::acceptPending(Clock::time_point now) {
  for (;;) {
    sockaddr_in rsa{};
    socklen_t addrLen = sizeof rsa;  // 16
    const int rs = ::accept4(tg_.ls, reinterpret_cast<sockaddr*>(&rsa), &addrLen,
                             SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (rs < 0) {
      const int err = errno;
      if (err == EAGAIN || err == EWOULDBLOCK) return;
      if (IsPassingAcceptError(err)) continue;
      // Out of descriptors, buffers or memory: rest the listener a moment and try again.
      gRecvAcceptFailures.fetch_add(1);
      if (acceptFailures_++ == 0) {
        MsgLog("Error in the ACCEPT call - oh no!");
        MsgLogf("Accept failed with error %d - retrying", err);
      }
      listenerRestsUntil_ = now + kAcceptRetryPause;
      return;
    }
    if (acceptFailures_ > 0) {
      MsgLogf("Accept working again after %ld failed calls", acceptFailures_);
      acceptFailures_ = 0;
    }
    const ULONG addr = rsa.sin_addr.s_addr;
    if (!admit(addr, now)) {
      closesocket(rs);
      continue;
    }
    auto c = std::make_unique<Connection>();
    c->fd = rs;
    c->addr = addr;
    c->slot = slots_.admit(addr, now);
    connections_.push_back(std::move(c));
  }
}

void ReceiveService::readFrom(Connection& c) {
  static char dropped[16384];  // the rest of an over-long note, read only to be let go
  for (;;) {
    const bool dropping = c.reader.complete();
    char* to = dropping ? dropped : c.reader.tail();
    const std::size_t room =
        dropping ? std::min(sizeof dropped, c.reader.excess()) : c.reader.room();
    const ssize_t n = ::recv(c.fd, to, room, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      LogAddress(c.addr);
      MsgLogf("Receive Len=%d", static_cast<int>(n));
      closesocket(c.fd);  // without an answer
      c.fd = -1;
      return;
    }
    if (n > 0 && !c.heard) {
      c.heard = true;
      slots_.heard(c.slot);
    }
    if (n == 0) {
      c.reader.finish();
      c.reader.dropped(c.reader.excess());
    } else if (dropping) {
      c.reader.dropped(static_cast<std::size_t>(n));
    } else {
      c.reader.commit(static_cast<std::size_t>(n));
    }
    if (n > 0 && c.dropping()) c.dropQuiet = Clock::now() + kDropQuiet;
    if (c.reader.complete() && c.reader.excess() == 0) {
      noteComplete(c);
      return;
    }
  }
}

void ReceiveService::noteComplete(Connection& c) {
  // Refused notes are only counted: a flood does not fill the debug log either.
  if (!flood_.admit(c.addr, TextToNumber(gFloodLimit.get()), Clock::now())) {
    closesocket(c.fd);
    c.fd = -1;
    return;
  }
  const std::string_view note = c.reader.data();
  LogAddress(c.addr);
  MsgLogf("Receive Len=%d", static_cast<int>(note.size()));
  DumpLog(note.data(), note.size());

  // The block is had before the answer, so that "OK" always means the note was handed on.
  RecvMsg* block = NewRecvMsg(note.data(), note.size(), c.addr, tg_.JotpinNum);
  if (block == nullptr) {
    MsgLog("No pool block for JOTPIN Message! - connection closed without answer");
    refused(Clock::now());
    closesocket(c.fd);
    c.fd = -1;
    return;
  }
  ++tg_.JotpinNum;
  c.answer = ComposeAcknowledgement();
  slots_.answering(c.slot);
  writeAnswer(c);
  // With a history the note's window opens once the note is kept there.
  const NoteHistoryHooks* history = NoteHistory();
  if (history != nullptr && history->received != nullptr &&
      history->received(tg_.hwnd, block, tg_.Socket))
    return;
  HandOnRecvMsg(tg_.hwnd, UM_NOTE, block, kNoteLostLine);
}

void ReceiveService::writeAnswer(Connection& c) {
  while (c.sent < c.answer.size()) {
    const ssize_t n =
        ::send(c.fd, c.answer.data() + c.sent, c.answer.size() - c.sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // the rest when it fits
    if (n <= 0) break;                                               // the result is not examined
    c.sent += static_cast<std::size_t>(n);
  }
  closesocket(c.fd);
  c.fd = -1;
}

int ReceiveService::pollTimeoutMs(Clock::time_point now) const {
  Clock::time_point next = slots_.nextDeadline();
  for (const auto& c : connections_)
    if (c->dropping()) next = std::min(next, c->dropQuiet);
  if (listenerRestsUntil_ > now) next = std::min(next, listenerRestsUntil_);
  next = std::min(next, nextFloodReport_);
  if (refusedSinceReport_ > 0) next = std::min(next, nextRefusalReport_);
  if (next == Clock::time_point::max()) return -1;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
  return static_cast<int>(std::clamp<long long>(ms, 0, 60'000));
}

void ReceiveService::run() {
  std::vector<pollfd> fds;
  for (;;) {
    setBounds();
    const Clock::time_point before = Clock::now();
    const bool listening = listenerRestsUntil_ <= before;
    fds.clear();
    fds.push_back({tg_.ls, static_cast<short>(listening ? POLLIN : 0), 0});
    for (const auto& c : connections_)
      fds.push_back({c->fd, static_cast<short>(c->answering() ? POLLOUT : POLLIN), 0});
    fds.push_back({Stopper().wake, POLLIN, 0});
    const int ready = ::poll(fds.data(), fds.size(), pollTimeoutMs(before));
    const Clock::time_point now = Clock::now();
    if (ready < 0 && errno != EINTR) {
      MsgLogf("Receive poll failed with error %d", errno);
      listenerRestsUntil_ = now + kAcceptRetryPause;
    }
    if (ready > 0 && StopAsked(fds.back())) {
      closeAll();
      return;
    }

    // Connections are served first, in the order they were accepted; new ones join behind.
    const std::size_t served = connections_.size();
    for (std::size_t i = 0; ready > 0 && i < served; ++i) {
      Connection& c = *connections_[i];
      const short events = fds[i + 1].revents;
      if (events == 0) continue;
      if (c.answering())
        writeAnswer(c);
      else
        readFrom(c);
    }
    sweepClosed();
    std::vector<Admission::Id> answeredNow;
    for (auto& cp : connections_) {
      Connection& c = *cp;
      if (c.fd >= 0 && c.dropping() && (now >= c.dropQuiet || now >= slots_.deadline(c.slot))) {
        noteComplete(c);  // all of the note that is kept is in
        answeredNow.push_back(c.slot);
      }
    }
    for (const Admission::Id slot : slots_.expired(now)) {
      if (std::find(answeredNow.begin(), answeredNow.end(), slot) != answeredNow.end()) continue;
      const auto it = std::find_if(connections_.begin(), connections_.end(),
                                   [slot](const ConnectionPtr& c) { return c->slot == slot; });
      if (it == connections_.end() || (*it)->fd < 0) continue;
      Connection& c = **it;
      LogAddress(c.addr);
      if (c.answering())
        MsgLog("Answer not taken in time - connection closed");
      else
        MsgLog("Receive timed out - connection closed without answer");
      closesocket(c.fd);
      c.fd = -1;
    }
    sweepClosed();
    reportFloods(now);
    reportRefusals(now);
    if (listening && ready > 0 && (fds[0].revents & POLLIN) != 0) acceptPending(now);
  }
}

}  // namespace

namespace {
// Measured once for a service (RecvStop forgets it): the pool and the service count alike.
std::atomic<std::size_t> sConnectionSlots{0};
}  // namespace

std::size_t RecvConnectionSlots() {
  if (const std::size_t known = sConnectionSlots.load(); known != 0) return known;
  // Raised once per process: a soft limit the process lowers later (before a new service) is its
  // own choice.
  static const bool raised = [] {
    rlimit lim{};
    if (::getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_cur >= lim.rlim_max) return false;
    lim.rlim_cur = lim.rlim_max;
    return ::setrlimit(RLIMIT_NOFILE, &lim) == 0;
  }();
  (void)raised;
  const std::size_t measured = [] {
    rlimit lim{};
    if (::getrlimit(RLIMIT_NOFILE, &lim) != 0) return kRecvMinSlots;
    const rlim_t usable = lim.rlim_cur > kDescriptorReserve ? lim.rlim_cur - kDescriptorReserve : 0;
    return std::clamp<std::size_t>(
        static_cast<std::size_t>(std::min<rlim_t>(usable, kRecvMaxSlots)), kRecvMinSlots,
        kRecvMaxSlots);
  }();
  std::size_t none = 0;
  return sConnectionSlots.compare_exchange_strong(none, measured) ? measured : none;
}

namespace {

std::atomic<ReceiveState> sReceiveState{ReceiveState::kNotStarted};
std::mutex sReceiveStateHookMutex;
std::function<void(ReceiveState)> sReceiveStateHook;

void ReportReceiveState(ReceiveState state) {
  sReceiveState.store(state);
  std::function<void(ReceiveState)> hook;
  {
    std::lock_guard lock(sReceiveStateHookMutex);
    hook = sReceiveStateHook;
  }
  if (hook) hook(state);
}

// Whatever way the thread leaves before it listens, it is told as a failure; a stopped service
// is not started any more.
struct ListeningReport {
  bool listening = false;
  bool stopped = false;
  ~ListeningReport() {
    if (stopped)
      ReportReceiveState(ReceiveState::kNotStarted);
    else if (!listening)
      ReportReceiveState(ReceiveState::kFailed);
  }
};

}  // namespace

ReceiveState CurrentReceiveState() {
  return sReceiveState.load();
}

void SetReceiveStateHook(std::function<void(ReceiveState)> hook) {
  std::lock_guard lock(sReceiveStateHookMutex);
  sReceiveStateHook = std::move(hook);
}

USHORT RecvInit(ULONG socketPort, HWND hwnd) {
  MsgLogf("RECVINIT: Port[%ld]", static_cast<long>(socketPort));
  // The descriptor limit is raised here, on the caller's thread, never later under a limit
  // that the process has set meanwhile.
  RecvConnectionSlots();
  InitThreadTable();
  PIDQUE& slot = gPorts[kRecvSlot];
  slot.socket = socketPort;
  slot.hwnd = hwnd;
  TID tid = 0;
  sReceiveState.store(ReceiveState::kStarting);
  ReceiveStopper& stopper = Stopper();
  {
    std::lock_guard lock(stopper.mutex);
    ++stopper.running;
  }
  const APIRET rc = DosCreateThread(
      &tid,
      [](ULONG ix) {
        RecvThread(ix);
        ServiceEnded();
      },
      kRecvSlot);
  if (rc != 0) {
    sReceiveState.store(ReceiveState::kFailed);
    ServiceEnded();
  }
  slot.rtid = tid;
  MsgLogf("RECVINIT: rtid[%ld] RC=%ld", static_cast<long>(tid), static_cast<long>(rc));
  return static_cast<USHORT>(rc);
}

void RecvThread(ULONG ix) {
  // Lines of this thread go to the log's writer; no peer waits while the file is busy.
  DebugLogWithoutWaiting();
  ListeningReport report;
  ThreadGlobalR tg;
  tg.hwndMainFrame = gPorts[ix].hwnd;
  tg.hwnd = gPorts[ix].hwnd;
  tg.Socket = gPorts[ix].socket;
  tg.IX = ix;
  tg.JotpinNum = 1;

  MsgLogf("Starting Recv Thread! Socket [%ld] ix = %d", static_cast<long>(tg.Socket),
          static_cast<int>(ix));
  UserStatus(&tg, ST_RECV_STARTING, tg.Socket);
  if (WaitForStop(gRecvStartPauseMs.load())) {
    report.stopped = true;
    return;
  }

  WSADATA sWSAData;
  const int rc = WSAStartup(0x0101, &sWSAData);
  if (rc != 0) {
    MsgLogf("Error WSAStartup RC=%d", rc);
    UserStatus(&tg, ST_TCP_ERROR, static_cast<ULONG>(rc));
    return;
  }

  tg.ls = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (tg.ls < 0) {
    MsgLogf("Error Socket RC=%d", tg.ls);
    UserStatus(&tg, ST_SOCKET_ERROR, static_cast<ULONG>(tg.ls));
    return;
  }
  // A restarted program binds again at once, while connections of its last run linger.
  const int on = 1;
  ::setsockopt(tg.ls, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);

  MsgLogf("Receive Socket handle = %d", tg.ls);
  tg.lsa.sin_family = AF_INET;
  tg.lsa.sin_port = htons(static_cast<uint16_t>(tg.Socket));
  tg.lsa.sin_addr.s_addr = 0;
  MsgLogf("Binding handle <%d> Socket %d [%x] to addr [%x]", tg.ls, static_cast<int>(tg.Socket),
          static_cast<unsigned>(tg.lsa.sin_port), static_cast<unsigned>(gethostid()));

  int brc = ::bind(tg.ls, reinterpret_cast<const sockaddr*>(&tg.lsa), sizeof tg.lsa);
  if (brc != 0) {
    MsgLogf("Bind RC=%d LastError=%d", brc, WSAGetLastError());
    UserStatus(&tg, ST_BIND_ERROR, static_cast<ULONG>(brc));
    closesocket(tg.ls);
    return;
  }
  int lrc = ::listen(tg.ls, SOMAXCONN);
  if (lrc != 0) {
    MsgLogf("Listen RC=%d LastError=%d", lrc, WSAGetLastError());
    UserStatus(&tg, ST_LISTEN_ERROR, static_cast<ULONG>(lrc));
    closesocket(tg.ls);
    return;
  }
  UserStatus(&tg, ST_RECV_READY, tg.Socket);
  report.listening = true;
  ReportReceiveState(ReceiveState::kListening);

  ReceiveService(tg).run();
  closesocket(tg.ls);
  report.stopped = true;
}

bool RecvStop(ULONG timeoutMs) {
  ReceiveStopper& s = Stopper();
  {
    std::unique_lock lock(s.mutex);
    if (s.running > 0) {
      ::eventfd_write(s.wake, 1);
      if (!s.ended.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&s] { return s.running == 0; }))
        return false;
    }
  }
  sConnectionSlots.store(0);
  if (CurrentReceiveState() != ReceiveState::kNotStarted)
    ReportReceiveState(ReceiveState::kNotStarted);  // one that failed is not started either
  return true;
}
