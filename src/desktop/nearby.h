#pragma once
// The people found nearby, for the windows: discovery run on its own thread, its reports turned
// into signals on the window thread. Reads the settings "Announce" and "Discover", the user's
// name, the port and "AutoReply"; without the Avahi daemon it stays unavailable (one debug line)
// and starts by itself when the daemon appears.
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>

#include "desktop/discovery.h"
#include "windows/people_nearby.h"

struct NearbyPerson {
  QString instance;  // the announced name, unique on the network (peer text)
  QString name;      // the person's own name (peer text)
  QString host;      // where a note goes: the first address, IPv4 first
  QString hostName;  // the announced host name, such as "pc12.local"
  QStringList addresses;
  quint16 port = 0;
  bool away = false;  // auto-reply is on there
  FoundPerson found;  // as discovery reported it

  // True when an address-book entry's host and port name this person.
  bool matches(const std::string& entryHost, unsigned entryPort) const {
    return found.matches(entryHost, entryPort);
  }
};

class Nearby : public PeopleNearby {
  Q_OBJECT
 public:
  // The one instance, made by StartDiscovery; null before it and after StopDiscovery.
  static Nearby* instance();

  // True while the daemon runs and "Discover" is Yes: only then are lists and presence shown.
  bool available() const override { return available_; }
  QList<NearbyPerson> people() const;
  // The people as the windows take them.
  QList<NearbyPeer> peers() const override;
  // Whether a found service has this address-book host and port: nothing when none has, else
  // whether that person is away.
  std::optional<bool> presence(const std::string& host, unsigned port) const override;

 signals:
  // peopleChanged (of PeopleNearby): the list or its availability changed.
  void availabilityChanged(bool available);

 private:
  friend void StartDiscovery();
  friend void UpdateDiscovery();
  friend void StopDiscovery();
  Nearby();
  ~Nearby() override;
  void startDiscovery();
  void showAvailability();

  std::unique_ptr<Discovery> discovery_;
  bool browsing_ = false;
  bool daemonAvailable_ = false;  // as discovery last told
  bool available_ = false;        // what the windows are told: daemon there and browsing on
};

// Starts announcing and browsing as the settings say (on the window thread, after the main
// window has loaded them).
void StartDiscovery();
// After the settings changed (name, auto-reply, "Announce", "Discover"): the announcement follows,
// browsing starts or stops.
void UpdateDiscovery();
// Withdraws the announcement and stops (at the end of a run).
void StopDiscovery();
