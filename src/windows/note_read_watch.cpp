/*
 * Marks a history row read once: window activation, the key guard's lifting and one queued check
 * all lead to the same test.
 */
#include "windows/note_read_watch.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "history/note_history.h"
#include "windows/key_guard.h"

namespace {

class NoteReadWatch : public QObject {
 public:
  NoteReadWatch(QWidget* note, std::int64_t row) : QObject(note), note_(note), row_(row) {
    note->installEventFilter(this);
    if (KeyGuard* guard = note->findChild<KeyGuard*>())
      connect(guard, &KeyGuard::lifted, this, [this] { check(); });
    // Covers a window that is already active and has no guard, where neither other trigger would
    // come.
    QTimer::singleShot(0, this, [this] { check(); });
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) check();
    return false;
  }

 private:
  void check() {
    if (row_ == 0 || !note_->isActiveWindow()) return;
    const KeyGuard* guard = note_->findChild<KeyGuard*>();
    if (guard != nullptr && guard->active()) return;
    MarkHistoryRowRead(row_);
    // Zero means done, so a later lifted signal returns at once.
    row_ = 0;
    note_->removeEventFilter(this);
  }

  QWidget* note_;
  std::int64_t row_;
};

}  // namespace

void WatchNoteRead(QWidget* note, std::int64_t row) {
  // The note, as QObject parent, deletes the watch.
  if (note != nullptr && row != 0) new NoteReadWatch(note, row);
}
