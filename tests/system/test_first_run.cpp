// A first run as a person makes it: the program started with no profile under an X server,
// the name prompt answered, a name typed on the User page of the notebook, Done pressed; the
// profile then holds the name.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "foundation/profile.h"
#include "support/program.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs xdotool on the display with constant arguments; its first output line.
std::string Xdotool(const std::string& display, const std::string& args) {
  const std::string command = "DISPLAY=" + display + " xdotool " + args + " 2>/dev/null";
  FILE* out = ::popen(command.c_str(), "r");
  if (out == nullptr) return {};
  char line[256] = {};
  std::string first;
  if (std::fgets(line, sizeof line, out) != nullptr) first = line;
  ::pclose(out);
  while (!first.empty() && (first.back() == '\n' || first.back() == '\r')) first.pop_back();
  return first;
}

// The id of the window of this title, once it is shown (bounded).
std::string WaitForWindow(const std::string& display, const std::string& title) {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < deadline) {
    const std::string id = Xdotool(display, "search --onlyvisible --name '^" + title + "$'");
    if (!id.empty()) return id;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

bool HaveXdotool() {
  return std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

}  // namespace

TEST(FirstRun, NamePromptLeadsToTheNotebookAndTheNameIsStored) {
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  XvfbSession x;
  if (!x.start(/*withWindowManager=*/true)) GTEST_SKIP() << "no Xvfb";
  Program program;
  program.setEnv("QT_QPA_PLATFORM", "xcb");
  program.setEnv("DISPLAY", x.display());
  const std::string profile = program.file("Jotpin2.INI");
  ASSERT_TRUE(program.start());

  // "Name not Set": answered with Enter.
  const std::string prompt = WaitForWindow(x.display(), "Name not Set");
  ASSERT_FALSE(prompt.empty()) << program.standardError();
  Xdotool(x.display(), "windowactivate --sync " + prompt);
  Xdotool(x.display(), "key --window " + prompt + " Return");

  // The notebook opens on the User page with the keyboard in the name field.
  const std::string notebook = WaitForWindow(x.display(), "Configure Jotpin/2");
  ASSERT_FALSE(notebook.empty()) << program.standardError();
  Xdotool(x.display(), "windowactivate --sync " + notebook);
  Xdotool(x.display(), "type --delay 20 'Ann Lee'");

  // Done stands centred under the page list at the bottom left of the window.
  const std::string height =
      Xdotool(x.display(), "getwindowgeometry --shell " + notebook + " | sed -n 's/^HEIGHT=//p'");
  ASSERT_FALSE(height.empty());
  const int doneY = std::stoi(height) - 23;
  Xdotool(x.display(),
          "mousemove --window " + notebook + " 78 " + std::to_string(doneY) + " click 1");

  // The profile holds the name (polled with a bound).
  std::string name;
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < deadline &&
         !(GetIniString("Jotpin/2", "MyName", "", name, 256, profile) == 0 && !name.empty()))
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(name, "Ann Lee");
  // The notebook goes (the name is stored as it closes, so it may still be mapped a moment
  // longer) and the program goes on.
  const auto notebookShown = [&x] {
    return !Xdotool(x.display(), "search --onlyvisible --name '^Configure Jotpin/2$'").empty();
  };
  const auto gone = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < gone && notebookShown())
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(notebookShown());
  EXPECT_TRUE(program.running());
  program.stop();
}
