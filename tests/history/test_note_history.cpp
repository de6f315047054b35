// The history kept by the engine's own threads: notes received, notes and replies sent with
// their outcomes, auto-replies, over real sockets on loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "foundation/pool.h"
#include "foundation/settings.h"
#include "history/history_db.h"
#include "history/note_history.h"
#include "history_support.h"
#include "net_support.h"
#include "network/messages.h"
#include "network/receive.h"
#include "network/records.h"
#include "network/send.h"
#include "network/status.h"

namespace {

// Runs the engine's own receive and send threads over loopback and then reads the history database
// back, so the tests check rows that those threads wrote. The fixture starts the history on the
// test's database and port; a test then starts the receive service, the sender or both, causes
// traffic and calls flush() before it opens a reader. Settings and callbacks that must be there at
// start need the history stopped and started again. With both services running, the engine is its
// own peer, so one message leaves a row on each side.
class NoteHistoryTest : public HistoryEngineTest {
 protected:
  void SetUp() override {
    HistoryEngineTest::SetUp();
    StartNoteHistory(path_, port_, dir_.file("JOTPIN2.LOG"), {});
  }

  // Sends text to this engine's own port as the window would, and waits for its end.
  void sendToSelf(const std::string& text, const Recipient& to, unsigned short port = 0) {
    HandOffResult handOff;
    // Port 0 stands for the engine's own port_; another port lets a test aim at a place where
    // nobody listens.
    SendTo(asking_.hwnd(), port != 0 ? port : port_, "127.0.0.1", text.c_str(), to, &handOff);
    // The wait is for as many ST_CLEAR as there were sends so far, so the clear of an earlier send
    // cannot end it. A failed delivery ends this way too. On a timeout the ASSERT leaves only this
    // helper, and the test goes on.
    ASSERT_TRUE(WaitStatus(asking_, ST_CLEAR, ++sends_));
  }
};

TEST_F(NoteHistoryTest, AReceivedNoteIsInTheDatabaseWhenItsWindowIsToOpen) {
  // The main window looks into the database at the moment the note reaches it.
  std::atomic<int> foundAtPost{-1};
  // foundAtPost stays -1 if no UM_NOTE comes, turns 0 if the row or the database cannot be found,
  // and 1 if the row is there.
  Mailbox main([&](const PostedMessage& m) {
    if (m.msg != UM_NOTE) return;
    auto* block = reinterpret_cast<RecvMsg*>(m.mp1);
    // The look must happen inside the handler: after the wait it would also pass for a row written
    // later than the post.
    auto db = HistoryDb::openReader(path_, nullptr);
    foundAtPost = db && db->find(ReceivedNoteRow(block->jotpinnum)) ? 1 : 0;
    // Whoever takes UM_NOTE frees its block, and only after jotpinnum has been read from it.
    FreeSubMem(gSubMemBase.load(), block->ptr, block->len);
  });
  startReceive(port_, main);
  EXPECT_EQ(SendRawNote(port_, NoteWire("Bob Stone", "Lunch at one?\r\nAt the café.")), "OK\r\n");
  ASSERT_TRUE(main.waitForCount(UM_NOTE, 1));
  EXPECT_EQ(foundAtPost.load(), 1);
  flush();
  const auto rows = AllRows(path_);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].direction, HistoryDirection::kIn);
  EXPECT_EQ(rows[0].kind, kKindNote);
  EXPECT_EQ(rows[0].number, 1);
  EXPECT_EQ(rows[0].name, "Bob Stone");
  EXPECT_EQ(rows[0].address, "127.0.0.1");
  EXPECT_EQ(rows[0].port, port_);
  EXPECT_EQ(rows[0].text, "Lunch at one?\r\nAt the café.");
  EXPECT_EQ(rows[0].outcome, kOutcomeReceived);
  EXPECT_TRUE(rows[0].unread);
  // The note is addressed by its number, the 1 checked above, and the mark needs its own flush
  // before a new reader sees it.
  MarkReceivedNoteRead(1);
  flush();
  EXPECT_FALSE(AllRows(path_)[0].unread);
}

