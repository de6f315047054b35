#include "network/socket_io.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

bool WaitForSocket(int fd, short events, ULONG timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{fd, events, 0};
    const int rc = ::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
    if (rc > 0) return true;  // ready, or closed / in error: the next call tells which
    if (rc == 0) return false;
    if (errno != EINTR) return false;
  }
}

namespace {

timeval AsTimeval(ULONG ms) {
  // A zero time-out means "wait for ever" to the socket: the shortest wait instead.
  if (ms == 0) return timeval{0, 1};
  return timeval{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>(ms % 1000 * 1000)};
}

}  // namespace

bool SetSocketTimeout(int fd, int option, ULONG timeoutMs) {
  const timeval limit = AsTimeval(timeoutMs);
  return ::setsockopt(fd, SOL_SOCKET, option, &limit, sizeof limit) == 0;
}

int ConnectWithin(int fd, const sockaddr_in& address, ULONG timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  // A blocking connect bounded by the send time-out: no mode switches and no poll of its own.
  if (!SetSocketTimeout(fd, SO_SNDTIMEO, timeoutMs)) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return 0;
  int err = errno;
  if (err == EINPROGRESS) {
    err = ETIMEDOUT;  // the bound ran out
  } else if (err == EINTR) {
    // A signal cut the wait short: the attempt goes on, waited for within what is left.
    const auto spent =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    const ULONG left = spent < timeoutMs ? timeoutMs - static_cast<ULONG>(spent) : 0;
    err = ETIMEDOUT;
    if (WaitForSocket(fd, POLLOUT, left)) {
      socklen_t len = sizeof err;
      if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
    }
  }
  if (err == 0) return 0;
  errno = err;
  return -1;
}

int PortBindError(ULONG port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return errno;
  // As the receive service binds: lingering connections of a last run are no obstacle.
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  const int rc = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  const int error = rc == 0 ? 0 : errno;
  ::close(fd);
  return error;
}
