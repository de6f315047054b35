// What a screen reader finds, through a real AT-SPI client (pyatspi) on a real accessibility bus:
// the program on Xvfb with openbox, a session bus of the test's own and at-spi's bus launcher.
// A new note raises window and focus events and says whom it is from and from which host; peer
// text carries no direction marks; icons have names; the Reply window says to whom it goes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/program.h"

#ifndef JOTPIN_TEST_SOURCE_DIR
#define JOTPIN_TEST_SOURCE_DIR "."
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kPython[] = "/usr/bin/python3";
constexpr char kBusLauncher[] = "/usr/libexec/at-spi-bus-launcher";

std::vector<std::string> LinesStarting(const std::string& text, const std::string& prefix) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

bool WaitForOutput(Program& program, const std::string& text) {
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (Clock::now() < deadline) {
    if (program.standardOutput().find(text) != std::string::npos) return true;
    if (!program.running()) return program.standardOutput().find(text) != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace

TEST(ScreenReader, ANewNoteIsToldAndWalkedThroughAtSpi) {
  if (!std::filesystem::exists(kBusLauncher)) GTEST_SKIP() << "at-spi2-core is not installed";
  if (RunCommand({kPython, "-c", "import pyatspi"}).code != 0)
    GTEST_SKIP() << "python3-pyatspi is not installed";
  XvfbSession x;
  if (!x.start(/*withWindowManager=*/true)) GTEST_SKIP() << "no Xvfb with openbox";
  SessionBus bus;
  if (!bus.start()) GTEST_SKIP() << "no dbus-daemon";
  const std::map<std::string, std::string> desktop{{"DISPLAY", x.display()},
                                                   {"DBUS_SESSION_BUS_ADDRESS", bus.address()}};

  Program a11yBus("JOTPIN2_BIN", "unused");
  a11yBus.runInstead({kBusLauncher, "--launch-immediately"});
  for (const auto& [k, v] : desktop) a11yBus.setEnv(k, v);
  ASSERT_TRUE(a11yBus.start());

  const unsigned short port = FreeLoopbackPort();
  Program program;
  WriteFileBytes(
      program.file("Jotpin2.INI"),
      "[Jotpin/2_" + std::to_string(port) +
          "]\r\n  MyName=Reader Test\r\n  ReverseLookup=No\r\n  PopUpJotpin=Yes\r\n\r\n");
  for (const auto& [k, v] : desktop) program.setEnv(k, v);
  program.setEnv("QT_QPA_PLATFORM", "xcb");
  program.setEnv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
  ASSERT_TRUE(program.start({"-p", std::to_string(port)}));
  ASSERT_TRUE(program.waitForListening(port)) << program.standardError();

  Program reader("JOTPIN2_BIN", "unused");
  reader.runInstead({kPython, JOTPIN_TEST_SOURCE_DIR "/system/screen_reader.py"});
  for (const auto& [k, v] : desktop) reader.setEnv(k, v);
  ASSERT_TRUE(reader.start());
  ASSERT_TRUE(WaitForOutput(reader, "LISTENING\n"))
      << reader.standardOutput() << reader.standardError();

  // A name in Hebrew and Latin letters: shown in an isolate, said without one.
  const std::string name = "\xD7\x93\xD7\xA0\xD7\x94 Dana";
  EXPECT_EQ(SendRawNote(port, NoteWire(name, "Lunch at noon?")), "OK\r\n");
  ASSERT_TRUE(WaitForOutput(reader, "DONE\n"));
  const std::string out = reader.standardOutput();

  // The main window: every icon has a name.
  const auto main = LinesStarting(out, "MAIN ");
  ASSERT_FALSE(main.empty()) << out;
  for (const std::string& line : main)
    if (line.rfind("MAIN image|", 0) == 0) {
      EXPECT_EQ(line.find("|''|"), std::string::npos) << line;
    }

  // The note: its window and focus events, its description, names without direction marks.
  const auto events = LinesStarting(out, "EVENT ");
  bool noteEvent = false;
  for (const std::string& line : events)
    noteEvent =
        noteEvent ||
        line.find("'Note from \\u05d3\\u05e0\\u05d4 Dana at 127.0.0.1'") != std::string::npos ||
        line.find("'Note from \xD7\x93\xD7\xA0\xD7\x94 Dana at 127.0.0.1'") != std::string::npos;
  EXPECT_TRUE(noteEvent) << out;
  const auto note = LinesStarting(out, "NOTE ");
  ASSERT_FALSE(note.empty()) << out;
  bool nameSeen = false;
  for (const std::string& line : note) {
    EXPECT_EQ(line.find("\\u2068"), std::string::npos) << line << "\n" << out;
    EXPECT_EQ(line.find("\\u2069"), std::string::npos) << line;
    nameSeen = nameSeen || line.find("Dana") != std::string::npos;
  }
  EXPECT_TRUE(nameSeen) << out;

  // The Reply window, opened by the note's Reply button, says to whom it goes.
  const auto reply = LinesStarting(out, "REPLY ");
  ASSERT_FALSE(reply.empty()) << out;
  EXPECT_NE(reply.front().find("'Reply to 127.0.0.1'"), std::string::npos) << reply.front();
  program.stop();
  reader.stop();
  a11yBus.stop();
}
