#pragma once
// Control program services: threads, sleep, the timed mutex, event semaphores, file deletion.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/types.h"

using TID = ULONG;

// Starts a detached thread running proc(arg); stores a non-zero thread id. Returns 0 or an error.
APIRET DosCreateThread(TID* tid, std::function<void(ULONG)> proc, ULONG arg);
void DosSleep(ULONG milliseconds);

// A file-size limit (RLIMIT_FSIZE) then makes a write fail with EFBIG, which the writers handle
// as a full disk, instead of its signal ending the process. Every program calls it first.
void IgnoreFileSizeSignal();

constexpr ULONG SEM_INDEFINITE_WAIT = 0xFFFFFFFFu;

// An unnamed mutex whose request can wait with a limit. As on OS/2 the owner may request it
// again; it is free once every request has been released.
class MutexSem {
 public:
  // 0 when granted, non-zero (640, time-out) when not granted within the limit.
  APIRET request(ULONG timeoutMs);
  // 0, or 288 (not owner) when the calling thread does not own it.
  APIRET release();

 private:
  // Built on a plain mutex and a condition (not a timed mutex) so that thread checkers see it.
  std::mutex mutex_;
  std::condition_variable freed_;
  std::thread::id owner_;
  ULONG count_ = 0;
};

// A manual-reset event semaphore.
class EventSem {
 public:
  void post();
  void reset();
  // 0 when posted, non-zero on time-out.
  APIRET wait(ULONG timeoutMs);

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool posted_ = false;
};

// Deletes a file; a missing file is no error. Returns 0 or errno.
APIRET DosDelete(const std::string& path);
