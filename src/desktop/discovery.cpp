#include "desktop/discovery.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>
#include <avahi-common/thread-watch.h>
#include <avahi-common/timeval.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include "foundation/log.h"

namespace {

// How long the end of a run waits for the poll thread to withdraw the announcement.
constexpr int kLetGoBoundMs = 2000;

bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string WithoutDot(std::string text) {
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// The value of TXT key `key`, when it has one.
bool TxtValue(AvahiStringList* txt, const char* key, std::string& value) {
  AvahiStringList* item = avahi_string_list_find(txt, key);
  if (item == nullptr) return false;
  char* k = nullptr;
  char* v = nullptr;
  size_t size = 0;
  if (avahi_string_list_get_pair(item, &k, &v, &size) < 0) return false;
  value = v != nullptr ? std::string(v, size) : std::string();
  avahi_free(k);
  avahi_free(v);
  return true;
}

}  // namespace

bool FoundPerson::matches(const std::string& entryHost, unsigned entryPort) const {
  if (entryPort != port || entryHost.empty()) return false;
  const std::string wanted = WithoutDot(entryHost);
  const std::string full = WithoutDot(host);
  if (SameText(wanted, full)) return true;
  // "pc12" names "pc12.local" (or the host in a wide-area domain).
  const std::string suffix = "." + WithoutDot(domain);
  if (full.size() > suffix.size() && SameText(full.substr(full.size() - suffix.size()), suffix) &&
      SameText(wanted, full.substr(0, full.size() - suffix.size())))
    return true;
  return std::any_of(addresses.begin(), addresses.end(),
                     [&](const std::string& a) { return SameText(a, wanted); });
}

std::vector<std::string> AnnouncementTxt(const Announcement& a) {
  std::vector<std::string> txt = {"name=" + a.name, "v=" + a.version};
  if (a.away) txt.emplace_back("away=1");
  return txt;
}

// Everything below runs on the poll thread, or on another thread with the poll locked.
struct Discovery::State {
  Hooks hooks;
  bool waitForDaemon = false;
  bool browse = false;
  Announcement wanted;
  std::string runningName;  // the instance name as announced, after any rename
  // The keys the group holds, and whether the daemon has established it: a TXT update sent
  // while the group still registers can be lost, so it waits for the group to be established.
  std::vector<std::string> groupTxt;
  bool established = false;

  AvahiThreadedPoll* poll = nullptr;
  AvahiClient* client = nullptr;
  AvahiEntryGroup* group = nullptr;
  AvahiDomainBrowser* domains = nullptr;
  std::map<std::string, AvahiServiceBrowser*> browsers;  // by domain
  std::map<AvahiServiceBrowser*, bool> browserDone;      // its first full answer came
  bool available = false;
  bool loggedAbsence = false;

  // One service as the daemon reports it: per interface, protocol, name and domain.
  using ItemKey = std::tuple<AvahiIfIndex, AvahiProtocol, std::string, std::string>;
  struct Item {
    AvahiServiceResolver* resolver = nullptr;
    bool resolved = false;
    bool failed = false;
    bool local = false;  // announced on this host
    FoundPerson found;   // with this item's one address
  };
  std::map<ItemKey, Item> items;

  mutable std::mutex mutex;  // guards `people`, `settled` and `availableNow` for other threads
  std::vector<FoundPerson> people;
  bool settledNow = false;
  bool availableNow = false;

  // Hooks are collected while the state changes and called after, with no lock of the poll
  // held. Once the owner has closed them none runs: what they reach may be gone.
  std::vector<std::function<void()>> pending;
  std::mutex hookMutex;
  bool hooksClosed = false;  // guarded by hookMutex

  void flush() {
    auto calls = std::move(pending);
    pending.clear();
    for (auto& call : calls) {
      std::lock_guard lock(hookMutex);
      if (!hooksClosed) call();
    }
  }

  void closeHooks() {
    std::lock_guard lock(hookMutex);
    hooksClosed = true;
  }

