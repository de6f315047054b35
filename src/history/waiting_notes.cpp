/*
 * Schedules retries per recipient: peers_ maps host and port to a queue, a next-try time and a
 * growing interval, all guarded by mutex_. runDue() marks a due recipient with a tag and hands its
 * front note to the send hook; tried() later brings the result under that tag and either
 * reschedules the recipient or moves on to its next note. Hooks other than newTag are called
 * without the lock, so they may call back in. wake() takes the lock itself, so methods call it
 * only after releasing theirs.
 */
#include "history/waiting_notes.h"

#include <algorithm>
#include <cctype>
#include <chrono>

namespace {

constexpr std::int64_t kHourMs = 60LL * 60 * 1000;
// No sender thread took a try: looked at again this soon.
constexpr std::int64_t kNoSenderPauseMs = 1000;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

WaitingNotes::WaitingNotes(std::function<std::int64_t()> now, Hooks hooks)
    : now_(std::move(now)), hooks_(std::move(hooks)) {}

WaitingNotes::~WaitingNotes() {
  stop();
}

void WaitingNotes::start() {
  std::lock_guard lock(mutex_);
  if (thread_.joinable()) return;
  stop_ = false;
  thread_ = std::thread([this] { loop(); });
}

void WaitingNotes::stop() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so the loop cannot miss it between testing its condition and going to
    // sleep.
    stop_ = true;
  }
  wake_.notify_all();
  // When this is called from the scheduler's own thread, through a hook, joining would be a thread
  // waiting for itself.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

// One key per recipient however the host is capitalised: PC1 and pc1 on port 5000 share pc1:5000
// and so one schedule.
std::string WaitingNotes::keyOf(const WaitingNote& note) const {
  return Lower(note.host) + ":" + std::to_string(note.peerPort);
}

// 0 stands for no deadline. With hours at 0.5, a note written at 1,000 ms expires at 1,801,000.
std::int64_t WaitingNotes::deadlineOf(const WaitingNote& note, double hours) const {
  if (hours <= 0) return 0;
  return note.written + static_cast<std::int64_t>(hours * static_cast<double>(kHourMs));
}

// Keeps the queue ascending by id, even for a note that joins late: 5 goes between 3 and 7.
void WaitingNotes::insert(Peer& peer, WaitingNote note) {
  const auto at =
      std::upper_bound(peer.notes.begin(), peer.notes.end(), note,
                       [](const WaitingNote& a, const WaitingNote& b) { return a.id < b.id; });
  peer.notes.insert(at, std::move(note));
}

std::int64_t WaitingNotes::add(WaitingNote note) {
  std::int64_t next = 0;
  {
    std::lock_guard lock(mutex_);
    known_.insert(note.id);
    Peer& peer = peers_[keyOf(note)];
    // Only a recipient with nothing queued and no try out starts a schedule here: a new one is due
    // 30 s from now, with 60 s prepared for the next failure.
    if (peer.notes.empty() && peer.tag == 0) {
      peer.nextTry = now_() + peer.interval;
      peer.interval = std::min(peer.interval * 2, kLongestRetryMs);
    }
    next = peer.nextTry;
    insert(peer, std::move(note));
  }
  wake();
  return next;
}

void WaitingNotes::load(std::vector<WaitingNote> notes) {
  {
    std::lock_guard lock(mutex_);
    const std::int64_t now = now_();
    for (WaitingNote& note : notes) {
      if (!known_.insert(note.id).second) continue;
      Peer& peer = peers_[keyOf(note)];
      peer.nextTry = now;
      insert(peer, std::move(note));
    }
  }
  wake();
}

std::size_t WaitingNotes::adopt(const std::vector<std::pair<WaitingNote, std::int64_t>>& found) {
  std::size_t joined = 0;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [note, nextTry] : found) {
      if (!known_.insert(note.id).second) continue;
      Peer& peer = peers_[keyOf(note)];
      // A recipient with a schedule keeps it; the new note goes in its turn.
      if (peer.notes.empty() && peer.tag == 0) {
        peer.nextTry = nextTry;
        peer.interval = std::min(peer.interval * 2, kLongestRetryMs);  // its first try was made
      }
      insert(peer, note);
      ++joined;
    }
  }
  if (joined > 0) wake();
  return joined;
}

