// What a note window costs against bare Qt dialogs of the same content, offscreen and on Xvfb
// with openbox: the window thread's CPU and the time until every window of a burst is shown, the
// X server's CPU, and memory per open window, per note at two burst sizes (a flat cost gives the
// same figure for both). The note windows are opened as the main window opens them (OpenJOTPIN,
// then the note's value from the engine inbox); the bare dialogs are a label alone, and the same
// controls as the note window (two group boxes, a label, a read-only text with its scroll bar
// shown, three buttons) at its size.
// Rounds alternate between the kinds, each round starting with another kind, so that drift of
// the machine and what one burst leaves behind hit all alike. BENCH_NOTE_ROUNDS sets the number
// of rounds, BENCH_NOTE_KINDS ("note", "label", "rich", comma-separated) the kinds measured, so
// that a profile can be taken of one kind alone. A round repeats a small burst until it has
// opened 1000 windows offscreen, 300 on X (BENCH_NOTE_WINDOWS sets that count), so that a
// figure rests on more than a tenth of a second of a busy machine.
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
constexpr int kRounds = 5;   // enough on two cores for medians that repeat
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

// The bare dialogs open where the note windows would (cascaded from the screen's corner) and the
// rich one at a note window's size, so that the window system fills and overlaps alike.
QSize gNoteSize;
QPoint CascadePlace(int n) {
  const int step = 24 * ((n - 1) % 10);
  return {48 + step, 48 + step};
}

QWidget* OpenBareLabel(int n) {
  auto* d = new QDialog;
  d->move(CascadePlace(n));
  d->setWindowTitle(Title(n));
  auto* layout = new QVBoxLayout(d);
  layout->addWidget(new QLabel(QString::fromLatin1(kText)));
  d->show();
  return d;
}

QWidget* OpenBareRich(int n) {
  auto* d = new QDialog;
  d->setWindowTitle(Title(n));
  d->move(CascadePlace(n));
  if (gNoteSize.isValid()) d->resize(gNoteSize);
  auto* host = new QLabel(QStringLiteral("10.1.2.3"));
  auto* from = new QGroupBox(QStringLiteral("Note From:"));
  (new QVBoxLayout(from))->addWidget(host);
  auto* text = new QPlainTextEdit;
  text->setReadOnly(true);
  text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);  // as the note window's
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
  const HWND hwnd = OpenToFill(OpenJOTPIN);
  if (hwnd == 0) return nullptr;
  ShowReceivedNote(hwnd, note);
  ShowFilledWindow(hwnd);
  return DialogFromHwnd(hwnd);
}

struct Figures {
  double wallMs = 0, cpuMs = 0, serverMs = 0, kb = 0;  // per window
  QSize size;                                          // of the first window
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

Figures OneBurst(Kind kind, int count, pid_t server) {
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
  if (!windows.empty() && windows.front()) f.size = windows.front()->size();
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

// Adds one burst's figures, as a share of `times` bursts, to a round's (the size of the first).
void AddShare(Figures& sum, const Figures& f, int times) {
  if (!sum.size.isValid()) sum.size = f.size;
  sum.wallMs += f.wallMs / times;
  sum.cpuMs += f.cpuMs / times;
  sum.serverMs += f.serverMs / times;
  sum.kb += f.kb / times;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The kinds BENCH_NOTE_KINDS names, in its order; all three without it.
std::vector<Kind> KindsMeasured() {
  const QStringList names =
      qEnvironmentVariable("BENCH_NOTE_KINDS").split(u',', Qt::SkipEmptyParts);
  std::vector<Kind> kinds;
  for (const QString& name : names) {
    if (name == QLatin1String("note")) kinds.push_back(Kind::kNote);
    if (name == QLatin1String("label")) kinds.push_back(Kind::kBareLabel);
    if (name == QLatin1String("rich")) kinds.push_back(Kind::kBareRich);
  }
  if (kinds.empty()) kinds = {Kind::kNote, Kind::kBareLabel, Kind::kBareRich};
  return kinds;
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

  const std::vector<Kind> kinds = KindsMeasured();
  const int asked = qEnvironmentVariableIntValue("BENCH_NOTE_ROUNDS");
  const int rounds = asked > 0 ? asked : kRounds;
  if (auto* d = qobject_cast<Dialog*>(OpenNote(1))) {
    gNoteSize = d->size();
    d->send(WM_CLOSE, 0, 0);
  }
  for (Kind kind : kinds) OneBurst(kind, 20, server);  // warm caches: fonts, style, icons
  const int windows = qEnvironmentVariableIntValue("BENCH_NOTE_WINDOWS");
  const auto timesFor = [&](int burst) {
    return std::max(1, (windows > 0 ? windows : onX ? 300 : 1000) / burst);
  };
  std::map<std::pair<int, Kind>, std::vector<Figures>> runs;
  // The repeated bursts of a round alternate between the kinds too, so that the kinds compared
  // share every stretch of the round.
  for (int round = 0; round < rounds; ++round)
    for (int burst : bursts) {
      const int times = timesFor(burst);
      std::map<Kind, Figures> sums;
      for (int t = 0; t < times; ++t)
        for (std::size_t k = 0; k < kinds.size(); ++k) {
          const Kind kind = kinds[(k + round + t) % kinds.size()];
          AddShare(sums[kind], OneBurst(kind, burst, server), times);
        }
      for (const auto& [kind, sum] : sums) runs[{burst, kind}].push_back(sum);
    }

  std::printf("  %s%s, median of %d rounds, per window:\n", qPrintable(app.platformName()),
              onX ? " (Xvfb, openbox)" : "", rounds);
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
                   pick(&Figures::kb), r.empty() ? QSize() : r.front().size};
      const Figures& f = med[kind];
      std::printf("    burst %4d  %-27s %6.2f ms until shown, %5.2f ms window thread,", burst,
                  Name(kind), f.wallMs, f.cpuMs);
      if (onX) std::printf(" %5.2f ms X server,", f.serverMs);
      std::printf(" %6.1f kB, %dx%d", f.kb, f.size.width(), f.size.height());
      // The rounds' spread of the window thread's time, so that noise shows beside the median.
      const auto [low, high] = std::minmax_element(
          r.begin(), r.end(), [](const Figures& a, const Figures& b) { return a.cpuMs < b.cpuMs; });
      if (low != r.end()) std::printf(" (thread %.2f-%.2f)", low->cpuMs, high->cpuMs);
      std::printf("\n");
    }
    if (!med.count(Kind::kNote) || !med.count(Kind::kBareRich)) continue;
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
