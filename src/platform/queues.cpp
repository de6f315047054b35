/*
 * Implements named queues within one process: creating one enters its name in a table and hands
 * out a handle, and opening hands out another handle to the same queue. A writer appends to the
 * deque of its priority and wakes a reader, which scans from the highest level down. One lock
 * guards the names and handles, and one lock per queue guards its contents; the two are never held
 * together, so a blocked reader does not stop others from opening or closing queues.
 */
#include "platform/queues.h"

#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

struct Element {
  PID pid;
  ULONG code;
  ULONG length;
  void* data;
};

constexpr std::size_t kPriorities = 16;

struct Queue {
  bool byPriority = true;
  std::mutex mutex;
  std::condition_variable ready;
  bool closed = false;
  std::array<std::deque<Element>, kPriorities> levels;  // index = priority
};

struct Handle {
  // Shared ownership keeps the queue alive for a call still using it after its handle was erased.
  std::shared_ptr<Queue> queue;
  bool owner;  // the read handle of the creator
  std::string name;
};

// Names and handles of the process; queue contents have their own lock. The tables live until
// the process is gone, as sender threads wait on their queues while it exits.
struct Tables {
  std::mutex mutex;
  std::unordered_map<std::string, std::shared_ptr<Queue>> names;
  std::unordered_map<HQUEUE, Handle> handles;
  HQUEUE nextHandle = 1;
};

Tables& TheTables() {
  static auto* tables = new Tables;
  return *tables;
}

// Queue names are not case-sensitive.
std::string NameKey(const std::string& name) {
  std::string key = name;
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// The writer's process id, asked of the system once per process rather than once per element.
PID ThisProcess() {
  static std::atomic<PID> pid{0};
  // A forked child inherits the cached id, so the handler clears it there and the next call asks
  // again. If the handler cannot be registered, the cache is bypassed.
  static const bool reset = [] {
    return ::pthread_atfork(nullptr, nullptr, [] { pid.store(0); }) == 0;
  }();
  if (!reset) return static_cast<PID>(::getpid());
  PID known = pid.load(std::memory_order_relaxed);
  if (known == 0) pid.store(known = static_cast<PID>(::getpid()), std::memory_order_relaxed);
  return known;
}

// Returns a counted reference, so the table lock is dropped before the caller locks or waits on
// the queue; null for an unknown handle.
std::shared_ptr<Queue> Lookup(HQUEUE handle) {
  Tables& t = TheTables();
  std::lock_guard lock(t.mutex);
  auto it = t.handles.find(handle);
  return it == t.handles.end() ? nullptr : it->second.queue;
}

}  // namespace

APIRET DosCreateQueue(HQUEUE* readHandle, ULONG flags, const std::string& name) {
  Tables& t = TheTables();
  std::lock_guard lock(t.mutex);
  std::string key = NameKey(name);
  if (t.names.count(key) != 0) return ERROR_QUE_DUPLICATE;
  auto queue = std::make_shared<Queue>();
  queue->byPriority = (flags & QUE_PRIORITY) != 0;
  t.names[key] = queue;
  HQUEUE handle = t.nextHandle++;
  t.handles[handle] = Handle{queue, true, key};
  *readHandle = handle;
  return 0;
}

APIRET DosOpenQueue(PID* ownerPid, HQUEUE* writeHandle, const std::string& name) {
  Tables& t = TheTables();
  std::lock_guard lock(t.mutex);
  std::string key = NameKey(name);
  auto it = t.names.find(key);
  if (it == t.names.end()) return ERROR_QUE_NAME_NOT_EXIST;
  HQUEUE handle = t.nextHandle++;
  t.handles[handle] = Handle{it->second, false, key};
  *writeHandle = handle;
  if (ownerPid != nullptr) *ownerPid = static_cast<PID>(::getpid());
  return 0;
}

APIRET DosWriteQueue(HQUEUE handle, ULONG requestCode, ULONG length, void* data, ULONG priority) {
  auto queue = Lookup(handle);
  if (!queue) return ERROR_QUE_INVALID_HANDLE;
  {
    std::lock_guard lock(queue->mutex);
    // The queue may be closed between the lookup and this lock, and an element added then would
    // never be read.
    if (queue->closed) return ERROR_QUE_INVALID_HANDLE;
    // Priority 20 lands in level 15. Without QUE_PRIORITY everything goes to level 0, which leaves
    // plain arrival order.
    std::size_t level = queue->byPriority ? std::min<ULONG>(priority, kPriorities - 1) : 0;
    queue->levels[level].push_back(Element{ThisProcess(), requestCode, length, data});
  }
  queue->ready.notify_one();
  return 0;
}

APIRET DosReadQueue(HQUEUE handle, REQUESTDATA* request, ULONG* length, void** data,
                    ULONG /*elementCode*/, BYTE* priority) {
  auto queue = Lookup(handle);
  if (!queue) return ERROR_QUE_INVALID_HANDLE;
  std::unique_lock lock(queue->mutex);
  for (;;) {
    // Tested before the levels, so elements still queued at closing are not delivered; the queue
    // does not free what they point to.
    if (queue->closed) return ERROR_QUE_INVALID_HANDLE;
    for (std::size_t level = kPriorities; level-- > 0;) {
      auto& items = queue->levels[level];
      if (items.empty()) continue;
      Element e = items.front();
      items.pop_front();
      if (request != nullptr) *request = REQUESTDATA{e.pid, e.code};
      if (length != nullptr) *length = e.length;
      if (data != nullptr) *data = e.data;
      if (priority != nullptr) *priority = static_cast<BYTE>(level);
      return 0;
    }
    // There is no predicate here: the loop itself checks the closed flag and the levels again
    // after a wake-up.
    queue->ready.wait(lock);
  }
}

APIRET DosCloseQueue(HQUEUE handle) {
  std::shared_ptr<Queue> closing;
  {
    Tables& t = TheTables();
    std::lock_guard lock(t.mutex);
    auto it = t.handles.find(handle);
    if (it == t.handles.end()) return ERROR_QUE_INVALID_HANDLE;
    if (it->second.owner) {
      // Held beyond the erase below, so the queue can be marked closed once the table lock is
      // released.
      closing = it->second.queue;
      auto named = t.names.find(it->second.name);
      if (named != t.names.end() && named->second == closing) t.names.erase(named);
    }
    t.handles.erase(it);
  }
  if (closing) {
    {
      std::lock_guard lock(closing->mutex);
      closing->closed = true;
    }
    // Every blocked reader has to see the closed flag, so waking one is not enough.
    closing->ready.notify_all();
  }
  return 0;
}