  // What other threads ask of the poll thread: every call into the daemon can wait for the system
  // bus (25 s when it does not answer), so none is made on the asker's thread.
  struct Requests {
    std::optional<Announcement> announcement;
    std::optional<bool> browse;
    bool end = false;
  };
  std::mutex requestMutex;
  Requests requests;   // guarded by requestMutex
  bool ended = false;  // guarded by requestMutex: the poll thread has let go of the daemon
  std::condition_variable endedChanged;
  int wakeFd = -1;  // an eventfd the poll thread watches
  AvahiWatch* wakeWatch = nullptr;
  AvahiTimeout* retry = nullptr;  // the next try at a client, while there is none
  bool toldNoBus = false;

  void ask(const std::function<void(Requests&)>& change) {
    {
      std::lock_guard lock(requestMutex);
      change(requests);
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(wakeFd, &one, sizeof one);
  }

  static void onWake(AvahiWatch*, int fd, AvahiWatchEvent, void* data) {
    auto* self = static_cast<State*>(data);
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = read(fd, &count, sizeof count);
    Requests taken;
    {
      std::lock_guard lock(self->requestMutex);
      std::swap(taken, self->requests);
    }
    if (taken.end) {
      self->letGo();
      return;
    }
    if (taken.browse) self->setBrowsing(*taken.browse);
    if (taken.announcement) {
      if (self->client != nullptr && avahi_client_get_state(self->client) == AVAHI_CLIENT_S_RUNNING)
        self->applyAnnouncement(*taken.announcement);
      else
        self->wanted = *taken.announcement;
    }
    self->flush();
  }

  // This copy's own announcement is not a person nearby.
  bool isOwn(const Item& item) const {
    return item.local && item.found.instance == runningName && item.found.port == wanted.port;
  }

  void publishPeople() {
    std::map<std::pair<std::string, std::string>, FoundPerson> merged;
    for (const auto& [key, item] : items) {
      if (!item.resolved) continue;
      if (isOwn(item)) continue;
      const auto id = std::make_pair(item.found.instance, item.found.domain);
      auto [at, fresh] = merged.emplace(id, item.found);
      if (!fresh) {
        for (const std::string& a : item.found.addresses)
          if (std::find(at->second.addresses.begin(), at->second.addresses.end(), a) ==
              at->second.addresses.end())
            at->second.addresses.push_back(a);
      }
    }
    std::vector<FoundPerson> list;
    for (auto& [id, person] : merged) {
      // IPv4 first: it is what every copy listens on.
      std::stable_partition(person.addresses.begin(), person.addresses.end(),
                            [](const std::string& a) { return a.find(':') == std::string::npos; });
      list.push_back(std::move(person));
    }
    bool same;
    {
      std::lock_guard lock(mutex);
      same = list.size() == people.size() &&
             std::equal(list.begin(), list.end(), people.begin(), [](auto& x, auto& y) {
               return x.instance == y.instance && x.domain == y.domain && x.name == y.name &&
                      x.host == y.host && x.port == y.port && x.away == y.away &&
                      x.addresses == y.addresses && x.version == y.version;
             });
      people = list;
    }
    if (!same && hooks.changed) pending.emplace_back(hooks.changed);
    updateSettled();
  }

  void updateSettled() {
    bool done = browse ? !browserDone.empty() : true;
    for (const auto& [b, d] : browserDone) done = done && d;
    for (const auto& [key, item] : items) done = done && (item.resolved || item.failed);
    std::lock_guard lock(mutex);
    settledNow = done;
  }

  void setAvailable(bool on, const std::string& why) {
    if (on == available) return;
    available = on;
    {
      std::lock_guard lock(mutex);
      availableNow = on;
    }
    if (on)
      MsgLog("Discovery: the Avahi daemon is running");
    else
      MsgLogf("Discovery: not available: %s", why.c_str());
    if (hooks.availability) pending.emplace_back([this, on, why] { hooks.availability(on, why); });
  }

  // --- announcing ---

  void withdraw() {
    if (group != nullptr) avahi_entry_group_free(group);
    group = nullptr;
    runningName.clear();
    groupTxt.clear();
    established = false;
  }

  static AvahiStringList* TxtList(const std::vector<std::string>& keys) {
    AvahiStringList* txt = nullptr;
    for (const std::string& t : keys)
      txt = avahi_string_list_add_arbitrary(txt, reinterpret_cast<const uint8_t*>(t.data()),
                                            t.size());
    return avahi_string_list_reverse(txt);
  }

  void addService() {
    if (client == nullptr || avahi_client_get_state(client) != AVAHI_CLIENT_S_RUNNING) return;
    if (group == nullptr) group = avahi_entry_group_new(client, &Discovery::State::onGroup, this);
    if (group == nullptr) {
      MsgLogf("Discovery: cannot announce: %s", avahi_strerror(avahi_client_errno(client)));
      return;
    }
    if (runningName.empty()) runningName = wanted.name;
    established = false;
    groupTxt = AnnouncementTxt(wanted);
    AvahiStringList* txt = TxtList(groupTxt);
    for (;;) {
      const int rc = avahi_entry_group_add_service_strlst(
          group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0), runningName.c_str(),
          kServiceType, nullptr, nullptr, static_cast<uint16_t>(wanted.port), txt);
      if (rc == AVAHI_ERR_COLLISION) {
        rename();
        continue;
      }
      if (rc < 0) {
        MsgLogf("Discovery: cannot announce: %s", avahi_strerror(rc));
        avahi_string_list_free(txt);
        return;
      }
      break;
    }
    avahi_string_list_free(txt);
    if (const int rc = avahi_entry_group_commit(group); rc < 0)
      MsgLogf("Discovery: cannot announce: %s", avahi_strerror(rc));
  }

