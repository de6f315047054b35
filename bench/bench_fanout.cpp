// Fan-out: one note to 10, 100 and 500 loopback listeners through the calls the Send window
// makes (a hand-off of one entry per listener to the sender pool), with 1, 8 and 64 sender
// threads, against bare senders of the same number, started beforehand as the sender threads
// are, in alternating rounds. Also the longest time the calling (window) thread goes without
// getting control back while the note goes out.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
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

constexpr int kRounds = 7;  // alternating, so that drift of the machine hits both alike

// The reference: `parallel` threads, started before the clock runs as the sender threads are,
// that take the ports one after another and connect, write, read the answer and close.
class BareSenders {
 public:
  explicit BareSenders(int parallel) {
    for (int i = 0; i < parallel; ++i) workers_.emplace_back([this] { work(); });
  }
  ~BareSenders() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    for (auto& w : workers_) w.join();
  }
  // Milliseconds until every port has been served.
  double fanOut(const std::vector<unsigned short>& ports) {
    const auto start = Clock::now();
    {
      std::lock_guard lock(mutex_);
      ports_ = &ports;
      next_ = 0;
      busy_ = workers_.size();
      ++round_;
    }
    changed_.notify_all();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return busy_ == 0; });
    return Ms(Clock::now() - start);
  }

 private:
  void work() {
    std::uint64_t seen = 0;
    for (;;) {
      const std::vector<unsigned short>* ports = nullptr;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stop_ || round_ != seen; });
        if (stop_) return;
        seen = round_;
        ports = ports_;
      }
      for (std::size_t k; (k = next_++) < ports->size();) SendOne(LoopbackAddress((*ports)[k]));
      std::lock_guard lock(mutex_);
      if (--busy_ == 0) changed_.notify_all();
    }
  }

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable changed_;
  const std::vector<unsigned short>* ports_ = nullptr;
  std::atomic<std::size_t> next_{0};
  std::size_t busy_ = 0;
  std::uint64_t round_ = 0;
  bool stop_ = false;
};

// Stands in for the window: counts each recipient's result as it is posted, and keeps nothing.
class ResultCounter : public MessageTarget {
 public:
  ResultCounter() : hwnd_(WinRegisterTarget(this)) {}
  ~ResultCounter() override { WinUnregisterTarget(hwnd_); }
  HWND hwnd() const { return hwnd_; }
  void deliver(ULONG msg, MPARAM mp1, MPARAM) override {
    if (msg == UM_STATUS && StatusCodeOf(mp1) == ST_SEND_READY) ++ready_;
    if (msg != UM_STATUS || !IsDeliveryResult(StatusCodeOf(mp1))) return;
    if (StatusCodeOf(mp1) != ST_SENT) ++failed_;
    if (++results_ == goal_.load()) {
      std::lock_guard lock(mutex_);
      done_.notify_all();
    }
  }
  int ready() const { return ready_.load(); }
  long failed() const { return failed_.load(); }
  void expect(std::size_t more) { goal_ = results_.load() + more; }
  // Waits at most `ms` for the results expected; true once they are in.
  bool waitMs(int ms) {
    std::unique_lock lock(mutex_);
    return done_.wait_for(lock, std::chrono::milliseconds(ms),
                          [this] { return results_.load() >= goal_.load(); });
  }

 private:
  HWND hwnd_ = 0;
  std::atomic<int> ready_{0};
  std::atomic<long> failed_{0};
  std::atomic<std::size_t> results_{0};
  std::atomic<std::size_t> goal_{~std::size_t{0}};
  std::mutex mutex_;
  std::condition_variable done_;
};

struct FanOut {
  double ms = 0;          // until every listener has answered its sender thread
  double longestGap = 0;  // the calling thread's longest time away from its own loop
};

FanOut PoolFanOut(ResultCounter& window, const std::vector<unsigned short>& ports) {
  std::vector<HandOffEntry> entries;
  for (unsigned short port : ports) entries.push_back({{port}, "127.0.0.1", {}, {}, {}});
  window.expect(ports.size());
  FanOut result;
  const auto start = Clock::now();
  auto last = start;
  HandOff(window.hwnd(), "Lunch at 12?", std::move(entries));
  // The window thread's loop: it must get control back at once and keep it.
  for (bool done = false; !done;) {
    done = window.waitMs(1);
    const auto now = Clock::now();
    result.longestGap = std::max(result.longestGap, Ms(now - last));
    last = now;
  }
  result.ms = Ms(Clock::now() - start);
  WaitForHandOffs();
  return result;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Sender threads never end, so each thread count runs in a process of its own.
int RunThreadCount(int threads) {
  gDebugLog.set("No");
  gMyName.set("Ann");
  SubMemBase pool = nullptr;
  AllocInitSubMem(&pool, kSubMemSize);
  gSubMemBase.store(pool);
  ResultCounter window;
  for (int i = 0; i < threads; ++i) SockInit(static_cast<ULONG>(i), window.hwnd());
  if (window.ready() != threads) {
    std::printf("  sender threads did not start\n");
    return 1;
  }
  BareSenders bareSenders(threads);
  for (int n : {10, 100, 500}) {
    Listeners listeners(n);
    // A first round of each, untimed: connections, pool blocks and caches warm.
    bareSenders.fanOut(listeners.ports());
    PoolFanOut(window, listeners.ports());
    std::vector<double> bare, pooled;
    double gap = 0;
    for (int round = 0; round < kRounds; ++round) {
      bare.push_back(bareSenders.fanOut(listeners.ports()));
      const FanOut f = PoolFanOut(window, listeners.ports());
      pooled.push_back(f.ms);
      gap = std::max(gap, f.longestGap);
    }
    std::printf(
        "  %3d threads, %3d listeners: bare %8.1f ms, send path %8.1f ms, ratio %5.2f,"
        " window thread's longest gap %5.1f ms\n",
        threads, n, Median(bare), Median(pooled), Median(pooled) / Median(bare), gap);
    std::fflush(stdout);
  }
  if (window.failed() != 0) {
    std::printf("  %ld notes were not delivered\n", window.failed());
    return 1;
  }
  return 0;
}

}  // namespace

int main() {
  std::printf(
      "bench_fanout: one note to N loopback listeners, medians of %d alternating rounds (goal"
      " at 500 with 64 threads: ratio <= 1.5, longest gap < 100 ms)\n",
      kRounds);
  std::fflush(stdout);
  for (int threads : {1, 8, 64}) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(RunThreadCount(threads));
    int status = 0;
    ::waitpid(child, &status, 0);
  }
  return 0;
}
