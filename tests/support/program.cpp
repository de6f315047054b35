/*
 * Starts and watches child processes for the tests and speaks to them over loopback. Spawn() forks
 * with prepared vectors and redirected streams, WaitBounded() polls for the end, and StopProcess()
 * escalates from SIGTERM to SIGKILL; RunCommand, Program and XvfbSession are built on these three,
 * and SessionBus on Program. A child is collected once, after which its process id must not be
 * used again, so the owning classes set theirs to -1. Output goes to files, which can be read
 * while the child still runs.
 */
#include "support/program.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "foundation/profile.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPollStep = std::chrono::milliseconds(20);

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Follows the shell's convention, so a child ended by SIGKILL (9) gives 137 and one ended by
  // SIGTERM (15) gives 143.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// The argument and environment vectors of a child, built before fork so the child only calls
// async-signal-safe functions.
struct ChildVectors {
  // Owns the text that argv and envp point into. Copying the struct would leave the copy's
  // pointers aimed at the original's strings.
  std::vector<std::string> strings;
  std::vector<char*> argv;
  std::vector<char*> envp;

  ChildVectors(const std::vector<std::string>& args,
               const std::map<std::string, std::string>& env) {
    strings.reserve(args.size() + env.size());
    for (const auto& a : args) strings.push_back(a);
    for (const auto& [k, v] : env) strings.push_back(k + "=" + v);
    // Pointers are taken once all strings are in, since growth of the vector could move them.
    // Arguments come first: with 2 arguments and 3 variables, entries 0 and 1 go to argv and 2 to
    // 4 to envp.
    for (std::size_t i = 0; i < args.size(); ++i) argv.push_back(strings[i].data());
    argv.push_back(nullptr);
    for (std::size_t i = args.size(); i < strings.size(); ++i) envp.push_back(strings[i].data());
    envp.push_back(nullptr);
  }
};

// How a child's surroundings differ from the defaults. Relative stream paths are resolved after
// the change of directory, so they count from workingDirectory when one is set.
struct SpawnOptions {
  std::string workingDirectory;  // empty: this process's
  std::string standardOutput;    // file to write, empty: /dev/null
  std::string standardError;
  std::string standardInput;  // file to read, empty: /dev/null
  int keepFd = -1;            // a descriptor the child inherits (close-on-exec cleared)
};

// fork and execve; -1 when the process could not be created.
pid_t Spawn(const std::string& path, const std::vector<std::string>& args,
            const std::map<std::string, std::string>& env, const SpawnOptions& options) {
  // Everything that allocates happens before fork: another thread may hold the allocator's lock at
  // that moment, and in the child nobody would ever release it.
  ChildVectors v(args, env);
  const char* out = options.standardOutput.empty() ? "/dev/null" : options.standardOutput.c_str();
  const char* err = options.standardError.empty() ? "/dev/null" : options.standardError.c_str();
  const char* input = options.standardInput.empty() ? "/dev/null" : options.standardInput.c_str();
  const char* cwd = options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str();
  const pid_t pid = fork();
  // The parent leaves here with the child's id, or with -1 when fork failed.
  if (pid != 0) return pid;
  // Child.
  setpgid(0, 0);  // its own group, so a terminal's signals meant for the tests do not reach it
  // 126 stands for a failed preparation and 127 below for a failed execve; the parent sees both as
  // ordinary exit codes.
  if (cwd != nullptr && chdir(cwd) != 0) _exit(126);
  const int in = open(input, O_RDONLY);
  const int o = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int e = open(err, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || o < 0 || e < 0) _exit(126);
  dup2(in, 0);
  dup2(o, 1);
  dup2(e, 2);
  // Descriptor flags belong to each process, so the parent's copy keeps close-on-exec and later
  // children do not inherit it.
  if (options.keepFd >= 0) fcntl(options.keepFd, F_SETFD, 0);
  execve(path.c_str(), v.argv.data(), v.envp.data());
  _exit(127);
}

