#pragma once
// How long a note may be, in characters and in the bytes they take on the wire. The send and
// reply windows take kNoteChars characters; every buffer on the way to the peer's window is
// sized so that such a note, in any script, arrives whole.
#include <cstddef>

constexpr int kNoteChars = 2048;
// A UTF-8 character takes at most four bytes.
constexpr std::size_t kNoteTextBytes = 4 * static_cast<std::size_t>(kNoteChars);
// The "MyName" setting holds at most this many bytes.
constexpr std::size_t kNameBytes = 254;
// A host text of the address book, and a port text, as a request carries them.
constexpr std::size_t kHostBytes = 255;
constexpr std::size_t kPortTextBytes = 10;
// "%04d%s%04d%s": the longest note message this program sends. The four-digit length fields
// announce at most 9999 bytes each, so the wire allows it.
constexpr std::size_t kWireNoteBytes = 4 + kNameBytes + 4 + kNoteTextBytes;
static_assert(kNameBytes <= 9999 && kNoteTextBytes <= 9999);
// Port, 0xFF, host, 0xFF, name, 0xFF, text and the terminating zero.
constexpr std::size_t kRequestTextBytes =
    kPortTextBytes + 1 + kHostBytes + 1 + kNameBytes + 1 + kNoteTextBytes + 1;
