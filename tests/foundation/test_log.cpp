// The debug log and the note log: line formats, the line cap, the switches, locked files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>

#include "foundation/log.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "platform/exclusive_file.h"
#include "support/support.h"

namespace {

class LogTest : public testing::Test {
 protected:
  void SetUp() override {
    gDataPath.set(dir_.path().string() + "/");
    gDebugLog.set("Yes");
    gLogJotpin.set("Yes");
    ResetLogState();
  }
  void TearDown() override { SetNoteLogTroubleHandler({}); }
  std::string debugPath() const { return dir_.file("JOTPIN2.DBG"); }
  std::string notePath() const { return dir_.file("JOTPIN2.LOG"); }

  // The debug log's lines without their line ends; every line must end with CR LF.
  std::vector<std::string> debugLines() const {
    std::string bytes = ReadFileBytes(debugPath());
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
      std::size_t end = bytes.find("\r\n", start);
      EXPECT_NE(end, std::string::npos) << "line without CR LF";
      if (end == std::string::npos) break;
      lines.push_back(bytes.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }
  // The message part of a debug line, after checking the time stamp.
  static std::string message(const std::string& line) {
    static const std::regex stamp("^[0-2][0-9]:[0-5][0-9]:[0-6][0-9]\\.[0-9][0-9] ");
    EXPECT_TRUE(std::regex_search(line, stamp)) << line;
    return line.size() >= 12 ? line.substr(12) : "";
  }

  // The messages of the debug log's lines, each line's time stamp checked and cut off.
  std::vector<std::string> debugMessages() const {
    std::vector<std::string> out;
    for (const std::string& line : debugLines()) out.push_back(message(line));
    return out;
  }

  TempDir dir_;
};

using Messages = std::vector<std::string>;

TEST_F(LogTest, LineFormat) {
  MsgLog("Recv Thread Starting");
  MsgLog(std::string(250, 'm'));
  auto lines = debugLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(message(lines[0]), "Recv Thread Starting");
  EXPECT_EQ(message(lines[1]), std::string(200, 'm'));
  EXPECT_EQ(lines[1].size(), 12u + 200u);
}

TEST_F(LogTest, FormattedLine) {
  MsgLogf("Threads %ld port %s", 3L, "6711");
  EXPECT_EQ(debugMessages(), Messages{"Threads 3 port 6711"});
}

TEST_F(LogTest, HexDump) {
  unsigned char bytes[20];
  for (int i = 0; i < 20; ++i) bytes[i] = static_cast<unsigned char>('A' + i);
  bytes[1] = 0x0A;
  bytes[2] = 0xE9;
  bytes[3] = 0x00;
  bytes[4] = 0x1F;
  bytes[5] = ' ';
  DumpLog(bytes, sizeof bytes);
  auto lines = debugLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(message(lines[0]),
            "41 0A E9 00 1F 20 47 48 49 4A 4B 4C 4D 4E 4F 50   [A.\xE9.. GHIJKLMNOP]");
  EXPECT_EQ(message(lines[0]).size(), 68u);
  EXPECT_EQ(message(lines[1]), "51 52 53 54   [QRST]");
}

TEST_F(LogTest, HexDumpOfWholeLinesAndOfNothing) {
  std::string bytes(32, 'z');
  DumpLog(bytes.data(), 0);
  EXPECT_FALSE(std::filesystem::exists(debugPath()));
  DumpLog(bytes.data(), 32);
  EXPECT_EQ(debugLines().size(), 2u);
}

TEST_F(LogTest, TenThousandLinesPerRun) {
  for (int i = 1; i <= 10001; ++i) MsgLog("line " + std::to_string(i));
  auto lines = debugLines();
  ASSERT_EQ(lines.size(), 10000u);
  EXPECT_EQ(message(lines.back()), "line 10000");
}

TEST_F(LogTest, SwitchedOffWritesNothingAndDoesNotCount) {
  WriteFileBytes(debugPath(), "old run\r\n");
  gDebugLog.set("No");
  for (int i = 0; i < 10005; ++i) MsgLog("dropped");
  EXPECT_EQ(ReadFileBytes(debugPath()), "old run\r\n");
  gDebugLog.set("Yes");
  MsgLog("first");  // deletes the old log, and is not over the cap
  MsgLog("second");
  EXPECT_EQ(debugMessages(), (Messages{"first", "second"}));
}

TEST_F(LogTest, UnrecognisedSwitchValueLogs) {
  for (const char* value : {"", "off", "n", "0"}) {
    gDebugLog.set(value);
    MsgLog("no");
  }
  EXPECT_FALSE(std::filesystem::exists(debugPath()));
  gDebugLog.set("maybe");
  MsgLog("yes");
  EXPECT_EQ(debugLines().size(), 1u);
}

TEST_F(LogTest, NoteLogRecords) {
  JotpinLog("From Pat\r\nHello\r\n");
  JotpinLog("Second\r\n");
  const std::string sep = "===========================================\r\n";
  EXPECT_EQ(sep.size(), 45u);
  EXPECT_EQ(ReadFileBytes(notePath()),
            sep + "From Pat\r\nHello\r\n" + sep + sep + "Second\r\n" + sep);
  auto lines = debugLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(message(lines[0]), "Logging Jotpin ----");
}

TEST_F(LogTest, NoteLogKeptAcrossRuns) {
  WriteFileBytes(notePath(), "earlier\r\n");
  JotpinLog("now\r\n");
  EXPECT_EQ(ReadFileBytes(notePath()).rfind("earlier\r\n", 0), 0u);
}

TEST_F(LogTest, NoteLogSwitchedOff) {
  gLogJotpin.set("No");
  JotpinLog("text\r\n");
  EXPECT_FALSE(std::filesystem::exists(notePath()));
  EXPECT_EQ(debugMessages(), Messages{"Logging Jotpin ----"});
}

const std::string kSep = "===========================================\r\n";

std::string Record(const std::string& text) {
  return kSep + text + kSep;
}

// A record refused by a locked file is held and written, in order, ahead of the next one; the
// user hears of it once, and the trouble clears when the file takes records again.
TEST_F(LogTest, NoteLogLockedByAnotherWriterHoldsTheRecord) {
  std::vector<NoteLogTrouble> told;
  SetNoteLogTroubleHandler([&](const NoteLogTrouble& t) { told.push_back(t); });
  {
    ExclusiveFile holder(notePath());
    ASSERT_TRUE(holder.isOpen());
    JotpinLog("held 1\r\n");
    JotpinLog("held 2\r\n");
    EXPECT_EQ(ReadFileBytes(notePath()), "");
    ASSERT_TRUE(NoteLogTroubleNow().has_value());
    EXPECT_EQ(NoteLogTroubleNow()->heldRecords, 2u);
  }
  auto lines = debugLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(message(lines[1]), "Error Opening JotpinLog");
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].path, notePath());
  EXPECT_EQ(told[0].reason, "another program keeps it locked");
  EXPECT_EQ(told[0].heldRecords, 1u);

