#pragma once
// The note message on the wire, "%04d%s%04d%s": name length, name, text length, text. Composed
// by the sender, framed and read apart by the receive service, and used so by the tools and the
// tests; nothing else spells it out.
#include <cstddef>
#include <string>
#include <string_view>

#include "network/note_limits.h"

// Each length field is four decimal digits.
constexpr std::size_t kNoteLengthFieldBytes = 4;
// The name is taken into a buffer of this size (with its terminator).
constexpr std::size_t kNoteNameCapacity = 512;
static_assert(kNoteNameCapacity - 1 >= kNameBytes, "a name this program sends arrives whole");

// The message for a name and a text, as the sender writes it. A length above 9999 takes more
// digits, as the C library's "%04d" does.
std::string ComposeNoteMessage(std::string_view name, std::string_view text);

struct NoteMessage {
  std::string name;
  std::string text;
};

// The sender name and note text as received. The name length is read from the first four bytes
// as a decimal number (leading blanks, a sign, then digits; a negative value counts as 0), the
// name is cut to the data and to 511 bytes, the text length field is skipped unread and the
// text runs from there to the end of the data.
NoteMessage ParseNoteMessage(std::string_view data);

// Framing of the bytes of a connection, `have` of them gathered, into a buffer of `capacity`:
// the length the note needs before more can be said about it (the end of the next length field
// while one is still coming, then the whole announced note, cut to the capacity); 0 once the
// data shows malformed fields: what came is the note.
std::size_t NoteBytesWanted(const char* buf, std::size_t have, std::size_t capacity);

// The whole length the note's fields announce, once both are in and well formed; else 0.
std::size_t AnnouncedNoteBytes(const char* buf, std::size_t have);
