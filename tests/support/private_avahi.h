#pragma once
// A real avahi-daemon for discovery tests, where its traffic cannot leave: this process moves
// into network and mount namespaces of its own (loopback up, multicast on, a private
// /run/avahi-daemon), and runs its own system bus and daemon there. Everything this process
// starts afterwards (the program, the tools) sees only that bus and that daemon.
#include <sys/types.h>

#include <chrono>
#include <string>

#include "support/support.h"

class PrivateAvahi {
 public:
  PrivateAvahi() = default;
  ~PrivateAvahi();  // stops the daemon and the bus by their process ids
  PrivateAvahi(const PrivateAvahi&) = delete;
  PrivateAvahi& operator=(const PrivateAvahi&) = delete;

  // Why the tests cannot run here (not root, no unshare, a tool missing), or "" once this process
  // is in its private namespaces.
  std::string enter();
  // The system bus of the namespace; DBUS_SYSTEM_BUS_ADDRESS names it from then on. "" or why not.
  std::string startBus();
  // avahi-daemon on that bus, waited for until it reports its start-up complete. "" or why not.
  std::string startDaemon(std::chrono::milliseconds timeout = std::chrono::seconds(60));
  void stopDaemon();
  // What the daemon wrote so far (its log lines).
  std::string daemonOutput() const;

 private:
  TempDir dir_;
  pid_t bus_ = -1;
  pid_t daemon_ = -1;
};
