// Receive throughput: short notes over loopback from several client threads, served by the
// receive service and, as the reference, by a bare accept-read-answer-close loop.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "foundation/pool.h"
#include "foundation/settings.h"
#include "network/messages.h"
#include "network/receive.h"
#include "network/records.h"
#include "support/support.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kClients = 4;
constexpr auto kRound = std::chrono::milliseconds(2500);
constexpr int kRounds = 2;  // alternating, so that drift of the machine hits both alike

// Notes per second that kClients threads get through in one round.
double RunClients(unsigned short port) {
  const sockaddr_in to = LoopbackAddress(port);
  std::atomic<long> done{0}, failed{0};
  const auto start = Clock::now();
  const auto end = start + kRound;
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i)
    clients.emplace_back([&] {
      while (Clock::now() < end) (SendOne(to) ? done : failed)++;
    });
  for (auto& t : clients) t.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (failed > 0) std::printf("  (%ld notes failed on port %u)\n", failed.load(), port);
  return static_cast<double>(done.load()) / seconds;
}

}  // namespace

int main() {
  gDebugLog.set("No");
  gAutoReply.set("No");
  gFloodLimit.set("0");  // every note comes from one address, far faster than a person sends
  SubMemBase pool = nullptr;
  AllocInitSubMem(&pool, kSubMemSize);
  gSubMemBase.store(pool);

  std::atomic<long> handedOn{0};
  Mailbox main([&](const PostedMessage& m) {
    if (m.msg != UM_NOTE) return;
    auto* block = reinterpret_cast<RecvMsg*>(m.mp1);
    FreeSubMem(gSubMemBase.load(), block->ptr, block->len);
    ++handedOn;
  });
  const unsigned short port = StartReceiveService(main);
  if (port == 0) {
    std::printf("receive service did not start\n");
    return 1;
  }

  BareServer bare;
  double reference = 0, service = 0;
  for (int round = 0; round < kRounds; ++round) {
    reference += RunClients(bare.port()) / kRounds;
    service += RunClients(port) / kRounds;
  }
  std::printf("bench_receive: %d client threads, %d rounds of %.1f s each\n", kClients, kRounds,
              std::chrono::duration<double>(kRound).count());
  std::printf("  bare accept-read-answer-close loop: %10.0f notes/s\n", reference);
  std::printf("  receive service:                    %10.0f notes/s (%ld handed on)\n", service,
              handedOn.load());
  std::printf(
      "  ratio service/reference:            %10.2f (goal >= 0.80: the engine alone, with a"
      " mailbox that frees each block; the program's own figure is bench_program's)\n",
      reference > 0 ? service / reference : 0.0);
  return 0;
}
