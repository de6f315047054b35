/*
 * Lets a test drive the engine's receive service, sender threads and block pool inside the test
 * process, and play the remote side with plain loopback sockets. The fixture points the settings
 * at a temporary folder before a test; afterwards it stops the service first, then the sender
 * threads, and frees the pool once no thread can touch it. Progress is observed in two ways:
 * through UM_STATUS messages counted in a mailbox, and through lines in the debug log. Both only
 * grow during a test, so waits compare totals, and a helper that needs a new event takes the count
 * before triggering it.
 */
#include "net_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "foundation/debug_log_writer.h"
#include "foundation/log.h"
#include "foundation/profile_place.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "network/flood_guard.h"
#include "network/messages.h"
#include "network/name_lookup.h"
#include "network/receive.h"
#include "network/records.h"
#include "network/send.h"
#include "network/sender.h"
#include "platform/queues.h"

// The handler uses mutex_ and blocks_, so box_ must stay the last member: it is then built after
// them and destroyed before them.
BlockBox::BlockBox()
    : box_([this](const PostedMessage& m) {
        if (m.msg != UM_NOTE && m.msg != UM_AUTOREPLY) return;
        auto* block = reinterpret_cast<RecvMsg*>(m.mp1);
        BlockCopy copy{};
        copy.msg = m.msg;
        copy.len = block->len;
        copy.addr = block->addr;
        copy.jotpinnum = block->jotpinnum;
        copy.mp2 = static_cast<ULONG>(m.mp2);
        copy.ownAddress = block->ptr == block;
        const char* msg = reinterpret_cast<const char*>(block) + offsetof(RecvMsg, msg);
        // len counts the whole block from its start, so what remains after the offset of msg is
        // the most the text can occupy; strnlen then never reads past the block, even when no zero
        // byte ends the text.
        const std::size_t room = block->len - offsetof(RecvMsg, msg);
        const std::size_t n = strnlen(msg, room);
        copy.data.assign(msg, n);
        copy.terminated = n < room;
        // The block goes back to the pool only after every field has been copied, because its
        // memory may be reused from here on. Nothing below may read block again.
        FreeSubMem(gSubMemBase.load(), block->ptr, block->len);
        std::lock_guard lock(mutex_);
        blocks_.push_back(copy);
      }) {}

std::vector<BlockCopy> BlockBox::blocks() const {
  std::lock_guard lock(mutex_);
  return blocks_;
}

std::vector<BlockCopy> BlockBox::waitBlocks(ULONG msg, std::size_t count,
                                            std::chrono::milliseconds timeout) {
  // The result of the wait is not used: after a timeout the returned vector is simply shorter than
  // count, so callers check its size. It holds all blocks of this kind since the box was made, not
  // just new ones.
  box_.waitForCount(msg, count, timeout);
  std::vector<BlockCopy> out;
  for (const auto& b : blocks())
    if (b.msg == msg) out.push_back(b);
  return out;
}

// As a fixture member this reads the bounds while the test object is built, before SetUp shortens
// one of them, and writes them back when the object is destroyed, after TearDown. A bound added to
// the engine and changed by tests needs a line here and in the destructor.
SavedBounds::SavedBounds()
    : recvNoteDeadline_(gRecvNoteDeadlineMs),
      recvStartPause_(gRecvStartPauseMs),
      recvFirstByte_(gRecvFirstByteMs),
      floodWindow_(gFloodWindowMs),
      connectTimeout_(gConnectTimeoutMs),
      answerTimeout_(gAnswerTimeoutMs),
      nameLookupBound_(gNameLookupBoundMs) {}

SavedBounds::~SavedBounds() {
  gRecvNoteDeadlineMs = recvNoteDeadline_;
  gRecvStartPauseMs = recvStartPause_;
  gRecvFirstByteMs = recvFirstByte_;
  gFloodWindowMs = floodWindow_;
  gConnectTimeoutMs = connectTimeout_;
  gAnswerTimeoutMs = answerTimeout_;
  gNameLookupBoundMs = nameLookupBound_;
}

