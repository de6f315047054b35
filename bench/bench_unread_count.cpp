// What the tray's unread badge costs the window thread: the count of unread notes read from the
// history database, at several sizes of unread and read rows, while the writer adds notes (as in
// a flood, where every note arrived asks for it once). Prints the median and the longest reading
// per size, and what a flood of that many notes spends on them in all.
// Usage: bench_unread_count [largest unread count, default 20000]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "history/history_db.h"
#include "support/support.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPort = 6711;
constexpr int kReadings = 200;

HistoryRow Note(std::int64_t n, bool unread) {
  HistoryRow row;
  row.time = 1'700'000'000'000 + n;
  row.id = n + 1;
  row.direction = HistoryDirection::kIn;
  row.kind = kKindNote;
  row.number = static_cast<int>(n % 10000);
  row.name = "Sender " + std::to_string(n % 97);
  row.address = "127.1.0." + std::to_string(n % 200 + 1);
  row.host = row.address;
  row.port = kPort;
  row.text = "A note of a flood, number " + std::to_string(n) + ", with a line or two of text.";
  row.outcome = kOutcomeReceived;
  row.unread = unread;
  return row;
}

void Add(HistoryDb& db, std::int64_t& next, int count, bool unread) {
  db.begin();
  for (int i = 0; i < count; ++i) db.insert(Note(next++, unread));
  db.commit();
}

}  // namespace

int main(int argc, char* argv[]) {
  const int largest = argc > 1 ? std::max(100, std::atoi(argv[1])) : 20000;
  TempDir dir;
  const std::string path = dir.file("history.db");
  std::string moved, why;
  auto writer = HistoryDb::openWriter(path, &moved, &why);
  if (!writer) {
    std::fprintf(stderr, "no database: %s\n", why.c_str());
    return 1;
  }
  std::int64_t next = 0;
  // A history that has seen use: as many read notes as there will be unread ones at most.
  Add(*writer, next, largest, false);
  auto reader = HistoryDb::openReader(path, &why);
  if (!reader) {
    std::fprintf(stderr, "no reader: %s\n", why.c_str());
    return 1;
  }
  std::printf("%10s %12s %12s %16s\n", "unread", "median ms", "longest ms", "flood total ms");
  std::vector<int> sizes;
  for (int size = 100; size < largest; size *= 10) sizes.push_back(size);
  sizes.push_back(largest);
  int unread = 0;
  for (const int size : sizes) {
    Add(*writer, next, size - unread, true);
    unread = size;
    // The writer goes on adding notes while the window thread counts, as the
    // history writer does during a flood.
    std::atomic<bool> stop{false};
    std::thread adding([&] {
      std::int64_t mine = next + 10'000'000;
      while (!stop.load()) {
        writer->begin();
        writer->insert(Note(mine, true));
        writer->commit();
        ++mine;
      }
    });
    std::vector<double> ms;
    std::int64_t seen = 0;
    for (int i = 0; i < kReadings; ++i) {
      const auto start = Clock::now();
      seen += reader->unreadCount(kPort);
      ms.push_back(Ms(Clock::now() - start));
    }
    stop.store(true);
    adding.join();
    std::sort(ms.begin(), ms.end());
    // A flood of `size` notes counts once per note, at every size on its way up: about half
    // the last size's cost on average.
    const double median = ms[ms.size() / 2];
    std::printf("%10d %12.3f %12.3f %16.1f%s\n", size, median, ms.back(), median * size / 2,
                seen == 0 ? " (nothing counted)" : "");
  }
  return 0;
}
