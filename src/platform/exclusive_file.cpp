#include "platform/exclusive_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include "platform/control.h"
#include "platform/file_trust.h"

namespace {
constexpr int kAttempts = 3;
constexpr ULONG kRetryMs = 100;

// One attempt: open and take the lock, or leave nothing open (errno says why). A file that
// exists keeps its mode.
int OpenLocked(const std::string& path, std::string& refusal) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    if (errno == ELOOP) refusal = "is a symbolic link";
    return -1;
  }
  refusal = DistrustedFile(fd);
  if (!refusal.empty()) {
    ::close(fd);
    errno = EPERM;
    return -1;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}
}  // namespace

ExclusiveFile::ExclusiveFile(const std::string& path) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0) DosSleep(kRetryMs);
    fd_ = OpenLocked(path, refusal_);
    if (fd_ >= 0) return;
    error_ = errno;
    if (!refusal_.empty()) return;  // trying again changes nothing
  }
}

ExclusiveFile::~ExclusiveFile() {
  if (fd_ >= 0) ::close(fd_);  // also releases the lock
}

bool ExclusiveFile::append(std::string_view bytes) {
  if (fd_ < 0) return false;
  const off_t start = ::lseek(fd_, 0, SEEK_END);
  if (start < 0) {
    error_ = errno;
    return false;
  }
  // A write past the file-size limit would stop part way: refuse it before the first byte, so
  // that not even a reader in between sees part of the record.
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<rlim_t>(start) + bytes.size() > limit.rlim_cur) {
    error_ = EFBIG;
    return false;
  }
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A full disk or a file-size limit: take back what did get written.
      error_ = n < 0 ? errno : EIO;
      if (left != bytes.size()) (void)!::ftruncate(fd_, start);
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}
