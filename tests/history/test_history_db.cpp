// The history database: schema, rows, search, filters, and the writer's faults.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "history/history_db.h"
#include "history/history_writer.h"
#include "history/search_terms.h"
#include "history_support.h"
#include "support/support.h"

namespace fs = std::filesystem;

namespace {

std::string Pragma(const std::string& path, const char* pragma) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  std::string value;
  if (sqlite3_prepare_v2(db, pragma, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  // Finalized before the close, because SQLite refuses to close a connection that still has
  // statements. Finalizing a null statement does nothing.
  sqlite3_finalize(s);
  sqlite3_close(db);
  return value;
}

// Finds files by the start of their name. Names with "-wal" in them are skipped, so that a log
// beside a moved database does not count as a second copy.
std::vector<fs::path> DamagedCopies(const TempDir& dir) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    if (entry.path().filename().string().rfind("history.sqlite.damaged-", 0) == 0 &&
        entry.path().extension() != ".sqlite-wal" &&
        entry.path().filename().string().find("-wal") == std::string::npos)
      found.push_back(entry.path());
  return found;
}

// Changes as the program's hooks push them: a note's new outcome, and one that names a row (or,
// for kRemoveBefore, a time).
HistoryChange OutcomeChange(const HistoryOutcome& outcome) {
  HistoryChange change;
  change.kind = HistoryChange::Kind::kOutcome;
  change.outcome = outcome;
  return change;
}
HistoryChange IdChange(HistoryChange::Kind kind, std::int64_t id) {
  HistoryChange change;
  change.kind = kind;
  change.id = id;
  return change;
}

// A second connection that holds the database's write lock until released.
class WriteLock {
 public:
  // In WAL mode an exclusive transaction shuts out other writers while readers go on. If the lock
  // cannot be had, ok() is false, so a test checks it before relying on the lock.
  explicit WriteLock(const std::string& path) {
    sqlite3_open(path.c_str(), &db_);
    ok_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~WriteLock() { release(); }
  bool ok() const { return ok_; }
  void release() {
    // Makes a second call harmless: a test may release early and the destructor then finds nothing
    // to do.
    if (db_ == nullptr) return;
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
  bool ok_ = false;
};

// WriteRows ends its writer before it returns, so the second call opens a file that already
// exists. A file started afresh would lose Bob's row and fail the row count.
TEST(HistoryDb, ANewDatabaseHasTheCurrentSchemaInWalModeAndKeepsItsRows) {
  TempDir dir;
  const std::string path = dir.file("history.sqlite");
  WriteRows(path, {InRow("Bob Stone", "hello there")});
  EXPECT_EQ(Pragma(path, "PRAGMA user_version"), std::to_string(kHistorySchemaVersion));
  EXPECT_EQ(Pragma(path, "PRAGMA journal_mode"), "wal");
  // Opened again (as at the next start), nothing is lost or migrated twice.
  WriteRows(path, {InRow("Ann", "second")});
  const auto rows = AllRows(path);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].text, "second");
  EXPECT_EQ(rows[1].name, "Bob Stone");
  EXPECT_EQ(rows[1].outcome, kOutcomeReceived);
  EXPECT_TRUE(rows[1].unread);
}

TEST(HistoryDb, AnEmptySqliteFileIsMigratedFromTheFirstVersion) {
  TempDir dir;
  const std::string path = dir.file("history.sqlite");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // The extra table makes SQLite write a real database file, and user_version 0 is what a file has
  // before any version is set.
  sqlite3_exec(db, "CREATE TABLE other(x); PRAGMA user_version = 0", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  WriteRows(path, {InRow("Bob", "migrated")});
  EXPECT_EQ(Pragma(path, "PRAGMA user_version"), std::to_string(kHistorySchemaVersion));
  EXPECT_EQ(AllRows(path).size(), 1u);
  // The file was brought up to date in place, not taken for a damaged one.
  EXPECT_TRUE(DamagedCopies(dir).empty());
}

TEST(HistoryDb, SearchFindsWordsPrefixesAnyCaseWithoutDiacriticsAndInJapanese) {
  TempDir dir;
  const std::string path = dir.file("history.sqlite");
  WriteRows(path, {InRow("Bob", "Lunch at the café at noon?"),
                   InRow("Chloé", "The meeting moved to Room 4"),
                   InRow("Ken", "明日の会議は東京で行います"),
                   InRow("Ann", "Señor Müller called about the invoice")});
  // prefix lets the last word match the beginning of a longer one; texts are the expected rows,
  // newest first.
  struct Case {
    const char* words;
    bool prefix;
    std::vector<std::string> texts;
  };
  // A row must hold all the words, in any order: "muller senor" finds "Señor Müller", while "lunch
  // room" finds nothing because the two words are in different rows. Within the Japanese text
  // order does count, so 京東 does not find 東京.
  const Case cases[] = {
      {"lunch", false, {"Lunch at the café at noon?"}},
      {"LUNCH NOON", false, {"Lunch at the café at noon?"}},
      {"lunch room", false, {}},
      {"cafe", false, {"Lunch at the café at noon?"}},
      {"café", false, {"Lunch at the café at noon?"}},
      {"muller senor", false, {"Señor Müller called about the invoice"}},
      {"meet", false, {}},
      {"meet", true, {"The meeting moved to Room 4"}},
      {"meet*", false, {"The meeting moved to Room 4"}},
      {"chloe", false, {"The meeting moved to Room 4"}},  // the sender's name too
      {"東京", false, {"明日の会議は東京で行います"}},
      {"会議", false, {"明日の会議は東京で行います"}},
      {"京東", false, {}},
      {"the",
       false,
       {"Señor Müller called about the invoice", "The meeting moved to Room 4",
        "Lunch at the café at noon?"}},
      // Query syntax typed in is only text.
      {"\"lunch", false, {"Lunch at the café at noon?"}},
      {"lunch OR meeting", false, {}},
      {"NEAR(lunch", false, {}},
      {"*", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    // An empty list usually means that no row matches. When the words give an empty expression
    // there is nothing to filter by, and the four rows written above come back instead.
    if (c.texts.empty() && MatchExpression(c.words, c.prefix).empty()) {
      // No word at all: no search, every row.
      EXPECT_EQ(FoundTexts(path, c.words, c.prefix).size(), 4u);
      continue;
    }
    EXPECT_EQ(FoundTexts(path, c.words, c.prefix), c.texts);
  }
}

TEST(HistoryDb, FiltersAndPagesNewestFirst) {
  TempDir dir;
  const std::string path = dir.file("history.sqlite");
  const std::int64_t t0 = 1'700'000'000'000;
  std::vector<HistoryRow> rows;
  // Ten rows a minute apart, laid out so that results can be worked out by hand: odd ones are
  // Bob's, 0, 3, 6 and 9 are sent and already read, and 0 to 4 use port 6711.
  for (int i = 0; i < 10; ++i) {
    HistoryRow row =
        InRow(i % 2 ? "Bob Stone" : "Ann Lee", "note " + std::to_string(i), t0 + i * 60'000);
    if (i % 3 == 0) {
      row.direction = HistoryDirection::kOut;
      row.outcome = kOutcomeSent;
      row.unread = false;
    }
    row.port = i < 5 ? 6711 : 6712;
    rows.push_back(row);
  }
  WriteRows(path, rows);
  auto db = HistoryDb::openReader(path, nullptr);
  ASSERT_TRUE(db);
  const auto texts = [&](const HistoryFilter& f, std::int64_t offset = 0, int limit = 100) {
    std::vector<std::string> out;
    for (const HistoryRow& r : db->page(f, offset, limit)) out.push_back(r.text);
    return out;
  };
  HistoryFilter all;
  // The offset skips notes 9 and 8, and the limit then takes three.
  EXPECT_EQ(texts(all, 2, 3), (std::vector<std::string>{"note 7", "note 6", "note 5"}));
  HistoryFilter bob;
  bob.person = "bob";
  // Part of a name in another case is enough: "bob" finds notes 1, 3, 5, 7 and 9.
  EXPECT_EQ(db->count(bob), 5);
  HistoryFilter percent;
  percent.person = "%";
  EXPECT_EQ(db->count(percent), 0);  // a wildcard typed is a character
  HistoryFilter out;
  out.direction = static_cast<int>(HistoryDirection::kOut);
  EXPECT_EQ(texts(out), (std::vector<std::string>{"note 9", "note 6", "note 3", "note 0"}));
  HistoryFilter range;
  range.since = t0 + 2 * 60'000;
  range.before = t0 + 4 * 60'000;
  // since is inclusive and before is exclusive: the note at minute 2 is in, the one at minute 4 is
  // out.
  EXPECT_EQ(texts(range), (std::vector<std::string>{"note 3", "note 2"}));
  HistoryFilter port;
  port.port = 6712;
  EXPECT_EQ(db->count(port), 5);
  HistoryFilter unreadBob;
  unreadBob.person = "Stone";
  unreadBob.unreadOnly = true;
  // Conditions add up: of Bob's five notes, 3 and 9 were sent and so are not unread.
  EXPECT_EQ(texts(unreadBob), (std::vector<std::string>{"note 7", "note 5", "note 1"}));
  // Port 0 counts across both ports: notes 1, 2, 4, 5, 7 and 8 are unread, and the first three of
  // them are on 6711.
  EXPECT_EQ(db->unreadCount(0), 6);
  EXPECT_EQ(db->unreadCount(6711), 3);
}

TEST(HistoryDb, OutcomesReadAndRemovalsKeepRowsAndIndexTogether) {
  TempDir dir;
  const std::string path = dir.file("history.sqlite");
  // InRow gives the ids before anything is written, so the changes below can name these rows
  // without reading them back.
  HistoryRow sent = InRow("Bob", "are you there");
  sent.direction = HistoryDirection::kOut;
  sent.outcome = kOutcomePending;
  sent.peerPort = 6712;
  HistoryRow old = InRow("Ann", "an old lunch note", 1'600'000'000'000);
  HistoryRow recent = InRow("Ann", "a recent lunch note");
  WriteRows(path, {old, recent, sent});
  {
    HistoryWriter writer(path);
    HistoryOutcome waiting;
    waiting.id = sent.id;
    waiting.outcome = kOutcomeWaiting;
    waiting.detail = "Connect Error";
    waiting.nextTry = 1234;
    // A number to add, not a total: this change brings attempts to 1 and the later delivery brings
    // it to 2.
    waiting.attemptsAdded = 1;
    writer.push(OutcomeChange(waiting));
    writer.push(IdChange(HistoryChange::Kind::kRead, recent.id));
    // The limit lies after the old row's time of 1'600'000'000'000 and before the two rows stamped
    // with the present, so just one row goes.
    writer.push(IdChange(HistoryChange::Kind::kRemoveBefore, 1'700'000'000'000));
    ASSERT_TRUE(writer.flush(std::chrono::seconds(20)));
  }
  // This reader stays open while the second writer works, so the later checks also show that an
  // open reader sees changes committed by another connection.
  auto db = HistoryDb::openReader(path, nullptr);
  ASSERT_TRUE(db);
  const auto waiting = db->waiting(0);
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_EQ(waiting[0].id, sent.id);
  EXPECT_EQ(waiting[0].detail, "Connect Error");
  EXPECT_EQ(waiting[0].nextTry, 1234);
  EXPECT_EQ(waiting[0].attempts, 1);
  EXPECT_EQ(waiting[0].peerPort, 6712);
  EXPECT_FALSE(db->find(recent.id)->unread);
  EXPECT_FALSE(db->find(old.id));
  // The old row held the word too, so finding one text shows that its removal reached the search
  // as well as the table.
  EXPECT_EQ(FoundTexts(path, "lunch"), (std::vector<std::string>{"a recent lunch note"}));
  {
    HistoryWriter writer(path);
    // No detail is set here, and the earlier "Connect Error" must be gone afterwards: an outcome
    // replaces the detail instead of leaving the last one.
    HistoryOutcome delivered;
    delivered.id = sent.id;
    delivered.outcome = kOutcomeSent;
    delivered.delivered = 5678;
    delivered.nextTry = 0;
    delivered.attemptsAdded = 1;
    writer.push(OutcomeChange(delivered));
    writer.push(IdChange(HistoryChange::Kind::kRemove, recent.id));
    ASSERT_TRUE(writer.flush(std::chrono::seconds(20)));
  }
  const auto row = db->find(sent.id);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->outcome, kOutcomeSent);
  EXPECT_EQ(row->detail, "");
  EXPECT_EQ(row->delivered, 5678);
  EXPECT_EQ(row->nextTry, 0);
  EXPECT_EQ(row->attempts, 2);
  EXPECT_TRUE(db->waiting(0).empty());
  EXPECT_TRUE(FoundTexts(path, "lunch").empty());
  // SQLite answers with the single row "ok" when it finds no fault in the file.
  EXPECT_EQ(Pragma(path, "PRAGMA integrity_check"), "ok");
}

TEST(HistoryDb, ADamagedFileIsMovedAsideAndANewOneStartedTellingOnce) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> damage;
  };
  const Case cases[] = {
      {"not a database",
       [](const std::string& path) {
         // These bytes do not begin with SQLite's header, so the file cannot be read as a database
         // at all.
         WriteFileBytes(path, std::string(8192, 'x') + "not a database at all");
       }},
      {"fails its check",
       [](const std::string& path) {
         std::vector<HistoryRow> rows;
         // About 120000 bytes of text, enough to leave many pages between the untouched ends of
         // the file.
         for (int i = 0; i < 400; ++i)
           rows.push_back(InRow("Bob", std::string(300, 'a' + i % 26) + std::to_string(i)));
         WriteRows(path, rows);
         // The writer has checkpointed on closing; pages in the middle are overwritten.
         std::string bytes = ReadFileBytes(path);
         // The size also keeps the unsigned subtraction in the loop below from wrapping round.
         ASSERT_GT(bytes.size(), 40000u);
         // The first and last 8192 bytes stay whole, header included. The file still looks like a
         // database, and the damage shows only when pages further in are read.
         for (std::size_t i = 8192; i < bytes.size() - 8192; i += 4096)
           bytes.replace(i + 100, 200, std::string(200, '\x5a'));
         WriteFileBytes(path, bytes);
         // Files left beside the database go too, so that no logged page can stand in for a
         // damaged one.
         fs::remove(path + "-wal");
         fs::remove(path + "-shm");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("history.sqlite");
    c.damage(path);
    // Atomic because the callback may run on a thread of the writer's. movedTo is a plain string,
    // read only after the writer's scope has ended.
    std::atomic<int> told{0};
    std::string movedTo;
    {
      HistoryWriter::Events events;
      events.damaged = [&](const std::string& to) {
        movedTo = to;
        ++told;
      };
      HistoryWriter writer(path, events);
      HistoryChange change;
      change.row = InRow("Ann", "after the damage");
      writer.push(change);
      ASSERT_TRUE(writer.flush(std::chrono::seconds(20)));
    }
    EXPECT_EQ(told.load(), 1);
    const auto copies = DamagedCopies(dir);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].string(), movedTo);
    // The new file holds just the row pushed after the damage; earlier rows are not carried over
    // from the file moved aside.
    const auto rows = AllRows(path);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, "after the damage");
  }
}

