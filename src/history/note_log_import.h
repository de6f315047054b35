#pragma once
// The records of a note log ("Received", "Sent", "Not delivered", auto-replies), read back into
// history rows with their times, once, into a database that has none yet.
#include <string>
#include <string_view>
#include <vector>

#include "history/history_db.h"

struct NoteLogRecords {
  std::vector<HistoryRow> rows;         // oldest first; "Not delivered" folded into its "Sent"
  std::vector<std::string> unreadable;  // one line per record that could not be read, and why
};

// The rows of a note log's bytes, for the copy on `port`.
NoteLogRecords ReadNoteLog(std::string_view bytes, int port);

struct NoteLogImport {
  bool ran = false;  // false: the database had rows, or had imported before
  int imported = 0;
  std::vector<std::string> unreadable;
};

// Imports the log at `path` when the database has no rows and has never imported, in one
// transaction (so two copies starting together import it once); a missing log counts as empty.
NoteLogImport ImportNoteLogOnce(HistoryDb& db, const std::string& path, int port);
