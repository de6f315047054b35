// Notes that could not connect wait in the history and go when their recipient is back: the
// schedule on a clock of the test's own, and the engine's real threads over loopback sockets.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "foundation/pool.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "history/history_db.h"
#include "history/note_history.h"
#include "history/waiting_notes.h"
#include "history_support.h"
#include "net_support.h"
#include "network/delivery_log.h"
#include "network/messages.h"
#include "network/receive.h"
#include "network/send.h"
#include "network/sender.h"
#include "support/support.h"

namespace {

constexpr std::int64_t kSecond = 1000;

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Waits (bounded) until the condition holds.
template <class Pred>
bool Until(Pred pred, std::chrono::milliseconds bound = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The scheduler alone: what it hands on, and when, by a clock the test moves.
struct Schedule {
  std::int64_t now = 1'000'000;
  double hours = 24;
  unsigned long lastTag = 0;
  std::vector<std::pair<std::int64_t, unsigned long>> sent;  // note id, tag
  std::vector<std::int64_t> gaveUp;
  WaitingNotes notes{[this] { return now; }, hooks()};

  WaitingNotes::Hooks hooks() {
    WaitingNotes::Hooks h;
    h.send = [this](const WaitingNote& n, unsigned long tag) {
      sent.emplace_back(n.id, tag);
      return true;
    };
    h.gaveUp = [this](const WaitingNote& n, double) { gaveUp.push_back(n.id); };
    h.waitHours = [this] { return hours; };
    h.newTag = [this] { return ++lastTag; };
    return h;
  }
  static WaitingNote Note(std::int64_t id, const std::string& host, std::int64_t written) {
    WaitingNote n;
    n.id = id;
    n.host = host;
    n.peerPort = 6711;
    n.written = written;
    return n;
  }
};

TEST(WaitingNotesSchedule, RetriesAfter30sThenDoublingToTenMinutes) {
  Schedule s;
  EXPECT_EQ(s.notes.add(Schedule::Note(1, "bob", s.now)), s.now + 30 * kSecond);
  const std::int64_t expected[] = {60, 120, 240, 480, 600, 600};
  std::int64_t due = s.now + 30 * kSecond;
  for (const std::int64_t next : expected) {
    s.now = due - 1;
    s.notes.runDue();
    ASSERT_TRUE(s.sent.empty()) << "tried before " << due;
    s.now = due;
    s.notes.runDue();
    ASSERT_EQ(s.sent.size(), 1u);
    EXPECT_EQ(s.notes.tries(), 1u);
    s.notes.runDue();  // one try per recipient at a time
    EXPECT_EQ(s.sent.size(), 1u);
    ASSERT_TRUE(s.notes.tried(s.sent[0].second, WaitingNotes::Result::kConnectFailed));
    s.sent.clear();
    due = s.now + next * kSecond;
    EXPECT_EQ(s.notes.nextDue(), due);
  }
  s.now = due;
  s.notes.runDue();
  ASSERT_TRUE(s.notes.tried(s.sent[0].second, WaitingNotes::Result::kDelivered));
  EXPECT_EQ(s.notes.count(), 0u);
  EXPECT_EQ(s.notes.nextDue(), 0);
}

TEST(WaitingNotesSchedule, OneRecipientsNotesGoOneAtATimeInTheOrderWritten) {
  Schedule s;
  // Their first tries ended in another order than they were written.
  s.notes.add(Schedule::Note(3, "bob", s.now));
  s.notes.add(Schedule::Note(1, "Bob", s.now));
  s.notes.add(Schedule::Note(2, "bob", s.now));
  s.notes.add(Schedule::Note(9, "carol", s.now));
  s.now += 30 * kSecond;
  std::vector<std::int64_t> order;
  for (int round = 0; round < 3; ++round) {
    s.notes.runDue();
    for (const auto& [id, tag] : s.sent) {
      if (id == 9) continue;
      order.push_back(id);
      s.notes.tried(tag, WaitingNotes::Result::kDelivered);
    }
    s.sent.clear();
  }
  EXPECT_EQ(order, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(s.notes.count(), 1u);  // carol's, whose try is still out
  EXPECT_FALSE(s.notes.tried(12345, WaitingNotes::Result::kDelivered));
}

TEST(WaitingNotesSchedule, SeenSendNowCancelAndGivingUp) {
  Schedule s;
  WaitingNote bob = Schedule::Note(1, "bob.example", s.now);
  bob.address = "127.0.0.2";
  s.notes.add(bob);
  s.notes.add(Schedule::Note(2, "carol", s.now));
  s.notes.add(Schedule::Note(3, "dave", s.now - 23 * 3600 * kSecond));
  // A note from bob's address: his note goes at once, the others wait their turn.
  s.notes.seen("127.0.0.2");
  s.notes.runDue();
  ASSERT_EQ(s.sent.size(), 1u);
  EXPECT_EQ(s.sent[0].first, 1);
  // Send now: carol is tried now.
  EXPECT_TRUE(s.notes.sendNow(2));
  EXPECT_FALSE(s.notes.sendNow(77));
  s.notes.runDue();
  ASSERT_EQ(s.sent.size(), 2u);
  EXPECT_EQ(s.sent[1].first, 2);
  // A note whose try is out cannot be cancelled; one that only waits can.
  EXPECT_FALSE(s.notes.cancel(2));
  WaitingNote taken;
  EXPECT_TRUE(s.notes.cancel(3, &taken));
  EXPECT_EQ(taken.host, "dave");
  EXPECT_FALSE(s.notes.cancel(3));
  // Carol waits on; after 24 hours she is given up.
  s.notes.tried(s.sent[1].second, WaitingNotes::Result::kConnectFailed);
  s.now += 24 * 3600 * kSecond;
  s.notes.runDue();
  EXPECT_EQ(s.gaveUp, (std::vector<std::int64_t>{2}));
  // WaitHours 0: for ever.
  s.hours = 0;
  s.notes.add(Schedule::Note(4, "erin", 0));
  s.notes.tried(s.sent[0].second, WaitingNotes::Result::kConnectFailed);
  s.now += 1000 * 3600 * kSecond;
  s.notes.runDue();
  EXPECT_EQ(s.gaveUp.size(), 1u);
}

// The engine's threads: the history, a receive service as the peer that comes and goes, sender
// threads, and the waiting notes on the test's clock.
class WaitingNotesTest : public HistoryEngineTest {
 protected:
  void SetUp() override {
    HistoryEngineTest::SetUp();
    gWaitForPeers.set("Yes");
    gWaitHours.set("24");
    clock_ = HistoryNowMs();
    startHistory();
  }
  void startHistory() {
    StartNoteHistory(path_, port_, "", {});
    StartWaitingNotes(asking_.hwnd(), [this] { return clock_.load(); });
  }
  void advance(std::int64_t ms) {
    clock_ += ms;
    NoteHistoryWaiting()->wake();
  }
  // Hands a note for 127.0.0.1 to the sender pool as the send window does, and waits for its end.
  void send(const std::string& text, unsigned short port = 0, const char* name = "Bob Stone") {
    HandOffResult handOff;
    LogSentNote(name, "127.0.0.1", text);  // as the send window writes it, before the hand-off
    SendTo(asking_.hwnd(), port != 0 ? port : port_, "127.0.0.1", text.c_str(),
           Recipient{NextRequestTag(), name}, &handOff);
    ASSERT_EQ(handOff.queued, 1);
    ASSERT_TRUE(WaitStatus(asking_, ST_CLEAR, ++sends_));
  }
  std::vector<HistoryRow> outRows() {
    flush();
    auto db = HistoryDb::openReader(path_, nullptr);
    HistoryFilter out;
    out.direction = static_cast<int>(HistoryDirection::kOut);
    return db ? db->page(out, 0, 1000) : std::vector<HistoryRow>{};
  }
  std::size_t waiting() { return NoteHistoryWaiting()->count(); }
  // A note leaves the schedule a moment before its row's new outcome is queued for the
  // database: done means both.
  bool noneWaits() {
    return Until([&] {
      if (waiting() != 0) return false;
      for (const HistoryRow& row : outRows())
        if (row.outcome == kOutcomeWaiting) return false;
      return true;
    });
  }
  std::string noteLog() { return ReadFileBytes(gDataPath.get() + "JOTPIN2.LOG"); }
  static std::vector<std::string> Texts(const std::vector<BlockCopy>& blocks) {
    std::vector<std::string> texts;
    for (const BlockCopy& b : blocks) texts.push_back(b.data);
    return texts;
  }

  std::atomic<std::int64_t> clock_{0};
};

TEST_F(WaitingNotesTest, APeerThatComesUpAfter5sGetsTheNoteAtTheFirstRetry) {
  startSender(0, main_.box());
  send("are you back?");
  auto rows = outRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].outcome, kOutcomeWaiting);
  EXPECT_EQ(rows[0].nextTry, clock_.load() + 30 * kSecond);
  EXPECT_EQ(rows[0].attempts, 1);
  EXPECT_EQ(waiting(), 1u);
  // The first try wrote "Sent" and nothing more.
  EXPECT_EQ(CountOf(noteLog(), ">>>--- Sent Jotpin\r\n"), 1u);
  EXPECT_EQ(CountOf(noteLog(), ">>>--- Not delivered Jotpin\r\n"), 0u);

  advance(5 * kSecond);
  startReceive(port_, main_.box());
  advance(24 * kSecond);
  EXPECT_EQ(NoteHistoryWaiting()->tries(), 0u);  // not yet
  advance(1 * kSecond);
  const auto notes = main_.waitBlocks(UM_NOTE, 1);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].data.find("are you back?"), std::string::npos);
  ASSERT_TRUE(noneWaits());
  rows = outRows();
  EXPECT_EQ(rows[0].outcome, kOutcomeSent);
  EXPECT_EQ(rows[0].attempts, 2);
  EXPECT_EQ(rows[0].nextTry, 0);
  EXPECT_GT(rows[0].delivered, 0);
  const std::string log = noteLog();
  EXPECT_EQ(CountOf(log, ">>>--- Sent Jotpin\r\n"), 1u);  // no second "Sent"
  EXPECT_EQ(CountOf(log, ">>>--- Not delivered Jotpin\r\n"), 0u);
}

