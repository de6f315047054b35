#include "desktop/notifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include "foundation/log.h"
#include "foundation/settings.h"
#include "windows/dialog.h"

namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
constexpr char kDefaultAction[] = "default";

// The notifications shown, by the service's id, and the windows they stand for.
class Notifier : public QObject {
  Q_OBJECT

 public:
  Notifier() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(actionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(closed(uint, uint)));
  }

  void notify(HWND window, const QString& summary, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
      unavailable(bus.lastError().message());
      return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call << QStringLiteral("Jotpin/2") << uint{0} << QStringLiteral("jotpin2") << summary << body
         << QStringList{QString::fromLatin1(kDefaultAction), QStringLiteral("Show")}
         << QVariantMap{} << int{-1};
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, window](auto* w) {
      const QDBusPendingReply<uint> reply = *w;
      w->deleteLater();
      if (reply.isError()) {
        unavailable(reply.error().message());
        return;
      }
      windows_.insert(reply.value(), window);
    });
  }

 private slots:
  void actionInvoked(uint id, const QString& action) {
    if (action != QLatin1String(kDefaultAction)) return;
    Dialog* dlg = DialogFromHwnd(windows_.value(id));
    if (dlg == nullptr) return;
    dlg->showNormal();
    dlg->raise();
    dlg->activateWindow();
  }
  void closed(uint id, uint) { windows_.remove(id); }

 private:
  // Said once: the service may be missing for the whole run.
  void unavailable(const QString& why) {
    if (told_) return;
    told_ = true;
    MsgLog("Desktop notifications unavailable: " + why.toStdString());
  }

  QHash<uint, HWND> windows_;
  bool told_ = false;
};

Notifier& TheNotifier() {
  static Notifier* notifier = new Notifier;  // lives as long as the program
  return *notifier;
}

}  // namespace

void NotifyNote(HWND window, const QString& sender, const QString& host, const QString& text) {
  if (!CheckYes(gNotify.get())) return;
  const QString firstLine = text.section(QLatin1Char('\n'), 0, 0).trimmed();
  // The body may be read as markup: the note's text stays text.
  TheNotifier().notify(window, QStringLiteral("%1 @ %2").arg(sender, host),
                       firstLine.toHtmlEscaped());
}

#include "notifications.moc"
