#pragma once
// Text that came from a peer, made safe to show where a control character would act instead of
// being read: a terminal, a log line, a JSON line. Bytes are read as UTF-8 where they form a valid
// sequence, else one byte as one Latin-1 character, as the windows show them; every other
// character keeps its bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/utf8_cut.h"  // AsUtf8

// One character of peer text: its code point and the bytes it took.
struct PeerChar {
  std::uint32_t code;
  std::size_t length;
};
// The character at bytes[i] (i < bytes.size()).
PeerChar PeerCharAt(std::string_view bytes, std::size_t i);

// Whether the character can act on a terminal: C0 controls, DEL, C1 controls.
bool IsControlCharacter(std::uint32_t code);
// Whether it reorders what a reader sees: the bidirectional formatting characters and marks.
bool IsBidiControl(std::uint32_t code);

enum class LineEnds { kKeep, kEscape };

// Every control character shown as a visible escape: "\x1b" for C0 and DEL, "\u009b" for C1.
// TAB stays; CR and LF stay when kept. Bidirectional characters stay (the windows show them by
// their code; a log keeps a name's bytes).
std::string VisibleControls(std::string_view bytes, LineEnds lineEnds);

// A note's text for a terminal: visible controls, each line end (CR LF, LF or CR) one LF, and each
// line after the first indented by two spaces so that none can pass for a header.
std::string TerminalNoteText(std::string_view bytes);

// The bytes as a JSON string, quotes included, appended to out: UTF-8 as AsUtf8 makes it, with
// every control character (C0, DEL, C1, bidirectional) and the line and paragraph separators as
// \u escapes.
void AppendJsonString(std::string& out, std::string_view bytes);
