#include "desktop/single_instance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include "desktop/session_bus.h"
#include "foundation/log.h"

namespace {

constexpr char kPath[] = "/org/jotpin/Jotpin2";
constexpr char kInterface[] = "org.jotpin.Jotpin2.Instance";
constexpr int kCallBoundMs = 5000;
// A bus that has not connected by then is given up for the hand-over: this copy starts on its own
// (a working bus connects in milliseconds).
constexpr int kConnectBoundMs = 2000;

class Instance : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.jotpin.Jotpin2.Instance")

 public:
  explicit Instance(std::function<void(const QString&)> raise) : raise_(std::move(raise)) {}

 public slots:
  void Raise(const QString& activationToken) {
    MsgLog("Another start for this port: raising the main window");
    if (raise_) raise_(activationToken);
  }

 private:
  std::function<void(const QString&)> raise_;
};

// What the launcher gave this start to pass the focus on with.
QString OwnActivationToken() {
  return qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
}

}  // namespace

QString InstanceBusName(const QString& port) {
  return QStringLiteral("org.jotpin.Jotpin2.Port") + port;
}

bool HandOverToRunningCopy(const QString& port,
                           std::function<void(const QString& activationToken)> raise) {
  if (!WaitForSessionBus(kConnectBoundMs)) {
    MsgLog("No session bus to hand over with: this copy runs on its own");
    return false;
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString name = InstanceBusName(port);
  // The object is there before the name, so a start that finds the name finds the object too.
  auto* instance = new Instance(std::move(raise));  // lives as long as the program
  bus.registerObject(QString::fromLatin1(kPath), instance, QDBusConnection::ExportAllSlots);
  // Bounded, as the Raise below: a daemon that stops answering must not hold the start.
  QDBusMessage request = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
  constexpr uint kDoNotQueue = 4;  // DBUS_NAME_FLAG_DO_NOT_QUEUE; replacement is not allowed
  request << name << kDoNotQueue;
  const QDBusMessage taken = bus.call(request, QDBus::Block, kCallBoundMs);
  if (taken.type() != QDBusMessage::ReplyMessage) {
    MsgLog("The session bus did not answer for " + name.toStdString() + ": " +
           taken.errorMessage().toStdString());
    return false;
  }
  constexpr uint kPrimaryOwner = 1;  // DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER
  if (taken.arguments().value(0).toUInt() == kPrimaryOwner) return false;

  QDBusMessage call = QDBusMessage::createMethodCall(
      name, QString::fromLatin1(kPath), QString::fromLatin1(kInterface), QStringLiteral("Raise"));
  call << OwnActivationToken();
  const QDBusMessage reply = bus.call(call, QDBus::Block, kCallBoundMs);
  if (reply.type() == QDBusMessage::ReplyMessage) return true;
  // The other copy did not answer: this one runs on its own, as without a bus.
  MsgLog("The copy holding " + name.toStdString() +
         " did not answer: " + reply.errorMessage().toStdString());
  bus.unregisterObject(QString::fromLatin1(kPath));
  delete instance;
  return false;
}

#include "single_instance.moc"