  void rename() {
    char* next = avahi_alternative_service_name(runningName.c_str());
    MsgLogf("Discovery: the name is taken, announcing as %s", next);
    runningName = next;
    avahi_free(next);
    publishPeople();  // a service of the old name may be somebody else's now
  }

  static void onGroup(AvahiEntryGroup* g, AvahiEntryGroupState state, void* data) {
    auto* self = static_cast<State*>(data);
    if (g != self->group && self->group != nullptr) return;
    self->group = g;  // the callback may come before avahi_entry_group_new returned
    switch (state) {
      case AVAHI_ENTRY_GROUP_ESTABLISHED:
        MsgLogf("Discovery: announced as %s", self->runningName.c_str());
        self->established = true;
        if (self->hooks.announced)
          self->pending.emplace_back(
              [self, name = self->runningName] { self->hooks.announced(name); });
        // Keys changed while the group registered go out now.
        if (self->announcing()) self->updateTxt();
        break;
      case AVAHI_ENTRY_GROUP_COLLISION:
        self->established = false;
        self->rename();
        avahi_entry_group_reset(g);
        self->addService();
        break;
      case AVAHI_ENTRY_GROUP_FAILURE:
        MsgLogf("Discovery: the announcement failed: %s",
                avahi_strerror(avahi_client_errno(avahi_entry_group_get_client(g))));
        break;
      default:
        break;
    }
    self->flush();
  }

  static bool Announces(const Announcement& a) { return a.on && !a.name.empty() && a.port != 0; }
  bool announcing() const { return Announces(wanted); }

  void applyAnnouncement(const Announcement& next) {
    const Announcement before = wanted;
    wanted = next;
    const bool on = Announces(next);
    const bool wasOn = Announces(before);
    if (!on) {
      withdraw();
      return;
    }
    if (group == nullptr || !wasOn || before.name != next.name || before.port != next.port) {
      withdraw();
      addService();
      return;
    }
    // Still registering: the keys follow once the group is established.
    if (established)
      updateTxt();
    else
      MsgLog("Discovery: the new keys follow once announced");
  }

