#pragma once
// A file opened for appending while no other writer may have it open (an advisory lock), held for
// one line or one record.
#include <string>
#include <string_view>

class ExclusiveFile {
 public:
  // Opens (creating if needed, for the owner only: the logs hold whole notes) and locks; a refused
  // writer tries three times, 100 ms apart.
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

 private:
  int fd_ = -1;
  int error_ = 0;
};
