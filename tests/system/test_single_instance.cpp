// A second start for a port that a running copy of this user serves hands over to that copy over
// a real session bus of the test's own: the first copy raises its main window, the second ends.
#include <gtest/gtest.h>

#include <string>

#include "support/program.h"

namespace {

std::string Profile(unsigned short port) {
  return "[Jotpin/2_" + std::to_string(port) +
         "]\r\n  MyName=Instance Test\r\n  DebugLog=Yes\r\n\r\n";
}

// Every copy of a test runs on the test's own session bus.
class SingleInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!bus_.start()) GTEST_SKIP() << "no dbus-daemon to give the copies a session bus";
  }

  // Starts `copy` with its profile for `port`, on the bus, for that port.
  bool Start(Program& copy, unsigned short port) {
    WriteFileBytes(copy.file("Jotpin2.INI"), Profile(port));
    copy.setEnv("DBUS_SESSION_BUS_ADDRESS", bus_.address());
    return copy.start({"-p", std::to_string(port)});
  }

 private:
  SessionBus bus_;
};

}  // namespace

TEST_F(SingleInstance, ASecondStartForTheSamePortRaisesTheFirstAndEnds) {
  const unsigned short port = FreeLoopbackPort();
  Program first;
  ASSERT_TRUE(Start(first, port));
  ASSERT_TRUE(first.waitForListening(port)) << first.standardError();

  // Another copy, elsewhere, for the same port.
  Program second;
  ASSERT_TRUE(Start(second, port));
  EXPECT_EQ(second.waitForExit(), std::optional<int>(0)) << second.standardError();
  EXPECT_NE(second.standardError().find("served by a copy already running"), std::string::npos)
      << second.standardError();
  EXPECT_TRUE(WaitForFileText(first.besideProgram("JOTPIN2.DBG"),
                              "Another start for this port: raising the main window"));
  EXPECT_TRUE(first.running());
  EXPECT_EQ(SendRawNote(port, NoteWire("Lee", "Still here?")), "OK\r\n");

  // A copy for another port runs beside them.
  const unsigned short other = FreeLoopbackPort();
  ASSERT_NE(other, port);
  Program third;
  ASSERT_TRUE(Start(third, other));
  ASSERT_TRUE(third.waitForListening(other)) << third.standardError();
  EXPECT_TRUE(third.running());
}

// Once the first copy has ended, its port's name is free again: the next start runs.
TEST_F(SingleInstance, AfterTheFirstEndsTheNextStartRuns) {
  const unsigned short port = FreeLoopbackPort();
  Program first;
  ASSERT_TRUE(Start(first, port));
  ASSERT_TRUE(first.waitForListening(port)) << first.standardError();
  first.stop();
  ASSERT_TRUE(first.start({"-p", std::to_string(port)}));
  ASSERT_TRUE(first.waitForListening(port)) << first.standardError();
  EXPECT_TRUE(first.running());
}
