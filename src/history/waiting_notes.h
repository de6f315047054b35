#pragma once
// Notes that could not be handed over because no connection could be made, and when each is
// tried again: per recipient one try at a time, in the order the notes were written, the first
// retry after 30 s and then doubling to at most 10 min; at once when the recipient is seen
// again. A note waiting longer than its limit is given up. The rows themselves stay in the
// history database; this only schedules. The clock is injected so the schedule can be tested.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

struct WaitingNote {
  std::int64_t id = 0;       // its history row
  std::int64_t written = 0;  // ms: when it was first handed on
  std::string name;          // the recipient's display name
  std::string host;
  std::string address;  // dotted, when known
  int peerPort = 0;
  std::string text;
  bool reply = false;
  int attempts = 0;
};

class WaitingNotes {
 public:
  static constexpr std::int64_t kFirstRetryMs = 30 * 1000;
  static constexpr std::int64_t kLongestRetryMs = 10 * 60 * 1000;

  struct Hooks {
    // Hands the note to the sender pool as request `tag`; false when none took it now.
    std::function<bool(const WaitingNote&, unsigned long tag)> send;
    // The note still waits; its next try is at nextTry (ms).
    std::function<void(const WaitingNote&, std::int64_t nextTry)> stillWaiting;
    // The note is given up after waiting `hours` (the "WaitHours" then in force).
    std::function<void(const WaitingNote&, double hours)> gaveUp;
    // How long a note may wait, in hours (0 = for ever); read at each look.
    std::function<double()> waitHours;
    // A new tag for a request.
    std::function<unsigned long()> newTag;
  };

  WaitingNotes(std::function<std::int64_t()> now, Hooks hooks);
  ~WaitingNotes();  // stops the thread
  WaitingNotes(const WaitingNotes&) = delete;
  WaitingNotes& operator=(const WaitingNotes&) = delete;

  // A thread of its own that tries what is due; without it the caller runs runDue().
  void start();
  void stop();

  // A note whose try just failed to connect: its recipient's next try is 30 s on (or as the
  // recipient's schedule already has it). Returns that next try (ms).
  std::int64_t add(WaitingNote note);
  // Notes found waiting at start-up: tried at once.
  void load(std::vector<WaitingNote> notes);
  // Notes found waiting in the history, written there by another program: those never known
  // here before join their recipients' schedules, a new recipient tried at the note's own next
  // try (ms; 0 at once). Notes this scheduler had (even ones since delivered, whose row may not
  // say so yet) are left out. Returns how many joined.
  std::size_t adopt(const std::vector<std::pair<WaitingNote, std::int64_t>>& found);

  // What became of the try of request `tag`; false when the tag is not one of these tries.
  // delivered: the next note of that recipient goes at once; connectFailed: it waits on;
  // otherwise (no answer, say) the note ends here and the next one goes.
  enum class Result { kDelivered, kConnectFailed, kEnded };
  // The note tried is copied to *note.
  bool tried(unsigned long tag, Result result, const std::string& address = {},
             WaitingNote* note = nullptr);

  // The recipient at this address or host is up: its notes go at once.
  void seen(const std::string& addressOrHost);
  // The same for every recipient with a note that `names` (called under the lock) says is there.
  void seenWhere(const std::function<bool(const WaitingNote&)>& names);
  // One note now, or taken out (cancelled, not given up); false when it does not wait.
  bool sendNow(std::int64_t id);
  bool cancel(std::int64_t id, WaitingNote* taken = nullptr);

  // Tries and gives up what is due by the clock; the thread does this by itself.
  void runDue();
  // Wakes the thread to look at the clock again (after a test moved it).
  void wake();

  // What waits: how many notes, how many tries are out, the earliest next look (0 none).
  std::size_t count();
  std::size_t tries();
  std::int64_t nextDue();
  std::vector<WaitingNote> notes();

 private:
  struct Peer {
    std::vector<WaitingNote> notes;  // oldest first
    std::int64_t nextTry = 0;
    std::int64_t interval = kFirstRetryMs;
    unsigned long tag = 0;   // the try out now, 0 none
    std::int64_t tryId = 0;  // ... and its note
  };
  std::string keyOf(const WaitingNote& note) const;
  std::int64_t deadlineOf(const WaitingNote& note, double hours) const;
  std::int64_t nextDueLocked(double hours);
  void insert(Peer& peer, WaitingNote note);
  void loop();

  std::function<std::int64_t()> now_;
  Hooks hooks_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::map<std::string, Peer> peers_;
  std::unordered_set<std::int64_t> known_;  // every note this scheduler has had
  bool stop_ = false, woken_ = false;
  std::thread thread_;
};
