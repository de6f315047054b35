// Silent connections against the receive slots: many addresses hold every connection they may
// and renew them every 9.9 s (just inside the whole-note deadline), while good notes come from
// another address. Prints the good notes answered and the longest connect-to-answer time. Goal:
// at least 99 % answered.
//   bench_slot_eviction [SECONDS]   (default 30)
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "foundation/pool.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "network/records.h"
#include "network/recv_block.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSilentAddresses = 128;
constexpr auto kRenewEvery = std::chrono::milliseconds(9900);
constexpr auto kGoodPause = std::chrono::milliseconds(100);

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  TempDir dir;
  gDataPath.set(dir.path().string() + "/");
  gDebugLog.set("No");
  gAutoReply.set("No");
  gFloodLimit.set("0");  // one good address sends many notes
  const std::size_t slots = RecvConnectionSlots();
  SubMemBase pool = nullptr;
  AllocInitSubMem(&pool, MessagePoolSize());
  gSubMemBase.store(pool);
  Mailbox main([](const PostedMessage& m) {
    if (m.msg != UM_NOTE) return;
    auto* block = reinterpret_cast<RecvMsg*>(m.mp1);
    FreeSubMem(gSubMemBase.load(), block->ptr, block->len);
  });
  const unsigned short port = StartReceiveService(main);
  if (port == 0) {
    std::printf("receive service did not start\n");
    return 1;
  }

  // The silent side: every address keeps its connections open, reopens one as soon as it is
  // closed, and renews all of them every 9.9 s.
  std::atomic<bool> stop{false};
  std::atomic<long> silentOpened{0};
  std::thread silent([&] {
    struct Held {
      int fd;
      ULONG from;
      Clock::time_point opened;
    };
    std::vector<Held> held;
    for (int a = 0; a < kSilentAddresses; ++a)
      for (std::size_t k = 0; k < kRecvMaxPerAddress; ++k)
        held.push_back({-1, LoopbackFrom(20, a / 250, 1 + a % 250), {}});
    std::vector<pollfd> fds;
    while (!stop) {
      const auto now = Clock::now();
      for (Held& h : held) {
        if (h.fd >= 0 && now - h.opened >= kRenewEvery) {
          ::close(h.fd);
          h.fd = -1;
        }
        if (h.fd < 0) {
          h.fd = ConnectFrom(port, h.from);
          h.opened = now;
          if (h.fd >= 0) ++silentOpened;
        }
      }
      fds.clear();
      for (const Held& h : held) fds.push_back({h.fd, POLLIN, 0});
      ::poll(fds.data(), fds.size(), 50);
      for (std::size_t i = 0; i < held.size(); ++i)
        if (fds[i].revents != 0 && held[i].fd >= 0) {  // closed by the service
          ::close(held[i].fd);
          held[i].fd = -1;
        }
    }
    for (const Held& h : held)
      if (h.fd >= 0) ::close(h.fd);
  });

  std::this_thread::sleep_for(std::chrono::seconds(1));  // the slots fill first
  long sent = 0, answered = 0;
  double longest = 0;
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < end) {
    const auto t0 = Clock::now();
    ++sent;
    answered += SendNoteFrom(port, LoopbackFrom(10, 0, 1), kBenchNote);
    longest = std::max(longest, std::chrono::duration<double>(Clock::now() - t0).count());
    std::this_thread::sleep_for(kGoodPause);
  }
  stop = true;
  silent.join();
  std::printf(
      "bench_slot_eviction: %zu slots; %d silent addresses x %zu connections renewed every %.1f s "
      "(%ld opened); %d s of good notes from another address\n",
      slots, kSilentAddresses, kRecvMaxPerAddress, kRenewEvery.count() / 1000.0,
      silentOpened.load(), seconds);
  std::printf("  good notes answered: %ld of %ld (%.2f %%; goal >= 99 %%), longest %.3f s\n",
              answered, sent, sent ? 100.0 * answered / sent : 0.0, longest);
  return 0;
}
