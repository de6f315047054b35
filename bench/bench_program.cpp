// The running program (offscreen, in this process: its main window, receive service and note
// windows) under load: a burst of notes against the bare accept-read-answer-close loop; memory
// over rounds of notes each closed with Clear; and what one note window costs against a bare
// dialog of the same size with a shared icon.
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "foundation/log.h"
#include "foundation/profile.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "support/support.h"
#include "windows/dialog.h"
#include "windows/services.h"
#include "windows/window_table.h"
#include "wiring.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kBurst = std::getenv("BENCH_BURST") ? std::atoi(std::getenv("BENCH_BURST")) : 4000;
constexpr int kClients = 4;
constexpr int kRounds = 20;
constexpr int kRoundNotes = 1000;
constexpr int kStep = 100;
constexpr int kWindows = 50;
constexpr ULONG kClearCommand = 1002;  // the main window's Clear button

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

int NoteWindows() {
  int n = 0;
  for (Dialog* d : LiveDialogs())
    if (d->id() == ID_JOTPIN) ++n;
  return n;
}

// Sends `total` notes from kClients threads while this thread runs the window loop; returns
// the seconds until every note was answered, and how many were.
double Burst(unsigned short port, int total, bool runWindows, int* answered = nullptr) {
  const sockaddr_in to = LoopbackAddress(port);
  std::atomic<int> next{0}, running{kClients}, failed{0};
  const auto start = Clock::now();
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i)
    clients.emplace_back([&] {
      while (next++ < total)
        if (!SendOne(to)) ++failed;
      --running;
    });
  while (running > 0)
    if (runWindows)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const double seconds = Seconds(Clock::now() - start);
  for (auto& c : clients) c.join();
  if (failed > 0) std::printf("  (%d notes not answered on port %u)\n", failed.load(), port);
  if (answered != nullptr) *answered = total - failed.load();
  return seconds;
}

void WaitForNoteWindows(int count) {
  const auto end = Clock::now() + std::chrono::seconds(120);
  while (NoteWindows() < count && Clock::now() < end)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void Clear(HWND main) {
  WinSendMsg(main, WM_COMMAND, MPFROM2SHORT(kClearCommand, CMDSRC_PUSHBUTTON), 0);
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir dir;
  if (std::getenv("BENCH_DEBUG")) {
    dir.setAutoRemove(false);
    std::printf("folder %s\n", qPrintable(dir.path()));
  }
  const std::string folder = dir.path().toStdString() + "/";
  const unsigned short port = FreeLoopbackPort();
  WriteBenchProfile(folder, port, std::getenv("BENCH_DEBUG") != nullptr);
  // Every note here comes from one address: no flood guard in the way.
  WriteIniString("Jotpin/2", "FloodLimit", "0", gINIFile.get());
  LoadSettings();
  ResetLogState();

  QApplication app(argc, argv);
  WireLayers();
  QApplication::setQuitOnLastWindowClosed(false);
  const HWND main = OpenMain();
  const sockaddr_in to = LoopbackAddress(port);
  // Until the receive service answers (its window is cleared with the burst's).
  for (int i = 0; i < 500 && !SendOne(to); ++i) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::printf("bench_program: the program offscreen, notes from %d client threads\n", kClients);
  {
    BareServer bare;
    const double reference = Burst(bare.port(), kBurst, false);
    const auto start = Clock::now();
    int taken = 0;
    const double answered = Burst(port, kBurst, true, &taken);
    WaitForNoteWindows(taken + 1);
    const double shown = Seconds(Clock::now() - start);
    std::printf(
        "  burst of %d notes: bare loop %.2f s, program %.2f s (all %d windows open after"
        " %.2f s); ratio %.2f (goal >= 0.90)\n",
        kBurst, reference, answered, NoteWindows(), shown, reference / answered);
    Clear(main);
  }

  std::vector<long> rss;
  for (int round = 0; round < kRounds; ++round) {
    // In steps the window thread keeps up with, so that no note is refused for want of room.
    for (int sent = 0, shown = 0; sent < kRoundNotes; sent += kStep) {
      int answered = 0;
      Burst(port, kStep, true, &answered);
      shown += answered;  // a note not answered gets no window
      WaitForNoteWindows(shown);
    }
    Clear(main);
    rss.push_back(RssKb());
  }
  std::printf(
      "  memory: %d rounds of %d notes, each closed with Clear: RSS %ld kB after the"
      " first, %ld kB after the last: %+.2f kB per note (goal 0)\n",
      kRounds, kRoundNotes, rss.front(), rss.back(),
      static_cast<double>(rss.back() - rss.front()) / ((kRounds - 1) * kRoundNotes));

  {
    const long before = RssKb();
    int taken = 0;
    Burst(port, kWindows, true, &taken);
    WaitForNoteWindows(taken);
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    const double perNote = static_cast<double>(RssKb() - before) / kWindows;
    QSize size(300, 200);
    for (Dialog* d : LiveDialogs())
      if (d->id() == ID_JOTPIN) size = d->size();
    Clear(main);

    const long bareBefore = RssKb();
    const QIcon shared = WinLoadPointer(ID_JOTPIN);
    std::vector<std::unique_ptr<QDialog>> dialogs;
    for (int i = 0; i < kWindows; ++i) {
      auto d = std::make_unique<QDialog>();
      d->setWindowIcon(shared);
      d->resize(size);
      d->show();
      dialogs.push_back(std::move(d));
    }
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    const double perBare = static_cast<double>(RssKb() - bareBefore) / kWindows;
    std::printf(
        "  %d open windows: note window %.1f kB each, bare dialog %.1f kB each; ratio %.2f"
        " (goal 1.0)\n",
        kWindows, perNote, perBare, perBare > 0 ? perNote / perBare : 0.0);
  }
  std::fflush(stdout);
  std::_Exit(0);  // the network threads are never stopped
}
