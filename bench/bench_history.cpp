// The history's costs: receiving with the history on against off (notes per second), searches
// over 100,000 notes of realistic text (median of many), and the database's size per 1,000
// notes. `bench_history --seed PATH N` only writes N such notes to PATH (for screenshots).
#include <sys/stat.h>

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
#include "history/history_db.h"
#include "history/history_writer.h"
#include "history/note_history.h"
#include "history_corpus.h"
#include "network/messages.h"
#include "network/receive.h"
#include "network/records.h"
#include "support/support.h"

namespace {

using Clock = std::chrono::steady_clock;

// Measures the receive path first and the stored history second, in one process. Client threads
// send notes to the receive service while the history setting is switched between No and Yes; then
// a second database is filled by WriteCorpus and searched through a reader. The pool must be
// allocated and stored in gSubMemBase before the service starts, because the mailbox returns each
// received block to it. The writer is flushed before its rows are counted. With --seed, main
// writes the corpus and returns before any of this.
constexpr int kClients = 4;
constexpr auto kRound = std::chrono::milliseconds(2500);
constexpr int kRounds = 2;
constexpr int kCorpus = 100'000;
// Odd, so the median is a time really measured: index 41 / 2 = 20 has twenty sorted values on
// either side.
constexpr int kRepeats = 41;

// Divides the successful sends by the time that really passed, not by kRound: a send begun just
// before the end still finishes and counts, and join waits for it.
double RunClients(unsigned short port) {
  const sockaddr_in to = LoopbackAddress(port);
  std::atomic<long> done{0};
  const auto start = Clock::now();
  const auto end = start + kRound;
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i)
    clients.emplace_back([&] {
      while (Clock::now() < end)
        if (SendOne(to)) ++done;
    });
  for (auto& t : clients) t.join();
  return static_cast<double>(done.load()) /
         std::chrono::duration<double>(Clock::now() - start).count();
}

