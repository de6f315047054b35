// Threads, the timed mutex, event semaphores, file deletion and the clock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <regex>
#include <thread>

#include "platform/clock.h"
#include "platform/control.h"
#include "support/support.h"

namespace {

// Checks the thread, semaphore, file and clock calls by their results, where 0 means done and a
// nonzero code means refused or timed out. Results made on another thread are read after a join or
// a successful event wait. The clock tests compare fixed times with exact text, then compare live
// readings with the C library's local time.
TEST(Control, ThreadRunsWithItsArgument) {
  EventSem done;
  std::atomic<ULONG> seen{0};
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(
                &tid,
                [&](ULONG arg) {
                  seen = arg;
                  // Posting comes after the store, so a successful wait guarantees that the 42 is
                  // already in place when the test reads it.
                  done.post();
                },
                42),
            0u);
  EXPECT_NE(tid, 0u);
  EXPECT_EQ(done.wait(20000), 0u);
  EXPECT_EQ(seen.load(), 42u);
  TID second = 0;
  ASSERT_EQ(DosCreateThread(
                &second, [](ULONG) {}, 0),
            0u);
  EXPECT_NE(second, tid);
}

TEST(Control, MutexGrantedOnlyWhenFree) {
  MutexSem mutex;
  ASSERT_EQ(mutex.request(SEM_INDEFINITE_WAIT), 0u);
  std::atomic<APIRET> other{0};
  // The request has to come from a second thread, because the owner's own repeated request would
  // be granted. The main thread holds the mutex until after the join, so the 100 ms must run out.
  std::thread t([&] { other = mutex.request(100); });
  t.join();
  EXPECT_NE(other.load(), 0u);
  EXPECT_EQ(mutex.release(), 0u);
  std::thread u([&] {
    other = mutex.request(100);
    if (other == 0) mutex.release();
  });
  u.join();
  EXPECT_EQ(other.load(), 0u);
}

TEST(Control, MutexOwnedByTheRequestingThread) {
  MutexSem mutex;
  EXPECT_NE(mutex.release(), 0u);  // not owned
  ASSERT_EQ(mutex.request(100), 0u);
  ASSERT_EQ(mutex.request(100), 0u);  // the owner may request again
  std::atomic<APIRET> other{0};
  std::thread t([&] { other = mutex.release(); });
  t.join();
  EXPECT_NE(other.load(), 0u);  // only the owner releases
  EXPECT_EQ(mutex.release(), 0u);
  // Two requests less one release leave one hold, so another thread is still refused. The next
  // release brings the count to zero, and only then can a request without a time limit return.
  std::thread u([&] { other = mutex.request(50); });
  u.join();
  EXPECT_NE(other.load(), 0u);  // still held once
  EXPECT_EQ(mutex.release(), 0u);
  std::thread w([&] {
    other = mutex.request(SEM_INDEFINITE_WAIT);
    if (other == 0) mutex.release();
  });
  w.join();
  EXPECT_EQ(other.load(), 0u);
}

TEST(Control, MutexHandsOverBetweenWaitingThreads) {
  MutexSem mutex;
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(mutex.request(SEM_INDEFINITE_WAIT), 0u);
        // A plain long guarded by nothing but the mutex: if two threads were ever let in together,
        // updates could be lost and the total fall short of 4 * 2000 = 8000.
        ++counter;
        ASSERT_EQ(mutex.release(), 0u);
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(counter, 8000);
}

TEST(Control, EventSemaphore) {
  EventSem event;
  EXPECT_NE(event.wait(50), 0u);
  // The post may land before or after the wait below begins; both orders pass because the posted
  // state persists.
  std::thread poster([&] { event.post(); });
  EXPECT_EQ(event.wait(SEM_INDEFINITE_WAIT), 0u);
  poster.join();
  EXPECT_EQ(event.wait(0), 0u);  // stays posted until reset
  event.reset();
  EXPECT_NE(event.wait(10), 0u);
}

TEST(Control, DeleteFile) {
  TempDir dir;
  std::string path = dir.file("JOTPIN2.DBG");
  WriteFileBytes(path, "x");
  EXPECT_EQ(DosDelete(path), 0u);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(DosDelete(path), 0u);  // missing is no error
  std::filesystem::create_directory(dir.file("sub"));
  EXPECT_NE(DosDelete(dir.file("sub")), 0u);
}

TEST(Clock, DateTimeTextForm) {
  struct Case {
    DATETIME dt;
    const char* text;
  };
  // The weekday is taken from its own field, not worked out from the date: 7 January 2026 with
  // weekday 0 reads "Sun". The same row shows that the 99 hundredths are dropped and that a
  // one-digit day is padded with a space.
  const Case cases[] = {
      {{10, 15, 0, 0, 14, 6, 1995, 3}, "Wed Jun 14 10:15:00 1995\n"},
      {{0, 0, 9, 99, 7, 1, 2026, 0}, "Sun Jan  7 00:00:09 2026\n"},
      {{23, 59, 59, 0, 31, 12, 1999, 5}, "Fri Dec 31 23:59:59 1999\n"},
      {{1, 2, 3, 0, 1, 2, 2000, 6}, "Sat Feb  1 01:02:03 2000\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateTimeText(c.dt), c.text);
    EXPECT_EQ(DateTimeText(c.dt).size(), 25u);
  }
}

TEST(Clock, NowMatchesTheLibrary) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    // The clock reads CLOCK_REALTIME; time() may read a coarser clock a tick behind it.
    const auto seconds = [] {
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      return now.tv_sec;
    };
    time_t before = seconds();
    std::string text = DateTimeText();
    DATETIME dt = DosGetDateTime();
    time_t after = seconds();
    // Readings that straddle a second could differ rightly, so the attempt is thrown away and
    // repeated, five times at most.
    if (before != after) continue;  // a second boundary between the readings
    tm local{};
    localtime_r(&before, &local);
    char expected[32];
    asctime_r(&local, expected);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(dt.hours, local.tm_hour);
    EXPECT_EQ(dt.minutes, local.tm_min);
    EXPECT_EQ(dt.day, local.tm_mday);
    // tm counts months from 0 and years from 1900, so June 1995 is 5 and 95 there but 6 and 1995
    // in DATETIME.
    EXPECT_EQ(dt.month, local.tm_mon + 1);
    EXPECT_EQ(dt.year, local.tm_year + 1900);
    EXPECT_LT(dt.hundredths, 100);
    return;
  }
  FAIL() << "the clock never stood still for a moment";
}

}  // namespace