  JotpinLog("third\r\n");
  EXPECT_EQ(ReadFileBytes(notePath()),
            Record("held 1\r\n") + Record("held 2\r\n") + Record("third\r\n"));
  EXPECT_FALSE(NoteLogTroubleNow().has_value());
  EXPECT_EQ(told.size(), 1u);
}

TEST_F(LogTest, HeldRecordsWrittenAtTheEndOfARun) {
  {
    ExclusiveFile holder(notePath());
    ASSERT_TRUE(holder.isOpen());
    JotpinLog("late\r\n");
  }
  FlushNoteLog();
  EXPECT_EQ(ReadFileBytes(notePath()), Record("late\r\n"));
  EXPECT_FALSE(NoteLogTroubleNow().has_value());
}

// A full disk in the middle of a run of notes: the file holds whole records only, the user is
// told once, and every record reaches the file, in order, once there is room again.
TEST_F(LogTest, NoteLogOnAFullDiskKeepsWholeRecords) {
  std::vector<NoteLogTrouble> told;
  SetNoteLogTroubleHandler([&](const NoteLogTrouble& t) { told.push_back(t); });
  std::vector<std::string> records;
  for (int i = 0; i < 20; ++i)
    records.push_back("<<<--- Received Jotpin !\r\nPat\r\n127.0.0.1\r\nnote " + std::to_string(i) +
                      " " + std::string(40, 'x') + "\r\n");
  std::string all;
  for (const auto& r : records) all += Record(r);
  constexpr rlim_t kRoom = 1000;  // room for some records, then one cut off in the middle
  {
    FileSizeLimit limit(kRoom);
    ASSERT_TRUE(limit.ok());
    for (const auto& r : records) JotpinLog(r);
    limit.lift();
  }
  const std::string onDisk = ReadFileBytes(notePath());
  EXPECT_LE(onDisk.size(), kRoom);
  EXPECT_GT(onDisk.size(), 0u);
  EXPECT_EQ(all.rfind(onDisk, 0), 0u) << "not a run of whole records:\n" << onDisk;
  EXPECT_EQ(onDisk.size() % Record(records[0]).size(), 0u);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].path, notePath());
  EXPECT_EQ(told[0].reason, std::error_code(EFBIG, std::generic_category()).message());
  const std::size_t written = onDisk.size() / Record(records[0]).size();
  ASSERT_TRUE(NoteLogTroubleNow().has_value());
  EXPECT_EQ(NoteLogTroubleNow()->heldRecords, records.size() - written);

  JotpinLog("after\r\n");
  EXPECT_EQ(ReadFileBytes(notePath()), all + Record("after\r\n"));
  EXPECT_FALSE(NoteLogTroubleNow().has_value());
  EXPECT_EQ(told.size(), 1u);
}

