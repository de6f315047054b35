// The main window and its modal windows on a real X display (Xvfb) with a real window manager
// (openbox): each modal window is shown in one step and is mapped; commands from the tray's menu
// while one is open bring it forward; a click on the blocked main window does the same; Exit
// closes the open window first, as its own close would; a double click on the title bar
// toggles the full layout.
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "foundation/settings.h"
#include "network/messages.h"
#include "notebook/page_user.h"
#include "support/program.h"
#include "support/support.h"
#include "windows/dialog.h"
#include "windows/main_window.h"
#include "windows/note_test_support.h"
#include "windows/send_window.h"
#include "windows/services.h"
#include "windows/window_table.h"
#include "wiring.h"

using namespace notetest;

namespace {

constexpr int kBoundMs = 20000;

// What xwininfo says of the window's map state.
bool Viewable(WId window) {
  QProcess info;
  info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
  if (!info.waitForFinished(kBoundMs)) return false;
  return info.readAllStandardOutput().contains("IsViewable");
}

// Counts the hide events of top-level windows of the given kinds.
class HideCounter : public QObject {
 public:
  explicit HideCounter(QList<ULONG> ids) : ids_(std::move(ids)) { qApp->installEventFilter(this); }
  ~HideCounter() override { qApp->removeEventFilter(this); }
  int hides = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Hide) {
      auto* d = qobject_cast<Dialog*>(watched);
      if (d != nullptr && d->isWindow() && ids_.contains(d->id()) && !d->destroyed()) ++hides;
    }
    return false;
  }

 private:
  QList<ULONG> ids_;
};

// The output of a short command.
QString Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(kBoundMs);
  return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

// Where the X server has a top-level window's client area, in root coordinates: the truth the
// window manager acts on, which Qt's cached geometry reaches only later under load.
QRect ClientOnScreen(WId window) {
  QProcess info;
  info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
  if (!info.waitForFinished(kBoundMs)) return {};
  int x = 0, y = 0, w = 0, h = 0;
  for (const QByteArray& line : info.readAllStandardOutput().split('\n')) {
    const QByteArray t = line.trimmed();
    const auto value = [&t] { return t.mid(t.indexOf(':') + 1).trimmed().toInt(); };
    if (t.startsWith("Absolute upper-left X:")) x = value();
    if (t.startsWith("Absolute upper-left Y:")) y = value();
    if (t.startsWith("Width:")) w = value();
    if (t.startsWith("Height:")) h = value();
  }
  return QRect(x, y, w, h);
}

Dialog* LivePage(ULONG id) {
  for (Dialog* d : LiveDialogs())
    if (d->id() == id) return d;
  return nullptr;
}

}  // namespace

class TestWindowManager : public QObject {
  Q_OBJECT

 public:
  explicit TestWindowManager(std::string display) : display_(std::move(display)) {}

 private:
  std::string display_;
  QTemporaryDir dir_;
  HWND main_ = 0;
  unsigned short port_ = FreeLoopbackPort();
  QMenu trayMenu_;  // the tray's menu holds the main window's pop-up commands

  Dialog* main() const { return DialogFromHwnd(main_); }

  QAction* trayCommand(ULONG command) {
    for (QAction* a : trayMenu_.actions())
      if (!a->isSeparator() && a->data().toUInt() == command) return a;
    return nullptr;
  }

