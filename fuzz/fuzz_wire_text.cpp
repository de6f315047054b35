// The wire text the windows show, under the fuzzer: FromWire and PeerLineText on peer bytes.
// FromWire must keep every well-formed UTF-8 character and show each other byte as its Latin-1
// letter, so that its result, turned back, is the input but for a character cut off at the end.
#include <QList>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "windows/wire_text.h"

namespace {

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "fuzz_wire_text: %s\n", what);
  std::abort();
}

// Whether the bytes are well-formed UTF-8 throughout.
bool WellFormed(std::string_view bytes) {
  const QByteArray raw(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return QString::fromUtf8(raw).toUtf8() == raw && raw.indexOf('\0') < 0 &&
         !QString::fromUtf8(raw).contains(QChar::ReplacementCharacter);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const QString shown = FromWire(bytes);
  // A byte gives at most one UTF-16 unit (a four-byte character two), a Latin-1 letter at most
  // two bytes of UTF-8 again.
  if (shown.size() > static_cast<qsizetype>(size)) Broken("more text than bytes");
  if (ToWire(shown).size() > 2 * size) Broken("text grew past two bytes a byte");
  if (WellFormed(bytes) && shown != QString::fromUtf8(bytes.data(), static_cast<qsizetype>(size)))
    Broken("well-formed UTF-8 not shown as it is");
  bool ascii = true;
  for (unsigned char c : bytes) ascii = ascii && c < 0x80;
  if (ascii && shown != QString::fromLatin1(bytes.data(), static_cast<qsizetype>(size)))
    Broken("ASCII not shown as it is");

  const auto reorders = [](char16_t u) {
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
  };
  const QString line = PeerLineText(bytes);
  if (!shown.isEmpty()) {
    const bool isolated =
        line.size() >= 2 && line.startsWith(QChar(0x2068)) && line.endsWith(QChar(0x2069));
    const QString inside = isolated ? line.mid(1, line.size() - 2) : line;
    for (const QChar c : inside)
      if (reorders(c.unicode())) Broken("a direction control obeyed in a one-line text");
    bool rightToLeft = false;
    for (const char32_t c : inside.toUcs4()) {
      const QChar::Direction d = QChar::direction(c);
      rightToLeft = rightToLeft || d == QChar::DirR || d == QChar::DirAL || d == QChar::DirAN;
    }
    if (rightToLeft && !isolated) Broken("right-to-left one-line text not isolated");
  }
  for (const QChar c : PeerSpokenText(bytes))
    if (reorders(c.unicode()) || c.category() == QChar::Other_Control)
      Broken("a control or direction mark in spoken text");
  return 0;
}
