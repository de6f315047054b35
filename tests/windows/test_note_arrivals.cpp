// A flood of notes against the bound of note windows: the real main window with its receive
// service on a loopback port, notes sent over TCP from many 127.x.y.z addresses, the history
// database and the note log written by the program's own writers; offscreen.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "foundation/settings.h"
#include "history/history_db.h"
#include "history/note_history.h"
#include "network/messages.h"
#include "support/program.h"
#include "support/qt_test_main.h"
#include "windows/autoreply_window.h"
#include "windows/dialog.h"
#include "windows/main_window.h"
#include "windows/note_arrivals.h"
#include "windows/note_test_support.h"
#include "windows/note_window.h"
#include "windows/services.h"
#include "windows/window_hooks.h"

using namespace notetest;

namespace {

constexpr int kBound = 5;
constexpr int kBoundMs = 30000;
constexpr char kKnownHost[] = "127.0.9.9";  // the address book's Kim

// One note as a peer at `from` sends it; true when it was answered "OK".
bool SendFrom(const std::string& from, unsigned short port, const std::string& bytes) {
  return SendRawNoteFrom(from, port, bytes).rfind("OK", 0) == 0;
}

// Sends notes one after another on a thread of its own, so that the window thread runs on.
class Peers {
 public:
  // Note i (from 0) comes from 127.0.1.(first + i + 1), or from `onlyFrom` when given.
  Peers(unsigned short port, int count, int first, const char* onlyFrom = nullptr)
      : thread_([=, this] {
          for (int i = 0; i < count; ++i) {
            const std::string from =
                onlyFrom ? onlyFrom : "127.0.1." + std::to_string(first + i + 1);
            if (SendFrom(from, port,
                         NoteWire("Peer " + from, "Flood note " + std::to_string(first + i))))
              ++answered_;
          }
          done_ = true;
        }) {}
  ~Peers() { thread_.join(); }
  bool done() const { return done_; }
  int answered() const { return answered_; }

 private:
  std::atomic<int> answered_{0};
  std::atomic<bool> done_{false};
  std::thread thread_;
};

QStringList NoteTitles() {
  QStringList titles;
  for (Dialog* d : WindowsOf(ID_JOTPIN))
    if (!d->destroyed()) titles << d->windowTitle().section(QLatin1Char(' '), 0, 2);
  return titles;
}

std::string TextOf(HWND window, ULONG id) {
  std::string text;
  MLEGetItemText(window, id, 0, -1, text);
  return text;
}

int OpenNoteWindows() {
  return static_cast<int>(NoteTitles().size());
}

void ClickClose(const QString& titleStart) {
  for (Dialog* d : WindowsOf(ID_JOTPIN))
    if (!d->destroyed() && d->windowTitle().startsWith(titleStart + QLatin1Char(' '))) {
      QTest::mouseClick(d->control<QPushButton>(NoteWindow::kClose), Qt::LeftButton);
      return;
    }
  QFAIL(qPrintable(QStringLiteral("no window ") + titleStart));
}

}  // namespace

