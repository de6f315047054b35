// Discovery with a real avahi-daemon in a private network namespace: copies of the windowed
// program announce themselves and find each other, and jotpin2-send lists them and sends to them
// by name.
#include "support/private_avahi.h"
#include "tools_fixture.h"

namespace {

std::string DebugLog(Program& p) {
  return ReadFileBytes(p.file("JOTPIN2.DBG"));
}

// Waits (bounded) until the program's debug log holds `line`; true when it did.
bool LogShows(Windowed& w, const std::string& line) {
  // The wait can also end by running out of time, so the log it returns is searched once more to
  // decide the result.
  const std::string log = WaitForText([&] { return DebugLog(w.program()); },
                                      [&](const std::string& l) { return l.find(line) != l.npos; });
  return log.find(line) != std::string::npos;
}

// The log text stops right after the port so that callers can pin down what follows: " (away)" for
// a copy that is away, or "\r\n" to require that nothing more is said.
std::string Found(const std::string& name, unsigned short port) {
  return "Discovery: found " + name + " at 127.0.0.1 port " + std::to_string(port);
}

// One tab-separated line of the --nearby listing. Tests join these and compare the whole output,
// so an extra copy or another order fails them.
std::string Line(const std::string& name, unsigned short port, const char* presence) {
  return name + "\t127.0.0.1\t" + std::to_string(port) + "\t" + presence + "\n";
}

// Each test gets its own namespace and bus, but the daemon is left for the test to start, because
// one of them needs to see what happens before it is there.
class Discovery : public ::testing::Test {
 protected:
  void SetUp() override {
    // Failing to enter the namespace skips the test, as the machine may not allow it; once inside,
    // a bus that does not start is a failure.
    if (const std::string why = avahi_.enter(); !why.empty())
      GTEST_SKIP() << "discovery tests skipped: " << why;
    const std::string why = avahi_.startBus();
    ASSERT_EQ(why, "");
  }
  void startDaemon() {
    const std::string why = avahi_.startDaemon();
    ASSERT_EQ(why, "");
  }
  SendResult nearby(std::vector<std::string> args = {}) {
    SendTool tool;
    args.insert(args.begin(), "--nearby");
    return tool.run(args);
  }

  PrivateAvahi avahi_;
};

// AutoReply=Yes is what makes Bo count as away, both in Ann's log and in the listing, while Ann
// stays "here".
TEST_F(Discovery, TwoCopiesFindEachOtherAreListedAndLostWhenOneEnds) {
  startDaemon();
  Windowed ann({"MyName=Ann Lee", "DebugLog=Yes"});
  Windowed bo({"MyName=Bo Chan", "DebugLog=Yes", "AutoReply=Yes"});
  ASSERT_TRUE(ann.started() && bo.started());
  EXPECT_TRUE(LogShows(ann, Found("Bo Chan", bo.port()) + " (away)")) << DebugLog(ann.program());
  EXPECT_TRUE(LogShows(bo, Found("Ann Lee", ann.port()) + "\r\n")) << DebugLog(bo.program());
  // A copy does not find itself.
  EXPECT_EQ(DebugLog(ann.program()).find("found Ann Lee"), std::string::npos);

  SendResult r = nearby();
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, Line("Ann Lee", ann.port(), "here") + Line("Bo Chan", bo.port(), "away"));
  r = nearby({"--json", "-t", "20"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::size_t cut = r.out.find('\n');
  ASSERT_NE(cut, std::string::npos) << r.out;
  // The first newline cuts the output into two objects, one for each copy. Which copy a line
  // describes is read from its name, so this part does not depend on their order.
  for (const std::string& line : {r.out.substr(0, cut), r.out.substr(cut + 1)}) {
    const auto fields = ParseJsonObject(line);
    if (!fields) continue;  // no python3
    const bool isAnn = fields->at("name") == "Ann Lee";
    EXPECT_EQ(fields->at("person"), isAnn ? "Ann Lee" : "Bo Chan") << line;
    EXPECT_EQ(fields->at("host"), "127.0.0.1") << line;
    EXPECT_EQ(fields->at("port"), std::to_string(isAnn ? ann.port() : bo.port())) << line;
    // The parsed fields are compared as text, with JSON booleans spelled "True" and "False".
    EXPECT_EQ(fields->at("away"), isAnn ? "False" : "True") << line;
    EXPECT_EQ(fields->at("domain"), "local") << line;
  }

  // Bo has to be stopped before the loss can be logged, and the listing is taken only after Ann's
  // log has been checked for it.
  ASSERT_TRUE(bo.program().stop().has_value());
  EXPECT_TRUE(LogShows(ann, "Discovery: lost Bo Chan")) << DebugLog(ann.program());
  r = nearby();
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, Line("Ann Lee", ann.port(), "here"));
}

TEST_F(Discovery, ASecondCopyOfTheSameNameIsRenamedAndBothAreListed) {
  startDaemon();
  Windowed first({"MyName=Ann Lee", "DebugLog=Yes"});
  ASSERT_TRUE(first.started());
  // The first copy must hold the plain name before the second starts; otherwise either one could
  // end up with "#2". The line ending in the pattern rules out a renamed first copy.
  ASSERT_TRUE(LogShows(first, "Discovery: announced as Ann Lee\r\n")) << DebugLog(first.program());
  Windowed second({"MyName=Ann Lee", "DebugLog=Yes"});
  ASSERT_TRUE(second.started());
  EXPECT_TRUE(LogShows(second, "Discovery: announced as Ann Lee #2")) << DebugLog(second.program());
  EXPECT_TRUE(LogShows(first, Found("Ann Lee #2", second.port()))) << DebugLog(first.program());
  // Both copies have the same MyName, so the port is what proves that the second found the first
  // and not itself.
  EXPECT_TRUE(LogShows(second, Found("Ann Lee", first.port()) + "\r\n"))
      << DebugLog(second.program());
  const SendResult r = nearby();
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            Line("Ann Lee", first.port(), "here") + Line("Ann Lee #2", second.port(), "here"));
}

