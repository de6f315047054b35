/*
 * Decodes bytes as UTF-8 one character at a time and renders them for logs, terminals and JSON.
 * PeerCharAt is the shared step: VisibleControls and AppendJsonString advance by the length it
 * returns, which is at least 1, so malformed input cannot stall them. TerminalNoteText works on
 * the output of VisibleControls.
 */
#include "foundation/peer_text.h"

#include <cstdio>

#include "foundation/utf8_cut.h"

// `i` must be below bytes.size(), as the first byte is read unchecked.
PeerChar PeerCharAt(std::string_view bytes, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char b = at(i);
  std::size_t length = 0;
  std::uint32_t minimum = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
    minimum = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    minimum = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    minimum = 0x10000;
  }
  // Malformed or truncated input yields the single byte as its own code, so a stray 0x9B still
  // counts as a control character.
  if (length == 0 || i + length > bytes.size()) return {b, 1};
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2 82 AC
  // gives 2, then 0x82, then 0x20AC.
  std::uint32_t code = b & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((at(i + k) & 0xC0) != 0x80) return {b, 1};
    code = (code << 6) | (at(i + k) & 0x3F);
  }
  // The minimum rejects overlong forms such as E0 80 80, which would decode to 0.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {b, 1};
  return {code, length};
}

bool IsControlCharacter(std::uint32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

bool IsBidiControl(std::uint32_t code) {
  return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
         (code >= 0x2066 && code <= 0x2069);
}

namespace {

void AppendEscape(std::string& out, std::uint32_t code) {
  char text[16];
  if (code < 0x80)
    std::snprintf(text, sizeof text, "\\x%02x", static_cast<unsigned>(code));
  else
    std::snprintf(text, sizeof text, "\\u%04x", static_cast<unsigned>(code));
  out += text;
}

}  // namespace

std::string VisibleControls(std::string_view bytes, LineEnds lineEnds) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const PeerChar c = PeerCharAt(bytes, i);
    const bool kept =
        c.code == '\t' || (lineEnds == LineEnds::kKeep && (c.code == '\r' || c.code == '\n'));
    if (IsControlCharacter(c.code) && !kept)
      AppendEscape(out, c.code);
    else
      out.append(bytes.substr(i, c.length));
    i += c.length;
  }
  return out;
}

std::string TerminalNoteText(std::string_view bytes) {
  // Escaping comes first, so the loop below has just line breaks left to handle.
  const std::string visible = VisibleControls(bytes, LineEnds::kKeep);
  std::string out;
  out.reserve(visible.size() + 16);
  for (std::size_t i = 0; i < visible.size(); ++i) {
    const char c = visible[i];
    if (c != '\r' && c != '\n') {
      out += c;
      continue;
    }
    // CR LF counts as one break, and a lone CR also becomes a newline.
    if (c == '\r' && i + 1 < visible.size() && visible[i + 1] == '\n') ++i;
    out += '\n';
    // Continuation lines are indented, so "a\r\nb" gives "a\n  b"; a final break adds no trailing
    // blanks.
    if (i + 1 < visible.size()) out += "  ";
  }
  return out;
}

void AppendJsonString(std::string& out, std::string_view bytes) {
  const std::string text = AsUtf8(bytes);
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const PeerChar c = PeerCharAt(text, i);
    switch (c.code) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // JSON permits bidi controls and the separators U+2028 and U+2029 unescaped, but they can
        // reorder or break the displayed text. Each code escaped here fits four hex digits, so the
        // 8-byte buffer suffices.
        if (IsControlCharacter(c.code) || IsBidiControl(c.code) || c.code == 0x2028 ||
            c.code == 0x2029) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c.code));
          out += escaped;
        } else {
          out.append(text, i, c.length);
        }
    }
    i += c.length;
  }
  out += '"';
}
