/*
 * Finds host names for addresses in the background and gives each asker an answer within a bound,
 * the dotted form if no name came in time. A request is answered from the cache or becomes a
 * waiter, and its address is queued for one of a few resolver threads. Either the resolver's
 * answer or the expiry thread takes the waiter out of the list, and whoever takes it calls its
 * callback. One mutex guards the cache, queue and waiters, and callbacks run with it released.
 */
#include "network/name_lookup.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/settings.h"
#include "network/hostnames.h"

// Read when a lookup joins the waiters, so a change applies to later lookups and not to those
// already waiting.
std::atomic<ULONG> gNameLookupBoundMs{3000};

namespace {

using Clock = std::chrono::steady_clock;
using Done = std::function<void(const std::string&)>;

constexpr std::size_t kCacheSize = 256;
constexpr auto kCacheLifetime = std::chrono::minutes(10);
// Resolver calls under way at once; a name server that never answers holds each of them.
constexpr std::size_t kMaxResolvers = 4;
// How long the end of a run waits for answers that other threads are handing out.
constexpr auto kFinishBound = std::chrono::seconds(5);

struct Waiter {
  std::uint64_t id;
  ULONG addr;
  Clock::time_point deadline;
  Done done;
};

class NameLookups {
 public:
  NameLookups() {
    std::thread([this] { expireForever(); }).detach();
  }

  void finish() {
    std::vector<Waiter> pending;
    {
      std::lock_guard lock(mutex_);
      // Taking the waiters out under the lock keeps a resolver or the expiry thread from answering
      // them a second time.
      pending = take([](const Waiter&) { return true; });
    }
    for (const Waiter& w : pending) w.done(DottedIP(w.addr));
    std::unique_lock lock(mutex_);
    // Callbacks that other threads had already taken may still be running; this gives them up to
    // kFinishBound to return.
    handedOut_.wait_for(lock, kFinishBound, [this] { return handingOut_ == 0; });
  }

  void setResolver(AddressResolver resolver) {
    std::lock_guard lock(mutex_);
    resolver_ = std::move(resolver);
    // Names from the previous resolver must not answer lookups meant for the new one.
    cache_.clear();
  }

  void lookUp(ULONG addr, Done done) {
    const Clock::time_point now = Clock::now();
    std::unique_lock lock(mutex_);
    if (const auto hit = cache_.find(addr); hit != cache_.end() && hit->second.expires > now) {
      const std::string host = hit->second.name.empty() ? DottedIP(addr) : hit->second.name;
      // The callback may start another lookup, which would lock this same mutex again, so the lock
      // goes first.
      lock.unlock();
      done(host);
      return;
    }
    waiters_.push_back({++lastId_, addr, now + std::chrono::milliseconds(gNameLookupBoundMs.load()),
                        std::move(done)});
    // Several waiters for one address share a single resolver call; its answer goes to all of
    // them.
    const bool asked = inFlight_.count(addr) != 0 ||
                       std::find(queued_.begin(), queued_.end(), addr) != queued_.end();
    if (!asked) queued_.push_back(addr);
    startResolvers();
    // The expiry thread may be sleeping without a limit or until a later deadline, so it has to
    // work out its wake-up time again.
    expiry_.notify_all();
  }

 private:
  // Under the lock.
  void startResolvers() {
    while (!queued_.empty() && inFlight_.size() < kMaxResolvers) {
      const ULONG addr = queued_.front();
      queued_.pop_front();
      inFlight_.insert(addr);
      // The resolver is copied into the thread while the lock is held, so setResolver can replace
      // it during the call.
      std::thread([this, addr, resolver = resolver_] {
        resolved(addr, resolver ? resolver(addr) : LookupAddress(addr));
      }).detach();
    }
  }

  // Takes the waiters for addr (all, or those past their deadline) out, under the lock.
  std::vector<Waiter> take(const std::function<bool(const Waiter&)>& which) {
    std::vector<Waiter> out;
    for (auto it = waiters_.begin(); it != waiters_.end();) {
      if (which(*it)) {
        out.push_back(std::move(*it));
        it = waiters_.erase(it);
      } else {
        ++it;
      }
    }
    return out;
  }

