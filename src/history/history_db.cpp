/*
 * Keeps the note history in an SQLite database: one row per note in notes, and beside it a
 * full-text index of search terms under the same id. The index stores no rows of its own, so
 * insert and remove must write both tables in step, with the same terms, and neither opens a
 * transaction; callers wrap them in begin and commit. Opening as writer checks the file, brings
 * its schema up to date and replaces a damaged database with a fresh one, while a reader changes
 * nothing. Searches build their SQL and bind their values in two separate functions that must
 * agree on the order.
 */
#include "history/history_db.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

#include "history/search_terms.h"

namespace {

// Schema steps: kMigrations[v] takes a database of version v to v + 1.
constexpr const char* kMigrations[] = {
    // 0 -> 1
    "CREATE TABLE notes("
    " id INTEGER PRIMARY KEY,"
    " time INTEGER NOT NULL,"
    " direction INTEGER NOT NULL,"
    " kind TEXT NOT NULL,"
    " number INTEGER NOT NULL DEFAULT 0,"
    " name TEXT NOT NULL DEFAULT '',"
    " host TEXT NOT NULL DEFAULT '',"
    " address TEXT NOT NULL DEFAULT '',"
    " port INTEGER NOT NULL DEFAULT 0,"
    " peer_port INTEGER NOT NULL DEFAULT 0,"
    " text TEXT NOT NULL DEFAULT '',"
    " outcome TEXT NOT NULL DEFAULT '',"
    " detail TEXT NOT NULL DEFAULT '',"
    " unread INTEGER NOT NULL DEFAULT 0,"
    " next_try INTEGER NOT NULL DEFAULT 0,"
    " delivered INTEGER NOT NULL DEFAULT 0,"
    " attempts INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX notes_time ON notes(time);"
    "CREATE INDEX notes_unread ON notes(port) WHERE unread = 1;"
    "CREATE INDEX notes_waiting ON notes(next_try) WHERE outcome = 'waiting';"
    // The index keeps only the terms; the rows stay in notes.
    "CREATE VIRTUAL TABLE notes_fts USING fts5(terms, content='',"
    " tokenize='unicode61 remove_diacritics 2', prefix='2 3');"
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);",
};
// A new step without a raised kHistorySchemaVersion, or the reverse, fails to compile; migrate()
// relies on this to stay inside the array.
static_assert(std::size(kMigrations) == kHistorySchemaVersion);

// ReadRow reads these by position, 0 to 16, so a new column goes at the end of both. The prefix
// means every query using the list must name the table as "notes n".
constexpr const char* kColumns =
    "n.id, n.time, n.direction, n.kind, n.number, n.name, n.host, n.address, n.port,"
    " n.peer_port, n.text, n.outcome, n.detail, n.unread, n.next_try, n.delivered, n.attempts";

// A slot belongs to one SQL text for good: cached() ignores the text it is given once the slot is
// filled.
enum Slot { kInsert, kInsertTerms, kDeleteTerms, kFind, kSlotCount };

// A prepared statement that lives for one scope. Preparing can fail, so callers test get() for
// null first; the reason is then still in the connection's error code.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s_, nullptr) != SQLITE_OK) s_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(s_); }
  sqlite3_stmt* get() const { return s_; }

 private:
  sqlite3_stmt* s_ = nullptr;
};

std::string Text(sqlite3_stmt* s, int column) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  // The length is asked for after the text, so it counts the bytes of that UTF-8 form, and a zero
  // byte inside the text does not end it. NULL reads as "".
  return t != nullptr ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
                      : std::string();
}

