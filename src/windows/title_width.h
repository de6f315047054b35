#pragma once
// The width a note, reply or auto-reply window needs for its title in the desktop's fonts.
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QString>

// The title bar's buttons and icon take about another 140 pixels beside the bold title text.
inline int WidthForTitle(const QString& sample) {
  QFont bold = QApplication::font();
  bold.setBold(true);
  return QFontMetrics(bold).horizontalAdvance(sample) + 140;
}
