/*
 * Turns a note whose first try failed into a waiting history row, inserted through a writer that
 * is opened on first use and then kept.
 */
#include "history/queued_notes.h"

#include "history/waiting_notes.h"

namespace {
// As long as the program's writer may hold its lock at worst.
constexpr int kBusyMs = 10000;
}  // namespace

bool QueuedNotes::queue(const std::string& name, const std::string& host,
                        const std::string& address, int peerPort, const std::string& text,
                        const std::string& reason, std::int64_t tried, std::string* why) {
  std::lock_guard lock(mutex_);
  // A failed open leaves db_ null, so the next note tries to open it again.
  if (!db_) {
    std::string movedAside;
    db_ = HistoryDb::openWriter(path_, &movedAside, why);
    if (!db_) return false;
    db_->setBusyTimeout(kBusyMs);
  }
  HistoryRow row;
  row.time = tried;
  row.id = NewHistoryId(row.time);
  row.direction = HistoryDirection::kOut;
  row.kind = kKindNote;
  row.name = name;
  row.host = host;
  row.address = address;
  row.port = port_;
  row.peerPort = peerPort;
  row.text = text;
  row.outcome = kOutcomeWaiting;
  row.detail = reason;
  // The failed first try counts: a note tried at 100,000 ms starts with one attempt and is due
  // again at 130,000.
  row.nextTry = tried + WaitingNotes::kFirstRetryMs;
  row.attempts = 1;
  if (db_->insert(row) == 0) return true;
  if (why != nullptr) *why = db_->errorText();
  return false;
}