TEST_F(WaitingNotesTest, APeerThatSendsANoteFirstGetsItsWaitingNotesAtOnceInOrder) {
  startSender(0, main_.box());
  startSender(1, main_.box());
  for (const char* text : {"one", "two", "three"}) send(text);
  ASSERT_EQ(waiting(), 3u);
  startReceive(port_, main_.box());
  // A note from 127.0.0.1: no clock moves, the three go now, in the order written.
  EXPECT_EQ(SendRawNote(port_, NoteWire("Bob Stone", "I am back")), "OK\r\n");
  const auto notes = main_.waitBlocks(UM_NOTE, 4);
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_EQ(Texts(notes),
            (std::vector<std::string>{NoteWire("Bob Stone", "I am back"), NoteWire("Ann", "one"),
                                      NoteWire("Ann", "two"), NoteWire("Ann", "three")}));
  ASSERT_TRUE(noneWaits());
  for (const HistoryRow& row : outRows()) EXPECT_EQ(row.outcome, kOutcomeSent) << row.text;
}

TEST_F(WaitingNotesTest, ANoteTheProgramLeftWaitingIsTriedAtStartUp) {
  startSender(0, main_.box());
  send("left waiting");
  ASSERT_EQ(waiting(), 1u);
  flush();
  StopNoteHistory();
  startReceive(port_, main_.box());
  startHistory();
  const auto notes = main_.waitBlocks(UM_NOTE, 1);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].data, NoteWire("Ann", "left waiting"));
  ASSERT_TRUE(Until([&] { return outRows()[0].outcome == kOutcomeSent; }));
}

