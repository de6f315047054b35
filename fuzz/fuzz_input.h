#pragma once
// What the fuzz targets that read their input byte by byte share: the reader, and the end of a
// run whose check failed (an abort, which the fuzzer keeps as a crash with its input).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

[[noreturn]] inline void FuzzCheckFailed(const char* target, const char* what) {
  std::fprintf(stderr, "%s: %s\n", target, what);
  std::abort();
}

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  // The next byte, 0 past the end.
  std::uint8_t byte() { return empty() ? 0 : data_[at_++]; }
  // A length byte and as many bytes as it says (fewer at the end).
  std::string_view chunk() {
    const std::size_t want = byte();
    const std::size_t n = std::min(want, size_ - at_);
    std::string_view out(reinterpret_cast<const char*>(data_) + at_, n);
    at_ += n;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};
