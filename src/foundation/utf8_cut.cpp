#include "foundation/utf8_cut.h"

#include <cstdint>

namespace {

bool IsContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence that starts at `at` (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF), or 1 when the byte there begins none.
std::size_t CharacterLength(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  unsigned char secondMin = 0x80;
  unsigned char secondMax = 0xBF;
  if (lead < 0x80) return 1;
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
    return 1;  // a continuation byte, C0, C1 or F5 to FF
  }
  if (bytes.size() - at < length) return 1;
  const unsigned char second = byte(at + 1);
  if (second < secondMin || second > secondMax) return 1;
  for (std::size_t i = 2; i < length; ++i)
    if (!IsContinuation(byte(at + i))) return 1;
  return length;
}

}  // namespace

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
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  while (i < bytes.size()) {
    const unsigned char b = at(i);
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    if (b < 0x80) {
      length = 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
      minimum = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      minimum = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      minimum = 0x10000;
    }
    bool valid = length > 0 && i + length <= bytes.size();
    if (valid && length > 1) {
      std::uint32_t code = b & (0x7F >> length);
      for (std::size_t k = 1; k < length && valid; ++k) {
        valid = (at(i + k) & 0xC0) == 0x80;
        code = (code << 6) | (at(i + k) & 0x3F);
      }
      valid = valid && code >= minimum && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    }
    if (valid) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
      ++i;
    }
  }
  return out;
}