// The count of unread notes the windows are told (the tray's badge) is kept by the history's
// writer: it follows every note received and read, here and by another program on the same
// database, and matches the database after each.
TEST_F(NoteHistoryTest, TheUnreadCountToldFollowsEveryChangeOfTheDatabase) {
  // SetUp started the history without callbacks, so it is restarted here with one.
  StopNoteHistory();
  std::mutex mutex;
  std::vector<std::int64_t> told;
  NoteHistoryEvents events;
  // The callback fills told outside the test's thread, so both sides take the mutex.
  events.unreadCount = [&](std::int64_t count) {
    std::lock_guard lock(mutex);
    told.push_back(count);
  };
  StartNoteHistory(path_, port_, "", events);
  const auto lastTold = [&] {
    std::lock_guard lock(mutex);
    // -1 means that no count was told yet, which a real count of 0 must not be mistaken for.
    return told.empty() ? std::int64_t{-1} : told.back();
  };
  // The count is asked for once a change is written: a second flush sees it told.
  const auto settle = [&] {
    flush();
    flush();
  };
  const auto inDatabase = [&] {
    auto db = HistoryDb::openReader(path_, nullptr);
    return db ? db->unreadCount(port_) : -1;
  };
  Mailbox main([](const PostedMessage& m) {
    if (m.msg != UM_NOTE) return;
    auto* block = reinterpret_cast<RecvMsg*>(m.mp1);
    FreeSubMem(gSubMemBase.load(), block->ptr, block->len);
  });
  startReceive(port_, main);
  size_t notes = 0;
  const auto receive = [&](int count) {
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(SendRawNote(port_, NoteWire("Bob Stone", "note " + std::to_string(notes))),
                "OK\r\n");
      ++notes;
    }
    // notes is a running total, because the mailbox counts every UM_NOTE of the test: the calls
    // for 5, 3 and 1 notes wait for 5, 8 and 9.
    ASSERT_TRUE(main.waitForCount(UM_NOTE, notes));
    settle();
  };

  receive(5);
  EXPECT_EQ(lastTold(), 5);
  MarkReceivedNoteRead(2);
  settle();
  EXPECT_EQ(lastTold(), 4);
  EXPECT_EQ(inDatabase(), 4);
  // Another program reads one of them (the history tool, a second copy's window).
  {
    // This write goes past the running history, which gets no call for it; the database now holds
    // 3 unread.
    auto other = HistoryDb::openWriter(path_, nullptr, nullptr);
    ASSERT_TRUE(other);
    ASSERT_EQ(other->markRead(ReceivedNoteRow(4)), 0);
  }
  // 3 unread and 3 new ones make 6. A count kept only from this engine's own changes would say 7.
  receive(3);
  EXPECT_EQ(inDatabase(), 6);
  EXPECT_EQ(lastTold(), 6);
  // Reading note 7 leaves 5 and the next note makes 6 again, so only the value after both changes
  // is checked.
  MarkReceivedNoteRead(7);
  receive(1);
  EXPECT_EQ(lastTold(), 6);
  EXPECT_EQ(inDatabase(), 6);
}

TEST_F(NoteHistoryTest, SentNotesAndRepliesHaveOneRowPerRecipientWithTheirOutcome) {
  startReceive(port_, main_.box());
  startSender(0, main_.box());
  const unsigned short nobody = FreeLoopbackPort();
  sendToSelf("first note", Recipient{NextRequestTag(), "Ann Self"});
  sendToSelf("a reply", Recipient{NextRequestTag(), "Ann Self", true});
  sendToSelf("to nobody", Recipient{NextRequestTag(), "Nobody"}, nobody);
  // sendToSelf waits for the sending side only, so the arrivals are waited for separately. They
  // are two, as the third note has no listener.
  main_.waitBlocks(UM_NOTE, 2);
  flush();
  auto db = HistoryDb::openReader(path_, nullptr);
  ASSERT_TRUE(db);
  HistoryFilter out;
  out.direction = static_cast<int>(HistoryDirection::kOut);
  const auto rows = db->page(out, 0, 10);
  // The page is newest first: rows[2] is the first note sent and rows[0] the one to nobody.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].text, "first note");
  EXPECT_EQ(rows[2].kind, kKindNote);
  EXPECT_EQ(rows[2].outcome, kOutcomeSent);
  EXPECT_EQ(rows[2].name, "Ann Self");
  EXPECT_EQ(rows[2].host, "127.0.0.1");
  EXPECT_EQ(rows[2].address, "127.0.0.1");
  EXPECT_EQ(rows[2].peerPort, port_);
  EXPECT_EQ(rows[2].port, port_);
  EXPECT_GT(rows[2].delivered, 0);
  EXPECT_EQ(rows[2].attempts, 1);
  EXPECT_EQ(rows[1].kind, kKindReply);
  EXPECT_EQ(rows[1].outcome, kOutcomeSent);
  EXPECT_EQ(rows[0].text, "to nobody");
  EXPECT_EQ(rows[0].outcome, kOutcomeNotDelivered);
  EXPECT_EQ(rows[0].detail, "Can not connect to HOST [127.0.0.1]");
  EXPECT_EQ(rows[0].delivered, 0);
  EXPECT_EQ(rows[0].peerPort, nobody);
  // Both notes that arrived are there as received.
  HistoryFilter in;
  in.direction = static_cast<int>(HistoryDirection::kIn);
  EXPECT_EQ(db->count(in), 2);
}

