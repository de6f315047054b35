// The built program's history: notes answered during a burst and the program killed with
// SIGKILL in the middle of it; every note whose window opened is in the history after restart.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>

#include "foundation/profile.h"
#include "history/history_db.h"
#include "history/note_log_import.h"
#include "support/program.h"

namespace {

// The profile as the program writes it: a name (so no first-run prompt) and the note log on.
void WriteProfile(const std::string& profile, unsigned short port) {
  ASSERT_TRUE(WritePortSettings(
      profile, port,
      {{"MyName", "Burst Test"}, {"LogJotpin", "Yes"}, {"Beep", "No"}, {"FloodLimit", "0"}}));
}

std::set<std::string> HistoryTexts(const std::string& path) {
  std::set<std::string> texts;
  std::string why;
  auto db = HistoryDb::openReader(path, &why);
  EXPECT_TRUE(db) << why;
  if (!db) return texts;
  for (const HistoryRow& row : db->page(HistoryFilter{}, 0, 100000)) texts.insert(row.text);
  return texts;
}

TEST(History, ANoteWhoseWindowOpenedBeforeAKillIsInTheHistoryAfterRestart) {
  Program program;
  const unsigned short port = FreeLoopbackPort();
  const std::string profile = program.file("burst.ini");
  WriteProfile(profile, port);
  const std::vector<std::string> args = {"-i", profile, "-p", std::to_string(port)};
  ASSERT_TRUE(program.start(args));
  ASSERT_TRUE(program.waitForListening(port)) << program.standardError();

  // Notes go one after another as fast as they are answered; the program is killed once 60
  // were answered and 20 windows have opened (their records are in the note log), while the
  // burst goes on.
  constexpr int kKillAfter = 60;
  constexpr std::size_t kWindowsBeforeKill = 20;
  const auto windowsOpened = [&] {
    return ReadNoteLog(ReadFileBytes(program.file("JOTPIN2.LOG")), port).rows.size();
  };
  std::atomic<int> answered{0};
  std::vector<std::string> acknowledged;
  int tried = 0;
  std::thread burst([&] {
    for (int i = 0; i < 100000; ++i) {
      const std::string text = "burst note " + std::to_string(i);
      tried = i + 1;
      if (SendRawNote(port, NoteWire("Peer", text), std::chrono::seconds(5)) != "OK\r\n") break;
      acknowledged.push_back(text);
      ++answered;
    }
  });
  // A generous bound: on a loaded machine the windows open slowly. Each look reads the whole
  // log, so looks are spaced, leaving the processor to the program.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
  while ((answered.load() < kKillAfter || windowsOpened() < kWindowsBeforeKill) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_GE(answered.load(), kKillAfter);
  ASSERT_GE(windowsOpened(), kWindowsBeforeKill);
  ASSERT_EQ(::kill(program.pid(), SIGKILL), 0);
  EXPECT_EQ(program.waitForExit(), 128 + SIGKILL);
  burst.join();

  // The note log's records are written by the windows that opened.
  const NoteLogRecords shown = ReadNoteLog(ReadFileBytes(program.file("JOTPIN2.LOG")), port);
  ASSERT_FALSE(shown.rows.empty());

  ASSERT_TRUE(program.start(args));
  ASSERT_TRUE(program.waitForListening(port)) << program.standardError();
  program.stop();

  const std::set<std::string> kept = HistoryTexts(program.file("history.sqlite"));
  for (const HistoryRow& row : shown.rows) EXPECT_EQ(kept.count(row.text), 1u) << row.text;
  // Nothing is in the history that was not sent (the last note may be kept without its answer
  // having come back).
  std::set<std::string> sent;
  for (int i = 0; i < tried; ++i) sent.insert("burst note " + std::to_string(i));
  sent.insert("");  // waitForListening's probes: connections closed without a byte
  for (const std::string& text : kept) EXPECT_EQ(sent.count(text), 1u) << "[" << text << "]";
  EXPECT_GE(kept.size(), shown.rows.size());
  RecordProperty("acknowledged", static_cast<int>(acknowledged.size()));
  RecordProperty("tried", tried);
  RecordProperty("kept", static_cast<int>(kept.size()));
  RecordProperty("windows", static_cast<int>(shown.rows.size()));
}

}  // namespace
