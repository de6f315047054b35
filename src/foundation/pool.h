#pragma once
// Message memory pools: fixed capacity, blocks of any size, serialised for several threads.
#include <atomic>
#include <cstddef>

#include "platform/types.h"

struct SubMemPool;
using SubMemBase = SubMemPool*;  // 0: the pool does not exist

constexpr std::size_t kSubMemSize = 262144;
constexpr std::size_t k1MegSize = 1024000;  // the address-book texts of one window's list

constexpr APIRET ERROR_INVALID_PARAMETER = 87;
constexpr APIRET ERROR_INVALID_BLOCK = 9;

// Blocks passed between threads; created by the first sender-thread start.
extern std::atomic<SubMemBase> gSubMemBase;

APIRET AllocInitSubMem(SubMemBase* base, std::size_t size);
// A block of len bytes, or nullptr when the pool cannot supply it.
void* GetSubMem(SubMemBase base, std::size_t len);
// 0, or an error for a block not of this pool or given back with another length.
APIRET FreeSubMem(SubMemBase base, void* ptr, std::size_t len);
APIRET FreeAllSubMem(SubMemBase base);
// The size the pool was made with (0 for none).
std::size_t SubMemCapacity(SubMemBase base);
