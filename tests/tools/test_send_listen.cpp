// jotpin2-send and jotpin2-listen against each other: result lines in target order whatever
// the order of completion, exit codes, address-book names, text from standard input, long
// notes, auto-replies, JSON lines and the ends of the listener.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "tools_fixture.h"

namespace {

// A string of `count` characters cycling through `alphabet` (UTF-8 characters).
std::string Characters(const std::vector<std::string>& alphabet, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += alphabet[i % alphabet.size()];
  return text;
}
const std::vector<std::string> kJapanese{"日", "本", "語", "の", "メ", "モ", "で", "す", "。"};

std::string Port(unsigned short port) {
  return "127.0.0.1:" + std::to_string(port);
}

// A socket listening on `address` that nobody ever accepts from or answers, at `port` (0 for a
// free one, which `port` then holds); -1 when it cannot be had.
int ListenerThatNeverAnswers(in_addr_t address, unsigned short& port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(address);
  a.sin_port = htons(port);
  socklen_t len = sizeof a;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0 || ::listen(s, 4) != 0) {
    ::close(s);
    return -1;
  }
  port = ntohs(a.sin_port);
  return s;
}

TEST(SendToListen, SeveralTargetsOneDownGiveOneLineEachInTargetOrderAndExitOne) {
  Listener first({"MyName=First"});
  Listener second({"MyName=Second"});
  ASSERT_TRUE(first.started() && second.started());
  const unsigned short down = FreeLoopbackPort();
  SendTool send;
  const SendResult r =
      send.run({"-n", "Ann Lee", "-t", "10", "-j", "3", Port(first.port()), Port(down),
                Port(second.port()), "--", "backup", "failed", "on", "host7"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, Port(first.port()) + ": sent\n" + Port(down) +
                       ": not sent: Can not connect to HOST [127.0.0.1]: refused\n" +
                       Port(second.port()) + ": sent\n");
  // The note log beside the program: a "Sent" record for each target, "Not delivered" for the
  // one that was down, with the reason.
  const std::string log = ReadFileBytes(send.program().file("JOTPIN2.LOG"));
  EXPECT_EQ(CountOf(log, ">>>--- Sent Jotpin\r\n"), 3u) << log;
  EXPECT_EQ(CountOf(log, ">>>--- Not delivered Jotpin\r\n"), 1u) << log;
  EXPECT_NE(log.find("\r\n127.0.0.1\r\nCan not connect to HOST [127.0.0.1]\r\n"), std::string::npos)
      << log;
  for (Listener* l : {&first, &second}) {
    const std::string out = l->waitForNotes(1);
    EXPECT_NE(out.find("Note # 1 from Ann Lee (127.0.0.1) at "), std::string::npos) << out;
    EXPECT_NE(out.find("\nbackup failed on host7\n"), std::string::npos) << out;
  }
}

// The widest run: sender threads take targets while later ones are still starting, a target
// that fails costs its thread nothing, and every line still comes in target order. Each
// listener is given no more notes than it takes at once from one address.
TEST(SendToListen, SixtyFourThreadsTakeEveryTargetOnceInTargetOrder) {
  Listener first, second, third;
  ASSERT_TRUE(first.started() && second.started() && third.started());
  Listener* const listeners[] = {&first, &second, &third};
  const unsigned short down = FreeLoopbackPort();
  std::vector<std::string> args{"-n", "Wide", "-t", "20", "-j", "64"};
  std::string expected;
  for (int k = 0; k < 150; ++k) {
    const bool listening = k % 6 == 0 && k / 6 < 24;  // 8 a listener
    args.push_back(Port(listening ? listeners[k / 6 % 3]->port() : down));
    expected +=
        args.back() +
        (listening ? ": sent\n" : ": not sent: Can not connect to HOST [127.0.0.1]: refused\n");
  }
  args.insert(args.end(), {"--", "wide"});
  SendTool send;
  const SendResult r = send.run(args);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, expected);
  for (Listener* l : listeners) {
    const std::string out = l->waitForNotes(8);
    EXPECT_EQ(CountOf(out, " from Wide (127.0.0.1) at "), 8u) << out;
  }
}

