#include "desktop/notifications.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include "desktop/activation.h"
#include "desktop/session_bus.h"
#include "foundation/log.h"
#include "foundation/settings.h"
#include "windows/dialog.h"
#include "windows/history_window.h"
#include "windows/reply_window.h"

namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
constexpr char kDefaultAction[] = "default";
// The desktop entry the notifications belong to (the installed entry's name, which is the
// AppStream id), and what they are.
constexpr char kDesktopEntry[] = "org.jotpin.jotpin2";
constexpr char kCategory[] = "im.received";

// One Notify call of the program's own: its name, icon and desktop entry, with these actions.
// `replaces`: the id of the notification it takes the place of (0: a new one). `urgency`: the
// hint's byte (0 low, 1 normal, 2 critical), none when negative.
QDBusMessage NotifyCall(const QString& summary, const QString& body, const QStringList& actions,
                        const QString& category, uint replaces = 0, int urgency = -1) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
  QVariantMap hints{{QStringLiteral("desktop-entry"), QString::fromLatin1(kDesktopEntry)},
                    {QStringLiteral("category"), category}};
  if (urgency >= 0)
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(static_cast<uchar>(urgency)));
  call << QStringLiteral("Jotpin/2") << replaces << QStringLiteral("jotpin2") << summary << body
       << actions << hints << int{-1};
  return call;
}

// The notifications shown, by the service's id, and the windows they stand for.
class Notifier : public QObject {
  Q_OBJECT

 public:
  Notifier() {
    WhenSessionBusReady(this, [this] { listen(); });
  }

  void tell(const QString& summary, const QString& body) {
    if (!busReady()) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.asyncCall(NotifyCall(summary, body, {}, QStringLiteral("transfer")));
  }

