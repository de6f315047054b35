// jotpin2-history over a database written by the program's own writer: text blocks, JSON
// lines, every filter, and the exit codes.
#include <gtest/gtest.h>

#include "history/history_db.h"
#include "history/history_writer.h"
#include "tools_fixture.h"

namespace {

// 2026-12-24 18:00:00 UTC and minutes after it.
constexpr std::int64_t kEve = 1798135200000;
// Times are milliseconds since the epoch. The LL factor makes the product 64-bit, so At(30) is
// kEve + 1,800,000, which is 18:30:00.
std::int64_t At(int minutes) {
  return kEve + minutes * 60'000LL;
}

// Host and address hang on the name alone: "Cy" gets cy.example and an empty address, and every
// other name, Ken included, gets Bob's host and 10.0.0.5. That is why the expected block for Ken
// shows bob.example. The outcome follows the direction, so a row for a failed delivery has to be
// changed afterwards.
HistoryRow Row(HistoryDirection direction, const std::string& kind, const std::string& name,
               const std::string& text, int minutes, int port) {
  HistoryRow row;
  row.time = At(minutes);
  row.id = NewHistoryId(row.time);
  row.direction = direction;
  row.kind = kind;
  row.name = name;
  row.host = name == "Cy" ? "cy.example" : "bob.example";
  row.address = name == "Cy" ? "" : "10.0.0.5";
  row.port = port;
  row.text = text;
  row.outcome = direction == HistoryDirection::kIn ? kOutcomeReceived : kOutcomeSent;
  return row;
}

class HistoryTool : public ::testing::Test {
 protected:
  // Rows go in oldest first, so a test that expects the newest first cannot pass on insertion
  // order. Tests also pick rows_[1] and rows_[2] by index to get their ids, so new rows belong at
  // the end.
  void SetUp() override {
    rows_ = {
        Row(HistoryDirection::kIn, kKindNote, "Bob Stone", "Lunch at the café?", 1, 6711),
        Row(HistoryDirection::kOut, kKindReply, "Bob Stone", "Yes, at one", 2, 6711),
        Row(HistoryDirection::kOut, kKindNote, "Cy", "Are you there?", 30, 6712),
        Row(HistoryDirection::kIn, kKindNote, "Ken", "明日の会議は東京で", 45, 6712),
    };
    // Row() marked this outgoing note as sent; these lines turn it into a failed delivery. Its
    // peer port, 6790, differs from its port, 6712, so the two cannot be mixed up in the JSON or
    // by the -p filter.
    rows_[2].outcome = kOutcomeNotDelivered;
    rows_[2].detail = "Can not connect to HOST [10.0.0.9]";
    rows_[2].peerPort = 6790;
    HistoryWriter writer(tool_.besideProgram("history.sqlite"));
    for (const HistoryRow& row : rows_) {
      HistoryChange change;
      change.row = row;
      writer.push(change);
    }
    // The tool runs as another program and reads the file, so the rows must be written before any
    // test body starts. A fatal failure here makes the test end without running its body.
    ASSERT_TRUE(writer.flush(std::chrono::seconds(20)));
    tool_.setEnv("TZ", "UTC");
  }
  // The list is taken by value, so putting the program's path in front leaves the caller's
  // arguments as they were. The fixed time zone keeps printed times, and dates given to --since,
  // the same on every machine.
  CommandResult run(std::vector<std::string> args) {
    args.insert(args.begin(), tool_.binary());
    return RunCommand(args, {{"TZ", "UTC"}});
  }
  Program tool_{"JOTPIN2_HISTORY_BIN", "jotpin2-history"};
  std::vector<HistoryRow> rows_;
};

// Each expected block ends with its own blank line, so the output for several rows is simply their
// blocks joined, newest first.
const std::string kBob =
    "2026-12-24 18:01:00  from Bob Stone (bob.example, 10.0.0.5)  note  received\n"
    "Lunch at the café?\n\n";
const std::string kReply =
    "2026-12-24 18:02:00  to Bob Stone (bob.example, 10.0.0.5)  reply  sent\nYes, at one\n\n";
// With an empty address the parentheses hold the host alone, and the detail follows the outcome
// after a colon.
const std::string kCy =
    "2026-12-24 18:30:00  to Cy (cy.example)  note  not delivered: Can not connect to HOST "
    "[10.0.0.9]\nAre you there?\n\n";
const std::string kKen =
    "2026-12-24 18:45:00  from Ken (bob.example, 10.0.0.5)  note  received\n明日の会議は東京で\n\n";

TEST_F(HistoryTool, TextBlocksNewestFirstForEveryFilter) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out;
  };
  // Search ignores accents and case but matches whole words: "lun" misses "Lunch" while "lun*"
  // finds it. --since includes its own minute, so 18:30 keeps Cy's note of exactly 18:30:00.
  // "there" occurs only in an outgoing note, so adding --in leaves nothing. No match means exit
  // code 1 and empty output.
  const Case cases[] = {
      {{}, 0, kKen + kCy + kReply + kBob},
      {{"--search", "cafe"}, 0, kBob},
      {{"--search", "café LUNCH"}, 0, kBob},
      {{"--search", "lun*"}, 0, kBob},
      {{"--search", "lun"}, 1, ""},
      {{"--search", "東京"}, 0, kKen},
      {{"--from", "bob"}, 0, kReply + kBob},
      {{"--from", "bob", "--in"}, 0, kBob},
      {{"--out"}, 0, kCy + kReply},
      {{"--in", "--search", "there"}, 1, ""},
      {{"--since", "2026-12-24T18:30"}, 0, kKen + kCy},
      {{"--since", "2026-12-25"}, 1, ""},
      {{"--limit", "3"}, 0, kKen + kCy + kReply},
      {{"-p", "6712"}, 0, kKen + kCy},
      {{"-p", "6799"}, 1, ""},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& a : c.args) name += a + " ";
    SCOPED_TRACE(name);
    const CommandResult r = run(c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
}