std::map<std::string, std::string> CurrentEnvironment() {
  std::map<std::string, std::string> env;
  for (char** p = environ; p != nullptr && *p != nullptr; ++p) {
    const char* eq = std::strchr(*p, '=');
    if (eq == nullptr) continue;
    // Splits at the first equals sign, so "A=b=c" gives the name "A" and the value "b=c".
    env[std::string(*p, static_cast<std::size_t>(eq - *p))] = eq + 1;
  }
  return env;
}

// Returns the exit code, nullopt if the child still runs at the deadline, or -1 if waitpid fails.
// A timeout of 0 makes a single check. Getting a code normally means the child has been collected.
std::optional<int> WaitBounded(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return ExitCodeOf(status);
    if (r < 0 && errno != EINTR) return -1;  // not our child any more
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kPollStep);
  }
}

// Needs a pid above 0, because kill() takes 0 and negative numbers as process groups; the callers
// here check that first. nullopt means the child was still not collected 10 seconds after SIGKILL.
std::optional<int> StopProcess(pid_t pid, std::chrono::milliseconds grace) {
  kill(pid, SIGTERM);
  if (auto code = WaitBounded(pid, grace)) return code;
  kill(pid, SIGKILL);
  return WaitBounded(pid, std::chrono::seconds(10));
}

// Connected from the loopback address `from` when one is given (a peer of its own there).
int ConnectLoopback(unsigned short port, const std::string& from = {}) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  if (!from.empty()) {
    sockaddr_in source{};
    source.sin_family = AF_INET;
    if (::inet_pton(AF_INET, from.c_str(), &source.sin_addr) != 1 ||
        ::bind(s, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
      ::close(s);
      return -1;
    }
  }
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(s);
    return -1;
  }
  return s;
}

}  // namespace

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    // The last directory has no colon after it. For "/a:/b" the ends are 2 and 5, so start becomes
    // 3 and then 6, which is past the size of 5 and ends the loop.
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

CommandResult RunCommand(const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env,
                         std::chrono::seconds timeout) {
  CommandResult result;
  if (args.empty()) return result;
  // A name with a slash is used as it stands, and PATH is searched for the others, as a shell
  // does.
  const std::string path = args[0].find('/') != std::string::npos ? args[0] : FindOnPath(args[0]);
  if (path.empty()) return result;
  auto all = CurrentEnvironment();
  // The caller's variables are laid over the inherited ones and win where both have a name.
  for (const auto& [k, v] : env) all[k] = v;
  TempDir out;
  SpawnOptions options;
  // Files rather than pipes, so a child that writes a lot cannot stall on a full pipe while
  // nothing but its exit is being polled.
  options.standardOutput = out.file("out");
  options.standardError = out.file("err");
  const pid_t pid = Spawn(path, args, all, options);
  if (pid <= 0) return result;
  if (const auto code = WaitBounded(pid, timeout)) {
    result.code = *code;
  } else {
    // On a timeout the code keeps its initial value, and whatever the child wrote until then is
    // still returned.
    StopProcess(pid, std::chrono::seconds(5));
  }
  result.out = ReadFileBytes(out.file("out"));
  result.err = ReadFileBytes(out.file("err"));
  return result;
}

bool CanConnect(unsigned short port) {
  // This is a real connection, so the server sees a client that leaves without sending anything;
  // ListensIn() finds a listener without touching it.
  const int s = ConnectLoopback(port);
  if (s < 0) return false;
  ::close(s);
  return true;
}

namespace {

// The inodes of the sockets that listen on the port, from /proc/net/tcp and tcp6.
std::vector<std::string> ListeningInodes(unsigned short port) {
  char wanted[8];
  // The kernel's tables give ports as four capital hex digits: port 5000 becomes ":1388".
  std::snprintf(wanted, sizeof wanted, ":%04X", port);
  std::vector<std::string> inodes;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::istringstream rows(ReadFileBytes(table));
    std::string row;
    std::getline(rows, row);  // the heading
    while (std::getline(rows, row)) {
      // sl local_address rem_address st tx:rx tr:tm retrnsmt uid timeout inode ...
      std::istringstream fields(row);
      std::string f[10];
      // Field 1 is the local address with its port, field 3 the state, where 0A means listening,
      // and field 9 the inode. A short row leaves the remaining fields empty and so does not
      // match.
      for (auto& field : f) fields >> field;
      const std::size_t colon = f[1].rfind(':');
      if (colon != std::string::npos && f[1].compare(colon, std::string::npos, wanted) == 0 &&
          f[3] == "0A")
        inodes.push_back(f[9]);
    }
  }
  return inodes;
}

}  // namespace

