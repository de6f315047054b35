#include "foundation/utf8_cut.h"

#include <cstdint>

namespace {

bool IsContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// The sequence there, or one byte of its own when none starts there.
std::size_t CharacterLength(std::string_view bytes, std::size_t at) {
  bool cut = false;
  const std::size_t length = Utf8SequenceAt(bytes, at, cut);
  return length == 0 ? 1 : length;
}

}  // namespace

std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t at, bool& cut) {
  cut = false;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char secondMin = 0x80;
  unsigned char secondMax = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) secondMin = 0xA0;  // overlong below U+0800
    if (lead == 0xED) secondMax = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) secondMin = 0x90;  // overlong below U+10000
    if (lead == 0xF4) secondMax = 0x8F;  // above U+10FFFF
  } else {
    return 0;  // a continuation byte, C0, C1 or F5 to FF
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (at + k >= bytes.size()) {
      cut = true;
      return 0;
    }
    const unsigned char b = byte(at + k);
    if (k == 1 ? (b < secondMin || b > secondMax) : !IsContinuation(b)) return 0;
  }
  return length;
}

std::size_t Utf8CutLength(std::string_view bytes, std::size_t maxBytes) {
  if (bytes.size() <= maxBytes) return bytes.size();
  // A byte that is not a continuation byte always begins a character, since no valid sequence
  // holds one past its lead. A sequence is at most four bytes long, so only the character
  // beginning at the last such byte of the four before the limit can reach over it.
  std::size_t start = maxBytes;
  for (std::size_t back = 1; back <= 4 && back <= maxBytes; ++back) {
    if (!IsContinuation(static_cast<unsigned char>(bytes[maxBytes - back]))) {
      start = maxBytes - back;
      break;
    }
  }
  if (start == maxBytes) return maxBytes;  // only stray continuation bytes before the limit
  return start + CharacterLength(bytes, start) <= maxBytes ? maxBytes : start;
}

std::string CutUtf8(std::string_view bytes, std::size_t maxBytes) {
  return std::string(bytes.substr(0, Utf8CutLength(bytes, maxBytes)));
}

std::string AsUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    bool cut = false;
    if (const std::size_t length = Utf8SequenceAt(bytes, i, cut); length > 0) {
      out.append(bytes.substr(i, length));
      i += length;
      continue;
    }
    const auto b = static_cast<unsigned char>(bytes[i]);
    out += static_cast<char>(0xC0 | (b >> 6));
    out += static_cast<char>(0x80 | (b & 0x3F));
    ++i;
  }
  return out;
}
