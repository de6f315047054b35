// The program's notifications on a real notification daemon (dunst, with its own default
// settings) on a real display: what a person sees of a flood of notes.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "foundation/profile.h"
#include "support/program.h"

namespace {

using Clock = std::chrono::steady_clock;

// Polls a command until its output satisfies `done` (bounded); the last output.
template <typename Done>
std::string PollCommand(const std::vector<std::string>& args,
                        const std::map<std::string, std::string>& env, Done done) {
  std::string out;
  for (const auto deadline = Clock::now() + std::chrono::seconds(60); Clock::now() < deadline;) {
    out = RunCommand(args, env, std::chrono::seconds(30)).out;
    if (done(out)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return out;
}

}  // namespace

// More notes than note windows: the notes held back have one notification between them, and
// it is the one on top of the daemon's stack (the notes' own notifications fill the screen
// beneath it in a flood); its action opens the History window, where the held notes are.
TEST(NotificationDaemon, TheNotesHeldBackAreToldOnTopOfTheStack) {
  for (const char* tool : {"dunst", "dunstctl", "xdotool"})
    if (FindOnPath(tool).empty()) GTEST_SKIP() << tool << " is not installed";
  XvfbSession x;
  if (!x.start(/*withWindowManager=*/true)) GTEST_SKIP() << "no Xvfb";
  SessionBus bus;
  ASSERT_TRUE(bus.start());
  TempDir home;
  // dunst with the settings it ships with, as a person has it before changing any.
  const std::map<std::string, std::string> env = {{"DISPLAY", x.display()},
                                                  {"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                                                  {"XDG_CONFIG_HOME", home.file("config")}};
  Program daemon("JOTPIN2_BIN", "dunst-home");
  daemon.runInstead({FindOnPath("dunst")});
  for (const auto& [name, value] : env) daemon.setEnv(name, value);
  ASSERT_TRUE(daemon.start());
  const std::string paused = PollCommand({"dunstctl", "is-paused"}, env, [](const std::string& o) {
    return o.find("false") != std::string::npos;
  });
  ASSERT_NE(paused.find("false"), std::string::npos) << daemon.standardError();

  Program program;
  const unsigned short port = FreeLoopbackPort();
  ASSERT_TRUE(
      WritePortSettings(program.file("Jotpin2.INI"), port,
                        {{"MyName", "Held Notes"}, {"Beep", "No"}, {"MaxNoteWindows", "3"}}));
  program.unsetEnv("QT_QPA_PLATFORM");
  for (const auto& [name, value] : env) program.setEnv(name, value);
  ASSERT_TRUE(program.start({"-p", std::to_string(port)}));
  ASSERT_TRUE(program.waitForListening(port)) << program.standardError();
  ASSERT_FALSE(x.waitForVisibleWindow("^Jotpin/2$").empty()) << program.standardError();

  constexpr int kNotes = 7;
  for (int i = 1; i <= kNotes; ++i)
    EXPECT_EQ(SendRawNoteFrom("127.1.0." + std::to_string(i), port,
                              NoteWire("Sender " + std::to_string(i), "note " + std::to_string(i))),
              "OK\r\n");
  // Three windows, so three notifications of notes, and the one of the four held back.
  const std::string shown =
      PollCommand({"dunstctl", "count", "displayed"}, env,
                  [](const std::string& o) { return std::atoi(o.c_str()) >= 4; });
  ASSERT_GE(std::atoi(shown.c_str()), 4) << program.standardError();
  ASSERT_FALSE(x.waitForVisibleWindow("^Note # 3 @").empty());

  // The default action of the notification on top of the stack.
  const CommandResult action = RunCommand({"dunstctl", "action", "0"}, env);
  EXPECT_EQ(action.code, 0) << action.err;
  EXPECT_FALSE(x.waitForVisibleWindow("^Jotpin/2 History$").empty())
      << "the notification on top was not that of the held notes";
  EXPECT_TRUE(program.running()) << program.standardError();
}
