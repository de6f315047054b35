#include "network/socket_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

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

int ConnectWithin(int fd, const sockaddr_in& address, ULONG timeoutMs) {
  const int flags = ::fcntl(fd, F_GETFL, 0);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return -1;
  int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  int err = rc == 0 ? 0 : errno;
  if (rc != 0 && err == EINPROGRESS) {
    if (WaitForSocket(fd, POLLOUT, timeoutMs)) {
      socklen_t len = sizeof err;
      if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
    } else {
      err = ETIMEDOUT;
    }
  }
  ::fcntl(fd, F_SETFL, flags);
  if (err == 0) return 0;
  errno = err;
  return -1;
}