void NetworkTest::SetUp() {
  // Both paths are set before LoadSettings so that it looks in the temporary folder. The log
  // switch and the name follow it, since loading puts the settings back to their start-up values.
  gDataPath.set(dir_.path().string() + "/");
  gINIFile.set(dir_.file("Jotpin2.INI"));
  LoadSettings();              // what an earlier test of the process set is gone
  gSubMemBase.store(nullptr);  // no pool yet, as in a new process
  gDebugLog.set("Yes");
  gMyName.set("Ann");
  ResetLogState();
  // The receive service's pause before it listens is not what these tests look at (the one that
  // does sets its own): the default two seconds only made every test of the service wait.
  gRecvStartPauseMs = 50;
}

void NetworkTest::TearDown() {
  // The next test of the process starts its own service, on its own port, for its own window.
  const bool received = RecvStop();
  EXPECT_TRUE(received) << "the receive service did not end";
  EXPECT_EQ(CurrentReceiveState(), ReceiveState::kNotStarted);
  // Every sender thread still running is ended once idle (a busy one first finishes its note,
  // whose statuses may wait out their retries), so the process's next test finds its entries
  // free.
  std::vector<LONG> running;
  // A nonzero stid marks an entry whose thread is still running. The list shrinks as threads end,
  // and whatever is left after 60 seconds is reported as a failure.
  for (LONG ix = 0; ix < kMaxSenderThreads; ++ix)
    if (Shared(gPorts[ix].stid).load() != 0) running.push_back(ix);
  const auto idleBy = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!running.empty() && std::chrono::steady_clock::now() < idleBy) {
    // The generation is read before the idle list is drained. A thread that goes idle between the
    // last GetThread and the wait below then changes it, and the wait does not miss that thread.
    const std::uint64_t seen = IdleGeneration();
    for (LONG ix = GetThread(); ix >= 0; ix = GetThread()) {
      if (std::erase(running, ix) == 0) continue;  // an entry that ended meanwhile
      EXPECT_TRUE(endSender(static_cast<ULONG>(ix))) << "sender " << ix << " did not end";
    }
    if (running.empty() || WaitForIdleThread(seen, 1000)) continue;
    // No thread went idle for a while: one waiting for work now was taken off the list by the
    // test itself.
    std::erase_if(running, [this](LONG ix) {
      // A zero sready means the thread is still busy, so it stays in the list for the next pass.
      if (Shared(gPorts[ix].sready).load() == 0) return false;
      EXPECT_TRUE(endSender(static_cast<ULONG>(ix))) << "sender " << ix << " did not end";
      return true;
    });
  }
  for (LONG ix : running) ADD_FAILURE() << "sender " << ix << " never became idle";
  // With no thread left to use it, the pool goes too (a test that made another one meanwhile
  // leaves that one behind).
  if (received && running.empty() && !HasFailure()) FreeAllSubMem(gSubMemBase.exchange(nullptr));
  // Parked threads write nothing: wait (bounded) until the debug log has been still a while.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::size_t size = debugLog().size();
  int stillFor = 0;
  // Four equal sizes in a row, 50 ms apart, count as still; any growth starts the count again. The
  // log thus has to rest for about 200 ms, and the loop gives up after 5 seconds without failing
  // the test.
  while (stillFor < 4 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::size_t now = debugLog().size();
    stillFor = now == size ? stillFor + 1 : 0;
    size = now;
  }
}

std::size_t NetworkTest::debugLineCount(const std::string& line) const {
  const std::string log = debugLog();
  // The leading space and the line end make this match complete text only: "ab" is found in "x ab"
  // but not in "xab" or "x abc".
  const std::string needle = " " + line + "\r\n";
  std::size_t n = 0;
  for (std::size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1))
    ++n;
  return n;
}

std::string NetworkTest::debugLog() const {
  FlushDebugLog();  // lines of the receive thread are still on their way to the file
  return ReadFileBytes(dir_.file("JOTPIN2.DBG"));
}

bool NetworkTest::debugLogHas(const std::string& line) const {
  return debugLog().find(" " + line + "\r\n") != std::string::npos;
}

