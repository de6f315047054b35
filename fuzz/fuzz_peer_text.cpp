// Peer text as the programs show it: whatever the bytes, no control character survives into a
// terminal line, a log field or a JSON string, a note's later lines are all indented, and JSON
// decodes back to the text as UTF-8.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/peer_text.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_peer_text: %s\n", what);
  std::abort();
}

// No character of out, read as the programs read peer text, is a control (but the allowed).
void CheckNoControls(std::string_view out, bool lineEndsAllowed, bool bidiAllowed) {
  // Steps by the decoded length, so a control that takes several bytes is judged as one character
  // and the continuation bytes of a longer one are not mistaken for controls.
  for (std::size_t i = 0; i < out.size();) {
    const PeerChar c = PeerCharAt(out, i);
    const bool allowed = c.code == '\t' || (lineEndsAllowed && (c.code == '\r' || c.code == '\n'));
    if (IsControlCharacter(c.code) && !allowed) Fail("a control character is left");
    if (!bidiAllowed && IsBidiControl(c.code)) Fail("a bidirectional control is left");
    i += c.length;
  }
}

// Relies on PeerCharAt giving a byte that starts no valid sequence as a one-byte character with
// its own value: real UTF-8 needs at least two bytes for any code from 0x80 up.
bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const PeerChar c = PeerCharAt(s, i);
    if (c.length == 1 && c.code >= 0x80) return false;
    i += c.length;
  }
  return true;
}

// Three bytes are enough, as the code comes from four hex digits and cannot pass 0xFFFF. For
// example, 0x2028 gives E2 80 A8.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// A JSON string as a strict reader takes it; aborts on anything a reader would refuse.
std::string DecodeJson(std::string_view json) {
  if (json.size() < 2 || json.front() != '"' || json.back() != '"') Fail("JSON not quoted");
  std::string out;
  for (std::size_t i = 1; i + 1 < json.size(); ++i) {
    const char c = json[i];
    // Without the cast, a signed char would make every byte from 0x80 up negative and so count as
    // a control.
    if (static_cast<unsigned char>(c) < 0x20) Fail("raw control in JSON");
    if (c == '"') Fail("raw quote in JSON");
    if (c != '\\') {
      out += c;
      continue;
    }
    // Moves on to the escaped character, which must not be the closing quote: in the three
    // characters "\" i becomes 2, and 2 + 1 reaches the size.
    if (++i + 1 >= json.size()) Fail("escape at the end");
    switch (json[i]) {
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        // The four characters may still take in the closing quote here; strtoul then stops at it
        // and the check of end refuses the escape.
        if (i + 4 >= json.size()) Fail("short \\u escape");
        const std::string hex(json.substr(i + 1, 4));
        char* end = nullptr;
        const unsigned long code = std::strtoul(hex.c_str(), &end, 16);
        if (end != hex.c_str() + 4) Fail("bad \\u escape");
        AppendUtf8(out, static_cast<std::uint32_t>(code));
        // Stops on the last digit; the loop's own step goes past it.
        i += 4;
        break;
      }
      default:
        Fail("unknown escape");
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::string single = VisibleControls(bytes, LineEnds::kEscape);
  CheckNoControls(single, false, true);
  const std::string kept = VisibleControls(bytes, LineEnds::kKeep);
  CheckNoControls(kept, true, true);
  // Making a control visible may lengthen the text but never shorten it, and escaping line ends as
  // well can only add to that.
  if (kept.size() < bytes.size() || single.size() < kept.size()) Fail("bytes were dropped");

  const std::string terminal = TerminalNoteText(bytes);
  CheckNoControls(terminal, true, true);
  if (terminal.find('\r') != std::string::npos) Fail("a CR reaches the terminal");
  for (std::size_t lf = terminal.find('\n'); lf != std::string::npos;
       lf = terminal.find('\n', lf + 1)) {
    // A final line feed has no line after it to indent; an empty line in the middle still needs
    // its two spaces.
    if (lf + 1 < terminal.size() && terminal.compare(lf + 1, 2, "  ") != 0)
      Fail("a later line is not indented");
  }

  const std::string utf8 = AsUtf8(bytes);
  if (!IsUtf8(utf8)) Fail("AsUtf8 made no UTF-8");
  std::string json;
  AppendJsonString(json, bytes);
  if (!IsUtf8(json)) Fail("JSON is no UTF-8");
  // This lets a raw tab through, but DecodeJson below refuses it.
  CheckNoControls(json, false, false);
  if (json.find("\xE2\x80\xA8") != std::string::npos ||
      json.find("\xE2\x80\xA9") != std::string::npos)
    Fail("a line separator is left raw in JSON");
  // Compared with the AsUtf8 form, not the input, whose bytes need not be valid UTF-8.
  if (DecodeJson(json) != utf8) Fail("JSON does not decode to the text");
  return 0;
}
