/*
 * Runs batches of send requests on one background thread, started by the first batch. A queued
 * batch is taken out whole, its entries are tried port by port, and each result goes back to the
 * window as a posted message, followed by one message for the batch. The queue and the busy flag
 * share one mutex and one condition variable, which serves both the worker and those waiting for
 * idleness.
 */
#include "network/handoff.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace {

struct Batch {
  HWND hwnd = 0;
  std::string note;
  std::vector<HandOffEntry> entries;
};

// One thread for the whole program, so batches go out in the order they were given.
class HandOffThread {
 public:
  void queue(Batch batch) {
    {
      std::lock_guard lock(mutex_);
      pending_.push_back(std::move(batch));
      if (!started_) {
        started_ = true;
        std::thread([this] { run(); }).detach();
      }
    }
    // All waiters are woken because the worker and waitIdle callers sleep on the same condition
    // variable with different predicates; a single wake-up could reach the wrong one.
    changed_.notify_all();
  }

  void waitIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return pending_.empty() && !busy_; });
  }

 private:
  void run() {
    for (;;) {
      Batch batch;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !pending_.empty(); });
        batch = std::move(pending_.front());
        pending_.pop_front();
        // Set under the same lock as the removal. Otherwise waitIdle could see an empty queue and
        // no busy worker while this batch is still to be handed on.
        busy_ = true;
      }
      // The lock is not held here, so windows can go on queueing while the sends block.
      handOn(batch);
      {
        std::lock_guard lock(mutex_);
        busy_ = false;
      }
      changed_.notify_all();
    }
  }

  static void handOn(const Batch& batch) {
    ULONG failed = 0;
    for (std::size_t i = 0; i < batch.entries.size(); ++i) {
      const HandOffEntry& entry = batch.entries[i];
      if (entry.beforeHandOff) entry.beforeHandOff();
      HandOffResult result;
      // An entry without ports never enters the loop below and so is reported as failed.
      ULONG rc = kSendFailed;
      for (ULONG port : entry.ports) {
        // Cleared for each port, so afterHandOff sees the outcome of the last try alone and no
        // failed hosts from an earlier port.
        result = {};
        rc = SendTo(batch.hwnd, port, entry.hosts.c_str(), batch.note.c_str(), entry.to, &result);
        if (rc == 0) break;
      }
      if (rc != 0) ++failed;
      if (entry.afterHandOff) entry.afterHandOff(rc, result);
      WinPostMsg(batch.hwnd, UM_HANDOFF, static_cast<MPARAM>(i), static_cast<MPARAM>(rc));
    }
    WinPostMsg(batch.hwnd, UM_HANDOFF_DONE, static_cast<MPARAM>(batch.entries.size()),
               static_cast<MPARAM>(failed));
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch> pending_;
  bool started_ = false;
  bool busy_ = false;
};

HandOffThread& Thread() {
  // Never destroyed: the thread may still be handing on when the program's statics go.
  static auto* thread = new HandOffThread;
  return *thread;
}

}  // namespace

void HandOff(HWND hwnd, std::string note, std::vector<HandOffEntry> entries) {
  Thread().queue(Batch{hwnd, std::move(note), std::move(entries)});
}

void WaitForHandOffs() {
  Thread().waitIdle();
}