void BindText(sqlite3_stmt* s, int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes at once; callers pass temporaries, such as the
  // result of IndexedTerms, that are gone before the statement runs. An empty string is bound as
  // '' and not as NULL, which the NOT NULL columns would refuse.
  sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

HistoryRow ReadRow(sqlite3_stmt* s) {
  HistoryRow r;
  r.id = sqlite3_column_int64(s, 0);
  r.time = sqlite3_column_int64(s, 1);
  r.direction = static_cast<HistoryDirection>(sqlite3_column_int(s, 2));
  r.kind = Text(s, 3);
  r.number = sqlite3_column_int64(s, 4);
  r.name = Text(s, 5);
  r.host = Text(s, 6);
  r.address = Text(s, 7);
  r.port = sqlite3_column_int(s, 8);
  r.peerPort = sqlite3_column_int(s, 9);
  r.text = Text(s, 10);
  r.outcome = Text(s, 11);
  r.detail = Text(s, 12);
  r.unread = sqlite3_column_int(s, 13) != 0;
  r.nextTry = sqlite3_column_int64(s, 14);
  r.delivered = sqlite3_column_int64(s, 15);
  r.attempts = sqlite3_column_int(s, 16);
  return r;
}

// Folds both good results of a step into SQLITE_OK, so callers have one value to compare with.
int Done(int rc) {
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

// The WHERE clause of a filter, from fixed pieces only; the values are bound in the same order
// by BindFilter.
std::string WhereClause(const HistoryFilter& f, bool& fts) {
  // Decided by the expression and not by the words: words that yield no term give a plain listing
  // instead of an empty MATCH, which would be an error. "WHERE 1" lets each condition below begin
  // with AND.
  fts = !MatchExpression(f.words, f.lastWordPrefix).empty();
  std::string sql = fts ? " FROM notes_fts f JOIN notes n ON n.id = f.rowid WHERE notes_fts MATCH ?"
                        : " FROM notes n WHERE 1";
  if (!f.person.empty()) sql += " AND n.name LIKE ? ESCAPE '\\'";
  if (f.direction >= 0) sql += " AND n.direction = ?";
  if (f.since > 0) sql += " AND n.time >= ?";
  if (f.before > 0) sql += " AND n.time < ?";
  if (f.port > 0) sql += " AND n.port = ?";
  // Has no placeholder, so BindFilter has no line for it. Every other condition here needs its
  // twin there, under the same test and at the same place.
  if (f.unreadOnly) sql += " AND n.unread = 1";
  if (f.newerThanId > 0) sql += " AND n.id > ?";
  return sql;
}

// Returns the first free parameter number, where page() goes on with its limit and offset. With
// only the person "a_b" and port 6711 set, the pattern takes 1, the port 2, and the result is 3.
int BindFilter(sqlite3_stmt* s, const HistoryFilter& f) {
  int i = 1;
  const std::string match = MatchExpression(f.words, f.lastWordPrefix);
  if (!match.empty()) BindText(s, i++, match);
  if (!f.person.empty()) {
    std::string pattern = "%";
    for (const char c : f.person) {
      // The wildcards of LIKE, and the escape character itself, are to match literally: "a_b"
      // becomes "%a\_b%" and does not find "axb".
      if (c == '%' || c == '_' || c == '\\') pattern += '\\';
      pattern += c;
    }
    pattern += '%';
    BindText(s, i++, pattern);
  }
  if (f.direction >= 0) sqlite3_bind_int(s, i++, f.direction);
  if (f.since > 0) sqlite3_bind_int64(s, i++, f.since);
  if (f.before > 0) sqlite3_bind_int64(s, i++, f.before);
  if (f.port > 0) sqlite3_bind_int(s, i++, f.port);
  if (f.newerThanId > 0) sqlite3_bind_int64(s, i++, f.newerThanId);
  return i;
}

std::string DamagedName(const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = path + ".damaged-" + stamp;
  // Never over an earlier one of the same second.
  for (int n = 2; ::access(name.c_str(), F_OK) == 0; ++n)
    name = path + ".damaged-" + stamp + "-" + std::to_string(n);
  return name;
}

}  // namespace

// The shared-memory index is only a cache and goes.
bool HistoryDb::MoveAside(const std::string& path, std::string& movedTo) {
  movedTo = DamagedName(path);
  // The database goes first: if it cannot be renamed, its write-ahead log is still in place beside
  // it. The log then follows under the matching name, since a log left behind would sit beside the
  // new database of the old name.
  if (::rename(path.c_str(), movedTo.c_str()) != 0) return false;
  ::rename((path + "-wal").c_str(), (movedTo + "-wal").c_str());
  ::unlink((path + "-shm").c_str());
  return true;
}

std::int64_t HistoryNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Ids rise strictly within the process and sort by time, even if the clock stands still or is set
// back. With salt 5, time 1000 gives 1000 * 1024 + 5 = 1024005, a second call for the same
// millisecond 1024006, and time 1001 gives 1025029. The salt, 0 to 1023, makes it unlikely that
// two processes choose the same id in one millisecond.
std::int64_t NewHistoryId(std::int64_t timeMs) {
  static const std::int64_t salt = [] {
    std::random_device device;
    return static_cast<std::int64_t>(device() % 1024);
  }();
  static std::atomic<std::int64_t> last{0};
  const std::int64_t wanted = timeMs * 1024 + salt;
  std::int64_t previous = last.load();
  std::int64_t id;
  // A failed exchange loads the other thread's id into previous, so the next round computes from
  // it.
  do {
    id = wanted > previous ? wanted : previous + 1;
  } while (!last.compare_exchange_weak(previous, id));
  return id;
}

// The cached statements belong to the connection and are finalized before it closes. Null
// statements and a null connection, as after a failed open, are accepted by both calls.
HistoryDb::~HistoryDb() {
  for (sqlite3_stmt* s : statements_) sqlite3_finalize(s);
  sqlite3_close_v2(db_);
}

std::unique_ptr<HistoryDb> HistoryDb::openReader(const std::string& path, std::string* why) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (why != nullptr) *why = "no history database at " + path;
    return nullptr;
  }
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  // Owned before rc is looked at, because SQLite usually hands out a handle even when opening
  // fails, and that handle must be closed too.
  std::unique_ptr<HistoryDb> h(new HistoryDb(db));
  if (rc == SQLITE_OK) {
    h->setBusyTimeout(1000);
    // A reader cannot create the tables, so a file still at version 0, or one whose version cannot
    // be read, is refused.
    rc = h->schemaVersion() >= 1 ? SQLITE_OK : SQLITE_NOTADB;
  }
  if (rc != SQLITE_OK) {
    if (why != nullptr) *why = path + ": " + (db != nullptr ? sqlite3_errmsg(db) : "cannot open");
    return nullptr;
  }
  return h;
}