TEST(SendToListen, EveryTargetTakingTheNoteExitsZeroAndQuietPrintsNothing) {
  Listener listener;
  ASSERT_TRUE(listener.started());
  SendTool send;
  const SendResult r =
      send.run({"-q", "-n", "Q", Port(listener.port()), Port(listener.port()), "--", "twice"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_NE(listener.waitForNotes(2).find("Note # 2 from Q"), std::string::npos);

  // -q still tells the failures.
  const unsigned short down = FreeLoopbackPort();
  const SendResult failed = send.run({"-q", Port(listener.port()), Port(down), "--", "x"});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_EQ(failed.out, Port(down) + ": not sent: Can not connect to HOST [127.0.0.1]: refused\n");
}

TEST(SendToListen, AddressBookNamesInEitherFormAndAnyCaseWithTextFromStandardInput) {
  Listener listener;
  ASSERT_TRUE(listener.started());
  SendTool send;
  const std::string port = std::to_string(listener.port());
  const std::string profile = send.program().file("send.ini");
  WriteSettings(profile, "Jotpin/2",
                {"MyName=Bob Ray", "Default6711=No", "LastNameFirst=Yes", "LogJotpin=Yes"});
  ASSERT_TRUE(
      WriteAddressBook(profile, {{"Carl Down", "127.0.0.1", "1"}, {"Ann Lee", "127.0.0.1", port}}));
  const SendResult r =
      send.run({"-i", profile, "ann lee", "LEE, ANN"}, "Lunch at noon?\nIn the hall.\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string label = "Lee, Ann (127.0.0.1:" + port + ")";
  EXPECT_EQ(r.out, label + ": sent\n" + label + ": sent\n");
  const std::string out = listener.waitForNotes(2);
  // The profile's name is the sender's; the line end that ended the input is not sent.
  EXPECT_NE(out.find("Note # 1 from Bob Ray (127.0.0.1) at "), std::string::npos) << out;
  EXPECT_NE(out.find("\nLunch at noon?\n  In the hall.\n\nNote # 2"), std::string::npos) << out;

  // With "LogJotpin" Yes each target gets the Send window's record, beside the program.
  const std::string log = ReadFileBytes(send.program().file("JOTPIN2.LOG"));
  EXPECT_EQ(CountOf(log, ">>>--- Sent Jotpin\r\n"), 2u) << log;
  EXPECT_NE(log.find("\r\nLee, Ann\r\n127.0.0.1\r\nLunch at noon?\nIn the hall.\r\n"),
            std::string::npos)
      << log;
}

// The README's jotpin2-send examples, run by the shell as written, the tool finding the profile
// beside it that the program's own code wrote; only the hosts become this machine's listeners.
TEST(SendToListen, TheReadmesExamplesRunAsWritten) {
  Listener ann;
  Listener ops;
  Listener pipe;
  ASSERT_TRUE(ann.started() && ops.started() && pipe.started());
  SendTool send;
  const std::string profile = send.program().besideProgram("Jotpin2.INI");
  WriteSettings(profile, "Jotpin/2", {"MyName=Backup", "Default6711=No"});
  ASSERT_TRUE(WriteAddressBook(profile, {{"Ann Lee", "127.0.0.1", std::to_string(ann.port())}}));

  const std::string readme = ReadFileBytes(JOTPIN_README);
  const std::vector<std::pair<std::string, std::string>> hosts = {{"ops7:6711", Port(ops.port())},
                                                                  {"10.0.0.7", Port(pipe.port())}};
  // The command lines of the code blocks that run jotpin2-send (its usage lines aside).
  std::vector<std::string> examples;
  bool inCode = false;
  for (std::size_t at = 0; at < readme.size();) {
    std::size_t end = readme.find('\n', at);
    if (end == std::string::npos) end = readme.size();
    std::string line = readme.substr(at, end - at);
    at = end + 1;
    if (line.rfind("```", 0) == 0) inCode = !inCode;
    if (!inCode || line.find("jotpin2-send ") == std::string::npos ||
        line.find(" [-") != std::string::npos)
      continue;
    // The cron line's command is what follows "||"; a pipe is run whole.
    if (const std::size_t orElse = line.find("|| "); orElse != std::string::npos)
      line = line.substr(orElse + 3);
    for (const auto& [host, local] : hosts)
      if (const std::size_t h = line.find(host); h != std::string::npos)
        line.replace(h, host.size(), local);
    examples.push_back(line);
  }
  ASSERT_EQ(examples.size(), 2u) << readme;
  const std::string path = send.program().folder().string() + ":" + std::getenv("PATH");
  for (const std::string& example : examples) {
    const CommandResult r = RunCommand({"sh", "-c", example}, {{"PATH", path}});
    EXPECT_EQ(r.code, 0) << example << "\n" << r.out << r.err;
  }
  EXPECT_NE(ann.waitForNotes(1).find("\nbackup failed on "), std::string::npos);
  EXPECT_NE(ops.waitForNotes(1).find("\nbackup failed on "), std::string::npos);
  EXPECT_NE(pipe.waitForNotes(1).find("Note # 1 from Backup"), std::string::npos);
}

TEST(SendToListen, AutoReplyIsShownOnTheTargetsLine) {
  Listener listener({"MyName=Away"}, {"--auto-reply", "Out today\r\nback on Monday"});
  ASSERT_TRUE(listener.started());
  const unsigned short down = FreeLoopbackPort();
  SendTool send;
  const SendResult r = send.run({Port(down), Port(listener.port()), "--", "are you there?"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, Port(down) + ": not sent: Can not connect to HOST [127.0.0.1]: refused\n" +
                       Port(listener.port()) + ": sent, auto-reply: Out today back on Monday\n");
}

TEST(SendToListen, NotesOfTwoThousandFortyEightCharactersArriveWholeLongerAreRefused) {
  Listener listener({}, {"--json"});
  ASSERT_TRUE(listener.started());
  SendTool send;
  const std::string japanese = Characters(kJapanese, 2048);
  ASSERT_EQ(japanese.size(), 3u * 2048);
  const std::string latin = Characters({"a", "\xC3\xA9", "c", " "}, 2048);
  for (const std::string& text : {japanese, latin}) {
    const SendResult r = send.run({"-n", "L", Port(listener.port())}, text);
    EXPECT_EQ(r.exitCode, 0) << r.err;
  }
  const std::string out = listener.waitForNotes(2, true);
  const std::size_t lineEnd = out.find('\n');
  ASSERT_NE(lineEnd, std::string::npos) << out;
  const auto firstNote = ParseJsonObject(out.substr(0, lineEnd));
  if (!firstNote) GTEST_SKIP() << "python3 is not installed";
  EXPECT_EQ(firstNote->at("text"), japanese);
  const auto secondNote = ParseJsonObject(out.substr(lineEnd + 1));
  ASSERT_TRUE(secondNote);
  EXPECT_EQ(secondNote->at("text"), latin);

  // One character more is refused as the Send window would refuse it, never cut.
  const SendResult tooMany = send.run({Port(listener.port()), "--", Characters(kJapanese, 2049)});
  EXPECT_EQ(tooMany.exitCode, 2);
  EXPECT_NE(tooMany.err.find("2049 characters; at most 2048"), std::string::npos) << tooMany.err;
  EXPECT_EQ(CountOf(listener.program().standardOutput(), "\n"), 2u);
}

// Each failure says which it was after its status text: a peer that takes the connection and
// never answers, a port nobody listens on, a name without an address, no route to the host.
TEST(SendToListen, FailuresSayWhichItWas) {
  // Connections to it are made (the kernel queues them) but nobody ever reads or answers.
  unsigned short silentPort = 0;
  const int silent = ListenerThatNeverAnswers(INADDR_LOOPBACK, silentPort);
  ASSERT_GE(silent, 0);
  const unsigned short down = FreeLoopbackPort();
  SendTool send;
  const std::string profile = send.program().file("send.ini");
  WriteSettings(profile, "Jotpin/2", {"MyName=U", "Default6711=No"});
  ASSERT_TRUE(WriteAddressBook(profile, {{"No Where", "nowhere.invalid", "6711"}}));
  const SendResult r =
      send.run({"-i", profile, "-t", "1", Port(silentPort), Port(down), "no where", "--", "x"});
  ::close(silent);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(r.out.substr(at, end - at));
  ASSERT_EQ(lines.size(), 3u) << r.out;
  EXPECT_EQ(lines[0], Port(silentPort) + ": not sent: Message was not SENT: no answer after 1 s");
  EXPECT_EQ(lines[1], Port(down) + ": not sent: Can not connect to HOST [127.0.0.1]: refused");
  // "[n]": the sender thread's number.
  EXPECT_EQ(lines[2].rfind("Where, No (nowhere.invalid:6711): not sent: HOST was not found [", 0),
            0u)
      << lines[2];
  EXPECT_EQ(lines[2].substr(lines[2].size() - 17), "]: name not found") << lines[2];

  // In a network of its own without routes, not even loopback, a host has no route.
  if (RunCommand({"unshare", "-n", "true"}).code != 0)
    GTEST_SKIP() << "unshare -n is not possible here";
  const CommandResult isolated =
      RunCommand({"unshare", "-n", send.program().binary(), "-t", "1", "10.1.2.3:6711", "--", "x"});
  EXPECT_EQ(isolated.code, 1) << isolated.err;
  EXPECT_EQ(isolated.out,
            "10.1.2.3:6711: not sent: Can not connect to HOST [10.1.2.3]: no route\n");
}

TEST(SendUsage, MistakesAreUsageErrorsWithExitTwoAndNothingSent) {
  SendTool send;
  const std::string profile = send.program().file("send.ini");
  WriteSettings(profile, "Jotpin/2", {"MyName=U"});
  ASSERT_TRUE(WriteAddressBook(
      profile, {{"Ann Lee", "127.0.0.1", "6711"}, {"Bob Ray", "127.0.0.1", "6711"}}));
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, "no target given"},
      {{"-i", profile, "Ann Le", "--", "x"},
       "no address-book entry or host named 'Ann Le'; close matches: Ann Lee"},
      {{"-i", profile, "Nobody Here", "--", "x"}, "no address-book entry or host named"},
      {{"-x", "127.0.0.1", "--", "x"}, "unknown option: -x"},
      {{"-t", "soon", "127.0.0.1", "--", "x"}, "option -t needs a positive number"},
      {{"-j", "0", "127.0.0.1", "--", "x"}, "option -j needs a positive number"},
      {{"127.0.0.1", "-n"}, "option -n needs a value"},
      {{"127.0.0.1:70000", "--", "x"}, "no address-book entry or host named '127.0.0.1:70000'"},
      {{"127.0.0.1:0", "--", "x"}, "no address-book entry or host named '127.0.0.1:0'"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    const SendResult r = send.run(args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_EQ(r.out, "") << c.message;
    EXPECT_NE(r.err.find("jotpin2-send: " + c.message), std::string::npos) << r.err;
  }
}

TEST(ToolsHelpAndVersion, BothProgramsTellTheirUsageAndVersionAndExitZero) {
  SendTool send;
  for (const std::string option : {"--help", "--version"}) {
    const SendResult r = send.run({option});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find(option == "--help" ? "Usage: jotpin2-send" : "jotpin2-send 1."),
              std::string::npos)
        << r.out;
  }
  Program listen("JOTPIN2_LISTEN_BIN", "jotpin2-listen");
  for (const std::string option : {"--help", "--version"}) {
    ASSERT_TRUE(listen.start({option}));
    EXPECT_EQ(listen.waitForExit(), 0);
    EXPECT_NE(listen.standardOutput().find(option == "--help" ? "Usage: jotpin2-listen"
                                                              : "jotpin2-listen 1."),
              std::string::npos);
  }
  const std::vector<std::pair<std::vector<std::string>, std::string>> usageErrors{
      {{"--jsn"}, "unknown argument: --jsn"},
      {{"-p", "0"}, "not a port number: 0"},
      {{"-p", "65536"}, "not a port number: 65536"},
      {{"--auto-reply"}, "option --auto-reply needs a value"},
  };
  for (const auto& [args, message] : usageErrors) {
    ASSERT_TRUE(listen.start(args));
    EXPECT_EQ(listen.waitForExit(), 2) << message;
    EXPECT_NE(listen.standardError().find("jotpin2-listen: " + message), std::string::npos)
        << listen.standardError();
  }
}

TEST(Listen, JsonLineOfALatin1NoteIsValidUtf8ForAJsonParser) {
  Listener listener({"AutoReply=No"}, {"--json"});
  ASSERT_TRUE(listener.started());
  // Name and text in Latin-1, a quote, a backslash and control bytes that JSON must escape.
  const std::string text =
      "Gr\xFC\xDF"
      "e \"aus\" C:\\tmp\r\n\tzur\xFC"
      "ck\x01";
  EXPECT_EQ(SendRawNote(listener.port(), NoteWire("Ren\xE9", text)), "OK\r\n");
  const std::string out = listener.waitForNotes(1, true);
  ASSERT_EQ(CountOf(out, "\n"), 1u) << out;
  const auto fields = ParseJsonObject(out);
  if (!fields) GTEST_SKIP() << "python3 is not installed";
  EXPECT_EQ(fields->count("error"), 0u) << fields->at("error");
  EXPECT_EQ(fields->at("number"), "1");
  EXPECT_EQ(fields->at("name"), "Ren\u00E9");
  EXPECT_EQ(fields->at("host"), "127.0.0.1");
  EXPECT_EQ(fields->at("address"), "127.0.0.1");
  EXPECT_EQ(fields->at("text"),
            "Gr\u00FC\u00DF"
            "e \"aus\" C:\\tmp\r\n\tzur\u00FC"
            "ck\x01");
  const std::string time = fields->at("time");
  ASSERT_EQ(time.size(), 25u) << time;  // 2026-12-24T18:25:43+01:00
  EXPECT_EQ(time[10], 'T');
  EXPECT_TRUE(time[19] == '+' || time[19] == '-') << time;
}

TEST(Listen, APortThatCannotBeBoundIsOneLineOnStandardErrorAndExitOne) {
  unsigned short port = FreeLoopbackPort();
  const int holder = ListenerThatNeverAnswers(INADDR_ANY, port);
  ASSERT_GE(holder, 0);
  Program listen("JOTPIN2_LISTEN_BIN", "jotpin2-listen");
  ASSERT_TRUE(listen.start({"-i", listen.file("none.ini"), "-p", std::to_string(port)}));
  EXPECT_EQ(listen.waitForExit(), 1);
  ::close(holder);
  const std::string err = listen.standardError();
  EXPECT_EQ(CountOf(err, "\n"), 1u) << err;
  EXPECT_EQ(err.rfind("jotpin2-listen: port " + std::to_string(port) + ": ", 0), 0u) << err;
}

// The listener listens as soon as it has started and says so in one line on standard error
// (nothing with -q), so that a script can send as soon as it has read that line.
TEST(Listen, SaysOnceItListensAndTakesANoteAtOnce) {
  Listener listener;
  ASSERT_TRUE(listener.started()) << listener.program().standardError();
  EXPECT_EQ(listener.program().standardError(),
            "jotpin2-listen: listening on port " + std::to_string(listener.port()) + "\n");
  SendTool send;
  const SendResult r = send.run({"-t", "10", Port(listener.port()), "--", "right away"});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(listener.waitForNotes(1).find("\nright away\n"), std::string::npos);

  Listener quiet({}, {"-q"});
  ASSERT_TRUE(quiet.started());
  const SendResult q = send.run({"-t", "10", Port(quiet.port()), "--", "quietly"});
  EXPECT_EQ(q.exitCode, 0) << q.out << q.err;
  EXPECT_NE(quiet.waitForNotes(1).find("\nquietly\n"), std::string::npos);
  EXPECT_EQ(quiet.program().standardError(), "");
}

TEST(Listen, EndsCleanlyOnInterruptAndTerminateWithEveryNoteWritten) {
  for (const int signal : {SIGINT, SIGTERM}) {
    Listener listener;
    ASSERT_TRUE(listener.started());
    EXPECT_EQ(SendRawNote(listener.port(), NoteWire("S", "before the end")), "OK\r\n");
    listener.waitForNotes(1);
    ASSERT_EQ(::kill(listener.program().pid(), signal), 0);
    EXPECT_EQ(listener.program().waitForExit(), 0) << signal;
    EXPECT_NE(listener.program().standardOutput().find("\nbefore the end\n"), std::string::npos);
  }
}

}  // namespace

namespace {

TEST(ToolsManPages, EveryPageFormatsWithoutWarningsAndTellEveryOption) {
  if (system("command -v man >/dev/null 2>&1") != 0) GTEST_SKIP() << "man is not installed";
  struct Page {
    std::string file;
    std::vector<std::string> options;
  } pages[] = {
      {"jotpin2-send.1",
       {"-i PROFILE", "-n NAME", "-t SECONDS", "-j JOBS", "-q", "--wait", "-p PORT", "--help",
        "--version", "EXIT STATUS"}},
      {"jotpin2-listen.1",
       {"-i PROFILE", "-p PORT", "--json", "--auto-reply TEXT", "--help", "--version",
        "EXIT STATUS"}},
      {"jotpin2-history.1",
       {"-i PROFILE", "-p PORT", "--search WORDS", "--from NAME", "--since DATE", "--in", "--out",
        "--limit N", "--json", "--help", "--version", "EXIT STATUS"}},
  };
  for (const Page& page : pages) {
    TempDir dir;
    const std::string command = "MANWIDTH=100 man --warnings -E UTF-8 -l " +
                                std::string(JOTPIN_MAN_DIR) + "/" + page.file + " >" +
                                dir.file("out") + " 2>" + dir.file("err");
    ASSERT_EQ(system(command.c_str()), 0) << page.file;
    EXPECT_EQ(ReadFileBytes(dir.file("err")), "") << page.file;
    // Formatted text with its hyphens and bold marks plain again.
    std::string text;
    const std::string raw = ReadFileBytes(dir.file("out"));
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (i + 1 < raw.size() && raw[i + 1] == '\b') {
        ++i;
        continue;
      }
      text += raw[i] == '\xE2' && raw.compare(i, 3, "\xE2\x80\x90") == 0 ? (i += 2, '-') : raw[i];
    }
    for (const std::string& option : page.options)
      EXPECT_NE(text.find(option), std::string::npos) << page.file << ": " << option;
  }
}

}  // namespace
