#include "desktop/tray.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QSystemTrayIcon>

#include "desktop/activation.h"
#include "desktop/autostart.h"
#include "desktop/session_bus.h"
#include "desktop/xembed_tray.h"
#include "foundation/log.h"
#include "windows/dialog.h"
#include "windows/key_guard.h"
#include "windows/main_window.h"
#include "windows/note_arrivals.h"
#include "windows/services.h"

namespace {

constexpr int kIconSize = 64;

// The program's icon with the count in a red disc at its upper right.
QIcon BadgedIcon(int count) {
  const QIcon base = WinLoadPointer(kProgramIconId);
  if (count <= 0) return base;
  QPixmap pixmap = base.pixmap(kIconSize, kIconSize);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRect disc(kIconSize / 2 - 2, 0, kIconSize / 2 + 2, kIconSize / 2 + 2);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xD0, 0x20, 0x20));
  painter.drawEllipse(disc);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(disc.height() * 2 / 3);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(disc, Qt::AlignCenter,
                   count > 9 ? QStringLiteral("9+") : QString::number(count));
  painter.end();
  return QIcon(pixmap);
}

class Tray : public QObject {
 public:
  explicit Tray(HWND mainWindow) : main_(mainWindow) {
    AddPopUpCommands(&menu_, main_);
    menu_.addSeparator();
    QAction* login = menu_.addAction(QCoreApplication::translate("Tray", "Start at &login"));
    login->setCheckable(true);
    login->setChecked(LoginStartEnabled());
    connect(login, &QAction::toggled, this, [login](bool on) {
      if (!SetLoginStart(on)) {
        const QSignalBlocker keep(login);
        login->setChecked(LoginStartEnabled());
      }
    });
    // The Setup page may have changed it meanwhile.
    connect(&menu_, &QMenu::aboutToShow, this, [login] {
      const QSignalBlocker keep(login);
      login->setChecked(LoginStartEnabled());
    });
    icon_.setContextMenu(&menu_);
    connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
      if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick) bringForward();
    });
    if (const int held = HeldNoteCount(); held > 0) held_ = HeldNotesText(held);
    update();
    icon_.show();
  }

  QSystemTrayIcon* icon() { return &icon_; }
  int unread() const { return static_cast<int>(unread_.size()); }
  void setHistoryUnread(int count) {
    historyUnread_ = count;
    update();
  }

  void track(Dialog* note) {
    unread_.append(note);
    note->installEventFilter(this);
    // A widget's destroyed() comes before its guarded pointers are cleared: compare by address.
    connect(note, &QObject::destroyed, this, [this](QObject* gone) {
      unread_.removeIf([gone](const QPointer<Dialog>& p) { return p.isNull() || p == gone; });
      update();
    });
    // A note that pops up active is read once it has stayed in front past its key guard.
    if (KeyGuard* guard = note->findChild<KeyGuard*>(); guard != nullptr && guard->active()) {
      connect(guard, &KeyGuard::lifted, this, [this, p = QPointer<Dialog>(note)] {
        if (p && p->isActiveWindow()) forget(p);
      });
    }
    update();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) {
      auto* note = qobject_cast<Dialog*>(watched);
      const KeyGuard* guard = note != nullptr ? note->findChild<KeyGuard*>() : nullptr;
      if (note != nullptr && (guard == nullptr || !guard->active())) forget(note);
    }
    return false;
  }

 private:
  void forget(Dialog* note) {
    unread_.removeIf([note](const QPointer<Dialog>& p) { return p.isNull() || p == note; });
    note->removeEventFilter(this);
    update();
  }

  void update() {
    const int n = historyUnread_ >= 0 ? historyUnread_ : unread();
    icon_.setIcon(BadgedIcon(n));
    const QString name = QStringLiteral("Jotpin/2") + PortSuffix();
    const QString first =
        n == 0   ? name
        : n == 1 ? QCoreApplication::translate("Tray", "%1 - 1 unread note").arg(name)
                 : QCoreApplication::translate("Tray", "%1 - %2 unread notes").arg(name).arg(n);
    badge_ = first;
    updateToolTip();
  }

  // The tooltip alone (a flood changes the held count often; the icon stays).
  void updateToolTip() {
    QString tip = badge_;
    for (const QString* line : {&held_, &delivery_})
      if (!line->isEmpty()) tip += QLatin1Char('\n') + *line;
    icon_.setToolTip(tip);
  }

  void bringForward() {
    QList<QPointer<Dialog>> notes = unread_;
    if (Dialog* main = DialogFromHwnd(main_); notes.isEmpty() && main != nullptr) notes << main;
    // A minimised window is restored; one in its full layout stays in it.
    for (const QPointer<Dialog>& w : notes)
      if (w) BringToFront(w);
  }

  HWND main_;
  QMenu menu_;
  QSystemTrayIcon icon_;
  QList<QPointer<Dialog>> unread_;
  int historyUnread_ = -1;

 public:
  void setDelivery(const QString& text) {
    delivery_ = text;
    updateToolTip();
  }
  void setHeld(const QString& text) {
    held_ = text;
    updateToolTip();
  }

 private:
  QString badge_;
  QString held_;
  QString delivery_;
};

