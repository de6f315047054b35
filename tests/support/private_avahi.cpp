/*
 * Sets up a private network and mount namespace and runs a D-Bus system bus and an avahi-daemon
 * inside it. The steps build on each other: enter() first, then startBus(), which puts the bus
 * address into the environment, then startDaemon(), whose child inherits that address. Each step
 * returns an empty string on success or the reason it failed. Both servers write to files in the
 * temporary directory, and those files are polled to learn when they are ready.
 */
#include "support/private_avahi.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "support/program.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kRunDir = "/run/avahi-daemon";

// PATH wins; the fixed directories are tried after it because system daemons often live in sbin,
// which may not be on PATH. Empty when none of them has the tool.
std::string Found(const std::string& name) {
  std::string path = FindOnPath(name);
  for (const char* dir : {"/usr/sbin/", "/sbin/", "/usr/bin/"})
    if (path.empty() && access((std::string(dir) + name).c_str(), X_OK) == 0) path = dir + name;
  return path;
}

// Starts `args` with standard output and error going to `out`; its process id, or -1.
pid_t StartWithOutput(const std::vector<std::string>& args, const std::string& out) {
  std::vector<char*> argv;
  // execv takes non-const pointers but leaves the strings alone. They point into `args`, which
  // must outlive the call, and are gathered before fork so that the child need not allocate.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Close-on-exec drops this descriptor in the new program, while the copies dup2 makes at 1 and 2
  // do not carry the flag and stay open.
  const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fd, 1);
    dup2(fd, 2);
    const int in = ::open("/dev/null", O_RDONLY);
    if (in >= 0) dup2(in, 0);
    execv(argv[0], argv.data());
    // _exit leaves out the exit handlers and stdio buffers that the child copied from the test
    // process.
    _exit(127);
  }
  ::close(fd);
  return pid;
}

// Asks with SIGTERM, allows 10 seconds, then uses SIGKILL, and collects the child so that no
// zombie remains. The caller's id becomes -1, which turns a second call into a no-op.
void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  pid = -1;
}

// Polls the file until it holds `part`, the process ends or the bound passes.
bool WaitForOutput(pid_t pid, const std::string& file, const std::string& part,
                   std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // The text is looked for before the process is checked, so output from a process that has just
    // ended still counts.
    if (ReadFileBytes(file).find(part) != std::string::npos) return true;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return false;
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// To be called right after the failing call, since later calls may overwrite errno.
std::string Errno(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

}  // namespace

PrivateAvahi::~PrivateAvahi() {
  // The daemon is a client of the bus, so it goes first.
  Stop(daemon_);
  Stop(bus_);
}

std::string PrivateAvahi::enter() {
  // The tools and the user are checked before unshare, because nothing here moves the process back
  // once it has changed namespaces.
  if (Found("avahi-daemon").empty()) return "avahi-daemon is not installed";
  if (Found("dbus-daemon").empty()) return "dbus-daemon is not installed";
  if (geteuid() != 0) return "a private network namespace needs root";
  // Linux applies this to the calling thread; threads and children created later inherit it, but
  // threads already running stay outside.
  if (unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) return Errno("unshare");
  // Nothing mounted here reaches the rest of the system.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return Errno("private mounts");
  // The socket carries no traffic; it is the handle that the interface requests need. Loopback
  // starts out down in a new network namespace.
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return Errno("socket");
  ifreq ifr{};
  std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
  // The current flags are read first so that the two new bits are added to them instead of
  // replacing them.
  const bool up = ioctl(s, SIOCGIFFLAGS, &ifr) == 0 &&
                  (ifr.ifr_flags |= IFF_UP | IFF_MULTICAST, ioctl(s, SIOCSIFFLAGS, &ifr) == 0);
  // The text is built before the close, which could change errno.
  const std::string why = up ? "" : Errno("loopback up");
  ::close(s);
  if (!why.empty()) return why;
  // The daemon's pid file and socket, apart from any daemon of the machine itself.
  mkdir(kRunDir, 0755);
  // The mount hides the machine's own directory in this namespace only, which is why the mounts
  // were made private first.
  if (mount("tmpfs", kRunDir, "tmpfs", 0, "mode=0755") != 0)
    return Errno(std::string("mount ") + kRunDir);
  return {};
}

std::string PrivateAvahi::startBus() {
  const std::string socket = dir_.file("system_bus");
  // The open policy lets the daemon claim its name on this bus without the policy files of an
  // installed system bus.
  WriteFileBytes(
      dir_.file("bus.conf"),
      "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
      "<busconfig>\n  <type>system</type>\n  <listen>unix:path=" +
          socket +
          "</listen>\n  <auth>EXTERNAL</auth>\n"
          "  <policy context=\"default\">\n    <allow user=\"*\"/>\n"
          "    <allow own=\"*\"/>\n    <allow send_destination=\"*\"/>\n"
          "    <allow receive_sender=\"*\"/>\n  </policy>\n</busconfig>\n");
  const std::string out = dir_.file("bus.out");
  // With --nofork the server keeps the process id that was forked here, the one Stop() signals.
  bus_ = StartWithOutput({Found("dbus-daemon"), "--nofork", "--print-address=1",
                          "--config-file=" + dir_.file("bus.conf")},
                         out);
  if (bus_ < 0) return "dbus-daemon did not start";
  // It prints its address once it listens.
  if (!WaitForOutput(bus_, out, "unix:", std::chrono::seconds(30)))
    return "dbus-daemon did not start: " + ReadFileBytes(out);
  // Changes this process's own environment, which execv hands to the children started from now on.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
  return {};
}

std::string PrivateAvahi::startDaemon(std::chrono::milliseconds timeout) {
  // Limits the daemon to loopback and allows bursts of 1000 packets per 1000000 microseconds, that
  // is, per second.
  WriteFileBytes(dir_.file("avahi-daemon.conf"),
                 "[server]\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=lo\nenable-dbus=yes\n"
                 "ratelimit-interval-usec=1000000\nratelimit-burst=1000\n"
                 "[wide-area]\nenable-wide-area=yes\n"
                 "[publish]\npublish-hinfo=no\npublish-workstation=no\n");
  const std::string out = dir_.file("avahi.out");
  daemon_ = StartWithOutput({Found("avahi-daemon"), "--no-drop-root", "--no-chroot", "--no-rlimits",
                             "-f", dir_.file("avahi-daemon.conf")},
                            out);
  if (daemon_ < 0) return "avahi-daemon did not start";
  if (!WaitForOutput(daemon_, out, "Server startup complete", timeout))
    return "avahi-daemon did not start: " + ReadFileBytes(out);
  return {};
}

void PrivateAvahi::stopDaemon() {
  // The bus keeps running and daemon_ becomes -1, so startDaemon() can be called again; that
  // truncates avahi.out, and daemonOutput() then shows just the newer run.
  Stop(daemon_);
}

std::string PrivateAvahi::daemonOutput() const {
  return ReadFileBytes(dir_.file("avahi.out"));
}
