// A session bus whose daemon never gets its answers to the program (its policy drops them) must
// not hold the start: the program listens and answers notes while its connection to that bus is
// still waiting for the daemon's reply.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "foundation/profile.h"
#include "support/program.h"

namespace {

using Clock = std::chrono::steady_clock;

// The socket path of a "unix:path=...,guid=..." address; "" for any other.
std::string SocketPath(const std::string& address) {
  const std::string prefix = "unix:path=";
  if (address.rfind(prefix, 0) != 0) return {};
  const std::string rest = address.substr(prefix.size());
  return rest.substr(0, rest.find(','));
}

// True when a client is connected to the listening socket at `path` right now: the kernel lists
// each accepted connection (state 03, connected) under the listener's path.
bool HasClient(const std::string& path) {
  std::ifstream table("/proc/net/unix");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string num, refs, protocol, flags, type, state, inode, name;
    fields >> num >> refs >> protocol >> flags >> type >> state >> inode >> name;
    if (name == path && state == "03") return true;
  }
  return false;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Polls until the text holds `part` at least `times` times (bounded).
template <typename Read>
bool WaitForText(Read read, const std::string& part, size_t times = 1) {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < deadline) {
    if (Count(read(), part) >= times) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// A bus daemon that takes connections and drops every answer to them: sending and owning names
// are allowed, but no rule lets a connection receive anything, so the daemon drops even its own
// replies (as a policy without the usual eavesdrop rule does). Its address and socket once it runs.
struct StalledBus {
  Program daemon{"JOTPIN2_BIN", "bus"};
  std::string address;
  std::string socket;

  // False (with the reason in `why`) when it could not be started.
  bool start(std::string& why) {
    const std::string binary = FindOnPath("dbus-daemon");
    if (binary.empty()) {
      why = "dbus-daemon is not installed (package dbus)";
      return false;
    }
    const std::string config = daemon.file("bus.conf");
    WriteFileBytes(config,
                   "<busconfig><type>session</type><listen>unix:dir=" + daemon.folder().string() +
                       "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                       "<allow send_destination=\"*\"/><allow own=\"*\"/></policy>"
                       "</busconfig>\n");
    daemon.runInstead({binary, "--config-file=" + config, "--nofork", "--print-address=1"});
    if (!daemon.start()) {
      why = "dbus-daemon did not start";
      return false;
    }
    for (const auto deadline = Clock::now() + std::chrono::seconds(20);
         address.empty() && Clock::now() < deadline && daemon.running();) {
      const std::string out = daemon.standardOutput();
      if (const auto end = out.find('\n'); end != std::string::npos)
        address = out.substr(0, end);
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    socket = SocketPath(address);
    if (socket.empty()) why = "no socket address: " + address + " " + daemon.standardError();
    return !socket.empty();
  }

  // A client's greeting reached it and its answer was dropped: that client now waits.
  bool dropped(size_t times = 1) {
    return WaitForText([this] { return daemon.standardError(); }, "Rejected receive message",
                       times);
  }
};

}  // namespace

TEST(StalledBus, TheProgramAnswersANoteWhileTheBusHasNotAnsweredItsConnection) {
  StalledBus bus;
  std::string why;
  if (!bus.start(why)) {
    if (FindOnPath("dbus-daemon").empty()) GTEST_SKIP() << why;
    FAIL() << why;
  }
  const std::string& address = bus.address;
  const std::string& socket = bus.socket;

  Program program;
  const unsigned short port = FreeLoopbackPort();
  // A note's desktop notification asks the bus too.
  ASSERT_TRUE(
      WritePortSettings(program.file("Jotpin2.INI"), port,
                        {{"MyName", "Stalled Bus"}, {"DebugLog", "Yes"}, {"Notify", "Yes"}}));
  program.setEnv("DBUS_SESSION_BUS_ADDRESS", address);
  ASSERT_TRUE(program.start({"-p", std::to_string(port)}));

  // The daemon dropped its answer to the program's greeting: the program's connection now waits.
  EXPECT_TRUE(bus.dropped()) << bus.daemon.standardError();
  ASSERT_TRUE(program.waitForListening(port)) << program.standardError();
  // The window thread takes each note (and gives its block back, as the debug log says); the
  // first one's notification must not hold it from taking the second.
  const std::string debugLog = program.besideProgram("JOTPIN2.DBG");
  for (size_t n = 1; n <= 2; ++n) {
    EXPECT_EQ(SendRawNote(port, NoteWire("Lee", "Anyone there?")), "OK\r\n");
    EXPECT_TRUE(WaitForText([&] { return ReadFileBytes(debugLog); }, "RC from DosSubFreeMem", n))
        << ReadFileBytes(debugLog);
  }
  // Still waiting: the notes were taken before the bus was given up, not after.
  EXPECT_TRUE(HasClient(socket)) << "the program ran only once it had given the bus up";
  EXPECT_TRUE(program.running()) << program.standardError();
}

// The discovery daemon is reached over the system bus. A system bus that takes the connection and
// never answers must not hold the windows: on a real display, with a real window manager, a note
// that arrives meanwhile gets its window, and the main window takes a key, while discovery's
// connection still waits for its first answer.
TEST(StalledBus, TheWindowsGoOnWhileTheSystemBusHasNotAnsweredDiscovery) {
  if (!XvfbSession::haveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  StalledBus systemBus;
  std::string why;
  if (!systemBus.start(why)) {
    if (FindOnPath("dbus-daemon").empty()) GTEST_SKIP() << why;
    FAIL() << why;
  }
  SessionBus sessionBus;
  ASSERT_TRUE(sessionBus.start());
  XvfbSession x;
  if (!x.start(/*withWindowManager=*/true)) GTEST_SKIP() << "no Xvfb";

  Program program;
  const unsigned short port = FreeLoopbackPort();
  ASSERT_TRUE(WritePortSettings(program.file("Jotpin2.INI"), port,
                                {{"MyName", "Stalled System Bus"},
                                 {"Beep", "No"},
                                 {"Announce", "Yes"},
                                 {"Discover", "Yes"}}));
  program.unsetEnv("QT_QPA_PLATFORM");
  program.setEnv("DISPLAY", x.display());
  program.setEnv("DBUS_SESSION_BUS_ADDRESS", sessionBus.address());
  program.setEnv("DBUS_SYSTEM_BUS_ADDRESS", systemBus.address);
  ASSERT_TRUE(program.start({"-p", std::to_string(port)}));
  ASSERT_TRUE(program.waitForListening(port)) << program.standardError();
  const std::string main = x.waitForVisibleWindow("^Jotpin/2$");
  ASSERT_FALSE(main.empty()) << program.standardError();

  // Discovery's greeting went unanswered: its connection waits from here on.
  ASSERT_TRUE(systemBus.dropped()) << systemBus.daemon.standardError();
  ASSERT_TRUE(HasClient(systemBus.socket));

  EXPECT_EQ(SendRawNote(port, NoteWire("Lee", "Anyone there?")), "OK\r\n");
  EXPECT_FALSE(x.waitForVisibleWindow("^Note # 1 @").empty()) << program.standardError();
  // Return on the main window is its default button, Send: the Send window opens.
  const CommandResult key =
      RunCommand({"xdotool", "windowactivate", "--sync", main, "key", "Return"},
                 {{"DISPLAY", x.display()}}, std::chrono::seconds(60));
  EXPECT_EQ(key.code, 0) << key.err;
  EXPECT_FALSE(x.waitForVisibleWindow("^Send Note").empty()) << program.standardError();
  // Still waiting: the windows did not wait for discovery to give the bus up.
  EXPECT_TRUE(HasClient(systemBus.socket)) << "the windows went on only once the bus was given up";
  EXPECT_TRUE(program.running()) << program.standardError();
}
