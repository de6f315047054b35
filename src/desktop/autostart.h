#pragma once
// "Start at login": an XDG autostart entry, $XDG_CONFIG_HOME/autostart/jotpin2.desktop
// (~/.config when the variable is unset or not absolute), that starts this program with the
// options it was started with.
#include <QString>
#include <QStringList>

QString AutostartEntryPath();
bool AutostartEnabled();
// Writes the entry for `command` (the program and its options) or removes it; false when the
// file could not be written or removed.
bool SetAutostart(bool enabled, const QStringList& command);
// The Exec value for a command: each argument quoted as desktop entries want it.
QString DesktopExecLine(const QStringList& command);
