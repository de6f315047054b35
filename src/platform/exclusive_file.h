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
  // Moves to the end and writes all bytes.
  bool append(std::string_view bytes);

 private:
  int fd_ = -1;
};
