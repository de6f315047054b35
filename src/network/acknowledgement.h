#pragma once
// The receiver's answer to a note: "OK\r\n", with the auto-reply payload when "AutoReply" is on,
// and how the sender reads it.
#include <cstddef>
#include <string>
#include <string_view>

// The answer is composed in a buffer of this size (with room for a terminator).
constexpr std::size_t kAckBufferSize = 3072;

// From the auto-reply settings and the local time.
std::string ComposeAcknowledgement();

struct AcknowledgementClass {
  bool delivered;            // at least 2 bytes, the first two "OK"
  std::string_view payload;  // everything past the first 4 bytes of a delivered answer
};
AcknowledgementClass ClassifyAcknowledgement(std::string_view answer);