TEST(HistoryDb, ALockedDatabaseNeverHoldsWhatWaitsAndItsRowsAreWrittenLater) {
  TempDir dir;
  const std::string path = dir.file("history.sqlite");
  WriteRows(path, {InRow("Ann", "before the lock")});
  // Taken after the first row is written, so the database already exists and the lock is the one
  // thing in the writer's way.
  WriteLock lock(path);
  ASSERT_TRUE(lock.ok());
  std::atomic<int> cannot{0};
  HistoryWriter::Events events;
  events.cannotWrite = [&](const std::string&) { ++cannot; };
  HistoryWriter writer(path, events);
  std::mutex m;
  std::condition_variable cv;
  int released = 0;
  for (int i = 0; i < 3; ++i) {
    HistoryChange change;
    change.row = InRow("Bob", "during the lock " + std::to_string(i));
    // Called when whatever waits on this row may go on. It may run on another thread, so released
    // is changed and read under m.
    change.after = [&] {
      std::lock_guard g(m);
      ++released;
      cv.notify_all();
    };
    writer.push(change);
  }
  {
    std::unique_lock g(m);
    // The lock is still held here, so three releases prove that they did not depend on the rows
    // reaching the database.
    ASSERT_TRUE(cv.wait_for(g, std::chrono::seconds(20), [&] { return released == 3; }));
  }
  // Let go means kept: the writer counts what it holds before it lets anything go.
  EXPECT_FALSE(writer.flush(std::chrono::milliseconds(0)));
  // Released but not written: the three rows remain in the writer's care until the lock is gone.
  EXPECT_EQ(writer.held(), 3u);
  EXPECT_GE(cannot.load(), 1);
  lock.release();
  // The lock is let go first, since a retry before that would meet it again. Asking for a retry
  // saves waiting for the writer's own next attempt.
  writer.retryNow();
  ASSERT_TRUE(writer.flush(std::chrono::seconds(20)));
  EXPECT_EQ(writer.held(), 0u);
  // One row from before the lock and the three written after it.
  EXPECT_EQ(AllRows(path).size(), 4u);
}