TEST_F(Discovery, ANoteToAPersonFoundByNameArrives) {
  startDaemon();
  Windowed bo({"MyName=Bo Chan", "DebugLog=Yes", "LogJotpin=Yes"});
  ASSERT_TRUE(bo.started());
  ASSERT_TRUE(LogShows(bo, "Discovery: announced as Bo Chan")) << DebugLog(bo.program());
  // The sender's profile has no address book: the name is found nearby.
  SendTool send;
  // The name is typed in lower case, yet the output shows it as announced, so matching ignores
  // case here. The "--" separates the recipient from the note's text.
  const SendResult r = send.run({"-n", "Ann Lee", "-t", "20", "bo chan", "--", "found you"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Bo Chan (127.0.0.1:" + std::to_string(bo.port()) + "): sent\n");
  // The note log is written by another process, so it is polled until the text turns up rather
  // than read once.
  const std::string log =
      WaitForText([&] { return ReadFileBytes(bo.program().file("JOTPIN2.LOG")); },
                  [](const std::string& l) { return l.find("found you") != std::string::npos; });
  EXPECT_NE(log.find("found you"), std::string::npos) << log;
  EXPECT_NE(log.find("Ann Lee"), std::string::npos) << log;
}

TEST_F(Discovery, BeingFoundMakesNobodyAKnownHost) {
  startDaemon();
  Windowed bo({"MyName=Bo Chan", "DebugLog=Yes", "OnlyKnownHosts=Yes"});
  ASSERT_TRUE(bo.started());
  ASSERT_TRUE(LogShows(bo, "Discovery: announced as Bo Chan")) << DebugLog(bo.program());
  SendTool send;
  const SendResult r = send.run({"-n", "Ann Lee", "-t", "20", "Bo Chan", "--", "let me in"});
  // Exit code 1 means the name was resolved but the note was not accepted; a name that cannot be
  // resolved gives 2, as the test without a daemon shows.
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_TRUE(LogShows(bo, "Note from 127.0.0.1 refused: no address-book entry has this address"))
      << DebugLog(bo.program());
}

TEST_F(Discovery, WithAnnounceNoACopyBrowsesButIsNotListed) {
  startDaemon();
  Windowed quiet({"MyName=Quiet One", "DebugLog=Yes", "Announce=No"});
  Windowed bo({"MyName=Bo Chan", "DebugLog=Yes"});
  ASSERT_TRUE(quiet.started() && bo.started());
  // Finding Bo proves that discovery is working in the quiet copy, which gives meaning to the
  // check below that it never logged an announcement.
  EXPECT_TRUE(LogShows(quiet, Found("Bo Chan", bo.port()))) << DebugLog(quiet.program());
  const SendResult r = nearby();
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, Line("Bo Chan", bo.port(), "here"));
  EXPECT_EQ(DebugLog(quiet.program()).find("announced as"), std::string::npos);
}

TEST_F(Discovery, WithoutTheDaemonNothingIsFoundAndDiscoveryStartsWhenItAppears) {
  SendResult r = nearby();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "jotpin2-send: discovery is not available: Daemon not running\n");
  // A name that only discovery could know is no target then.
  SendTool send;
  r = send.run({"-t", "5", "Bo Chan", "--", "x"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("no address-book entry or host named 'Bo Chan'"), std::string::npos)
      << r.err;

  Windowed ann({"MyName=Ann Lee", "DebugLog=Yes"});
  ASSERT_TRUE(ann.started());
  // The copy must have noticed the missing daemon before it is started, or the later announcement
  // would not show recovery.
  ASSERT_TRUE(LogShows(ann, "Discovery: not available: Daemon not running"))
      << DebugLog(ann.program());
  startDaemon();
  EXPECT_TRUE(LogShows(ann, "Discovery: announced as Ann Lee")) << DebugLog(ann.program());
  // The message is logged once for the whole time without a daemon, not again for further
  // attempts.
  EXPECT_EQ(CountOf(DebugLog(ann.program()), "Discovery: not available"), 1u);
  r = nearby();
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, Line("Ann Lee", ann.port(), "here"));

  // The daemon goes away and comes back: the copy announces itself again.
  avahi_.stopDaemon();
  r = nearby();
  EXPECT_EQ(r.exitCode, 1);
  startDaemon();
  // The copy needs time to announce itself to the new daemon, so the listing is repeated until it
  // prints something, and that output must be exactly Ann's line.
  EXPECT_EQ(WaitForText([&] { return nearby().out; },
                        [&](const std::string& out) { return !out.empty(); }),
            Line("Ann Lee", ann.port(), "here"));
}

TEST_F(Discovery, NobodyNearbyExitsWithOne) {
  startDaemon();
  const SendResult r = nearby({"-t", "10"});
  // An empty neighbourhood shares exit code 1 with a missing daemon; the difference is that
  // nothing is written to the error output here.
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

}  // namespace