  // Brings the group's keys up to the wanted ones; re-announces when the daemon refuses.
  void updateTxt() {
    const std::vector<std::string> keys = AnnouncementTxt(wanted);
    if (group == nullptr || keys == groupTxt) return;
    AvahiStringList* txt = TxtList(keys);
    const int rc = avahi_entry_group_update_service_txt_strlst(
        group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0), runningName.c_str(),
        kServiceType, nullptr, txt);
    avahi_string_list_free(txt);
    if (rc < 0) {
      // Reset, not freed: this may run inside the group's own callback.
      avahi_entry_group_reset(group);
      addService();
      return;
    }
    groupTxt = keys;
  }

  // --- browsing ---

  void browseDomain(const std::string& domain) {
    if (client == nullptr || browsers.count(domain) != 0) return;
    AvahiServiceBrowser* b = avahi_service_browser_new(
        client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, kServiceType,
        domain.empty() ? nullptr : domain.c_str(), AvahiLookupFlags(0), &State::onBrowse, this);
    if (b == nullptr) {
      MsgLogf("Discovery: cannot browse: %s", avahi_strerror(avahi_client_errno(client)));
      return;
    }
    browsers[domain] = b;
    browserDone.emplace(b, false);
  }

  void startBrowsing() {
    browseDomain("");  // the default domain, "local" unless configured otherwise
    // The wide-area domains the daemon is configured with (and those the network's DNS offers).
    domains = avahi_domain_browser_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, nullptr,
                                       AVAHI_DOMAIN_BROWSER_BROWSE, AvahiLookupFlags(0),
                                       &State::onDomain, this);
    updateSettled();
  }

  static void onDomain(AvahiDomainBrowser*, AvahiIfIndex, AvahiProtocol, AvahiBrowserEvent event,
                       const char* domain, AvahiLookupResultFlags, void* data) {
    auto* self = static_cast<State*>(data);
    if (event == AVAHI_BROWSER_NEW && domain != nullptr) {
      const std::string d = WithoutDot(domain);
      if (!SameText(d, "local") && !SameText(d, avahi_client_get_domain_name(self->client)))
        self->browseDomain(d);
    }
    self->updateSettled();
    self->flush();
  }

  static void onBrowse(AvahiServiceBrowser* b, AvahiIfIndex iface, AvahiProtocol proto,
                       AvahiBrowserEvent event, const char* name, const char* type,
                       const char* domain, AvahiLookupResultFlags flags, void* data) {
    auto* self = static_cast<State*>(data);
    switch (event) {
      case AVAHI_BROWSER_NEW: {
        const ItemKey key{iface, proto, name, WithoutDot(domain)};
        if (self->items.count(key) != 0) break;
        Item& item = self->items[key];
        item.local = (flags & (AVAHI_LOOKUP_RESULT_OUR_OWN | AVAHI_LOOKUP_RESULT_LOCAL)) != 0;
        // Kept open: it reports again whenever the service's data (its TXT keys) change.
        item.resolver =
            avahi_service_resolver_new(self->client, iface, proto, name, type, domain, proto,
                                       AvahiLookupFlags(0), &State::onResolve, self);
        if (item.resolver == nullptr) item.failed = true;
        self->updateSettled();
        break;
      }
      case AVAHI_BROWSER_REMOVE: {
        const auto at = self->items.find(ItemKey{iface, proto, name, WithoutDot(domain)});
        if (at == self->items.end()) break;
        if (at->second.resolver != nullptr) avahi_service_resolver_free(at->second.resolver);
        const bool wasResolved = at->second.resolved;
        const std::string who = at->second.found.instance;
        self->items.erase(at);
        if (wasResolved) MsgLogf("Discovery: lost %s", who.c_str());
        self->publishPeople();
        break;
      }
      case AVAHI_BROWSER_ALL_FOR_NOW:
      case AVAHI_BROWSER_FAILURE:
        self->browserDone[b] = true;
        self->updateSettled();
        break;
      default:
        break;
    }
    self->flush();
  }

  static void onResolve(AvahiServiceResolver* r, AvahiIfIndex iface, AvahiProtocol proto,
                        AvahiResolverEvent event, const char* name, const char*, const char* domain,
                        const char* hostName, const AvahiAddress* address, uint16_t port,
                        AvahiStringList* txt, AvahiLookupResultFlags, void* data) {
    auto* self = static_cast<State*>(data);
    const auto at = self->items.find(ItemKey{iface, proto, name, WithoutDot(domain)});
    if (at == self->items.end() || at->second.resolver != r) return;
    Item& item = at->second;
    if (event != AVAHI_RESOLVER_FOUND) {
      item.failed = true;
      self->updateSettled();
      self->flush();
      return;
    }
    FoundPerson p;
    p.instance = name;
    p.domain = WithoutDot(domain);
    p.host = WithoutDot(hostName != nullptr ? hostName : "");
    p.port = port;
    if (address != nullptr) {
      char text[AVAHI_ADDRESS_STR_MAX] = {};
      avahi_address_snprint(text, sizeof text, address);
      p.addresses.emplace_back(text);
    }
    std::string value;
    p.name = TxtValue(txt, "name", value) && !value.empty() ? value : p.instance;
    if (TxtValue(txt, "v", value)) p.version = value;
    p.away = TxtValue(txt, "away", value) && value == "1";
    const bool first = !item.resolved;
    item.resolved = true;
    item.failed = false;
    item.found = p;
    bool firstOfPerson = first && !self->isOwn(item);
    if (first) {
      for (const auto& [key, other] : self->items)
        if (&other != &item && other.resolved && other.found.instance == p.instance &&
            other.found.domain == p.domain)
          firstOfPerson = false;
    }
    if (firstOfPerson) {
      MsgLogf("Discovery: found %s at %s port %u%s", p.instance.c_str(), p.target().c_str(), p.port,
              p.away ? " (away)" : "");
    }
    self->publishPeople();
    if (firstOfPerson && self->hooks.appeared) {
      // The merged entry, with every address known so far.
      FoundPerson merged = p;
      {
        std::lock_guard lock(self->mutex);
        for (const FoundPerson& q : self->people)
          if (q.instance == p.instance && q.domain == p.domain) merged = q;
      }
      self->pending.emplace_back([self, merged] { self->hooks.appeared(merged); });
    }
    self->flush();
  }

  // --- the client ---

  // How long the program waits before asking again for a system bus that was not there at all
  // (a daemon that is only not running yet is waited for by the client itself).
  static constexpr int kRetryMs = 30000;

  // On the poll thread: a client that waits for the daemon; without a system bus, another try
  // later (told once, the tries that follow are quiet).
  void connect() {
    int error = 0;
    client = nullptr;
    AvahiClient* c = avahi_client_new(avahi_threaded_poll_get(poll), AVAHI_CLIENT_NO_FAIL,
                                      &State::onClient, this, &error);
    client = c;
    if (c != nullptr) return;
    if (!toldNoBus) MsgLogf("Discovery: not available: %s", avahi_strerror(error));
    toldNoBus = true;
    const AvahiPoll* api = avahi_threaded_poll_get(poll);
    struct timeval at {};
    avahi_elapse_time(&at, kRetryMs, 0);
    if (retry == nullptr)
      retry = api->timeout_new(api, &at, &State::onRetry, this);
    else
      api->timeout_update(retry, &at);
  }

  static void onRetry(AvahiTimeout* t, void* data) {
    auto* self = static_cast<State*>(data);
    avahi_threaded_poll_get(self->poll)->timeout_update(t, nullptr);
    if (self->client == nullptr) self->connect();
    self->flush();
  }

  // Browsing turned on or off for the client there is (or the next one).
  void setBrowsing(bool on) {
    if (on == browse) return;
    browse = on;
    if (client == nullptr) return;
    const AvahiClientState state = avahi_client_get_state(client);
    if (on && (state == AVAHI_CLIENT_S_RUNNING || state == AVAHI_CLIENT_S_REGISTERING ||
               state == AVAHI_CLIENT_S_COLLISION)) {
      startBrowsing();
      return;
    }
    if (on) return;
    stopBrowsing();
    publishPeople();
  }

  // On the poll thread, at the end: the announcement withdrawn, the daemon let go.
  void letGo() {
    pending.clear();
    const AvahiPoll* api = avahi_threaded_poll_get(poll);
    if (retry != nullptr) api->timeout_free(retry);
    retry = nullptr;
    if (client != nullptr) {
      dropAll();
      pending.clear();
      avahi_client_free(client);  // the daemon withdraws what this client announced
    }
    client = nullptr;
    {
      std::lock_guard lock(requestMutex);
      ended = true;
    }
    endedChanged.notify_all();
  }

  void stopBrowsing() {
    for (auto& [key, item] : items)
      if (item.resolver != nullptr) avahi_service_resolver_free(item.resolver);
    items.clear();
    for (auto& [d, b] : browsers) avahi_service_browser_free(b);
    browsers.clear();
    browserDone.clear();
    if (domains != nullptr) avahi_domain_browser_free(domains);
    domains = nullptr;
  }

  void dropAll() {
    stopBrowsing();
    withdraw();
    publishPeople();
  }

  static void onClient(AvahiClient* c, AvahiClientState state, void* data) {
    auto* self = static_cast<State*>(data);
    self->client = c;  // the first call comes before avahi_client_new returned
    switch (state) {
      case AVAHI_CLIENT_S_RUNNING:
        self->setAvailable(true, {});
        if (self->browse && self->browsers.empty()) self->startBrowsing();
        // Announced anew whenever the daemon (re)enters this state.
        self->withdraw();
        if (self->announcing()) self->addService();
        break;
      case AVAHI_CLIENT_S_COLLISION:
      case AVAHI_CLIENT_S_REGISTERING:
        // The host's own name is being (re)registered: the services follow once it runs.
        if (self->group != nullptr) avahi_entry_group_reset(self->group);
        self->established = false;
        if (self->browse && self->browsers.empty()) self->startBrowsing();
        self->setAvailable(true, {});
        break;
      case AVAHI_CLIENT_CONNECTING:
        // Told once: the program goes on without discovery until the daemon appears.
        if (!self->available && !self->loggedAbsence)
          MsgLogf("Discovery: not available: %s", avahi_strerror(AVAHI_ERR_NO_DAEMON));
        self->loggedAbsence = true;
        self->setAvailable(false, avahi_strerror(AVAHI_ERR_NO_DAEMON));
        break;
      case AVAHI_CLIENT_FAILURE: {
        const int error = avahi_client_errno(c);
        self->dropAll();
        self->setAvailable(false, avahi_strerror(error));
        if (self->waitForDaemon && error == AVAHI_ERR_DISCONNECTED) {
          // The daemon went away: a new client waits for it to come back.
          avahi_client_free(c);
          self->client = nullptr;
          self->connect();
        }
        break;
      }
    }
    self->flush();
  }
};

