#include "windows/waiting_mark.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPainter>
#include <QPixmap>

QIcon WaitingMark() {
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

QString WaitingTip(std::int64_t nextTryMs) {
  const QString waiting = QCoreApplication::translate("Waiting", "Waiting");
  if (nextTryMs <= 0) return waiting;
  const QString at = QDateTime::fromMSecsSinceEpoch(nextTryMs).toString(QStringLiteral("HH:mm:ss"));
  return QCoreApplication::translate("Waiting", "Waiting - next try at %1").arg(at);
}
