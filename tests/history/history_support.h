#pragma once
// Helpers of the history tests: rows written through the program's own writer, and read back;
// the engine with its history on, as a fixture.
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "history/history_db.h"
#include "history/history_writer.h"
#include "history/note_history.h"
#include "net_support.h"

// A received note's row, as the receive hook forms it.
HistoryRow InRow(const std::string& name, const std::string& text, std::int64_t time = 0);

// Writes the rows through a writer of its own and waits until they are written.
void WriteRows(const std::string& path, const std::vector<HistoryRow>& rows);

// Every row of the database at path, newest first.
std::vector<HistoryRow> AllRows(const std::string& path);
// The texts of the rows a search finds, newest first.
std::vector<std::string> FoundTexts(const std::string& path, const std::string& words,
                                    bool lastWordPrefix = false);

// The engine's threads with the history on: a pool, no auto-replies, the database at path_ and
// port_ as the port this engine's notes are for. The test starts the history itself and the
// teardown stops it; asking_ stands for the window that hands notes to the senders.
class HistoryEngineTest : public NetworkTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Waits until the writer has written every change queued so far.
  void flush() { ASSERT_TRUE(NoteHistoryWriter()->flush(std::chrono::seconds(20))); }

  std::string path_;
  unsigned short port_ = 0;
  BlockBox main_;
  Mailbox asking_;
  std::size_t sends_ = 0;  // the sends handed to the senders so far, each ended by ST_CLEAR
};
