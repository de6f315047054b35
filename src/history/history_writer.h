#pragma once
// The one writer of a process's history: a thread of its own that takes changes from a queue and
// writes them in transactions. Whoever pushes never waits for the database; a change that cannot
// be written (locked, no room) is kept in memory and written when it can.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "history/history_db.h"

struct HistoryChange {
  enum class Kind { kInsert, kOutcome, kHost, kRead, kRemove, kRemoveBefore, kMeta };
  Kind kind = Kind::kInsert;
  HistoryRow row;          // kInsert
  HistoryOutcome outcome;  // kOutcome
  std::int64_t id = 0;     // kHost, kRead, kRemove; kRemoveBefore: the time
  int port = 0;            // kRemoveBefore: the copy (0 every copy)
  std::string text;        // kHost: the host; kMeta: the key
  std::string value;       // kMeta
  // Runs on the writer's thread before the change is first written: the place for work its
  // pusher must not wait for (forming the row out of a received block, say).
  std::function<void(HistoryChange&)> prepare;
  // Runs on the writer's thread once the change is written, or as soon as a first attempt has
  // failed (what waits on it, such as a note's window, never waits for a retry).
  std::function<void()> after;
};

class HistoryWriter {
 public:
  // What the writer tells once per trouble; called on its thread.
  struct Events {
    std::function<void(const std::string& movedTo)> damaged;
    std::function<void(const std::string& why)> cannotWrite;
    std::function<void()> writtenAgain;  // after a trouble, everything held is written
    std::function<void()> opened;        // the database is open (first time, or again)
  };

  explicit HistoryWriter(std::string path, Events events = {});
  ~HistoryWriter();  // writes what it can within a moment, then stops
  HistoryWriter(const HistoryWriter&) = delete;
  HistoryWriter& operator=(const HistoryWriter&) = delete;

  void push(HistoryChange change);
  // Runs `work` on the writer's thread with the open database, in order with the changes (for
  // work that reads and then writes, such as the import of a note log).
  void run(std::function<void(HistoryDb&)> work);
  // Waits until everything pushed so far is written (true) or the bound is over (false).
  bool flush(std::chrono::milliseconds bound);
  // Changes kept in memory after a failed write.
  std::size_t held();
  // The next attempt after a failure is made at once (tests, and the fault's end).
  void retryNow();

  // How long a first attempt waits for another process's lock; later attempts wait longer.
  static constexpr int kFirstBusyMs = 250;
  static constexpr int kRetryBusyMs = 5000;
  // Held changes beyond this are dropped, the oldest first.
  static constexpr std::size_t kHeldLimit = 200000;

 private:
  struct Item {
    HistoryChange change;
    std::function<void(HistoryDb&)> work;
  };
  void loop();
  bool ensureOpen();
  int apply(HistoryChange& change);
  bool writeBatch(std::vector<Item>& batch, bool firstAttempt);

  const std::string path_;
  Events events_;
  std::unique_ptr<HistoryDb> db_;
  std::unordered_map<std::int64_t, std::int64_t> renumbered_;  // ids taken by another copy

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable settled_;
  std::deque<Item> queue_;
  std::vector<Item> held_;  // written by the thread only, counted under the mutex
  std::size_t heldCount_ = 0;
  std::uint64_t pushed_ = 0, done_ = 0;
  bool stop_ = false, retryNow_ = false, troubled_ = false;
  std::thread thread_;
};
