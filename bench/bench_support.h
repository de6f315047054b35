#pragma once
// What the benchmarks share: loopback addresses, one note sent the way a peer sends it, and the
// reference servers (a bare accept-read-answer-close loop; many listeners answering "OK").
#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <ctime>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "foundation/profile.h"
#include "foundation/profile_place.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "network/messages.h"
#include "network/receive.h"
#include "support/support.h"

inline double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

inline double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Resident memory in kB, after giving freed heap back so that only what is held counts.
inline long RssKb() {
  malloc_trim(0);
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

inline sockaddr_in LoopbackAddress(unsigned short port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// A profile of the program's own in `folder` (ending in '/'), written by its writer: listening on
// `port`, no beep, no reverse lookups; the debug log as asked.
inline void WriteBenchProfile(const std::string& folder, unsigned short port, bool debugLog) {
  gDataPath.set(folder);
  gINIFile.set(folder + "Jotpin2.INI");
  gAppName.set("Jotpin/2");
  PutString(S_SOCKET, std::to_string(port));
  PutString(S_MYNAME, "Bench");
  PutString(S_BEEP, "No");
  PutString(S_DEBUGLOG, debugLog ? "Yes" : "No");
  PutString(S_REVERSELOOKUP, "No");
}

inline constexpr char kBenchNote[] = "0003Ann0012Lunch at 12?";

// Reads the answer to a note until the server closes (or a small buffer is full). True on "OK".
inline bool AnswerIsOk(int s) {
  char answer[64];
  std::size_t got = 0;
  for (;;) {
    const ssize_t n = ::recv(s, answer + got, sizeof answer - got, 0);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
    if (got == sizeof answer) break;
  }
  return got >= 2 && answer[0] == 'O' && answer[1] == 'K';
}

// One note: connect, send, read the answer until the server closes. True on "OK".
inline bool SendOne(const sockaddr_in& to) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return false;
  const bool ok = ::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 &&
                  ::send(s, kBenchNote, sizeof kBenchNote - 1, MSG_NOSIGNAL) ==
                      static_cast<ssize_t>(sizeof kBenchNote - 1) &&
                  AnswerIsOk(s);
  ::close(s);
  return ok;
}

// 127.b.c.d in network order: the receive service counts and bounds connections by address, so
// each peer a benchmark plays comes from one of its own.
inline ULONG LoopbackFrom(int b, int c, int d) {
  return htonl((127u << 24) | (static_cast<unsigned>(b) << 16) | (static_cast<unsigned>(c) << 8) |
               static_cast<unsigned>(d));
}

// A connection from `from` (network order) to `port` on 127.0.0.1, each read bounded by 30 s;
// -1 on failure. Many short connections come from one address: its ports are reused.
inline int ConnectFrom(unsigned short port, ULONG from) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return -1;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = from;
  const sockaddr_in to = LoopbackAddress(port);
  const int on = 1;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (::bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
    ::close(s);
    return -1;
  }
  timeval limit{30, 0};
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  return s;
}

// One note of the given bytes from `from`, as SendOne sends it. True on "OK".
inline bool SendNoteFrom(unsigned short port, ULONG from, std::string_view bytes) {
  const int s = ConnectFrom(port, from);
  if (s < 0) return false;
  const bool ok =
      ::send(s, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()) &&
      AnswerIsOk(s);
  ::close(s);
  return ok;
}

// The reference: the same service without the program around it.
class BareServer {
 public:
  BareServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a = LoopbackAddress(0);
    socklen_t len = sizeof a;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    ::listen(fd_, 5);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  ~BareServer() {
    stop_ = true;
    SendOne(LoopbackAddress(port_));  // wakes the accept
    thread_.join();
    ::close(fd_);
  }
  BareServer(const BareServer&) = delete;
  BareServer& operator=(const BareServer&) = delete;
  unsigned short port() const { return port_; }

 private:
  void run() {
    char buf[3072];
    while (!stop_) {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      if (::recv(c, buf, sizeof buf, 0) >= 0) ::send(c, "OK\r\n", 4, MSG_NOSIGNAL);
      ::close(c);
    }
  }
  int fd_ = -1;
  unsigned short port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Starts the receive service on a free loopback port, posting to `window`; 0 when it did not
// report itself ready.
inline unsigned short StartReceiveService(Mailbox& window) {
  const unsigned short port = FreeLoopbackPort();
  RecvInit(port, window.hwnd());
  const bool ready = window.waitFor([](const std::vector<PostedMessage>& all) {
    for (const auto& m : all)
      if (m.msg == UM_STATUS && m.mp1 == ST_RECV_READY) return true;
    return false;
  });
  return ready ? port : 0;
}

// N listening sockets on 127.0.0.1, served by a few threads: accept, read, "OK\r\n", close.
class Listeners {
 public:
  explicit Listeners(int count) {
    for (int i = 0; i < count; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      socklen_t len = sizeof a;
      ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
      ::listen(fd, SOMAXCONN);
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
      fds_.push_back(fd);
      ports_.push_back(ntohs(a.sin_port));
    }
    for (int t = 0; t < kThreads; ++t) threads_.emplace_back([this, t] { serve(t); });
  }
  ~Listeners() {
    stop_ = true;
    for (auto& t : threads_) t.join();
    for (int fd : fds_) ::close(fd);
  }
  const std::vector<unsigned short>& ports() const { return ports_; }

 private:
  void serve(int part) {
    std::vector<pollfd> polled;
    for (std::size_t i = part; i < fds_.size(); i += kThreads)
      polled.push_back({fds_[i], POLLIN, 0});
    char buf[4096];
    while (!stop_) {
      if (::poll(polled.data(), polled.size(), 50) <= 0) continue;
      for (pollfd& p : polled) {
        if ((p.revents & POLLIN) == 0) continue;
        const int c = ::accept(p.fd, nullptr, nullptr);
        if (c < 0) continue;
        if (::recv(c, buf, sizeof buf, 0) > 0) ::send(c, "OK\r\n", 4, MSG_NOSIGNAL);
        ::close(c);
      }
    }
  }
  static constexpr int kThreads = 4;
  std::vector<int> fds_;
  std::vector<unsigned short> ports_;
  std::vector<std::thread> threads_;
  std::atomic<bool> stop_{false};
};
