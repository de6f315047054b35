// Fan-out: one note to 10, 100 and 500 loopback listeners through the calls the Send window
// makes (a hand-off of one entry per listener to the sender pool), with 1, 8 and 64 sender
// threads, against a bare sender with the same parallelism. Also the longest time the calling
// (window) thread goes without getting control back while the note goes out.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "foundation/pool.h"
#include "foundation/settings.h"
#include "network/handoff.h"
#include "network/messages.h"
#include "network/sender.h"
#include "support/support.h"

namespace {

using Clock = std::chrono::steady_clock;

// The reference: `parallel` threads that connect, write, read the answer and close.
double BareFanOut(const std::vector<unsigned short>& ports, int parallel) {
  std::atomic<std::size_t> next{0};
  const auto start = Clock::now();
  std::vector<std::thread> workers;
  for (int i = 0; i < parallel; ++i)
    workers.emplace_back([&] {
      for (std::size_t k; (k = next++) < ports.size();) SendOne(LoopbackAddress(ports[k]));
    });
  for (auto& w : workers) w.join();
  return Ms(Clock::now() - start);
}

struct FanOut {
  double ms = 0;          // until every listener has answered its sender thread
  double longestGap = 0;  // the calling thread's longest time away from its own loop
};

FanOut PoolFanOut(Mailbox& window, const std::vector<unsigned short>& ports) {
  std::vector<HandOffEntry> entries;
  for (unsigned short port : ports) entries.push_back({{port}, "127.0.0.1", {}, {}, {}});
  const auto countSent = [&] {
    std::size_t n = 0;
    for (const auto& m : window.messages())
      if (m.msg == UM_STATUS && (m.mp1 == ST_SENT || m.mp1 == ST_NOT_SENT)) ++n;
    return n;
  };
  const std::size_t before = countSent();
  FanOut result;
  const auto start = Clock::now();
  auto last = start;
  HandOff(window.hwnd(), "Lunch at 12?", std::move(entries));
  // The window thread's loop: it must get control back at once and keep it.
  while (countSent() < before + ports.size()) {
    const auto now = Clock::now();
    result.longestGap = std::max(result.longestGap, Ms(now - last));
    last = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  result.ms = Ms(Clock::now() - start);
  WaitForHandOffs();
  return result;
}

// Sender threads never end, so each thread count runs in a process of its own.
int RunThreadCount(int threads) {
  gDebugLog.set("No");
  gMyName.set("Ann");
  SubMemBase pool = nullptr;
  AllocInitSubMem(&pool, kSubMemSize);
  gSubMemBase.store(pool);
  Mailbox window;
  for (int i = 0; i < threads; ++i) SockInit(static_cast<ULONG>(i), window.hwnd());
  if (!window.waitFor([&](const std::vector<PostedMessage>& all) {
        return std::count_if(all.begin(), all.end(), [](const PostedMessage& m) {
                 return m.msg == UM_STATUS && m.mp1 == ST_SEND_READY;
               }) == threads;
      })) {
    std::printf("  sender threads did not start\n");
    return 1;
  }
  for (int n : {10, 100, 500}) {
    Listeners listeners(n);
    double bare = 1e300, pooled = 1e300, gap = 0;
    for (int round = 0; round < 3; ++round) {  // best of three, alternating
      bare = std::min(bare, BareFanOut(listeners.ports(), threads));
      const FanOut f = PoolFanOut(window, listeners.ports());
      pooled = std::min(pooled, f.ms);
      gap = std::max(gap, f.longestGap);
    }
    std::printf(
        "  %3d threads, %3d listeners: bare %8.1f ms, send path %8.1f ms, ratio %5.2f,"
        " window thread's longest gap %5.1f ms\n",
        threads, n, bare, pooled, pooled / bare, gap);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main() {
  std::printf(
      "bench_fanout: one note to N loopback listeners (goal at 500 with 64 threads: ratio"
      " <= 1.5, longest gap < 100 ms)\n");
  std::fflush(stdout);
  for (int threads : {1, 8, 64}) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(RunThreadCount(threads));
    int status = 0;
    ::waitpid(child, &status, 0);
  }
  return 0;
}
