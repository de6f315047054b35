#pragma once
// Finding the people who run the program, and telling them where this copy listens: DNS-SD
// services of type "_jotpin2._tcp" through the Avahi daemon (libavahi-client, which speaks the
// daemon's D-Bus interface on the system bus). Everything runs on a thread of its own; the
// hooks are called on that thread, with no lock of this module held, and must not call back
// into the Discovery that called them. The note protocol is untouched: discovery only says
// where peers listen.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

inline constexpr const char* kServiceType = "_jotpin2._tcp";

// One person found: a resolved service.
struct FoundPerson {
  std::string instance;                // the service's instance name (unique in its domain)
  std::string name;                    // the TXT "name", else the instance name
  std::string host;                    // the announced host name, such as "pc12.local"
  std::vector<std::string> addresses;  // numeric, IPv4 first
  unsigned port = 0;
  bool away = false;    // TXT "away=1": auto-reply is on there
  std::string version;  // TXT "v"
  std::string domain;   // where it was found, "local" on the link

  // The address to connect to: the first one, else the host name.
  std::string target() const { return addresses.empty() ? host : addresses.front(); }
  // True when `host` (an address-book host text) and `port` name this service: the host name
  // (with or without its domain) or one of the addresses, without regard to case.
  bool matches(const std::string& entryHost, unsigned entryPort) const;
};

// What this copy announces. Nothing when `on` is false or the name is empty.
struct Announcement {
  bool on = false;
  std::string name;
  unsigned port = 0;
  std::string version;
  bool away = false;
  bool operator==(const Announcement&) const = default;
};

class Discovery {
 public:
  struct Hooks {
    std::function<void()> changed;                     // the list of people changed
    std::function<void(const FoundPerson&)> appeared;  // a person was resolved the first time
    std::function<void(bool available, const std::string& why)> availability;  // daemon came/went
    std::function<void(const std::string& name)> announced;  // the name this copy runs under
  };
  // `waitForDaemon`: keep going while the daemon is absent and start when it appears (the
  // program); otherwise start() fails at once without it (the command-line tool).
  Discovery(Hooks hooks, bool waitForDaemon);
  ~Discovery();  // withdraws the announcement and stops the thread
  Discovery(const Discovery&) = delete;
  Discovery& operator=(const Discovery&) = delete;

  // Starts the thread and the client. Without `waitForDaemon`: false, with the reason, when there
  // is no way to reach the daemon. With it the client is made on the thread (it can wait for the
  // system bus), a system bus that is not there is tried again every 30 s, and the caller never
  // waits for the bus: not here, nor in announce(), browse() or the destructor (bounded).
  bool start(bool browse, const Announcement& announcement, std::string& why);
  // Replaces what is announced (renames, updates the TXT keys, withdraws or announces anew).
  void announce(const Announcement& announcement);
  // Starts or stops browsing; the announcement stays as it is.
  void browse(bool on);

  std::vector<FoundPerson> people() const;
  bool available() const;
  // True once every browser has reported its first full answer and every service then known
  // has been resolved or failed: what a bounded one-shot listing waits for.
  bool settled() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// "name=..", "v=..", "away=1" as announced, for a test or a listing to compare.
std::vector<std::string> AnnouncementTxt(const Announcement& announcement);
