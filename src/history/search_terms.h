#pragma once
// What the full-text index holds of a note, and what a search asks of it. unicode61 splits words
// at separators, which scripts written without spaces (Japanese, Chinese) do not have; there every
// character becomes a word of its own, and a searched run of them a phrase of those characters.
#include <string>
#include <string_view>

// The note's name and text as the index takes them.
std::string IndexedTerms(std::string_view name, std::string_view text);

// An FTS5 query matching every word of `words` (all of them, in any order). Each word is quoted,
// so nothing typed is read as query syntax; a word ending in '*', and the last word when
// lastIsPrefix is set, matches as a prefix. "" when there is no word.
std::string MatchExpression(std::string_view words, bool lastIsPrefix);
