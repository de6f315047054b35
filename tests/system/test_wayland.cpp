// The program under a Wayland compositor: weston's headless backend on a socket of its own, the
// program started with the wayland platform and WAYLAND_DISPLAY, answering a note there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/program.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool WaitForSocket(const std::string& path, Program& compositor) {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < deadline && compositor.running()) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(Wayland, RunsUnderAHeadlessWestonAndAnswersANote) {
  const std::string weston = FindOnPath("weston");
  if (weston.empty()) GTEST_SKIP() << "weston is not installed: no Wayland compositor to run under";
  if (!fs::exists("/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so") &&
      !fs::exists("/usr/lib/aarch64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so"))
    GTEST_SKIP() << "Qt's Wayland platform plugin (qt6-wayland) is not installed";

  TempDir runtime;  // the compositor's and the program's XDG_RUNTIME_DIR, 0700 as Wayland wants
  fs::permissions(runtime.path(), fs::perms(0700));
  const std::string socket = "jotpin2-test-" + std::to_string(::getpid());

  Program compositor;
  compositor.runInstead({weston, "--backend=headless-backend.so", "--socket=" + socket,
                         "--idle-time=0", "--no-config"});
  compositor.unsetEnv("WAYLAND_DISPLAY");
  compositor.unsetEnv("DISPLAY");
  compositor.setEnv("XDG_RUNTIME_DIR", runtime.path().string());
  ASSERT_TRUE(compositor.start());
  ASSERT_TRUE(WaitForSocket(runtime.file(socket), compositor)) << compositor.standardError();

  Program program;
  const unsigned short port = FreeLoopbackPort();
  WriteFileBytes(
      program.file("Jotpin2.INI"),
      "[Jotpin/2_" + std::to_string(port) + "]\r\n  MyName=Wayland Test\r\n  DebugLog=Yes\r\n\r\n");
  program.setEnv("QT_QPA_PLATFORM", "wayland");
  program.setEnv("WAYLAND_DISPLAY", socket);
  program.setEnv("XDG_RUNTIME_DIR", runtime.path().string());
  program.unsetEnv("DISPLAY");
  ASSERT_TRUE(program.start({"-p", std::to_string(port)}));
  ASSERT_TRUE(program.waitForListening(port)) << program.standardError();
  EXPECT_EQ(SendRawNote(port, NoteWire("Lee", "Over Wayland")), "OK\r\n");
  EXPECT_TRUE(program.running()) << program.standardError();
  EXPECT_TRUE(compositor.running());
  program.stop();
  compositor.stop();
}

}  // namespace
