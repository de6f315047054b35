#pragma once
// Notes a program that does not deliver them itself (jotpin2-send --wait) leaves waiting in the
// history for the copy of the program on a port: rows as that copy's own waiting notes are, which
// it takes up within moments while it runs, else at its next start.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "history/history_db.h"

class QueuedNotes {
 public:
  QueuedNotes(std::string path, int port) : path_(std::move(path)), port_(port) {}

  // Keeps a note whose first try could not connect (at `tried`, ms) as waiting: its next try
  // when the first retry is due. Any thread. False, and why, when the history cannot take it.
  bool queue(const std::string& name, const std::string& host, const std::string& address,
             int peerPort, const std::string& text, const std::string& reason, std::int64_t tried,
             std::string* why);

 private:
  const std::string path_;
  const int port_;
  std::mutex mutex_;
  std::unique_ptr<HistoryDb> db_;  // opened by the first note
};
