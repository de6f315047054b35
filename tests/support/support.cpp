#include "support/support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "network/messages.h"

Mailbox::Mailbox(std::function<void(const PostedMessage&)> handler) : handler_(std::move(handler)) {
  hwnd_ = WinRegisterTarget(this);
}

Mailbox::~Mailbox() {
  close();
}

void Mailbox::close() {
  HWND h = 0;
  {
    std::lock_guard lock(mutex_);
    h = hwnd_;
  }
  if (h != 0) WinUnregisterTarget(h);
}

void Mailbox::deliver(ULONG msg, MPARAM mp1, MPARAM mp2) {
  PostedMessage m{msg, mp1, mp2};
  if (handler_) handler_(m);
  {
    std::lock_guard lock(mutex_);
    messages_.push_back(m);
  }
  cv_.notify_all();
}

std::vector<PostedMessage> Mailbox::messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

bool Mailbox::waitFor(const std::function<bool(const std::vector<PostedMessage>&)>& pred,
                      std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return cv_.wait_for(lock, timeout, [&] { return pred(messages_); });
}

bool Mailbox::waitForCount(ULONG msg, std::size_t count, std::chrono::milliseconds timeout) {
  return waitFor(
      [&](const std::vector<PostedMessage>& all) {
        std::size_t n = 0;
        for (const auto& m : all) n += (m.msg == msg);
        return n >= count;
      },
      timeout);
}

std::vector<ULONG> Mailbox::statusCodes() const {
  std::vector<ULONG> codes;
  for (const auto& m : messages())
    if (m.msg == UM_STATUS) codes.push_back(static_cast<ULONG>(m.mp1));
  return codes;
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "jotpin-test-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

namespace {

// The ports the kernel hands to sockets bound to port 0 and to connecting sockets.
std::pair<int, int> LocalPortRange() {
  int low = 32768, high = 60999;
  std::ifstream in("/proc/sys/net/ipv4/ip_local_port_range");
  in >> low >> high;
  return {low, high};
}

// True when a listening socket could take the port on every address right now. No
// SO_REUSEADDR, so a connection of an earlier user still in TIME_WAIT also counts as taken.
bool Bindable(unsigned short port) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  a.sin_port = htons(port);
  const bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return ok;
}

// The locks pile up in a process that runs many tests; numbered high, they leave the low numbers
// to a test that lowers the descriptor limit (which bounds the numbers, not the count).
int OutOfTheWay(int fd) {
  rlimit lim{};
  if (::getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_cur < 1024) return fd;
  const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, static_cast<int>(lim.rlim_cur / 2));
  if (high < 0) return fd;
  ::close(fd);  // the lock belongs to the open file, which the copy keeps
  return high;
}

// Takes the lock file of the port, shared by every test process on the machine (other build
// folders included); the lock lasts as long as the descriptor. -1 when another holds it.
int LockPort(const std::string& folder, unsigned short port) {
  const std::string path = folder + "/" + std::to_string(port);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  ::fchmod(fd, 0666);  // another user's test process may want it later
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return OutOfTheWay(fd);
}

}  // namespace

unsigned short FreeLoopbackPort() {
  // Below the kernel's local range, no client socket can take the port between this call and
  // the program's bind; the lock keeps other test processes off it until this one ends.
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  const auto [low, high] = LocalPortRange();
  int first = std::max(1024, low - 10000), last = low - 1;
  if (last - first < 1000) first = high + 1, last = 65535;
  const std::string folder = "/tmp/jotpin-test-ports";
  if (::mkdir(folder.c_str(), 01777) == 0) ::chmod(folder.c_str(), 01777);
  const int count = last - first + 1;
  const int start = static_cast<int>(std::random_device{}() % static_cast<unsigned>(count));
  for (int i = 0; i < count; ++i) {
    const auto port = static_cast<unsigned short>(first + (start + i) % count);
    const int fd = LockPort(folder, port);
    if (fd < 0) continue;
    if (Bindable(port)) return port;  // the descriptor stays open for the rest of the process
    ::close(fd);
  }
  throw std::runtime_error("no free loopback port");
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool WaitForFileText(const std::string& path, const std::string& text,
                     std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (ReadFileBytes(path).find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  if (getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
  previous_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = saved_;
  limit.rlim_cur = bytes;
  ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  if (!ok_) std::signal(SIGXFSZ, previous_);
}

FileSizeLimit::~FileSizeLimit() {
  lift();
}

void FileSizeLimit::lift() {
  if (lifted_ || !ok_) return;
  setrlimit(RLIMIT_FSIZE, &saved_);
  std::signal(SIGXFSZ, previous_);
  lifted_ = true;
}
