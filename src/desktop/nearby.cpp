#include "desktop/nearby.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "desktop/discovery.h"
#include "desktop/session_bus.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "history/note_history.h"
#include "network/receive.h"

namespace {

Nearby* sNearby = nullptr;

// A copy whose receive service still starts (or could not listen) is not announced yet: those
// who find it would be refused. Without a service in this process (tests) nothing waits for it.
bool ReadyToBeFound() {
  const ReceiveState state = CurrentReceiveState();
  return state == ReceiveState::kNotStarted || state == ReceiveState::kListening;
}

Announcement CurrentAnnouncement() {
  Announcement a;
  a.on = CheckYes(gAnnounce.get()) && ReadyToBeFound();
  a.name = gMyName.get();
  a.port = gSocket.load();
  a.version = gVersion.get();
  a.away = CheckYes(gAutoReply.get());
  return a;
}

QString Text(const std::string& s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

NearbyPerson ToPerson(const FoundPerson& f) {
  NearbyPerson p;
  p.instance = Text(f.instance);
  p.name = Text(f.name);
  p.host = Text(f.target());
  p.hostName = Text(f.host);
  for (const std::string& a : f.addresses) p.addresses << Text(a);
  p.port = static_cast<quint16>(f.port);
  p.away = f.away;
  p.found = f;
  return p;
}

// A person whose program announces itself can take the notes waiting for them: those go now,
// whether the note names the announced host, its short name or one of its addresses.
void TryWaitingNotesOf(const FoundPerson& f) {
  WaitingNotes* waiting = NoteHistoryWaiting();
  if (waiting == nullptr) return;
  const auto port = [](const WaitingNote& n) { return static_cast<unsigned>(n.peerPort); };
  waiting->seenWhere([&](const WaitingNote& n) {
    return f.matches(n.host, port(n)) || (!n.address.empty() && f.matches(n.address, port(n)));
  });
}

}  // namespace

Nearby* Nearby::instance() {
  return sNearby;
}

Nearby::Nearby() = default;
Nearby::~Nearby() = default;

void Nearby::startDiscovery() {
  browsing_ = CheckYes(gDiscover.get());
  Discovery::Hooks hooks;
  // Called on the discovery thread: each report goes on to the window thread.
  hooks.changed = [this] {
    QMetaObject::invokeMethod(
        this, [this] { emit peopleChanged(); }, Qt::QueuedConnection);
  };
  hooks.appeared = [](const FoundPerson& f) {
    TryWaitingNotesOf(f);  // on this thread: the window thread is no part of a try
  };
  hooks.availability = [this](bool on, const std::string&) {
    QMetaObject::invokeMethod(
        this,
        [this, on] {
          daemonAvailable_ = on;
          showAvailability();
        },
        Qt::QueuedConnection);
  };
  // Nothing here waits for the system bus: the client is made on discovery's own thread, which
  // also tries again while there is no bus.
  auto discovery = std::make_unique<Discovery>(std::move(hooks), true);
  std::string why;
  if (!discovery->start(browsing_, CurrentAnnouncement(), why)) {
    MsgLogf("Discovery: not available: %s", why.c_str());
    return;
  }
  discovery_ = std::move(discovery);
}

void Nearby::showAvailability() {
  const bool shown = daemonAvailable_ && browsing_;
  if (shown == available_) return;
  available_ = shown;
  emit availabilityChanged(shown);
  emit peopleChanged();
}

QList<NearbyPerson> Nearby::people() const {
  QList<NearbyPerson> list;
  if (!available_ || !discovery_) return list;
  for (const FoundPerson& f : discovery_->people()) list << ToPerson(f);
  return list;
}

QList<NearbyPeer> Nearby::peers() const {
  QList<NearbyPeer> list;
  for (const NearbyPerson& p : people())
    list << NearbyPeer{p.instance, p.name, p.host, p.port,
                       [found = p.found](const std::string& host, unsigned port) {
                         return found.matches(host, port);
                       }};
  return list;
}

std::optional<bool> Nearby::presence(const std::string& host, unsigned port) const {
  if (!available_ || !discovery_) return std::nullopt;
  for (const FoundPerson& f : discovery_->people())
    if (f.matches(host, port)) return f.away;
  return std::nullopt;
}

void StartDiscovery() {
  if (sNearby != nullptr) return;
  sNearby = new Nearby();
  // Announced once the service listens (set before the first look at its state).
  SetReceiveStateHook([](ReceiveState) {
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(
          app, [] { UpdateDiscovery(); }, Qt::QueuedConnection);
  });
  // Not before: the system bus's client would wait for the session bus on the window thread.
  WhenSessionBusSettled(sNearby, [] {
    if (sNearby != nullptr && !sNearby->discovery_) sNearby->startDiscovery();
  });
}

void UpdateDiscovery() {
  // A start still waiting for the session bus takes the settings as they are then.
  if (sNearby == nullptr || SessionBusConnecting()) return;
  const bool browse = CheckYes(gDiscover.get());
  if (browse != sNearby->browsing_) {
    sNearby->browsing_ = browse;
    if (sNearby->discovery_) sNearby->discovery_->browse(browse);
    sNearby->showAvailability();
  }
  if (sNearby->discovery_) sNearby->discovery_->announce(CurrentAnnouncement());
}

void StopDiscovery() {
  SetReceiveStateHook({});
  delete sNearby;  // its Discovery withdraws the announcement
  sNearby = nullptr;
}
