// jotpin2-send: one note to one or more targets from a script, through the engine's sender
// threads, with one result line per target in the order the targets were given.
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "desktop/discovery.h"

#include "foundation/names.h"
#include "foundation/peer_text.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "history/history_db.h"
#include "history/note_history.h"
#include "history/queued_notes.h"
#include "network/delivery_log.h"
#include "network/history_hooks.h"
#include "network/hostnames.h"
#include "network/messages.h"
#include "network/note_limits.h"
#include "network/note_parse.h"
#include "network/send.h"
#include "network/sender.h"
#include "network/status.h"
#include "platform/control.h"
#include "tools/send_targets.h"
#include "tools/tool_support.h"

namespace {

constexpr const char* kProgram = "jotpin2-send";
constexpr std::size_t kNoteLimit = kNoteChars;  // as the Send window takes
// The most bytes a note within the limit can take on standard input: four to a character, and
// the line end that is dropped. One byte more shows the note is too long; reading stops there.
constexpr std::size_t kMostInputBytes = 4 * kNoteLimit + 2;
// -t: a day at most, so that the milliseconds of the bounds stay far within their type.
constexpr long kMostSeconds = 86400;
constexpr int kDefaultJobs = 16;
constexpr ULONG kDefaultNearbySeconds = 5;

void PrintUsage(std::FILE* to) {
  std::fprintf(to,
               "Usage: %s [-i PROFILE] [-n NAME] [-t SECONDS] [-j JOBS] [-q] [--wait [-p PORT]] "
               "TARGET...\n"
               "       [-- TEXT...]\n"
               "       %s --nearby [--json] [-t SECONDS]\n"
               "Send one note to every TARGET: host, host:port (port 6711 by default), the "
               "name of an\naddress-book entry or of a person found nearby. The text is TEXT, "
               "else standard input.\n"
               "\n"
               "  -i PROFILE  the profile file (default: the one beside the program)\n"
               "  -n NAME     the sender's name (default: the profile's, else the login name)\n"
               "  -t SECONDS  bound of each connect and of each answer (default 15 and 30)\n"
               "  -j JOBS     connections at once (default 16, at most 64)\n"
               "  -q          print failures only\n"
               "  --wait      a note that cannot connect waits in the history, and the program "
               "tries it\n"
               "              again (now if it runs, else when it starts): \"waiting\", exit 0\n"
               "  -p PORT     with --wait: the copy of the program on PORT tries it (default: the\n"
               "              profile's port)\n"
               "  --nearby    list the people found nearby (name, host, port, here or away) "
               "within\n"
               "              -t SECONDS (default 5); exit 0 when any were found, else 1\n"
               "  --json      with --nearby: one JSON object per person and line\n"
               "  --help      show this help and exit\n"
               "  --version   show the version and exit\n"
               "\n"
               "Exit status: 0 every target took the note (or, with --wait, it waits), 1 some did "
               "not,\n2 usage error.\n",
               kProgram, kProgram);
}

[[noreturn]] void UsageError(const std::string& why) {
  ::UsageError(kProgram, why);
}

struct Options {
  std::optional<std::string> profile;
  std::optional<std::string> name;
  std::optional<ULONG> seconds;
  int jobs = kDefaultJobs;
  bool quiet = false;
  bool wait = false;
  std::optional<std::string> port;  // with --wait: the copy that tries the notes again
  bool nearby = false;
  bool json = false;
  std::vector<std::string> targets;
  std::optional<std::string> text;  // from the arguments after "--"
};

long PositiveNumber(const std::string& text, const char* option) {
  const long n = TextToNumber(text);
  if (n < 1 || std::to_string(n) != text)
    UsageError(std::string("option ") + option + " needs a positive number, not '" + text + "'");
  return n;
}

Options ParseOptions(int argc, char* argv[]) {
  Options o;
  ArgumentReader args(argc, argv, kProgram, PrintUsage);
  std::string arg;
  while (args.next(arg)) {
    if (args.profileOption(arg, o.profile, o.port)) continue;
    if (arg == "--") {
      o.text = args.rest();
      break;
    } else if (arg == "-n") {
      o.name = args.value("-n");
    } else if (arg == "-t") {
      const std::string value = args.value("-t");
      const long seconds = PositiveNumber(value, "-t");
      if (seconds > kMostSeconds)
        UsageError("option -t takes at most " + std::to_string(kMostSeconds) + " seconds, not '" +
                   value + "'");
      o.seconds = static_cast<ULONG>(seconds);
    } else if (arg == "-j") {
      o.jobs = static_cast<int>(std::min(PositiveNumber(args.value("-j"), "-j"), 64L));
    } else if (arg == "-q") {
      o.quiet = true;
    } else if (arg == "--wait") {
      o.wait = true;
    } else if (arg == "--nearby") {
      o.nearby = true;
    } else if (arg == "--json") {
      o.json = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      UsageError("unknown option: " + arg);
    } else {
      o.targets.push_back(arg);
    }
  }
  if (o.json && !o.nearby) UsageError("--json lists people: it goes with --nearby");
  if (o.nearby && (!o.targets.empty() || o.text)) UsageError("--nearby takes no targets or text");
  if (o.nearby && o.wait) UsageError("--wait sends notes: it does not go with --nearby");
  if (o.port && !o.wait)
    UsageError("-p names the copy that tries a waiting note: it goes with --wait");
  if (!o.nearby && o.targets.empty()) UsageError("no target given");
  return o;
}

std::size_t Utf8Characters(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::string LoginName() {
  if (const passwd* pw = getpwuid(geteuid()); pw != nullptr && pw->pw_name != nullptr)
    return pw->pw_name;
  const char* user = std::getenv("USER");
  return user != nullptr ? user : "";
}

// Peer text on one line of output: line breaks and other control bytes become blanks.
std::string OneLine(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += c == '\r' || c == '\n' || c == '\t' ? ' ' : c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  // What a peer wrote never acts on the terminal.
  return VisibleControls(out, LineEnds::kEscape);
}

std::string AutoReplyLine(std::string_view payload) {
  const AutoReplyPayload reply = ParseAutoReplyPayload(payload);
  std::string line = OneLine(reply.autoText);
  if (!line.empty()) return line;
  for (const AutoReplyField& f : reply.fields) {
    if (!line.empty()) line += "; ";
    line += OneLine(f.key + f.value);
  }
  return line;
}

// The people found within the bound: once the daemon has answered every browse and resolve, or
// when the bound has passed. Nothing, with the reason, when the daemon cannot be reached.
std::optional<std::vector<FoundPerson>> FindNearby(ULONG seconds, std::string& why) {
  Discovery discovery({}, false);
  if (!discovery.start(true, {}, why)) return std::nullopt;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!discovery.settled() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return discovery.people();
}

int ListNearby(ULONG seconds, bool json) {
  std::string why;
  const auto people = FindNearby(seconds, why);
  if (!people) {
    std::fprintf(stderr, "%s: discovery is not available: %s\n", kProgram, why.c_str());
    return kExitFailed;
  }
  for (const FoundPerson& p : *people) {
    if (json) {
      std::string line = "{\"name\":";
      AppendJsonString(line, p.instance);
      line += ",\"person\":";
      AppendJsonString(line, p.name);
      line += ",\"host\":";
      AppendJsonString(line, p.target());
      line += ",\"hostname\":";
      AppendJsonString(line, p.host);
      line += ",\"addresses\":[";
      for (std::size_t i = 0; i < p.addresses.size(); ++i) {
        if (i > 0) line += ',';
        AppendJsonString(line, p.addresses[i]);
      }
      line += "],\"port\":" + std::to_string(p.port);
      line += std::string(",\"away\":") + (p.away ? "true" : "false");
      line += ",\"version\":";
      AppendJsonString(line, p.version);
      line += ",\"domain\":";
      AppendJsonString(line, p.domain);
      std::printf("%s}\n", line.c_str());
    } else {
      // Names are peer text: one line each, no control bytes.
      std::printf("%s\t%s\t%u\t%s\n", OneLine(p.instance).c_str(), OneLine(p.target()).c_str(),
                  p.port, p.away ? "away" : "here");
    }
  }
  std::fflush(stdout);
  return people->empty() ? kExitFailed : kExitOk;
}

// With --wait: where a note that cannot connect is left for the program, and the notes of the
// targets (a request's tag is its target's place in the list, counted from 1).
struct LeftWaiting {
  std::unique_ptr<QueuedNotes> queued;
  const std::vector<SendTarget>* targets = nullptr;
  std::string text;
};
LeftWaiting sLeft;

// On a sender thread: a note that could not connect waits in the history, so nothing is logged
// as not delivered. False (and the usual end) when the history cannot take it.
bool LeaveWaiting(ULONG tag, const std::string&, ULONG addr, ULONG code, std::string_view detail) {
  if (code == ST_SENT || !CouldNotConnect(code) || !sLeft.queued || sLeft.targets == nullptr ||
      tag == 0 || tag > sLeft.targets->size())
    return false;
  const SendTarget& t = (*sLeft.targets)[tag - 1];
  std::string why;
  if (sLeft.queued->queue(AsUtf8(t.person.empty() ? t.name : t.person), AsUtf8(t.host),
                          addr != 0 ? DottedIP(addr) : "", static_cast<int>(t.port),
                          AsUtf8(sLeft.text), AsUtf8(detail), HistoryNowMs(), &why))
    return true;
  std::fprintf(stderr, "%s: %s cannot wait: the history takes no note: %s\n", kProgram,
               t.label.c_str(), why.c_str());
  return false;
}

const NoteHistoryHooks kLeaveWaitingHooks = [] {
  NoteHistoryHooks h;
  h.outcome = LeaveWaiting;
  return h;
}();

struct Delivery {
  bool done = false;
  bool sent = false;
  bool waits = false;   // not sent, left waiting in the history
  std::string failure;  // the status text of the failure
  std::optional<std::string> autoReply;
};

// One run of the note to every target: the targets are handed to the sender threads as they
// come free, and the results are printed in target order. Whoever has an event for the run
// works on it, a sender thread that has just come free as well as the program's own thread, one
// at a time: a free thread so takes the next target itself, and no thread is woken to hand it
// over.
class SendRun {
 public:
  SendRun(const std::vector<SendTarget>& targets, const std::string& text, bool quiet)
      : targets_(targets), text_(text), quiet_(quiet), results_(targets.size()) {
    // The run's thread is woken only when a thread ends or the run is over; everything else
    // waits in the queue for whoever works on the run next.
    const auto whenAThreadEnds = [](ULONG msg, MPARAM mp1) {
      const ULONG code = msg == UM_STATUS ? StatusCodeOf(mp1) : 0;
      return code == ST_SEND_EXIT || code == ST_TCP_ERROR ? EventQueue::Take::kQueueAndWake
                                                          : EventQueue::Take::kQueue;
    };
    const auto queueOnly = [](ULONG, MPARAM) { return EventQueue::Take::kQueue; };
    mailbox_.resize(targets.size());
    for (std::size_t k = 0; k < targets.size(); ++k)
      targetOf_[mailbox_[k] = events_.newTarget(queueOnly)] = k;
    threadFilter_ = whenAThreadEnds;
  }

  // Starts `threads` sender threads, one after another; each takes its first target as soon as
  // it is up, while the next one starts (starting them all first kept every one waiting for the
  // last). The run is not given up for want of threads before the last one has been started.
  void start(int threads) {
    for (int ix = 0; ix < threads && !over_.load(); ++ix) {
      HWND h = 0;
      {
        std::lock_guard lock(mutex_);
        h = events_.newTarget(threadFilter_);
        threadOf_[h] = static_cast<ULONG>(ix);
        ++alive_;  // before it runs: its end may be handled before SockInit returns
      }
      if (SockInit(static_cast<ULONG>(ix), h) != 0) {
        std::lock_guard lock(mutex_);
        --alive_;
      }
      kick();
    }
    {
      std::lock_guard lock(mutex_);
      starting_ = false;
    }
  }

  // Works on the run until every target has its result. True when every target took the note.
  bool finish() {
    kick();
    while (!over_.load()) {
      events_.waitForWake();
      kick();
    }
    std::lock_guard lock(mutex_);
    return allSent_;
  }

  // Works on what has come in, unless another thread is at it (which then looks again). A
  // sender thread that has just come free names itself, and is given the next target first.
  void kick(LONG freeThread = -1) {
    again_.store(true);
    while (again_.load() && mutex_.try_lock()) {
      again_.store(false);
      work(freeThread);
      mutex_.unlock();
      freeThread = -1;
    }
  }

 private:
  void work(LONG freeThread) {
    for (;;) {
      dispatch(freeThread);
      if (over()) break;
      std::optional<ToolEvent> e = events_.tryNext();
      if (!e) break;
      handle(*e);
    }
    if (over() && !over_.exchange(true)) events_.push({0, 0, 0, 0});  // wakes finish()
  }

  bool over() const {
    return nextToPrint_ >= targets_.size() ||
           (alive_ == 0 && !starting_ && inFlight_ == 0 && nextToQueue_ >= targets_.size());
  }

  void dispatch(LONG& freeThread) {
    while (idle_ > 0 && nextToQueue_ < targets_.size()) {
      const SendTarget& t = targets_[nextToQueue_];
      // The tag makes the sender thread log a "Not delivered" record when delivery fails.
      const Recipient to{static_cast<ULONG>(nextToQueue_ + 1), t.name};
      // Logged first, so that a "Not delivered" record of this note always comes after it.
      if (logged_ == nextToQueue_) {
        LogSentNote(t.name, t.host, text_);
        ++logged_;
      }
      const LONG thread =
          QueueNote(mailbox_[nextToQueue_], t.port, t.host, text_.c_str(), to, freeThread);
      freeThread = -1;
      if (thread == -2) break;  // its idle report is still on the way
      if (thread < 0) {
        handOffFailed(nextToQueue_++);
        continue;
      }
      --idle_;
      ++inFlight_;
      ++nextToQueue_;
    }
    if (alive_ == 0 && !starting_) {
      while (nextToQueue_ < targets_.size()) {
        if (logged_ == nextToQueue_) {
          LogSentNote(targets_[nextToQueue_].name, targets_[nextToQueue_].host, text_);
          ++logged_;
        }
        handOffFailed(nextToQueue_++);
      }
    }
  }

  void handle(const ToolEvent& e) {
    if (e.msg == UM_AUTOREPLY) {
      const auto* block = reinterpret_cast<const RecvMsg*>(e.mp1);
      const auto thread = threadOf_.find(e.to);
      if (thread != threadOf_.end() && serving_.count(thread->second) != 0)
        results_[serving_[thread->second]].autoReply = AutoReplyLine(RecvMsgData(block));
      FreeRecvMsg(e.mp1);
      return;
    }
    if (e.msg != UM_STATUS) return;
    const ULONG code = StatusCodeOf(e.mp1);
    const auto value = static_cast<ULONG>(e.mp2);

    if (const auto thread = threadOf_.find(e.to); thread != threadOf_.end()) {
      if (code == ST_CLEAR) {
        ++idle_;
      } else if (code == ST_SEND_EXIT || code == ST_TCP_ERROR) {
        --alive_;
        const auto s = serving_.find(thread->second);
        if (s != serving_.end() && !results_[s->second].done) {
          --inFlight_;
          handOffFailed(s->second);
        }
      }
      return;
    }
    const auto target = targetOf_.find(e.to);
    if (target == targetOf_.end()) return;
    const std::size_t k = target->second;
    switch (code) {
      case ST_QUEUED:
        serving_[value] = k;
        break;
      case ST_SENT:
        results_[k].sent = true;
        break;
      case ST_NOT_SENT:
      case ST_HOST_NOT_FOUND:
      case ST_NO_SOCKETS:
      case ST_CONNECT_ERROR:
      case ST_SEND_ERROR:
        SetTextErrorWithReason(e.mp1, value, results_[k].failure);
        results_[k].waits = StatusWaits(e.mp1);
        break;
      case ST_CLEAR:
        if (!results_[k].done) {
          --inFlight_;
          done(k);
        }
        break;
      default:
        break;
    }
  }

  void done(std::size_t k) {
    results_[k].done = true;
    while (nextToPrint_ < targets_.size() && results_[nextToPrint_].done) {
      const Delivery& d = results_[nextToPrint_];
      const std::string& label = targets_[nextToPrint_].label;
      if (!d.sent && d.waits) {
        // Not a failure, but not delivered either: said even with -q.
        std::printf("%s: waiting: %s\n", label.c_str(), d.failure.c_str());
      } else if (!d.sent) {
        allSent_ = false;
        std::printf("%s: not sent: %s\n", label.c_str(), d.failure.c_str());
      } else if (!quiet_) {
        if (d.autoReply)
          std::printf("%s: sent, auto-reply: %s\n", label.c_str(), d.autoReply->c_str());
        else
          std::printf("%s: sent\n", label.c_str());
      }
      std::fflush(stdout);
      ++nextToPrint_;
    }
  }

  // A request that no sender thread took (or that ended with its thread) is told and logged as
  // the Send window does.
  void handOffFailed(std::size_t k) {
    LogNotDelivered(targets_[k].name, targets_[k].host, kHandOffFailed);
    results_[k].failure = kHandOffFailed;
    done(k);
  }

  const std::vector<SendTarget>& targets_;
  const std::string& text_;
  const bool quiet_;
  EventQueue events_;
  EventQueue::Filter threadFilter_;
  std::map<HWND, std::size_t> targetOf_;  // target mailbox -> target
  std::map<HWND, ULONG> threadOf_;        // thread mailbox -> sender thread
  std::vector<HWND> mailbox_;

  std::mutex mutex_;  // held by whoever works on the run; guards all below
  std::atomic<bool> again_{false};
  std::atomic<bool> over_{false};
  std::vector<Delivery> results_;
  std::map<ULONG, std::size_t> serving_;  // sender thread -> the target it works for
  std::size_t nextToQueue_ = 0;
  std::size_t logged_ = 0;  // targets whose "Sent" record is written
  std::size_t nextToPrint_ = 0;
  std::size_t inFlight_ = 0;
  int alive_ = 0;
  bool starting_ = true;  // sender threads are still being started
  int idle_ = 0;
  bool allSent_ = true;
};

SendRun* sRun = nullptr;

// Sends the note to every target through `jobs` sender threads and prints the results in target
// order. True when every target took the note.
bool SendToAll(const std::vector<SendTarget>& targets, const std::string& text, int jobs,
               bool quiet) {
  // Never destroyed: sender threads may still look at it while the process ends.
  sRun = new SendRun(targets, text, quiet);
  // A thread that comes free takes the next target itself.
  SetSenderIdleHook([](ULONG ix) { sRun->kick(static_cast<LONG>(ix)); });
  sRun->start(std::min<int>(jobs, static_cast<int>(targets.size())));
  return sRun->finish();
}

}  // namespace

int main(int argc, char* argv[]) {
  IgnoreFileSizeSignal();
  const Options options = ParseOptions(argc, argv);
  LoadProgramSettings(argv[0], options.profile, options.port);
  if (options.nearby) {
    const int code = ListNearby(options.seconds.value_or(kDefaultNearbySeconds), options.json);
    std::fflush(nullptr);
    std::_Exit(code);
  }

  std::string text;
  if (options.text) {
    text = *options.text;
  } else {
    text.resize(kMostInputBytes + 1);
    text.resize(std::fread(text.data(), 1, text.size(), stdin));
    if (text.size() > kMostInputBytes)
      UsageError("the note has more than " + std::to_string(kNoteLimit) + " characters; at most " +
                 std::to_string(kNoteLimit) + " can be sent");
    // The line end that echo and here-documents add is not part of the note.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
  }
  if (const std::size_t n = Utf8Characters(text); n > kNoteLimit)
    UsageError("the note has " + std::to_string(n) + " characters; at most " +
               std::to_string(kNoteLimit) + " can be sent");
  if (text.find('\0') != std::string::npos) UsageError("the note holds a zero byte");

  if (options.name) gMyName.set(*options.name);
  if (gMyName.get().empty()) gMyName.set(LoginName());

  // A name that is neither an entry nor a host may be a person found nearby.
  const NearbyProvider nearby = [&options] {
    std::vector<NearbyTarget> targets;
    std::string why;
    if (const auto people = FindNearby(options.seconds.value_or(kDefaultNearbySeconds), why))
      for (const FoundPerson& p : *people)
        targets.push_back({p.instance, p.name, p.target(), p.port});
    return targets;
  };
  const TargetList list =
      ResolveTargets(options.targets, ReadNameEntries(), CheckYes(gLastNameFirst.get()), nearby);
  if (!list.error.empty()) UsageError(list.error);
  if (options.seconds) {
    gConnectTimeoutMs = *options.seconds * 1000;
    gAnswerTimeoutMs = *options.seconds * 1000;
  }
  if (!EnsureMessagePool()) {
    std::fprintf(stderr, "%s: no memory for the message pool\n", kProgram);
    return kExitFailed;
  }
  if (options.wait) {
    // The program keeps its waiting notes in the history: without it nothing can wait.
    if (CheckNo(gHistory.get()) || gHistoryFile.get().empty()) {
      std::fprintf(stderr, "%s: --wait: the history is off (History=No), so no note can wait\n",
                   kProgram);
    } else {
      sLeft.queued =
          std::make_unique<QueuedNotes>(gHistoryFile.get(), static_cast<int>(gSocket.load()));
      sLeft.targets = &list.targets;
      sLeft.text = text;
      SetNoteHistoryHooks(&kLeaveWaitingHooks);
    }
  }
  const bool allSent = SendToAll(list.targets, text, options.jobs, options.quiet);
  // The sender threads are never stopped; they end with the process.
  std::fflush(nullptr);
  std::_Exit(allSent ? kExitOk : kExitFailed);
}