Discovery::Discovery(Hooks hooks, bool waitForDaemon) : state_(std::make_unique<State>()) {
  state_->hooks = std::move(hooks);
  state_->waitForDaemon = waitForDaemon;
}

Discovery::~Discovery() {
  State& s = *state_;
  if (s.poll == nullptr) return;
  s.closeHooks();
  if (!s.waitForDaemon) {
    avahi_threaded_poll_stop(s.poll);
    s.pending.clear();
    if (s.client != nullptr) {
      s.dropAll();
      avahi_client_free(s.client);
    }
    avahi_threaded_poll_free(s.poll);
    return;
  }
  // The poll thread lets go of the daemon; while it is held by a bus that does not answer, the
  // caller (the window thread) goes on and the state stays with that thread.
  s.ask([](State::Requests& r) { r.end = true; });
  std::unique_lock lock(s.requestMutex);
  if (!s.endedChanged.wait_for(lock, std::chrono::milliseconds(kLetGoBoundMs),
                               [&s] { return s.ended; })) {
    lock.unlock();
    MsgLog("Discovery: the system bus does not answer; left without waiting");
    (void)state_.release();
    return;
  }
  lock.unlock();
  avahi_threaded_poll_stop(s.poll);
  if (s.wakeWatch != nullptr) avahi_threaded_poll_get(s.poll)->watch_free(s.wakeWatch);
  avahi_threaded_poll_free(s.poll);
  close(s.wakeFd);
}