Tray* sTray = nullptr;

constexpr char kWatcherService[] = "org.kde.StatusNotifierWatcher";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";

// A StatusNotifierWatcher with a host (a panel's tray) on the session bus.
bool NotifierHostRegistered() {
  if (!SessionBusReady()) return false;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || bus.interface() == nullptr ||
      !bus.interface()->isServiceRegistered(QString::fromLatin1(kWatcherService)).value())
    return false;
  QDBusMessage get = QDBusMessage::createMethodCall(
      QString::fromLatin1(kWatcherService), QString::fromLatin1(kWatcherPath),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << QString::fromLatin1(kWatcherService) << QStringLiteral("IsStatusNotifierHostRegistered");
  const QDBusMessage reply = bus.call(get, QDBus::Block, 2000);
  return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
         reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

// A tray the toolkit can use now. The toolkit decides once per run whether a StatusNotifier host
// is there, so it is asked only when a host or an XEmbed tray is there to be found.
bool TrayAvailable() {
  const bool notifierHost = NotifierHostRegistered();
  if (!notifierHost && !XEmbedTrayOwned()) return false;
  // The toolkit's own look asks the session bus; not while connecting to it would hold the windows.
  if (SessionBusConnecting()) return false;
  return QSystemTrayIcon::isSystemTrayAvailable();
}

// A panel started after the program (the usual case at login) brings its tray later: the
// StatusNotifierWatcher's name (or its host's signal) on the session bus, or the MANAGER message
// of a new owner of the XEmbed tray selection.
class TrayWatcher : public QObject {
  Q_OBJECT

 public:
  explicit TrayWatcher(HWND mainWindow) : main_(mainWindow) {
    // A bus still connecting is watched once it is there; the check then sees a host already up.
    WhenSessionBusReady(this, [this] {
      QDBusConnection bus = QDBusConnection::sessionBus();
      auto* service = new QDBusServiceWatcher(QString::fromLatin1(kWatcherService), bus,
                                              QDBusServiceWatcher::WatchForRegistration, this);
      connect(service, &QDBusServiceWatcher::serviceRegistered, this, &TrayWatcher::check);
      bus.connect(QString::fromLatin1(kWatcherService), QString::fromLatin1(kWatcherPath),
                  QString::fromLatin1(kWatcherService),
                  QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(check()));
      check();
    });
    WatchXEmbedTray(this, [this] { check(); });
  }

 public slots:
  void check() {
    if (sTray != nullptr || !TrayAvailable()) return;
    MsgLog("A system tray appeared: tray icon shown");
    sTray = new Tray(main_);  // lives as long as the program
    deleteLater();
  }

 private:
  HWND main_;
};

}  // namespace

bool StartTray(HWND mainWindow) {
  if (sTray != nullptr) return true;
  if (!TrayAvailable()) {
    static bool watching = false;
    if (!watching) {
      watching = true;
      MsgLog("No system tray yet: the icon follows when one appears");
      new TrayWatcher(mainWindow);  // until a tray comes
    }
    return false;
  }
  sTray = new Tray(mainWindow);  // lives as long as the program
  return true;
}

void TrackUnreadNote(Dialog* note) {
  if (sTray != nullptr && note != nullptr) sTray->track(note);
}

void SetTrayDeliveryNote(const QString& text) {
  if (sTray != nullptr) sTray->setDelivery(text);
}

void SetTrayHeldNotes(const QString& text) {
  if (sTray != nullptr) sTray->setHeld(text);
}

void SetHistoryUnreadCount(int count) {
  if (sTray != nullptr) sTray->setHistoryUnread(count);
}

int UnreadNoteCount() {
  return sTray != nullptr ? sTray->unread() : 0;
}

QSystemTrayIcon* TrayIcon() {
  return sTray != nullptr ? sTray->icon() : nullptr;
}

#include "tray.moc"
