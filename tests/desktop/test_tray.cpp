// The tray icon on a real X display (Xvfb) with a real XEmbed tray (trayer), and with
// xfce4-panel's notification area over its StatusNotifierWatcher: none without a tray; a tray
// started later gets the icon by itself; with one, the badge and tooltip count the
// unread notes, a click brings them forward (or the main window when none is unread), and the menu
// holds the main window's commands and "Start at login".
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "desktop/autostart.h"
#include "desktop/tray.h"
#include "foundation/startup.h"
#include "history/history_writer.h"
#include "history/note_history.h"
#include "support/program.h"
#include "windows/dialog.h"
#include "windows/history_alert.h"
#include "windows/main_window.h"
#include "windows/note_arrivals.h"
#include "windows/note_test_support.h"
#include "windows/window_table.h"
#include "wiring.h"

using namespace notetest;

namespace {

constexpr int kBoundMs = 30000;

QList<ULONG> gCommands;  // what the main window's stand-in was told to do

DialogResult MainStandIn(Dialog*, ULONG msg, MPARAM mp1, MPARAM) {
  if (msg == WM_COMMAND) gCommands << SHORT1FROMMP(mp1);
  return kDefaultHandling;
}

void CloseNotes() {
  for (Dialog* note : WindowsOf(ID_JOTPIN)) WinDestroyWindow(note->hwnd());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Dialog* NewNote() {
  SetNextWindowInactive(true);
  const HWND hwnd = OpenJOTPIN();
  TakeNextWindowInactive();
  Dialog* note = DialogFromHwnd(hwnd);
  if (note != nullptr) TrackUnreadNote(note);
  return note;
}

}  // namespace

class TestTray : public QObject {
  Q_OBJECT

 public:
  explicit TestTray(std::string display) : display_(std::move(display)) {}

 private:
  std::string display_;
  QTemporaryDir dir_;
  QProcess trayer_;
  QProcess panel_;
  Dialog* main_ = nullptr;

  // trayer as the tray: a small panel in the top right corner of the test's display.
  bool startTrayer() {
    trayer_.start(QStringLiteral("trayer"),
                  {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                   QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                   QStringLiteral("--width"), QStringLiteral("120"), QStringLiteral("--height"),
                   QStringLiteral("32")});
    return trayer_.waitForStarted(kBoundMs);
  }

  // The tray's icon, with trayer started as the tray when there is none yet: each test function
  // runs in a process of its own, on a display of its own.
  QSystemTrayIcon* trayIcon() {
    if (TrayIcon() != nullptr) return TrayIcon();
    if (trayer_.state() == QProcess::NotRunning && !startTrayer()) return nullptr;
    (void)QTest::qWaitFor([this] { return StartTray(main_->hwnd()); }, kBoundMs);
    return TrayIcon();
  }

