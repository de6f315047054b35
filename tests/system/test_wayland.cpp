// The program under a Wayland compositor: weston's headless backend on a socket of its own, the
// program started with the wayland platform and WAYLAND_DISPLAY, answering a note there; and
// under sway's headless backend, where a window brought forward with an xdg-activation token
// (from a second start's launcher, from a notification's click) gets the focus.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/program.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

bool QtHasWaylandPlugin() {
  return fs::exists("/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so") ||
         fs::exists("/usr/lib/aarch64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so");
}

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
  if (!QtHasWaylandPlugin())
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

// sway on its headless backend: a compositor that offers xdg-activation and gives the focus to a
// window whose activation request carries a token it issued. sway refuses to run as root, so
// root runs it as nobody, in a runtime folder of nobody's own.
class Sway {
 public:
  // Why it cannot run here; empty once it runs.
  std::string start() {
    const std::string sway = FindOnPath("sway");
    if (sway.empty()) return "sway is not installed: no compositor with xdg-activation";
    if (FindOnPath("swaymsg").empty()) return "swaymsg is not installed (sway)";
    if (!QtHasWaylandPlugin()) return "Qt's Wayland platform plugin (qt6-wayland) is not installed";
    const bool asRoot = ::geteuid() == 0;
    if (asRoot && FindOnPath("setpriv").empty()) return "setpriv is not installed (util-linux)";
    fs::permissions(top_.path(), fs::perms(0755));
    fs::create_directories(runtime_);
    WriteFileBytes(runtime_ + "/config", "xwayland disable\nfocus_on_window_activation focus\n");
    if (asRoot && ::chown(runtime_.c_str(), kNobody, kNogroup) != 0) return "cannot chown";
    fs::permissions(runtime_, fs::perms(0700));
    std::vector<std::string> command;
    if (asRoot)
      command = {FindOnPath("setpriv"), "--reuid=" + std::to_string(kNobody),
                 "--regid=" + std::to_string(kNogroup), "--clear-groups"};
    command.insert(command.end(), {sway, "-c", runtime_ + "/config"});
    compositor_.runInstead(command);
    for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY", "SWAYSOCK", "I3SOCK"})
      compositor_.unsetEnv(name);
    compositor_.setEnv("XDG_RUNTIME_DIR", runtime_);
    compositor_.setEnv("HOME", runtime_);
    compositor_.setEnv("WLR_BACKENDS", "headless");
    compositor_.setEnv("WLR_RENDERER", "pixman");
    compositor_.setEnv("WLR_LIBINPUT_NO_DEVICES", "1");
    compositor_.setWorkingDirectory(runtime_);
    if (!compositor_.start()) return "sway could not be started";
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline && compositor_.running() && (display_.empty() || ipc_.empty())) {
      std::error_code e;
      for (const auto& entry : fs::directory_iterator(runtime_, e)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_socket()) continue;
        if (name.rfind("wayland-", 0) == 0) display_ = entry.path().string();
        if (name.rfind("sway-ipc.", 0) == 0) ipc_ = entry.path().string();
      }
      if (display_.empty() || ipc_.empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (display_.empty() || ipc_.empty())
      return "sway did not open its sockets: " + compositor_.standardError();
    return {};
  }
  ~Sway() { compositor_.stop(); }

  // The compositor's socket, a full path (WAYLAND_DISPLAY takes one).
  const std::string& display() const { return display_; }

