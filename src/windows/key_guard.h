#pragma once
// Keeps keys meant for another program from pressing the buttons of a window that has just
// popped up: for a while after it appears, Enter, Escape, Alt combinations, shortcuts and keys
// aimed at its buttons go nowhere. Keys for the text (Space scrolls, arrows) still work.
#include <QObject>
#include <QTimer>

class QWidget;

class KeyGuard : public QObject {
  Q_OBJECT
 public:
  // Guards `window` and every widget in it for `milliseconds` from now.
  KeyGuard(QWidget* window, int milliseconds);
  bool active() const { return timer_.isActive(); }

 signals:
  void lifted();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTimer timer_;
};

// How long a new note window ignores keys for its buttons.
constexpr int kNoteKeyGuardMs = 1500;
