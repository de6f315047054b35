#include "windows/key_guard.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>

KeyGuard::KeyGuard(QWidget* window, int milliseconds) : QObject(window) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);  // a coarse timer may end the guard up to 5% early
  connect(&timer_, &QTimer::timeout, this, [this, window] {
    window->removeEventFilter(this);
    for (QWidget* w : window->findChildren<QWidget*>()) w->removeEventFilter(this);
    emit lifted();
  });
  window->installEventFilter(this);
  for (QWidget* w : window->findChildren<QWidget*>()) w->installEventFilter(this);
  timer_.start(milliseconds);
}

bool KeyGuard::eventFilter(QObject* watched, QEvent* event) {
  if (!active()) return false;
  switch (event->type()) {
    case QEvent::Shortcut:
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: {
      const auto* key = static_cast<QKeyEvent*>(event);
      const int k = key->key();
      // Enter, Escape and Alt combinations press buttons wherever the focus is; Space and
      // Select press the button that has it. Tab, arrows and the rest only move.
      const bool anywhere = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape ||
                            (key->modifiers() & Qt::AltModifier) != 0;
      const bool onButton = (k == Qt::Key_Space || k == Qt::Key_Select) &&
                            qobject_cast<QAbstractButton*>(watched) != nullptr;
      return anywhere || onButton;
    }
    default:
      return false;
  }
}
