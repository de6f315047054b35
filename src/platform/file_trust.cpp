/*
 * Judges an open descriptor or a link by its metadata and the process's effective ids, and returns
 * the first objection as text.
 */
#include "platform/file_trust.h"

#include <sys/stat.h>
#include <unistd.h>

std::string DistrustedFile(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return "cannot be examined";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  if (st.st_uid != ::geteuid()) return "belongs to another user";
  // Mode 0664 passes when the file's group is the effective group; 0666 is refused whatever the
  // group.
  if ((st.st_mode & S_IWOTH) != 0 || ((st.st_mode & S_IWGRP) != 0 && st.st_gid != ::getegid()))
    return "can be written by other users";
  return {};
}

std::string DistrustedLink(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {};
  if (st.st_uid != ::geteuid()) return "is a link made by another user";
  return {};
}