bool WaitingNotes::tried(unsigned long tag, Result result, const std::string& address,
                         WaitingNote* triedNote) {
  WaitingNote still;
  std::int64_t next = 0;
  {
    std::lock_guard lock(mutex_);
    auto peer = std::find_if(peers_.begin(), peers_.end(),
                             [tag](const auto& p) { return p.second.tag == tag; });
    // Idle recipients carry tag 0, so a 0 passed in would match one of them by accident.
    if (tag == 0 || peer == peers_.end()) return false;
    Peer& p = peer->second;
    p.tag = 0;
    // Looked up by id, since a note with a lower id may have joined ahead of it during the try.
    const auto note = std::find_if(p.notes.begin(), p.notes.end(),
                                   [&p](const WaitingNote& n) { return n.id == p.tryId; });
    const std::int64_t now = now_();
    if (note != p.notes.end()) {
      // Counted when the result arrives, so a try that no sender took does not count.
      ++note->attempts;
      if (!address.empty()) note->address = address;
      if (triedNote != nullptr) *triedNote = *note;
    }
    if (result == Result::kConnectFailed) {
      // After the 30 s that add() sets, successive failures wait 60, 120, 240 and 480 s, then 600
      // each time.
      p.nextTry = now + p.interval;
      p.interval = std::min(p.interval * 2, kLongestRetryMs);
      if (note != p.notes.end()) still = *note;
      next = p.nextTry;
    } else {
      if (note != p.notes.end()) p.notes.erase(note);
      p.nextTry = now;  // the next note goes at once
      p.interval = kFirstRetryMs;
      // Dropping the entry also drops its interval; a later note to this recipient starts again at
      // 30 s.
      if (p.notes.empty()) peers_.erase(peer);
    }
  }
  if (still.id != 0 && hooks_.stillWaiting) hooks_.stillWaiting(still, next);
  wake();
  return true;
}

void WaitingNotes::seen(const std::string& addressOrHost) {
  if (addressOrHost.empty()) return;
  const std::string wanted = Lower(addressOrHost);
  seenWhere(
      [&wanted](const WaitingNote& n) { return Lower(n.host) == wanted || n.address == wanted; });
}

void WaitingNotes::seenWhere(const std::function<bool(const WaitingNote&)>& names) {
  bool any = false;
  {
    std::lock_guard lock(mutex_);
    const std::int64_t now = now_();
    for (auto& [key, peer] : peers_) {
      if (!std::any_of(peer.notes.begin(), peer.notes.end(), names)) continue;
      peer.nextTry = now;
      peer.interval = kFirstRetryMs;
      any = true;
    }
  }
  if (any) wake();
}

// The interval stays as it was, unlike in seenWhere(). If a try is already out, its result sets
// the time anew.
bool WaitingNotes::sendNow(std::int64_t id) {
  {
    std::lock_guard lock(mutex_);
    auto peer = std::find_if(peers_.begin(), peers_.end(), [id](const auto& p) {
      return std::any_of(p.second.notes.begin(), p.second.notes.end(),
                         [id](const WaitingNote& n) { return n.id == id; });
    });
    if (peer == peers_.end()) return false;
    // The recipient's notes go in their order, so it is the recipient that is tried now.
    peer->second.nextTry = now_();
  }
  wake();
  return true;
}

bool WaitingNotes::cancel(std::int64_t id, WaitingNote* taken) {
  std::lock_guard lock(mutex_);
  for (auto peer = peers_.begin(); peer != peers_.end(); ++peer) {
    Peer& p = peer->second;
    const auto note = std::find_if(p.notes.begin(), p.notes.end(),
                                   [id](const WaitingNote& n) { return n.id == id; });
    if (note == p.notes.end()) continue;
    if (p.tag != 0 && p.tryId == id) return false;  // its try is out: it may be delivered
    if (taken != nullptr) *taken = *note;
    // The id stays in known_, so adopt() will not bring the cancelled note back.
    p.notes.erase(note);
    if (p.notes.empty() && p.tag == 0) peers_.erase(peer);
    return true;
  }
  return false;
}