std::string NetworkTest::firstLineOutOfOrder(const std::vector<std::string>& lines,
                                             std::size_t from) const {
  const std::string log = debugLog();
  // The search position moves past each match, so a line listed twice must also occur twice in the
  // log, and lines not listed may stand in between. The entry "Send*" is looked up as " Send"
  // without a line end.
  std::size_t pos = from;
  for (const std::string& line : lines) {
    const bool prefix = !line.empty() && line.back() == '*';
    const std::string needle =
        " " + (prefix ? line.substr(0, line.size() - 1) : line) + (prefix ? "" : "\r\n");
    const std::size_t at = log.find(needle, pos);
    if (at == std::string::npos) return line;
    pos = at + needle.size();
  }
  return {};
}

bool NetworkTest::waitForDebugLine(const std::string& line, std::chrono::milliseconds timeout,
                                   std::size_t count) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The count covers the whole log, including lines written before the call. To wait for one more
  // occurrence, pass the earlier debugLineCount plus one, as endSender does.
  while (debugLineCount(line) < count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

void NetworkTest::startReceive(unsigned short port, Mailbox& main) {
  ASSERT_EQ(RecvInit(port, main.hwnd()), 0);
  // Error statuses end the wait too, so a port that cannot be bound fails at the check below at
  // once instead of running into the timeout. A failed ASSERT leaves only this function; the
  // calling test goes on.
  ASSERT_TRUE(main.waitFor([](const std::vector<PostedMessage>& all) {
    for (const auto& m : all)
      if (m.msg == UM_STATUS &&
          (m.mp1 == ST_RECV_READY || m.mp1 == ST_TCP_ERROR || m.mp1 == ST_SOCKET_ERROR ||
           m.mp1 == ST_BIND_ERROR || m.mp1 == ST_LISTEN_ERROR))
        return true;
    return false;
  }));
  ASSERT_EQ(main.statusCodes().back(), ST_RECV_READY) << "receive service did not start";
}

void NetworkTest::startSender(ULONG ix, Mailbox& main) {
  const auto idleCount = [ix](const std::vector<PostedMessage>& all) {
    std::size_t n = 0;
    for (const auto& m : all) n += (m.msg == UM_STATUS && m.mp1 == ST_CLEAR && m.mp2 == ix);
    return n;
  };
  // Counted before SockInit, so an ST_CLEAR that this thread index already left in the mailbox is
  // not mistaken for the new thread's.
  const std::size_t before = idleCount(main.messages());
  ASSERT_EQ(SockInit(ix, main.hwnd()), 0);
  ASSERT_TRUE(main.waitFor([&](const std::vector<PostedMessage>& all) {
    return idleCount(all) > before;
  })) << "sender thread "
      << ix << " did not become idle";
}

bool NetworkTest::endSender(ULONG ix) {
  const std::string exitLine =
      "UserStatus: " + std::to_string(ST_SEND_EXIT) + " [" + std::to_string(ix) + "]";
  // Taken before the request is written; otherwise a quick exit could already be included and the
  // wait for one more line would time out.
  const std::size_t before = debugLineCount(exitLine);
  // No asking window: the thread's exit waits on no window that is gone.
  return WriteCloseRequest(ix, 0) &&
         waitForDebugLine(exitLine, std::chrono::seconds(20), before + 1) &&
         Shared(gPorts[ix].stid).load() == 0;
}

bool CloseSender(ULONG ix, Mailbox& main) {
  // Earlier exits in the same mailbox are counted first so they cannot satisfy the wait. The
  // status is not matched to ix; the check of stid ties the result to this entry.
  const std::size_t before = StatusValues(main, ST_SEND_EXIT).size();
  return WriteCloseRequest(ix, main.hwnd()) && WaitStatus(main, ST_SEND_EXIT, before + 1) &&
         Shared(gPorts[ix].stid).load() == 0;
}

bool WriteCloseRequest(ULONG ix, HWND asking) {
  // The queue is opened only if this process has no handle for it yet; a failure to open ends the
  // attempt before a block is taken from the pool.
  if (Shared(gPorts[ix].que).load() == 0 && OpenQue(ix) != 0) return false;
  const std::size_t size = MsgTextBlockSize(0);
  auto* record = static_cast<MsgText*>(GetSubMem(gSubMemBase.load(), size));
  if (record == nullptr) return false;
  record->type = 1;
  record->ftype = 0;
  record->len = static_cast<USHORT>(size);
  record->hwnd = asking;
  record->tag = 0;
  // A record sized for zero characters still has room for this byte right behind the header, which
  // makes its text an empty string.
  reinterpret_cast<char*>(record)[kMsgTextHeader] = '\0';
  return DosWriteQueue(Shared(gPorts[ix].que).load(), CP_CLOSE_THREAD, size, record, 7) == 0;
}

// Values come back in order of arrival, so a test can compare them with an expected sequence. What
// mp2 means depends on the code: a sender index for ST_QUEUED, a byte count for ST_SENT.
std::vector<ULONG> StatusValues(const Mailbox& box, ULONG code) {
  std::vector<ULONG> values;
  for (const auto& m : box.messages())
    if (m.msg == UM_STATUS && m.mp1 == code) values.push_back(static_cast<ULONG>(m.mp2));
  return values;
}

// Counts every matching status since the mailbox was made, so a test waiting for its third
// ST_CLEAR passes 3, not 1.
bool WaitStatus(Mailbox& box, ULONG code, std::size_t count, std::chrono::milliseconds timeout) {
  return box.waitFor(
      [&](const std::vector<PostedMessage>& all) {
        std::size_t n = 0;
        for (const auto& m : all) n += (m.msg == UM_STATUS && m.mp1 == code);
        return n >= count;
      },
      timeout);
}

ULONG Loopback() {
  return htonl(INADDR_LOOPBACK);
}

ULONG LoopbackAddress(int b, int c, int d) {
  // The parts are placed in host order and then swapped: 1, 2, 3 gives 0x7F010203, which is
  // 127.1.2.3.
  return htonl((127u << 24) | (static_cast<unsigned>(b) << 16) | (static_cast<unsigned>(c) << 8) |
               static_cast<unsigned>(d));
}

Client::Client(unsigned short port) : Client(port, Loopback()) {}

Client::Client(unsigned short port, ULONG from) {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  // Binding is needed only to appear under another source address. The port stays 0, so the system
  // picks a free one.
  if (fd_ >= 0 && from != Loopback()) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = from;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
  }
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = Loopback();
  // On any failure fd_ ends up as -1, which is what connected() reports and what keeps the
  // destructor from closing a descriptor it does not own.
  if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return;
  }
  // Without this, the system could hold back a small write and join it with the next, hiding the
  // split a test intended.
  const int on = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // When the limit passes, recv returns -1, which readAll and read both treat as the end of input.
  timeval limit{20, 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
}

