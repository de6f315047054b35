#include "support/support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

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

unsigned short FreeLoopbackPort() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    if (s >= 0) ::close(s);
    throw std::runtime_error("no free loopback port");
  }
  ::close(s);
  return ntohs(a.sin_port);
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

std::string NoteWire(std::string_view name, std::string_view text) {
  char length[16];
  std::string wire;
  std::snprintf(length, sizeof length, "%04d", static_cast<int>(name.size()));
  wire += length;
  wire += name;
  std::snprintf(length, sizeof length, "%04d", static_cast<int>(text.size()));
  wire += length;
  wire += text;
  return wire;
}
