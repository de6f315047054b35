#pragma once
// What both command-line programs share: the profile and settings set up by the program's own
// rules, one queue for everything the engine's threads post, and the usual --help/--version.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/peer_text.h"  // AsUtf8, AppendJsonString for the tools
#include "platform/window_handles.h"

// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// The version shown by --version: "<program> <version>".
void PrintVersion(const char* program);

// A usage error: the reason and a pointer to --help on standard error, then exit code 2.
[[noreturn]] void UsageError(const char* program, const std::string& why);

// Walks a program's arguments the same way for both programs: --help and --version are answered
// (and end the program) wherever they stand, an option's value is the next argument.
class ArgumentReader {
 public:
  ArgumentReader(int argc, char* argv[], const char* program, void (*printUsage)(std::FILE*))
      : argc_(argc), argv_(argv), program_(program), printUsage_(printUsage) {}
  // The next argument other than --help or --version; false after the last.
  bool next(std::string& arg);
  // The value of the option just read; a usage error when there is none.
  std::string value(const char* option);
  // The arguments after the one just read, joined by blanks; none are left after it.
  std::string rest();
  // -i PROFILE into `profile` and -p PORT into `port`, as every program reads them (a usage error
  // for a port that is not one); false, taking nothing, for any other argument.
  bool profileOption(const std::string& arg, std::optional<std::string>& profile,
                     std::optional<std::string>& port);

 private:
  int argc_;
  char** argv_;
  const char* program_;
  void (*printUsage_)(std::FILE*);
  int i_ = 0;
};

// Program directory and profile as the windowed program finds them (argv0; -i when `profile` is
// set; -p when `port` is set, which also picks the port's settings section), then every setting
// loaded from that profile.
void LoadProgramSettings(const char* argv0, const std::optional<std::string>& profile,
                         const std::optional<std::string>& port);

// Creates the message pool through which the engine's threads hand over blocks, unless it
// exists. False when it cannot be had.
bool EnsureMessagePool();

// Gives a RecvMsg block (mp1 of UM_NOTE or UM_AUTOREPLY) back to the message pool.
void FreeRecvMsg(MPARAM block);

struct ToolEvent {
  HWND to;  // which of the queue's targets it was posted to
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
};

// Message targets whose posts all go, in posting order, into one queue read by the program's
// own thread.
class EventQueue {
 public:
  EventQueue();
  ~EventQueue();
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  // What a target does with a message as it is posted: drop it, queue it, or queue it and wake
  // the reader (queued messages are read, in order, once the reader is woken).
  enum class Take { kDrop, kQueue, kQueueAndWake };
  using Filter = std::function<Take(ULONG msg, MPARAM mp1)>;

  // A new registered target feeding this queue; without a filter every message wakes the reader.
  HWND newTarget(Filter filter = {});
  // Queues an event of the program's own (for example from a signal thread).
  void push(const ToolEvent& event, bool wake = true);
  // The next event; waits for one.
  ToolEvent next();
  // For a reader that takes the events with tryNext: waits until an event that wakes has been
  // queued since the last return.
  void waitForWake();
  // The next queued event, whether or not it woke the reader; nothing when none is queued.
  std::optional<ToolEvent> tryNext();

 private:
  class Target;
  std::vector<std::unique_ptr<Target>> targets_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<ToolEvent> events_;
  std::size_t wakeable_ = 0;  // queued events that may be read
  bool woken_ = false;        // an event that wakes came since waitForWake last returned
};

// Posts `msg` to `queue` when SIGINT or SIGTERM arrives. Blocks both signals in the calling
// thread (and so in every thread started after this) and waits for them on a thread of its own.
void ForwardTerminationSignals(EventQueue& queue, ULONG msg);
