// jotpin2-send --wait beside the windowed program: a note that cannot connect is left waiting in
// the history of the place, the running program takes it up and delivers it when the person is
// back, and a program killed with the note waiting delivers it after its restart.
#include <signal.h>

#include <filesystem>

#include "history/history_db.h"
#include "tools_fixture.h"

namespace {

constexpr auto kBound = std::chrono::seconds(60);

// jotpin2-listen on a port chosen before it runs: the person who is away, then back.
class LateListener {
 public:
  explicit LateListener(unsigned short port)
      : program_("JOTPIN2_LISTEN_BIN", "jotpin2-listen"), port_(port) {}
  bool start() {
    const std::string profile = program_.file("listen.ini");
    WriteSettings(profile, SectionName(port_), {"MyName=Ann Back", "ReverseLookup=No"});
    return program_.start({"-i", profile, "-p", std::to_string(port_)}) &&
           program_.waitForListening(port_);
  }
  std::string waitForNote(const std::string& text) {
    return WaitForText([this] { return program_.standardOutput(); },
                       [&](const std::string& out) { return out.find(text) != std::string::npos; },
                       kBound);
  }
  Program& program() { return program_; }

 private:
  Program program_;
  unsigned short port_;
};

// The windowed program and jotpin2-send in one folder, so they share the place's profile, logs
// and history.
class SendWait : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(windowed_.started()) << windowed_.program().standardError();
    send_ = windowed_.program().besideProgram("jotpin2-send");
    std::filesystem::copy_file(std::getenv("JOTPIN2_SEND_BIN"), send_);
  }
  std::string awayHost() { return "127.0.0.1:" + std::to_string(away_); }
  CommandResult sendWaiting(const std::string& text, const std::string& target = {}) {
    return RunCommand({send_, "-i", profile(), "-p", std::to_string(windowed_.port()), "--wait",
                       "-t", "10", target.empty() ? awayHost() : target, "--", text});
  }
  std::string profile() { return windowed_.program().file("windowed.ini"); }
  std::string file(const std::string& name) { return windowed_.program().besideProgram(name); }
  std::vector<HistoryRow> outRows() {
    auto db = HistoryDb::openReader(file("history.sqlite"), nullptr);
    HistoryFilter out;
    out.direction = static_cast<int>(HistoryDirection::kOut);
    return db ? db->page(out, 0, 10) : std::vector<HistoryRow>{};
  }
  // Polls the history until its one out row satisfies `done`; that row (or an empty one).
  HistoryRow waitForRow(const std::function<bool(const HistoryRow&)>& done) {
    HistoryRow last;
    WaitForText(
        [&] {
          const std::vector<HistoryRow> rows = outRows();
          last = rows.size() == 1 ? rows[0] : HistoryRow{};
          return std::string(rows.size() == 1 && done(last) ? "done" : "");
        },
        [](const std::string& s) { return !s.empty(); }, kBound);
    return last;
  }
  // The program is seen to have the note: it says so when it takes a row another program left.
  bool programTookTheRow() {
    return WaitForText([&] { return ReadFileBytes(file("JOTPIN2.DBG")); },
                       [](const std::string& log) {
                         return log.find("Waiting notes: 1 taken from the history") !=
                                std::string::npos;
                       },
                       kBound)
               .find("Waiting notes: 1 taken from the history") != std::string::npos;
  }
  std::string noteLog() { return ReadFileBytes(file("JOTPIN2.LOG")); }

  Windowed windowed_{{"DebugLog=Yes", "LogJotpin=Yes", "History=Yes", "WaitForPeers=Yes"}};
  unsigned short away_ = FreeLoopbackPort();
  std::string send_;
};

