#include "windows/status_lines.h"

#include <QEvent>
#include <QListWidget>
#include <QTimer>
#include <algorithm>

StatusLines::StatusLines(QListWidget* list, int linesInView)
    : QObject(list), list_(list), timer_(new QTimer(this)), linesInView_(linesInView) {
  setObjectName(QStringLiteral("statusLines"));
  // One line of text each, cut at the right: the first line's size holds for all of them.
  list_->setUniformItemSizes(true);
  timer_->setSingleShot(true);
  timer_->setInterval(0);
  connect(timer_, &QTimer::timeout, this, &StatusLines::scroll);
  // The list comes into view by its window being shown or resized (the canvas moves with it).
  list_->window()->installEventFilter(this);
}

StatusLines* StatusLines::of(QListWidget* list) {
  return list ? list->findChild<StatusLines*>(QStringLiteral("statusLines"),
                                              Qt::FindDirectChildrenOnly)
              : nullptr;
}

void StatusLines::add(const QString& text, long limit) {
  if (!text.isEmpty()) list_->addItem(text);
  if (list_->count() > limit) delete list_->takeItem(0);
  pending_ = true;
  if (!timer_->isActive()) timer_->start();
}

bool StatusLines::eventFilter(QObject*, QEvent* e) {
  if (pending_ && !timer_->isActive() &&
      (e->type() == QEvent::Show || e->type() == QEvent::Resize ||
       e->type() == QEvent::WindowStateChange))
    timer_->start();
  return false;
}

bool StatusLines::listInView() const {
  const QWidget* window = list_->window();
  if (!list_->isVisible() || window->isMinimized()) return false;
  const QRect r(list_->mapTo(window, QPoint(0, 0)), list_->size());
  return window->rect().intersects(r);
}

void StatusLines::scroll() {
  if (!pending_ || !listInView()) return;  // done when the window next shows the list
  pending_ = false;
  const int top = std::max(0, list_->count() - linesInView_);
  if (QListWidgetItem* item = list_->item(top))
    list_->scrollToItem(item, QAbstractItemView::PositionAtTop);
}
