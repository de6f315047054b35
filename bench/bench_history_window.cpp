// The History window's opening with 100,000 notes in the database: from the call to the first
// page of the list laid out and painted (offscreen), the first time and the median of later ones.
#include <QApplication>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "foundation/settings.h"
#include "foundation/startup.h"
#include "history_corpus.h"
#include "support/support.h"
#include "windows/history_window.h"

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  using Clock = std::chrono::steady_clock;
  constexpr int kNotes = 100'000;
  constexpr int kOpens = 21;
  TempDir dir;
  const std::string path = dir.file("history.sqlite");
  if (!WriteCorpus(path, kNotes)) return 1;
  gHistoryFile.set(path);
  gHistory.set("Yes");

  std::vector<double> times;
  for (int i = 0; i < kOpens; ++i) {
    const auto start = Clock::now();
    HistoryWindow* w = HistoryWindow::Open();
    w->findChild<QTableView*>()->repaint();
    QCoreApplication::processEvents();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (w->model()->rowCount() != kNotes)
      std::printf("  (%d rows listed)\n", w->model()->rowCount());
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  const double first = times.front();
  std::sort(times.begin() + 1, times.end());
  std::printf("bench_history_window: opening the History window over %d notes (offscreen)\n",
              kNotes);
  std::printf("  first opening:           %7.1f ms (goal < 100 ms)\n", first);
  std::printf("  median of %d openings:   %7.1f ms\n", kOpens - 1, times[times.size() / 2]);
  return 0;
}
