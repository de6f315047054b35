// What a note window costs against bare Qt dialogs of the same content, offscreen and on Xvfb
// with openbox: the window thread's CPU and the time until every window of a burst is shown, the
// X server's CPU, and memory per open window, per note at two burst sizes (a flat cost gives the
// same figure for both). The note windows are opened as the main window opens them (OpenJOTPIN,
// then the note's value from the engine inbox); the bare dialogs are a label alone, and the same
// controls as the note window (two group boxes, a label, a read-only text, three buttons).
// Rounds alternate between the kinds, so that drift of the machine hits all alike.
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "support/program.h"
#include "windows/dialog.h"
#include "windows/note_test_support.h"
#include "windows/note_window.h"
#include "wiring.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 3;
constexpr int kPerTurn = 4;  // windows opened per event-loop turn
const char kText[] = "Lunch at 12? The usual place, or the new one by the station.";

// User and system time of a process, from /proc; 0 without one.
double ProcessCpuMs(pid_t pid) {
  if (pid <= 0) return 0;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::vector<std::string> fields;
  std::string field;
  for (char c : line.substr(close + 2)) {
    if (c == ' ') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  if (fields.size() < 13) return 0;
  return (std::stod(fields[11]) + std::stod(fields[12])) * 1e3 / sysconf(_SC_CLK_TCK);
}

// The X server the parent process started for this measurement; -1 offscreen.
pid_t XServerOfParent() {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream comm(entry.path() / "comm");
    std::string command;
    std::getline(comm, command);
    if (command != "Xvfb") continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long parent = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &parent) == 2 &&
        parent == getppid())
      return static_cast<pid_t>(std::stol(name));
  }
  return -1;
}

enum class Kind { kNote, kBareLabel, kBareRich };
const char* Name(Kind k) {
  switch (k) {
    case Kind::kNote:
      return "note window";
    case Kind::kBareLabel:
      return "bare label dialog";
    case Kind::kBareRich:
      return "bare dialog, same controls";
  }
  return "";
}

QString Title(int n) {
  return QStringLiteral("Note # %1 @ Sat Dec 26 01:23:45 2026").arg(n);
}

QWidget* OpenBareLabel(int n) {
  auto* d = new QDialog;
  d->setWindowTitle(Title(n));
  auto* layout = new QVBoxLayout(d);
  layout->addWidget(new QLabel(QString::fromLatin1(kText)));
  d->show();
  return d;
}

QWidget* OpenBareRich(int n) {
  auto* d = new QDialog;
  d->setWindowTitle(Title(n));
  auto* host = new QLabel(QStringLiteral("10.1.2.3"));
  auto* from = new QGroupBox(QStringLiteral("Note From:"));
  (new QVBoxLayout(from))->addWidget(host);
  auto* text = new QPlainTextEdit;
  text->setReadOnly(true);
  text->setPlainText(QString::fromLatin1(kText));
  auto* name = new QGroupBox(QStringLiteral("Ann"));
  (new QVBoxLayout(name))->addWidget(text);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(new QPushButton(QStringLiteral("Reply Include")));
  buttons->addWidget(new QPushButton(QStringLiteral("Reply")));
  auto* close = new QPushButton(QStringLiteral("Close"));
  close->setDefault(true);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(d);
  layout->addWidget(from);
  layout->addWidget(name, 1);
  layout->addLayout(buttons);
  d->show();
  return d;
}

QWidget* OpenNote(int n) {
  // The value as the engine inbox hands it to the main window, from the block the receive
  // thread writes; the window as the main window opens it.
  const ReceivedNote note =
      notetest::NoteValue(NoteWire("Ann", kText), notetest::Address("10.1.2.3"), n);
  const HWND hwnd = OpenJOTPIN();
  if (hwnd == 0) return nullptr;
  ShowReceivedNote(hwnd, note);
  return DialogFromHwnd(hwnd);
}

struct Figures {
  double wallMs = 0, cpuMs = 0, serverMs = 0, kb = 0;  // per window
};

bool AllExposed(const std::vector<QPointer<QWidget>>& windows) {
  for (const auto& w : windows)
    if (w && !(w->windowHandle() && w->windowHandle()->isExposed())) return false;
  return true;
}

