#pragma once
// The width a note, reply or auto-reply window needs for its title in the desktop's fonts.
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QString>

// The title bar's buttons and icon take about another 140 pixels beside the bold title text.
// Measured once per sample and font (the window thread's), not again for every window.
inline int WidthForTitle(const QString& sample) {
  static QFont measuredFont;
  static QString measuredSample;
  static int width = -1;
  const QFont font = QApplication::font();
  if (width < 0 || sample != measuredSample || font != measuredFont) {
    QFont bold = font;
    bold.setBold(true);
    width = QFontMetrics(bold).horizontalAdvance(sample) + 140;
    measuredFont = font;
    measuredSample = sample;
  }
  return width;
}
