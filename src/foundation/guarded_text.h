#pragma once
// A fixed-capacity text shared between threads. Every read returns a whole copy and every
// replacement swaps a whole value under one small lock, so no reader ever sees a value half
// written. Values longer than the capacity (which includes the terminating zero) are cut.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

// The capacity of a text that must never be cut (paths).
inline constexpr std::size_t kWholePath = static_cast<std::size_t>(-1);

class GuardedText {
 public:
  // Marks a process-wide text that is never torn down: threads that are never stopped may still
  // read it while the program exits.
  struct ProcessLifetime {};

  GuardedText(std::size_t capacity, std::string_view initial);
  GuardedText(std::size_t capacity, std::string_view initial, ProcessLifetime);
  ~GuardedText();
  GuardedText(const GuardedText&) = delete;
  GuardedText& operator=(const GuardedText&) = delete;

  std::string get() const;
  void set(std::string_view value);
  // Counts the replacements: a reader that keeps something worked out of the value knows by it
  // when to work it out again, without taking the lock.
  std::uint64_t version() const { return version_.load(std::memory_order_acquire); }
  std::size_t capacity() const { return capacity_; }

 private:
  const std::size_t capacity_;
  const bool processLifetime_ = false;
  mutable std::mutex mutex_;
  std::atomic<std::uint64_t> version_{0};
  std::string* value_;  // owned; left in place at exit for process-wide texts
};
