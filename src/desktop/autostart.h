#pragma once
// "Start at login": an XDG autostart entry in $XDG_CONFIG_HOME/autostart (~/.config when the
// variable is unset or not absolute) that starts this copy again as it was started: the
// program's absolute path, -i with an absolute path and -p as given. Each copy on a port of its
// own has its own entry: jotpin2.desktop for 6711, jotpin2-<port>.desktop for any other port.
#include <QString>
#include <QStringList>

struct RunOptions;

// The entry of the copy whose settings section is that of `port` (a port text).
QString AutostartEntryPath(const QString& port = QStringLiteral("6711"));
bool AutostartEnabled(const QString& port = QStringLiteral("6711"));
// Writes the entry for `command` (the program and its options) or removes it; false when the
// file could not be written or removed.
bool SetAutostart(bool enabled, const QStringList& command,
                  const QString& port = QStringLiteral("6711"));
// The Exec value for a command: each argument quoted as desktop entries want it.
QString DesktopExecLine(const QStringList& command);

// The command that starts the program at `program` (an absolute path) with these options again.
QStringList LoginCommand(const QString& program, const RunOptions& options);

// The same for the running copy, as the tray's menu and the Setup page change it.
bool LoginStartEnabled();
// False when the entry could not be changed (said in the debug log).
bool SetLoginStart(bool enabled);
