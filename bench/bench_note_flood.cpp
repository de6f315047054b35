// A flood of notes from many addresses against the running program (offscreen, in this
// process: its main window, receive service, history and note windows): 2,000 notes from 1,000
// loopback addresses (127.1.x.y), then a note from a person of the address book. Prints the
// resident memory the flood added against what the bounded windows and the history's rows
// account for, the longest the window thread went without a turn, and the time from closing a
// note window until the known person's note shows. BENCH_MAX_WINDOWS sets "MaxNoteWindows".
#include <arpa/inet.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "foundation/log.h"
#include "foundation/profile.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "history/history_db.h"
#include "history/note_history.h"
#include "support/support.h"
#include "windows/dialog.h"
#include "windows/note_arrivals.h"
#include "windows/services.h"
#include "windows/window_table.h"
#include "wiring.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kAddresses = 1000;
constexpr int kNotesEach = 2;
constexpr int kClients = 8;
constexpr char kKnownHost[] = "127.0.9.9";

std::string AddressOf(int i) {
  return "127.1." + std::to_string(i / 200) + "." + std::to_string(i % 200 + 1);
}

bool SendFrom(const std::string& from, unsigned short port, const std::string& bytes) {
  return SendNoteFrom(port, inet_addr(from.c_str()), bytes);
}

int NoteWindows() {
  int n = 0;
  for (Dialog* d : LiveDialogs())
    if (d->id() == ID_JOTPIN && !d->destroyed()) ++n;
  return n;
}

Dialog* NoteWindowTitled(const QString& start) {
  for (Dialog* d : LiveDialogs())
    if (d->id() == ID_JOTPIN && !d->destroyed() && d->windowTitle().startsWith(start)) return d;
  return nullptr;
}

// Runs the window loop until `done` or the bound.
template <class Done>
bool RunUntil(Done done, std::chrono::seconds bound = std::chrono::seconds(300)) {
  const auto end = Clock::now() + bound;
  while (!done()) {
    if (Clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString() + "/";
  const unsigned short port = FreeLoopbackPort();
  WriteBenchProfile(folder, port, /*debugLog=*/true);
  if (const char* bound = std::getenv("BENCH_MAX_WINDOWS")) PutString(S_MAXNOTEWINDOWS, bound);
  PutString(S_HISTORY, "Yes");
  PutStringN("Name0001", "Kim");
  PutStringN("Host0001", kKnownHost);
  PutStringN("NameCount", "1");
  LoadSettings();
  ResetLogState();
  const std::string history = folder + "history.db";
  gHistoryFile.set(history);

  QApplication app(argc, argv);
  WireLayers();
  QApplication::setQuitOnLastWindowClosed(false);
  const HWND main = OpenMain();
  const std::string ready = "UserStatus: 17 [" + std::to_string(port) + "]";
  if (!RunUntil(
          [&] { return ReadFileBytes(folder + "JOTPIN2.DBG").find(ready) != std::string::npos; })) {
    std::printf("bench_note_flood: the program does not listen\n");
    return 1;
  }
  auto reader = HistoryDb::openReader(history, nullptr);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  const long rssBefore = RssKb();

  // The window thread's turns: the longest gap between ticks of a 10 ms timer.
  QElapsedTimer sinceTick;
  qint64 longestGap = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (sinceTick.isValid()) longestGap = std::max(longestGap, sinceTick.elapsed());
    sinceTick.start();
  });
  tick.start(10);

  const int total = kAddresses * kNotesEach;
  std::atomic<int> next{0}, answered{0}, running{kClients};
  const auto start = Clock::now();
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c)
    clients.emplace_back([&] {
      for (int i; (i = next++) < total;)
        if (SendFrom(AddressOf(i % kAddresses), port,
                     NoteWire("Flood", "note " + std::to_string(i))))
          ++answered;
      --running;
    });
  RunUntil([&] { return running == 0; });
  const double answeredMs = Ms(Clock::now() - start);
  for (auto& c : clients) c.join();
  const bool kept = RunUntil([&] {
    return reader && reader->unreadCount(port) >= answered &&
           NoteWindows() + HeldNoteCount() >=
               std::min(answered.load(), MaxNoteWindows() + kMostHeldNotes);
  });
  const double settledMs = Ms(Clock::now() - start);
  tick.stop();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  const long rssFlood = RssKb();
  const int windows = NoteWindows();
  const int held = HeldNoteCount();

  // What the bound accounts for: one note window's memory, measured here by closing them.
  for (Dialog* d : LiveDialogs())
    if (d->id() == ID_JOTPIN) WinPostMsg(d->hwnd(), WM_CLOSE, 0, 0);
  std::printf("bench_note_flood: %d notes from %d addresses, MaxNoteWindows %d, %d clients\n",
              total, kAddresses, MaxNoteWindows(), kClients);
  std::printf(
      "  answered %d in %.0f ms; every note in the history and in a window or held after %.0f "
      "ms%s\n",
      answered.load(), answeredMs, settledMs, kept ? "" : " (bound passed)");
  std::printf(
      "  windows open %d, held %d; longest the window thread went without a turn: %lld ms\n",
      windows, held, static_cast<long long>(longestGap));
  std::printf("  RSS %ld kB before, %ld kB after the flood: +%ld kB (%.1f kB per window open)\n",
              rssBefore, rssFlood, rssFlood - rssBefore,
              windows > 0 ? static_cast<double>(rssFlood - rssBefore) / windows : 0.0);

  // The held ones open as the windows close; then the known person writes while all are taken.
  const int refill = std::min(MaxNoteWindows(), held);
  RunUntil([&] { return HeldNoteCount() == held - refill && NoteWindows() == refill; });
  const int heldBefore = HeldNoteCount();
  std::thread kim([&] { SendFrom(kKnownHost, port, NoteWire("Kim", "Lunch at one?")); });
  const QString kimTitle = QStringLiteral("Note # %1 ").arg(total + 1);
  RunUntil([&] { return HeldNoteCount() > heldBefore || NoteWindowTitled(kimTitle) != nullptr; });
  kim.join();
  const auto closed = Clock::now();
  for (Dialog* d : LiveDialogs())
    if (d->id() == ID_JOTPIN && !d->destroyed()) {
      WinPostMsg(d->hwnd(), WM_CLOSE, 0, 0);
      break;
    }
  const bool shown =
      RunUntil([&] { return NoteWindowTitled(kimTitle) != nullptr; }, std::chrono::seconds(120));
  std::printf(
      "  a note from the address book while %d notes were held: shown %.1f ms after a window was "
      "closed%s\n",
      heldBefore, Ms(Clock::now() - closed), shown ? "" : " (not shown within 120 s)");
  (void)main;
  std::fflush(stdout);
  std::_Exit(0);  // the network threads are never stopped
}
