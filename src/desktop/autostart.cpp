#include "desktop/autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString AutostartEntryPath() {
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.isEmpty() || !QDir::isAbsolutePath(config))
    config = QDir::homePath() + QStringLiteral("/.config");
  return config + QStringLiteral("/autostart/jotpin2.desktop");
}

bool AutostartEnabled() {
  return QFileInfo::exists(AutostartEntryPath());
}

QString DesktopExecLine(const QStringList& command) {
  QStringList quoted;
  for (QString arg : command) {
    arg.replace(QLatin1Char('%'), QStringLiteral("%%"));
    static const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = arg.isEmpty();
    for (QChar c : arg) needsQuotes = needsQuotes || kReserved.contains(c);
    if (needsQuotes) {
      QString inner;
      for (QChar c : arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
          inner += QLatin1Char('\\');
        inner += c;
      }
      arg = QLatin1Char('"') + inner + QLatin1Char('"');
    }
    quoted << arg;
  }
  return quoted.join(QLatin1Char(' '));
}

bool SetAutostart(bool enabled, const QStringList& command) {
  const QString path = AutostartEntryPath();
  if (!enabled) return !QFileInfo::exists(path) || QFile::remove(path);
  if (!QDir().mkpath(QFileInfo(path).path())) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QString entry = QStringLiteral(
                            "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=Jotpin/2\n"
                            "Comment=Pass short notes between people on the network\n"
                            "Exec=%1\n"
                            "Icon=jotpin2\n"
                            "Terminal=false\n"
                            "X-GNOME-Autostart-enabled=true\n")
                            .arg(DesktopExecLine(command));
  file.write(entry.toUtf8());
  return file.commit();
}
