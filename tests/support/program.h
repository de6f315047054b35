#pragma once
// The built program run as a person would run it: copied into a temporary folder, started there
// with arguments and an environment of the test's choosing, talked to over TCP on 127.0.0.1 and
// stopped by its process id. Also an X server session for tests and screenshots that need a
// real display. No Qt here: the system tests link only this and the engine.
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/support.h"

// Connects to 127.0.0.1:port, sends the bytes and reads the answer until the peer closes it or
// `timeout` has passed. An empty answer when nothing could be connected or nothing came back.
std::string SendRawNote(unsigned short port, std::string_view bytes,
                        std::chrono::milliseconds timeout = std::chrono::seconds(20));
// The same from the loopback address `from` (such as "127.1.0.7"), as a peer there sends it.
std::string SendRawNoteFrom(const std::string& from, unsigned short port, std::string_view bytes,
                            std::chrono::milliseconds timeout = std::chrono::seconds(20));

// True when something accepts connections on 127.0.0.1:port right now.
bool CanConnect(unsigned short port);

// True when the process `pid` holds a socket that listens on the TCP port (any address), read
// from the kernel's tables, so no probing connection reaches the program.
bool ListensIn(pid_t pid, unsigned short port);

// The full path of a program found on PATH, or "".
std::string FindOnPath(const std::string& name);

struct CommandResult {
  int code = -1;  // exit code (128 + signal), -1 when it could not run or did not end in time
  std::string out;
  std::string err;
};
// Runs a command (args[0] found on PATH unless it holds a '/') with this process's environment
// plus `env`, and waits for it at most `timeout` (then it is stopped).
CommandResult RunCommand(const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env = {},
                         std::chrono::seconds timeout = std::chrono::seconds(120));

// Writes `settings` with the program's own profile writer into `profile`, in the section the
// program reads when it is started with -p `port`; false when one could not be written.
bool WritePortSettings(const std::string& profile, unsigned short port,
                       const std::vector<std::pair<std::string, std::string>>& settings);

class Program {
 public:
  // Copies the program named by JOTPIN2_BIN into a fresh temporary folder (or into `subfolder`
  // of it, created as needed) as "jotpin2". The environment starts as this process's own, with
  // QT_QPA_PLATFORM=offscreen and XDG_CONFIG_HOME=<folder>/config (so the window-position store
  // is private to the test).
  explicit Program(const std::string& subfolder = {});
  // The same for another built program: the one named by the environment variable, copied as
  // `name`.
  Program(const std::string& binaryVariable, const std::string& name,
          const std::string& subfolder = {});
  ~Program();  // stops the program if it still runs
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The temporary folder, and a path inside it (profile files, logs).
  const std::filesystem::path& folder() const { return dir_.path(); }
  std::string file(const std::string& name) const { return dir_.file(name); }
  // The copied program's path, and a path beside it.
  const std::string& binary() const { return binary_; }
  std::string besideProgram(const std::string& name) const;

  // Starts `command` (its first element a path) instead of the copy, the arguments of start()
  // after it: another program, or the copy through a launcher such as setpriv.
  void runInstead(std::vector<std::string> command) { command_ = std::move(command); }

  void setEnv(const std::string& name, const std::string& value);
  void unsetEnv(const std::string& name);
  // The working directory of the next start (the folder unless set).
  void setWorkingDirectory(const std::string& path) { workingDirectory_ = path; }
  // The file that the next start reads as standard input (/dev/null unless set).
  void setStandardInput(const std::string& path) { standardInput_ = path; }

  // Starts the copy with these arguments (argv[0] is the copy's full path), the folder as its
  // working directory (unless set otherwise), and standard output and error going to files in the
  // folder. False when the process could not be created. `argv0` replaces the program path in
  // argv[0] when given.
  bool start(const std::vector<std::string>& args = {},
             const std::optional<std::string>& argv0 = std::nullopt);
  pid_t pid() const { return pid_; }
  bool running();

  // Polls until this program itself listens on the port (true; see ListensIn), the program ends
  // or the bound passes (false).
  bool waitForListening(unsigned short port,
                        std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // Waits for the program to end by itself; its exit code (128 + signal when killed by one), or
  // nothing when it still runs after the bound.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // SIGTERM, then SIGKILL when it has not ended within `grace`; returns the exit code as above
  // (or nothing when there was no program).
  std::optional<int> stop(std::chrono::milliseconds grace = std::chrono::seconds(10));

  std::string standardOutput() const;
  std::string standardError() const;

 private:
  TempDir dir_;
  std::string binary_;
  std::map<std::string, std::string> env_;
  std::string workingDirectory_;
  std::vector<std::string> command_;
  std::string standardInput_;
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
};

// A session bus daemon of the test's own (dbus-daemon), stopped by its process id; its address
// once it has said it.
class SessionBus {
 public:
  SessionBus();
  // False when dbus-daemon is not installed or did not say its address within the bound.
  bool start();
  const std::string& address() const { return address_; }

 private:
  Program daemon_;
  std::string address_;
};

// True when a Qt test was started to list its functions ("-functions"): QtTest ends such a run
// with exit(), so nothing it starts would be stopped.
bool ListingTestFunctions(int argc, char** argv);

// An X server of its own (Xvfb on a free display, 1280x800x24), optionally with the openbox
// window manager, both stopped by process id.
class XvfbSession {
 public:
  XvfbSession() = default;
  ~XvfbSession();
  XvfbSession(const XvfbSession&) = delete;
  XvfbSession& operator=(const XvfbSession&) = delete;

  // False when Xvfb is not installed or did not report its display within the bound.
  bool start(bool withWindowManager = false,
             std::chrono::milliseconds timeout = std::chrono::seconds(20));
  void stop();
  // ":N" once started.
  const std::string& display() const { return display_; }

  // True when xdotool is installed (the window queries below need it).
  static bool haveXdotool();
  // The id of the last window on this display whose title matches the pattern and that is
  // mapped, polled until the bound; "" after it.
  std::string waitForVisibleWindow(const std::string& titlePattern,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(60));
  // True when a window with a matching title exists right now, mapped or not.
  bool hasWindow(const std::string& titlePattern);

 private:
  pid_t server_ = -1;
  pid_t windowManager_ = -1;
  std::string display_;

  // xdotool's search on this display; the ids it printed, one a line.
  std::string search(const std::vector<std::string>& options, const std::string& titlePattern);
};
