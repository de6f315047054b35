#include "windows/icons_fonts.h"

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <unordered_map>

static QString iconPath(ULONG resourceId) {
  return QStringLiteral(":/windows/icons/%1.svg").arg(resourceId);
}

bool HasProgramIcon(ULONG resourceId) {
  return QFile::exists(iconPath(resourceId));
}

// Each icon is loaded once and shared by every window that shows it: a note window then costs
// no icon of its own, and nothing is left behind when it closes.
QIcon WinLoadPointer(ULONG resourceId) {
  // Never destroyed: icons outlive the application object at the end of a run.
  static auto& loaded = *new std::unordered_map<ULONG, QIcon>;
  const auto found = loaded.find(resourceId);
  if (found != loaded.end()) return found->second;
  QIcon icon = HasProgramIcon(resourceId)
                   ? QIcon(iconPath(resourceId))
                   : QApplication::style()->standardIcon(QStyle::SP_TitleBarMenuButton);
  loaded.emplace(resourceId, icon);
  return icon;
}

QIcon WindowIcon(ULONG resourceId) {
  static auto& drawn = *new std::unordered_map<ULONG, QIcon>;  // never destroyed, as above
  const auto found = drawn.find(resourceId);
  if (found != drawn.end()) return found->second;
  const QIcon scalable = WinLoadPointer(resourceId);
  QIcon icon;
  for (int pixels : {16, 32, 48}) icon.addPixmap(scalable.pixmap(pixels, pixels));
  drawn.emplace(resourceId, icon);
  return icon;
}

QFont DesktopFont(int templatePoints) {
  // The templates' sizes are relative to the system's standard 10-point dialog font.
  constexpr double kStandardPoints = 10.0;
  constexpr double kSmallest = 6.0;
  QFont font = QApplication::font();
  if (templatePoints >= kStandardPoints) return font;
  const double factor = templatePoints / kStandardPoints;
  if (font.pointSizeF() > 0)
    font.setPointSizeF(std::max(kSmallest, font.pointSizeF() * factor));
  else if (font.pixelSize() > 0)
    font.setPixelSize(std::max(1, qRound(font.pixelSize() * factor)));
  return font;
}
