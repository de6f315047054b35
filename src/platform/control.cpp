/*
 * Builds the control program's calls on C++ threads, condition variables and POSIX calls, and
 * turns failures into numeric return codes. Both semaphores follow one pattern: state changes
 * under the internal mutex, and waiters sleep on a condition with a predicate, so a spurious
 * wake-up grants nothing.
 */
#include "platform/control.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <system_error>
#include <thread>

namespace {
constexpr APIRET ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr APIRET ERROR_TIMEOUT = 640;
constexpr APIRET ERROR_NOT_OWNER = 288;
std::atomic<TID> sNextTid{1};
}  // namespace

APIRET DosCreateThread(TID* tid, std::function<void(ULONG)> proc, ULONG arg) {
  try {
    std::thread worker([proc = std::move(proc), arg] { proc(arg); });
    worker.detach();
  } catch (const std::system_error&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  // The id comes from a counter, not from the system, and is stored after the thread has started,
  // so proc may run before *tid is set.
  if (tid != nullptr) *tid = sNextTid.fetch_add(1);
  return 0;
}

void DosSleep(ULONG milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

APIRET MutexSem::request(ULONG timeoutMs) {
  const auto me = std::this_thread::get_id();
  std::unique_lock lock(mutex_);
  // A nested request by the owner only raises the count: two requests need two releases before
  // another thread gets in.
  if (count_ > 0 && owner_ == me) {
    ++count_;
    return 0;
  }
  auto isFree = [this] { return count_ == 0; };
  // The indefinite value needs its own branch: taken as milliseconds, 0xFFFFFFFF would time out
  // after about 49.7 days.
  if (timeoutMs == SEM_INDEFINITE_WAIT)
    freed_.wait(lock, isFree);
  else if (!freed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), isFree))
    return ERROR_TIMEOUT;
  owner_ = me;
  count_ = 1;
  return 0;
}

APIRET MutexSem::release() {
  std::lock_guard lock(mutex_);
  if (count_ == 0 || owner_ != std::this_thread::get_id()) return ERROR_NOT_OWNER;
  if (--count_ == 0) {
    owner_ = std::thread::id();
    freed_.notify_one();
  }
  return 0;
}

// The waiter may destroy the semaphore as soon as it sees the post, so notify under the lock.
void EventSem::post() {
  std::lock_guard lock(mutex_);
  posted_ = true;
  cv_.notify_all();
}

void EventSem::reset() {
  std::lock_guard lock(mutex_);
  posted_ = false;
}

APIRET EventSem::wait(ULONG timeoutMs) {
  std::unique_lock lock(mutex_);
  if (timeoutMs == SEM_INDEFINITE_WAIT) {
    cv_.wait(lock, [this] { return posted_; });
    return 0;
  }
  return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return posted_; })
             ? 0
             : ERROR_TIMEOUT;
}

APIRET DosDelete(const std::string& path) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return 0;
  return static_cast<APIRET>(errno);
}

void IgnoreFileSizeSignal() {
  std::signal(SIGXFSZ, SIG_IGN);
}
