#pragma once
// Reading what arrives in RecvMsg blocks: the note message and the auto-reply payload.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "network/records.h"

// The name is taken into a buffer of this size (with its terminator).
constexpr std::size_t kNoteNameCapacity = 512;
// Keys and values of auto-reply information lines are each taken into 128 bytes.
constexpr std::size_t kAutoFieldCapacity = 128;

// The bytes a block carries: msg up to its terminating zero, never past the block's end.
std::string_view RecvMsgData(const RecvMsg* block);

struct NoteMessage {
  std::string name;
  std::string text;
};

// The sender name and note text of "%04d%s%04d%s" as received. The name length is read from
// the first four bytes as a decimal number (leading blanks, a sign, then digits; a negative
// value counts as 0), the name is cut to the data and to 511 bytes, the text length field is
// skipped unread and the text runs from there to the end of the data.
NoteMessage ParseNoteMessage(std::string_view data);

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
