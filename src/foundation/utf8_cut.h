#pragma once
// Cutting text to a byte limit without splitting a character: the one rule for every buffer of
// fixed capacity that takes outside or typed text.
//
// The text is read as UTF-8. A byte that does not begin a valid UTF-8 sequence (a stray
// continuation byte, a Latin-1 letter, a truncated or overlong sequence) counts as one character
// of its own. The cut goes after the last whole character that fits in maxBytes; nothing before
// the cut is ever dropped.
#include <cstddef>
#include <string>
#include <string_view>

// The one sequence rule (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF):
// the length of the valid UTF-8 sequence at bytes[at], 0 when none starts there; `cut` is set
// when the bytes end inside a sequence that was valid so far. The cut below, the wire text the
// windows show and the tools all read UTF-8 by it.
std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t at, bool& cut);

// The length of the longest prefix of bytes, at most maxBytes, that ends on a character boundary.
std::size_t Utf8CutLength(std::string_view bytes, std::size_t maxBytes);

// That prefix as a string. Callers with a buffer of capacity N (terminating zero included) pass
// N - 1.
std::string CutUtf8(std::string_view bytes, std::size_t maxBytes);

// The bytes as UTF-8: valid UTF-8 sequences as they are, every other byte read as Latin-1.
std::string AsUtf8(std::string_view bytes);