// What memory keeps is bounded: past it records are counted as lost, and the user is told.
TEST_F(LogTest, HeldRecordsAreBounded) {
  std::vector<NoteLogTrouble> told;
  SetNoteLogTroubleHandler([&](const NoteLogTrouble& t) { told.push_back(t); });
  const std::string big(300 * 1024, 'b');
  {
    ExclusiveFile holder(notePath());
    ASSERT_TRUE(holder.isOpen());
    for (int i = 0; i < 5; ++i) JotpinLog(big);
    ASSERT_TRUE(NoteLogTroubleNow().has_value());
    EXPECT_EQ(NoteLogTroubleNow()->heldRecords, 3u);
    EXPECT_EQ(NoteLogTroubleNow()->droppedRecords, 2u);
  }
  ASSERT_EQ(told.size(), 1u);
  JotpinLog("next\r\n");
  EXPECT_EQ(ReadFileBytes(notePath()),
            Record(big) + Record(big) + Record(big) + Record("next\r\n"));
  EXPECT_FALSE(NoteLogTroubleNow().has_value());
}

// Text from a peer cannot end its record or begin another: a line that is exactly the
// separator is moved by one space; everything else is written as it came.
TEST_F(LogTest, NoteLogTextCannotMakeRecords) {
  const std::string line(43, '=');
  struct Case {
    std::string text;
    std::string written;
  } cases[] = {
      {"Pat\r\n" + line + "\r\nBoss\r\n", "Pat\r\n " + line + "\r\nBoss\r\n"},
      {line + "\r\n", " " + line + "\r\n"},
      {"a\n" + line + "\nb\r\n", "a\n " + line + "\nb\r\n"},
      {"a\r" + line + "\rb\r\n", "a\r " + line + "\rb\r\n"},
      {"a\r\n" + line, "a\r\n " + line},
      {std::string(42, '=') + "\r\n" + std::string(44, '=') + "\r\n",
       std::string(42, '=') + "\r\n" + std::string(44, '=') + "\r\n"},
      {line + " \r\n " + line + "\r\n", line + " \r\n " + line + "\r\n"},
      {"", ""},
  };
  std::string expected;
  for (const Case& c : cases) {
    JotpinLog(c.text);
    expected += Record(c.written);
  }
  EXPECT_EQ(ReadFileBytes(notePath()), expected);
}

TEST(LogText, NamesAndHostsOnOneLine) {
  EXPECT_EQ(SingleLineForLog("Pat\r\n===\r\nBoss"), "Pat  ===  Boss");
  EXPECT_EQ(SingleLineForLog("a\rb\nc"), "a b c");
  EXPECT_EQ(SingleLineForLog("plain name"), "plain name");
  EXPECT_EQ(SingleLineForLog(""), "");
}

TEST_F(LogTest, DebugLogLockedDropsTheLine) {
  MsgLog("before");
  {
    ExclusiveFile holder(debugPath());
    ASSERT_TRUE(holder.isOpen());
    MsgLog("dropped");
  }
  MsgLog("after");
  EXPECT_EQ(debugMessages(), (Messages{"before", "after"}));
}

TEST_F(LogTest, ThreadsLogWholeLines) {
  constexpr int kThreads = 4;
  constexpr int kLines = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i)
        MsgLog("thread " + std::to_string(t) + " line " + std::to_string(i));
    });
  for (auto& th : threads) th.join();
  // A writer refused three times drops its line; none may be torn or doubled.
  auto lines = debugLines();
  std::set<std::string> seen;
  static const std::regex body("thread [0-3] line [0-9]+");
  for (const auto& line : lines) {
    std::string m = message(line);
    EXPECT_TRUE(std::regex_match(m, body)) << m;
    EXPECT_TRUE(seen.insert(m).second) << "twice: " << m;
  }
  EXPECT_GE(lines.size(), static_cast<std::size_t>(kLines));
}

// Both logs hold whole notes: a new file is readable by its owner only, whatever the umask lets
// through; a file that is already there keeps the mode someone gave it.
TEST_F(LogTest, NewLogsAreForTheOwnerOnlyAndOldOnesKeepTheirMode) {
  const auto modeOf = [](const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
  };
  const mode_t oldMask = ::umask(0);
  MsgLog("first line");
  JotpinLog("a note\r\n");
  EXPECT_EQ(modeOf(debugPath()), 0600u);
  EXPECT_EQ(modeOf(notePath()), 0600u);

  ASSERT_EQ(::chmod(notePath().c_str(), 0640), 0);
  ASSERT_EQ(::chmod(debugPath().c_str(), 0640), 0);
  JotpinLog("another note\r\n");
  MsgLog("second line");
  ::umask(oldMask);
  EXPECT_EQ(modeOf(notePath()), 0640u);
  EXPECT_EQ(modeOf(debugPath()), 0640u);
}

}  // namespace
