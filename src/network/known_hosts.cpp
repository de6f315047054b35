/*
 * Keeps the set of addresses that the address book stands for and answers membership from it
 * without waiting for name lookups. Handing over a new host list rebuilds the set at once from
 * dotted hosts and earlier answers, then wakes a background thread that resolves the names and
 * rebuilds it again. Two counters tie this together: one rises with each new list, the other
 * records the last list fully resolved, and they are equal when nothing is outstanding.
 */
#include "network/known_hosts.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "network/hostnames.h"

namespace {

class KnownHosts {
 public:
  void set(const std::vector<std::string>& hosts) {
    std::lock_guard lock(mutex_);
    hosts_ = hosts;
    ++wanted_;
    // Names resolved for the previous list still count here, so saving the book again does not
    // make its known hosts strangers until the lookups finish.
    publish();
    if (!started_) {
      started_ = true;
      std::thread([this] { resolveForever(); }).detach();
    }
    wake_.notify_all();
  }

  bool contains(ULONG addr) {
    std::lock_guard lock(mutex_);
    return addresses_.count(addr) != 0;
  }

  bool waitResolved(std::chrono::milliseconds bound) {
    std::unique_lock lock(mutex_);
    return resolvedCv_.wait_for(lock, bound, [&] { return resolved_ == wanted_; });
  }

 private:
  // The set from the dotted hosts and the names resolved so far. Under the lock.
  void publish() {
    addresses_.clear();
    for (const std::string& host : hosts_) {
      const ULONG dotted = DottedToAddress(host.c_str());
      if (dotted != INADDR_ALL_ONES) {
        addresses_.insert(dotted);
        continue;
      }
      const auto name = names_.find(host);
      // A failed lookup is stored as all ones; it must not enter the set as an address.
      if (name != names_.end() && name->second != INADDR_ALL_ONES) addresses_.insert(name->second);
    }
  }

  [[noreturn]] void resolveForever() {
    std::unique_lock lock(mutex_);
    for (;;) {
      // Runs after each finished round as well as at the start, with the lock held until the wait
      // below releases it, so waiters see the updated counter.
      resolvedCv_.notify_all();
      wake_.wait(lock, [&] { return resolved_ != wanted_; });
      const unsigned long generation = wanted_;
      const std::vector<std::string> hosts = hosts_;
      // Name lookups can take long, so they work on a copy with the lock released; contains and
      // set stay quick meanwhile.
      lock.unlock();
      std::map<std::string, ULONG> names;
      for (const std::string& host : hosts)
        if (DottedToAddress(host.c_str()) == INADDR_ALL_ONES && !host.empty())
          names[host] = ResolveHost(host.c_str());
      lock.lock();
      names_ = std::move(names);
      publish();
      // Records the list actually resolved, not the newest. If list 1 was taken and list 2 arrived
      // during the lookups, this stores 1 while wanted_ is 2, so the loop goes straight into
      // another round.
      resolved_ = generation;
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable resolvedCv_;
  std::vector<std::string> hosts_;
  std::map<std::string, ULONG> names_;  // the last answers for the book's host names
  std::unordered_set<ULONG> addresses_;
  unsigned long wanted_ = 0;
  unsigned long resolved_ = 0;
  bool started_ = false;
};

KnownHosts& TheKnownHosts() {
  static KnownHosts* hosts = new KnownHosts;  // its thread lives as long as the process
  return *hosts;
}

}  // namespace

void SetKnownHosts(const std::vector<std::string>& hosts) {
  TheKnownHosts().set(hosts);
}

bool IsKnownHost(ULONG addr) {
  return TheKnownHosts().contains(addr);
}

bool WaitKnownHostsResolved(std::chrono::milliseconds bound) {
  return TheKnownHosts().waitResolved(bound);
}