bool Discovery::start(bool browse, const Announcement& announcement, std::string& why) {
  State& s = *state_;
  if (s.poll != nullptr) return true;
  s.browse = browse;
  s.wanted = announcement;
  s.poll = avahi_threaded_poll_new();
  if (s.poll == nullptr) {
    why = "no memory";
    return false;
  }
  if (s.waitForDaemon) {
    // Everything from the client's creation on happens on the poll thread.
    const AvahiPoll* api = avahi_threaded_poll_get(s.poll);
    s.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (s.wakeFd >= 0)
      s.wakeWatch = api->watch_new(api, s.wakeFd, AVAHI_WATCH_IN, &State::onWake, &s);
    struct timeval now {};
    avahi_elapse_time(&now, 0, 0);
    s.retry = api->timeout_new(api, &now, &State::onRetry, &s);
    if (s.wakeWatch == nullptr || s.retry == nullptr || avahi_threaded_poll_start(s.poll) < 0) {
      why = "no memory";
      if (s.wakeWatch != nullptr) api->watch_free(s.wakeWatch);
      if (s.retry != nullptr) api->timeout_free(s.retry);
      s.wakeWatch = nullptr;
      s.retry = nullptr;
      if (s.wakeFd >= 0) close(s.wakeFd);
      s.wakeFd = -1;
      avahi_threaded_poll_free(s.poll);
      s.poll = nullptr;
      return false;
    }
    return true;
  }
  int error = 0;
  AvahiClient* c = avahi_client_new(avahi_threaded_poll_get(s.poll), AvahiClientFlags(0),
                                    &State::onClient, &s, &error);
  if (c == nullptr) {
    why = avahi_strerror(error);
    s.pending.clear();
    s.client = nullptr;
    avahi_threaded_poll_free(s.poll);
    s.poll = nullptr;
    return false;
  }
  s.client = c;
  // Hooks collected during avahi_client_new run here, before the thread takes over.
  s.flush();
  avahi_threaded_poll_start(s.poll);
  return true;
}

