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

}  // namespace

TEST(StalledBus, TheProgramAnswersANoteWhileTheBusHasNotAnsweredItsConnection) {
  const std::string daemon = FindOnPath("dbus-daemon");
  if (daemon.empty()) GTEST_SKIP() << "dbus-daemon is not installed (package dbus)";
  // Sending and owning names are allowed; no rule lets a connection receive anything, so the
  // daemon drops even its own replies (as a policy without the usual eavesdrop rule does).
  Program bus("JOTPIN2_BIN", "bus");
  const std::string config = bus.file("bus.conf");
  WriteFileBytes(config,
                 "<busconfig><type>session</type><listen>unix:dir=" + bus.folder().string() +
                     "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                     "<allow send_destination=\"*\"/><allow own=\"*\"/></policy>"
                     "</busconfig>\n");
  bus.runInstead({daemon, "--config-file=" + config, "--nofork", "--print-address=1"});
  ASSERT_TRUE(bus.start());
  std::string address;
  for (const auto deadline = Clock::now() + std::chrono::seconds(20);
       address.empty() && Clock::now() < deadline && bus.running();) {
    const std::string out = bus.standardOutput();
    if (const auto end = out.find('\n'); end != std::string::npos)
      address = out.substr(0, end);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_FALSE(address.empty()) << bus.standardError();
  const std::string socket = SocketPath(address);
  ASSERT_FALSE(socket.empty()) << address;

  Program program;
  const unsigned short port = FreeLoopbackPort();
  const std::string section = "Jotpin/2_" + std::to_string(port);
  const std::string profile = program.file("Jotpin2.INI");
  ASSERT_EQ(WriteIniString(section, "MyName", "Stalled Bus", profile), 0);
  ASSERT_EQ(WriteIniString(section, "DebugLog", "Yes", profile), 0);
  // A note's desktop notification asks the bus too.
  ASSERT_EQ(WriteIniString(section, "Notify", "Yes", profile), 0);
  program.setEnv("DBUS_SESSION_BUS_ADDRESS", address);
  ASSERT_TRUE(program.start({"-p", std::to_string(port)}));

  // The daemon dropped its answer to the program's greeting: the program's connection now waits.
  EXPECT_TRUE(WaitForText([&] { return bus.standardError(); }, "Rejected receive message"))
      << bus.standardError();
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