TEST_F(WaitingNotesTest, WhatDoesNotWait) {
  startSender(0, main_.box());
  // A peer that took the note and did not answer may have shown it.
  FakePeer silent({FakePeer::Script{{}, true, true}});
  send("taken, never answered", silent.port());
  ASSERT_TRUE(silent.waitNotes(1));
  // With WaitForPeers No a refused note is not delivered, as before.
  gWaitForPeers.set("No");
  send("not to wait");
  EXPECT_EQ(waiting(), 0u);
  const auto rows = outRows();
  ASSERT_EQ(rows.size(), 2u);
  for (const HistoryRow& row : rows) {
    EXPECT_EQ(row.outcome, kOutcomeNotDelivered) << row.text;
    EXPECT_EQ(row.nextTry, 0) << row.text;
  }
  EXPECT_EQ(CountOf(noteLog(), ">>>--- Not delivered Jotpin\r\n"), 2u);
}

TEST_F(WaitingNotesTest, ATinyWaitHoursGivesUpWithTheRecord) {
  gWaitHours.set("0.001");  // 3.6 s
  std::vector<std::string> told;
  std::mutex toldMutex;
  StopNoteHistory();
  NoteHistoryEvents events;
  events.waitingGaveUp = [&](const WaitingNote& note, const std::string& why) {
    std::lock_guard lock(toldMutex);
    told.push_back(note.name + ": " + why);
  };
  StartNoteHistory(path_, port_, "", events);
  StartWaitingNotes(asking_.hwnd(), [this] { return clock_.load(); });
  startSender(0, main_.box());
  send("short wait");
  ASSERT_EQ(waiting(), 1u);
  advance(3 * kSecond);
  EXPECT_EQ(waiting(), 1u);
  advance(1 * kSecond);
  ASSERT_TRUE(noneWaits());
  const auto rows = outRows();
  EXPECT_EQ(rows[0].outcome, kOutcomeNotDelivered);
  EXPECT_EQ(rows[0].detail, "gave up after 0.001 hours");
  EXPECT_EQ(rows[0].nextTry, 0);
  const std::string log = noteLog();
  EXPECT_NE(log.find(">>>--- Not delivered Jotpin\r\n"), std::string::npos);
  EXPECT_NE(log.find("Bob Stone\r\n127.0.0.1\r\ngave up after 0.001 hours\r\n"), std::string::npos)
      << log;
  std::lock_guard lock(toldMutex);
  EXPECT_EQ(told, (std::vector<std::string>{"Bob Stone: gave up after 0.001 hours"}));
}