  void notify(HWND window, const QString& summary, const QString& body) {
    if (!busReady()) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusMessage call = NotifyCall(
        summary, body,
        {QString::fromLatin1(kDefaultAction), QCoreApplication::translate("Notifications", "Show")},
        QString::fromLatin1(kCategory));
    QPointer<Dialog> dlg(DialogFromHwnd(window));
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    ++unanswered_;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, window, dlg](auto* w) {
      const QDBusPendingReply<uint> reply = *w;
      w->deleteLater();
      --unanswered_;
      if (reply.isError()) {
        if (unanswered_ == 0) early_.clear();
        unavailable(reply.error().message());
        return;
      }
      const uint id = reply.value();
      const Early early = early_.take(id);
      if (unanswered_ == 0) early_.clear();  // the rest were other programs' notifications
      if (early.closed) return;
      // The window went (closed, or by Clear) before the notification was up.
      if (dlg.isNull()) {
        withdraw(id);
        return;
      }
      windows_.insert(id, window);
      // A notification of a window that is gone is withdrawn.
      connect(dlg.data(), &QObject::destroyed, this, [this, id] {
        if (windows_.remove(id) > 0) withdraw(id);
      });
      if (early.invoked) BringToFront(dlg.data(), early.token);
    });
  }

  // The one notification of the notes held for a window: replaced as their number changes (at
  // most one call on its way, and a pause after each, however fast a flood changes it),
  // withdrawn when none is left. "" withdraws it.
  void showHeld(const QString& summary) {
    heldWanted_ = summary;
    if (!heldBusy_) sendHeld();
  }

 private slots:
  void actionInvoked(uint id, const QString& action) {
    const QString token = tokens_.take(id);
    if (action != QLatin1String(kDefaultAction)) return;
    if (id != 0 && id == heldId_) {
      OpenHistoryWindow();  // where every held note is, read or not
      return;
    }
    if (!windows_.contains(id)) {
      if (Early* early = earlyFor(id)) early->invoked = true;
      return;
    }
    // A minimised note is restored as well as raised.
    BringToFront(DialogFromHwnd(windows_.value(id)), token);
  }
  void activationToken(uint id, const QString& token) {
    if (windows_.contains(id))
      tokens_.insert(id, token);
    else if (Early* early = earlyFor(id))
      early->token = token;
  }
  void closed(uint id, uint) {
    tokens_.remove(id);
    if (id != 0 && id == heldId_) {
      heldId_ = 0;  // a later change brings a new one
      heldSent_.clear();
      return;
    }
    if (windows_.remove(id) == 0)
      if (Early* early = earlyFor(id)) early->closed = true;
  }

 private:
  // The held notes' notification is critical: a notification server stacks the notes' own
  // notifications (as many as there are windows) by urgency and age, so a normal one came
  // below them all, past the screen's edge (dunst), and timed out unseen. Critical ones stay
  // until dismissed; this one is withdrawn once no note is held.
  static constexpr int kCriticalUrgency = 2;

  void sendHeld() {
    if (heldWanted_ == heldSent_ || !busReady()) return;
    heldSent_ = heldWanted_;
    if (heldWanted_.isEmpty()) {
      if (heldId_ != 0) withdraw(heldId_);
      heldId_ = 0;
      return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusMessage call =
        NotifyCall(heldWanted_,
                   QCoreApplication::translate("Notes",
                                               "They open as note windows are closed; the History "
                                               "window has them all.")
                       .toHtmlEscaped(),
                   {QString::fromLatin1(kDefaultAction), QStringLiteral("History")},
                   QString::fromLatin1(kCategory), heldId_, kCriticalUrgency);
    heldBusy_ = true;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](auto* w) {
      const QDBusPendingReply<uint> reply = *w;
      w->deleteLater();
      if (reply.isError()) {
        unavailable(reply.error().message());
        heldBusy_ = false;
        return;
      }
      heldId_ = reply.value();
      constexpr int kHeldPauseMs = 500;
      QTimer::singleShot(kHeldPauseMs, this, [this] {
        heldBusy_ = false;
        sendHeld();
      });
    });
  }

  void listen() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(actionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(closed(uint, uint)));
    // Sent before ActionInvoked by servers that hand the focus on (xdg-activation on Wayland).
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActivationToken"), this,
                SLOT(activationToken(uint, QString)));
  }

  // While the bus is still connecting, asking it would hold the windows: no notification then.
  bool busReady() {
    if (SessionBusReady()) return true;
    if (!SessionBusConnecting()) unavailable(QStringLiteral("no session bus"));
    return false;
  }

  // Said once: the service may be missing for the whole run.
  void unavailable(const QString& why) {
    if (told_) return;
    told_ = true;
    MsgLog("Desktop notifications unavailable: " + why.toStdString());
  }

  // What the service said of a notification whose id is not known yet: its Notify reply may be
  // handled after the service's signals (a click at once, a busy program). Kept only while a
  // Notify call is unanswered, and only so many, since the signals of other programs'
  // notifications come here too.
  struct Early {
    QString token;
    bool invoked = false;
    bool closed = false;
  };
  Early* earlyFor(uint id) {
    constexpr qsizetype kMaxEarly = 64;
    if (unanswered_ == 0 || (early_.size() >= kMaxEarly && !early_.contains(id))) return nullptr;
    return &early_[id];
  }

  void withdraw(uint id) {
    tokens_.remove(id);
    QDBusConnection::sessionBus().asyncCall(
        QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                       QStringLiteral("CloseNotification"))
        << id);
  }

  QHash<uint, HWND> windows_;
  QHash<uint, QString> tokens_;
  QHash<uint, Early> early_;
  int unanswered_ = 0;  // Notify calls whose reply has not been handled
  bool told_ = false;
  uint heldId_ = 0;     // the held notes' notification, 0 while none is up
  QString heldWanted_;  // what it should say ("" for gone) ...
  QString heldSent_;    // ... and what it was last told to say
  bool heldBusy_ = false;
};

Notifier& TheNotifier() {
  static Notifier* notifier = new Notifier;  // lives as long as the program
  return *notifier;
}

}  // namespace

namespace {

// The words of the note itself (a reply carries the received text above them), up to three
// lines and 200 characters.
QString NoteExcerpt(const QString& text) {
  constexpr int kLines = 3;
  constexpr int kChars = 200;
  const QStringList lines = NoteOwnLines(text);
  QString excerpt = lines.mid(0, kLines).join(QLatin1Char('\n'));
  if (excerpt.size() > kChars) {
    qsizetype cut = kChars;
    if (excerpt[cut - 1].isHighSurrogate()) --cut;
    excerpt = excerpt.left(cut).trimmed() + QChar(0x2026);
  } else if (lines.size() > kLines) {
    excerpt += QChar(0x2026);
  }
  return excerpt;
}

}  // namespace

void NotifyNote(HWND window, const QString& sender, const QString& host, const QString& text) {
  if (!CheckYes(gNotify.get())) return;
  // A server reads the summary as plain text and the body as markup (body-markup): the peer's
  // text is escaped in the body only, else a server shows "&amp;" for a name's "&".
  TheNotifier().notify(window, QStringLiteral("%1 @ %2").arg(sender, host),
                       NoteExcerpt(text).toHtmlEscaped());
}

#include "notifications.moc"

void NotifyHeldNotes(const QString& summary) {
  if (!summary.isEmpty() && !CheckYes(gNotify.get())) return;
  TheNotifier().showHeld(summary);
}

void NotifyDelivery(const QString& summary, const QString& body) {
  if (CheckNo(gNotify.get())) return;
  TheNotifier().tell(summary, body);
}