// Ties the port to one process: a listening socket's inode must also appear among that process's
// open descriptors. Another program on the same port therefore does not count, nor does a socket
// held only by a child of `pid`.
bool ListensIn(pid_t pid, unsigned short port) {
  if (pid <= 0) return false;
  const std::vector<std::string> inodes = ListeningInodes(port);
  if (inodes.empty()) return false;
  std::error_code ec;
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  // With the error code, a directory that cannot be opened, for instance because the process has
  // ended, gives an empty loop instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(fds, ec)) {
    char target[64];
    const ssize_t n = ::readlink(entry.path().c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    // readlink writes no terminating null, so the length it returns marks the end.
    const std::string link(target, static_cast<std::size_t>(n));
    for (const auto& inode : inodes)
      if (link == "socket:[" + inode + "]") return true;
  }
  return false;
}

std::string SendRawNote(unsigned short port, std::string_view bytes,
                        std::chrono::milliseconds timeout) {
  return SendRawNoteFrom({}, port, bytes, timeout);
}

std::string SendRawNoteFrom(const std::string& from, unsigned short port, std::string_view bytes,
                            std::chrono::milliseconds timeout) {
  const int s = ConnectLoopback(port, from);
  if (s < 0) return {};
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection closed
    // by the peer into an error return, where SIGPIPE would end the test process.
    const ssize_t n = ::send(s, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  std::string answer;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // The time left is worked out anew on each round, so an answer that trickles in cannot stretch
    // the wait beyond `timeout`. Reading ends when the peer closes, an error occurs or the time is
    // up, and what came in until then is returned.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{s, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char buf[4096];
    const ssize_t n = ::recv(s, buf, sizeof buf, 0);
    if (n <= 0) break;
    answer.append(buf, static_cast<std::size_t>(n));
  }
  ::close(s);
  return answer;
}

// ---- Program ----

Program::Program(const std::string& subfolder) : Program("JOTPIN2_BIN", "jotpin2", subfolder) {}

