#include "windows/wire_text.h"

#include <QStringDecoder>

#include "foundation/utf8_cut.h"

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