TEST_F(HistoryTool, JsonHasOneObjectPerLineWithEveryField) {
  const CommandResult r = run({"--json", "--out"});
  EXPECT_EQ(r.code, 0) << r.err;
  // The ids are made when the rows are built, so they are read from rows_ and not written out. The
  // later row, rows_[2], comes first.
  EXPECT_EQ(r.out, "{\"id\":" + std::to_string(rows_[2].id) +
                       ",\"time\":\"2026-12-24T18:30:00+00:00\",\"direction\":\"out\","
                       "\"kind\":\"note\",\"name\":\"Cy\",\"host\":\"cy.example\",\"address\":\"\","
                       "\"port\":6712,\"peer_port\":6790,\"text\":\"Are you there?\","
                       "\"outcome\":\"not delivered\","
                       "\"detail\":\"Can not connect to HOST [10.0.0.9]\"}\n"
                       "{\"id\":" +
                       std::to_string(rows_[1].id) +
                       ",\"time\":\"2026-12-24T18:02:00+00:00\",\"direction\":\"out\","
                       "\"kind\":\"reply\",\"name\":\"Bob Stone\",\"host\":\"bob.example\","
                       "\"address\":\"10.0.0.5\",\"port\":6711,\"peer_port\":0,"
                       "\"text\":\"Yes, at one\",\"outcome\":\"sent\",\"detail\":\"\"}\n");
  // Every word has to match: 東京 alone finds Ken's note, but "tokyo" is not in it, so the pair
  // finds nothing.
  const CommandResult in = run({"--json", "--in", "--search", "tokyo 東京"});
  EXPECT_EQ(in.code, 1);
  const CommandResult ken = run({"--json", "--in", "--from", "ken"});
  EXPECT_EQ(ken.code, 0);
  EXPECT_NE(ken.out.find("\"text\":\"明日の会議は東京で\""), std::string::npos) << ken.out;
  EXPECT_NE(ken.out.find("\"direction\":\"in\""), std::string::npos);
  // Only outgoing notes carry peer_port, and they do so even when it is 0, as in the reply above.
  EXPECT_EQ(ken.out.find("peer_port"), std::string::npos);
}

TEST_F(HistoryTool, UsageErrorsExitTwoAndAMissingDatabaseOne) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--in", "--out"},
                                             {"--limit", "0"},
                                             {"--limit", "x"},
                                             {"--since", "yesterday"},
                                             {"--search"},
                                             {"-p", "port"},
                                             {"--bogus"}}) {
    SCOPED_TRACE(args[0]);
    const CommandResult r = run(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("jotpin2-history"), std::string::npos) << r.err;
  }
  // A missing database gives the same code as a search without matches; the file name on standard
  // error tells the two apart.
  std::filesystem::remove(tool_.besideProgram("history.sqlite"));
  const CommandResult none = run({});
  EXPECT_EQ(none.code, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("history.sqlite"), std::string::npos) << none.err;
  const CommandResult help = run({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("Usage: jotpin2-history"), std::string::npos);
}

}  // namespace
