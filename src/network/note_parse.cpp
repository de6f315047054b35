/*
 * Turns received bytes into views and auto-reply fields without ever failing: a block too short
 * for its header gives an empty view, and a malformed information line ends the parsing while the
 * fields read before it stay.
 */
#include "network/note_parse.h"

#include <cstddef>

#include "foundation/utf8_cut.h"

namespace {

constexpr char kInfoSeparator = '\xE1';

std::string_view UpToZero(std::string_view bytes) {
  const std::size_t zero = bytes.find('\0');
  return zero == std::string_view::npos ? bytes : bytes.substr(0, zero);
}

}  // namespace

// The view borrows the block's memory, so it must not outlive the block. A zero within the data
// does not shorten it; ParseAutoReplyPayload makes that cut itself.
std::string_view RecvMsgData(const RecvMsg* block) {
  if (block == nullptr || block->len < kRecvMsgExtra) return {};
  // The data length is what the block was sized for; the zero after it stays inside the block.
  const std::size_t length = block->len - kRecvMsgExtra;
  const char* msg = reinterpret_cast<const char*>(block) + offsetof(RecvMsg, msg);
  return std::string_view(msg, length);
}

AutoReplyPayload ParseAutoReplyPayload(std::string_view payload) {
  AutoReplyPayload result;
  payload = UpToZero(payload);
  const std::size_t separator = payload.find(kInfoSeparator);
  result.autoText = payload.substr(0, separator);
  if (separator == std::string_view::npos) return result;

  // Control characters before the first line, such as its CR LF, are skipped. The unsigned cast
  // keeps bytes from 0x80 up from counting as negative and being skipped too.
  std::size_t pos = separator + 1;
  while (pos < payload.size() && static_cast<unsigned char>(payload[pos]) < 0x20) ++pos;
  // For "[Received by : ][Ann]" the key runs from 1 to the bracket at 15, and the value from 17 to
  // the bracket at 20. The opening brackets are stepped over unchecked. An empty line has no
  // bracket and ends the loop.
  while (pos < payload.size()) {
    std::size_t lineEnd = payload.find('\n', pos);
    if (lineEnd == std::string_view::npos) lineEnd = payload.size();
    const std::string_view line = payload.substr(pos, lineEnd - pos);
    pos = lineEnd + 1;

    // "[" key "][" value "]"
    const std::size_t keyStart = line.empty() ? 0 : 1;
    const std::size_t keyEnd = line.find(']', keyStart);
    if (keyEnd == std::string_view::npos) break;
    const std::size_t valueStart = keyEnd + 2;
    const std::size_t valueEnd =
        valueStart <= line.size() ? line.find(']', valueStart) : std::string_view::npos;
    if (valueEnd == std::string_view::npos) break;
    result.fields.push_back(
        {CutUtf8(line.substr(keyStart, keyEnd - keyStart), kAutoFieldCapacity - 1),
         CutUtf8(line.substr(valueStart, valueEnd - valueStart), kAutoFieldCapacity - 1)});
  }
  return result;
}

AutoReplyFieldKind ClassifyAutoReplyKey(std::string_view key) {
  if (key.empty()) return AutoReplyFieldKind::kOther;
  // The first characters of "Received by : ", "At Local Time : " and "Jotpin Version : ".
  switch (key.front()) {
    case 'R':
      return AutoReplyFieldKind::kName;
    case 'A':
      return AutoReplyFieldKind::kTime;
    case 'J':
      return AutoReplyFieldKind::kVersion;
    default:
      return AutoReplyFieldKind::kOther;
  }
}

std::string_view WithoutTrailingLineFeed(std::string_view text) {
  // One line feed goes at most; a carriage return before it would stay.
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return text;
}
