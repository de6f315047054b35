// Shared setting texts: cut to capacity, and never seen half written.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "foundation/guarded_text.h"

namespace {

// Cuts a shared text to its capacity less one, both when it is built and when it is set, then
// races three readers against one writer to show that a reader gets whole values only.
TEST(GuardedText, CutToCapacityLessOne) {
  GuardedText text(8, "0123456789");
  EXPECT_EQ(text.get(), "0123456");
  EXPECT_EQ(text.capacity(), 8u);
  text.set("abc");
  EXPECT_EQ(text.get(), "abc");
  text.set(std::string(100, 'z'));
  EXPECT_EQ(text.get(), std::string(7, 'z'));
  GuardedText none(0, "x");
  EXPECT_EQ(none.get(), "");
}

TEST(GuardedText, ReadersSeeWholeValues) {
  GuardedText text(255, std::string(200, 'a'));
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r)
    readers.emplace_back([&] {
      while (!stop.load()) {
        std::string v = text.get();
        // The texts stored here are runs of one letter, 200 or 10 long, so another length or a mix
        // of letters means a half-written value.
        bool whole = (v.size() == 200 && v == std::string(200, v[0])) ||
                     (v.size() == 10 && v == std::string(10, v[0]));
        if (!whole) ++torn;
      }
    });
  std::thread writer([&] {
    for (int i = 0; i < 20000; ++i)
      text.set(i % 2 ? std::string(200, 'b' + i % 20) : std::string(10, 'c'));
    stop = true;
  });
  writer.join();
  for (auto& th : readers) th.join();
  EXPECT_EQ(torn.load(), 0);
}

}  // namespace
