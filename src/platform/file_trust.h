#pragma once
// Whether an existing file may be used as this user's own. In a folder that others can write (a
// group folder, a shared copy, NFS) another user can plant a file or a link under the name the
// program is about to open; using it would hand that user the notes, or write peer text into a
// file of this user's choosing.
#include <string>

// Why the open file is not this user's to use: not a regular file, owned by another user, or
// writable by users other than its owner (by its group only when that is not this user's group).
// "" when it may be used.
std::string DistrustedFile(int fd);

// Why the link at path is not followed: a link is followed only when the link itself is this
// user's (as the kernel's protected-symlinks rule has it). "" when path is no link or is this
// user's link.
std::string DistrustedLink(const std::string& path);
