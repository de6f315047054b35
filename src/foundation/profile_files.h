#pragma once
// The files beside a profile: the lock file that lets one writer at a time replace it, and the
// temporary copies a write makes before it renames one over the profile.
#include <atomic>
#include <string>
#include <string_view>

#include "platform/types.h"

// The file a write replaces: the profile itself, or the file its symbolic link names.
std::string ProfileTarget(const std::string& fileName);
// Why the profile at fileName is not used (read, replaced or locked): a link made by another
// user, or an existing file that is not this user's own (platform/file_trust.h). "" when it may
// be, or does not exist yet. A user's own link to a profile elsewhere is used.
std::string ProfileRefusal(const std::string& fileName);

// An advisory lock on "<target>.lock", held from construction to destruction. Every
// read-modify-replace of the profile holds it, so two programs sharing a profile take turns
// and neither undoes the other's write. The profile itself cannot carry the lock: it is
// replaced by rename. A lock held elsewhere is waited for, up to a few seconds.
// How long a ProfileLock waits for another writer's lock, in milliseconds.
extern std::atomic<ULONG> gProfileLockWaitMs;  // 5000

class ProfileLock {
 public:
  explicit ProfileLock(const std::string& fileName);
  ~ProfileLock();
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

  bool held() const { return fd_ >= 0; }
  // Why it is not held (an errno value; EWOULDBLOCK: another writer kept it too long).
  int error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

// The name of a temporary copy of `target`: "<target>.tmp<pid>.<n>".
std::string ProfileCopyName(const std::string& target, long pid, unsigned n);
// Whether a file name (without its folder) is that of a temporary copy of the target named
// `targetName` (likewise without its folder).
bool IsProfileCopyName(std::string_view targetName, std::string_view name);

// Removes the temporary copies of the profile that killed writes left beside it: regular files
// named as ProfileCopyName names them, removed while holding the profile's lock, so none of
// them belongs to a write still under way. Returns how many were removed.
int RemoveStaleProfileCopies(const std::string& fileName);
