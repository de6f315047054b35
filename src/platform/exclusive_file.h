#pragma once
// A file opened for appending while no other writer may have it open (an advisory lock), held for
// one line or one record.
#include <string>
#include <string_view>

class ExclusiveFile {
 public:
  // Opens (creating if needed, for the owner only: the logs hold whole notes) and locks; a refused
  // writer tries three times, 100 ms apart. A link is never followed, and an existing file is
  // used only when it is this user's own (platform/file_trust.h); else refusal() says why.
  explicit ExclusiveFile(const std::string& path);
  ~ExclusiveFile();
  ExclusiveFile(const ExclusiveFile&) = delete;
  ExclusiveFile& operator=(const ExclusiveFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  // Why the last open or append failed (an errno value; EWOULDBLOCK: another writer has it).
  int error() const { return error_; }
  // Moves to the end and writes all bytes, or none: a write that stops short is cut back to
  // where it began, so a reader never sees part of it.
  bool append(std::string_view bytes);
  // Why the file is not used ("" when it is, or when it failed for another reason).
  const std::string& refusal() const { return refusal_; }

 private:
  int fd_ = -1;
  int error_ = 0;
  std::string refusal_;
};
