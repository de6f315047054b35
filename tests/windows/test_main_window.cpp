// The main window driven by its messages and commands, offscreen: status lines, the three
// layouts with their debug lines, Clear, the stored position, the name prompt, the pop-up menu
// and the threads' notes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <cerrno>
#include <future>
#include <memory>

#include "foundation/settings.h"
#include "network/messages.h"
#include "network/name_lookup.h"
#include "network/records.h"
#include "network/sender.h"
#include "network/status.h"
#include "support/qt_test_main.h"
#include "support/support.h"
#include "windows/dialog.h"
#include "windows/engine_inbox.h"
#include "windows/handoff_support.h"
#include "windows/main_window.h"
#include "windows/name_list.h"
#include "windows/note_test_support.h"
#include "windows/note_window.h"
#include "windows/send_window.h"
#include "windows/services.h"
#include "windows/ui_text.h"
#include "windows/window_table.h"

using namespace notetest;
using namespace MainWindow;

namespace {

// The store lies beside the program's profile (here the test's).
QString PositionFile() {
  return QFileInfo(QString::fromStdString(gINIFile.get()))
      .absoluteDir()
      .filePath(QStringLiteral("window-positions.ini"));
}

QSettings PositionStore() {
  return QSettings(PositionFile(), QSettings::IniFormat);
}

// Where earlier versions kept it: "Jotpin/2" read as organisation and program.
QSettings FormerPositionStore() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Jotpin"),
                   QStringLiteral("2"));
}

void WritePosition(QSettings& store, int x, int y, int width, int height) {
  store.beginGroup(QStringLiteral("WINDOW_POS"));
  store.setValue(QStringLiteral("x"), x);
  store.setValue(QStringLiteral("y"), y);
  store.setValue(QStringLiteral("width"), width);
  store.setValue(QStringLiteral("height"), height);
  store.setValue(QStringLiteral("state"), static_cast<uint>(SWP_RESTORE));
  store.endGroup();
  store.sync();
}

void StorePosition(int x, int y, int width, int height) {
  QSettings store = PositionStore();
  store.beginGroup(QStringLiteral("Jotpin/2"));
  WritePosition(store, x, y, width, height);
}

// Shown and not cut off by the window's edges.
bool InView(Dialog* dlg, QWidget* w) {
  if (!w->isVisibleTo(dlg)) return false;
  const QRect r(w->mapTo(dlg, QPoint(0, 0)), w->size());
  return dlg->rect().contains(r);
}
bool OutOfView(Dialog* dlg, QWidget* w) {
  if (!w->isVisibleTo(dlg)) return true;
  const QRect r(w->mapTo(dlg, QPoint(0, 0)), w->size());
  return !dlg->rect().intersects(r);
}

// Counts the window system's own reports of a window's state.
class StateAnswers : public QObject {
 public:
  explicit StateAnswers(QWindow* window) : window_(window) { window_->installEventFilter(this); }
  ~StateAnswers() override { window_->removeEventFilter(this); }
  int count() const { return count_; }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::WindowStateChange && e->spontaneous()) ++count_;
    return false;
  }

 private:
  QWindow* window_;
  int count_ = 0;
};

// A state asked of the window system, whose answer is in and handled before the test goes on,
// as it is before a person's next click: an answer still on its way when the next state is
// asked for would be taken for a word on that one. False when no answer came.
bool SetWindowState(Dialog* dlg, Qt::WindowStates state) {
  StateAnswers answers(dlg->windowHandle());
  dlg->setWindowState(state);
  if (!QTest::qWaitFor([&] { return answers.count() > 0; }, 20000)) return false;
  QCoreApplication::processEvents();  // what handling the answer left for the event loop
  return true;
}

bool HasFrameButtons(Dialog* dlg) {
  return dlg->windowFlags().testFlag(Qt::WindowMinimizeButtonHint) &&
         dlg->windowFlags().testFlag(Qt::WindowMaximizeButtonHint) &&
         dlg->windowFlags().testFlag(Qt::WindowSystemMenuHint);
}

std::string StatusText(ULONG code, ULONG value) {
  std::string text;
  SetTextError(code, value, text);
  return text;
}

DialogResult PlainProc(Dialog*, ULONG, MPARAM, MPARAM) {
  return kDefaultHandling;
}
DialogResult StubbornProc(Dialog*, ULONG msg, MPARAM, MPARAM) {
  if (msg == WM_CLOSE) return 0;  // never closes
  return kDefaultHandling;
}

HWND OpenPlainWindow(ULONG id, DialogProc proc = PlainProc) {
  auto* dlg = new Dialog(id, proc);
  dlg->resize(120, 60);
  dlg->initialize(true);
  return dlg->hwnd();
}

}  // namespace

