#include "windows/wire_text.h"

#include <QStringDecoder>

namespace {

// The length of the well-formed UTF-8 sequence at bytes[i], 0 when none starts there; `cut` is
// set when the bytes end inside a sequence that was well formed so far.
std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t i, bool& cut) {
  cut = false;
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char lead = at(i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (i + k >= bytes.size()) {
      cut = true;
      return 0;
    }
    const unsigned char b = at(i + k);
    if (k == 1 ? (b < low || b > high) : (b & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

QString FromWire(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  std::size_t run = 0;  // start of the well-formed UTF-8 not yet taken
  const auto takeRun = [&](std::size_t end) {
    text += QString::fromUtf8(bytes.data() + run, static_cast<qsizetype>(end - run));
  };
  bool sawMultiByte = false;
  std::size_t i = 0;
  while (i < bytes.size()) {
    bool cut = false;
    const std::size_t length = Utf8SequenceAt(bytes, i, cut);
    if (length > 0) {
      sawMultiByte = sawMultiByte || length > 1;
      i += length;
      continue;
    }
    takeRun(i);
    // A character cut off at the end of UTF-8 text (a note cut to a buffer) is left out; a lone
    // lead byte at the end of text that shows no UTF-8 is a Latin-1 letter like any other.
    if (cut && (sawMultiByte || bytes.size() - i > 1)) return text;
    text += QChar(static_cast<unsigned char>(bytes[i]));  // Latin-1, byte by byte
    run = ++i;
  }
  takeRun(i);
  return text;
}

std::string ToWire(const QString& text) {
  return text.toUtf8().toStdString();
}

static bool ReordersText(char16_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QString PeerLineText(std::string_view bytes) {
  const QString text = FromWire(bytes);
  if (text.isEmpty()) return text;
  QString shown;
  shown.reserve(text.size() + 2);
  shown += QChar(0x2068);
  for (const QChar c : text) {
    if (ReordersText(c.unicode()))
      shown += QStringLiteral("<U+%1>").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    else
      shown += c;
  }
  shown += QChar(0x2069);
  return shown;
}

QString PeerSpokenText(std::string_view bytes) {
  QString spoken;
  for (const QChar c : FromWire(bytes))
    if (!ReordersText(c.unicode()) && c.category() != QChar::Other_Control) spoken += c;
  return spoken;
}