Program::Program(const std::string& binaryVariable, const std::string& name,
                 const std::string& subfolder) {
  const char* bin = std::getenv(binaryVariable.c_str());
  // An unset and an empty variable are treated alike, and the test fails at construction rather
  // than at a later start.
  if (bin == nullptr || *bin == '\0') throw std::runtime_error(binaryVariable + " is not set");
  std::filesystem::create_directories(dir_.path() / subfolder);
  binary_ = (dir_.path() / subfolder / name).string();
  // The program runs from a copy in the temporary directory, so files looked up beside it, see
  // besideProgram(), belong to this one instance.
  std::filesystem::copy_file(bin, binary_, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(binary_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add);
  std::filesystem::create_directories(dir_.path() / "config");
  env_ = CurrentEnvironment();
  env_["QT_QPA_PLATFORM"] = "offscreen";
  // Keeps the settings of the user who runs the tests out of reach; tests can still replace it
  // with setEnv() before start().
  env_["XDG_CONFIG_HOME"] = (dir_.path() / "config").string();
}

std::string Program::besideProgram(const std::string& name) const {
  return (std::filesystem::path(binary_).parent_path() / name).string();
}

Program::~Program() {
  // The process must end before the members are destroyed, because its working directory and
  // output files may lie in dir_.
  stop();
}

void Program::setEnv(const std::string& name, const std::string& value) {
  env_[name] = value;
}
void Program::unsetEnv(const std::string& name) {
  env_.erase(name);
}

bool Program::start(const std::vector<std::string>& args, const std::optional<std::string>& argv0) {
  // Refuses while an earlier process is still held, even one that has ended unnoticed; running(),
  // waitForExit() or stop() has to collect it first.
  if (pid_ > 0) return false;
  std::vector<std::string> all = command_;
  // A replacement command brings its own first argument, so `argv0` has an effect only when the
  // program itself is started.
  if (all.empty()) all.push_back(argv0.value_or(binary_));
  all.insert(all.end(), args.begin(), args.end());
  SpawnOptions options;
  options.workingDirectory = workingDirectory_.empty() ? dir_.path().string() : workingDirectory_;
  options.standardOutput = dir_.file("stdout.txt");
  options.standardError = dir_.file("stderr.txt");
  options.standardInput = standardInput_;
  // Forgets the previous run's code, so that waitForExit() cannot report it for the new process.
  exitCode_.reset();
  pid_ = Spawn(command_.empty() ? binary_ : command_[0], all, env_, options);
  return pid_ > 0;
}

bool Program::running() {
  if (pid_ <= 0) return false;
  // A look with no waiting. If the process has ended, this collects it and keeps its code for
  // waitForExit() and stop().
  if (auto code = WaitBounded(pid_, std::chrono::milliseconds(0))) {
    exitCode_ = code;
    pid_ = -1;
    return false;
  }
  return true;
}

bool Program::waitForListening(unsigned short port, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // Ends early when the process dies, so a failed start does not use up the whole timeout.
  while (running()) {
    if (ListensIn(pid_, port)) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::optional<int> Program::waitForExit(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return exitCode_;
  if (auto code = WaitBounded(pid_, timeout)) {
    exitCode_ = code;
    pid_ = -1;
  }
  // Empty when the time ran out with the process still running; pid_ is then kept and the call can
  // be repeated.
  return exitCode_;
}

std::optional<int> Program::stop(std::chrono::milliseconds grace) {
  if (pid_ <= 0) return exitCode_;
  exitCode_ = StopProcess(pid_, grace);
  pid_ = -1;
  return exitCode_;
}

std::string Program::standardOutput() const {
  // Covers the latest start, as each start truncates the file.
  return ReadFileBytes(dir_.file("stdout.txt"));
}
std::string Program::standardError() const {
  return ReadFileBytes(dir_.file("stderr.txt"));
}

// ---- XvfbSession ----

XvfbSession::~XvfbSession() {
  stop();
}

bool XvfbSession::start(bool withWindowManager, std::chrono::milliseconds timeout) {
  // An existing server is kept as it is; the arguments of this call, the window manager included,
  // are then ignored.
  if (server_ > 0) return true;
  const std::string xvfb = FindOnPath("Xvfb");
  if (xvfb.empty()) return false;
  int fds[2];
  // Both ends are close-on-exec, and keepFd lifts that for the write end in Xvfb alone.
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  SpawnOptions options;
  options.keepFd = fds[1];
  server_ = Spawn(xvfb,
                  {xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24",
                   "-nolisten", "tcp"},
                  CurrentEnvironment(), options);
  ::close(fds[1]);
  if (server_ <= 0) {
    ::close(fds[0]);
    server_ = -1;
    return false;
  }
  // Xvfb writes the display number and a line feed once it accepts clients.
  std::string number;
  const auto deadline = Clock::now() + timeout;
  // The number may arrive in pieces, so only the line feed shows that it is complete.
  while (number.find('\n') == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{fds[0], POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char buf[32];
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    // A 0 means that Xvfb ended without finishing its line. This shows at once because the parent
    // has closed its own copy of the write end.
    if (n <= 0) break;
    number.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    stop();
    return false;
  }
  // "99" and a line feed become ":99", the form DISPLAY expects.
  display_ = ":" + number.substr(0, number.find('\n'));

  if (withWindowManager) {
    const std::string openbox = FindOnPath("openbox");
    if (openbox.empty()) return true;  // a bare server still serves
    auto env = CurrentEnvironment();
    env["DISPLAY"] = display_;
    windowManager_ = Spawn(openbox, {openbox}, env, SpawnOptions{});
    // Wait until the manager has announced itself on the root window (bounded).
    const std::string xprop = FindOnPath("xprop");
    if (windowManager_ > 0 && !xprop.empty()) {
      TempDir probeDir;
      // Uses what is left of the deadline that also covered the server's start. If it passes,
      // start() still returns true, so a caller cannot take the manager's readiness as given.
      while (Clock::now() < deadline) {
        SpawnOptions probe;
        probe.standardOutput = probeDir.file("out");
        const pid_t p = Spawn(xprop, {xprop, "-root", "_NET_SUPPORTING_WM_CHECK"}, env, probe);
        if (p > 0 && WaitBounded(p, std::chrono::seconds(5)).value_or(-1) == 0 &&
            ReadFileBytes(probeDir.file("out")).find("window id") != std::string::npos)
          break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
  }
  return true;
}

void XvfbSession::stop() {
  // The window manager is a client of the server, so it is stopped while its display still exists.
  if (windowManager_ > 0) StopProcess(windowManager_, std::chrono::seconds(5));
  windowManager_ = -1;
  if (server_ > 0) StopProcess(server_, std::chrono::seconds(5));
  server_ = -1;
  display_.clear();
}

bool XvfbSession::haveXdotool() {
  return !FindOnPath("xdotool").empty();
}

// Returns the window ids, one per line. An empty result may mean no match, no xdotool, no display
// or a search that took over 30 seconds, and callers cannot tell these apart.
std::string XvfbSession::search(const std::vector<std::string>& options,
                                const std::string& titlePattern) {
  const std::string xdotool = FindOnPath("xdotool");
  if (xdotool.empty() || display_.empty()) return {};
  std::vector<std::string> args{xdotool, "search"};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"--name", titlePattern});
  auto env = CurrentEnvironment();
  env["DISPLAY"] = display_;
  TempDir out;
  SpawnOptions spawn;
  spawn.standardOutput = out.file("ids");
  const pid_t p = Spawn(xdotool, args, env, spawn);
  if (p <= 0) return {};
  if (!WaitBounded(p, std::chrono::seconds(30))) {
    StopProcess(p, std::chrono::seconds(1));
    return {};
  }
  return ReadFileBytes(out.file("ids"));
}

std::string XvfbSession::waitForVisibleWindow(const std::string& titlePattern,
                                              std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    std::string ids = search({"--onlyvisible"}, titlePattern);
    while (!ids.empty() && ids.back() == '\n') ids.pop_back();
    // Takes the last id of several: "12" and "34" on two lines give "34". With a single id rfind
    // returns npos, and adding 1 wraps to 0, so the whole string is returned.
    if (!ids.empty()) return ids.substr(ids.rfind('\n') + 1);
    if (Clock::now() >= deadline) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

bool XvfbSession::hasWindow(const std::string& titlePattern) {
  // Searches without the visibility filter, so hidden windows count here although
  // waitForVisibleWindow() passes over them.
  return !search({}, titlePattern).empty();
}

// The daemon borrows Program's process handling. Its constructor still copies the named binary, so
// JOTPIN2_BIN must be set here too or it throws.
SessionBus::SessionBus() : daemon_("JOTPIN2_BIN", "jotpin2") {}

bool SessionBus::start() {
  const std::string path = FindOnPath("dbus-daemon");
  if (path.empty()) return false;
  daemon_.runInstead({path, "--session", "--nofork", "--print-address=1"});
  if (!daemon_.start()) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline && daemon_.running()) {
    const std::string out = daemon_.standardOutput();
    // Waits for the line feed so that a half-written address is not taken. The rest of the line is
    // kept whole as the address.
    if (const auto end = out.find('\n'); end != std::string::npos) {
      address_ = out.substr(0, end);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Nothing is stopped on this path; a daemon that still runs is ended by the destructor of
  // daemon_.
  return false;
}

// Qt Test's -functions option prints the test names without running them, so a caller can use this
// to skip costly preparation.
bool ListingTestFunctions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "-functions") return true;
  return false;
}

bool WritePortSettings(const std::string& profile, unsigned short port,
                       const std::vector<std::pair<std::string, std::string>>& settings) {
  // Each port has a section of its own: port 5000 gives "Jotpin/2_5000". Writing stops at the
  // first failure, and the settings written before it stay in the profile.
  const std::string section = "Jotpin/2_" + std::to_string(port);
  for (const auto& [key, value] : settings)
    if (WriteIniString(section, key, value, profile) != 0) return false;
  return true;
}
