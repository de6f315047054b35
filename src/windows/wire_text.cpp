#include "windows/wire_text.h"

#include <QGuiApplication>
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

// Whether a peer's text could lay out otherwise in an isolate than without one: it holds a
// right-to-left character, or the windows run right to left. Text of left-to-right letters,
// digits and neutrals in a left-to-right window resolves to the same order either way, and the
// marks would cost every such line a fallback font (the usual fonts draw no glyph for them),
// taller than the text and shaped apart from it.
static bool NeedsIsolate(const QString& text) {
  if (QGuiApplication::layoutDirection() == Qt::RightToLeft) return true;
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
      ++i;
    }
    switch (QChar::direction(c)) {
      case QChar::DirR:
      case QChar::DirAL:
      case QChar::DirAN:
        return true;
      default:
        break;
    }
  }
  return false;
}

QString PeerLineText(std::string_view bytes) {
  const QString text = FromWire(bytes);
  if (text.isEmpty()) return text;
  QString shown;
  shown.reserve(text.size() + 2);
  for (const QChar c : text) {
    if (ReordersText(c.unicode()))
      shown += QStringLiteral("<U+%1>").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    else
      shown += c;
  }
  if (NeedsIsolate(shown)) shown = QChar(0x2068) + shown + QChar(0x2069);
  return shown;
}

QString PeerSpokenText(std::string_view bytes) {
  QString spoken;
  for (const QChar c : FromWire(bytes))
    if (!ReordersText(c.unicode()) && c.category() != QChar::Other_Control) spoken += c;
  return spoken;
}