TEST_F(WaitingNotesTest, CancelAndSendNow) {
  startSender(0, main_.box());
  send("to cancel");
  send("to send now");
  ASSERT_EQ(waiting(), 2u);
  auto rows = outRows();  // newest first
  const std::int64_t cancelled = rows[1].id, now = rows[0].id;
  EXPECT_TRUE(CancelWaitingNote(cancelled));
  EXPECT_FALSE(CancelWaitingNote(cancelled));
  EXPECT_EQ(waiting(), 1u);
  startReceive(port_, main_.box());
  EXPECT_TRUE(SendWaitingNoteNow(now));
  const auto notes = main_.waitBlocks(UM_NOTE, 1);
  EXPECT_EQ(Texts(notes), (std::vector<std::string>{NoteWire("Ann", "to send now")}));
  ASSERT_TRUE(noneWaits());
  rows = outRows();
  EXPECT_EQ(rows[0].outcome, kOutcomeSent);
  EXPECT_EQ(rows[1].outcome, kOutcomeNotDelivered);
  EXPECT_EQ(rows[1].detail, "cancelled");
  EXPECT_EQ(CountOf(noteLog(), ">>>--- Not delivered Jotpin\r\n"), 1u);
}

TEST_F(WaitingNotesTest, AHundredNotesForFiftyAbsentPeersHoldNoSenderThread) {
  startSender(0, main_.box());
  startSender(1, main_.box());
  std::vector<unsigned short> absent;
  for (int i = 0; i < 50; ++i) absent.push_back(FreeLoopbackPort());
  for (int round = 0; round < 2; ++round)
    for (const unsigned short port : absent) send("for someone away", port);
  ASSERT_EQ(waiting(), 100u);
  // Nothing is tried until the first retry is due, and both sender threads are idle.
  EXPECT_EQ(NoteHistoryWaiting()->tries(), 0u);
  EXPECT_EQ(NoteHistoryWaiting()->nextDue(), clock_.load() + 30 * kSecond);
  const LONG a = GetThread(), b = GetThread();
  EXPECT_GE(a, 0);
  EXPECT_GE(b, 0);
  if (a >= 0) ReleaseThread(static_cast<ULONG>(a));
  if (b >= 0) ReleaseThread(static_cast<ULONG>(b));
}

}  // namespace
