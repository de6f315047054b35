/*
 * Gives the command-line tools their argument reading, settings start-up, message pool and event
 * queue. Registered targets and the signal thread push into one EventQueue under its mutex, and
 * the program's own thread takes the events out, either with next or with waitForWake followed by
 * tryNext. An event queued without waking stays behind until a waking one arrives, after which
 * both are read in posting order.
 */
#include "tools/tool_support.h"

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "foundation/peer_text.h"
#include "foundation/pool.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "foundation/utf8_cut.h"
#include "network/records.h"
#include "network/recv_block.h"

#ifndef JOTPIN_VERSION
#define JOTPIN_VERSION "unknown"
#endif

class EventQueue::Target : public MessageTarget {
 public:
  Target(EventQueue& queue, Filter filter) : queue_(queue), filter_(std::move(filter)) {
    hwnd_ = WinRegisterTarget(this);
  }
  ~Target() override { WinUnregisterTarget(hwnd_); }
  HWND hwnd() const { return hwnd_; }
  void deliver(ULONG msg, MPARAM mp1, MPARAM mp2) override {
    // The filter runs before push takes the queue's lock, and a dropped message never reaches the
    // queue.
    const Take take = filter_ ? filter_(msg, mp1) : Take::kQueueAndWake;
    if (take != Take::kDrop) queue_.push({hwnd_, msg, mp1, mp2}, take == Take::kQueueAndWake);
  }

 private:
  EventQueue& queue_;
  Filter filter_;
  HWND hwnd_ = 0;
};

EventQueue::EventQueue() = default;
// Defined here because destroying the targets needs the complete Target type, which the header
// only declares.
EventQueue::~EventQueue() = default;

HWND EventQueue::newTarget(Filter filter) {
  targets_.push_back(std::make_unique<Target>(*this, std::move(filter)));
  return targets_.back()->hwnd();
}

void EventQueue::push(const ToolEvent& event, bool wake) {
  {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
    if (!wake) return;
    // A waking event releases everything queued before it too. After two quiet events and a waking
    // one this is 3, and a quiet event that follows leaves it at 3, so next would wait again after
    // three reads.
    wakeable_ = events_.size();
    woken_ = true;
  }
  cv_.notify_one();
}

void EventQueue::waitForWake() {
  std::unique_lock lock(mutex_);
  cv_.wait(lock, [&] { return woken_; });
  // Cleared under the lock, so several wakes before this point count as one. The reader should
  // therefore drain the queue with tryNext after each return.
  woken_ = false;
}

std::optional<ToolEvent> EventQueue::tryNext() {
  std::lock_guard lock(mutex_);
  if (events_.empty()) return std::nullopt;
  ToolEvent event = events_.front();
  events_.pop_front();
  // tryNext may also take events that no wake has released; the test keeps the unsigned count from
  // wrapping below zero.
  if (wakeable_ > 0) --wakeable_;
  return event;
}

ToolEvent EventQueue::next() {
  std::unique_lock lock(mutex_);
  cv_.wait(lock, [&] { return wakeable_ > 0; });
  ToolEvent event = events_.front();
  events_.pop_front();
  --wakeable_;
  return event;
}

void PrintVersion(const char* program) {
  std::printf("%s %s\n", program, JOTPIN_VERSION);
}

void UsageError(const char* program, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", program, why.c_str());
  std::fprintf(stderr, "Try '%s --help' for more information.\n", program);
  std::exit(kExitUsage);
}

bool ArgumentReader::next(std::string& arg) {
  while (++i_ < argc_) {
    arg = argv_[i_];
    if (arg == "--help") {
      printUsage_(stdout);
      std::exit(kExitOk);
    }
    if (arg == "--version") {
      PrintVersion(program_);
      std::exit(kExitOk);
    }
    return true;
  }
  return false;
}

std::string ArgumentReader::value(const char* option) {
  if (i_ + 1 >= argc_) UsageError(program_, std::string("option ") + option + " needs a value");
  // Moves past the value, so next does not see it: after "-i", even "--help" is taken as the
  // profile.
  return argv_[++i_];
}

std::string ArgumentReader::rest() {
  std::string text;
  for (int k = i_ + 1; k < argc_; ++k) text += (k > i_ + 1 ? " " : "") + std::string(argv_[k]);
  // Puts the index at the end, so a later next returns false.
  i_ = argc_;
  return text;
}

bool ArgumentReader::profileOption(const std::string& arg, std::optional<std::string>& profile,
                                   std::optional<std::string>& port) {
  if (arg == "-i") {
    profile = value("-i");
  } else if (arg == "-p") {
    port = value("-p");
    if (!IsPortText(*port)) UsageError(program_, "not a port number: " + *port);
  } else {
    return false;
  }
  return true;
}

void LoadProgramSettings(const char* argv0, const std::optional<std::string>& profile,
                         const std::optional<std::string>& port) {
  // The program's start-up parses these very options; the tools hand it theirs in its form.
  std::vector<std::string> args{argv0 != nullptr ? argv0 : ""};
  if (profile) args.insert(args.end(), {"-i", *profile});
  if (port) args.insert(args.end(), {"-p", *port});
  std::vector<char*> argv;
  // Pointers are taken only once `args` is complete, since a growing vector could move the strings
  // they point into.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // getopt keeps its position in global state, so it is reset before this made-up command line and
  // again after it.
  ResetGetopt();
  StartupFromCommandLine(static_cast<int>(args.size()), argv.data(), sININames[S_SOCKET]);
  ResetGetopt();
  LoadSettings();
}

bool EnsureMessagePool() {
  if (gSubMemBase.load() != nullptr) return true;
  SubMemBase base = nullptr;
  if (AllocInitSubMem(&base, MessagePoolSize()) != 0) return false;
  SubMemBase none = nullptr;
  // If another thread has set a pool in the meantime, the exchange fails and this one is freed,
  // leaving a single pool in use.
  if (!gSubMemBase.compare_exchange_strong(none, base)) FreeAllSubMem(base);
  return true;
}

void FreeRecvMsg(MPARAM block) {
  auto* msg = reinterpret_cast<RecvMsg*>(block);
  if (msg != nullptr) FreeSubMem(gSubMemBase.load(), msg->ptr, msg->len);
}

void ForwardTerminationSignals(EventQueue& queue, ULONG msg) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  // Blocked before the thread starts, so that it inherits the mask and sigwait can collect the
  // signals instead of their default action ending the program.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // The detached thread holds a reference to the queue, so the queue must outlive it. It posts one
  // event, with the signal number in mp1, and ends.
  std::thread([&queue, msg, set] {
    int signal = 0;
    while (sigwait(&set, &signal) != 0) {
    }
    queue.push({0, msg, static_cast<MPARAM>(signal), 0});
  }).detach();
}