TEST(HistoryDb, AFullDiskNeverHoldsWhatWaitsAndItsRowsAreWrittenWhenThereIsRoom) {
  TempDir dir;
  const std::string path = dir.file("history.sqlite");
  WriteRows(path, {InRow("Ann", "before the disk filled")});
  HistoryWriter writer(path);
  ASSERT_TRUE(writer.flush(std::chrono::seconds(20)));
  const std::vector<HistoryRow> rows = [] {
    std::vector<HistoryRow> r;
    for (int i = 0; i < 200; ++i)
      r.push_back(InRow("Bob", std::string(2000, 'q') + std::to_string(i)));
    return r;
  }();
  std::atomic<int> released{0};
  {
    // Leaves 64 KiB of growth for rows that hold over 400000 bytes of text, so they cannot all be
    // written. The limit is based on the file's size now, which is why the first row is written
    // beforehand.
    FileSizeLimit full(static_cast<rlim_t>(fs::file_size(path) + 64 * 1024));
    ASSERT_TRUE(full.ok());
    for (const HistoryRow& row : rows) {
      HistoryChange change;
      change.row = row;
      change.after = [&] { ++released; };
      writer.push(change);
    }
    EXPECT_FALSE(writer.flush(std::chrono::seconds(5)));
    // All 200 callbacks have run although the flush failed: a full disk holds up the writing, not
    // what waits on it.
    EXPECT_EQ(released.load(), 200);
    // No exact number, because some of the rows may have fitted before the limit was reached.
    EXPECT_GT(writer.held(), 0u);
    full.lift();
  }
  writer.retryNow();
  ASSERT_TRUE(writer.flush(std::chrono::seconds(20)));
  // The first row and the 200 pushed, so rows written before the limit was met are neither lost
  // nor written twice.
  EXPECT_EQ(AllRows(path).size(), 201u);
  EXPECT_EQ(Pragma(path, "PRAGMA integrity_check"), "ok");
}