// Until the window system has gone quiet: what closing a burst set off (unmaps, activations
// of the windows left, deferred deletes) is not counted in the next burst.
void Drain() {
  QAbstractEventDispatcher* dispatcher = QCoreApplication::eventDispatcher();
  const auto bound = Clock::now() + std::chrono::seconds(30);
  for (int quiet = 0; quiet < 10 && Clock::now() < bound;) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (dispatcher->processEvents(QEventLoop::AllEvents)) {
      quiet = 0;
    } else {
      ++quiet;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
}

Figures Burst(Kind kind, int count, pid_t server) {
  Drain();
  const long rssBefore = RssKb();
  const double cpu0 = ThreadCpuMs(), server0 = ProcessCpuMs(server);
  const auto start = Clock::now();
  std::vector<QPointer<QWidget>> windows;
  for (int i = 0; i < count; ++i) {
    QWidget* w = kind == Kind::kNote        ? OpenNote(i + 1)
                 : kind == Kind::kBareLabel ? OpenBareLabel(i + 1)
                                            : OpenBareRich(i + 1);
    windows.emplace_back(w);
    if (i % kPerTurn == kPerTurn - 1) QCoreApplication::processEvents();
  }
  const auto bound = Clock::now() + std::chrono::seconds(300);
  while (!AllExposed(windows) && Clock::now() < bound)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QCoreApplication::processEvents();  // the paints the last exposures asked for
  Figures f;
  f.wallMs = Ms(Clock::now() - start) / count;
  f.cpuMs = (ThreadCpuMs() - cpu0) / count;
  f.serverMs = (ProcessCpuMs(server) - server0) / count;
  f.kb = static_cast<double>(RssKb() - rssBefore) / count;
  if (!AllExposed(windows)) std::printf("    (not every window was shown within the bound)\n");
  for (const auto& w : windows) {
    if (!w) continue;
    if (auto* d = qobject_cast<Dialog*>(w.data()))
      d->send(WM_CLOSE, 0, 0);
    else
      w->deleteLater();
  }
  Drain();
  return f;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// One platform, in this process: every kind at every burst size, rounds alternating.
int Measure(int argc, char* argv[], const std::vector<int>& bursts) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString() + "/";
  WriteBenchProfile(folder, FreeLoopbackPort(), false);
  LoadSettings();
  ResetLogState();
  QApplication app(argc, argv);
  WireLayers();
  QApplication::setQuitOnLastWindowClosed(false);
  const bool onX = QGuiApplication::platformName() == QLatin1String("xcb");
  const pid_t server = onX ? XServerOfParent() : -1;

  const std::vector<Kind> kinds = {Kind::kNote, Kind::kBareLabel, Kind::kBareRich};
  Burst(Kind::kNote, 20, server);  // warm caches: fonts, style, icons
  Burst(Kind::kBareRich, 20, server);
  std::map<std::pair<int, Kind>, std::vector<Figures>> runs;
  for (int round = 0; round < kRounds; ++round)
    for (int burst : bursts)
      for (Kind kind : kinds) runs[{burst, kind}].push_back(Burst(kind, burst, server));

  std::printf("  %s%s, median of %d rounds, per window:\n", qPrintable(app.platformName()),
              onX ? " (Xvfb, openbox)" : "", kRounds);
  for (int burst : bursts) {
    std::map<Kind, Figures> med;
    for (Kind kind : kinds) {
      const auto& r = runs[{burst, kind}];
      auto pick = [&](double Figures::*field) {
        std::vector<double> v;
        for (const auto& f : r) v.push_back(f.*field);
        return Median(v);
      };
      med[kind] = {pick(&Figures::wallMs), pick(&Figures::cpuMs), pick(&Figures::serverMs),
                   pick(&Figures::kb)};
      const Figures& f = med[kind];
      std::printf("    burst %4d  %-27s %6.2f ms until shown, %5.2f ms window thread,", burst,
                  Name(kind), f.wallMs, f.cpuMs);
      if (onX) std::printf(" %5.2f ms X server,", f.serverMs);
      std::printf(" %6.1f kB\n", f.kb);
    }
    const Figures& n = med[Kind::kNote];
    const Figures& b = med[Kind::kBareRich];
    const auto ratio = [](double a, double c) { return c > 0 ? a / c : 0.0; };
    std::printf("    burst %4d  note / same controls: time %.2f, window thread %.2f,", burst,
                ratio(n.wallMs, b.wallMs), ratio(n.cpuMs, b.cpuMs));
    if (onX) std::printf(" X server %.2f,", ratio(n.serverMs, b.serverMs));
    std::printf(" memory %.2f (goal <= 1.2)\n", ratio(n.kb, b.kb));
  }
  std::fflush(stdout);
  std::_Exit(0);  // the name-lookup and log threads are never stopped
}

std::vector<int> Bursts(const char* variable, std::vector<int> fallback) {
  const char* v = std::getenv(variable);
  if (v == nullptr || *v == '\0') return fallback;
  std::vector<int> out;
  for (const char* p = v; *p;) {
    char* end = nullptr;
    const long n = std::strtol(p, &end, 10);
    if (end == p) break;
    if (n > 0) out.push_back(static_cast<int>(n));
    p = *end ? end + 1 : end;
  }
  return out.empty() ? fallback : out;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc > 1 && std::string(argv[1]) == "--measure")
    return Measure(argc, argv,
                   Bursts("BENCH_NOTE_BURSTS", qEnvironmentVariable("QT_QPA_PLATFORM") == "xcb"
                                                   ? std::vector<int>{100, 500}
                                                   : std::vector<int>{100, 1000}));
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::printf("bench_note_window: a note window against bare Qt dialogs of the same content\n");
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  const auto run = [&](const std::map<std::string, std::string>& env) {
    const CommandResult r = RunCommand({self, "--measure"}, env, std::chrono::seconds(1200));
    std::fputs(r.out.c_str(), stdout);
    if (r.code != 0) std::printf("  (measurement ended with %d)\n%s", r.code, r.err.c_str());
  };
  run({{"QT_QPA_PLATFORM", "offscreen"}});
  XvfbSession x;
  if (!x.start(/*withWindowManager=*/true)) {
    std::printf("  xcb: skipped (Xvfb or openbox not there)\n");
    return 0;
  }
  run({{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", x.display()}});
  x.stop();
  return 0;
}
