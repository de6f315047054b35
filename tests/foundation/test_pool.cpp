// The message pools: hard capacity, blocks across threads, checked give-back, release.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "foundation/pool.h"

namespace {

// Drives a pool of fixed capacity through its whole life: AllocInitSubMem makes it, GetSubMem and
// FreeSubMem move blocks out and back, and FreeAllSubMem ends it even with blocks still taken. A
// block goes back with the same length it was asked for. The later tests share one pool between
// threads, first through gSubMemBase and then under random load.
TEST(Pool, TakeUntilExhaustedThenGiveOneBack) {
  SubMemBase pool = nullptr;
  ASSERT_EQ(AllocInitSubMem(&pool, 4096), 0u);
  ASSERT_NE(pool, nullptr);
  std::vector<void*> blocks;
  // The bound of 10000 ends the loop even if the pool never refuses; the expected count is 4096 /
  // 64 = 64.
  for (void* p; (p = GetSubMem(pool, 64)) != nullptr && blocks.size() < 10000;) blocks.push_back(p);
  EXPECT_EQ(blocks.size(), 4096u / 64u);
  EXPECT_EQ(GetSubMem(pool, 1), nullptr);
  EXPECT_EQ(FreeSubMem(pool, blocks.back(), 64), 0u);
  blocks.pop_back();
  void* again = GetSubMem(pool, 64);
  ASSERT_NE(again, nullptr);
  std::memset(again, 0xAB, 64);
  EXPECT_EQ(GetSubMem(pool, 64), nullptr);
  EXPECT_EQ(FreeAllSubMem(pool), 0u);
}

TEST(Pool, MessagePoolCapacity) {
  SubMemBase pool = nullptr;
  ASSERT_EQ(AllocInitSubMem(&pool, kSubMemSize), 0u);
  EXPECT_EQ(GetSubMem(pool, kSubMemSize + 1), nullptr);
  // One block can fill the pool to its last byte, so no bookkeeping is charged against the
  // capacity.
  void* all = GetSubMem(pool, kSubMemSize);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(GetSubMem(pool, 8), nullptr);
  EXPECT_EQ(FreeSubMem(pool, all, kSubMemSize), 0u);
  std::size_t taken = 0;
  while (GetSubMem(pool, 3072) != nullptr) ++taken;
  EXPECT_EQ(taken, kSubMemSize / 3072);
  EXPECT_EQ(FreeAllSubMem(pool), 0u);  // frees the blocks still taken
}

TEST(Pool, GiveBackChecks) {
  SubMemBase pool = nullptr;
  SubMemBase other = nullptr;
  ASSERT_EQ(AllocInitSubMem(&pool, 1024), 0u);
  ASSERT_EQ(AllocInitSubMem(&other, 1024), 0u);
  void* block = GetSubMem(pool, 100);
  void* foreign = GetSubMem(other, 100);
  ASSERT_NE(block, nullptr);
  ASSERT_NE(foreign, nullptr);
  int onStack = 0;
  EXPECT_EQ(FreeSubMem(pool, block, 99), ERROR_INVALID_PARAMETER);
  // In granules of 8, both 100 and 101 round up to 104, so this is refused only if the pool
  // compares the length asked for, not the rounded one.
  EXPECT_EQ(FreeSubMem(pool, block, 101), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(FreeSubMem(pool, foreign, 100), ERROR_INVALID_BLOCK);
  EXPECT_EQ(FreeSubMem(pool, &onStack, 100), ERROR_INVALID_BLOCK);
  EXPECT_EQ(FreeSubMem(pool, static_cast<char*>(block) + 8, 92), ERROR_INVALID_BLOCK);
  // Success here also shows that the refused attempts above left the block taken and intact.
  EXPECT_EQ(FreeSubMem(pool, block, 100), 0u);
  EXPECT_EQ(FreeSubMem(pool, block, 100), ERROR_INVALID_BLOCK);  // given back twice
  EXPECT_EQ(FreeSubMem(other, foreign, 100), 0u);
  EXPECT_EQ(GetSubMem(pool, 0), nullptr);
  EXPECT_EQ(GetSubMem(nullptr, 8), nullptr);
  EXPECT_NE(FreeSubMem(nullptr, block, 100), 0u);
  EXPECT_NE(FreeAllSubMem(nullptr), 0u);
  EXPECT_NE(AllocInitSubMem(nullptr, 1024), 0u);
  EXPECT_EQ(FreeAllSubMem(pool), 0u);
  EXPECT_EQ(FreeAllSubMem(other), 0u);
}

TEST(Pool, ReleaseWithBlocksStillTaken) {
  SubMemBase pool = nullptr;
  ASSERT_EQ(AllocInitSubMem(&pool, k1MegSize), 0u);
  std::size_t taken = 0;
  while (GetSubMem(pool, 1000) != nullptr) ++taken;
  // 1000 is 125 whole granules of 8, so rounding costs nothing and the plain quotient is exact.
  EXPECT_EQ(taken, k1MegSize / 1000);
  EXPECT_EQ(FreeAllSubMem(pool), 0u);  // leak checkers see anything not freed
}

TEST(Pool, BlocksTakenOnOneThreadGivenBackOnAnother) {
  SubMemBase base = nullptr;
  ASSERT_EQ(AllocInitSubMem(&base, kSubMemSize), 0u);
  gSubMemBase.store(base);
  std::vector<void*> blocks;
  std::thread taker([&] {
    for (int i = 0; i < 64; ++i) {
      auto* p = static_cast<char*>(GetSubMem(gSubMemBase.load(), 4096));
      ASSERT_NE(p, nullptr);
      std::memset(p, i, 4096);
      blocks.push_back(p);
    }
  });
  // The vector has no lock; joining the taker before the giver starts is what makes sharing it
  // sound.
  taker.join();
  EXPECT_EQ(GetSubMem(base, 8), nullptr);
  std::thread giver([&] {
    for (void* p : blocks) EXPECT_EQ(FreeSubMem(gSubMemBase.load(), p, 4096), 0u);
  });
  giver.join();
  // A block of full size fits only if all 64 blocks gave their room back.
  void* all = GetSubMem(base, kSubMemSize);
  EXPECT_NE(all, nullptr);
  EXPECT_EQ(FreeSubMem(base, all, kSubMemSize), 0u);
  EXPECT_EQ(FreeAllSubMem(base), 0u);
  // Cleared so that the global does not keep pointing at a released pool.
  gSubMemBase.store(nullptr);
}

TEST(Pool, ManyThreadsAtOnceKeepTheLimit) {
  constexpr std::size_t kCapacity = 64 * 1024;
  SubMemBase pool = nullptr;
  ASSERT_EQ(AllocInitSubMem(&pool, kCapacity), 0u);
  std::atomic<std::size_t> inUse{0};
  std::atomic<bool> overLimit{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // Seeding by thread number repeats each thread's choices from run to run, though the
      // interleaving still varies.
      std::mt19937 rng(t);
      std::vector<std::pair<void*, std::size_t>> mine;
      for (int i = 0; i < 20000; ++i) {
        if (mine.empty() || rng() % 2 == 0) {
          std::size_t len = 8 * (1 + rng() % 64);  // whole granules, so the sum is exact
          void* p = GetSubMem(pool, len);
          // A refusal is normal when the pool is full; the thread just tries another step.
          if (p == nullptr) continue;
          // fetch_add returns the old sum, so len is added again to get the new one. Blocks are
          // counted after they are taken and uncounted before they go back, so inUse never exceeds
          // what is really out and cannot raise a false alarm.
          if (inUse.fetch_add(len) + len > kCapacity) overLimit = true;
          std::memset(p, t, len);
          mine.emplace_back(p, len);
        } else {
          auto [p, len] = mine.back();
          mine.pop_back();
          inUse.fetch_sub(len);
          EXPECT_EQ(FreeSubMem(pool, p, len), 0u);
        }
      }
      for (auto [p, len] : mine) {
        inUse.fetch_sub(len);
        EXPECT_EQ(FreeSubMem(pool, p, len), 0u);
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_FALSE(overLimit.load());
  void* all = GetSubMem(pool, kCapacity);
  EXPECT_NE(all, nullptr);
  EXPECT_EQ(FreeAllSubMem(pool), 0u);
}

}  // namespace
