#include "foundation/debug_log_writer.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "foundation/log.h"
#include "foundation/profile_failure.h"
#include "platform/control.h"
#include "platform/exclusive_file.h"

namespace {

struct Entry {
  std::string path;
  std::string line;
  bool deleteFirst = false;
};

thread_local bool tCallersWait = true;

class Writer {
 public:
  void queue(Entry entry, bool wait) {
    {
      std::lock_guard lock(mutex_);
      if (queue_.size() >= kDebugLogQueueCapacity) {
        ++dropped_;
      } else {
        queue_.push_back(std::move(entry));
      }
      if (!wait) {
        // The thread starts with the first line that is not to wait: a process that never
        // hands a line over has no thread of the writer's (and may fork freely).
        if (!threadStarted_) {
          threadStarted_ = true;
          std::thread([this] { run(); }).detach();
        }
        wake_.notify_one();
        return;
      }
    }
    drain();
  }

  // Takes everything queued and writes it; one drain at a time, so lines keep their order.
  void drain() {
    std::lock_guard writing(fileMutex_);
    std::deque<Entry> batch;
    long dropped = 0;
    {
      std::lock_guard lock(mutex_);
      batch.swap(queue_);
      dropped = std::exchange(dropped_, 0);
      if (!batch.empty()) lastPath_ = batch.back().path;
    }
    if (dropped > 0) {
      char text[96];
      std::snprintf(text, sizeof text, "%ld debug lines dropped: the log writer fell behind",
                    dropped);
      batch.push_back({lastPath_, FormatDebugLine(text), false});
    }
    Write(batch);
  }

 private:
  friend void InstallWriter();

  [[noreturn]] void run() {
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return !queue_.empty() || dropped_ > 0; });
      }
      drain();
    }
  }

  // One open of the file for each run of lines to the same path.
  static void Write(const std::deque<Entry>& batch) {
    std::string bytes;
    for (std::size_t i = 0; i < batch.size();) {
      const std::string& path = batch[i].path;
      bytes.clear();
      std::size_t j = i;
      for (; j < batch.size() && batch[j].path == path && (j == i || !batch[j].deleteFirst); ++j)
        bytes += batch[j].line;
      if (batch[i].deleteFirst) DosDelete(path);
      ExclusiveFile file(path);
      if (file.isOpen())
        file.append(bytes);  // else the lines are lost, as for any writer
      else if (!file.refusal().empty())
        ReportRefusedFile(path, file.refusal(),
                          RefusalTold::kNoticeOnly);  // no line of the log about itself
      i = j;
    }
  }

  std::mutex fileMutex_;  // held by the one drain under way
  std::mutex mutex_;      // the queue
  std::condition_variable wake_;
  std::deque<Entry> queue_;
  long dropped_ = 0;
  bool threadStarted_ = false;
  std::string lastPath_;  // where the line about dropped lines goes
};

std::atomic<Writer*> sWriter{nullptr};

// The writer lives as long as the process: threads log to the end. A forked child has no
// writer thread: it gets a writer of its own (the parent's locks may be held by threads that
// the child does not have) and leaves the parent's queued lines to the parent.
void InstallWriter() {
  sWriter.store(new Writer);
  std::atexit([] { FlushDebugLog(); });
  pthread_atfork(nullptr, nullptr, [] { sWriter.store(new Writer); });
}

Writer& TheWriter() {
  static std::once_flag once;
  std::call_once(once, InstallWriter);
  return *sWriter.load();
}

}  // namespace

void WriteDebugLine(std::string path, std::string line, bool deleteFirst) {
  TheWriter().queue({std::move(path), std::move(line), deleteFirst}, tCallersWait);
}

void DebugLogWithoutWaiting() {
  tCallersWait = false;
}

void FlushDebugLog() {
  TheWriter().drain();
}
