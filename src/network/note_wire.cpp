/*
 * Writes the note message and reads it back. Framing and parsing differ in strictness:
 * NoteBytesWanted and AnnouncedNoteBytes accept only digits in a length field, while
 * ParseNoteMessage makes what it can of any data, since a note also counts as complete when its
 * fields are malformed.
 */
#include "network/note_wire.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string_view UpToZero(std::string_view bytes) {
  const std::size_t zero = bytes.find('\0');
  return zero == std::string_view::npos ? bytes : bytes.substr(0, zero);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The C library's decimal conversion over a field: leading blanks, a sign, then digits up to
// the first non-digit.
long DecimalField(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && IsBlank(field[i])) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    ++i;
  }
  // The caller passes at most four bytes, so the value cannot overflow.
  long value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
    value = value * 10 + (field[i] - '0');
  return negative ? -value : value;
}

void AppendField(std::string& wire, std::string_view bytes) {
  char length[24];
  // The length counts bytes, not characters: "Ann" gives "0003", and a two-byte UTF-8 letter
  // counts as 2.
  std::snprintf(length, sizeof length, "%04zu", bytes.size());
  wire += length;
  wire += bytes;
}

// The receive side reads a length field only when all four bytes are digits.
bool AllDigits(const char* p, std::size_t n) {
  // An empty range passes, so a length field that has not begun to arrive is not taken as
  // malformed.
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] < '0' || p[i] > '9') return false;
  return true;
}

std::size_t FieldValue(const char* p) {
  std::size_t v = 0;
  for (std::size_t i = 0; i < kNoteLengthFieldBytes; ++i)
    v = v * 10 + static_cast<std::size_t>(p[i] - '0');
  return v;
}

}  // namespace

std::string ComposeNoteMessage(std::string_view name, std::string_view text) {
  std::string wire;
  wire.reserve(2 * kNoteLengthFieldBytes + name.size() + text.size());
  AppendField(wire, name);
  AppendField(wire, text);
  return wire;
}

NoteMessage ParseNoteMessage(std::string_view data) {
  NoteMessage note;
  long nameLength = DecimalField(UpToZero(data.substr(0, kNoteLengthFieldBytes)));
  if (nameLength < 0) nameLength = 0;
  const std::size_t nameStart = kNoteLengthFieldBytes;
  std::size_t take = static_cast<std::size_t>(nameLength);
  // Only the copied name is cut. The text start below uses the full announced length: with "0600"
  // the name keeps 511 bytes and the text still starts at 608.
  if (take > kNoteNameCapacity - 1) take = kNoteNameCapacity - 1;
  // The size checks here and below are needed because substr throws when its start lies past the
  // end.
  if (data.size() > nameStart) note.name = UpToZero(data.substr(nameStart, take));
  // The text length field is not read: the text runs to the end of what was received.
  const std::size_t textStart =
      nameStart + static_cast<std::size_t>(nameLength) + kNoteLengthFieldBytes;
  if (textStart < data.size()) note.text = UpToZero(data.substr(textStart));
  return note;
}

// For "0003Ann0005Hello" the answer is 4 while fewer than four bytes are in, then 11, the end of
// the second length field, and 16 once that field has come.
std::size_t NoteBytesWanted(const char* buf, std::size_t have, std::size_t capacity) {
  if (!AllDigits(buf, std::min(have, kNoteLengthFieldBytes))) return 0;
  if (have < kNoteLengthFieldBytes) return kNoteLengthFieldBytes;
  const std::size_t secondField = kNoteLengthFieldBytes + FieldValue(buf);
  // A second length field that cannot fit in the buffer could never be read, so waiting for it
  // would be useless.
  if (secondField + kNoteLengthFieldBytes > capacity) return 0;
  const std::size_t seen = have > secondField ? have - secondField : 0;
  if (!AllDigits(buf + secondField, std::min(seen, kNoteLengthFieldBytes))) return 0;
  if (seen < kNoteLengthFieldBytes) return secondField + kNoteLengthFieldBytes;
  const std::size_t total = secondField + kNoteLengthFieldBytes + FieldValue(buf + secondField);
  return std::min(total, capacity);
}

std::size_t AnnouncedNoteBytes(const char* buf, std::size_t have) {
  // The count is tested before the digits, so bytes not yet received are not read. The result is
  // not cut to a capacity, which lets NoteReader work out the excess.
  if (have < kNoteLengthFieldBytes || !AllDigits(buf, kNoteLengthFieldBytes)) return 0;
  const std::size_t secondField = kNoteLengthFieldBytes + FieldValue(buf);
  if (have < secondField + kNoteLengthFieldBytes ||
      !AllDigits(buf + secondField, kNoteLengthFieldBytes))
    return 0;
  return secondField + kNoteLengthFieldBytes + FieldValue(buf + secondField);
}