TEST(HistoryDb, TwoProcessesWritingOneDatabaseLoseNothing) {
  TempDir dir;
  const std::string path = dir.file("history.sqlite");
  // Both processes start from the same id counter, so their ids meet in the same milliseconds.
  NewHistoryId(HistoryNowMs());
  constexpr int kRows = 400;
  const auto writeMany = [&](const std::string& name) {
    // Made inside the lambda, after the fork, so each process has its own connection and writer. A
    // SQLite connection must not be carried across a fork.
    HistoryWriter writer(path);
    for (int i = 0; i < kRows; ++i) {
      HistoryChange change;
      change.row = InRow(name, name + " " + std::to_string(i));
      writer.push(change);
    }
    return writer.flush(std::chrono::seconds(60));
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, so it runs none of the destructors or exit handlers copied
  // from the test process. Its flush result travels back as the exit status.
  if (child == 0) _exit(writeMany("child") ? 0 : 1);
  EXPECT_TRUE(writeMany("parent"));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit status means something only if the child ended normally, so that is tested first.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  auto db = HistoryDb::openReader(path, nullptr);
  ASSERT_TRUE(db);
  for (const char* name : {"parent", "child"}) {
    HistoryFilter f;
    f.person = name;
    // Counted twice, by sender and by word search, so that a row missing from either one is
    // noticed.
    EXPECT_EQ(db->count(f), kRows) << name;
    HistoryFilter words;
    words.words = name;
    EXPECT_EQ(db->count(words), kRows) << name;
  }
}

TEST(HistoryDb, IdsGrowWithTimeAndNeverRepeatInAProcess) {
  // Just after the newest id the process has given (the earlier tests' rows): the time part
  // then shows through.
  const std::int64_t t = NewHistoryId(0) / 1024 + 1;
  const std::int64_t a = NewHistoryId(t);
  // The same time again must still give a larger id, so order does not depend on the clock moving.
  const std::int64_t b = NewHistoryId(t);
  const std::int64_t c = NewHistoryId(t + 1000);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  // Dividing by 1024 gets the milliseconds back from the id. Dividing by 1000 then compares whole
  // seconds, which leaves room for a small difference in the milliseconds.
  EXPECT_EQ(c / 1024 / 1000, (t + 1000) / 1000);
}

}  // namespace
