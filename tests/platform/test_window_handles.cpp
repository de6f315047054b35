// Window handles: posting to live targets, refusal after unregistering, in-flight deliveries.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <set>
#include <thread>

#include "platform/window_handles.h"
#include "support/support.h"

namespace {

// Checks the life of a window handle: it accepts posts while its target is registered and refuses
// them once the target is gone. Mailbox serves as a ready-made target that records its messages,
// while BlockingTarget holds a delivery open so that the last test can see unregistering wait for
// it.
TEST(WindowHandles, PostToLiveTargetAndRefuseAfterwards) {
  Mailbox box;
  HWND hwnd = box.hwnd();
  ASSERT_NE(hwnd, 0u);
  EXPECT_TRUE(WinIsWindow(hwnd));
  EXPECT_TRUE(WinPostMsg(hwnd, WM_USER + 1, 7, 8));
  auto got = box.messages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].msg, WM_USER + 1);
  EXPECT_EQ(got[0].mp1, 7u);
  EXPECT_EQ(got[0].mp2, 8u);
  box.close();
  EXPECT_FALSE(WinIsWindow(hwnd));
  EXPECT_FALSE(WinPostMsg(hwnd, WM_USER + 1, 0, 0));
  EXPECT_FALSE(WinPostMsg(0, WM_USER + 1, 0, 0));
  // Still the one message from before the close, so the refused posts left nothing behind.
  EXPECT_EQ(box.messages().size(), 1u);
}

TEST(WindowHandles, HandlesNeverReused) {
  std::set<HWND> seen;
  for (int i = 0; i < 100; ++i) {
    Mailbox box;
    EXPECT_NE(box.hwnd(), 0u);
    // Each Mailbox is destroyed before the next is made, which would give a reused handle its
    // chance; insert reports false for a value already seen.
    EXPECT_TRUE(seen.insert(box.hwnd()).second);
  }
}

TEST(WindowHandles, PostsFromManyThreads) {
  Mailbox box;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) EXPECT_TRUE(WinPostMsg(box.hwnd(), WM_USER + 2, i, 0));
    });
  for (auto& th : threads) th.join();
  EXPECT_TRUE(box.waitForCount(WM_USER + 2, 2000));
}

// A target whose delivery blocks until released.
class BlockingTarget : public MessageTarget {
 public:
  void deliver(ULONG, MPARAM, MPARAM) override {
    std::unique_lock lock(mutex_);
    entered_ = true;
    cv_.notify_all();
    // Waiting gives up the mutex, so release() and finished() can take it while the delivery is
    // held.
    cv_.wait(lock, [this] { return released_; });
    finished_ = true;
  }
  void waitEntered() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return entered_; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    cv_.notify_all();
  }
  bool finished() {
    std::lock_guard lock(mutex_);
    return finished_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool entered_ = false;
  bool released_ = false;
  bool finished_ = false;
};

TEST(WindowHandles, UnregisterWaitsForDeliveryInFlight) {
  BlockingTarget target;
  HWND hwnd = WinRegisterTarget(&target);
  std::thread poster([&] { EXPECT_TRUE(WinPostMsg(hwnd, WM_USER + 1, 0, 0)); });
  // Without this wait the closer could unregister before the delivery starts, and the post would
  // be refused instead of being in flight.
  target.waitEntered();

  std::mutex m;
  std::condition_variable cv;
  bool unregistered = false;
  bool deliveryDoneFirst = false;
  std::thread closer([&] {
    WinUnregisterTarget(hwnd);
    std::lock_guard lock(m);
    // Read straight after unregistering returns: true here shows that the delivery had already run
    // past its wait.
    deliveryDoneFirst = target.finished();
    unregistered = true;
    cv.notify_all();
  });
  {
    // While the delivery is held, unregistering must not come back.
    std::unique_lock lock(m);
    // wait_for returns the predicate's value when the 200 ms end, so false means the closer is
    // still inside WinUnregisterTarget.
    EXPECT_FALSE(cv.wait_for(lock, std::chrono::milliseconds(200), [&] { return unregistered; }));
  }
  // Must precede the joins, as both threads are held up until the delivery may finish.
  target.release();
  closer.join();
  poster.join();
  EXPECT_TRUE(unregistered);
  EXPECT_TRUE(deliveryDoneFirst);
  EXPECT_FALSE(WinPostMsg(hwnd, WM_USER + 1, 0, 0));
}

}  // namespace
