/*
 * Resolves a profile's name to the file a write replaces, judges whether that file may be used,
 * and makes writers take turns through a lock file beside it. The names of the lock and of the
 * temporary copies come from the resolved target, so programs that reach one profile by a link and
 * by its own path meet at the same lock. Removing leftover copies takes that lock before it scans
 * the folder.
 */
#include "foundation/profile_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <thread>

#include "foundation/profile_failure.h"
#include "platform/file_trust.h"

// Long enough for any write of a sane profile by another copy of the program, short enough
// that a copy that hangs while holding the lock holds up a save for little time.
std::atomic<ULONG> gProfileLockWaitMs{5000};

namespace {

constexpr auto kFirstPause = std::chrono::milliseconds(1);
constexpr auto kLongestPause = std::chrono::milliseconds(25);

constexpr std::string_view kCopyMark = ".tmp";

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// A plain file, a missing one, a distrusted link and a link that leads nowhere all come back as
// the name given.
std::string ProfileTarget(const std::string& fileName) {
  struct stat st {};
  if (::lstat(fileName.c_str(), &st) == 0 && S_ISLNK(st.st_mode) &&
      DistrustedLink(fileName).empty()) {
    char resolved[PATH_MAX];
    if (::realpath(fileName.c_str(), resolved) != nullptr) return resolved;
  }
  return fileName;
}

std::string ProfileRefusal(const std::string& fileName) {
  if (std::string why = DistrustedLink(fileName); !why.empty()) return why;
  // Not blocking, so a pipe without a writer cannot hold up the check.
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};  // nothing there yet (or unreadable, which its reader says)
  std::string why = DistrustedFile(fd);
  ::close(fd);
  return why;
}

ProfileLock::ProfileLock(const std::string& fileName) {
  const std::string path = ProfileTarget(fileName) + ".lock";
  // A symbolic link in the lock's place fails with ELOOP instead of being followed. The lock file
  // stays after release: if it were unlinked, two writers could hold locks on different files of
  // the same name.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd_ < 0) {
    error_ = errno;
    if (error_ == ELOOP) ReportRefusedFile(path, "is a symbolic link");
    return;
  }
  // Another user's lock file could be held by that user for ever.
  if (const std::string why = DistrustedFile(fd_); !why.empty()) {
    ReportRefusedFile(path, why);
    ::close(fd_);
    fd_ = -1;
    error_ = EPERM;
    return;
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(gProfileLockWaitMs.load());
  auto pause = kFirstPause;
  // The lock is tried before the deadline is looked at, so a wait of 0 still gets one attempt.
  // Only a held lock or an interrupting signal is retried; other errors end the wait at once.
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    error_ = errno;
    if ((error_ != EWOULDBLOCK && error_ != EINTR) ||
        std::chrono::steady_clock::now() >= deadline) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
    std::this_thread::sleep_for(pause);
    // The pauses run 1, 2, 4, 8, 16, then 25 ms.
    pause = std::min(pause * 2, kLongestPause);
  }
  error_ = 0;
}

ProfileLock::~ProfileLock() {
  if (fd_ >= 0) ::close(fd_);  // also releases the lock
}

std::string ProfileCopyName(const std::string& target, long pid, unsigned n) {
  return target + std::string(kCopyMark) + std::to_string(pid) + "." + std::to_string(n);
}

bool IsProfileCopyName(std::string_view targetName, std::string_view name) {
  if (name.size() <= targetName.size() + kCopyMark.size()) return false;
  if (name.substr(0, targetName.size()) != targetName) return false;
  name.remove_prefix(targetName.size());
  if (name.substr(0, kCopyMark.size()) != kCopyMark) return false;
  name.remove_prefix(kCopyMark.size());
  const std::size_t dot = name.find('.');
  // For "a.ini", the name "a.ini.tmp12.3" passes. "a.ini.tmp12" has no dot, and "a.ini.tmp12.3.4"
  // fails because "3.4" is not all digits.
  return dot != std::string_view::npos && AllDigits(name.substr(0, dot)) &&
         AllDigits(name.substr(dot + 1));
}

int RemoveStaleProfileCopies(const std::string& fileName) {
  const std::string target = ProfileTarget(fileName);
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string targetName = slash == std::string::npos ? target : target.substr(slash + 1);
  ProfileLock lock(fileName);
  // Without the lock a copy may belong to a running write, so nothing is removed.
  if (!lock.held()) return 0;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  const int dirFd = ::dirfd(dir);
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsProfileCopyName(targetName, entry->d_name)) continue;
    struct stat st {};
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    if (::unlinkat(dirFd, entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}
