/*
 * Prepares text for the full-text index and turns typed words into a query on it. Both go through
 * Spaced(), so indexed text and searched words are cut at the same characters; changing one side
 * alone would leave notes unfound. Text is walked by code point, but its bytes are copied as they
 * are, invalid ones included.
 */
#include "history/search_terms.h"

#include <cstdint>
#include <vector>

namespace {

// Decodes one UTF-8 sequence at text[pos]; an invalid byte reads as itself (Latin-1).
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
  const auto b = static_cast<unsigned char>(text[pos]);
  const int extra = b >= 0xF8 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 ? 1 : 0;
  // A sequence cut off by the end of the text also falls back to one byte, so pos always advances
  // and the caller's loop ends.
  if (extra == 0 || pos + extra >= text.size()) {
    ++pos;
    return b;
  }
  // The mask keeps the lead byte's payload bits: E3 81 82 starts as 3, becomes 0xC1, then 0x3042.
  char32_t cp = b & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    const auto c = static_cast<unsigned char>(text[pos + i]);
    // Only the lead byte is consumed, so the byte that broke the sequence is read afresh as a
    // possible start.
    if ((c & 0xC0) != 0x80) {
      ++pos;
      return b;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  pos += extra + 1;
  return cp;
}

bool WrittenWithoutSpaces(char32_t cp) {
  return (cp >= 0x3040 && cp <= 0x30FF) ||    // hiragana, katakana
         (cp >= 0x3400 && cp <= 0x4DBF) ||    // CJK extension A
         (cp >= 0x4E00 && cp <= 0x9FFF) ||    // CJK unified ideographs
         (cp >= 0xF900 && cp <= 0xFAFF) ||    // CJK compatibility ideographs
         (cp >= 0xFF66 && cp <= 0xFF9F) ||    // half-width katakana
         (cp >= 0x20000 && cp <= 0x2FFFF) ||  // CJK extensions B and later
         (cp >= 0xE00 && cp <= 0xE7F);        // Thai
}

// Every character of a script without spaces stands alone between blanks.
std::string Spaced(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const char32_t cp = NextCodePoint(text, pos);
    if (WrittenWithoutSpaces(cp)) {
      out += ' ';
      out.append(text.substr(start, pos - start));
      out += ' ';
    } else {
      out.append(text.substr(start, pos - start));
    }
  }
  return out;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string IndexedTerms(std::string_view name, std::string_view text) {
  std::string terms = Spaced(name);
  terms += '\n';
  terms += Spaced(text);
  return terms;
}

std::string MatchExpression(std::string_view words, bool lastIsPrefix) {
  std::vector<std::string_view> list;
  std::size_t pos = 0;
  while (pos < words.size()) {
    while (pos < words.size() && IsBlank(words[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < words.size() && !IsBlank(words[pos])) ++pos;
    if (pos > start) list.push_back(words.substr(start, pos - start));
  }
  std::string expression;
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string_view word = list[i];
    bool prefix = lastIsPrefix && i + 1 == list.size();
    while (!word.empty() && word.back() == '*') {
      word.remove_suffix(1);
      prefix = true;
    }
    // A word of asterisks alone has nothing left to match and would add an empty phrase.
    if (word.empty()) continue;
    std::string quoted = "\"";
    for (const char c : Spaced(word)) {
      // FTS5 escapes a quote within a string by doubling it: a"b goes out as "a""b".
      if (c == '"') quoted += '"';
      quoted += c;
    }
    quoted += '"';
    // Tested on the expression rather than on i, since earlier words may have been dropped.
    if (!expression.empty()) expression += " AND ";
    expression += quoted;
    if (prefix) expression += '*';
  }
  return expression;
}
