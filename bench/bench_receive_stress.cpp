// The receive service under attack: good notes from several addresses while silent, slow,
// malformed and over-long peers keep connecting. Prints the notes sent, acknowledged, logged
// (a record in the note log, written as the note window would) and refused, and the longest
// time a good note took from connect to answer. Goal: every acknowledged note logged; no good
// note delayed past 1 s by a bad peer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "foundation/log.h"
#include "foundation/pool.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "network/messages.h"
#include "network/receive.h"
#include "network/records.h"
#include "support/support.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kGoodAddresses = 8;
constexpr int kGoodNotes = 10000;
constexpr int kSilentAddresses = 5;  // each holding as many connections as it may
constexpr int kSlowPeers = 10;
constexpr std::size_t kOverLong = 9000;  // past the receive buffer: cut there
// Each good sender rests this long between its notes, so that the run outlasts the silent
// peers' deadline (10 s) and they are closed and come back while good notes go on.
constexpr auto kGoodPause = std::chrono::milliseconds(8);

std::string GoodText(int i) {
  return "good note #" + std::to_string(i) + ".";
}

struct Counts {
  std::atomic<long> sent{0};
  std::atomic<long> acknowledged{0};
};

}  // namespace

int main() {
  TempDir dir;
  gDataPath.set(dir.path().string() + "/");
  gDebugLog.set("Yes");
  gLogJotpin.set("Yes");
  gAutoReply.set("No");
  gFloodLimit.set("0");  // the good senders send far more than a person: no flood guard here
  SubMemBase pool = nullptr;
  AllocInitSubMem(&pool, kSubMemSize);
  gSubMemBase.store(pool);

  // The main window's part: log each note as its window would, give the block back.
  std::atomic<long> handedOn{0};
  Mailbox main([&](const PostedMessage& m) {
    if (m.msg != UM_NOTE) return;
    auto* block = reinterpret_cast<RecvMsg*>(m.mp1);
    const char* msg = reinterpret_cast<const char*>(block) + offsetof(RecvMsg, msg);
    JotpinLog(std::string("<<<--- Received Jotpin !\r\n") + msg + "\r\n");
    FreeSubMem(gSubMemBase.load(), block->ptr, block->len);
    ++handedOn;
  });
  const unsigned short port = StartReceiveService(main);
  if (port == 0) {
    std::printf("receive service did not start\n");
    return 1;
  }

  std::atomic<bool> stop{false};
  Counts good, bad;
  std::vector<std::thread> threads;

  // Silent peers: connect and say nothing; connect again once closed at the deadline.
  std::atomic<long> silentConnections{0};
  for (int a = 0; a < kSilentAddresses; ++a)
    threads.emplace_back([&, a] {
      std::vector<int> held;
      while (!stop) {
        while (held.size() < kRecvMaxPerAddress && !stop) {
          const int s = ConnectFrom(port, LoopbackFrom(0, 20, 1 + a));
          if (s < 0) break;
          held.push_back(s);
          ++silentConnections;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::erase_if(held, [](int s) {
          char c;
          if (::recv(s, &c, 1, MSG_DONTWAIT) != 0) return false;  // still open
          ::close(s);
          return true;
        });
      }
      for (int s : held) ::close(s);
    });
  // Slow peers: a long note, a byte every half second.
  for (int p = 0; p < kSlowPeers; ++p)
    threads.emplace_back([&, p] {
      while (!stop) {
        const int s = ConnectFrom(port, LoopbackFrom(0, 21, 1 + p));
        if (s < 0) break;
        ::send(s, "0003Ann0900", 11, MSG_NOSIGNAL);
        while (!stop && ::send(s, "x", 1, MSG_NOSIGNAL) == 1)
          std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ::close(s);
      }
    });
  // Malformed and over-long notes, one after another.
  threads.emplace_back([&] {
    const std::string garbage = "ab\x01\xFF" + std::string(100, '\x9D');
    const std::string overLong = NoteWire(std::string(200, 'n'), std::string(kOverLong, 't'));
    for (long i = 0; !stop; ++i) {
      ++bad.sent;
      if (SendNoteFrom(port, LoopbackFrom(0, 22, 1 + i % 4), i % 2 ? garbage : overLong))
        ++bad.acknowledged;
    }
  });

  // Good notes, from several addresses side by side.
  std::mutex delaysMutex;
  std::vector<double> delays;
  std::vector<int> acknowledgedGood;
  std::vector<std::thread> senders;
  const auto start = Clock::now();
  for (int a = 0; a < kGoodAddresses; ++a)
    senders.emplace_back([&, a] {
      std::vector<double> mine;
      std::vector<int> answered;
      for (int i = a; i < kGoodNotes; i += kGoodAddresses) {
        const auto t0 = Clock::now();
        ++good.sent;
        if (SendNoteFrom(port, LoopbackFrom(0, 10, 1 + a), NoteWire("Ann", GoodText(i)))) {
          ++good.acknowledged;
          answered.push_back(i);
        }
        mine.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        std::this_thread::sleep_for(kGoodPause);
      }
      std::lock_guard lock(delaysMutex);
      delays.insert(delays.end(), mine.begin(), mine.end());
      acknowledgedGood.insert(acknowledgedGood.end(), answered.begin(), answered.end());
    });
  for (auto& t : senders) t.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  stop = true;
  for (auto& t : threads) t.join();

  // Every acknowledged note must reach the log: wait (bounded) for the last hand-ons. Peers
  // that close their connection (the silent and slow ones, at the end) deliver what they sent.
  const long acknowledged = good.acknowledged + bad.acknowledged;
  for (int i = 0; i < 300 && handedOn.load() < acknowledged; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the closing peers' notes
  std::ifstream in(dir.path() / "JOTPIN2.LOG", std::ios::binary);
  const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  long records = 0;
  for (std::size_t at = log.find("<<<--- Received Jotpin !"); at != std::string::npos;
       at = log.find("<<<--- Received Jotpin !", at + 1))
    ++records;
  long goodLogged = 0;
  for (int i : acknowledgedGood) goodLogged += log.find(GoodText(i) + "\r\n") != std::string::npos;

  std::sort(delays.begin(), delays.end());
  const double longest = delays.empty() ? 0 : delays.back();
  const double p99 = delays.empty() ? 0 : delays[delays.size() * 99 / 100];
  std::printf(
      "bench_receive_stress: %d good notes from %d addresses in %.1f s, beside %d silent "
      "addresses (%ld connections), %d slow peers, malformed and %zu-byte notes\n",
      kGoodNotes, kGoodAddresses, seconds, kSilentAddresses, silentConnections.load(), kSlowPeers,
      kOverLong);
  std::printf("  sent:         %6ld good, %6ld malformed or over-long\n", good.sent.load(),
              bad.sent.load());
  std::printf("  acknowledged: %6ld good, %6ld malformed or over-long\n", good.acknowledged.load(),
              bad.acknowledged.load());
  std::printf(
      "  logged:       %6ld of %zu acknowledged good notes (%s); %ld records in all, "
      "%ld acknowledged in all\n",
      goodLogged, acknowledgedGood.size(),
      goodLogged == static_cast<long>(acknowledgedGood.size()) ? "all" : "MISSING", records,
      acknowledged);
  std::printf("  refused:      %6ld good, %6ld malformed or over-long\n",
              good.sent - good.acknowledged, bad.sent - bad.acknowledged);
  std::printf(
      "  good note, connect to answer: longest %.3f s, 99th percentile %.4f s (goal: "
      "longest < 1 s)\n",
      longest, p99);
  return 0;
}