TEST_F(NoteHistoryTest, AnAutoReplyMarksTheSentNoteAndIsKeptAsReceived) {
  // The engine answers itself here, so the auto-reply settings must stand before the note goes
  // out.
  gAutoReply.set("Yes");
  gAutoText.set("Out today, back Monday");
  startReceive(port_, main_.box());
  startSender(0, main_.box());
  sendToSelf("are you in?", Recipient{NextRequestTag(), "Ann Self"});
  main_.waitBlocks(UM_AUTOREPLY, 1);
  flush();
  auto db = HistoryDb::openReader(path_, nullptr);
  ASSERT_TRUE(db);
  const auto rows = db->page(HistoryFilter{}, 0, 10);
  // One message makes three rows: the note sent, the same note received, and the auto-reply that
  // came back.
  ASSERT_EQ(rows.size(), 3u);
  const HistoryRow* sent = nullptr;
  const HistoryRow* autoReply = nullptr;
  // The rows are picked by direction and kind, so the test does not depend on their order. The
  // pointers lead into rows and live as long as it does.
  for (const HistoryRow& r : rows) {
    if (r.direction == HistoryDirection::kOut) sent = &r;
    if (r.kind == kKindAutoReply) autoReply = &r;
  }
  ASSERT_TRUE(sent && autoReply);
  EXPECT_EQ(sent->outcome, kOutcomeAutoReplied);
  EXPECT_EQ(sent->detail, "Out today, back Monday");
  EXPECT_EQ(autoReply->direction, HistoryDirection::kIn);
  EXPECT_EQ(autoReply->text, "Out today, back Monday");
  EXPECT_EQ(autoReply->name, "Ann");  // the answering user's name
  // An auto-reply must not be unread, or it would raise the count of notes waiting to be read.
  EXPECT_FALSE(autoReply->unread);
}

TEST_F(NoteHistoryTest, WithHistoryOffNothingIsKeptAndNotesStillArrive) {
  // The history is already running when this is set, so the setting has to count when a note is
  // handled, not just at start.
  gHistory.set("No");
  startReceive(port_, main_.box());
  startSender(0, main_.box());
  sendToSelf("not kept", Recipient{NextRequestTag(), "Ann Self"});
  // Without this wait the database could be empty merely because the note had not arrived yet.
  main_.waitBlocks(UM_NOTE, 1);
  flush();
  EXPECT_TRUE(AllRows(path_).empty());
}

TEST_F(NoteHistoryTest, OlderNotesOfThisCopyGoAtStartWhenHistoryDaysIsSet) {
  // Old rows go at start, so the rows and the setting must be in place before the history starts
  // again.
  StopNoteHistory();
  constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;
  HistoryRow old = InRow("Bob", "ten days old", HistoryNowMs() - 10 * kDay);
  old.port = port_;
  HistoryRow otherCopy = InRow("Bob", "ten days old, other copy", HistoryNowMs() - 10 * kDay);
  // The port is what tells the rows of one copy from those of another in a shared database.
  otherCopy.port = port_ + 1;
  HistoryRow recent = InRow("Bob", "six days old", HistoryNowMs() - 6 * kDay);
  recent.port = port_;
  WriteRows(path_, {old, otherCopy, recent});
  // 7 lies between the ages of 6 and 10 days, so of this copy's two rows just the older one goes.
  gHistoryDays.set("7");
  StartNoteHistory(path_, port_, "", {});
  flush();
  std::vector<std::string> texts;
  for (const HistoryRow& row : AllRows(path_)) texts.push_back(row.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"six days old", "ten days old, other copy"}));
}

}  // namespace
