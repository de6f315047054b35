/*
 * Text is cut and copied before the lock is taken, so writers hold the mutex just for a swap and a
 * version bump.
 */
#include "foundation/guarded_text.h"

namespace {
std::string_view Cut(std::string_view value, std::size_t capacity) {
  // One place is the terminating zero's: capacity 8 keeps 7 bytes.
  return value.substr(0, capacity == 0 ? 0 : capacity - 1);
}
}  // namespace

GuardedText::GuardedText(std::size_t capacity, std::string_view initial)
    : capacity_(capacity), value_(new std::string(Cut(initial, capacity))) {}

GuardedText::GuardedText(std::size_t capacity, std::string_view initial, ProcessLifetime)
    : capacity_(capacity),
      processLifetime_(true),
      value_(new std::string(Cut(initial, capacity))) {}

GuardedText::~GuardedText() {
  if (!processLifetime_) delete value_;
}

std::string GuardedText::get() const {
  std::lock_guard lock(mutex_);
  return *value_;
}

void GuardedText::set(std::string_view value) {
  // Declared before the lock, so the old text, swapped in here, is freed after unlocking.
  std::string copy(Cut(value, capacity_));
  std::lock_guard lock(mutex_);
  value_->swap(copy);
  version_.fetch_add(1, std::memory_order_release);
}
