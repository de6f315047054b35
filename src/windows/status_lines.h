#pragma once
// The main window's status list: lines appended at the cost of one line. All lines share one
// height, and the list scrolls to its newest lines at most once per event-loop turn and only
// while the window shows it, so a burst of status events does not lay out every line again
// for each event.
#include <QObject>

class QListWidget;
class QTimer;

class StatusLines : public QObject {
 public:
  StatusLines(QListWidget* list, int linesInView);

  // Appends `text` unless it is empty, then takes out the oldest line when there are more than
  // `limit` (one line per call), and asks for the newest lines to be brought into view.
  void add(const QString& text, long limit);

  // The one that belongs to `list`, or null.
  static StatusLines* of(QListWidget* list);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  bool listInView() const;
  void scroll();

  QListWidget* list_;
  QTimer* timer_;
  int linesInView_;
  bool pending_ = false;
};