void WaitingNotes::runDue() {
  const double hours = hooks_.waitHours ? hooks_.waitHours() : 0;
  std::vector<WaitingNote> givenUp;
  std::vector<std::pair<WaitingNote, unsigned long>> sends;
  {
    std::lock_guard lock(mutex_);
    const std::int64_t now = now_();
    for (auto peer = peers_.begin(); peer != peers_.end();) {
      Peer& p = peer->second;
      // A recipient with a try out is left alone, so the note being sent can neither expire nor be
      // sent twice.
      if (p.tag == 0) {
        for (auto note = p.notes.begin(); note != p.notes.end();) {
          const std::int64_t deadline = deadlineOf(*note, hours);
          if (deadline != 0 && deadline <= now) {
            givenUp.push_back(std::move(*note));
            note = p.notes.erase(note);
          } else {
            ++note;
          }
        }
        if (p.notes.empty()) {
          peer = peers_.erase(peer);
          continue;
        }
        if (p.nextTry <= now) {
          // Tag and note id are set before the lock is dropped, so a result that comes before send
          // returns still finds its recipient.
          p.tag = hooks_.newTag ? hooks_.newTag() : 0;
          p.tryId = p.notes.front().id;
          sends.emplace_back(p.notes.front(), p.tag);
        }
      }
      ++peer;
    }
  }
  for (const WaitingNote& note : givenUp)
    if (hooks_.gaveUp) hooks_.gaveUp(note, hours);
  for (const auto& [note, tag] : sends) {
    if (hooks_.send && hooks_.send(note, tag)) continue;
    // Refused: the try is withdrawn and looked at again in 1 s, with interval and attempts
    // untouched.
    std::lock_guard lock(mutex_);
    for (auto& [key, peer] : peers_) {
      if (peer.tag != tag) continue;
      peer.tag = 0;
      peer.nextTry = now_() + kNoSenderPauseMs;
    }
  }
}

std::int64_t WaitingNotes::nextDueLocked(double hours) {
  std::int64_t due = 0;
  for (const auto& [key, peer] : peers_) {
    // Nothing is due here until tried() clears the tag, and that call wakes the thread to look
    // again.
    if (peer.tag != 0) continue;
    std::int64_t at = peer.nextTry;
    // An expiry can come before the next retry, so the thread must wake for it too.
    for (const WaitingNote& note : peer.notes)
      if (const std::int64_t deadline = deadlineOf(note, hours); deadline != 0)
        at = std::min(at, deadline);
    if (due == 0 || at < due) due = at;
  }
  return due;
}

std::int64_t WaitingNotes::nextDue() {
  const double hours = hooks_.waitHours ? hooks_.waitHours() : 0;
  std::lock_guard lock(mutex_);
  return nextDueLocked(hours);
}

void WaitingNotes::wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  wake_.notify_all();
}

std::size_t WaitingNotes::count() {
  std::lock_guard lock(mutex_);
  std::size_t n = 0;
  for (const auto& [key, peer] : peers_) n += peer.notes.size();
  return n;
}

std::size_t WaitingNotes::tries() {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(peers_.begin(), peers_.end(), [](const auto& p) { return p.second.tag != 0; }));
}

std::vector<WaitingNote> WaitingNotes::notes() {
  std::lock_guard lock(mutex_);
  std::vector<WaitingNote> all;
  for (const auto& [key, peer] : peers_)
    all.insert(all.end(), peer.notes.begin(), peer.notes.end());
  return all;
}

void WaitingNotes::loop() {
  for (;;) {
    const double hours = hooks_.waitHours ? hooks_.waitHours() : 0;
    std::unique_lock lock(mutex_);
    if (stop_) return;
    const std::int64_t due = nextDueLocked(hours);
    const std::int64_t now = now_();
    if (due != 0 && due <= now) {
      // runDue() takes the same mutex, which is not recursive.
      lock.unlock();
      runDue();
      continue;
    }
    // The clock may be a test's: any change of it comes with a wake.
    const auto pred = [this] { return stop_ || woken_; };
    if (due == 0)
      wake_.wait(lock, pred);
    else
      wake_.wait_for(lock, std::chrono::milliseconds(due - now), pred);
    // Cleared under the lock just before looking again; a wake that came during runDue() is still
    // set and ends the wait at once.
    woken_ = false;
  }
}
