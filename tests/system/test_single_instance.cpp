// A second start for a port that a running copy of this user serves hands over to that copy over
// a real session bus of the test's own: the first copy raises its main window, the second ends.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/program.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string Profile(unsigned short port) {
  return "[Jotpin/2_" + std::to_string(port) +
         "]\r\n  MyName=Instance Test\r\n  DebugLog=Yes\r\n\r\n";
}

// Polls until the file holds the text (bounded).
bool WaitForText(const std::string& path, const std::string& text) {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < deadline) {
    if (ReadFileBytes(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace

TEST(SingleInstance, ASecondStartForTheSamePortRaisesTheFirstAndEnds) {
  SessionBus bus;
  if (!bus.start()) GTEST_SKIP() << "no dbus-daemon to give the copies a session bus";
  const unsigned short port = FreeLoopbackPort();
  Program first;
  WriteFileBytes(first.file("Jotpin2.INI"), Profile(port));
  first.setEnv("DBUS_SESSION_BUS_ADDRESS", bus.address());
  ASSERT_TRUE(first.start({"-p", std::to_string(port)}));
  ASSERT_TRUE(first.waitForListening(port)) << first.standardError();

  // Another copy, elsewhere, for the same port.
  Program second;
  WriteFileBytes(second.file("Jotpin2.INI"), Profile(port));
  second.setEnv("DBUS_SESSION_BUS_ADDRESS", bus.address());
  ASSERT_TRUE(second.start({"-p", std::to_string(port)}));
  EXPECT_EQ(second.waitForExit(), std::optional<int>(0)) << second.standardError();
  EXPECT_NE(second.standardError().find("served by a copy already running"), std::string::npos)
      << second.standardError();
  EXPECT_TRUE(WaitForText(first.besideProgram("JOTPIN2.DBG"),
                          "Another start for this port: raising the main window"));
  EXPECT_TRUE(first.running());
  EXPECT_EQ(SendRawNote(port, NoteWire("Lee", "Still here?")), "OK\r\n");

  // A copy for another port runs beside them.
  const unsigned short other = FreeLoopbackPort();
  ASSERT_NE(other, port);
  Program third;
  WriteFileBytes(third.file("Jotpin2.INI"), Profile(other));
  third.setEnv("DBUS_SESSION_BUS_ADDRESS", bus.address());
  ASSERT_TRUE(third.start({"-p", std::to_string(other)}));
  ASSERT_TRUE(third.waitForListening(other)) << third.standardError();
  EXPECT_TRUE(third.running());
}

// Once the first copy has ended, its port's name is free again: the next start runs.
TEST(SingleInstance, AfterTheFirstEndsTheNextStartRuns) {
  SessionBus bus;
  if (!bus.start()) GTEST_SKIP() << "no dbus-daemon to give the copies a session bus";
  const unsigned short port = FreeLoopbackPort();
  Program first;
  WriteFileBytes(first.file("Jotpin2.INI"), Profile(port));
  first.setEnv("DBUS_SESSION_BUS_ADDRESS", bus.address());
  ASSERT_TRUE(first.start({"-p", std::to_string(port)}));
  ASSERT_TRUE(first.waitForListening(port)) << first.standardError();
  first.stop();
  ASSERT_TRUE(first.start({"-p", std::to_string(port)}));
  ASSERT_TRUE(first.waitForListening(port)) << first.standardError();
  EXPECT_TRUE(first.running());
}
