#pragma once
// A fixed-capacity text shared between threads. Every read returns a whole copy and every
// replacement swaps a whole value under one small lock, so no reader ever sees a value half
// written. Values longer than the capacity (which includes the terminating zero) are cut.
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

class GuardedText {
 public:
  GuardedText(std::size_t capacity, std::string_view initial);

  std::string get() const;
  void set(std::string_view value);
  std::size_t capacity() const { return capacity_; }

 private:
  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::string value_;
};