TEST_F(SendWait, TheRunningProgramTakesTheNoteUpAndDeliversItWhenThePersonIsBack) {
  // The book shows her last name first; the history files her first name first.
  ASSERT_TRUE(WriteAddressBook(profile(), {{"Ann Back", "127.0.0.1", std::to_string(away_)}}));
  WriteSettings(profile(), SectionName(windowed_.port()), {"LastNameFirst=Yes", "Default6711=No"});
  const CommandResult r = sendWaiting("for when you are back", "ann back");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Back, Ann (" + awayHost() +
                       "): waiting: Can not connect to HOST [127.0.0.1]: refused\n");
  std::vector<HistoryRow> rows = outRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].outcome, kOutcomeWaiting);
  EXPECT_EQ(rows[0].port, windowed_.port());
  EXPECT_EQ(rows[0].peerPort, away_);
  EXPECT_EQ(rows[0].name, "Ann Back");
  EXPECT_EQ(rows[0].host, "127.0.0.1");
  EXPECT_EQ(rows[0].attempts, 1);
  EXPECT_GT(rows[0].nextTry, rows[0].time);
  // "Sent" as the note first went, no "Not delivered" while it waits.
  EXPECT_EQ(CountOf(noteLog(), ">>>--- Sent Jotpin\r\n"), 1u);
  EXPECT_EQ(CountOf(noteLog(), ">>>--- Not delivered Jotpin\r\n"), 0u);
  ASSERT_TRUE(programTookTheRow());

  // Ann is back and writes first: her waiting note goes at once.
  LateListener ann(away_);
  ASSERT_TRUE(ann.start());
  EXPECT_EQ(SendRawNote(windowed_.port(), NoteWire("Ann Back", "I am back")), "OK\r\n");
  const std::string got = ann.waitForNote("for when you are back");
  EXPECT_NE(got.find("for when you are back"), std::string::npos) << got;
  EXPECT_EQ(CountOf(got, "Note # "), 1u);
  const HistoryRow row = waitForRow([](const HistoryRow& h) { return h.outcome == kOutcomeSent; });
  EXPECT_EQ(row.outcome, kOutcomeSent);
  EXPECT_GT(row.delivered, 0);
  EXPECT_EQ(row.attempts, 2);
  // Delivered on a retry: no second "Sent".
  EXPECT_EQ(CountOf(noteLog(), ">>>--- Sent Jotpin\r\n"), 1u);
  EXPECT_EQ(CountOf(noteLog(), ">>>--- Not delivered Jotpin\r\n"), 0u);
}

TEST_F(SendWait, AWaitingNoteSurvivesAKillAndGoesAfterTheRestart) {
  const CommandResult r = sendWaiting("still here after the crash");
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.out, awayHost() + ": waiting: Can not connect to HOST [127.0.0.1]: refused\n");
  ASSERT_TRUE(programTookTheRow());
  // The program tries it itself (a note from that host), is refused, and writes so.
  EXPECT_EQ(SendRawNote(windowed_.port(), NoteWire("Someone", "hello from the host")), "OK\r\n");
  HistoryRow row = waitForRow([](const HistoryRow& h) { return h.attempts == 2; });
  ASSERT_EQ(row.attempts, 2);
  EXPECT_EQ(row.outcome, kOutcomeWaiting);

  ASSERT_EQ(::kill(windowed_.program().pid(), SIGKILL), 0);
  EXPECT_EQ(windowed_.program().waitForExit(), 128 + SIGKILL);
  LateListener ann(away_);
  ASSERT_TRUE(ann.start());
  ASSERT_TRUE(windowed_.program().start({"-i", profile(), "-p", std::to_string(windowed_.port())}));
  ASSERT_TRUE(windowed_.program().waitForListening(windowed_.port()));

  // At start-up the note left waiting goes, once.
  const std::string got = ann.waitForNote("still here after the crash");
  EXPECT_NE(got.find("still here after the crash"), std::string::npos) << got;
  row = waitForRow([](const HistoryRow& h) { return h.outcome == kOutcomeSent; });
  EXPECT_EQ(row.outcome, kOutcomeSent);
  EXPECT_EQ(row.attempts, 3);
  EXPECT_EQ(CountOf(ann.program().standardOutput(), "Note # "), 1u);
  EXPECT_EQ(CountOf(noteLog(), ">>>--- Sent Jotpin\r\n"), 1u);
  EXPECT_EQ(CountOf(noteLog(), ">>>--- Not delivered Jotpin\r\n"), 0u);
}

TEST_F(SendWait, NothingWaitsWithoutTheHistory) {
  WriteSettings(profile(), SectionName(windowed_.port()), {"History=No"});
  const CommandResult r = sendWaiting("nowhere to wait");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, awayHost() + ": not sent: Can not connect to HOST [127.0.0.1]: refused\n");
  EXPECT_NE(r.err.find("--wait: the history is off"), std::string::npos) << r.err;
  EXPECT_EQ(outRows().size(), 0u);
  EXPECT_EQ(CountOf(noteLog(), ">>>--- Not delivered Jotpin\r\n"), 1u);
}

}  // namespace