std::unique_ptr<HistoryDb> HistoryDb::openWriter(const std::string& path, std::string* movedAside,
                                                 std::string* why) {
  // The second round runs only after a damaged file was moved away, and then creates a new
  // database. Other failures, such as a lock or a missing permission, leave the file where it is.
  // The text in why may stem from the first round even when the second succeeds, so the returned
  // pointer alone tells the result.
  for (int attempt = 0; attempt < 2; ++attempt) {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<HistoryDb> h(new HistoryDb(db));
    if (db != nullptr) sqlite3_extended_result_codes(db, 1);
    if (rc == SQLITE_OK) {
      h->setBusyTimeout(2000);
      // Opening does not yet read the file; this is the first statement to do so, and a file that
      // is no database shows up here. In WAL mode readers can go on while a note is written.
      rc = h->exec("PRAGMA journal_mode=WAL");
    }
    if (rc == SQLITE_OK) {
      Statement check(db, "PRAGMA quick_check");
      rc = check.get() == nullptr ? sqlite3_errcode(db) : sqlite3_step(check.get());
      // The check reports damage as rows of text while the step itself succeeds, so anything but
      // "ok" in the first row is turned into an error code.
      if (rc == SQLITE_ROW) rc = Text(check.get(), 0) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
    }
    if (rc == SQLITE_OK) rc = h->migrate();
    if (rc == SQLITE_OK) rc = h->exec("PRAGMA synchronous=NORMAL");
    if (rc == SQLITE_OK) return h;
    if (why != nullptr) *why = db != nullptr ? sqlite3_errmsg(db) : "cannot open";
    if (!IsDamage(rc) || attempt > 0) return nullptr;
    // The connection must be closed before its files are renamed, or it would still hold the moved
    // database.
    h.reset();
    std::string movedTo;
    if (!MoveAside(path, movedTo)) {
      if (why != nullptr) *why = "damaged, and cannot be moved aside";
      return nullptr;
    }
    if (movedAside != nullptr) *movedAside = movedTo;
  }
  return nullptr;
}

