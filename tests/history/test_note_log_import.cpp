// A note log written by the program's own writers, read back into the history once.
#include <gtest/gtest.h>

#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "history/history_db.h"
#include "history/note_log_import.h"
#include "history_support.h"
#include "network/delivery_log.h"
#include "network/note_log.h"
#include "network/note_parse.h"
#include "platform/clock.h"
#include "support/support.h"

namespace {

// Writes a note log with the program's own log functions and turns it back into history rows,
// first from the bytes alone with ReadNoteLog, then into a database with ImportNoteLogOnce. SetUp
// points the writers at a temporary directory, which has to happen before the first record so that
// log() names the file they fill. Each test begins with writeExchange(), whose six records become
// five rows, because a failure is merged into the note it belongs to.
class NoteLogImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gDataPath.set(dir_.path().string() + "/");
    gLogJotpin.set("Yes");
    gDebugLog.set("No");
  }
  std::string log() const { return dir_.file("JOTPIN2.LOG"); }

  // The records of a short exchange, each written by the code that writes it in real use.
  void writeExchange() {
    // The title carries the note's number and time; the 7 comes back as the row's number.
    LogReceivedNote("Bob Stone", "bob.example", NoteTitle(7, DateTimeText()),
                    "Lunch at one?\r\nAt the café.");
    LogSentNote("Bob Stone", "bob.example", "Yes, see you");
    // Cy's two records make one row: this one gives the text, the next one the outcome and the
    // reason.
    LogSentNote("Cy", "cy.example", "Are you there?");
    LogNotDelivered("Cy", "cy.example", "Can not connect to HOST [10.0.0.9]");
    // No outcome record follows for Dee. The auto-reply from the same host marks this row as
    // auto-replied and also becomes a row of its own.
    LogSentNote("Dee", "dee.example", "Meeting moved");
    AutoReplyPayload payload;
    payload.autoText = "Away until Monday";
    // LogAutoReply is given no name, only a host; the row's name, Dee Lo, comes from the "Received
    // by" field.
    payload.fields = {{"Received by : ", "Dee Lo"}, {"At Local Time : ", "12:00"}};
    char title[80];
    std::snprintf(title, sizeof title, "AutoReply # 1 @ %s", DateTimeText().c_str());
    LogAutoReply("dee.example", title, payload);
    // The tests read the file directly, so the records must have reached it by now.
    FlushNoteLog();
  }
  TempDir dir_;
};

TEST_F(NoteLogImportTest, EveryKindOfRecordBecomesItsRowWithItsTime) {
  // Rounded down to a full second, so that a row time without milliseconds still passes: a note
  // written at 5,700 ms may read back as 5,000.
  const std::int64_t before = HistoryNowMs() / 1000 * 1000;
  writeExchange();
  const std::int64_t after = HistoryNowMs();
  // The port is handed in by the caller and set on the rows.
  const NoteLogRecords records = ReadNoteLog(ReadFileBytes(log()), 6711);
  EXPECT_TRUE(records.unreadable.empty());
  ASSERT_EQ(records.rows.size(), 5u);
  const HistoryRow& in = records.rows[0];
  EXPECT_EQ(in.direction, HistoryDirection::kIn);
  EXPECT_EQ(in.kind, kKindNote);
  EXPECT_EQ(in.number, 7);
  EXPECT_EQ(in.name, "Bob Stone");
  EXPECT_EQ(in.host, "bob.example");
  EXPECT_EQ(in.text, "Lunch at one?\r\nAt the café.");
  EXPECT_EQ(in.port, 6711);
  EXPECT_FALSE(in.unread);  // read or not, it was shown long ago
  const HistoryRow& sent = records.rows[1];
  EXPECT_EQ(sent.direction, HistoryDirection::kOut);
  EXPECT_EQ(sent.outcome, kOutcomeSent);
  EXPECT_EQ(sent.text, "Yes, see you");
  const HistoryRow& failed = records.rows[2];
  EXPECT_EQ(failed.text, "Are you there?");
  EXPECT_EQ(failed.outcome, kOutcomeNotDelivered);
  EXPECT_EQ(failed.detail, "Can not connect to HOST [10.0.0.9]");
  const HistoryRow& answered = records.rows[3];
  EXPECT_EQ(answered.outcome, kOutcomeAutoReplied);
  EXPECT_EQ(answered.detail, "Away until Monday");
  const HistoryRow& autoReply = records.rows[4];
  EXPECT_EQ(autoReply.kind, kKindAutoReply);
  EXPECT_EQ(autoReply.name, "Dee Lo");
  EXPECT_EQ(autoReply.host, "dee.example");
  EXPECT_EQ(autoReply.text, "Away until Monday");
  for (const HistoryRow& row : records.rows) {
    EXPECT_GE(row.time, before);
    EXPECT_LE(row.time, after);
  }
}

TEST_F(NoteLogImportTest, RecordsThatCannotBeReadAreNamedAndTheRestIsRead) {
  writeExchange();
  std::string bytes = ReadFileBytes(log());
  // A separator stands before and after each record, so two of them meet between neighbours.
  const std::string sep = "===========================================\r\n";
  bytes += sep + "something else entirely\r\n" + sep;
  // This record has a known first line but neither a number nor a time that can be read, so it
  // gets a different message from the one before it.
  bytes += sep + "<<<--- Received Jotpin !\r\nBob\r\nhost\r\nNote # x @ never\n\r\ntext\r\n" + sep;
  const NoteLogRecords records = ReadNoteLog(bytes, 6711);
  EXPECT_EQ(records.rows.size(), 5u);
  ASSERT_EQ(records.unreadable.size(), 2u);
  // Records are counted from 1, not rows: the six good ones come first, so the bad ones are 7 and
  // 8 although there are just five rows.
  EXPECT_EQ(records.unreadable[0], "record 7: not a record this program writes");
  EXPECT_EQ(records.unreadable[1], "record 8: a \"Received\" record without its lines or its time");
}

TEST_F(NoteLogImportTest, TheLogIsImportedOnceIntoAnEmptyDatabase) {
  writeExchange();
  const std::string path = dir_.file("history.sqlite");
  {
    std::string moved, why;
    auto db = HistoryDb::openWriter(path, &moved, &why);
    ASSERT_TRUE(db) << why;
    const NoteLogImport first = ImportNoteLogOnce(*db, log(), 6711);
    EXPECT_TRUE(first.ran);
    EXPECT_EQ(first.imported, 5);
    const NoteLogImport second = ImportNoteLogOnce(*db, log(), 6711);
    EXPECT_FALSE(second.ran);
  }
  // The writer was closed at the end of the block. Still five rows: the second call added no
  // duplicates.
  EXPECT_EQ(AllRows(path).size(), 5u);
  // Searching for "cafe" finds "café", so imported rows can be searched, and without regard to
  // accents.
  EXPECT_EQ(FoundTexts(path, "cafe"), (std::vector<std::string>{"Lunch at one?\r\nAt the café."}));
  // A database that already has rows takes nothing, even if it never imported.
  TempDir other;
  const std::string second = other.file("history.sqlite");
  WriteRows(second, {InRow("Ann", "already here")});
  std::string moved, why;
  auto db = HistoryDb::openWriter(second, &moved, &why);
  ASSERT_TRUE(db);
  EXPECT_FALSE(ImportNoteLogOnce(*db, log(), 6711).ran);
  // The one row is the one put there beforehand, so the refused import left nothing behind.
  EXPECT_EQ(AllRows(second).size(), 1u);
}

}  // namespace
