#pragma once
// Reading what arrives in RecvMsg blocks and the auto-reply payload (the note message itself is
// network/note_wire.h).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "network/records.h"

// Keys and values of auto-reply information lines are each taken into 128 bytes.
constexpr std::size_t kAutoFieldCapacity = 128;

// The bytes a block carries: msg up to its terminating zero, never past the block's end.
std::string_view RecvMsgData(const RecvMsg* block);

struct AutoReplyField {
  std::string key;  // with its trailing " : ", e.g. "Received by : "
  std::string value;
};

struct AutoReplyPayload {
  std::string autoText;  // everything before the first 0xE1 (all of it without one)
  std::vector<AutoReplyField> fields;
};

// The information lines "[key][value]" after the 0xE1 separator; parsing stops at the first
// line that lacks either closing bracket.
AutoReplyPayload ParseAutoReplyPayload(std::string_view payload);

// Which display field an information key fills, by its first character.
enum class AutoReplyFieldKind { kName, kTime, kVersion, kOther };
AutoReplyFieldKind ClassifyAutoReplyKey(std::string_view key);

// The date-time text without its trailing line feed, for a one-line window title.
std::string_view WithoutTrailingLineFeed(std::string_view text);
