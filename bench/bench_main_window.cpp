// The running program (offscreen, in this process) sending one note to 500 loopback listeners
// from 64 sender threads: the window thread's CPU time for the status events that come back to
// the main window, and how long a note that arrives meanwhile takes to get its window.
#include <time.h>

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "foundation/log.h"
#include "foundation/profile.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "network/handoff.h"
#include "support/support.h"
#include "windows/dialog.h"
#include "windows/window_table.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRecipients = 500;
constexpr int kRounds = 5;
constexpr ULONG kClearCommand = 1002;  // the main window's Clear button

int NoteWindows() {
  int n = 0;
  for (Dialog* d : LiveDialogs())
    if (d->id() == ID_JOTPIN) ++n;
  return n;
}

// Runs the event loop for `ms` milliseconds; waiting costs the thread no CPU time.
void RunLoop(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

struct Round {
  double cpuMs = 0;    // window thread, from the hand-off until the events are handled
  double popUpMs = 0;  // from the note's answer to its window
};

// Results of the sends, counted as the sender threads post them to the asking window.
std::atomic<int> sResults{0};

Round SendToAll(Mailbox& asking, const Listeners& listeners, unsigned short programPort) {
  std::vector<HandOffEntry> entries;
  for (unsigned short port : listeners.ports())
    entries.push_back({{port}, "127.0.0.1", {}, {}, {}});
  const int before = sResults;
  const int windowsBefore = NoteWindows();
  std::atomic<bool> answered{false};
  Clock::time_point answeredAt;
  Round r;
  const double cpu0 = ThreadCpuMs();
  HandOff(asking.hwnd(), "Lunch at 12?", std::move(entries));
  // A note from someone else while the send goes out.
  std::thread peer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    SendOne(LoopbackAddress(programPort));
    answeredAt = Clock::now();
    answered = true;
  });
  const auto end = Clock::now() + std::chrono::seconds(60);
  while ((sResults < before + kRecipients || !answered || NoteWindows() == windowsBefore) &&
         Clock::now() < end) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (answered && r.popUpMs == 0 && NoteWindows() > windowsBefore)
      r.popUpMs = Ms(Clock::now() - answeredAt);
  }
  peer.join();
  WaitForHandOffs();
  RunLoop(300);  // the main window's copies of the last events
  r.cpuMs = ThreadCpuMs() - cpu0;
  return r;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString() + "/";
  const unsigned short port = FreeLoopbackPort();
  WriteBenchProfile(folder, port, false);
  PutString(S_THREADS, "64");
  LoadSettings();
  ResetLogState();

  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  const HWND main = OpenMain();
  for (int i = 0; i < 500 && !SendOne(LoopbackAddress(port)); ++i) RunLoop(20);
  RunLoop(500);  // the threads' start-up lines

  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Mailbox asking([](const PostedMessage& m) {  // the send window
    if (m.msg == UM_STATUS && (m.mp1 == ST_SENT || m.mp1 == ST_NOT_SENT)) ++sResults;
  });
  Listeners listeners(kRecipients);
  std::vector<double> cpu, popUp;
  for (int round = 0; round < kRounds; ++round) {
    const Round r = SendToAll(asking, listeners, port);
    cpu.push_back(r.cpuMs);
    popUp.push_back(r.popUpMs);
    WinSendMsg(main, WM_COMMAND, MPFROM2SHORT(kClearCommand, CMDSRC_PUSHBUTTON), 0);
    RunLoop(50);
  }
  std::sort(cpu.begin(), cpu.end());
  std::sort(popUp.begin(), popUp.end());
  std::printf(
      "bench_main_window: a note to %d listeners from 64 sender threads, median of %d: window"
      " thread %.1f ms CPU, %.3f ms per recipient (goal <= 0.2); a note arriving meanwhile"
      " shown after %.1f ms (goal <= 100)\n",
      kRecipients, kRounds, cpu[kRounds / 2], cpu[kRounds / 2] / kRecipients, popUp[kRounds / 2]);
  std::fflush(stdout);
  std::_Exit(0);  // the network threads are never stopped
}
