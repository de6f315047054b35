/*
 * Builds the XDG autostart entry that starts the program at login, and answers whether it exists.
 * The port picks the entry's path, which the check, the write and the removal share, so they
 * always agree on one file. LoginStartEnabled and SetLoginStart apply this to the running copy,
 * taking port and options from StartupRunOptions.
 */
#include "desktop/autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "foundation/log.h"
#include "foundation/startup.h"

namespace {

constexpr const char* kDefaultPort = "6711";

// Only a port text names a file; anything else (never seen once start-up has checked the port)
// falls back to the default entry rather than a path of its own.
QString EntryName(const QString& port) {
  if (port == QLatin1String(kDefaultPort) || !IsPortText(port.toStdString()))
    return QStringLiteral("jotpin2.desktop");
  return QStringLiteral("jotpin2-%1.desktop").arg(port);
}

QString RunningPort() {
  return QString::fromStdString(StartupRunOptions().sectionPort);
}

}  // namespace

QString AutostartEntryPath(const QString& port) {
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.isEmpty() || !QDir::isAbsolutePath(config))
    config = QDir::homePath() + QStringLiteral("/.config");
  return config + QStringLiteral("/autostart/") + EntryName(port);
}

// Only the file's presence counts; its contents are not read.
bool AutostartEnabled(const QString& port) {
  return QFileInfo::exists(AutostartEntryPath(port));
}

QString DesktopExecLine(const QStringList& command) {
  QStringList quoted;
  for (QString arg : command) {
    // A lone % starts a field code in an Exec value, so it is doubled, inside quotes or not:
    // /opt/my app/50% becomes "/opt/my app/50%%".
    arg.replace(QLatin1Char('%'), QStringLiteral("%%"));
    static const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument must be written as "" or it would vanish from the joined line.
    bool needsQuotes = arg.isEmpty();
    for (QChar c : arg) needsQuotes = needsQuotes || kReserved.contains(c);
    if (needsQuotes) {
      QString inner;
      for (QChar c : arg) {
        // These four stay special inside double quotes, so each gets a backslash: a$b becomes
        // "a\$b".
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

bool SetAutostart(bool enabled, const QStringList& command, const QString& port) {
  const QString path = AutostartEntryPath(port);
  // Turning off an entry that is not there counts as success.
  if (!enabled) return !QFileInfo::exists(path) || QFile::remove(path);
  if (!QDir().mkpath(QFileInfo(path).path())) return false;
  // The text goes to a temporary file that replaces the entry only on commit, so a failed write
  // leaves the old entry whole and returns false.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // Copies on other ports are told apart in the session's list of login programs.
  const QString name = EntryName(port) == QLatin1String("jotpin2.desktop")
                           ? QStringLiteral("Jotpin/2")
                           : QStringLiteral("Jotpin/2 (port %1)").arg(port);
  // Both values go in with one arg call, so a %1 or %2 inside the command is not taken for a
  // placeholder.
  const QString entry = QStringLiteral(
                            "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=%1\n"
                            "Comment=Pass short notes between people on the network\n"
                            "Exec=%2\n"
                            "Icon=jotpin2\n"
                            "Terminal=false\n"
                            "X-GNOME-Autostart-enabled=true\n")
                            .arg(name, DesktopExecLine(command));
  file.write(entry.toUtf8());
  return file.commit();
}

QStringList LoginCommand(const QString& program, const RunOptions& options) {
  QStringList command{program};
  if (!options.profile.empty())
    command << QStringLiteral("-i") << QString::fromStdString(options.profile);
  if (!options.port.empty())
    command << QStringLiteral("-p") << QString::fromStdString(options.port);
  return command;
}

bool LoginStartEnabled() {
  return AutostartEnabled(RunningPort());
}

bool SetLoginStart(bool enabled) {
  // The command carries the port option as given, while the entry's name comes from the section
  // port.
  const QStringList command =
      LoginCommand(QCoreApplication::applicationFilePath(), StartupRunOptions());
  if (SetAutostart(enabled, command, RunningPort())) return true;
  MsgLog("Could not change " + AutostartEntryPath(RunningPort()).toStdString());
  return false;
}
