#pragma once
// Helpers for the tests and benchmarks: a mailbox message target, a temporary folder, free
// loopback ports, whole files read and written, and notes formed as they go on the wire.
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "network/note_wire.h"
#include "platform/window_handles.h"

struct PostedMessage {
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
};

// A message target that records what the threads posted. Registers itself on construction and
// unregisters on destruction. An optional handler runs for each message on the posting thread
// (for example to give a block back to its pool).
class Mailbox : public MessageTarget {
 public:
  explicit Mailbox(std::function<void(const PostedMessage&)> handler = {});
  ~Mailbox() override;

  HWND hwnd() const { return hwnd_; }
  void deliver(ULONG msg, MPARAM mp1, MPARAM mp2) override;

  std::vector<PostedMessage> messages() const;
  // Waits (at most `timeout`) until pred holds for the messages received so far.
  bool waitFor(const std::function<bool(const std::vector<PostedMessage>&)>& pred,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Waits until at least `count` messages of kind `msg` have arrived.
  bool waitForCount(ULONG msg, std::size_t count,
                    std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // The status codes of the UM_STATUS messages, in order of arrival.
  std::vector<ULONG> statusCodes() const;
  // Leaves the registry early, so that later posts are refused.
  void close();

 private:
  std::function<void(const PostedMessage&)> handler_;
  HWND hwnd_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<PostedMessage> messages_;
};

// A fresh folder under the system's temporary folder, removed with its contents at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A TCP port for 127.0.0.1 that is free and stays this process's to give: it lies outside the
// kernel's range of local ports (no connecting socket takes it), and a lock file under /tmp keeps
// other test processes from handing it out until this process ends.
unsigned short FreeLoopbackPort();

// A whole file as bytes ("" when it cannot be read), and a file made of exactly these bytes.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
// Polls until the file holds `text` (true) or the bound passes (false).
bool WaitForFileText(const std::string& path, const std::string& text,
                     std::chrono::milliseconds timeout = std::chrono::seconds(30));

// A full disk, as far as this process can tell: while it lives, no file of the process may grow
// past `bytes`, and a write beyond that fails with EFBIG (SIGXFSZ ignored) instead of ending
// the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool ok() const { return ok_; }
  // Room again, before the end of the scope.
  void lift();

 private:
  rlimit saved_{};
  void (*previous_)(int) = SIG_DFL;
  bool ok_ = false;
  bool lifted_ = false;
};

// A note as it goes on the wire, composed as the sender composes it.
inline std::string NoteWire(std::string_view name, std::string_view text) {
  return ComposeNoteMessage(name, text);
}