bool HistoryDb::IsDamage(int rc) {
  // The writer uses extended codes, whose low byte is the primary one: SQLITE_CORRUPT_VTAB, 267,
  // gives 267 & 0xFF = 11, SQLITE_CORRUPT.
  const int primary = rc & 0xFF;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

void HistoryDb::setBusyTimeout(int ms) {
  sqlite3_busy_timeout(db_, ms);
}

int HistoryDb::exec(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

int HistoryDb::migrate() {
  // Two copies may start together: the version is read and raised inside one write transaction.
  int rc = exec("BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return rc;
  int version = schemaVersion();
  if (version < 0) rc = sqlite3_errcode(db_);
  // The version found is the index of the next step. A database already at this version, or at a
  // higher one, runs no step.
  for (; rc == SQLITE_OK && version < kHistorySchemaVersion; ++version) {
    rc = exec(kMigrations[version]);
    if (rc == SQLITE_OK) {
      const std::string set = "PRAGMA user_version = " + std::to_string(version + 1);
      rc = exec(set.c_str());
    }
  }
  if (rc == SQLITE_OK) return exec("COMMIT");
  exec("ROLLBACK");
  return rc;
}

// Gives 0 for a new database and -1 when the version cannot be read.
int HistoryDb::schemaVersion() {
  Statement s(db_, "PRAGMA user_version");
  if (s.get() == nullptr || sqlite3_step(s.get()) != SQLITE_ROW) return -1;
  return sqlite3_column_int(s.get(), 0);
}

sqlite3_stmt* HistoryDb::cached(int slot, const char* sql) {
  sqlite3_stmt*& s = statements_[slot];
  if (s == nullptr && sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) s = nullptr;
  if (s != nullptr) {
    // A statement that has been stepped must be reset before it takes new values; clearing keeps
    // values of the previous use from slipping into this one.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
  return s;
}

int HistoryDb::begin() {
  // Takes the write lock now, so a conflict with another writer shows here and not halfway through
  // the changes.
  return exec("BEGIN IMMEDIATE");
}
int HistoryDb::commit() {
  return exec("COMMIT");
}
void HistoryDb::rollback() {
  // SQLite ends the transaction itself after some errors, such as a full disk; a ROLLBACK would
  // then fail.
  if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
}

// The caller supplies the id. A duplicate is refused by the primary key before the index is
// touched.
int HistoryDb::insert(const HistoryRow& r) {
  sqlite3_stmt* s = cached(kInsert,
                           "INSERT INTO notes(id, time, direction, kind, number, name, host, "
                           "address, port, peer_port, text, outcome, detail, unread, next_try, "
                           "delivered, attempts) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
  if (s == nullptr) return sqlite3_errcode(db_);
  sqlite3_bind_int64(s, 1, r.id);
  sqlite3_bind_int64(s, 2, r.time);
  sqlite3_bind_int(s, 3, static_cast<int>(r.direction));
  BindText(s, 4, r.kind);
  sqlite3_bind_int64(s, 5, r.number);
  BindText(s, 6, r.name);
  BindText(s, 7, r.host);
  BindText(s, 8, r.address);
  sqlite3_bind_int(s, 9, r.port);
  sqlite3_bind_int(s, 10, r.peerPort);
  BindText(s, 11, r.text);
  BindText(s, 12, r.outcome);
  BindText(s, 13, r.detail);
  sqlite3_bind_int(s, 14, r.unread ? 1 : 0);
  sqlite3_bind_int64(s, 15, r.nextTry);
  sqlite3_bind_int64(s, 16, r.delivered);
  sqlite3_bind_int(s, 17, r.attempts);
  int rc = Done(sqlite3_step(s));
  sqlite3_reset(s);
  if (rc != SQLITE_OK) return rc;
  // The index row takes the note's id as its rowid, which is what the join in WhereClause relies
  // on.
  sqlite3_stmt* t = cached(kInsertTerms, "INSERT INTO notes_fts(rowid, terms) VALUES(?, ?)");
  if (t == nullptr) return sqlite3_errcode(db_);
  sqlite3_bind_int64(t, 1, r.id);
  BindText(t, 2, IndexedTerms(r.name, r.text));
  rc = Done(sqlite3_step(t));
  sqlite3_reset(t);
  return rc;
}

// An empty address and a negative delivered or nextTry mean "keep what is stored"; each is bound
// twice, for the test and for the value. Attempts are added and not set: 2 stored and 1 added make
// 3. The search index needs no change, since it covers only name and text.
int HistoryDb::setOutcome(const HistoryOutcome& c) {
  Statement s(db_,
              "UPDATE notes SET outcome = ?, detail = ?,"
              " address = CASE WHEN ? = '' THEN address ELSE ? END,"
              " delivered = CASE WHEN ? < 0 THEN delivered ELSE ? END,"
              " next_try = CASE WHEN ? < 0 THEN next_try ELSE ? END,"
              " attempts = attempts + ? WHERE id = ?");
  if (s.get() == nullptr) return sqlite3_errcode(db_);
  BindText(s.get(), 1, c.outcome);
  BindText(s.get(), 2, c.detail);
  BindText(s.get(), 3, c.address);
  BindText(s.get(), 4, c.address);
  sqlite3_bind_int64(s.get(), 5, c.delivered);
  sqlite3_bind_int64(s.get(), 6, c.delivered);
  sqlite3_bind_int64(s.get(), 7, c.nextTry);
  sqlite3_bind_int64(s.get(), 8, c.nextTry);
  sqlite3_bind_int(s.get(), 9, c.attemptsAdded);
  sqlite3_bind_int64(s.get(), 10, c.id);
  return Done(sqlite3_step(s.get()));
}

int HistoryDb::setHost(std::int64_t id, const std::string& host) {
  Statement s(db_, "UPDATE notes SET host = ? WHERE id = ?");
  if (s.get() == nullptr) return sqlite3_errcode(db_);
  BindText(s.get(), 1, host);
  sqlite3_bind_int64(s.get(), 2, id);
  return Done(sqlite3_step(s.get()));
}

int HistoryDb::markRead(std::int64_t id) {
  Statement s(db_, "UPDATE notes SET unread = 0 WHERE id = ? AND unread = 1");
  if (s.get() == nullptr) return sqlite3_errcode(db_);
  sqlite3_bind_int64(s.get(), 1, id);
  return Done(sqlite3_step(s.get()));
}

// The row is read first, because its name and text are needed to rebuild the terms, and it is
// deleted last. An id without a row counts as success.
int HistoryDb::remove(std::int64_t id) {
  const std::optional<HistoryRow> row = find(id);
  if (!row) return SQLITE_OK;
  // A contentless index forgets a row only when told the terms it was given.
  sqlite3_stmt* t =
      cached(kDeleteTerms, "INSERT INTO notes_fts(notes_fts, rowid, terms) VALUES('delete', ?, ?)");
  if (t == nullptr) return sqlite3_errcode(db_);
  sqlite3_bind_int64(t, 1, id);
  // Must equal what insert() indexed. A change to IndexedTerms, or to a stored name or text, would
  // break this match for rows already there.
  BindText(t, 2, IndexedTerms(row->name, row->text));
  int rc = Done(sqlite3_step(t));
  sqlite3_reset(t);
  if (rc != SQLITE_OK) return rc;
  Statement s(db_, "DELETE FROM notes WHERE id = ?");
  if (s.get() == nullptr) return sqlite3_errcode(db_);
  sqlite3_bind_int64(s.get(), 1, id);
  return Done(sqlite3_step(s.get()));
}

// Removes notes strictly older than timeMs, of all ports when port is 0 or less. The ids are
// collected first so that no row is deleted under a running SELECT. On an error the notes already
// removed stay removed unless the caller rolls back, and removed is not set.
int HistoryDb::removeBefore(std::int64_t timeMs, int port, int* removed) {
  std::vector<std::int64_t> ids;
  {
    Statement s(db_, port > 0 ? "SELECT id FROM notes WHERE time < ? AND port = ?"
                              : "SELECT id FROM notes WHERE time < ?");
    if (s.get() == nullptr) return sqlite3_errcode(db_);
    sqlite3_bind_int64(s.get(), 1, timeMs);
    if (port > 0) sqlite3_bind_int(s.get(), 2, port);
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW)
      ids.push_back(sqlite3_column_int64(s.get(), 0));
    if (rc != SQLITE_DONE) return rc;
  }
  for (const std::int64_t id : ids)
    if (const int rc = remove(id); rc != SQLITE_OK) return rc;
  if (removed != nullptr) *removed = static_cast<int>(ids.size());
  return SQLITE_OK;
}

int HistoryDb::setMeta(const std::string& key, const std::string& value) {
  Statement s(db_, "INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)");
  if (s.get() == nullptr) return sqlite3_errcode(db_);
  BindText(s.get(), 1, key);
  BindText(s.get(), 2, value);
  return Done(sqlite3_step(s.get()));
}

// Nothing is returned for a missing key or a failed query, which differs from a key stored with an
// empty value.
std::optional<std::string> HistoryDb::meta(const std::string& key) {
  Statement s(db_, "SELECT value FROM meta WHERE key = ?");
  if (s.get() == nullptr) return std::nullopt;
  BindText(s.get(), 1, key);
  if (sqlite3_step(s.get()) != SQLITE_ROW) return std::nullopt;
  return Text(s.get(), 0);
}

// Shares its conditions with page(), so the total fits the pages. A failed query counts as 0.
std::int64_t HistoryDb::count(const HistoryFilter& filter) {
  bool fts = false;
  const std::string where = WhereClause(filter, fts);
  Statement s(db_, "SELECT count(*)" + where);
  if (s.get() == nullptr) return 0;
  BindFilter(s.get(), filter);
  return sqlite3_step(s.get()) == SQLITE_ROW ? sqlite3_column_int64(s.get(), 0) : 0;
}

// Newest first, as ids grow with time; a limit of 50 at offset 100 gives matches 101 to 150. A
// search sorts by the index's own rowid, which FTS5 can walk backwards without sorting all
// matches.
std::vector<HistoryRow> HistoryDb::page(const HistoryFilter& filter, std::int64_t offset,
                                        int limit) {
  bool fts = false;
  const std::string where = WhereClause(filter, fts);
  Statement s(db_, std::string("SELECT ") + kColumns + where +
                       (fts ? " ORDER BY f.rowid DESC" : " ORDER BY n.id DESC") +
                       " LIMIT ? OFFSET ?");
  std::vector<HistoryRow> rows;
  if (s.get() == nullptr) return rows;
  const int next = BindFilter(s.get(), filter);
  sqlite3_bind_int(s.get(), next, limit);
  sqlite3_bind_int64(s.get(), next + 1, offset);
  while (sqlite3_step(s.get()) == SQLITE_ROW) rows.push_back(ReadRow(s.get()));
  return rows;
}

std::optional<HistoryRow> HistoryDb::find(std::int64_t id) {
  sqlite3_stmt* s =
      cached(kFind, (std::string("SELECT ") + kColumns + " FROM notes n WHERE n.id = ?").c_str());
  if (s == nullptr) return std::nullopt;
  sqlite3_bind_int64(s, 1, id);
  std::optional<HistoryRow> row;
  // Copied out before the reset, which makes the statement's column texts invalid.
  if (sqlite3_step(s) == SQLITE_ROW) row = ReadRow(s);
  sqlite3_reset(s);
  return row;
}

std::int64_t HistoryDb::unreadCount(int port) {
  // "unread = 1" is written out and not bound, so that SQLite can use the partial index
  // notes_unread.
  Statement s(db_, port > 0 ? "SELECT count(*) FROM notes WHERE unread = 1 AND port = ?"
                            : "SELECT count(*) FROM notes WHERE unread = 1");
  if (s.get() == nullptr) return 0;
  if (port > 0) sqlite3_bind_int(s.get(), 1, port);
  return sqlite3_step(s.get()) == SQLITE_ROW ? sqlite3_column_int64(s.get(), 0) : 0;
}

// Lists all waiting notes, the earliest next try first, including those not yet due; the caller
// compares nextTry with the time.
std::vector<HistoryRow> HistoryDb::waiting(int port) {
  Statement s(db_, std::string("SELECT ") + kColumns + " FROM notes n WHERE n.outcome = 'waiting'" +
                       (port > 0 ? " AND n.port = ?" : "") + " ORDER BY n.next_try, n.id");
  std::vector<HistoryRow> rows;
  if (s.get() == nullptr) return rows;
  if (port > 0) sqlite3_bind_int(s.get(), 1, port);
  while (sqlite3_step(s.get()) == SQLITE_ROW) rows.push_back(ReadRow(s.get()));
  return rows;
}

bool HistoryDb::hasRows() {
  Statement s(db_, "SELECT 1 FROM notes LIMIT 1");
  return s.get() != nullptr && sqlite3_step(s.get()) == SQLITE_ROW;
}

// The value changes when another connection commits, not through this one's own writes, and is
// only meaningful compared with an earlier value from this same connection. A failure gives -1.
std::int64_t HistoryDb::dataVersion() {
  Statement s(db_, "PRAGMA data_version");
  return s.get() != nullptr && sqlite3_step(s.get()) == SQLITE_ROW
             ? sqlite3_column_int64(s.get(), 0)
             : -1;
}

// Describes the latest failed call on this connection, so read it before making another.
std::string HistoryDb::errorText() const {
  return sqlite3_errmsg(db_);
}