  // The program on this compositor, with the session bus given.
  void prepare(Program& program, const std::string& busAddress) {
    program.setEnv("QT_QPA_PLATFORM", "wayland");
    program.setEnv("WAYLAND_DISPLAY", display_);
    program.setEnv("DBUS_SESSION_BUS_ADDRESS", busAddress);
    program.unsetEnv("DISPLAY");
    program.unsetEnv("XDG_ACTIVATION_TOKEN");
    const std::string runtime = program.file("runtime");
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms(0700));
    program.setEnv("XDG_RUNTIME_DIR", runtime);
  }

  // The title of the window that has the focus ("" when none does).
  std::string focusedTitle() {
    const CommandResult r = RunCommand(
        {"sh", "-c", "swaymsg -s \"$1\" -t get_tree -r | /usr/bin/python3 -c \"$2\"", "sh", ipc_,
         "import json, sys\n"
         "def walk(n):\n"
         "    yield n\n"
         "    for c in n.get('nodes', []) + n.get('floating_nodes', []):\n"
         "        yield from walk(c)\n"
         "for n in walk(json.load(sys.stdin)):\n"
         "    if n.get('focused') and n.get('type') in ('con', 'floating_con'):\n"
         "        print(n.get('name') or '')\n"});
    std::string title = r.out;
    while (!title.empty() && title.back() == '\n') title.pop_back();
    return title;
  }

  // Polls until the focused window's title begins with `prefix` (bounded).
  bool waitForFocus(const std::string& prefix) {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
      if (focusedTitle().rfind(prefix, 0) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // The compositor's own command: the focus to the window whose title matches the pattern.
  bool focus(const std::string& titlePattern) {
    return RunCommand({"swaymsg", "-s", ipc_, "[title=\"" + titlePattern + "\"] focus"}).code == 0;
  }

  // A token the compositor issued, asked for as a launcher or a notification service asks.
  std::string activationToken(std::string* why) {
#ifndef JOTPIN_ACTIVATION_TOKEN_TOOL
    *why = "built without libwayland-dev and wayland-protocols: no client to ask for a token";
    return {};
#else
    const CommandResult r =
        RunCommand({JOTPIN_ACTIVATION_TOKEN_TOOL}, {{"WAYLAND_DISPLAY", display_}});
    std::string token = r.out;
    while (!token.empty() && token.back() == '\n') token.pop_back();
    if (r.code != 0 || token.empty()) *why = "no activation token: " + r.err;
    return token;
#endif
  }

 private:
  TempDir top_;
  std::string runtime_ = top_.file("runtime");
  Program compositor_;
  std::string display_;
  std::string ipc_;
};

std::string WaylandProfile(unsigned short port) {
  return "[Jotpin/2_" + std::to_string(port) +
         "]\r\n  MyName=Wayland Test\r\n  DebugLog=Yes\r\n\r\n";
}

// A second start for the port, given a token by its launcher, hands it to the running copy, whose
// activation request with it makes the compositor give its main window the focus back from the
// note window that had it.
TEST(Wayland, ASecondStartPassesItsActivationTokenAndTheMainWindowGetsTheFocus) {
  Sway sway;
  if (const std::string why = sway.start(); !why.empty()) GTEST_SKIP() << why;
  SessionBus bus;
  if (!bus.start()) GTEST_SKIP() << "no dbus-daemon to give the copies a session bus";
  const unsigned short port = FreeLoopbackPort();
  Program first;
  sway.prepare(first, bus.address());
  WriteFileBytes(first.file("Jotpin2.INI"), WaylandProfile(port));
  ASSERT_TRUE(first.start({"-p", std::to_string(port)}));
  ASSERT_TRUE(first.waitForListening(port)) << first.standardError();
  ASSERT_TRUE(sway.waitForFocus("Jotpin/2")) << sway.focusedTitle();

  // A note comes, and its window has the focus.
  EXPECT_EQ(SendRawNote(port, NoteWire("Lee", "Over Wayland")), "OK\r\n");
  ASSERT_TRUE(sway.waitForFocus("Note # ")) << sway.focusedTitle();

  std::string why;
  const std::string token = sway.activationToken(&why);
  if (token.empty()) GTEST_SKIP() << why;
  Program second;
  sway.prepare(second, bus.address());
  WriteFileBytes(second.file("Jotpin2.INI"), WaylandProfile(port));
  second.setEnv("XDG_ACTIVATION_TOKEN", token);
  ASSERT_TRUE(second.start({"-p", std::to_string(port)}));
  EXPECT_EQ(second.waitForExit(), std::optional<int>(0)) << second.standardError();
  EXPECT_TRUE(sway.waitForFocus("Jotpin/2")) << sway.focusedTitle();
  EXPECT_TRUE(first.running());
}

// The notification service's token for a click on a note's notification (its ActivationToken
// signal before ActionInvoked) goes with the note window's activation request: the note gets the
// focus back from the main window. The service is python-dbusmock's; the token is the
// compositor's own.
TEST(Wayland, ANotificationsTokenGivesTheNoteTheFocus) {
  if (RunCommand({"/usr/bin/python3", "-c", "import dbusmock"}).code != 0)
    GTEST_SKIP() << "python3-dbusmock is not installed";
  if (FindOnPath("gdbus").empty()) GTEST_SKIP() << "gdbus is not installed (libglib2.0-bin)";
  Sway sway;
  if (const std::string why = sway.start(); !why.empty()) GTEST_SKIP() << why;
  SessionBus bus;
  if (!bus.start()) GTEST_SKIP() << "no dbus-daemon to give the program a session bus";
  const std::map<std::string, std::string> onBus{{"DBUS_SESSION_BUS_ADDRESS", bus.address()}};

  Program service;
  const std::string calls = service.file("calls.log");
  service.runInstead(
      {"/usr/bin/python3", "-m", "dbusmock", "--template", "notification_daemon", "-l", calls});
  service.setEnv("DBUS_SESSION_BUS_ADDRESS", bus.address());
  ASSERT_TRUE(service.start());
  const auto serviceUp = [&] {
    return RunCommand({"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                       "--object-path", "/org/freedesktop/DBus", "--method",
                       "org.freedesktop.DBus.NameHasOwner", "org.freedesktop.Notifications"},
                      onBus)
               .out.find("true") != std::string::npos;
  };
  for (auto deadline = Clock::now() + std::chrono::seconds(30);
       !serviceUp() && Clock::now() < deadline && service.running();)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(serviceUp()) << service.standardError();

  const unsigned short port = FreeLoopbackPort();
  Program program;
  sway.prepare(program, bus.address());
  WriteFileBytes(program.file("Jotpin2.INI"), WaylandProfile(port));
  ASSERT_TRUE(program.start({"-p", std::to_string(port)}));
  ASSERT_TRUE(program.waitForListening(port)) << program.standardError();
  EXPECT_EQ(SendRawNote(port, NoteWire("Lee", "Click my notification")), "OK\r\n");
  ASSERT_TRUE(sway.waitForFocus("Note # ")) << sway.focusedTitle();

  // The note's notification: the service numbers its notifications from 1 in the order it got
  // them; the note's is the one with actions.
  unsigned id = 0;
  for (auto deadline = Clock::now() + std::chrono::seconds(30); id == 0 && Clock::now() < deadline;
       std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
    std::istringstream lines(ReadFileBytes(calls));
    unsigned n = 0;
    for (std::string line; id == 0 && std::getline(lines, line);) {
      if (line.find(" Notify ") == std::string::npos) continue;
      ++n;
      if (line.find("\"default\"") != std::string::npos) id = n;
    }
  }
  ASSERT_NE(id, 0u) << ReadFileBytes(calls);

  // The user turns to the main window; then clicks the notification.
  ASSERT_TRUE(sway.focus("^Jotpin/2$"));
  ASSERT_TRUE(sway.waitForFocus("Jotpin/2")) << sway.focusedTitle();
  std::string why;
  const std::string token = sway.activationToken(&why);
  if (token.empty()) GTEST_SKIP() << why;
  const auto emit = [&](const std::string& signal, const std::string& signature,
                        const std::string& args) {
    return RunCommand({"gdbus", "call", "--session", "--dest", "org.freedesktop.Notifications",
                       "--object-path", "/org/freedesktop/Notifications", "--method",
                       "org.freedesktop.DBus.Mock.EmitSignal", "org.freedesktop.Notifications",
                       signal, signature, args},
                      onBus)
        .code;
  };
  const std::string idText = "<uint32 " + std::to_string(id) + ">";
  ASSERT_EQ(emit("ActivationToken", "us", "[" + idText + ", <'" + token + "'>]"), 0);
  ASSERT_EQ(emit("ActionInvoked", "us", "[" + idText + ", <'default'>]"), 0);
  EXPECT_TRUE(sway.waitForFocus("Note # ")) << sway.focusedTitle();
  EXPECT_TRUE(program.running());
}

}  // namespace