// Sorts its own copy, so the caller's order is kept. An empty list gives 0, and an even count
// gives the upper of the two middle values.
double MedianMs(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// What the History window asks of a search: the count and the first page.
double SearchMs(HistoryDb& db, const std::string& words, bool prefix, std::int64_t* found) {
  std::vector<double> times;
  for (int i = 0; i < kRepeats; ++i) {
    HistoryFilter f;
    f.words = words;
    f.lastWordPrefix = prefix;
    const auto start = Clock::now();
    *found = db.count(f);
    const auto rows = db.page(f, 0, 100);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    // Comes after the clock is read, so printing never adds to a sample. A count above zero with
    // an empty first page means the two queries disagree.
    if (rows.empty() && *found > 0) std::printf("  (no page for %s)\n", words.c_str());
  }
  return MedianMs(times);
}

long FileBytes(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Needs exactly a path and a count after --seed; other argument counts fall through to the
  // benchmark.
  if (argc == 4 && std::string(argv[1]) == "--seed")
    return WriteCorpus(argv[2], std::atoi(argv[3])) ? 0 : 1;

  gDebugLog.set("No");
  gAutoReply.set("No");
  gFloodLimit.set("0");
  gReverseLookup.set("No");
  SubMemBase pool = nullptr;
  AllocInitSubMem(&pool, kSubMemSize);
  gSubMemBase.store(pool);
  TempDir dir;

  // 1: receiving, the history off and on in turns.
  std::atomic<long> handedOn{0};
  // Takes the window's place as receiver. Each UM_NOTE carries a RecvMsg pointer in mp1, and its
  // block goes back to the pool here; otherwise the flood of notes would use up the fixed-size
  // pool.
  Mailbox main([&](const PostedMessage& m) {
    if (m.msg != UM_NOTE) return;
    auto* block = reinterpret_cast<RecvMsg*>(m.mp1);
    FreeSubMem(gSubMemBase.load(), block->ptr, block->len);
    ++handedOn;
  });
  const std::string receivePath = dir.file("receive.sqlite");
  // Started once for both halves, so that only the gHistory setting differs between the rounds
  // compared.
  StartNoteHistory(receivePath, 0, "", {});
  const unsigned short port = StartReceiveService(main);
  if (port == 0) {
    std::printf("receive service did not start\n");
    return 1;
  }
  double off = 0, on = 0;
  for (int round = 0; round < kRounds; ++round) {
    gHistory.set("No");
    // Each round adds its share of the mean: with two rounds, 9,000 and 11,000 notes/s add 4,500 +
    // 5,500 = 10,000. Taking turns spreads any drift of the machine over both settings.
    off += RunClients(port) / kRounds;
    gHistory.set("Yes");
    on += RunClients(port) / kRounds;
  }
  // Gives the writer up to 60 seconds to store what is still queued, so that the count below
  // includes it.
  NoteHistoryWriter()->flush(std::chrono::seconds(60));
  auto received = HistoryDb::openReader(receivePath, nullptr);
  std::printf("bench_history: receiving, %d client threads, %d rounds of %.1f s each way\n",
              kClients, kRounds, std::chrono::duration<double>(kRound).count());
  std::printf("  history off: %10.0f notes/s\n", off);
  std::printf("  history on:  %10.0f notes/s (%lld rows written)\n", on,
              received ? static_cast<long long>(received->count(HistoryFilter{})) : 0LL);
  std::printf("  ratio on/off:%10.2f (goal >= 0.9)\n", off > 0 ? on / off : 0.0);
  StopNoteHistory();

  // 2: 100,000 notes, their size and searches over them.
  const std::string path = dir.file("history.sqlite");
  const auto writeStart = Clock::now();
  if (!WriteCorpus(path, kCorpus)) {
    std::printf("the corpus could not be written\n");
    return 1;
  }
  const double writeSeconds = std::chrono::duration<double>(Clock::now() - writeStart).count();
  std::printf("bench_history: %d notes written in %.1f s (%.0f notes/s)\n", kCorpus, writeSeconds,
              kCorpus / writeSeconds);
  // kCorpus / 1000.0 is 100, so a file of 51,200,000 bytes, which is 50,000 KiB, prints as 500.0
  // KiB per 1,000 notes.
  std::printf("  database size: %.1f KiB per 1,000 notes (%.1f MiB in all)\n",
              FileBytes(path) / 1024.0 / (kCorpus / 1000.0), FileBytes(path) / 1048576.0);
  auto db = HistoryDb::openReader(path, nullptr);
  if (!db) return 1;
  struct Search {
    const char* words;
    bool prefix;
    const char* what;
  };
  const Search searches[] = {
      {"invoice", false, "word (common)"}, {"jalapeño", false, "word (accented)"},
      {"cafe", false, "word (no accent)"}, {"printer broken", false, "two words"},
      {"東京", false, "Japanese word"},    {"mee", true, "prefix (3 letters)"},
      {"pa", true, "prefix (2 letters)"},  {"deadline tom", true, "word and prefix"},
  };
  std::printf("  search, median of %d (count and the first 100 rows):\n", kRepeats);
  for (const Search& s : searches) {
    std::int64_t found = 0;
    const double ms = SearchMs(*db, s.words, s.prefix, &found);
    // The prefix flag also picks the goal: 50 ms for searches ending in a prefix, 20 ms for whole
    // words.
    std::printf("    %-20s %-18s %7.2f ms  %7lld notes  (goal < %d ms)\n", s.what, s.words, ms,
                static_cast<long long>(found), s.prefix ? 50 : 20);
  }
  // The same pair of calls with an empty filter, as a base to compare the searches with.
  std::vector<double> listing;
  for (int i = 0; i < kRepeats; ++i) {
    const auto start = Clock::now();
    db->count(HistoryFilter{});
    db->page(HistoryFilter{}, 0, 100);
    listing.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::printf("    %-39s %7.2f ms\n", "no search: count and first 100 rows", MedianMs(listing));
  return 0;
}
