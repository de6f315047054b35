/*
 * Draws the clock icon for a waiting note and words what is said of its wait, delivery or failure.
 * The icon is kept after the first call. The texts are composed anew at each call, from translated
 * patterns and the names and times passed in.
 */
#include "windows/waiting_mark.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

QIcon WaitingMark() {
  // Built at the first call, which must come after the application object exists, since pixmaps
  // need it.
  static const QIcon icon = [] {
    QIcon made;
    for (const int size : {16, 24, 32}) {
      QPixmap pixmap(size, size);
      pixmap.fill(Qt::transparent);
      QPainter painter(&pixmap);
      painter.setRenderHint(QPainter::Antialiasing);
      const qreal pen = size / 12.0;
      painter.setPen(QPen(QColor(0x20, 0x50, 0xa0), pen));
      painter.setBrush(QColor(0xf4, 0xf8, 0xff));
      // Inset by a whole pen, so the outline, reaching half a pen beyond the face, is not clipped.
      const QRectF face(pen, pen, size - 2 * pen, size - 2 * pen);
      painter.drawEllipse(face);
      const QPointF centre = face.center();
      painter.drawLine(centre, QPointF(centre.x(), face.top() + size * 0.2));     // twelve
      painter.drawLine(centre, QPointF(face.right() - size * 0.22, centre.y()));  // three
      painter.end();
      made.addPixmap(pixmap);
    }
    return made;
  }();
  return icon;
}

QString DeliveredText(const QString& name, std::int64_t writtenMs, std::int64_t deliveredMs) {
  // A delivery time before the writing time counts as zero. 8,040,000 ms give 134 minutes: 0 days,
  // 2 hours, 14 minutes.
  const std::int64_t minutes = std::max<std::int64_t>(0, deliveredMs - writtenMs) / 60000;
  const std::int64_t days = minutes / (24 * 60), hours = minutes / 60 % 24, mins = minutes % 60;
  QString ago;
  if (days > 0)
    ago = QStringLiteral("%1 d %2 h").arg(days).arg(hours);
  else if (hours > 0)
    ago = QStringLiteral("%1 h %2 min").arg(hours).arg(mins);
  else if (mins > 0)
    ago = QStringLiteral("%1 min").arg(mins);
  else
    return QCoreApplication::translate("Waiting", "Delivered to %1, written less than a minute ago")
        .arg(name);
  // Both go in at once, so a "%2" within the name stays as it is.
  return QCoreApplication::translate("Waiting", "Delivered to %1, written %2 ago").arg(name, ago);
}

QString GaveUpText(const QString& name, const QString& why) {
  return QCoreApplication::translate("Waiting", "Not delivered to %1: %2").arg(name, why);
}

QString WaitingTip(std::int64_t nextTryMs) {
  const QString waiting = QCoreApplication::translate("Waiting", "Waiting");
  if (nextTryMs <= 0) return waiting;
  const QString at = QDateTime::fromMSecsSinceEpoch(nextTryMs).toString(QStringLiteral("HH:mm:ss"));
  return QCoreApplication::translate("Waiting", "Waiting - next try at %1").arg(at);
}