bool Client::stillOpen() const {
  pollfd p{fd_, POLLIN, 0};
  // A zero timeout only samples the socket. Arrived data, the peer's close and an error all make
  // poll return 1, so only a silent, open connection gives 0.
  return fd_ >= 0 && ::poll(&p, 1, 0) == 0;
}

Client::~Client() {
  if (fd_ >= 0) ::close(fd_);
}

// MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE that
// would end the test program. The result is ignored, so tests judge by what comes back.
void Client::send(const std::string& bytes) {
  ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// The peer sees the end of input while its answer can still be read here.
void Client::shutdownWrite() {
  ::shutdown(fd_, SHUT_WR);
}

std::string Client::readAll(bool* closedCleanly) {
  std::string all;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) {
      // Only a return of 0 is an orderly close; a reset or the time limit gives -1 and false. The
      // bytes received before that are returned either way.
      if (closedCleanly != nullptr) *closedCleanly = (n == 0);
      return all;
    }
    all.append(buf, static_cast<std::size_t>(n));
  }
}

std::string Client::read(std::size_t n) {
  std::string got;
  char buf[4096];
  while (got.size() < n) {
    // Never asks for more than is still missing, so bytes after the first n stay in the socket for
    // the next read.
    const ssize_t r = ::recv(fd_, buf, std::min(sizeof buf, n - got.size()), 0);
    if (r <= 0) break;
    got.append(buf, static_cast<std::size_t>(r));
  }
  return got;
}

