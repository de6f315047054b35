#include "windows/window_places.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMargins>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "foundation/settings.h"
#include "foundation/startup.h"
#include "windows/dialog.h"
#include "windows/window_table.h"

QString PortSuffix() {
  const ULONG port = gSocket.load();
  return port == 0 || port == 6711 ? QString() : QStringLiteral(" (port %1)").arg(port);
}

// One file in the program's own place, beside its profile: a portable copy carries its windows'
// places along, and copies in different places keep their own.
static QString positionFile() {
  std::string profile = OwnProfile();
  if (profile.empty()) profile = gINIFile.get();
  const QFileInfo info(QString::fromStdString(profile));
  return info.absoluteDir().filePath(QStringLiteral("window-positions.ini"));
}

// Where the store used to be: the user's configuration folder, the application's name read as
// an organisation ("Jotpin") and a program ("2").
static QString formerPositionFile(const QString& appName) {
  const int slash = appName.indexOf(QLatin1Char('/'));
  const QString org = slash < 0 ? appName : appName.left(slash);
  const QString app = slash < 0 ? QString() : appName.mid(slash + 1);
  return QSettings(QSettings::IniFormat, QSettings::UserScope, org, app).fileName();
}

// A former store is moved into the program's place the first time it has no store of its own.
static void moveFormerStore(const QString& appName, const QString& file) {
  const QString former = formerPositionFile(appName);
  if (QFileInfo::exists(file) || !QFileInfo::exists(former)) return;
  QSettings from(former, QSettings::IniFormat);
  QSettings to(file, QSettings::IniFormat);
  to.beginGroup(appName);
  for (const QString& key : from.allKeys()) to.setValue(key, from.value(key));
  to.endGroup();
  to.sync();
  if (to.status() != QSettings::NoError) return;
  QFile::remove(former);
  QDir().rmdir(QFileInfo(former).absolutePath());  // only when nothing else is in it
}

static QSettings positionStore(const QString& appName) {
  const QString file = positionFile();
  moveFormerStore(appName, file);
  return QSettings(file, QSettings::IniFormat);
}

static const char* const kShownStateProperty = "jotpinShownState";

void SetShownState(QWidget* window, ULONG state) {
  window->setProperty(kShownStateProperty, state == 0 ? QVariant() : QVariant::fromValue(state));
}

static ULONG stateOf(const QWidget* w) {
  if (w->windowState() & Qt::WindowMinimized) return SWP_MINIMIZE;
  const QVariant shown = w->property(kShownStateProperty);
  if (shown.isValid()) return shown.toUInt();
  if (w->windowState() & Qt::WindowMaximized) return SWP_MAXIMIZE;
  return SWP_RESTORE;
}

SWP WinQueryWindowPos(HWND hwnd) {
  SWP swp;
  Dialog* d = DialogFromHwnd(hwnd);
  if (d == nullptr) return swp;
  swp.fl = stateOf(d) | (d->isVisible() ? SWP_SHOW : SWP_HIDE);
  const QPoint frame = d->framePosition();
  swp.x = frame.x();
  swp.y = frame.y();
  swp.cx = d->width();
  swp.cy = d->height();
  swp.hwnd = hwnd;
  return swp;
}

bool WinStoreWindowPos(const QString& appName, const QString& keyName, HWND hwnd) {
  Dialog* d = DialogFromHwnd(hwnd);
  if (d == nullptr) return false;
  QSettings store = positionStore(appName);
  store.beginGroup(appName);
  const QRect normal = d->windowState() == Qt::WindowNoState ? d->geometry() : d->normalGeometry();
  store.beginGroup(keyName);
  store.setValue(QStringLiteral("x"), d->framePosition().x());
  store.setValue(QStringLiteral("y"), d->framePosition().y());
  store.setValue(QStringLiteral("width"), normal.width());
  store.setValue(QStringLiteral("height"), normal.height());
  store.setValue(QStringLiteral("state"), static_cast<uint>(stateOf(d)));
  store.endGroup();
  store.endGroup();
  store.sync();
  return store.status() == QSettings::NoError;
}

