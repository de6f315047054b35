// Cutting text to a byte limit: whole characters only, a byte that begins no valid UTF-8
// sequence counts as one character, and nothing before the cut is lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/utf8_cut.h"

namespace {

// One row of the table: cutting in at max bytes must give out. The size of out is also the
// expected length, so a row states both results at once.
struct Cut {
  const char* what;
  std::string in;
  std::size_t max;
  std::string out;
};

// Three and four bytes long. In "a" + kEuro + "b" the euro ends at byte 4, so limits 2 and 3 leave
// "a" and limit 4 keeps it whole.
const std::string kEuro = "\xE2\x82\xAC";
const std::string kSmile = "\xF0\x9F\x98\x80";

TEST(Utf8Cut, Cases) {
  // A hex escape in a literal takes in as many hex digits as follow it, so "\xE2\x82" and "abc"
  // are separate literals; joined, the letters would become part of the escape.
  const std::vector<Cut> cuts = {
      {"ASCII that fits", "abc", 5, "abc"},
      {"ASCII at its limit", "abc", 3, "abc"},
      {"ASCII cut", "abcdef", 3, "abc"},
      {"empty", "", 3, ""},
      {"2-byte split", "ab\xC3\xA9", 3, "ab"},
      {"2-byte whole", "ab\xC3\xA9z", 4, "ab\xC3\xA9"},
      {"3-byte split after its lead", "a" + kEuro + "b", 2, "a"},
      {"3-byte split before its last", "a" + kEuro + "b", 3, "a"},
      {"3-byte whole", "a" + kEuro + "b", 4, "a" + kEuro},
      {"4-byte split", "a" + kSmile, 4, "a"},
      {"4-byte whole", "a" + kSmile + "b", 5, "a" + kSmile},
      {"second 4-byte split", kSmile + kSmile, 7, kSmile},
      {"Latin-1 degrees after x", "x\xB0\xB0\xB0\xB0", 3, "x\xB0\xB0"},
      {"Latin-1 letter before a blank", "caf\xE9 ok", 4, "caf\xE9"},
      {"Latin-1 letter alone", "\xE9t\xE9", 1, "\xE9"},
      {"stray continuation after ASCII", "a\x80\x80\x80", 2, "a\x80"},
      {"only stray continuations", "\x80\x80\x80\x80\x80\x80", 5, "\x80\x80\x80\x80\x80"},
      {"continuations after a whole character", "\xC3\xA9\x80\x80\x80\x80\x80", 6,
       "\xC3\xA9\x80\x80\x80\x80"},
      {"truncated lead before ASCII",
       "\xE2\x82"
       "abc",
       1, "\xE2"},
      {"truncated sequence kept bytewise",
       "\xE2\x82"
       "abc",
       2, "\xE2\x82"},
      {"overlong 2-byte",
       "\xC0\xAF"
       "x",
       1, "\xC0"},
      {"overlong 3-byte", "\xE0\x80\xAF", 2, "\xE0\x80"},
      {"surrogate", "\xED\xA0\x80", 2, "\xED\xA0"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 3, "\xF4\x90\x80"},
      {"F5 lead", "\xF5\x80\x80\x80", 1, "\xF5"},
      {"capacity 0", "abc", 0, ""},
      {"capacity 0, empty", "", 0, ""},
      {"capacity 1, 2-byte", "\xC3\xA9", 1, ""},
      {"capacity 1, ASCII", "ab", 1, "a"},
      {"capacity 1, Latin-1", "\xB0\xB0", 1, "\xB0"},
  };
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CutUtf8(c.in, c.max), c.out);
    EXPECT_EQ(Utf8CutLength(c.in, c.max), c.out.size());
  }
}

// An independent reading of the rule: walk the text from its start, character by character,
// and keep every character that ends within the limit.
std::size_t Decoded(const std::string& s, std::size_t at) {
  // Read as unsigned, so that bytes from 0x80 up do not turn negative where char is signed.
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  for (std::size_t length = 4; length >= 2; --length) {
    if (at + length > s.size()) continue;
    const unsigned leadBits = length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07;
    const unsigned leadMark = length == 2 ? 0xC0 : length == 3 ? 0xE0 : 0xF0;
    // Only the marker bits are compared here. F5 passes as a 4-byte lead, and F5 80 80 80 is
    // refused further down because it decodes to 0x140000.
    if ((b(at) & ~leadBits & 0xFF) != leadMark) continue;
    char32_t code = b(at) & leadBits;
    bool ok = true;
    for (std::size_t i = 1; i < length; ++i) {
      ok = ok && (b(at + i) & 0xC0) == 0x80;
      // For E2 82 AC the code grows from 0x2 to 0x82 to 0x20AC.
      code = (code << 6) | (b(at + i) & 0x3F);
    }
    // Overlong forms fail here: C0 AF decodes to 0x2F, which needs one byte, not two.
    const std::size_t shortest = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    if (ok && shortest == length && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
      return length;
  }
  return 1;
}

// The result never exceeds max or the size of s. With "a" + kEuro and max 3, the euro would end at
// 4, so the walk stops at 1.
std::size_t WalkedCut(const std::string& s, std::size_t max) {
  std::size_t at = 0;
  while (at < s.size()) {
    const std::size_t next = at + Decoded(s, at);
    if (next > max) break;
    at = next;
  }
  return at;
}

TEST(Utf8Cut, AgreesWithAWalkFromTheStart) {
  // Every text of up to five bytes over bytes that play each part in UTF-8, at every limit.
  const unsigned char alphabet[] = {'a',  0x80, 0xA0, 0x8F, 0xBF, 0xC3, 0xC0,
                                    0xE0, 0xE2, 0xED, 0xF0, 0xF4, 0xF5, 0xFF};
  const std::size_t n = sizeof alphabet;
  std::size_t checked = 0;
  for (std::size_t length = 0; length <= 5; ++length) {
    std::size_t count = 1;
    for (std::size_t i = 0; i < length; ++i) count *= n;
    // k is read as a number in base n whose digits pick the bytes, so each text of this length
    // comes up exactly once.
    for (std::size_t k = 0; k < count; ++k) {
      std::string s;
      for (std::size_t i = 0, v = k; i < length; ++i, v /= n)
        s += static_cast<char>(alphabet[v % n]);
      for (std::size_t max = 0; max <= length + 1; ++max) {
        ASSERT_EQ(Utf8CutLength(s, max), WalkedCut(s, max))
            << testing::PrintToString(s) << " max " << max;
        ++checked;
      }
    }
  }
  // Guards against loops that end early: lengths 0 to 4 give 245044 checks, so the floor is passed
  // only if length 5 runs too.
  EXPECT_GT(checked, 500000u);
}

}  // namespace