std::string SendRawNote(unsigned short port, const std::string& bytes) {
  Client c(port);
  // EXPECT rather than ASSERT, because an ASSERT can only be used in a function returning void.
  EXPECT_TRUE(c.connected());
  c.send(bytes);
  return c.readAll();
}

namespace {

// Reads a note until its announced length is in, the peer closes or 2 s pass without a byte.
std::string ReadWholeNote(int fd) {
  std::string note;
  char buf[4096];
  for (;;) {
    if (note.size() >= 8) {
      const std::size_t n = std::stoul(note.substr(0, 4));
      // The wire form is a four-digit length, the name, another four-digit length and the text.
      // For "0003Ann0005Hello", n is 3, the second length sits at offset 7 and the note is
      // complete at 8 + 3 + 5 = 16 bytes. The first test guards the substr that reads the second
      // length.
      if (note.size() >= 8 + n && note.size() >= 8 + n + std::stoul(note.substr(4 + n, 4)))
        return note;
    }
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) return note;
    const ssize_t got = ::recv(fd, buf, sizeof buf, 0);
    if (got <= 0) return note;
    note.append(buf, static_cast<std::size_t>(got));
  }
}

}  // namespace

FakePeer::FakePeer(std::vector<Script> scripts) : scripts_(std::move(scripts)) {
  listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = Loopback();
  socklen_t len = sizeof a;
  // Port 0 lets the system choose, and getsockname reads the choice back. Listening starts before
  // the thread does, so a client may connect as soon as the constructor returns.
  if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0 ||
      ::listen(listen_, 8) != 0)
    ADD_FAILURE() << "fake peer cannot listen";
  port_ = ntohs(a.sin_port);
  thread_ = std::thread([this] { run(); });
}

FakePeer::~FakePeer() {
  // The thread looks at stop_ only while waiting for a connection; a script already under way runs
  // to its end. After the join held_ has no other user and needs no lock.
  stop_ = true;
  thread_.join();
  for (int fd : held_) ::close(fd);
  ::close(listen_);
}

void FakePeer::run() {
  // One connection is served per script, in order. After the last script the thread ends, and
  // later connections are no longer accepted.
  for (const Script& script : scripts_) {
    int fd = -1;
    while (fd < 0) {
      if (stop_) return;
      pollfd p{listen_, POLLIN, 0};
      // The short timeout is what lets the loop notice stop_ when nobody connects.
      if (::poll(&p, 1, 50) > 0) fd = ::accept(listen_, nullptr, nullptr);
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::string note = script.read ? ReadWholeNote(fd) : std::string();
    {
      std::lock_guard lock(mutex_);
      // The note is recorded before the answer is written, so waitNotes can return while segments
      // are still to come. A script that does not read adds an empty string, keeping one entry per
      // connection.
      notes_.push_back(note);
    }
    cv_.notify_all();
    for (std::size_t i = 0; i < script.segments.size(); ++i) {
      // The pause gives the other side time to read each segment separately.
      if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(150));
      ::send(fd, script.segments[i].data(), script.segments[i].size(), MSG_NOSIGNAL);
    }
    if (script.close)
      ::close(fd);
    else
      held_.push_back(fd);
  }
}

std::vector<std::string> FakePeer::notes() const {
  std::lock_guard lock(mutex_);
  return notes_;
}

bool FakePeer::waitNotes(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The condition is tested before sleeping, so notes that are already in count; false means the
  // timeout passed first.
  return cv_.wait_for(lock, timeout, [&] { return notes_.size() >= count; });
}

void MakePool(std::size_t size) {
  SubMemBase base = nullptr;
  ASSERT_EQ(AllocInitSubMem(&base, size), 0);
  // Published only once it is initialised; if the ASSERT fails, gSubMemBase keeps its old value.
  gSubMemBase.store(base);
}