  // A click of the first button in the middle of xfce4-panel's window, through the X server.
  bool clickPanel() {
    QProcess search;
    search.start(
        QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
         QStringLiteral("xfce4-panel"), QStringLiteral("getwindowgeometry"),
         QStringLiteral("--shell"), QStringLiteral("%@")});
    if (!search.waitForFinished(kBoundMs)) return false;
    int x = -1, y = -1, width = 0, height = 0;
    for (const QByteArray& line : search.readAllStandardOutput().split('\n')) {
      if (line.startsWith("X=")) x = line.mid(2).toInt();
      if (line.startsWith("Y=")) y = line.mid(2).toInt();
      if (line.startsWith("WIDTH=")) width = line.mid(6).toInt();
      if (line.startsWith("HEIGHT=")) height = line.mid(7).toInt();
    }
    if (x < 0 || y < 0 || width <= 0 || height <= 0) return false;
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QString::number(x + width / 2),
                              QString::number(y + height / 2), QStringLiteral("click"),
                              QStringLiteral("1")}) == 0;
  }

  // A click of the first button on the tray icon, through the X server.
  bool clickIcon() {
    const QRect r = TrayIcon()->geometry();
    if (!r.isValid()) return false;
    const QPoint c = r.center();
    return QProcess::execute(
               QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QString::number(c.x()), QString::number(c.y()),
                QStringLiteral("click"), QStringLiteral("1")}) == 0;
  }

 private slots:
  void initTestCase() {
    if (display_.empty()) QSKIP("no Xvfb");
    if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty())
      QSKIP("trayer is not installed");
    if (!XvfbSession::haveXdotool()) QSKIP("xdotool is not installed");
    QVERIFY(dir_.isValid());
    UseFolder(dir_);
    qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
    main_ = new Dialog(ID_MAIN, MainStandIn);
    main_->resize(200, 80);
    main_->initialize(true);
  }

  void cleanupTestCase() {
    CloseAll();
    for (QProcess* p : {&trayer_, &panel_}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->terminate();
      if (!p->waitForFinished(kBoundMs)) p->kill();
      p->waitForFinished(kBoundMs);
    }
  }

  void withoutATrayThereIsNoIcon() {
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    QVERIFY(!StartTray(main_->hwnd()));
    QVERIFY(TrayIcon() == nullptr);
    NewNote();  // tracked by nobody, and nothing breaks
    QCOMPARE(UnreadNoteCount(), 0);
    CloseNotes();
  }

  void withATrayTheIconCountsAndRaisesTheUnreadNotes() {
    // Looked for before the panel starts, as at login: none yet.
    QVERIFY(!StartTray(main_->hwnd()));
    QVERIFY(startTrayer());
    // The tray came after the program looked for one: the icon follows by itself.
    QTRY_VERIFY_WITH_TIMEOUT(TrayIcon() != nullptr, kBoundMs);
    QVERIFY(StartTray(main_->hwnd()));
    QSystemTrayIcon* icon = TrayIcon();
    QVERIFY(icon != nullptr && icon->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(icon->geometry().isValid() && !icon->geometry().isEmpty(), kBoundMs);
    QCOMPARE(icon->toolTip(), QStringLiteral("Jotpin/2"));
    const QImage plain = icon->icon().pixmap(64, 64).toImage();

    QPointer<Dialog> first(NewNote());
    QPointer<Dialog> second(NewNote());
    QVERIFY(first && second);
    QCOMPARE(UnreadNoteCount(), 2);
    QCOMPARE(icon->toolTip(), QStringLiteral("Jotpin/2 - 2 unread notes"));
    QVERIFY(icon->icon().pixmap(64, 64).toImage() != plain);  // the badge

    // Clicks bring the unread notes forward until every one has been in front.
    for (QDeadlineTimer deadline(kBoundMs); UnreadNoteCount() > 0 && !deadline.hasExpired();) {
      QVERIFY(clickIcon());
      (void)QTest::qWaitFor([] { return UnreadNoteCount() == 0; }, 3000);
    }
    QCOMPARE(UnreadNoteCount(), 0);
    QCOMPARE(icon->toolTip(), QStringLiteral("Jotpin/2"));
    QCOMPARE(icon->icon().pixmap(64, 64).toImage(), plain);

    // With none unread a click brings the main window forward.
    first->activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == first.data(), kBoundMs);
    QVERIFY(clickIcon());
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == main_, kBoundMs);
    CloseNotes();
  }

  // A note is read once it was in front past its key guard, or once it is closed (one at a
  // time, or all of them by Clear's close requests).
  void notesReadOrClosedLeaveTheUnreadCount() {
    QSystemTrayIcon* icon = trayIcon();
    QVERIFY(icon != nullptr);
    QCOMPARE(UnreadNoteCount(), 0);

    const HWND active = OpenJOTPIN();  // pops up in front
    QPointer<Dialog> shown(DialogFromHwnd(active));
    QVERIFY(shown);
    TrackUnreadNote(shown);
    QCOMPARE(UnreadNoteCount(), 1);
    shown->activateWindow();  // without a window manager nothing gives it the focus
    QVERIFY(QTest::qWaitForWindowActive(shown, kBoundMs));
    QTRY_COMPARE_WITH_TIMEOUT(UnreadNoteCount(), 0, kBoundMs);
    QCOMPARE(icon->toolTip(), QStringLiteral("Jotpin/2"));
    WinSendMsg(active, WM_CLOSE, 0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(shown.isNull(), kBoundMs);

    QPointer<Dialog> closed(NewNote());
    QVERIFY(closed);
    QCOMPARE(UnreadNoteCount(), 1);
    WinSendMsg(closed->hwnd(), WM_CLOSE, 0, 0);
    QTRY_COMPARE_WITH_TIMEOUT(UnreadNoteCount(), 0, kBoundMs);
    QCOMPARE(icon->toolTip(), QStringLiteral("Jotpin/2"));

    QList<QPointer<Dialog>> notes{NewNote(), NewNote(), NewNote()};
    QCOMPARE(UnreadNoteCount(), 3);
    for (HWND note = FindWindowById(ID_JOTPIN); note != 0; note = FindWindowById(ID_JOTPIN))
      WinSendMsg(note, WM_CLOSE, 0, 0);
    QTRY_COMPARE_WITH_TIMEOUT(UnreadNoteCount(), 0, kBoundMs);
    QCOMPARE(icon->toolTip(), QStringLiteral("Jotpin/2"));
  }

  // Two copies on one machine: the tooltip names a port other than 6711.
  void theTooltipNamesAnotherPort() {
    QSystemTrayIcon* icon = trayIcon();
    QVERIFY(icon != nullptr);
    const ULONG usual = gSocket.load();
    QCOMPARE(usual, ULONG{6711});
    gSocket.store(6712);
    QPointer<Dialog> note(NewNote());
    QCOMPARE(icon->toolTip(), QStringLiteral("Jotpin/2 (port 6712) - 1 unread note"));
    CloseNotes();
    QTRY_COMPARE_WITH_TIMEOUT(icon->toolTip(), QStringLiteral("Jotpin/2 (port 6712)"), kBoundMs);
    gSocket.store(usual);
  }

  // Notes held for want of a free note window are counted under the tooltip's first line, as
  // long as any waits.
  void theTooltipSaysHowManyNotesWait() {
    QSystemTrayIcon* icon = trayIcon();
    QVERIFY(icon != nullptr);
    gMaxNoteWindows.set("1");
    for (ULONG i = 1; i <= 3; ++i)
      NoteArrivedInWindow(
          NoteValue(NoteWire("Lee", "wait " + std::to_string(i)), Address("10.0.0.1"), i));
    const auto secondLine = [icon] { return icon->toolTip().section(QLatin1Char('\n'), 1, 1); };
    QCOMPARE(secondLine(), QStringLiteral("2 more notes waiting"));
    for (const char* left : {"1 more note waiting", ""}) {
      CloseNotes();
      QTRY_COMPARE_WITH_TIMEOUT(secondLine(), QString::fromLatin1(left), kBoundMs);
      QTRY_COMPARE_WITH_TIMEOUT(WindowsOf(ID_JOTPIN).size(), 1, kBoundMs);
    }
    CloseNotes();
    gMaxNoteWindows.set("30");
  }

  // xfce4-panel with its notification area (the systray plugin: an XEmbed tray and a
  // StatusNotifierWatcher with its host of its own) started after the program looked, as at
  // login: the icon is registered with the panel's watcher, and a click on it in the panel brings
  // the main window forward.
  void aLateXfcePanelShowsTheIconThroughItsStatusNotifierWatcher() {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) QSKIP("no session bus");
    for (const char* tool : {"xfce4-panel", "xfconf-query"})
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
        QSKIP(qPrintable(QStringLiteral("%1 is not installed (xfce4-panel)").arg(tool)));
    QVERIFY(!StartTray(main_->hwnd()));

    // The panel's settings, through its settings service on the test's bus: one small panel in
    // the top left corner holding only the notification area.
    const QList<QStringList> settings{{"/configver", "int", "2"},
                                      {"/panels", "int", "1", "-a"},
                                      {"/panels/panel-1/position", "string", "p=6;x=0;y=0"},
                                      {"/panels/panel-1/position-locked", "bool", "true"},
                                      {"/panels/panel-1/size", "uint", "32"},
                                      {"/panels/panel-1/length", "uint", "1"},
                                      {"/panels/panel-1/plugin-ids", "int", "1", "-a"},
                                      {"/plugins/plugin-1", "string", "systray"}};
    for (const QStringList& s : settings) {
      QStringList args{"-c", "xfce4-panel", "-n", "-p", s[0], "-t", s[1], "-s", s[2]};
      if (s.size() > 3) args << s[3];
      QCOMPARE(QProcess::execute(QStringLiteral("xfconf-query"), args), 0);
    }
    panel_.start(QStringLiteral("xfce4-panel"), {QStringLiteral("--disable-wm-check")});
    QVERIFY(panel_.waitForStarted(kBoundMs));
    QTRY_VERIFY_WITH_TIMEOUT(TrayIcon() != nullptr, kBoundMs);

    // The watcher names the item by its connection to the bus ("<connection>/<path>"), one of
    // this process's.
    const auto registered = [] {
      QDBusConnection bus = QDBusConnection::sessionBus();
      QDBusMessage get = QDBusMessage::createMethodCall(
          QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
          QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
      get << QStringLiteral("org.kde.StatusNotifierWatcher")
          << QStringLiteral("RegisteredStatusNotifierItems");
      const QDBusMessage reply = bus.call(get, QDBus::Block, 5000);
      if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
      const QStringList items =
          qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toStringList();
      return std::any_of(items.cbegin(), items.cend(), [&bus](const QString& item) {
        const QDBusReply<uint> pid =
            bus.interface()->servicePid(item.section(QLatin1Char('/'), 0, 0));
        return pid.isValid() && pid.value() == QCoreApplication::applicationPid();
      });
    };
    QTRY_VERIFY_WITH_TIMEOUT(registered(), kBoundMs);

    // Shown in the panel: a click there, on the panel's only item, brings the main window
    // forward from another window.
    QWidget other;
    other.setWindowTitle(QStringLiteral("Another window"));
    other.resize(200, 100);
    other.move(400, 300);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other, kBoundMs));
    for (QDeadlineTimer deadline(kBoundMs);
         QApplication::activeWindow() != main_ && !deadline.hasExpired();) {
      QVERIFY(clickPanel());
      (void)QTest::qWaitFor([this] { return QApplication::activeWindow() == main_; }, 3000);
    }
    QCOMPARE(QApplication::activeWindow(), main_);
  }

  void theMenuHoldsTheCommandsAndStartAtLogin() {
    QSystemTrayIcon* icon = trayIcon();
    QVERIFY(icon != nullptr);
    QMenu* menu = icon->contextMenu();
    QVERIFY(menu != nullptr);
    QStringList texts;
    QAction* login = nullptr;
    QAction* clear = nullptr;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      texts << a->text();
      if (a->text() == QStringLiteral("Start at &login")) login = a;
      if (a->data().toUInt() == MainWindow::kMenuClear) clear = a;
    }
    QCOMPARE(texts, (QStringList{"&Send", "&Config", "C&lear", "&History", "&About", "&Maximize",
                                 "E&xit", "Start at &login"}));
    QVERIFY(clear != nullptr && login != nullptr);
    gCommands.clear();
    clear->trigger();
    QTRY_COMPARE(gCommands, QList<ULONG>{MainWindow::kMenuClear});

    QVERIFY(!login->isChecked());
    login->trigger();
    QVERIFY(login->isChecked());
    QVERIFY(QFile::exists(dir_.path() + "/autostart/jotpin2.desktop"));
    login->trigger();
    QVERIFY(!login->isChecked());
    QVERIFY(!QFile::exists(dir_.path() + "/autostart/jotpin2.desktop"));
  }

  // With a history the badge counts its unread notes, those an earlier run left included.
  void theBadgeCountsTheUnreadNotesOfTheHistory() {
    QSystemTrayIcon* icon = trayIcon();
    QVERIFY(icon != nullptr);
    const std::string path = dir_.filePath(QStringLiteral("history.sqlite")).toStdString();
    std::vector<std::int64_t> ids;
    {
      HistoryWriter earlierRun(path);
      for (int i = 0; i < 3; ++i) {
        HistoryChange change;
        change.row.time = HistoryNowMs();
        change.row.id = NewHistoryId(change.row.time);
        change.row.port = static_cast<int>(gSocket.load());
        change.row.text = "left unread " + std::to_string(i);
        change.row.outcome = kOutcomeReceived;
        change.row.unread = true;
        ids.push_back(change.row.id);
        earlierRun.push(change);
      }
      QVERIFY(earlierRun.flush(std::chrono::seconds(20)));
    }
    gHistoryFile.set(path);
    StartHistoryForWindows([] { ShowHistoryUnreadCount(); });
    ShowHistoryUnreadCount();  // as the main window does once the tray is there
    QCOMPARE(icon->toolTip(), QStringLiteral("Jotpin/2 - 3 unread notes"));
    MarkHistoryRowRead(ids[1]);
    QTRY_COMPARE_WITH_TIMEOUT(icon->toolTip(), QStringLiteral("Jotpin/2 - 2 unread notes"),
                              kBoundMs);
    StopNoteHistory();
    SetHistoryUnreadCount(-1);
    QCOMPARE(icon->toolTip(), QStringLiteral("Jotpin/2"));
  }
};

int main(int argc, char** argv) {
  // The test runs on an X display of its own, where trayer can be the tray, with a session bus
  // of its own, where a StatusNotifierWatcher can come.
  // Not while the suite lists the functions: Qt ends that run with exit(), past x.stop().
  XvfbSession x;
  const bool haveX = !ListingTestFunctions(argc, argv) && x.start();
  std::optional<SessionBus> bus;
  if (!qEnvironmentVariableIsEmpty("JOTPIN2_BIN")) bus.emplace();  // not when listing functions
  if (bus && bus->start()) setenv("DBUS_SESSION_BUS_ADDRESS", bus->address().c_str(), 1);
  if (haveX) {
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  int result = 0;
  {
    QApplication app(argc, argv);
    WireLayers();
    TestTray test(haveX ? x.display() : std::string());
    result = QTest::qExec(&test, argc, argv);
  }
  x.stop();
  return result;
}

#include "test_tray.moc"
