#pragma once
// The people found nearby, as the windows show them. The desktop layer finds them
// (desktop/nearby) and is the one instance; the windows read values and follow peopleChanged.
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>

struct NearbyPeer {
  QString instance;  // the announced name, unique on the network (peer text)
  QString name;      // the person's own name (peer text)
  QString host;      // where a note goes
  quint16 port = 0;
  // True when an address-book entry's host and port name this person.
  std::function<bool(const std::string& entryHost, unsigned entryPort)> matches;
};

class PeopleNearby : public QObject {
  Q_OBJECT
 public:
  // The one instance while discovery runs; null without it.
  static PeopleNearby* instance();

  // True while people are looked for and can be shown.
  virtual bool available() const = 0;
  virtual QList<NearbyPeer> peers() const = 0;
  // Whether a found person has this address-book host and port: nothing when none has, else
  // whether that person is away.
  virtual std::optional<bool> presence(const std::string& host, unsigned port) const = 0;

 signals:
  void peopleChanged();

 protected:
  PeopleNearby();
  ~PeopleNearby() override;
};
