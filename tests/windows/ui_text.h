#pragma once
// A control's text as it shows: without the '&' that marks its mnemonic ("&&" shows as "&").
#include <QString>

inline QString Shown(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}