void Discovery::announce(const Announcement& announcement) {
  State& s = *state_;
  if (s.poll == nullptr) {
    s.wanted = announcement;
    return;
  }
  if (s.waitForDaemon) {
    s.ask([&](State::Requests& r) { r.announcement = announcement; });
    return;
  }
  avahi_threaded_poll_lock(s.poll);
  if (s.client != nullptr && avahi_client_get_state(s.client) == AVAHI_CLIENT_S_RUNNING)
    s.applyAnnouncement(announcement);
  else
    s.wanted = announcement;
  auto calls = std::move(s.pending);
  s.pending.clear();
  avahi_threaded_poll_unlock(s.poll);
  for (auto& call : calls) call();
}

void Discovery::browse(bool on) {
  State& s = *state_;
  if (s.poll == nullptr) {
    s.browse = on;
    return;
  }
  if (s.waitForDaemon) {
    s.ask([on](State::Requests& r) { r.browse = on; });
    return;
  }
  avahi_threaded_poll_lock(s.poll);
  s.setBrowsing(on);
  auto calls = std::move(s.pending);
  s.pending.clear();
  avahi_threaded_poll_unlock(s.poll);
  for (auto& call : calls) call();
}

std::vector<FoundPerson> Discovery::people() const {
  std::lock_guard lock(state_->mutex);
  return state_->people;
}

bool Discovery::available() const {
  std::lock_guard lock(state_->mutex);
  return state_->availableNow;
}

bool Discovery::settled() const {
  std::lock_guard lock(state_->mutex);
  return state_->availableNow && state_->settledNow;
}