  void resolved(ULONG addr, const std::string& name) {
    std::vector<Waiter> answered;
    {
      std::lock_guard lock(mutex_);
      // Frees the resolver's place before startResolvers below, which can then give it to the next
      // queued address.
      inFlight_.erase(addr);
      if (cache_.size() >= kCacheSize) EvictOldest();
      // Failures are cached too, as an empty name, so they are not asked again for ten minutes. A
      // late answer also replaces the placeholder that the expiry thread stored.
      cache_[addr] = {name, Clock::now() + kCacheLifetime};
      answered = take([addr](const Waiter& w) { return w.addr == addr; });
      startResolvers();
      // Raised under the lock that removed the waiters, so finish cannot see them gone and the
      // count still at zero.
      ++handingOut_;
    }
    const std::string host = name.empty() ? DottedIP(addr) : name;
    for (const Waiter& w : answered) w.done(host);
    handedOut();
  }

  void handedOut() {
    {
      std::lock_guard lock(mutex_);
      --handingOut_;
    }
    handedOut_.notify_all();
  }

  void EvictOldest() {
    // A linear search is enough for at most kCacheSize entries. All entries get the same lifetime,
    // so the earliest expiry is the one stored longest ago.
    auto oldest = cache_.begin();
    for (auto it = cache_.begin(); it != cache_.end(); ++it)
      if (it->second.expires < oldest->second.expires) oldest = it;
    if (oldest != cache_.end()) cache_.erase(oldest);
  }

  [[noreturn]] void expireForever() {
    std::unique_lock lock(mutex_);
    for (;;) {
      Clock::time_point next = Clock::time_point::max();
      for (const Waiter& w : waiters_) next = std::min(next, w.deadline);
      // Without waiters there is no deadline to sleep towards, so the thread waits for lookUp to
      // wake it.
      if (next == Clock::time_point::max())
        expiry_.wait(lock);
      else
        expiry_.wait_until(lock, next);
      const Clock::time_point now = Clock::now();
      std::vector<Waiter> late = take([now](const Waiter& w) { return w.deadline <= now; });
      // A wake-up may come from a new waiter or for no reason at all; then the next deadline is
      // simply worked out afresh.
      if (late.empty()) continue;
      // The address has had its bound: until its answer comes, it stands as its dotted form at
      // once, so a name server that does not answer costs one bound per address.
      for (const Waiter& w : late)
        if (inFlight_.count(w.addr) != 0 && cache_.count(w.addr) == 0) {
          if (cache_.size() >= kCacheSize) EvictOldest();
          // With a bound of 3000 ms, a lookup made at 0 s gets the dotted form at 3 s, and one
          // made at 4 s gets it at once from this entry. If the name arrives at 5 s, resolved
          // overwrites the entry and later lookups get the name.
          cache_[w.addr] = {"", now + kCacheLifetime};
        }
      ++handingOut_;
      lock.unlock();
      for (const Waiter& w : late) w.done(DottedIP(w.addr));
      handedOut();
      // Taken again before the loop, which reads the waiters and waits on the condition variable
      // with the lock held.
      lock.lock();
    }
  }

  struct Answer {
    std::string name;  // "" when the resolver had none
    Clock::time_point expires;
  };

  std::mutex mutex_;
  std::condition_variable expiry_;
  std::condition_variable handedOut_;
  int handingOut_ = 0;  // threads calling the done of waiters they took
  AddressResolver resolver_;
  std::map<ULONG, Answer> cache_;
  std::set<ULONG> inFlight_;
  std::deque<ULONG> queued_;
  std::deque<Waiter> waiters_;
  std::uint64_t lastId_ = 0;
};

NameLookups& TheLookups() {
  static NameLookups* lookups = new NameLookups;  // its threads live as long as the process
  return *lookups;
}

}  // namespace

void SetAddressResolver(AddressResolver resolver) {
  TheLookups().setResolver(std::move(resolver));
}

// The callback runs before this returns when reverse lookup is off or the cache has an answer.
// Otherwise it runs later on a resolver thread, the expiry thread or the thread calling
// FinishHostNameLookups, so it must cope with any of them.
void LookUpHostName(ULONG addr, std::function<void(const std::string& host)> done) {
  if (!CheckYes(gReverseLookup.get())) {
    done(DottedIP(addr));
    return;
  }
  TheLookups().lookUp(addr, std::move(done));
}

void FinishHostNameLookups() {
  TheLookups().finish();
}
