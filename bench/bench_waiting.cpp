// Notes waiting for absent peers: what they cost the rest of the program. A hundred notes for
// fifty peers nobody listens for wait in the history; a thread standing in for the window thread
// ticks every millisecond and records how late each tick is, first while the notes only wait
// (no try due), then while rounds of retries (the test's clock moved on) go through the sender
// pool. Prints the lateness percentiles, the process's CPU time while only waiting, and how many
// sender threads are idle while the notes wait.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "foundation/log.h"
#include "foundation/pool.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "history/history_db.h"
#include "history/note_history.h"
#include "network/messages.h"
#include "network/send.h"
#include "network/sender.h"
#include "support/support.h"

namespace {

using Clock = std::chrono::steady_clock;

// Lateness of 1 ms ticks over `seconds`, in microseconds, sorted.
std::vector<long> Ticks(double seconds) {
  std::vector<long> late;
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  auto next = Clock::now();
  while (Clock::now() < end) {
    next += std::chrono::milliseconds(1);
    std::this_thread::sleep_until(next);
    late.push_back(static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - next).count()));
  }
  std::sort(late.begin(), late.end());
  return late;
}

void Print(const char* what, const std::vector<long>& late) {
  if (late.empty()) return;
  const auto at = [&](double q) { return late[static_cast<std::size_t>(q * (late.size() - 1))]; };
  std::printf("%-34s ticks %6zu  late p50 %5ld us  p99 %6ld us  max %7ld us\n", what, late.size(),
              at(0.5), at(0.99), late.back());
}

double CpuSeconds() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return use.ru_utime.tv_sec + use.ru_stime.tv_sec +
         (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main() {
  TempDir dir;
  gDataPath.set(dir.path().string() + "/");
  gMyName.set("Ann");
  gHistory.set("Yes");
  gWaitForPeers.set("Yes");
  SubMemBase base = nullptr;
  if (AllocInitSubMem(&base, kSubMemSize) != 0) return 1;
  gSubMemBase.store(base);
  std::atomic<std::int64_t> now{HistoryNowMs()};
  Mailbox main;
  constexpr int kSenders = 4;
  for (int i = 0; i < kSenders; ++i) SockInit(static_cast<ULONG>(i), main.hwnd());
  StartNoteHistory(dir.file("history.sqlite"), FreeLoopbackPort(), "", {});
  StartWaitingNotes(main.hwnd(), [&now] { return now.load(); });

  Print("nothing waiting", Ticks(2));
  std::vector<unsigned short> absent;
  for (int i = 0; i < 50; ++i) absent.push_back(FreeLoopbackPort());
  for (int round = 0; round < 2; ++round)
    for (const unsigned short port : absent)
      SendTo(main.hwnd(), port, "127.0.0.1", "for someone away",
             Recipient{NextRequestTag(), "Away"}, nullptr);
  while (NoteHistoryWaiting()->count() < 100)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  NoteHistoryWriter()->flush(std::chrono::seconds(20));

  int idle = 0;
  std::vector<LONG> taken;
  for (LONG t = GetThread(); t >= 0; t = GetThread()) taken.push_back(t);
  idle = static_cast<int>(taken.size());
  for (const LONG t : taken) ReleaseThread(static_cast<ULONG>(t));
  const double cpuBefore = CpuSeconds();
  const std::vector<long> waiting = Ticks(3);
  const double cpuWaiting = CpuSeconds() - cpuBefore;
  Print("100 notes waiting, no try due", waiting);
  std::printf(
      "sender threads idle while waiting: %d of %d; CPU of the whole process in 3 s "
      "of waiting: %.3f s (the ticking thread included)\n",
      idle, kSenders, cpuWaiting);

  std::atomic<bool> stop{false};
  std::atomic<int> rounds{0};
  std::thread mover([&] {
    while (!stop) {
      now += 10 * 60 * 1000;  // every recipient due again
      NoteHistoryWaiting()->wake();
      ++rounds;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  Print("retries going through the pool", Ticks(3));
  stop = true;
  mover.join();
  std::printf("retry rounds made due: %d; notes still waiting: %zu\n", rounds.load(),
              NoteHistoryWaiting()->count());
  StopNoteHistory();
  return 0;
}