  // Runs `inside` in the next modal run, started by the main window's command; true when that
  // run started and ended within the bound.
  bool duringModalRun(ULONG command, std::function<void(HWND)> inside) {
    bool ran = false;
    bool done = false;
    QueueModalCallback([&ran, inside = std::move(inside)](HWND h) {
      ran = true;
      inside(h);
    });
    WinPostMsg(main_, WM_COMMAND, MPFROM2SHORT(static_cast<USHORT>(command), CMDSRC_MENU), 0);
    // The run ends inside the posted command; its end is seen once the command has returned.
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
      if (ran && ActiveModalWindow() == 0) done = true;
    });
    probe.start(50);
    return QTest::qWaitFor([&] { return done; }, kBoundMs);
  }

  static bool waitActive(HWND h) {
    return QTest::qWaitFor(
        [h] {
          Dialog* d = DialogFromHwnd(h);
          return d != nullptr && QApplication::activeWindow() == d;
        },
        kBoundMs);
  }

 private slots:
  void initTestCase() {
    if (display_.empty()) QSKIP("no Xvfb");
    if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
      QSKIP("openbox is not installed");
    if (QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty())
      QSKIP("xwininfo is not installed (x11-utils)");
    if (!XvfbSession::haveXdotool()) QSKIP("xdotool is not installed");
    QVERIFY(dir_.isValid());
    qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
    UseFolder(dir_, {{S_MYNAME, "Tester"},
                     {S_BEEP, "No"},
                     {S_THREADS, "1"},
                     {S_SOCKET, std::to_string(port_)}});
    main_ = OpenMain();
    QVERIFY(main() != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(main(), kBoundMs));
    AddPopUpCommands(&trayMenu_, main_);
  }

  void cleanupTestCase() { CloseAll(); }

  // Each opening from the pop-up menu shows its window once, mapped, many times in a row.
  void everyOpeningShowsTheModalWindowInOneStep() {
    HideCounter counter({ID_SEND, ID_CONFIG, ID_ABOUT});
    const ULONG commands[] = {MainWindow::kMenuConfig, MainWindow::kMenuSend,
                              MainWindow::kMenuAbout};
    for (int round = 0; round < 8; ++round) {
      for (ULONG command : commands) {
        bool viewable = false;
        int hidesWhileOpen = -1;
        QVERIFY(duringModalRun(command, [&](HWND h) {
          Dialog* d = DialogFromHwnd(h);
          viewable =
              d != nullptr && QTest::qWaitFor([d] { return Viewable(d->winId()); }, kBoundMs);
          hidesWhileOpen = counter.hides;
          WinSendMsg(h, WM_CLOSE, 0, 0);
        }));
        QVERIFY2(viewable,
                 qPrintable(QStringLiteral("round %1, command %2").arg(round).arg(command)));
        QCOMPARE(hidesWhileOpen, 0);
        counter.hides = 0;  // the close hides it
      }
    }
  }

  // Send, Config and About from the tray while a modal window is open bring that one forward;
  // none opens beside it.
  void trayCommandsBringTheOpenModalWindowForward() {
    for (ULONG open : {MainWindow::kMenuSend, MainWindow::kMenuConfig}) {
      QStringList problems;
      QVERIFY(duringModalRun(open, [&](HWND modal) {
        // A second modal window would run a loop of its own: it is closed, and told.
        QTimer second;
        QObject::connect(&second, &QTimer::timeout, [&problems, modal] {
          const HWND other = ActiveModalWindow();
          if (other == 0 || other == modal) return;
          problems << QStringLiteral("a second modal window %1").arg(DialogFromHwnd(other)->id());
          WinSendMsg(other, WM_CLOSE, 0, 0);
        });
        second.start(100);
        // Something else in front: a note window, which the run does not block.
        const HWND note = OpenJOTPIN();
        for (ULONG command :
             {MainWindow::kMenuSend, MainWindow::kMenuConfig, MainWindow::kMenuAbout}) {
          BringToFront(note);
          if (!waitActive(note)) problems << QStringLiteral("the note not in front");
          QAction* action = trayCommand(command);
          if (action == nullptr) {
            problems << QStringLiteral("no tray command %1").arg(command);
            continue;
          }
          action->trigger();
          QCoreApplication::sendPostedEvents(main());  // the command as the main window has it
          if (!waitActive(modal))
            problems << QStringLiteral("%1 not in front (%2)")
                            .arg(command)
                            .arg(QApplication::activeWindow()
                                     ? QApplication::activeWindow()->objectName()
                                     : QStringLiteral("none"));
          const int others = static_cast<int>(
              WindowsOf(ID_SEND).size() + WindowsOf(ID_CONFIG).size() + WindowsOf(ID_ABOUT).size());
          if (others != 1)
            problems << QStringLiteral("%1 windows after %2").arg(others).arg(command);
        }
        WinDestroyWindow(note);
        WinSendMsg(modal, WM_CLOSE, 0, 0);
      }));
      QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }
  }

  // The send window, the notebook and About are transients of the main window on the X server,
  // which is what lets the window manager keep them above it; a note window opened meanwhile
  // is not.
  void theModalWindowsAreTransientsOfTheMainWindow() {
    const auto transientFor = [](WId window) {
      // "WM_TRANSIENT_FOR(WINDOW): window id # 0x1a00007", or "not found" without one.
      const QString out =
          Run(QStringLiteral("xprop"),
              {QStringLiteral("-id"), QString::number(window), QStringLiteral("WM_TRANSIENT_FOR")});
      return out.section(QLatin1Char('#'), 1).trimmed().toULongLong(nullptr, 16);
    };
    for (ULONG command : {MainWindow::kMenuSend, MainWindow::kMenuConfig, MainWindow::kMenuAbout}) {
      WId modalFor = 0;
      WId noteFor = 0;
      QVERIFY(duringModalRun(command, [&](HWND modal) {
        Dialog* d = DialogFromHwnd(modal);
        const HWND note = OpenJOTPIN();
        Dialog* n = DialogFromHwnd(note);
        if (d != nullptr && n != nullptr &&
            QTest::qWaitFor([d, n] { return Viewable(d->winId()) && Viewable(n->winId()); },
                            kBoundMs)) {
          modalFor = transientFor(d->winId());
          noteFor = transientFor(n->winId());
        }
        WinDestroyWindow(note);
        WinSendMsg(modal, WM_CLOSE, 0, 0);
      }));
      QCOMPARE(modalFor, main()->winId());
      QVERIFY2(noteFor != main()->winId(), qPrintable(QString::number(command)));
    }
  }

  // A click on the main window while a modal window blocks it brings the modal window forward.
  void aClickOnTheBlockedMainWindowBringsTheModalWindowForward() {
    bool forward = false;
    QVERIFY(duringModalRun(MainWindow::kMenuAbout, [&](HWND modal) {
      // Something else in front: a note window, which the run does not block.
      const HWND note = OpenJOTPIN();
      Dialog* n = DialogFromHwnd(note);
      if (n == nullptr) return;
      n->move(main()->x() + main()->width() + 40, main()->y());
      n->activateWindow();
      (void)waitActive(note);
      const QRect r = main()->geometry();
      QProcess::execute(
          QStringLiteral("xdotool"),
          {QStringLiteral("mousemove"), QString::number(r.left() + 20),
           QString::number(r.bottom() - 10), QStringLiteral("click"), QStringLiteral("1")});
      forward = waitActive(modal);
      WinDestroyWindow(note);
      WinSendMsg(modal, WM_CLOSE, 0, 0);
    }));
    QVERIFY(forward);
  }

  // A note that arrives while another program has the keyboard (the user types there) asks for
  // attention: the window manager is asked to activate it with the note's arrival as its user
  // time, which openbox grants, and it is marked as wanting attention where that is refused.
  void aNoteWhileTypingElsewhereAsksForAttention_data() {
    QTest::addColumn<bool>("popUp");
    QTest::newRow("PopUpJotpin Yes") << true;
    QTest::newRow("PopUpJotpin No") << false;
  }
  void aNoteWhileTypingElsewhereAsksForAttention() {
    QFETCH(bool, popUp);
    gPUS.set(popUp ? "Yes" : "No");
    // The other program: another copy, on a port of its own, whose first window takes the keys.
    Program other;
    other.setEnv("QT_QPA_PLATFORM", "xcb");
    other.setEnv("DISPLAY", display_);
    QVERIFY(other.start({"-p", std::to_string(FreeLoopbackPort())}));
    QString typing;
    QVERIFY(QTest::qWaitFor(
        [&] {
          typing = Run(QStringLiteral("xdotool"),
                       {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--pid"), QString::number(other.pid())})
                       .section(QLatin1Char('\n'), -1);
          return !typing.isEmpty();
        },
        kBoundMs));
    Run(QStringLiteral("xdotool"),
        {QStringLiteral("windowactivate"), QStringLiteral("--sync"), typing});
    QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }, kBoundMs));
    // Keys that press nothing there: the user is busy in that window.
    Run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                    QStringLiteral("20"), QStringLiteral("2468")});
    // Until the receive service listens, the note finds nobody and comes back unanswered.
    QVERIFY(QTest::qWaitFor([this] { return !SendRawNote(port_, NoteWire("Lee", "ping")).empty(); },
                            kBoundMs));
    QVERIFY(QTest::qWaitFor([] { return !WindowsOf(ID_JOTPIN).isEmpty(); }, kBoundMs));
    QPointer<Dialog> note(WindowsOf(ID_JOTPIN).last());
    const auto active = [&note] {
      const QString out = Run(QStringLiteral("xprop"),
                              {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
      return note &&
             out.section(QLatin1Char('#'), 1).trimmed().toULongLong(nullptr, 16) == note->winId();
    };
    const auto urgent = [&note] {
      return note &&
             Run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(note->winId()),
                                           QStringLiteral("WM_HINTS")})
                 .contains(QStringLiteral("urgency"), Qt::CaseInsensitive);
    };
    if (popUp) {
      QVERIFY(QTest::qWaitFor(active, kBoundMs));  // in front, the keyboard with it
      QVERIFY(QTest::qWaitFor([&note] { return QApplication::activeWindow() == note; }, kBoundMs));
      QVERIFY(QTest::qWaitFor([&] { return !urgent(); }, kBoundMs));
    } else {
      QVERIFY(QTest::qWaitFor(urgent, kBoundMs));  // behind, and marked
      QVERIFY(!active());
      BringToFront(note->hwnd());  // the user turns to it: no longer urgent
      QVERIFY(QTest::qWaitFor([&] { return !urgent(); }, kBoundMs));
    }
    other.stop();
    for (Dialog* n : WindowsOf(ID_JOTPIN)) WinDestroyWindow(n->hwnd());
    gPUS.set("Yes");
  }

  // A burst of notes cascades clear of the main window's frame, so a click on its Clear button
  // reaches it and closes them all.
  void notesCascadeClearOfTheMainWindow() {
    QVERIFY(QTest::qWaitFor([this] { return !SendRawNote(port_, NoteWire("Lee", "ping")).empty(); },
                            kBoundMs));
    for (int i = 0; i < 4; ++i) QVERIFY(!SendRawNote(port_, NoteWire("Lee", "again")).empty());
    QVERIFY(QTest::qWaitFor([] { return WindowsOf(ID_JOTPIN).size() == 5; }, kBoundMs));
    // Placed and framed by the window manager.
    const auto framed = [](QWidget* w) {
      return w->isVisible() && Viewable(w->winId()) && w->frameGeometry() != w->geometry();
    };
    QVERIFY(QTest::qWaitFor(
        [&] {
          for (Dialog* n : WindowsOf(ID_JOTPIN))
            if (!framed(n)) return false;
          return framed(main());
        },
        kBoundMs));
    const QRect mainFrame = main()->frameGeometry();
    for (Dialog* n : WindowsOf(ID_JOTPIN))
      QVERIFY2(!n->frameGeometry().intersects(mainFrame),
               qPrintable(QStringLiteral("note at %1,%2 %3x%4, main window at %5,%6 %7x%8")
                              .arg(n->frameGeometry().x())
                              .arg(n->frameGeometry().y())
                              .arg(n->frameGeometry().width())
                              .arg(n->frameGeometry().height())
                              .arg(mainFrame.x())
                              .arg(mainFrame.y())
                              .arg(mainFrame.width())
                              .arg(mainFrame.height())));
    QWidget* clear = main()->control(MainWindow::kClear);
    QVERIFY(clear != nullptr && clear->isVisible());
    const QPoint at = clear->mapToGlobal(clear->rect().center());
    Run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
         QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    QVERIFY(QTest::qWaitFor([] { return WindowsOf(ID_JOTPIN).isEmpty(); }, kBoundMs));
  }

  // Notes that come within a moment stack in the order they came, the newest in front with the
  // keyboard: an older one's late request for the front does not raise it over a newer one.
  void notesInQuickSuccessionStackInTheOrderTheyCame() {
    QVERIFY(QTest::qWaitFor([this] { return !SendRawNote(port_, NoteWire("Lee", "one")).empty(); },
                            kBoundMs));
    for (const char* text : {"two", "three", "four"})
      QVERIFY(!SendRawNote(port_, NoteWire("Lee", text)).empty());
    QVERIFY(QTest::qWaitFor([] { return WindowsOf(ID_JOTPIN).size() == 4; }, kBoundMs));
    std::vector<WId> came;
    for (Dialog* n : WindowsOf(ID_JOTPIN)) came.push_back(n->winId());
    // The notes as the window manager stacks them, bottom to top.
    const auto stacked = [&came] {
      std::vector<WId> notes;
      const QString list =
          Run(QStringLiteral("xprop"),
              {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")})
              .section(QLatin1Char('#'), 1);
      for (const QString& id : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const WId w = id.trimmed().toULongLong(nullptr, 16);
        if (std::find(came.begin(), came.end(), w) != came.end()) notes.push_back(w);
      }
      return notes;
    };
    const auto active = [] {
      return Run(QStringLiteral("xprop"),
                 {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")})
          .section(QLatin1Char('#'), 1)
          .trimmed()
          .toULongLong(nullptr, 16);
    };
    const bool settled =
        QTest::qWaitFor([&] { return stacked() == came && active() == came.back(); }, kBoundMs);
    if (!settled) {
      QString order;
      for (WId w : stacked())
        order += QString::number(std::find(came.begin(), came.end(), w) - came.begin() + 1) +
                 QLatin1Char(' ');
      QFAIL(qPrintable(
          QStringLiteral("stacked bottom to top: %1; active: %2").arg(order).arg(active())));
    }
    for (Dialog* n : WindowsOf(ID_JOTPIN)) WinDestroyWindow(n->hwnd());
  }

  // A note window's icon reaches the X server at the sizes title bars and switchers show, not
  // at the four sizes up to 128 pixels that Qt draws a scalable icon at for every window.
  void aNoteWindowsIconReachesTheXServerAtSmallSizes() {
    QVERIFY(QTest::qWaitFor([this] { return !SendRawNote(port_, NoteWire("Lee", "icon")).empty(); },
                            kBoundMs));
    QVERIFY(QTest::qWaitFor([] { return !WindowsOf(ID_JOTPIN).isEmpty(); }, kBoundMs));
    Dialog* note = WindowsOf(ID_JOTPIN).first();
    QVERIFY(
        QTest::qWaitFor([note] { return note->isVisible() && Viewable(note->winId()); }, kBoundMs));
    // "_NET_WM_ICON = w, h, w*h pixels, w, h, ...", as the X server holds it.
    const QString property =
        Run(QStringLiteral("xprop"),
            {QStringLiteral("-id"), QString::number(note->winId()), QStringLiteral("-notype"),
             QStringLiteral("-f"), QStringLiteral("_NET_WM_ICON"), QStringLiteral("32c"),
             QStringLiteral("_NET_WM_ICON")});
    const QStringList values = property.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    QList<int> sizes;
    for (qsizetype i = 0; i + 1 < values.size();) {
      const int w = values[i].trimmed().toInt(), h = values[i + 1].trimmed().toInt();
      QVERIFY2(w > 0 && w == h, qPrintable(property.left(200)));
      sizes.append(w);
      i += 2 + qsizetype{w} * h;
    }
    QCOMPARE(sizes, (QList<int>{16, 32, 48}));
    WinSendMsg(note->hwnd(), WM_CLOSE, 0, 0);
    QVERIFY(QTest::qWaitFor([] { return WindowsOf(ID_JOTPIN).isEmpty(); }, kBoundMs));
  }

  // A double click on the title bar (openbox's maximise toggle) gives the full layout, and
  // the next one the compact window, every round. (The mini icon's rebuilt frame is not always
  // reported by Qt under load, so its title bar cannot be found reliably here.)
  void aDoubleClickOnTheTitleBarMaximisesAndRestoresEveryRound_data() {
    QTest::addColumn<bool>("iconMode");
    QTest::newRow("JotpinIcon No") << false;
  }
  void aDoubleClickOnTheTitleBarMaximisesAndRestoresEveryRound() {
    QFETCH(bool, iconMode);
    Dialog* dlg = main();
    QVERIFY(dlg != nullptr);
    const QSize full(gSWP.cx, gSWP.cy);
    const auto doubleClickTitle = [dlg] {
      // On the title bar, never the window (a double click there is Send): once it is framed
      // and Qt's idea of where it is agrees with the X server's, since a click aimed at a stale
      // place lands in the window after a maximise.
      QRect client;
      QVERIFY(QTest::qWaitFor(
          [dlg, &client] {
            client = ClientOnScreen(dlg->winId());
            return dlg->frameGeometry().top() < dlg->geometry().top() && client == dlg->geometry();
          },
          kBoundMs));
      const int title = dlg->geometry().top() - dlg->frameGeometry().top();
      Run(QStringLiteral("xdotool"),
          {QStringLiteral("mousemove"), QString::number(client.center().x()),
           QString::number(client.top() - title / 2), QStringLiteral("click"),
           QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
           QStringLiteral("60"), QStringLiteral("1"), QStringLiteral("mousemove_restore")});
    };
    const auto fullShows = [dlg, full] {
      return dlg->size() == full && !(dlg->windowState() & Qt::WindowMaximized) &&
             (WinQueryWindowPos(dlg->hwnd()).fl & SWP_MAXIMIZE) &&
             dlg->control(MainWindow::kSend)->isVisibleTo(dlg);
    };
    const auto smallShows = [dlg, full, iconMode] {
      const bool small = iconMode ? dlg->width() < full.width() / 4 : dlg->width() == full.width();
      return small && dlg->height() < full.height() &&
             !(dlg->windowState() & Qt::WindowMaximized) &&
             (WinQueryWindowPos(dlg->hwnd()).fl & SWP_RESTORE) &&
             dlg->control(MainWindow::kMiniIcon)->isVisibleTo(dlg) == iconMode;
    };
    if (!iconMode) QVERIFY(QTest::qWaitFor(smallShows, kBoundMs));
    gJotpinIcon.set(iconMode ? "Yes" : "No");
    // Where the X server has the window, once it is there and Qt agrees: each layout comes back
    // to the very place and size, every round (the full layout where the compact one is).
    QRect place;
    const auto reaches = [dlg, &place](const QRect& wanted) {
      (void)QTest::qWaitFor(
          [dlg, &place, wanted] {
            place = ClientOnScreen(dlg->winId());
            return place == wanted && place == dlg->geometry();
          },
          kBoundMs);
      return place;
    };
    QVERIFY(QTest::qWaitFor(
        [dlg] {
          return dlg->frameGeometry().top() < dlg->geometry().top() &&
                 ClientOnScreen(dlg->winId()) == dlg->geometry();
        },
        kBoundMs));
    const QRect small = dlg->geometry();
    const QRect fullPlace(small.topLeft(), full);
    for (int round = 0; round < 6; ++round) {
      const QByteArray where = "round " + QByteArray::number(round);
      // The mini icon has no frame buttons: its way to the full layout is the menu's Maximize.
      if (iconMode)
        WinPostMsg(main_, WM_COMMAND,
                   MPFROM2SHORT(static_cast<USHORT>(MainWindow::kMenuMaximize), CMDSRC_MENU), 0);
      else
        doubleClickTitle();
      QVERIFY2(QTest::qWaitFor(fullShows, kBoundMs), where.constData());
      QCOMPARE(reaches(fullPlace), fullPlace);
      doubleClickTitle();
      QVERIFY2(QTest::qWaitFor(smallShows, kBoundMs), where.constData());
      QCOMPARE(reaches(small), small);
    }
    // Back to the compact window for what follows.
    gJotpinIcon.set("No");
    WinPostMsg(main_, WM_COMMAND,
               MPFROM2SHORT(static_cast<USHORT>(MainWindow::kMenuMaximize), CMDSRC_MENU), 0);
    QVERIFY(QTest::qWaitFor(fullShows, kBoundMs));
    WinPostMsg(main_, WM_COMMAND,
               MPFROM2SHORT(static_cast<USHORT>(MainWindow::kMenuRestore), CMDSRC_MENU), 0);
    QVERIFY(QTest::qWaitFor([dlg, full] { return dlg->height() < full.height(); }, kBoundMs));
  }

  // Exit from the tray with a typed note open: the Send window asks, and No keeps both it and
  // the program.
  void exitAsksTheSendWindowFirst() {
    bool stayed = false;
    bool asked = false;
    QVERIFY(duringModalRun(MainWindow::kMenuSend, [&](HWND send) {
      Dialog* d = DialogFromHwnd(send);
      auto* edit = d->control<MultiLineEdit>(SendWindow::kText);
      edit->setFocus();
      QTest::keyClicks(edit, QStringLiteral("half a thought"));
      MessageBoxSeam::clear();
      MessageBoxSeam::setNextAnswer(MBID_NO);
      trayCommand(MainWindow::kMenuExit)->trigger();
      asked = QTest::qWaitFor([] { return !MessageBoxSeam::shown().isEmpty(); }, kBoundMs);
      QCoreApplication::processEvents();
      stayed = DialogFromHwnd(send) != nullptr && main() != nullptr;
      edit->clear();
      WinSendMsg(send, WM_CLOSE, 0, 0);
    }));
    QVERIFY(asked);
    QCOMPARE(MessageBoxSeam::shown().first().text, QStringLiteral("Discard this note?"));
    QVERIFY(stayed);
    QVERIFY(DebugLog(dir_).find("Saving Window Location/Position") == std::string::npos);
  }

  // Last, as the program then ends its run: Exit from the tray with the notebook open closes
  // the notebook as its own close would, so its pages store what was changed.
  void exitClosesTheNotebookFirstAndItsPagesAreStored() {
    bool closed = false;
    QVERIFY(duringModalRun(MainWindow::kMenuConfig, [&](HWND notebook) {
      Dialog* page = LivePage(ID_O_USER);
      auto* name = page ? page->control<QLineEdit>(UserPage::kName) : nullptr;
      if (name == nullptr) return;
      name->selectAll();
      QTest::keyClicks(name, QStringLiteral("Renamed"));
      trayCommand(MainWindow::kMenuExit)->trigger();
      closed =
          QTest::qWaitFor([notebook] { return DialogFromHwnd(notebook) == nullptr; }, kBoundMs);
    }));
    QVERIFY(closed);
    std::string stored;
    QTRY_VERIFY_WITH_TIMEOUT(
        DebugLog(dir_).find("Saving Window Location/Position") != std::string::npos, kBoundMs);
    GetString(S_MYNAME, "", stored, 64);
    QCOMPARE(stored, std::string("Renamed"));
  }
};

int main(int argc, char** argv) {
  // A display of its own with a window manager on it.
  // Not while the suite lists the functions: Qt ends that run with exit(), past x.stop().
  XvfbSession x;
  const bool haveX = !ListingTestFunctions(argc, argv) && x.start(/*withWindowManager=*/true);
  if (haveX) {
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  int result = 0;
  {
    QApplication app(argc, argv);
    WireLayers();
    TestWindowManager test(haveX ? x.display() : std::string());
    result = QTest::qExec(&test, argc, argv);
  }
  x.stop();
  return result;
}

#include "test_window_manager.moc"
