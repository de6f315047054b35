#include "foundation/profile_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include "foundation/log.h"
#include "foundation/profile.h"
#include "foundation/profile_failure.h"
#include "foundation/profile_files.h"

namespace profile_internal {

namespace {

// A profile is a few kilobytes; a file far larger is not one, and is not read into memory.
constexpr off_t kMaxProfileBytes = off_t{16} << 20;

// Says once, for each file and reason in turn, why a profile is not read.
void LogRefused(const std::string& fileName, const char* why) {
  static std::string sLast;
  std::string now = fileName + '\n' + why;
  if (now == sLast) return;
  sLast = std::move(now);
  MsgLogf("Profile %s %s - not read, defaults used", fileName.c_str(), why);
}

std::function<bool(std::string_view)> sFaultHook;

bool StepFails(std::string_view step) {
  if (sFaultHook && !sFaultHook(step)) {
    errno = EIO;
    return true;
  }
  return false;
}

std::int32_t Failure() {
  return errno > 0 ? -errno : -1;
}

bool WriteAll(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// A new file beside `target` that no one else has; created with `mode` less the umask.
int CreateTemporary(const std::string& target, mode_t mode, std::string& temp) {
  static std::atomic<unsigned> sCounter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = ProfileCopyName(target, ::getpid(), sCounter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool EndsWithLineFeed(std::string_view piece) {
  return !piece.empty() && piece.back() == '\n';
}

void DecodeLineEnds(std::string& bytes) {
  char* const p = bytes.data();
  const std::size_t n = bytes.size();
  std::size_t out = 0;
  std::size_t i = 0;
  while (i < n) {
    const void* found = std::memchr(p + i, '\r', n - i);
    const std::size_t cr =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - p) : n;
    if (out != i) std::memmove(p + out, p + i, cr - i);
    out += cr - i;
    i = cr;
    if (i == n) break;
    if (i + 1 < n && p[i + 1] == '\n') {
      ++i;  // the line feed is copied with the next run
    } else {
      p[out++] = '\r';
      ++i;
    }
  }
  bytes.resize(out);
}

std::string EncodeLineEnds(const Lines& lines) {
  std::size_t size = 0;
  for (std::string_view piece : lines) size += piece.size() + 1;
  std::string bytes;
  bytes.resize(size);
  char* out = bytes.data();
  for (std::string_view piece : lines) {
    for (;;) {
      const std::size_t lf = piece.find('\n');
      const std::size_t run = lf == std::string_view::npos ? piece.size() : lf;
      std::memcpy(out, piece.data(), run);
      out += run;
      if (lf == std::string_view::npos) break;
      *out++ = '\r';
      *out++ = '\n';
      piece.remove_prefix(lf + 1);
    }
  }
  bytes.resize(static_cast<std::size_t>(out - bytes.data()));
  return bytes;
}

// Only a regular file of at most kMaxProfileBytes is read: anything else (a device, a pipe, a
// folder) is unreadable, so its contents are never taken and no write replaces it.
int LoadLines(const std::string& fileName, Lines& lines) {
  if (const std::string why = ProfileRefusal(fileName); !why.empty()) {
    LogRefused(fileName, why.c_str());
    ReportRefusedFile(fileName, why, RefusalTold::kNoticeOnly);
    return EPERM;
  }
  // Not blocking: opening a pipe must not wait for a writer.
  int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  std::string& bytes = lines.fileText();
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    LogRefused(fileName, "is not a regular file");
    return EINVAL;
  }
  if (st.st_size > kMaxProfileBytes) {
    ::close(fd);
    LogRefused(fileName, "is larger than 16 MiB");
    return EFBIG;
  }
  // Room for the whole file and one byte more, so the end is seen without growing.
  std::size_t room = static_cast<std::size_t>(st.st_size) + 1;
  bytes.resize(room);
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      // The file grew while being read.
      if (got >= static_cast<std::size_t>(kMaxProfileBytes)) {
        ::close(fd);
        bytes.clear();
        LogRefused(fileName, "is larger than 16 MiB");
        return EFBIG;
      }
      bytes.resize(std::min(bytes.size() * 2, static_cast<std::size_t>(kMaxProfileBytes) + 1));
    }
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      bytes.clear();
      return err;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  DecodeLineEnds(bytes);
  SplitPieces(bytes, [&](std::string_view piece) { lines.add(piece); });
  return 0;
}

std::int32_t ReplaceFile(const std::string& fileName, const std::string& bytes) {
  // Another user's file, or the file another user's link names, is never rewritten.
  if (const std::string why = ProfileRefusal(fileName); !why.empty()) {
    ReportRefusedFile(fileName, why);
    errno = EPERM;
    return Failure();
  }
  // Replace the file a link names, not the link.
  const std::string target = ProfileTarget(fileName);
  // A new profile gets the usual mode for new files (the umask applies); a rewritten one keeps
  // its own.
  bool exists = false;
  mode_t mode = 0666;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    exists = true;
    mode = st.st_mode & 07777;
  }

  std::string temp;
  if (StepFails("create")) return Failure();
  int fd = CreateTemporary(target, exists ? (mode & 0600) : mode, temp);
  if (fd < 0) return Failure();
  auto abandon = [&] {
    std::int32_t code = Failure();
    ::close(fd);
    ::unlink(temp.c_str());
    return code;
  };
  if (exists) ::fchmod(fd, mode);
  if (StepFails("write") || !WriteAll(fd, bytes)) return abandon();
  if (StepFails("sync") || ::fsync(fd) != 0) return abandon();
  if (::close(fd) != 0) {
    std::int32_t code = Failure();
    ::unlink(temp.c_str());
    return code;
  }
  if (StepFails("rename") || ::rename(temp.c_str(), target.c_str()) != 0) {
    std::int32_t code = Failure();
    ::unlink(temp.c_str());
    return code;
  }
  // Make the new name itself durable; the contents are already on disk either way.
  std::size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return 0;
}

}  // namespace profile_internal

void SetProfileFaultHook(std::function<bool(std::string_view step)> hook) {
  profile_internal::sFaultHook = std::move(hook);
}
