// The built program started as a person would: copied into a folder of its own, with -i and -p,
// offscreen. Which port it listens on follows from the two readings of "Socket"; a note sent to
// it is acknowledged; its debug log lies beside it.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/program.h"

namespace {

std::string Section(const std::string& name, const std::string& entries) {
  return "[" + name + "]\r\n" + entries + "\r\n";
}

std::string Entry(const std::string& key, const std::string& value) {
  return "  " + key + "=" + value + "\r\n";
}

// Every run gets a name, so the name prompt (a modal box nobody answers offscreen) stays away.
std::string Settings(const std::string& extra = {}) {
  return Entry("MyName", "System Test") + Entry("DebugLog", "Yes") + extra;
}

void ExpectAnswersNotes(Program& program, unsigned short port) {
  ASSERT_TRUE(program.waitForListening(port)) << program.standardError();
  EXPECT_EQ(SendRawNote(port, NoteWire("Lee", "Lunch at noon?")), "OK\r\n");
}

TEST(Startup, ListensOnThePortOfDashPAndAnswersANote) {
  Program program;
  const unsigned short port = FreeLoopbackPort();
  const std::string profile = program.file("other.ini");
  // The section of a port other than 6711 has no "Socket": the -p text is the port.
  WriteFileBytes(profile, Section("Jotpin/2_" + std::to_string(port), Settings()));
  ASSERT_TRUE(program.start({"-i", profile, "-p", std::to_string(port)}));
  ExpectAnswersNotes(program, port);
  EXPECT_TRUE(program.running());
}

TEST(Startup, SocketOfTheDefaultProfileSelectsTheSectionWhoseSocketIsUsed) {
  Program program;
  const unsigned short selector = FreeLoopbackPort();
  const unsigned short port = FreeLoopbackPort();
  ASSERT_NE(selector, port);
  // The first reading (default section of the profile beside the program) names the section;
  // the second reading (that section) gives the port.
  WriteFileBytes(program.file("Jotpin2.INI"),
                 Section("Jotpin/2", Entry("Socket", std::to_string(selector))) +
                     Section("Jotpin/2_" + std::to_string(selector),
                             Settings(Entry("Socket", std::to_string(port)))));
  ASSERT_TRUE(program.start());
  ExpectAnswersNotes(program, port);
  EXPECT_FALSE(CanConnect(selector));
}

TEST(Startup, SocketOfTheDashIProfileIsThePortButNotTheSection) {
  Program program;
  const unsigned short port = FreeLoopbackPort();
  // The default profile has no "Socket", so the section stays "Jotpin/2"; the second reading
  // comes from the -i profile.
  WriteFileBytes(program.file("Jotpin2.INI"), Section("Jotpin/2", Entry("Beep", "No")));
  const std::string profile = program.file("second.ini");
  WriteFileBytes(profile, Section("Jotpin/2", Settings(Entry("Socket", std::to_string(port)))));
  ASSERT_TRUE(program.start({"-i", profile}));
  ExpectAnswersNotes(program, port);
}

TEST(Startup, WritesItsDebugLogBesideItselfWhenAskedTo) {
  for (const bool debugLog : {true, false}) {
    SCOPED_TRACE(debugLog ? "DebugLog Yes" : "DebugLog No");
    Program program;
    const unsigned short port = FreeLoopbackPort();
    const std::string profile = program.file("profile.ini");
    WriteFileBytes(profile, Section("Jotpin/2_" + std::to_string(port),
                                    Entry("MyName", "System Test") +
                                        Entry("DebugLog", debugLog ? "Yes" : "No")));
    // Started from another working directory: the log goes beside the program, not there.
    TempDir elsewhere;
    program.setWorkingDirectory(elsewhere.path().string());
    ASSERT_TRUE(program.start({"-i", profile, "-p", std::to_string(port)}));
    ExpectAnswersNotes(program, port);
    EXPECT_FALSE(std::filesystem::exists(elsewhere.path() / "JOTPIN2.DBG"));
    const std::string log = ReadFileBytes(program.file("JOTPIN2.DBG"));
    if (debugLog) {
      EXPECT_NE(log.find("Restoring Window Position"), std::string::npos) << log;
      EXPECT_NE(log.find("Restore Window Pos not found - Defaults"), std::string::npos) << log;
    } else {
      EXPECT_EQ(log, "");
    }
  }
}

// Two copies beside one profile, each started with a port of its own: each reads the section
// of its port, so a name set only in the plain "Jotpin/2" section does not reach them. The copy
// whose section has the name opens its main window without asking; the other asks for a name.
TEST(Startup, TwoCopiesBesideOneProfileTakeTheNameFromTheirPortsSection) {
  if (!XvfbSession::haveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  XvfbSession x;
  if (!x.start(/*withWindowManager=*/true)) GTEST_SKIP() << "no Xvfb";
  Program named;
  Program unnamed;
  const unsigned short namedPort = FreeLoopbackPort();
  const unsigned short unnamedPort = FreeLoopbackPort();
  ASSERT_NE(namedPort, unnamedPort);
  WriteFileBytes(named.file("Jotpin2.INI"),
                 Section("Jotpin/2", Entry("MyName", "Plain Section")) +
                     Section("Jotpin/2_" + std::to_string(namedPort), Settings()));
  for (Program* p : {&named, &unnamed}) {
    p->unsetEnv("QT_QPA_PLATFORM");
    p->setEnv("DISPLAY", x.display());
  }

  ASSERT_TRUE(named.start({"-p", std::to_string(namedPort)}));
  ASSERT_TRUE(named.waitForListening(namedPort)) << named.standardError();
  // The prompt would come before the main window is shown, which waits for its answer.
  ASSERT_FALSE(x.waitForVisibleWindow("^Jotpin/2$").empty()) << named.standardError();
  EXPECT_FALSE(x.hasWindow("^Name not Set$"));

  // Started on the same profile.
  ASSERT_TRUE(unnamed.start({"-i", named.file("Jotpin2.INI"), "-p", std::to_string(unnamedPort)}));
  ASSERT_TRUE(unnamed.waitForListening(unnamedPort)) << unnamed.standardError();
  EXPECT_FALSE(x.waitForVisibleWindow("^Name not Set$").empty());
  EXPECT_TRUE(named.running());
}

// The program's folder is that of the program file, whatever argv[0] says (a start through PATH
// gives a bare name) and however long its path is.
TEST(Startup, FindsTheProfileBesideItselfWhateverItsNameAndFolderLength) {
  struct Case {
    const char* name;
    std::string subfolder;
    std::optional<std::string> argv0;
  };
  const std::string deep =
      std::string(120, 'a') + "/" + std::string(120, 'b') + "/" + std::string(100, 'c');
  const Case cases[] = {{"started by a bare name", "", "jotpin2"},
                        {"in a folder of 400 characters", deep, std::nullopt},
                        {"by another path", "", "/nowhere/jotpin2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program program(c.subfolder);
    const unsigned short port = FreeLoopbackPort();
    const std::string p = std::to_string(port);
    // Only the profile beside the program names this port.
    WriteFileBytes(program.besideProgram("Jotpin2.INI"),
                   Section("Jotpin/2", Entry("Socket", p)) +
                       Section("Jotpin/2_" + p, Settings(Entry("Socket", p))));
    TempDir elsewhere;
    program.setWorkingDirectory(elsewhere.path().string());
    ASSERT_TRUE(program.start({}, c.argv0));
    ExpectAnswersNotes(program, port);
    EXPECT_NE(ReadFileBytes(program.besideProgram("JOTPIN2.DBG")).find("Restoring Window Position"),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
  }
}

// --help, -h and --version say their text on standard output and end with 0 before any window
// system is needed (there is no display here) or any port is opened.
TEST(Startup, InformationOptionsPrintAndEndWithZero) {
  struct Case {
    std::vector<std::string> args;
    const char* begins;
  };
  const Case cases[] = {{{"--help"}, "Usage: jotpin2 [-i PROFILE] [-p PORT]\n"},
                        {{"-h"}, "Usage: jotpin2 [-i PROFILE] [-p PORT]\n"},
                        {{"-p", "PORT", "--version"}, "jotpin2 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    Program program;
    program.unsetEnv("QT_QPA_PLATFORM");
    program.unsetEnv("WAYLAND_DISPLAY");
    program.unsetEnv("DISPLAY");
    const unsigned short port = FreeLoopbackPort();
    std::vector<std::string> args = c.args;
    for (auto& a : args)
      if (a == "PORT") a = std::to_string(port);
    ASSERT_TRUE(program.start(args));
    EXPECT_EQ(program.waitForExit(), std::optional<int>(0));
    EXPECT_EQ(program.standardOutput().rfind(c.begins, 0), 0u) << program.standardOutput();
    EXPECT_EQ(program.standardError(), "");
    EXPECT_FALSE(std::filesystem::exists(program.file("Jotpin2.INI")));
  }
}

// The toolkit's own options are the toolkit's: the port and profile come from -p and -i alone,
// and no file is made of a toolkit option's letters.
TEST(Startup, ToolkitOptionsAreTakenByTheToolkit) {
  Program program;
  const unsigned short port = FreeLoopbackPort();
  WriteFileBytes(program.file("Jotpin2.INI"),
                 Section("Jotpin/2_" + std::to_string(port), Settings()));
  ASSERT_TRUE(program.start({"-platform", "offscreen", "-display", ":85", "-reverse", "-style",
                             "fusion", "-p", std::to_string(port)}));
  ExpectAnswersNotes(program, port);
  EXPECT_FALSE(std::filesystem::exists(program.file("splay")));
  EXPECT_EQ(program.standardError().find("illegal option"), std::string::npos)
      << program.standardError();
  EXPECT_EQ(program.standardError().find("invalid port"), std::string::npos);
}

// A long option the program does not know is refused like a usage error: the usage on standard
// error, code 2, before any window, port or file.
TEST(Startup, AnUnknownLongOptionIsRefusedWithTheUsage) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--verison"}, std::vector<std::string>{"-p", "6712", "--port"}}) {
    SCOPED_TRACE(args.back());
    Program program;
    program.unsetEnv("QT_QPA_PLATFORM");
    program.unsetEnv("DISPLAY");
    program.unsetEnv("WAYLAND_DISPLAY");
    ASSERT_TRUE(program.start(args));
    EXPECT_EQ(program.waitForExit(), std::optional<int>(2));
    const std::string err = program.standardError();
    EXPECT_EQ(err.rfind("jotpin2: unknown option '" + args.back() + "'\n", 0), 0u) << err;
    EXPECT_NE(err.find("Usage: jotpin2 [-i PROFILE] [-p PORT]\n"), std::string::npos) << err;
    EXPECT_EQ(program.standardOutput(), "");
    EXPECT_FALSE(std::filesystem::exists(program.file("Jotpin2.INI")));
  }
}

int LineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(Startup, WithoutADisplayEndsWithCodeOneAndOneLine) {
  struct Case {
    const char* name;
    const char* display;  // null: not set
  } cases[] = {{"nothing set", nullptr}, {"a display nobody serves", ":987"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program program;
    program.unsetEnv("QT_QPA_PLATFORM");
    program.unsetEnv("WAYLAND_DISPLAY");
    program.unsetEnv("DISPLAY");
    if (c.display) program.setEnv("DISPLAY", c.display);
    WriteFileBytes(program.file("Jotpin2.INI"), Section("Jotpin/2", Settings()));
    ASSERT_TRUE(program.start({"-p", std::to_string(FreeLoopbackPort())}));
    const auto code = program.waitForExit();
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 1);
    const std::string err = program.standardError();
    EXPECT_EQ(LineCount(err), 1) << err;
    EXPECT_NE(err.find("jotpin2: cannot start the window system"), std::string::npos) << err;
  }
}

// A port that is no port ends the run at once with code 2 and one line saying so; nothing
// listens, nothing is written beside the program.
TEST(Startup, APortThatIsNoPortIsRefusedWithCodeTwo) {
  struct Case {
    std::string option;
    std::string expected;
  } cases[] = {
      {"abc", "jotpin2: invalid port 'abc': a number from 1 to 65535\n"},
      {"0", "jotpin2: invalid port '0': a number from 1 to 65535\n"},
      {"-5", "jotpin2: invalid port '-5': a number from 1 to 65535\n"},
      {"99999", "jotpin2: invalid port '99999': a number from 1 to 65535\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    Program program;
    WriteFileBytes(program.file("Jotpin2.INI"), Section("Jotpin/2", Settings()));
    ASSERT_TRUE(program.start({"-p", c.option}));
    const auto code = program.waitForExit();
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 2);
    EXPECT_EQ(program.standardError(), c.expected);
    EXPECT_FALSE(std::filesystem::exists(program.file("JOTPIN2.DBG")));
  }
  // A "Socket" value of the section in use names the profile and the key.
  Program program;
  const std::string profile = program.file("Jotpin2.INI");
  WriteFileBytes(profile, Section("Jotpin/2", Settings(Entry("Socket", "65536"))));
  ASSERT_TRUE(program.start());
  const auto code = program.waitForExit();
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 2);
  EXPECT_EQ(program.standardError(), "jotpin2: invalid port '65536' in " + profile +
                                         " [Jotpin/2] key Socket: a number from 1 to 65535\n");
}

// Another program holds the port: one line on standard error says so, and the program goes on
// (it can still send).
TEST(Startup, APortInUseIsToldOnceAndTheProgramGoesOn) {
  const unsigned short port = FreeLoopbackPort();
  const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(holder, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  ASSERT_EQ(::bind(holder, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(holder, 1), 0);

  Program program;
  const std::string profile = program.file("Jotpin2.INI");
  WriteFileBytes(profile, Section("Jotpin/2_" + std::to_string(port), Settings()));
  ASSERT_TRUE(program.start({"-p", std::to_string(port)}));
  const std::string expected = "jotpin2: cannot receive notes: port " + std::to_string(port) +
                               " is in use by another program\n";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (program.standardError().find('\n') == std::string::npos && program.running() &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // (The offscreen platform adds warnings of its own when the box is shown.)
  const std::string err = program.standardError();
  EXPECT_EQ(err.substr(0, expected.size()), expected) << err;
  EXPECT_EQ(err.find("cannot receive notes", expected.size()), std::string::npos) << err;
  EXPECT_TRUE(program.running());
  ::close(holder);
}

}  // namespace
