#include "foundation/pool.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_map>

// A capacity counter in front of the general heap: every block is counted with its length
// rounded up to the sub-allocator's 8-byte granule, and the live blocks are remembered so that
// a block is only taken back by its own pool and with its own length.
struct SubMemPool {
  explicit SubMemPool(std::size_t size) : capacity(size) {}
  std::mutex mutex;
  const std::size_t capacity;
  std::size_t used = 0;
  std::unordered_map<void*, std::size_t> live;  // block -> length asked for
};

std::atomic<SubMemBase> gSubMemBase{nullptr};

namespace {
constexpr APIRET ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr std::size_t kGranule = 8;

std::size_t Charge(std::size_t len) {
  return (len + kGranule - 1) / kGranule * kGranule;
}
}  // namespace

APIRET AllocInitSubMem(SubMemBase* base, std::size_t size) {
  if (base == nullptr || size == 0) return ERROR_INVALID_PARAMETER;
  auto* pool = new (std::nothrow) SubMemPool(size);
  if (pool == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  pool->live.reserve(256);
  *base = pool;
  return 0;
}

void* GetSubMem(SubMemBase base, std::size_t len) {
  if (base == nullptr || len == 0) return nullptr;
  const std::size_t charge = Charge(len);
  {
    std::lock_guard lock(base->mutex);
    if (charge > base->capacity - base->used) return nullptr;
    base->used += charge;
  }
  void* block = std::malloc(len);
  std::lock_guard lock(base->mutex);
  if (block == nullptr) {
    base->used -= charge;
    return nullptr;
  }
  try {
    base->live.emplace(block, len);
  } catch (const std::bad_alloc&) {
    base->used -= charge;
    std::free(block);
    return nullptr;
  }
  return block;
}

APIRET FreeSubMem(SubMemBase base, void* ptr, std::size_t len) {
  if (base == nullptr) return ERROR_INVALID_PARAMETER;
  {
    std::lock_guard lock(base->mutex);
    auto it = base->live.find(ptr);
    if (it == base->live.end()) return ERROR_INVALID_BLOCK;
    if (it->second != len) return ERROR_INVALID_PARAMETER;
    base->live.erase(it);
    base->used -= Charge(len);
  }
  std::free(ptr);
  return 0;
}

APIRET FreeAllSubMem(SubMemBase base) {
  if (base == nullptr) return ERROR_INVALID_PARAMETER;
  {
    // Under the lock, so that another thread's last free comes before the pool goes.
    std::lock_guard lock(base->mutex);
    for (auto& [block, len] : base->live) std::free(block);
    base->live.clear();
  }
  delete base;
  return 0;
}

std::size_t SubMemCapacity(SubMemBase base) {
  return base == nullptr ? 0 : base->capacity;
}
