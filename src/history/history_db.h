#pragma once
// The history database: every note received and every note sent (one row per recipient), kept
// in SQLite with a full-text index. One writer connection per process (HistoryWriter); readers
// (the History window, jotpin2-history) open their own read-only connections.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

constexpr int kHistorySchemaVersion = 1;

// Directions as stored.
enum class HistoryDirection : int { kIn = 0, kOut = 1 };

// Kinds as stored and printed.
inline constexpr char kKindNote[] = "note";
inline constexpr char kKindReply[] = "reply";
inline constexpr char kKindAutoReply[] = "auto-reply";

// Outcomes as stored and printed. A note handed to the sender pool is "pending" until its
// sender thread knows; "waiting" is a note that could not be handed over yet and is tried again
// at next_try.
inline constexpr char kOutcomeReceived[] = "received";
inline constexpr char kOutcomePending[] = "pending";
inline constexpr char kOutcomeSent[] = "sent";
inline constexpr char kOutcomeAutoReplied[] = "auto-replied";
inline constexpr char kOutcomeNotDelivered[] = "not delivered";
inline constexpr char kOutcomeWaiting[] = "waiting";

struct HistoryRow {
  std::int64_t id = 0;    // see NewHistoryId
  std::int64_t time = 0;  // milliseconds since the epoch: received, or handed on
  HistoryDirection direction = HistoryDirection::kIn;
  std::string kind = kKindNote;
  std::int64_t number = 0;  // a received note's number
  std::string name;         // in: the sender; out: the recipient's display name
  std::string host;         // as shown (a name, or the dotted form)
  std::string address;      // dotted IPv4 address, when known
  int port = 0;             // the port of the copy that kept the row
  int peerPort = 0;         // out: the port the note goes to
  std::string text;         // UTF-8
  std::string outcome;
  std::string detail;  // the auto-reply's text, or why the note was not delivered
  bool unread = false;
  std::int64_t nextTry = 0;    // ms; 0 for none
  std::int64_t delivered = 0;  // ms; 0 while not delivered
  int attempts = 0;            // delivery attempts made
};

// A change of an out row's outcome. Fields left at their "keep" value are not touched.
struct HistoryOutcome {
  std::int64_t id = 0;
  std::string outcome;
  std::string detail;
  std::string address;          // "" keep
  std::int64_t delivered = -1;  // -1 keep; else the time (0 clears)
  std::int64_t nextTry = -1;    // -1 keep; else the time (0 clears)
  int attemptsAdded = 0;
};

// Which rows a query returns; every part left empty matches all.
struct HistoryFilter {
  std::string words;            // full-text search (MatchExpression)
  bool lastWordPrefix = false;  // the last word is still being typed
  std::string person;           // part of the name, any case
  int direction = -1;           // -1 both, else a HistoryDirection
  std::int64_t since = 0;       // ms; rows at or after it
  std::int64_t before = 0;      // ms; rows before it (0 none)
  int port = 0;                 // only the rows of the copy on this port
  bool unreadOnly = false;
  std::int64_t newerThanId = 0;  // only rows above this id (those listed before it)
};

// A new row id for a row of the given time: ids grow with time (time * 1024 and a part that
// keeps the ids of one process apart), so "newest first" is the id order. Thread-safe.
std::int64_t NewHistoryId(std::int64_t timeMs);
// The time now, milliseconds since the epoch.
std::int64_t HistoryNowMs();

class HistoryDb {
 public:
  ~HistoryDb();
  HistoryDb(const HistoryDb&) = delete;
  HistoryDb& operator=(const HistoryDb&) = delete;

  // A read-only connection; null (and why) when the file is missing or cannot be read.
  static std::unique_ptr<HistoryDb> openReader(const std::string& path, std::string* why);
  // The writing connection: creates the file and its schema, runs the migrations. A file that is
  // not a database or fails its check is moved aside (its new name in *movedAside) and a new one
  // started. Null (and why) when no database can be had now (locked, no room, no folder).
  static std::unique_ptr<HistoryDb> openWriter(const std::string& path, std::string* movedAside,
                                               std::string* why);

  // How long a statement waits for another connection's lock, in milliseconds.
  void setBusyTimeout(int ms);

  // Transactions of the writer; SQLite result codes.
  int begin();
  int commit();
  void rollback();

  // Writes; SQLite result codes (SQLITE_DONE counts as 0).
  int insert(const HistoryRow& row);
  int setOutcome(const HistoryOutcome& change);
  int setHost(std::int64_t id, const std::string& host);
  int markRead(std::int64_t id);
  int remove(std::int64_t id);
  // Removes the rows older than the time (of the copy on `port`; 0 every copy); how many.
  int removeBefore(std::int64_t timeMs, int port, int* removed = nullptr);
  int setMeta(const std::string& key, const std::string& value);

  // Reads.
  std::int64_t count(const HistoryFilter& filter);
  std::vector<HistoryRow> page(const HistoryFilter& filter, std::int64_t offset, int limit);
  std::optional<HistoryRow> find(std::int64_t id);
  std::int64_t unreadCount(int port);
  // Out rows with outcome "waiting", the earliest next try first.
  std::vector<HistoryRow> waiting(int port);
  bool hasRows();
  // Changes whenever another connection has committed since the last call's reading.
  std::int64_t dataVersion();
  std::optional<std::string> meta(const std::string& key);
  int schemaVersion();

  // The last error's text.
  std::string errorText() const;
  // Whether a result code means the file is damaged (not a database, corrupt).
  static bool IsDamage(int rc);
  // Moves a damaged file (and its journal) aside to <path>.damaged-<time>; false when it cannot.
  static bool MoveAside(const std::string& path, std::string& movedTo);

 private:
  explicit HistoryDb(sqlite3* db) : db_(db) {}
  int migrate();
  int exec(const char* sql);
  sqlite3_stmt* cached(int slot, const char* sql);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* statements_[8] = {};
};