class TestMainWindow : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  HWND main_ = 0;
  std::size_t logMark_ = 0;

  Dialog* window() const { return DialogFromHwnd(main_); }

  void useProfile(const std::vector<std::pair<int, std::string>>& extra = {}) {
    dir_ = std::make_unique<QTemporaryDir>();
    std::vector<std::pair<int, std::string>> settings = {
        {S_MYNAME, "Tester"},  {S_BEEP, "No"},
        {S_THREADS, "1"},      {S_SOCKET, std::to_string(port_)},
        {S_SENDSTATUS, "Yes"}, {S_JOTPINICON, "No"},
    };
    settings.insert(settings.end(), extra.begin(), extra.end());
    UseFolder(*dir_, settings);
  }

  Dialog* open() {
    main_ = OpenMain();
    Dialog* dlg = window();
    if (dlg != nullptr) (void)QTest::qWaitForWindowExposed(dlg);
    return dlg;
  }

  void destroyMain() {
    if (main_ != 0) WinDestroyWindow(main_);
    main_ = 0;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The debug log from the mark on; mark() moves the mark to its end.
  std::string logSinceMark() const { return DebugLog(*dir_).substr(logMark_); }
  void mark() { logMark_ = DebugLog(*dir_).size(); }

  unsigned short port_ = FreeLoopbackPort();

 private slots:
  void init() {
    PositionStore().clear();
    PositionStore().sync();
    MessageBoxSeam::clear();
    logMark_ = 0;
    useProfile();
  }

  void cleanup() {
    CloseAll();
    destroyMain();
  }

  void firstStartIsCompactAndTakesTheVersion() {
    Dialog* dlg = open();
    QVERIFY(dlg != nullptr);
    QCOMPARE(gHwndFrame, main_);
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Jotpin/2"));
    QCOMPARE(QString::fromStdString(gVersion.get()), QStringLiteral("OS/2 1.31"));
    QCOMPARE(Shown(dlg->control<QLabel>(kVersionText)->text()), QStringLiteral("OS/2 1.31"));

    // Compact: the strip in view, the list above the window's top edge.
    QCOMPARE(dlg->width(), gSWP.cx);
    QVERIFY(dlg->height() < gSWP.cy);
    for (ULONG id : {1000u, 1001u, 1002u, 1003u, kAbout, kVersionText})
      QVERIFY2(InView(dlg, dlg->control(id)), qPrintable(QString::number(id)));
    QVERIFY(OutOfView(dlg, dlg->control(kStatusList)));
    QVERIFY(!dlg->control(kMiniIcon)->isVisible());

    const std::string log = DebugLog(*dir_);
    const auto restoring = log.find("Restoring Window Position");
    const auto defaults = log.find("Restore Window Pos not found - Defaults");
    const auto after = log.find("After Restore -> tswp.fl = ");
    QVERIFY(restoring != std::string::npos);
    QVERIFY(defaults > restoring && defaults != std::string::npos);
    QVERIFY(after > defaults && after != std::string::npos);
    QVERIFY(log.find("ICON Mode") == std::string::npos);
    QVERIFY(MessageBoxSeam::shown().isEmpty());
  }

  void statusLines() {
    Dialog* dlg = open();
    QVERIFY(dlg != nullptr);
    // The full layout, so that the list is in view.
    QVERIFY(SetWindowState(dlg, Qt::WindowMaximized));
    QTRY_COMPARE(dlg->size(), QSize(gSWP.cx, gSWP.cy));
    auto* list = dlg->control<QListWidget>(kStatusList);
    QVERIFY(InView(dlg, list));
    // The receive thread reports ready last, after its start pause; a start-up line that came
    // after the clear would shift every line below.
    const auto receiveReady = [list] {
      return !list->findItems(QStringLiteral("RECEIVE Thread READY! ["), Qt::MatchStartsWith)
                  .isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(receiveReady(), 30000);
    list->clear();
    const auto post = [dlg](ULONG code, ULONG value) { dlg->send(UM_STATUS, code, value); };
    const auto topRow = [list] { return list->indexAt(QPoint(2, 2)).row(); };
    // The newest five lines are all in view (the list may show more above them).
    const auto newestFiveInView = [list] {
      for (int i = std::max(0, list->count() - 5); i < list->count(); ++i)
        if (!list->viewport()->rect().contains(list->visualItemRect(list->item(i)))) return false;
      return true;
    };
    const auto lines = [list] {
      QStringList all;
      for (int i = 0; i < list->count(); ++i) all << list->item(i)->text();
      return all;
    };
    const auto texts = [](ULONG code, ULONG from, ULONG to) {
      QStringList all;
      for (ULONG i = from; i <= to; ++i) all << QString::fromStdString(StatusText(code, i));
      return all;
    };

    // "SendLines" 200: the 201st line takes out the oldest; the newest five are in view.
    gSendLines.set("200");
    for (ULONG i = 0; i < 201; ++i) post(ST_SEND_STARTING, i);
    QCOMPARE(list->count(), 200);
    QCOMPARE(lines(), texts(ST_SEND_STARTING, 1, 200));
    QTRY_VERIFY(newestFiveInView());
    QVERIFY(topRow() > 0);

    // Lowered below the count: one line less per event, not all at once.
    gSendLines.set("190");
    post(ST_SEND_STARTING, 201);
    QCOMPARE(list->count(), 200);
    post(ST_SEND_STARTING, 202);
    QCOMPARE(list->count(), 200);

    // An empty text adds nothing but still trims and scrolls.
    QVERIFY(StatusText(ST_CLEAR, 0).empty());
    post(ST_CLEAR, 0);
    QCOMPARE(list->count(), 199);
    QCOMPARE(lines(), texts(ST_SEND_STARTING, 4, 202));
    QTRY_VERIFY(newestFiveInView());

    // "SendStatus" No: the event is dropped entirely.
    gSendStatus.set("No");
    post(ST_SEND_STARTING, 300);
    post(ST_CLEAR, 0);
    QCOMPARE(list->count(), 199);
    gSendStatus.set("Yes");

    // A burst of posted events: the lines in order, the limit kept, and the list scrolled once
    // for all of them rather than once per line. (Below the limit, so that the lines grow.)
    gSendLines.set("1000");
    QScrollBar* bar = list->verticalScrollBar();
    int scrolls = 0;
    const auto counter = connect(bar, &QScrollBar::valueChanged, [&scrolls] { ++scrolls; });
    for (ULONG i = 0; i < 60; ++i) WinPostMsg(main_, UM_STATUS, ST_QUEUED, i);
    QTRY_COMPARE(list->item(list->count() - 1)->text(),
                 QString::fromStdString(StatusText(ST_QUEUED, 59)));
    QTRY_VERIFY(newestFiveInView());
    disconnect(counter);
    QCOMPARE(scrolls, 1);
    QCOMPARE(lines(), texts(ST_SEND_STARTING, 4, 202) + texts(ST_QUEUED, 0, 59));

    // While the window is minimised or the compact layout hides the list, it does not scroll;
    // shown again, it has the newest five in view.
    const int before = bar->value();
    QVERIFY(SetWindowState(dlg, Qt::WindowMinimized));
    for (ULONG i = 0; i < 10; ++i) WinPostMsg(main_, UM_STATUS, ST_SEND_READY, i);
    QTRY_COMPARE(list->item(list->count() - 1)->text(),
                 QString::fromStdString(StatusText(ST_SEND_READY, 9)));
    QVERIFY(SetWindowState(dlg, Qt::WindowNoState));
    QTRY_VERIFY(OutOfView(dlg, list));
    for (ULONG i = 10; i < 20; ++i) WinPostMsg(main_, UM_STATUS, ST_SEND_READY, i);
    QTRY_COMPARE(list->item(list->count() - 1)->text(),
                 QString::fromStdString(StatusText(ST_SEND_READY, 19)));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    QCOMPARE(bar->value(), before);
    QVERIFY(!newestFiveInView());
    QVERIFY(SetWindowState(dlg, Qt::WindowMaximized));
    QTRY_VERIFY(InView(dlg, list));
    QTRY_VERIFY(newestFiveInView());
    QCOMPARE(lines(), texts(ST_SEND_STARTING, 4, 202) + texts(ST_QUEUED, 0, 59) +
                          texts(ST_SEND_READY, 0, 19));
    gSendLines.set("200");

    // Fewer lines than five: the first one stays at the top.
    list->clear();
    post(ST_QUEUED, 1);
    post(ST_QUEUED, 2);
    QCOMPARE(list->count(), 2);
    QTRY_VERIFY(newestFiveInView());
    QCOMPARE(topRow(), 0);
  }

  void maximiseMinimiseAndRestore() {
    Dialog* dlg = open();
    QVERIFY(dlg != nullptr);
    const QPoint place = dlg->pos();
    const int compact = dlg->height();
    auto* send = dlg->control(kSend);
    auto* miniIcon = dlg->control(kMiniIcon);

    // Maximise: the full layout at the last place, not the screen.
    mark();
    QVERIFY(SetWindowState(dlg, Qt::WindowMaximized));
    QTRY_COMPARE(dlg->size(), QSize(gSWP.cx, gSWP.cy));
    QCOMPARE(dlg->pos(), place);
    QVERIFY(!(dlg->windowState() & Qt::WindowMaximized));
    QVERIFY(InView(dlg, dlg->control(kStatusList)));
    QVERIFY(send->isVisible() && !miniIcon->isVisible());
    std::string log = logSinceMark();
    QVERIFY2(log.find("WM_MINMAXFRAME: mp1(swp) fl=800, y=") != std::string::npos, log.c_str());
    QVERIFY2(log.find("oswp.fl=1000 y=") != std::string::npos, log.c_str());
    QVERIFY(log.find("--->>> Maximize") != std::string::npos);

    // Minimise: both icons' controls hidden, the place remembered.
    mark();
    QVERIFY(SetWindowState(dlg, Qt::WindowMinimized));
    log = logSinceMark();
    QVERIFY2(log.find("WM_MINMAXFRAME: mp1(swp) fl=400") != std::string::npos, log.c_str());
    QVERIFY(log.find("--->>> Minimize") != std::string::npos);
    QVERIFY(!send->isVisibleTo(dlg) && !miniIcon->isVisibleTo(dlg));
    QCOMPARE(QPoint(gSWP.x, gSWP.y), place);

    // Restore: the compact layout at the last place.
    mark();
    QVERIFY(SetWindowState(dlg, Qt::WindowNoState));
    QTRY_COMPARE(dlg->height(), compact);
    QCOMPARE(dlg->width(), gSWP.cx);
    QCOMPARE(dlg->pos(), place);
    QVERIFY(send->isVisibleTo(dlg) && !miniIcon->isVisibleTo(dlg));
    QVERIFY(OutOfView(dlg, dlg->control(kStatusList)));
    log = logSinceMark();
    QVERIFY2(log.find("WM_MINMAXFRAME: mp1(swp) fl=1000") != std::string::npos, log.c_str());
    QVERIFY2(log.find("oswp.fl=400") != std::string::npos, log.c_str());
    QVERIFY(log.find("--->>> Restore") != std::string::npos);
    QVERIFY(log.find("Restore from MiniIcon") == std::string::npos);
  }

  // Every maximise gives the full layout at the last place (never the screen), counted as
  // maximised; every way back from it gives the compact layout or the mini icon: the frame's
  // maximise pressed again, the pop-up menu's Restore, minimise and restore. Each way twice.
  void everyMaximiseGivesTheFullLayoutAndEveryRestoreTheSmallOne_data() {
    QTest::addColumn<bool>("iconMode");
    QTest::newRow("JotpinIcon No") << false;
    QTest::newRow("JotpinIcon Yes") << true;
  }
  void everyMaximiseGivesTheFullLayoutAndEveryRestoreTheSmallOne() {
    QFETCH(bool, iconMode);
    useProfile({{S_JOTPINICON, iconMode ? "Yes" : "No"}});
    Dialog* dlg = open();
    QVERIFY(dlg != nullptr);
    const QPoint place = dlg->pos();
    const QSize full(gSWP.cx, gSWP.cy);
    const auto state = [this] { return WinQueryWindowPos(main_).fl; };
    enum Way { MaximiseAgain, MenuRestore, MinimiseAndRestore };
    for (int round = 0; round < 6; ++round) {
      const Way way = static_cast<Way>(round % 3);
      QVERIFY(SetWindowState(dlg, Qt::WindowMaximized));
      QTRY_VERIFY(!(dlg->windowState() & Qt::WindowMaximized));
      QTRY_COMPARE(dlg->size(), full);
      QCOMPARE(dlg->pos(), place);
      QVERIFY(state() & SWP_MAXIMIZE);
      QVERIFY(!(state() & SWP_RESTORE));
      QCOMPARE(dlg->windowTitle(), QStringLiteral("Jotpin/2"));
      QVERIFY(HasFrameButtons(dlg));
      QVERIFY(InView(dlg, dlg->control(kStatusList)));

      switch (way) {
        case MaximiseAgain:
          QVERIFY(SetWindowState(dlg, Qt::WindowMaximized));
          break;
        case MenuRestore:
          dlg->send(WM_COMMAND, MPFROM2SHORT(static_cast<USHORT>(kMenuRestore), CMDSRC_MENU), 0);
          break;
        case MinimiseAndRestore:
          QVERIFY(SetWindowState(dlg, Qt::WindowMinimized));
          QTRY_VERIFY(state() & SWP_MINIMIZE);
          QVERIFY(SetWindowState(dlg, Qt::WindowNoState));
          break;
      }
      QTRY_VERIFY2(dlg->height() < full.height(), QByteArray::number(round).constData());
      QTRY_VERIFY(!(dlg->windowState() & Qt::WindowMaximized));
      QCOMPARE(dlg->pos(), place);
      QVERIFY(state() & SWP_RESTORE);
      QCOMPARE(dlg->control(kMiniIcon)->isVisibleTo(dlg), iconMode);
      QCOMPARE(dlg->control(kSend)->isVisibleTo(dlg), !iconMode);
      if (iconMode)
        QVERIFY(dlg->width() < full.width() / 4);
      else
        QVERIFY(OutOfView(dlg, dlg->control(kStatusList)));
    }
  }

  // The frame's maximise from the mini icon brings the title back, as the menu's Maximize does.
  void maximiseFromTheMiniIconSetsTheTitle() {
    useProfile({{S_JOTPINICON, "Yes"}});
    Dialog* dlg = open();
    QVERIFY(dlg != nullptr);
    QVERIFY(dlg->windowTitle().trimmed().isEmpty());
    QVERIFY(SetWindowState(dlg, Qt::WindowMaximized));
    QTRY_COMPARE(dlg->size(), QSize(gSWP.cx, gSWP.cy));
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Jotpin/2"));
    QVERIFY(HasFrameButtons(dlg));
  }

  // Exit from the full layout stores it as maximised; the next start with "JotpinIcon" Yes shows
  // the full layout with its title and buttons, not a full-size mini icon.
  void theFullLayoutIsStoredAsMaximised() {
    Dialog* dlg = open();
    QVERIFY(dlg != nullptr);
    QVERIFY(SetWindowState(dlg, Qt::WindowMaximized));
    QTRY_COMPARE(dlg->size(), QSize(gSWP.cx, gSWP.cy));
    const QSize full = dlg->size();
    dlg->send(WM_CLOSE, 0, 0);
    QCOMPARE(PositionStore().value(QStringLiteral("Jotpin/2/WINDOW_POS/state")).toUInt(),
             static_cast<uint>(SWP_MAXIMIZE));
    destroyMain();

    UseFolder(*dir_, {{S_JOTPINICON, "Yes"}});  // the same copy, started again
    QFile::remove(dir_->filePath(QStringLiteral("JOTPIN2.DBG")));
    mark();
    dlg = open();
    QVERIFY(dlg != nullptr);
    QCOMPARE(dlg->size(), full);
    QVERIFY(WinQueryWindowPos(main_).fl & SWP_MAXIMIZE);
    QVERIFY(logSinceMark().find("ICON Mode") == std::string::npos);
    QVERIFY(dlg->control(kSend)->isVisibleTo(dlg));
    QVERIFY(!dlg->control(kMiniIcon)->isVisibleTo(dlg));
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Jotpin/2"));
    QVERIFY(HasFrameButtons(dlg));
    // A restore from there gives the mini icon.
    QVERIFY(SetWindowState(dlg, Qt::WindowMinimized));
    QVERIFY(SetWindowState(dlg, Qt::WindowNoState));
    QTRY_VERIFY(dlg->control(kMiniIcon)->isVisibleTo(dlg));
  }

  // The receive service cannot have its port: a box names the port, one line goes to standard
  // error, whatever "SendStatus" says; the window goes on.
  void aPortInUseIsToldInABox() {
    useProfile({{S_SENDSTATUS, "No"}});
    Dialog* dlg = open();
    QVERIFY(dlg != nullptr);
    // Something else holds the port the program listens on.
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(gSocket.load()));
    QCOMPARE(::bind(holder, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
                 errno == EADDRINUSE,
             true);
    ::listen(holder, 1);
    MessageBoxSeam::setNextAnswer(MBID_OK);
    dlg->send(UM_STATUS, ST_BIND_ERROR, static_cast<MPARAM>(-1));
    ::close(holder);
    QCOMPARE(MessageBoxSeam::shown().size(), 1);
    const QString port = QString::number(gSocket.load());
    QCOMPARE(MessageBoxSeam::shown().first().text,
             QStringLiteral("Jotpin/2 cannot receive notes: port %1 is in use by another "
                            "program. Is Jotpin/2 already running?")
                 .arg(port));
    QVERIFY(DialogFromHwnd(main_) != nullptr);
  }

  void restoreInIconModeGivesTheMiniIconAndMaximizeBringsTheFrameBack() {
    useProfile({{S_JOTPINICON, "Yes"}});
    Dialog* dlg = open();
    QVERIFY(dlg != nullptr);
    QVERIFY(logSinceMark().find("Jotpin/2 ICON Mode") != std::string::npos);
    const QPoint place = dlg->pos();
    auto* send = dlg->control(kSend);
    auto* miniIcon = dlg->control(kMiniIcon);

    QVERIFY(SetWindowState(dlg, Qt::WindowMinimized));
    mark();
    QVERIFY(SetWindowState(dlg, Qt::WindowNoState));
    QTRY_VERIFY(dlg->width() < gSWP.cx / 4);
    QVERIFY(dlg->height() < gSWP.cy / 2);
    QVERIFY(InView(dlg, miniIcon));
    QVERIFY(!send->isVisibleTo(dlg));
    QVERIFY(dlg->windowTitle().trimmed().isEmpty());
    QVERIFY(!HasFrameButtons(dlg));
    QCOMPARE(dlg->pos(), place);
    std::string log = logSinceMark();
    QVERIFY(log.find("Restore from MiniIcon") != std::string::npos);
    QVERIFY(log.find("--->>> Restore") != std::string::npos);

    // The menu's Maximize: full layout, title and frame buttons back.
    mark();
    dlg->send(WM_COMMAND, MPFROM2SHORT(256, CMDSRC_MENU), 0);
    QTRY_COMPARE(dlg->size(), QSize(gSWP.cx, gSWP.cy));
    QCOMPARE(dlg->pos(), place);
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Jotpin/2"));
    QVERIFY(HasFrameButtons(dlg));
    QVERIFY(dlg->isVisible());
    QVERIFY(send->isVisibleTo(dlg) && !miniIcon->isVisibleTo(dlg));
    QVERIFY(InView(dlg, dlg->control(kStatusList)));
    log = logSinceMark();
    QVERIFY(log.find("--->>> Maximize") != std::string::npos);
  }

  void restoreMessage_data() {
    QTest::addColumn<bool>("iconMode");
    QTest::newRow("JotpinIcon Yes") << true;
    QTest::newRow("JotpinIcon No") << false;
  }
  void restoreMessage() {
    QFETCH(bool, iconMode);
    Dialog* dlg = open();
    QVERIFY(dlg != nullptr);
    QVERIFY(SetWindowState(dlg, Qt::WindowMaximized));  // start from the full layout
    QTRY_COMPARE(dlg->size(), QSize(gSWP.cx, gSWP.cy));
    gJotpinIcon.set(iconMode ? "Yes" : "No");
    mark();
    WinPostMsg(main_, UM_RESTORE, 0, 0);
    QTRY_VERIFY(logSinceMark().find("User RESTORE Message") != std::string::npos);
    const std::string log = logSinceMark();
    if (iconMode) {
      QVERIFY(log.find("Restore from MiniIcon") != std::string::npos);
      QTRY_VERIFY(dlg->width() < gSWP.cx / 4);
      QVERIFY(InView(dlg, dlg->control(kMiniIcon)));
      QVERIFY(!dlg->control(kSend)->isVisibleTo(dlg));
      QVERIFY(!HasFrameButtons(dlg));
      QVERIFY(dlg->windowTitle().trimmed().isEmpty());
    } else {
      const QString expected =
          QStringLiteral("swp1.cy=%1, swp2.cy=").arg(dlg->control(kClear)->height());
      QVERIFY2(log.find(expected.toStdString()) != std::string::npos, log.c_str());
      QCOMPARE(dlg->width(), gSWP.cx);
      QVERIFY(dlg->height() < gSWP.cy);
      QVERIFY(OutOfView(dlg, dlg->control(kStatusList)));
      QVERIFY(InView(dlg, dlg->control(kSend)));
      QVERIFY(HasFrameButtons(dlg));
      QCOMPARE(dlg->windowTitle(), QStringLiteral("Jotpin/2"));
    }
  }

  void clearClosesEveryNoteAndAutoReplyWindow() {
    Dialog* dlg = open();
    QVERIFY(dlg != nullptr);
    QList<HWND> notes, replies;
    for (int i = 0; i < 3; ++i) notes.append(OpenPlainWindow(ID_JOTPIN));
    replies.append(OpenPlainWindow(ID_AUTORPLY));
    const HWND other = OpenPlainWindow(ID_REPLY);
    mark();
    dlg->control<QPushButton>(kClear)->click();
    QCOMPARE(FindWindowById(ID_JOTPIN), HWND(0));
    QCOMPARE(FindWindowById(ID_AUTORPLY), HWND(0));
    QVERIFY(DialogFromHwnd(other) != nullptr);  // other windows stay

    // One line per window found, in order, then one with 0 for each identifier.
    const std::string log = logSinceMark();
    std::size_t at = 0;
    for (HWND h : notes + QList<HWND>{0} + replies + QList<HWND>{0}) {
      const std::string line = "hwnd=" + std::to_string(h) + "\r\n";
      const std::size_t found = log.find(line, at);
      QVERIFY2(found != std::string::npos, (line + " in\n" + log).c_str());
      at = found + line.size();
    }
    QCOMPARE(CountOf(log, "hwnd="), std::size_t(6));
  }

  void clearEndsWhenAWindowWillNotClose() {
    Dialog* dlg = open();
    QVERIFY(dlg != nullptr);
    const HWND stubborn = OpenPlainWindow(ID_JOTPIN, StubbornProc);
    dlg->send(WM_COMMAND, MPFROM2SHORT(kClear, CMDSRC_PUSHBUTTON), 0);
    QVERIFY(DialogFromHwnd(stubborn) != nullptr);
    WinDestroyWindow(stubborn);
  }

  void positionIsSavedOnCloseAndRestoredOnTheNextStart() {
    Dialog* dlg = open();
    QVERIFY(dlg != nullptr);
    QVERIFY(SetWindowState(dlg, Qt::WindowMaximized));  // the full layout
    QTRY_COMPARE(dlg->size(), QSize(gSWP.cx, gSWP.cy));
    dlg->move(133, 155);
    QTRY_COMPARE(QPoint(gSWP.x, gSWP.y), QPoint(133, 155));
    const QSize size = dlg->size();
    mark();
    dlg->send(WM_CLOSE, 0, 0);
    QVERIFY(logSinceMark().find("Saving Window Location/Position") != std::string::npos);
    QVERIFY(DialogFromHwnd(main_) != nullptr);  // the main window is not destroyed by its close
    destroyMain();

    mark();
    dlg = open();
    QVERIFY(dlg != nullptr);
    QCOMPARE(dlg->pos(), QPoint(133, 155));
    QCOMPARE(dlg->size(), size);
    const std::string log = logSinceMark();
    QVERIFY(log.find("Restoring Window Position") != std::string::npos);
    QVERIFY(log.find("not found") == std::string::npos);
  }

  void negativeRestoredPositionIsMovedToItsAbsoluteValues() {
    StorePosition(-20, 300, 400, 60);
    Dialog* dlg = open();
    QVERIFY(dlg != nullptr);
    QCOMPARE(dlg->pos(), QPoint(20, 300));
    QCOMPARE(dlg->size(), QSize(400, 60));
    QTRY_COMPARE(QPoint(gSWP.x, gSWP.y), QPoint(20, 300));
  }

  // A size stored under a smaller font, or one too small for any, is grown to what the strip
  // needs: no button and not the version cut off.
  void aStoredSizeTooSmallForTheStripIsGrownToFit() {
    const QFont font = QApplication::font();
    QFont small = font;
    small.setPointSize(6);
    QApplication::setFont(small);
    Dialog* dlg = open();
    QVERIFY(dlg != nullptr);
    dlg->send(WM_CLOSE, 0, 0);  // stores the place and size of the small font's strip
    destroyMain();
    const int smallWidth =
        PositionStore().value(QStringLiteral("Jotpin/2/WINDOW_POS/width")).toInt();
    QFont large = font;
    large.setPointSize(16);
    QApplication::setFont(large);
    for (const bool tiny : {false, true}) {
      if (tiny) StorePosition(40, 50, 30, 10);
      dlg = open();
      QVERIFY(dlg != nullptr);
      QVERIFY(dlg->width() > (tiny ? 30 : smallWidth));
      for (ULONG id : {1000u, 1001u, 1002u, 1003u, kAbout, kVersionLabel, kVersionText})
        QVERIFY2(InView(dlg, dlg->control(id)), qPrintable(QString::number(id)));
      destroyMain();
    }
    QApplication::setFont(font);
  }

  // A store where earlier versions kept it is moved beside the profile once, and used.
  void theFormerStoreIsMovedIntoTheProgramsPlace() {
    {
      QSettings former = FormerPositionStore();
      WritePosition(former, 70, 80, 410, 66);
    }
    const QString formerFile = FormerPositionStore().fileName();
    QVERIFY(QFileInfo::exists(formerFile));
    QVERIFY(!QFileInfo::exists(PositionFile()));
    Dialog* dlg = open();
    QVERIFY(dlg != nullptr);
    QCOMPARE(dlg->pos(), QPoint(70, 80));
    QCOMPARE(dlg->size(), QSize(410, 66));
    QVERIFY(!QFileInfo::exists(formerFile));
    QCOMPARE(PositionStore().value(QStringLiteral("Jotpin/2/WINDOW_POS/x")).toInt(), 70);
    destroyMain();

    // Once: a former store that turns up again is left alone; the program's own one holds.
    {
      QSettings former = FormerPositionStore();
      WritePosition(former, 5, 6, 300, 60);
    }
    dlg = open();
    QVERIFY(dlg != nullptr);
    QCOMPARE(dlg->pos(), QPoint(70, 80));
    QVERIFY(QFileInfo::exists(formerFile));
    FormerPositionStore().clear();
  }

  // Two copies on one machine: a port other than 6711 is in the window's accessible
  // description (its title stays "Jotpin/2").
  void anotherPortIsInTheAccessibleDescription() {
    Dialog* dlg = open();
    QVERIFY(dlg != nullptr);
    QVERIFY(port_ != 6711);
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Jotpin/2"));
    QVERIFY2(dlg->accessibleDescription().endsWith(QStringLiteral(" (port %1)").arg(port_)),
             qPrintable(dlg->accessibleDescription()));
    destroyMain();
    useProfile({{S_SOCKET, "6711"}});
    dlg = open();
    QVERIFY(dlg != nullptr);
    QVERIFY(!dlg->accessibleDescription().contains(QStringLiteral("port")));
  }

  void iconModeAtStartKeepsTheRestoredSize() {
    useProfile({{S_JOTPINICON, "Yes"}});
    StorePosition(40, 50, 300, 90);
    Dialog* dlg = open();
    QVERIFY(dlg != nullptr);
    QCOMPARE(dlg->size(), QSize(300, 90));
    QVERIFY(DebugLog(*dir_).find("Jotpin/2 ICON Mode") != std::string::npos);
    QVERIFY(!dlg->control(kSend)->isVisibleTo(dlg));
    QVERIFY(dlg->control(kMiniIcon)->isVisibleTo(dlg));
    QVERIFY(!HasFrameButtons(dlg));
  }

  void emptyNameShowsThePromptThenTheNotebook() {
    useProfile({{S_MYNAME, ""}});
    MessageBoxSeam::setNextAnswer(MBID_OK);
    HWND notebook = 0;
    QueueModalCallback([&notebook](HWND h) {
      notebook = h;
      WinPostMsg(h, WM_CLOSE, 0, 0);
    });
    Dialog* dlg = open();
    QVERIFY(dlg != nullptr);
    const auto shown = MessageBoxSeam::shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text,
             QStringLiteral("Your name is not set.  Config screen will be displayed, please set "
                            "your name."));
    QCOMPARE(shown[0].title, QStringLiteral("Name not Set"));
    QCOMPARE(shown[0].style & MB_INFORMATION, MB_INFORMATION);
    QCOMPARE(shown[0].style & 0x000F, MB_OK);
    // The posted Config command runs the notebook modally.
    QTRY_VERIFY(notebook != 0);
    QCOMPARE(DialogFromHwnd(notebook) == nullptr || DialogFromHwnd(notebook)->id() == ID_CONFIG,
             true);
    QTRY_COMPARE(ActiveModalWindow(), HWND(0));
  }

  // The keyboard's right button: the menu key and Shift+F10 open the pop-up menu at the control
  // that has the keyboard.
  void menuKeysOpenThePopUpMenu() {
    Dialog* dlg = open();
    QVERIFY(dlg != nullptr);
    dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dlg));
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
          std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dlg, key,
                      modifiers);
      auto* menu = dlg->findChild<QMenu*>(QStringLiteral("menu266"));
      QVERIFY(menu != nullptr);
      QTRY_VERIFY(menu->isVisible());
      QWidget* focus = dlg->control(kSend);
      QVERIFY(QRect(focus->mapToGlobal(QPoint(0, 0)), focus->size()).contains(menu->pos()));
      menu->hide();
    }
    // F10 alone is no menu key.
    QTest::keyClick(dlg, Qt::Key_F10);
    QVERIFY(!dlg->findChild<QMenu*>(QStringLiteral("menu266"))->isVisible());
  }

  void popUpMenuAndDoubleClick() {
    Dialog* dlg = open();
    QVERIFY(dlg != nullptr);
    dlg->send(WM_BUTTON2DOWN, MPFROM2SHORT(10, 10), 0);
    auto* menu = dlg->findChild<QMenu*>(QStringLiteral("menu266"));
    QVERIFY(menu != nullptr);
    const auto shown = [menu] {
      QStringList texts;
      for (QAction* a : menu->actions())
        if (a->isVisible()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
      return texts;
    };
    QCOMPARE(shown(), QStringList({"&Send", "&Config", "C&lear", "&History", "&About", "-",
                                   "&Maximize", "E&xit"}));
    menu->hide();
    // Where the full layout shows, Restore is there too, and gives the compact window back.
    QVERIFY(SetWindowState(dlg, Qt::WindowMaximized));
    QTRY_COMPARE(dlg->size(), QSize(gSWP.cx, gSWP.cy));
    dlg->send(WM_BUTTON2DOWN, MPFROM2SHORT(10, 10), 0);
    QCOMPARE(shown(), QStringList({"&Send", "&Config", "C&lear", "&History", "&About", "-",
                                   "&Maximize", "&Restore", "E&xit"}));
    QAction* restore = menu->actions().at(menu->actions().size() - 2);
    QCOMPARE(restore->text(), QStringLiteral("&Restore"));
    restore->trigger();
    menu->hide();
    QTRY_VERIFY(dlg->height() < gSWP.cy);
    QVERIFY(WinQueryWindowPos(main_).fl & SWP_RESTORE);
    dlg->send(WM_BUTTON2DOWN, MPFROM2SHORT(10, 10), 0);
    QVERIFY(!shown().contains(QStringLiteral("&Restore")));
    menu->hide();
    dlg->send(WM_BUTTON2DOWN, MPFROM2SHORT(10, 10), 0);
    QCOMPARE(dlg->findChildren<QMenu*>().size(), 1);  // loaded once
    menu->hide();

    // Each item reaches the window's command: About and Send run their windows modally.
    const struct {
      const char* item;
      ULONG window;
    } cases[] = {{"&About", ID_ABOUT}, {"&Send", ID_SEND}};
    for (const auto& c : cases) {
      ULONG opened = 0;
      QueueModalCallback([&opened](HWND h) {
        opened = DialogFromHwnd(h)->id();
        WinPostMsg(h, WM_CLOSE, 0, 0);
      });
      for (QAction* a : menu->actions())
        if (a->text() == QLatin1String(c.item)) a->trigger();
      QTRY_COMPARE(opened, c.window);
    }
    // Clear through the menu: its debug lines appear.
    mark();
    for (QAction* a : menu->actions())
      if (a->text() == QLatin1String("C&lear")) a->trigger();
    QTRY_COMPARE(CountOf(logSinceMark(), "hwnd=0"), std::size_t(2));

    // A double-click is Send.
    ULONG opened = 0;
    QueueModalCallback([&opened](HWND h) {
      opened = DialogFromHwnd(h)->id();
      WinPostMsg(h, WM_CLOSE, 0, 0);
    });
    QTest::mouseDClick(dlg->control(kVersionText), Qt::LeftButton);
    QTRY_COMPARE(opened, ID_SEND);
  }

  void aboutButtonRunsTheAboutWindow() {
    Dialog* dlg = open();
    QVERIFY(dlg != nullptr);
    ULONG opened = 0;
    QueueModalCallback([&opened](HWND h) {
      opened = DialogFromHwnd(h)->id();
      WinPostMsg(h, WM_CLOSE, 0, 0);
    });
    dlg->control<QPushButton>(kAbout)->click();
    QCOMPARE(opened, ID_ABOUT);
  }

  void notesAndAutoRepliesGetWindowsOfTheirOwn() {
    Dialog* dlg = open();
    QVERIFY(dlg != nullptr);
    struct Case {
      const char* popUp;
      bool inactive;
    } cases[] = {{"Yes", false}, {"No", true}};
    for (const auto& c : cases) {
      gPUS.set(c.popUp);
      RecvMsg* block = RecvBlock(NoteWire("Lee", "Lunch?"), Address("127.0.0.1"), 1);
      QVERIFY(block != nullptr);
      const int before = WindowsOf(ID_JOTPIN).size();
      WinPostMsg(EngineInbox::instance().hwnd(), UM_NOTE, reinterpret_cast<MPARAM>(block),
                 block->len);
      QTRY_COMPARE(WindowsOf(ID_JOTPIN).size(), before + 1);
      Dialog* note = WindowsOf(ID_JOTPIN).last();
      QCOMPARE(note->testAttribute(Qt::WA_ShowWithoutActivating), c.inactive);
      QVERIFY(!TakeNextWindowInactive());  // nothing left over for the next window
    }

    RecvMsg* block = RecvBlock("Away until noon", Address("127.0.0.1"), 1);
    QVERIFY(block != nullptr);
    WinPostMsg(EngineInbox::instance().hwnd(), UM_AUTOREPLY, reinterpret_cast<MPARAM>(block),
               block->len);
    QTRY_COMPARE(WindowsOf(ID_AUTORPLY).size(), 1);
  }

  // The only sender thread is held by a peer that never answers, so each further entry waits
  // for it in turn; a note that comes meanwhile still gets its window at once.
  void aNoteDuringASendToManyIsShownBeforeTheSendEnds() {
    useProfile({{S_DEFAULT6711, "No"}});  // the entries' own ports
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(FreeLoopbackPort());
    QVERIFY(::bind(silent, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0);
    QVERIFY(::listen(silent, 16) == 0);  // connections wait in the backlog, never answered
    constexpr int kEntries = 5;
    for (int i = 1; i <= kEntries; ++i) {
      char key[16];
      std::snprintf(key, sizeof key, "%04d", i);
      PutStringN(std::string("Name") + key, "Slow " + std::to_string(i));
      PutStringN(std::string("Host") + key, "127.0.0.1");
      PutStringN(std::string("Port") + key, std::to_string(ntohs(a.sin_port)));
    }
    PutStringN("NameCount", std::to_string(kEntries));
    // The address book's ports are used, and each entry holds the thread for a while.
    PutString(S_DEFAULT6711, "No");
    LoadSettings();
    const ULONG answerTimeout = gAnswerTimeoutMs.exchange(2000);
    QVERIFY(open() != nullptr);

    Dialog* send = DialogFromHwnd(OpenSEND());
    QVERIFY(send != nullptr);
    auto* list = send->control<NameList>(SendWindow::kList);
    for (int row = 0; row < kEntries; ++row) list->setRecordSelected(list->record(row), true);
    send->control<MultiLineEdit>(SendWindow::kText)->setPlainText("To everyone");
    const auto sentRecords = [this] { return CountOf(NoteLog(*dir_), ">>>--- Sent Jotpin"); };
    const std::size_t sentBefore = sentRecords();
    QTest::mouseClick(send->control<QPushButton>(SendWindow::kSend), Qt::LeftButton);

    RecvMsg* block = RecvBlock(NoteWire("Lee", "Meanwhile"), Address("127.0.0.1"), 1);
    QVERIFY(block != nullptr);
    const int before = WindowsOf(ID_JOTPIN).size();
    WinPostMsg(EngineInbox::instance().hwnd(), UM_NOTE, reinterpret_cast<MPARAM>(block),
               block->len);
    QTRY_COMPARE(WindowsOf(ID_JOTPIN).size(), before + 1);
    QVERIFY2(sentRecords() < sentBefore + kEntries, "the send had already ended");

    SettleHandOffs();
    QCOMPARE(sentRecords(), sentBefore + kEntries);
    gAnswerTimeoutMs = answerTimeout;
    ::close(silent);
  }

  // While Send runs from the main window only the main window is blocked: a note that comes in
  // meanwhile closes with its Close button, and the main window's Clear takes no click. Clicks
  // go through the window system, which is where modality holds them back.
  void aNoteArrivingWhileSendRunsCanBeClosed_data() {
    QTest::addColumn<bool>("fromMainWindow");
    QTest::newRow("run from the main window") << true;
    QTest::newRow("run over the whole program") << false;
  }
  void aNoteArrivingWhileSendRunsCanBeClosed() {
    QFETCH(bool, fromMainWindow);
    Dialog* dlg = open();
    QVERIFY(dlg != nullptr);
    const auto arrive = [this] {
      RecvMsg* block = RecvBlock(NoteWire("Lee", "Lunch?"), Address("127.0.0.1"), 1);
      if (block == nullptr) return static_cast<Dialog*>(nullptr);
      const qsizetype before = WindowsOf(ID_JOTPIN).size();
      WinPostMsg(EngineInbox::instance().hwnd(), UM_NOTE, reinterpret_cast<MPARAM>(block),
                 block->len);
      if (!QTest::qWaitFor([before] { return WindowsOf(ID_JOTPIN).size() == before + 1; }, 10000))
        return static_cast<Dialog*>(nullptr);
      Dialog* note = WindowsOf(ID_JOTPIN).last();
      return QTest::qWaitForWindowExposed(note) ? note : nullptr;
    };
    const auto click = [](QWidget* button) {
      QWidget* top = button->window();
      QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                        button->mapTo(top, button->rect().center()));
    };
    bool ran = false, closedByItsButton = false, clearTookNoClick = false;
    QueueModalCallback([&](HWND send) {
      ran = DialogFromHwnd(send) != nullptr && DialogFromHwnd(send)->id() == ID_SEND;
      if (Dialog* note = arrive()) {
        click(note->control<QPushButton>(NoteWindow::kClose));
        closedByItsButton = QTest::qWaitFor([] { return WindowsOf(ID_JOTPIN).isEmpty(); }, 5000);
      }
      if (arrive() != nullptr) {
        const qsizetype open = WindowsOf(ID_JOTPIN).size();
        click(window()->control<QPushButton>(kClear));
        QCoreApplication::processEvents();
        clearTookNoClick = WindowsOf(ID_JOTPIN).size() == open;
      }
      WinPostMsg(send, WM_CLOSE, 0, 0);
    });
    if (fromMainWindow) {
      click(dlg->control<QPushButton>(kSend));
    } else {
      const HWND send = OpenSEND();
      QCOMPARE(WinProcessDlg(send), ULONG{2});
    }
    QVERIFY(ran);
    QCOMPARE(closedByItsButton, fromMainWindow);
    QVERIFY(clearTookNoClick);
    CloseAll();
    QTRY_VERIFY(WindowsOf(ID_JOTPIN).isEmpty());
  }

  // Last: the quit it posts would end later modal runs of this process.
  // A note whose record still waits for the sender's host name when Exit is pressed is in the
  // note log, with the dotted address, before the run ends.
  void exitWritesTheRecordThatWaitsForAHostName() {
    useProfile({{S_REVERSELOOKUP, "Yes"}, {S_LOGJOTPIN, "Yes"}});
    gNameLookupBoundMs = 600000;  // the name server's answer is not waited out
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    SetAddressResolver([released](ULONG) -> std::string {
      released.wait();
      return "late.example";
    });
    Dialog* dlg = open();
    QVERIFY(dlg != nullptr);
    RecvMsg* block = RecvBlock(NoteWire("Lee", "Leaving now"), Address("10.7.7.7"), 1);
    QVERIFY(block != nullptr);
    WinPostMsg(EngineInbox::instance().hwnd(), UM_NOTE, reinterpret_cast<MPARAM>(block),
               block->len);
    QTRY_COMPARE(WindowsOf(ID_JOTPIN).size(), 1);
    QCOMPARE(NoteLog(*dir_), std::string());  // the record waits for the name

    mark();
    QTest::mouseClick(dlg->control<QPushButton>(kExit), Qt::LeftButton);
    QTRY_VERIFY(logSinceMark().find("Saving Window Location/Position") != std::string::npos);
    const std::string log = NoteLog(*dir_);
    QVERIFY2(
        log.find("<<<--- Received Jotpin !\r\nLee\r\n10.7.7.7\r\nNote # 1 @ ") != std::string::npos,
        log.c_str());
    QVERIFY(log.find("\r\nLeaving now\r\n") != std::string::npos);
    release->set_value();
    SetAddressResolver(nullptr);
  }

  void exitFromTheMenuSavesThePosition() {
    Dialog* dlg = open();
    QVERIFY(dlg != nullptr);
    mark();
    dlg->send(WM_COMMAND, MPFROM2SHORT(999, CMDSRC_MENU), 0);
    QTRY_VERIFY(logSinceMark().find("Saving Window Location/Position") != std::string::npos);
    destroyMain();
    QVERIFY(PositionStore().contains(QStringLiteral("Jotpin/2/WINDOW_POS/x")));
  }
};

JOTPIN_QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
