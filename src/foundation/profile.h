#pragma once
// The profile file: a plain text file of "[section]" headers and "  key=value" entries.
// Every call opens the file, does its work and closes it; a write replaces the file atomically.
// profile.cpp: the single reads and writes; profile_batch.cpp: the batch; profile_lines.cpp: the
// file's lines as read and written, and the atomic replacement.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// 0 found; 1 file not readable; 2 no such section; 3 section found, key not in it.
// `out` receives the value (or the default), cut to outSize - 1 bytes.
std::int32_t GetIniString(std::string_view appName, std::string_view keyName,
                          std::string_view defaultValue, std::string& out, std::size_t outSize,
                          const std::string& fileName);

// 0 written, replaced, removed or file created; 2 section did not exist; 3 section ran to the end
// of the file. A negative code means the file could not be written; its old contents stay.
std::int32_t WriteIniString(std::string_view appName, std::string_view keyName,
                            std::string_view value, const std::string& fileName);

// Many reads, or many writes, in one pass over the file: reads and writes work on the lines held
// in memory and give exactly the results (and, after commit, exactly the file) that the same
// calls of GetIniString and WriteIniString one by one would give.
class ProfileBatch {
 public:
  // Holds the profile's lock from here to the end, so no other writer comes between the read
  // and the commit.
  explicit ProfileBatch(std::string fileName);
  // Reads only, without the lock: the file is only ever replaced by rename, so the reads see it
  // whole, as it was before or after a writer's change, and a writer that keeps the lock never
  // holds them up. Its writes are refused (-EPERM).
  struct ReadOnly {};
  ProfileBatch(std::string fileName, ReadOnly);
  ~ProfileBatch();
  ProfileBatch(const ProfileBatch&) = delete;
  ProfileBatch& operator=(const ProfileBatch&) = delete;

  std::int32_t get(std::string_view appName, std::string_view keyName,
                   std::string_view defaultValue, std::string& out, std::size_t outSize);
  std::int32_t write(std::string_view appName, std::string_view keyName, std::string_view value);
  // Writes the file once, atomically, if any write was made. 0 or a negative code.
  std::int32_t commit();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Test seam: called before each step of replacing the file ("create", "write", "sync",
// "rename"); a hook that returns false makes that step fail. An empty hook removes it.
void SetProfileFaultHook(std::function<bool(std::string_view step)> hook);