bool WinRestoreWindowPos(const QString& appName, const QString& keyName, HWND hwnd) {
  Dialog* d = DialogFromHwnd(hwnd);
  if (d == nullptr) return false;
  QSettings store = positionStore(appName);
  store.beginGroup(appName);
  store.beginGroup(keyName);
  if (!store.contains(QStringLiteral("x")) || !store.contains(QStringLiteral("width")))
    return false;
  const int x = store.value(QStringLiteral("x")).toInt();
  const int y = store.value(QStringLiteral("y")).toInt();
  const int w = store.value(QStringLiteral("width")).toInt();
  const int h = store.value(QStringLiteral("height")).toInt();
  const ULONG state = store.value(QStringLiteral("state")).toUInt();
  if (w > 0 && h > 0) d->resize(w, h);
  d->move(x, y);
  if (state & SWP_MINIMIZE) d->setWindowState(Qt::WindowMinimized);
  // A window with layouts of its own was stored in the state its layout stood for.
  if (d->property(kShownStateProperty).isValid() && (state & (SWP_MAXIMIZE | SWP_RESTORE)))
    SetShownState(d, state & (SWP_MAXIMIZE | SWP_RESTORE));
  return true;
}

QPoint WinQueryTaskSizePos(const QSize& size, const QRect& avoid) {
  // Cascade new windows from the top-left corner of the screen, always fully on it; with a
  // window to keep clear of (the main window), from beside or below it, so that a burst of notes
  // does not bury it.
  constexpr int kStart = 48, kStep = 24, kSteps = 10, kGap = 8;
  static int cascade = 0;
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  QPoint origin = area.topLeft() + QPoint(kStart, kStart);
  if (avoid.isValid()) {
    if (avoid.right() + kGap + size.width() <= area.right())
      origin.setX(avoid.right() + 1 + kGap);
    else if (avoid.bottom() + kGap + size.height() <= area.bottom())
      origin.setY(avoid.bottom() + 1 + kGap);
  }
  int x = origin.x() + kStep * cascade;
  int y = origin.y() + kStep * cascade;
  cascade = (cascade + 1) % kSteps;
  if (x + size.width() > area.right()) x = area.right() - size.width();
  if (y + size.height() > area.bottom()) y = area.bottom() - size.height();
  return {std::max(x, area.left()), std::max(y, area.top())};
}

namespace {
// The frame the window system puts around a window: measured once it is shown, else what a
// title bar and thin borders usually take.
QMargins FrameMargins(const QWidget* w) {
  const QRect frame = w->frameGeometry();
  const QRect inner = w->geometry();
  if (w->isVisible() && frame != inner)
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
  const int border = std::max(2, w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
  const int title =
      std::max(w->style()->pixelMetric(QStyle::PM_TitleBarHeight), w->fontMetrics().height() + 8);
  return {border, title + border, border, border};
}
}  // namespace

void PlaceOnScreen(QWidget* window) {
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QMargins frame = FrameMargins(window);
  const QSize room(area.width() - frame.left() - frame.right(),
                   area.height() - frame.top() - frame.bottom());
  QSize size = window->size();
  if (size.width() > room.width() || size.height() > room.height()) {
    size = size.boundedTo(room);
    // Smaller than its layout would have it: the controls share what room there is.
    window->setMinimumSize(window->minimumSize().boundedTo(size));
    window->resize(size);
  }
  // Other windows keep clear of the main window, where it is in view.
  QRect avoid;
  const auto* dialog = qobject_cast<const Dialog*>(window);
  if (dialog == nullptr || dialog->id() != ID_MAIN)
    if (const Dialog* main = DialogFromHwnd(FindWindowById(ID_MAIN)))
      if (main != window && main->isVisible() && !main->isMinimized())
        avoid = main->frameGeometry();
  // A window's position is that of its frame.
  window->move(WinQueryTaskSizePos(size.grownBy(frame), avoid));
}
