#include "foundation/debug_log_writer.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/log.h"
#include "platform/control.h"
#include "platform/exclusive_file.h"

namespace {

// A waiting caller gives up after this long (the writer is stuck far beyond three tries).
constexpr auto kWaitBound = std::chrono::seconds(10);

struct Entry {
  std::string path;
  std::string line;
  bool deleteFirst = false;
};

thread_local bool tCallersWait = true;

class Writer {
 public:
  Writer() {
    std::thread([this] { run(); }).detach();
  }

  std::uint64_t queue(Entry entry) {
    std::lock_guard lock(mutex_);
    if (queue_.size() >= kDebugLogQueueCapacity) {
      ++dropped_;
      return 0;
    }
    queue_.push_back(std::move(entry));
    wake_.notify_one();
    return ++queued_;
  }

  void waitFor(std::uint64_t number) {
    std::unique_lock lock(mutex_);
    written_.wait_for(lock, kWaitBound, [&] { return done_ >= number; });
  }

  void flush() {
    std::unique_lock lock(mutex_);
    const std::uint64_t upTo = queued_;
    written_.wait_for(lock, kWaitBound, [&] { return done_ >= upTo && dropped_ == 0; });
  }

 private:
  friend void InstallWriter();
  [[noreturn]] void run() {
    for (;;) {
      std::deque<Entry> batch;
      long dropped = 0;
      std::uint64_t upTo = 0;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return !queue_.empty() || dropped_ > 0; });
        batch.swap(queue_);
        dropped = std::exchange(dropped_, 0);
        upTo = queued_;
        if (!batch.empty()) lastPath_ = batch.back().path;
      }
      if (dropped > 0) {
        char text[96];
        std::snprintf(text, sizeof text, "%ld debug lines dropped: the log writer fell behind",
                      dropped);
        batch.push_back({lastPath_, FormatDebugLine(text), false});
      }
      write(batch);
      {
        std::lock_guard lock(mutex_);
        done_ = upTo;
      }
      written_.notify_all();
    }
  }

  // One open of the file for each run of lines to the same path.
  static void write(const std::deque<Entry>& batch) {
    std::string bytes;
    for (std::size_t i = 0; i < batch.size();) {
      const std::string& path = batch[i].path;
      bytes.clear();
      std::size_t j = i;
      for (; j < batch.size() && batch[j].path == path && (j == i || !batch[j].deleteFirst); ++j)
        bytes += batch[j].line;
      if (batch[i].deleteFirst) DosDelete(path);
      ExclusiveFile file(path);
      if (file.isOpen()) file.append(bytes);  // else the lines are lost, as for any writer
      i = j;
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable written_;
  std::deque<Entry> queue_;
  std::uint64_t queued_ = 0;
  std::uint64_t done_ = 0;
  long dropped_ = 0;
  std::string lastPath_;  // where the line about dropped lines goes
};

std::atomic<Writer*> sWriter{nullptr};

// The writer lives as long as the process: threads log to the end. A forked child has no
// writer thread: it gets a writer of its own (the parent's, with its lock and its waiting
// thread, is of no use there) and leaves the parent's queued lines to the parent.
void InstallWriter() {
  sWriter.store(new Writer);
  std::atexit([] { FlushDebugLog(); });
  pthread_atfork([] { sWriter.load()->mutex_.lock(); }, [] { sWriter.load()->mutex_.unlock(); },
                 [] { sWriter.store(new Writer); });
}

Writer& TheWriter() {
  static std::once_flag once;
  std::call_once(once, InstallWriter);
  return *sWriter.load();
}

}  // namespace

std::uint64_t QueueDebugLine(std::string path, std::string line, bool deleteFirst) {
  return TheWriter().queue({std::move(path), std::move(line), deleteFirst});
}

void WaitForDebugLine(std::uint64_t number) {
  if (number != 0) TheWriter().waitFor(number);
}

bool DebugLogCallersWait() {
  return tCallersWait;
}

void DebugLogWithoutWaiting() {
  tCallersWait = false;
}

void FlushDebugLog() {
  TheWriter().flush();
}