class TestNoteArrivals : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  unsigned short port_ = FreeLoopbackPort();
  HWND main_ = 0;
  QList<int> heldTold_;  // what the hook was told, in order

  std::string historyPath() const {
    return dir_.filePath(QStringLiteral("history.db")).toStdString();
  }

  // Every window of these kinds closed and nothing held, whatever an earlier case left.
  void drain() {
    QTRY_VERIFY_WITH_TIMEOUT(
        [] {
          for (Dialog* d : LiveDialogs())
            if ((d->id() == ID_JOTPIN || d->id() == ID_AUTORPLY) && !d->destroyed())
              WinPostMsg(d->hwnd(), WM_CLOSE, 0, 0);
          return HeldNoteCount() == 0 && OpenNoteWindows() == 0 && WindowsOf(ID_AUTORPLY).isEmpty();
        }(),
        kBoundMs);
    heldTold_.clear();
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // Kim of the address book writes from 127.0.9.9.
    UseFolder(dir_, {{S_MYNAME, "Tester"},
                     {S_BEEP, "No"},
                     {S_SOCKET, std::to_string(port_)},
                     {S_MAXNOTEWINDOWS, std::to_string(kBound)},
                     {S_HISTORY, "Yes"}});
    PutStringN("Name0001", "Kim");
    PutStringN("Host0001", kKnownHost);
    PutStringN("NameCount", "1");
    gHistoryFile.set(historyPath());
    LoadSettings();
    TheWindowHooks().heldNotesChanged = [this](int count) { heldTold_ << count; };
    main_ = OpenMain();
    QVERIFY(main_ != 0);
    // Said in the debug log once it listens: a probing connection would be a note of its own.
    const std::string ready = "UserStatus: 17 [" + std::to_string(port_) + "]";
    QTRY_VERIFY_WITH_TIMEOUT(DebugLog(dir_).find(ready) != std::string::npos, kBoundMs);
  }

  void cleanupTestCase() {
    drain();
    WinDestroyWindow(main_);
  }

  // Twelve notes from twelve addresses: five windows, seven held and counted, every note in the
  // history (unread) and in the note log; closing windows opens the held ones, a note of the
  // address book's first, then the others oldest first.
  void aFloodOpensTheBoundAndHoldsTheRest() {
    drain();
    constexpr int kNotes = 12;
    {
      Peers peers(port_, kNotes, 0);
      QTRY_VERIFY_WITH_TIMEOUT(peers.done(), kBoundMs);
      QCOMPARE(peers.answered(), kNotes);
    }
    QTRY_COMPARE_WITH_TIMEOUT(HeldNoteCount(), kNotes - kBound, kBoundMs);
    QCOMPARE(OpenNoteWindows(), kBound);
    QCOMPARE(NoteTitles(),
             QStringList({"Note # 1", "Note # 2", "Note # 3", "Note # 4", "Note # 5"}));
    QCOMPARE(heldTold_.last(), kNotes - kBound);
    QCOMPARE(HeldNotesText(heldTold_.last()), QStringLiteral("7 more notes waiting"));
    QCOMPARE(HeldNotesText(1), QStringLiteral("1 more note waiting"));

    // Every note is kept, unread, and has its record, held or not.
    QTRY_COMPARE_WITH_TIMEOUT(CountOf(NoteLog(dir_), "<<<--- Received Jotpin"), std::size_t{kNotes},
                              kBoundMs);
    for (int i = 0; i < kNotes; ++i)
      QVERIFY(NoteLog(dir_).find("Flood note " + std::to_string(i) + "\r\n") != std::string::npos);
    auto db = HistoryDb::openReader(historyPath(), nullptr);
    QVERIFY(db != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(db->unreadCount(port_), std::int64_t{kNotes}, kBoundMs);

    // Kim writes while every window is taken.
    {
      Peers kim(port_, 1, kNotes, kKnownHost);
      QTRY_VERIFY_WITH_TIMEOUT(kim.done(), kBoundMs);
      QCOMPARE(kim.answered(), 1);
    }
    QTRY_COMPARE_WITH_TIMEOUT(HeldNoteCount(), kNotes - kBound + 1, kBoundMs);
    QCOMPARE(OpenNoteWindows(), kBound);

    ClickClose(QStringLiteral("Note # 1"));
    QTRY_VERIFY_WITH_TIMEOUT(NoteTitles().contains(QStringLiteral("Note # 13")), kBoundMs);
    QCOMPARE(OpenNoteWindows(), kBound);
    QCOMPARE(HeldNoteCount(), kNotes - kBound);
    ClickClose(QStringLiteral("Note # 2"));
    ClickClose(QStringLiteral("Note # 3"));
    QTRY_COMPARE_WITH_TIMEOUT(HeldNoteCount(), kNotes - kBound - 2, kBoundMs);
    QCOMPARE(NoteTitles(),
             QStringList({"Note # 4", "Note # 5", "Note # 13", "Note # 6", "Note # 7"}));
    // A held note's window shows its own note, and its record was not written twice.
    for (Dialog* d : WindowsOf(ID_JOTPIN))
      if (d->windowTitle().startsWith(QStringLiteral("Note # 7 ")))
        QCOMPARE(TextOf(d->hwnd(), NoteWindow::kText), std::string("Flood note 6"));
    QCOMPARE(CountOf(NoteLog(dir_), "<<<--- Received Jotpin"), std::size_t{kNotes + 1});

    // Clear empties the screen, and the held ones come as far as the bound allows.
    DialogFromHwnd(main_)->control<QPushButton>(MainWindow::kClear)->click();
    QTRY_COMPARE_WITH_TIMEOUT(HeldNoteCount(), 0, kBoundMs);
    QTRY_COMPARE_WITH_TIMEOUT(
        NoteTitles(), QStringList({"Note # 8", "Note # 9", "Note # 10", "Note # 11", "Note # 12"}),
        kBoundMs);
    QCOMPARE(heldTold_.last(), 0);
  }

  // An auto-reply beyond the bound waits as a note does and opens once a window closes.
  void anAutoReplyIsHeldLikeANote() {
    drain();
    {
      Peers peers(port_, kBound, 100);
      QTRY_VERIFY_WITH_TIMEOUT(peers.done(), kBoundMs);
    }
    QTRY_COMPARE_WITH_TIMEOUT(OpenNoteWindows(), kBound, kBoundMs);
    RecvMsg* block = RecvBlock("Away until noon", Address("127.0.0.1"), 1);
    QVERIFY(block != nullptr);
    QVERIFY(WinPostMsg(EngineInbox::instance().hwnd(), UM_AUTOREPLY,
                       reinterpret_cast<MPARAM>(block), block->len));
    QTRY_COMPARE_WITH_TIMEOUT(HeldNoteCount(), 1, kBoundMs);
    QVERIFY(WindowsOf(ID_AUTORPLY).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(NoteLog(dir_).find("Away until noon") != std::string::npos, kBoundMs);
    ClickClose(NoteTitles().first());
    QTRY_COMPARE_WITH_TIMEOUT(WindowsOf(ID_AUTORPLY).size(), 1, kBoundMs);
    QCOMPARE(TextOf(WindowsOf(ID_AUTORPLY).first()->hwnd(), AutoReplyWindow::kText),
             std::string("Away until noon"));
    QCOMPARE(HeldNoteCount(), 0);
  }
};

JOTPIN_QTEST_MAIN(TestNoteArrivals)
#include "test_note_arrivals.moc"
