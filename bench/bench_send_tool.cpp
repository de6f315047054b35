// One note to 500 listeners on loopback: through jotpin2-send (a whole run of the program,
// start-up included) against a bare sender loop with the same parallelism (connect, write,
// read the answer, close), in the same run and against the same listeners.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "network/note_wire.h"
#include "support/program.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kListeners = 500;
constexpr int kWidths[] = {16, 64};  // parallel connections, both sides alike
constexpr int kRounds = 9;           // alternating, so that drift of the machine hits both alike
const std::string kNote = NoteWire("Bench", "backup failed on host7");

// 500 listening sockets on 127.0.0.1 served by one poll loop: each connection is read until
// its note is complete (or the peer stops writing), answered "OK\r\n" and closed.
class Listeners {
 public:
  Listeners() {
    for (int i = 0; i < kListeners; ++i) {
      const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      socklen_t len = sizeof a;
      if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
          ::listen(s, 64) != 0 || ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        std::perror("listener");
        std::exit(1);
      }
      listening_.push_back(s);
      ports_.push_back(ntohs(a.sin_port));
    }
    if (::pipe2(stop_, O_CLOEXEC) != 0) std::exit(1);
    thread_ = std::thread([this] { serve(); });
  }
  ~Listeners() {
    const char c = 0;
    if (::write(stop_[1], &c, 1) != 1) std::perror("stop");
    thread_.join();
    for (const int s : listening_) ::close(s);
    ::close(stop_[0]);
    ::close(stop_[1]);
  }
  const std::vector<unsigned short>& ports() const { return ports_; }
  long answered() const { return answered_.load(); }

 private:
  void serve() {
    std::map<int, std::string> open;  // connection -> bytes so far
    for (;;) {
      std::vector<pollfd> fds{{stop_[0], POLLIN, 0}};
      for (const int s : listening_) fds.push_back({s, POLLIN, 0});
      for (const auto& [c, bytes] : open) fds.push_back({c, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), -1) < 0) continue;
      if (fds[0].revents != 0) break;
      for (std::size_t i = 1; i < fds.size(); ++i) {
        if (fds[i].revents == 0) continue;
        if (i <= listening_.size()) {
          for (;;) {
            const int c = ::accept4(fds[i].fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (c < 0) break;
            open[c];
          }
          continue;
        }
        const int c = fds[i].fd;
        char buf[4096];
        const ssize_t n = ::recv(c, buf, sizeof buf, 0);
        std::string& bytes = open[c];
        if (n > 0) bytes.append(buf, static_cast<std::size_t>(n));
        if (n > 0 && !Complete(bytes)) continue;
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        ::send(c, "OK\r\n", 4, MSG_NOSIGNAL);
        ::close(c);
        open.erase(c);
        ++answered_;
      }
    }
    for (const auto& [c, bytes] : open) ::close(c);
  }
  // Complete once both lengths are in and the text has arrived.
  static bool Complete(const std::string& b) {
    const std::size_t whole = AnnouncedNoteBytes(b.data(), b.size());
    return whole != 0 && b.size() >= whole;
  }

  std::vector<int> listening_;
  std::vector<unsigned short> ports_;
  int stop_[2] = {-1, -1};
  std::atomic<long> answered_{0};
  std::thread thread_;
};

// One note to one port: connect, write, read the answer until the peer closes, close.
bool BareSend(unsigned short port) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  bool ok =
      ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::send(s, kNote.data(), kNote.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(kNote.size());
  std::string answer;
  char buf[4096];
  for (ssize_t n; ok && (n = ::recv(s, buf, sizeof buf, 0)) > 0;)
    answer.append(buf, static_cast<std::size_t>(n));
  ::close(s);
  return ok && answer.compare(0, 2, "OK") == 0;
}

// The bare loop: `jobs` threads take the ports one after another. Seconds, and the count sent.
double BareLoop(const std::vector<unsigned short>& ports, int jobs, int& sent) {
  std::atomic<std::size_t> next{0};
  std::atomic<int> ok{0};
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (int t = 0; t < jobs; ++t) {
    threads.emplace_back([&] {
      for (std::size_t i; (i = next++) < ports.size();) ok += BareSend(ports[i]);
    });
  }
  for (std::thread& t : threads) t.join();
  sent = ok.load();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// One run of jotpin2-send to every port; seconds, and its exit code.
double ToolRun(const std::string& tool, const std::string& profile,
               const std::vector<unsigned short>& ports, int jobs, int& exitCode) {
  std::vector<std::string> args{tool, "-i",    profile, "-q",
                                "-n", "Bench", "-j",    std::to_string(jobs)};
  for (const unsigned short p : ports) args.push_back("127.0.0.1:" + std::to_string(p));
  args.insert(args.end(), {"--", "backup failed on host7"});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  const auto start = Clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
    std::perror("posix_spawn");
    std::exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return seconds;
}

std::string ToolPath() {
  if (const char* set = std::getenv("JOTPIN2_SEND_BIN")) return set;
  // Built at the top of the build folder, one above this benchmark.
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
          "jotpin2-send")
      .string();
}

}  // namespace

int main() {
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, 4096));
  setrlimit(RLIMIT_NOFILE, &files);

  const std::string tool = ToolPath();
  if (access(tool.c_str(), X_OK) != 0) {
    std::printf("bench_send_tool: %s not built, skipped\n", tool.c_str());
    return 0;
  }
  TempDir dir;
  // The debug and note logs off, as a script would run it for speed.
  WriteFileBytes(dir.file("bench.ini"), "[Jotpin/2]\r\n  LogJotpin=No\r\n  DebugLog=No\r\n");

  Listeners listeners;
  for (const int jobs : kWidths) {
    // A first round of each, untimed: the program's files in the page cache, the listeners'
    // and the system's tables grown.
    {
      int sent = 0, exitCode = -1;
      BareLoop(listeners.ports(), jobs, sent);
      ToolRun(tool, dir.file("bench.ini"), listeners.ports(), jobs, exitCode);
    }
    std::vector<double> bare;
    std::vector<double> viaTool;
    for (int round = 0; round < kRounds; ++round) {
      int sent = 0;
      bare.push_back(BareLoop(listeners.ports(), jobs, sent));
      int exitCode = -1;
      viaTool.push_back(ToolRun(tool, dir.file("bench.ini"), listeners.ports(), jobs, exitCode));
      if (sent != kListeners || exitCode != 0) {
        std::printf("bench_send_tool: round %d failed (bare sent %d of %d, jotpin2-send exit %d)\n",
                    round, sent, kListeners, exitCode);
        return 1;
      }
    }
    std::sort(bare.begin(), bare.end());
    std::sort(viaTool.begin(), viaTool.end());
    const double bareMedian = bare[kRounds / 2];
    const double toolMedian = viaTool[kRounds / 2];
    std::printf("bench_send_tool: one note to %d listeners on loopback, %d at once, %d rounds\n",
                kListeners, jobs, kRounds);
    std::printf("  bare sender loop:  median %7.1f ms (best %7.1f ms)\n", bareMedian * 1000,
                bare.front() * 1000);
    std::printf("  jotpin2-send:      median %7.1f ms (best %7.1f ms), whole run of the program\n",
                toolMedian * 1000, viaTool.front() * 1000);
    std::printf("  ratio jotpin2-send / bare: %.2f (goal: at most 1.5)\n", toolMedian / bareMedian);
  }
  std::printf("  notes answered by the listeners: %ld (the first rounds' included)\n",
              listeners.answered());
  return 0;
}
