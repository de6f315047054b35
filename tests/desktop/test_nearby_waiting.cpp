// A note waiting for someone whose program is closed goes as soon as that program announces
// itself: a real avahi-daemon in a private network namespace, a real copy of the program as the
// person, and this process's waiting notes on a clock that never moves, so no timed retry can
// deliver anything.
#include <QtTest>
#include <atomic>
#include <filesystem>

#include "desktop/nearby.h"
#include "foundation/settings.h"
#include "history/history_db.h"
#include "history/note_history.h"
#include "network/delivery_log.h"
#include "network/messages.h"
#include "network/send.h"
#include "network/sender.h"
#include "notebook/notebook_fixture.h"
#include "support/private_avahi.h"
#include "support/program.h"
#include "support/qt_test_main.h"

namespace {

constexpr int kBound = 60000;  // ms: generous, waited on the event itself

}  // namespace

class TestNearbyWaiting : public QObject {
  Q_OBJECT

  PrivateAvahi avahi_;
  std::unique_ptr<nb::Environment> env_;
  std::unique_ptr<Mailbox> main_;
  std::unique_ptr<Mailbox> asking_;
  unsigned short ownPort_ = FreeLoopbackPort();
  unsigned short annPort_ = FreeLoopbackPort();    // comes up during the test
  unsigned short otherPort_ = FreeLoopbackPort();  // never does
  const std::int64_t frozen_ = HistoryNowMs();
  std::size_t sends_ = 0;

  // Hands a note to the sender pool as the send window does, and waits until its try is over.
  bool send(unsigned short port, const std::string& name, const std::string& text) {
    LogSentNote(name, "127.0.0.1", text);
    HandOffResult handOff;
    SendTo(asking_->hwnd(), port, "127.0.0.1", text.c_str(), Recipient{NextRequestTag(), name},
           &handOff);
    if (handOff.queued != 1) return false;
    ++sends_;
    return asking_->waitFor([this](const std::vector<PostedMessage>& posted) {
      std::size_t clears = 0;
      for (const PostedMessage& m : posted)
        clears += m.msg == UM_STATUS && StatusCodeOf(m.mp1) == ST_CLEAR;
      return clears >= sends_;
    });
  }

  std::vector<HistoryRow> outRows() {
    if (!NoteHistoryWriter()->flush(std::chrono::seconds(20))) return {};
    auto db = HistoryDb::openReader(env_->file("history.sqlite"), nullptr);
    HistoryFilter out;
    out.direction = static_cast<int>(HistoryDirection::kOut);
    return db ? db->page(out, 0, 10) : std::vector<HistoryRow>{};
  }

 private slots:
  void initTestCase() {
    const std::string why = avahi_.enter();
    if (!why.empty()) QSKIP(("discovery tests skipped: " + why).c_str());
    QCOMPARE(QString::fromStdString(avahi_.startBus()), QString());
    QCOMPARE(QString::fromStdString(avahi_.startDaemon()), QString());
    env_ = std::make_unique<nb::Environment>(
        nb::Lines({"[Jotpin/2]", "  MyName=Pat Tester", "  DebugLog=Yes", "  LogJotpin=Yes",
                   "  ReverseLookup=No", "  History=Yes", "  WaitForPeers=Yes", "  WaitHours=0"}));
    gSocket.store(ownPort_);
    main_ = std::make_unique<Mailbox>();
    asking_ = std::make_unique<Mailbox>();
    // Two threads: the other note's tries never keep Ann's from a thread.
    QCOMPARE(SockInit(0, main_->hwnd()), USHORT{0});
    QCOMPARE(SockInit(1, main_->hwnd()), USHORT{0});
    StartNoteHistory(env_->file("history.sqlite"), ownPort_, "", {});
    StartWaitingNotes(main_->hwnd(), [this] { return frozen_; });
    StartDiscovery();
    QVERIFY(QTest::qWaitFor([] { return Nearby::instance()->available(); }, kBound));
  }

  void aPersonWhoAnnouncesThemselvesGetsTheirWaitingNotesAtOnce() {
    QVERIFY(send(annPort_, "Ann Back", "for when you are back"));
    QVERIFY(send(otherPort_, "Not Here", "for someone else"));
    WaitingNotes* waiting = NoteHistoryWaiting();
    QCOMPARE(waiting->count(), std::size_t{2});
    QCOMPARE(waiting->tries(), std::size_t{0});

    // Ann's program comes up and announces itself.
    Program ann;
    ann.setEnv("DBUS_SYSTEM_BUS_ADDRESS",
               qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS").toStdString());
    const std::string ini = ann.file("ann.ini");
    WriteFileBytes(
        ini, nb::Lines({"[Jotpin/2_" + std::to_string(annPort_) + "]", "MyName=Ann Back",
                        "LogJotpin=Yes", "DebugLog=Yes", "ReverseLookup=No", "AutoReply=No"}));
    QVERIFY(ann.start({"-i", ini, "-p", std::to_string(annPort_)}));
    QVERIFY(ann.waitForListening(annPort_));
    const auto annLog = [&ann] { return ReadFileBytes(ann.file("JOTPIN2.LOG")); };
    QVERIFY(QTest::qWaitFor(
        [&] { return annLog().find("for when you are back") != std::string::npos; }, kBound));
    QVERIFY(annLog().find("Pat Tester") != std::string::npos);

    // Her row says delivered; the other note (the same host, another port: tried again on the
    // delivery to that host, and refused) still waits.
    QVERIFY(
        QTest::qWaitFor([&] { return waiting->count() == 1 && waiting->tries() == 0; }, kBound));
    const std::vector<WaitingNote> left = waiting->notes();
    QCOMPARE(left.size(), std::size_t{1});
    QCOMPARE(left[0].peerPort, int{otherPort_});
    bool delivered = false;
    for (const HistoryRow& row : outRows())
      if (row.text == "for when you are back")
        delivered = row.outcome == kOutcomeSent && row.delivered > 0 && row.attempts == 2;
    QVERIFY(delivered);
    ann.stop();
  }

  void cleanupTestCase() {
    StopDiscovery();
    StopNoteHistory();
  }
};

JOTPIN_QTEST_MAIN(TestNearbyWaiting)
#include "test_nearby_waiting.moc"
